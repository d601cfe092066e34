#include "export/network_file/machine_fields.h"

#include <cmath>
#include <limits>

#include "text/fortran_number.h"

namespace kalviro {

bool notGiven(std::string_view text) {
  if (!text.empty() && text.front() == '\0') return true;
  return text.find_first_not_of(' ') == std::string_view::npos;
}

std::optional<std::int32_t> wholeNumberOf(std::string_view text) {
  const std::optional<float> value = fortran::readReal(text);
  if (!value || std::trunc(*value) != *value) return std::nullopt;
  // Every whole float in this range converts exactly.
  if (std::fabs(*value) > 2.0e9f) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

void typedValue(DeckWriter& w, InputCard& card, int field, std::int32_t row, int column) {
  card.value(field, w.param(row, column).view());
}

bool typedShortValue(DeckWriter& w, InputCard& card, int field, std::int32_t row, int column) {
  return w.shortParam(card, valueField(field), row, column);
}

void truncatedInteger(InputCard& card, CardField field, float value) {
  // A value beyond a billion has no room in any card field; it must not
  // reach the integer conversion, whose result would be undefined.
  if (!std::isfinite(value) || std::fabs(value) >= 1.0e9f) {
    card.integer(field, std::numeric_limits<std::int64_t>::max());
    return;
  }
  card.integer(field, static_cast<std::int64_t>(std::trunc(value)));
}

}  // namespace kalviro
