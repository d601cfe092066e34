/*
 * Converts a label's measured pixel width into dialog character units, for sizing the static text
 * that shows it.
 */
#include "elements/label_width.h"

#include <algorithm>
#include <cmath>

#include "text/fixed_text.h"

namespace kalviro {

std::int32_t TLENG(std::string_view text, const TextMeasure& dialogFont) {
  const std::string_view shown = trimRight(text);
  if (shown.empty()) return 0;
  const int average = dialogFont.averageCharWidth();
  if (average <= 0) return 0;
  // Example: 200 pixels at an average of 8 gives 20.5, which the cast truncates to 20.
  const double units = 0.8 * dialogFont.textWidth(shown) / average + 0.5;
  return units > 0 ? static_cast<std::int32_t>(std::min(units, 1e9)) : 0;
}

}  // namespace kalviro
