#pragma once
// Which results the meter boxes and tap marks show, and how: the result
// kind chosen under Parameters > Results and the decimals of the settings.

#include <optional>

#include "core/model/app_state.h"
#include "core/results/result_table.h"

namespace kalviro {

// The result kind shown: the first of the three marks (load flow, IEC,
// ANSI) that is 1; nothing when none is.
std::optional<ResultKind> shownResultKind(const OptionFlags& options);

// The decimals of the values, from the settings.
ResultDecimals resultDecimals(const ResultDisplaySettings& settings);

}  // namespace kalviro
