#pragma once
// The three plot files of a simulation run, in the folder PLOT beside the
// network file, named after it:
//
//   <base>.PLO  the plot description: which quantities the program records
//               and plots, under which texts and channel numbers (VAST_PLO);
//   <base>.PFD  the plot format: the page layouts, one per figure kind
//               (VAST_PFD);
//   <base>.PZD  the plot scaling: the figures, and per channel its axis,
//               conversion factor and range (VAST_PZD).
//
// All three are Windows-1252 text with CRLF, collected in memory and put in
// place through temporary files only when all of them are complete, and
// together: a run that stops (write protection kept, a comma in a COMTRADE
// label, a missing network frequency or instrument transformer value, a
// failed write) leaves the previous three exactly as they were.  So the
// files found later are always one run's complete set, which is what "keep
// existing plot files" (the definition's replace flag at 0) relies on: a
// kept file is not touched, and the counts the batch answers need are read
// back from the kept files themselves.
//
// VAST_PLO hands its curve entry count and class letters on to VAST_PZD
// through PlotRunRecord; the count also goes to exportWork.plotCurveCount,
// and exportWork.picturesFlag tells whether the description holds a
// picture.  VAST_PZD counts its figures in exportWork.plotFigureCount.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

// Time curves 1..36 and the locus axes X (index 36) and Y (37).
inline constexpr std::size_t kPlotClassSlots = 38;
inline constexpr std::size_t kLocusXSlot = 36;
inline constexpr std::size_t kLocusYSlot = 37;

// What the plot description of a run leaves for its plot scaling file.
struct PlotRunRecord {
  std::int32_t entryCount = 0;  // curve entries, before the three-phase expansion
  // Class letter per curve and locus axis: ' ' network quantity, 'G'
  // machine, 'Y' controller, 'O' frequency deviation, 'P', 'Q' power.
  std::array<char, kPlotClassSlots> classLetters = blankLetters();

  static constexpr std::array<char, kPlotClassSlots> blankLetters() {
    std::array<char, kPlotClassSlots> a{};
    for (char& c : a) c = ' ';
    return a;
  }
};

// The path of a plot file: the folder "PLOT" beside the network file, the
// network file's name with `extension` in place of its own; empty for an
// empty network path.
std::string plotFilePath(std::string_view netPath, std::string_view extension);

// ---- reading kept files back (bounded: at most the first 4000 lines) ----

// The curve entries of a plot description file as written: every record
// tagged "<05" whose channel is 020 to 055 counts once, its class letter
// going to its curve; 057 and 058 give the locus axes' letters.
PlotRunRecord keptDescriptionEntries(std::string_view content);
// The figures of a plot scaling file: its figure heads ("F" and a
// three-digit format number from column 1).
std::int32_t keptScalingFigures(std::string_view content);

// ---- the writers: 0 go on, 1 the run stops ----

// The plot description file for run mode `mode` (-5 IEC, -6 ANSI short
// circuit: the two-line form; 4 COMTRADE: only the sheets chosen for it,
// and a comma in one of their labels stops the run with a message).
int VAST_PLO(AppState& state, UserInteraction& ui, std::int32_t mode, PlotRunRecord& record,
             const FileReplaceOptions& replace = {});

// The plot format file: always the same eight page formats (267 lines),
// their axes from the plot definition.
int VAST_PFD(AppState& state, UserInteraction& ui, const FileReplaceOptions& replace = {});

// The plot scaling file for run mode `mode` (4 COMTRADE writes only the
// sheets chosen for it), from the entries `record` of the run's plot
// description.
int VAST_PZD(AppState& state, UserInteraction& ui, std::int32_t mode, const PlotRunRecord& record,
             const FileReplaceOptions& replace = {});

// The three in their order, as the run's files need them, composed first
// and then put in place together (the single writers above put their own
// file in place at once).  Which runs get
// the format and scaling files besides the description: the three-phase
// runs only in the modes 0 and above (not the IEC and ANSI short
// circuits), the railway runs in every mode.
enum class PlotFileModes { NonNegative, Every };
int writePlotFiles(AppState& state, UserInteraction& ui, std::int32_t mode,
                   PlotFileModes modes = PlotFileModes::NonNegative, const FileReplaceOptions& replace = {});

}  // namespace kalviro
