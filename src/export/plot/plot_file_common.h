#pragma once
// What the three plot-file writers share: keeping an existing file, the
// folder, the commit, blank names, and their message texts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/files/line_sink.h"
#include "core/model/app_state.h"
#include "export/plot/plot_files.h"
#include "export/common/simulation_texts.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro::plotfile {

// The existing file at `path` stays as it is ("Replace existing plot
// files" off); its content, bounded, goes to `content` for the counts.
bool keepExisting(const AppState& state, const std::string& path, std::string& content);

// The writers in two steps: composing a file asks what it must ask and
// collects its lines in `file`, which stays empty when the existing file is
// kept (1: the run stops, nothing has been written); commit() then puts the
// composed files in place, together.
int composeDescription(AppState& state, UserInteraction& ui, std::int32_t mode, PlotRunRecord& record,
                       std::optional<LineSink>& file);
int composeFormat(AppState& state, UserInteraction& ui, std::optional<LineSink>& file);
int composeScaling(AppState& state, UserInteraction& ui, std::int32_t mode, const PlotRunRecord& record,
                   std::optional<LineSink>& file);

// Makes the PLOT folder when missing and puts the composed files in place,
// all of them or, when one fails, none (told by the sink); true also when
// every file was kept.
bool commit(std::span<std::optional<LineSink>* const> files, AppState& state, UserInteraction& ui,
            const FileReplaceOptions& replace);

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
