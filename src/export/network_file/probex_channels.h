#pragma once
// The measuring element's channels outside the network file: the curve
// lines it adds to the plot description file of a run, and the channel
// table file beside the drawing that names its 16 input and 16 output
// channels.
//
// Both belong to the measuring element the run uses (exportWork.
// measuringRow, the first one active for calculation) and only to a run
// in which it is evaluated in closed loop (calculationMode 1) or open loop
// (2); any other run writes neither.

#include <array>
#include <cstdint>

#include "core/files/line_sink.h"
#include "core/model/app_state.h"
#include "text/fixed_text.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

// One entry of the channel texts: the channel name in its first three
// characters and, from character 11, the plot label "quantity||label||unit".
using ChannelText = FixedText<30>;
inline constexpr std::size_t kChannelTextCount = 18;
using ChannelTexts = std::array<ChannelText, kChannelTextCount>;

// The channel texts of a protection type (1 distance, 2 line differential,
// 3 transformer differential; any other value gives blank entries) in the
// interface language (German, else English): entries 1 to 6 (index 0 to 5)
// the six input channels, 13 and 14 the earth channels of a distance
// protection, 17 and 18 those of a differential protection, the same in
// every language.  The controller block takes its input channel names from
// entries 1 to 6.
ChannelTexts probexChannelTexts(std::int32_t protectionType, Language language);

// PROBEX_PLO: the measuring element's curve lines of the plot description
// file, written into `sink` while the plot description writer has it open
// (after its heading and ruler, before the curves of the plot sheets).  Six
// lines for the phase channels, curve numbers 01 to 06; with the earth flag
// ("1 " in the code of page 2) two more, 07 and 08, for a distance or a
// transformer differential protection (a line differential protection has
// no earth curves).  Each earth line sets exportWork.plotCurvesWritten to
// 1; the phase lines leave it alone.  Every line is 83 characters: the 80
// columns and the description marker "<05" (the same bytes whether or not
// the sink adds the marker itself).  Writes nothing unless the run
// evaluates a measuring element in closed or open loop.
void PROBEX_PLO(AppState& state, LineSink& sink);

// The path of the channel table: the network file's path with the extension
// "TXT" (only the file name's extension is replaced).
std::string channelTablePath(std::string_view netPath);

// PRBE_TXT: writes the channel table file of the run's measuring element
// beside the drawing: 16 lines naming the input channels of its protection
// type, then for output channels 1 to 16 (pages 7 and 8, parameters 2 to 9)
// the first three characters of the channel's name field, or the channel's
// number in two columns when the field is blank.  The file replaces an
// earlier one.  A kept write protection writes nothing; a failed write is
// reported by the line sink.  The run goes on in every case, so there is
// no result.
void PRBE_TXT(AppState& state, UserInteraction& ui, const FileReplaceOptions& replace = {});

}  // namespace kalviro
