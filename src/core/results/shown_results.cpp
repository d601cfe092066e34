/*
 * Picks the result kind to display from the three option marks and copies the value decimals out
 * of the display settings.
 */
#include "core/results/shown_results.h"

namespace kalviro {

std::optional<ResultKind> shownResultKind(const OptionFlags& options) {
  // Indexed by mark position, so its order must follow the marks: load flow, then IEC, then ANSI.
  constexpr ResultKind kinds[] = {ResultKind::LoadFlow, ResultKind::IecShortCircuit, ResultKind::AnsiShortCircuit};
  for (std::size_t i = 0; i < options.resultKindMarks.size(); ++i)
    if (options.resultKindMarks[i] == 1) return kinds[i];
  return std::nullopt;
}

ResultDecimals resultDecimals(const ResultDisplaySettings& s) {
  return {s.voltageDecimals, s.currentDecimals, s.angleDecimals, s.powerDecimals};
}

}  // namespace kalviro
