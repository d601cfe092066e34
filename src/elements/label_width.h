#pragma once
// The width of a data-dialog label in character units of the dialog font,
// for the static text that shows it.

#include <cstdint>
#include <string_view>

#include "platform/text_measure.h"

namespace kalviro {

// TLENG: the label without its trailing blanks (leading blanks count),
// measured in the dialog font, in average character widths times 0.8,
// rounded half up; 0 for a blank label and when the font reports no
// average width.  Callers use at least 1.
std::int32_t TLENG(std::string_view text, const TextMeasure& dialogFont);

}  // namespace kalviro
