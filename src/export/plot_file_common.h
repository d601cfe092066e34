#pragma once
// What the three plot-file writers share: keeping an existing file, the
// folder, the commit, blank names, and their message texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/line_sink.h"
#include "core/model/app_state.h"
#include "export/simulation_texts.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro::plotfile {

// The existing file at `path` stays as it is ("Replace existing plot
// files" off); its content, bounded, goes to `content` for the counts.
bool keepExisting(const AppState& state, const std::string& path, std::string& content);

// Makes the PLOT folder when missing and puts the collected file in place;
// false when the write failed (told by the sink).
bool commit(LineSink& sink, AppState& state, UserInteraction& ui, const FileReplaceOptions& replace);

// A name of the plot definition is blank when it holds blanks only; the
// NUL bytes of a locus axis never set count as blanks too.
bool blank(std::string_view name);

// Text of a field as written into a file: NUL bytes become blanks.
std::string fileText(std::string_view field);

SimulationMessage comtradeComma(Language language, int sheet, int row);
SimulationMessage networkFrequencyMissing(Language language);
SimulationMessage instrumentValueMissing(Language language, bool secondaryCurrent);

}  // namespace kalviro::plotfile

namespace kalviro {
// Both locus axes named and in use: the locus records and figure exist.
bool locusDefined(const PlotDefinition& plot);
}  // namespace kalviro
