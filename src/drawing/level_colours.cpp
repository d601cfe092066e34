#include "drawing/level_colours.h"

#include <cmath>

#include "text/fortran_number.h"

namespace kalviro {

std::int16_t SETCOL(float u, const VoltageLevelList& levels, const std::array<std::int32_t, 10>& palette) {
  // The tolerance is the single-precision 0.1 and the bounds are formed in
  // double precision, so that 9 and 11 kV both still belong to 10 kV.
  const double t = static_cast<double>(0.1f);
  const double v = std::fabs(static_cast<double>(u));
  std::int16_t c = 1;
  for (int i = 1; i <= VoltageLevelList::kSlots; ++i) {
    const double level = levels.slot(i).kv;
    if ((1.0 - t) * level < v && v <= (1.0 + t) * level)
      c = static_cast<std::int16_t>(std::int64_t{palette[static_cast<std::size_t>(i - 1)]} + 1);
  }
  return c;
}

std::optional<float> readVoltageField(std::string_view text) {
  return fortran::readReal(text.substr(0, 6), 0);
}

}  // namespace kalviro
