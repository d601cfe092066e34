/*
 * Converts voltage levels to the short names that delay slots use, takes a stored slot apart and
 * matches it to a level, and maps a delay shown in the dialog to its stored code. switchingDelayOf
 * combines the first three to scan record parameters 2 to 6.
 */
#include "external_runs/switching_delays.h"

#include <cmath>
#include <cstdio>

#include "text/fixed_text.h"
#include "text/fortran_number.h"

namespace kalviro {

std::string delayLevelText(float kv) {
  std::string text;
  if (kv >= 1.0f && std::isfinite(kv)) {
    char buf[64];
    // Truncated before formatting, since "%.0f" alone would round: 6.7 kV gives "6", not "7".
    std::snprintf(buf, sizeof buf, "%.0f", std::trunc(static_cast<double>(kv)));
    text = buf;
  } else {
    // Levels below 1 kV, and non-finite ones, take one decimal: 0.69 gives " 0.7".
    text = fortran::writeF(kv, 4, 1);
  }
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::optional<DelaySlotText> splitDelaySlot(std::string_view stored) {
  if (trimmedLength(stored) == 0) return std::nullopt;
  const std::size_t slash = stored.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return DelaySlotText{std::string(stored.substr(0, slash)), std::string(trimRight(stored.substr(slash + 1)))};
}

bool delaySlotNamesLevel(std::string_view levelText, float kv) {
  // Exact comparison; a slot "6" for a 6.3 kV level fails here and can match only by name below.
  if (const auto n = fortran::readReal(levelText); n && *n == kv) return true;
  const std::size_t first = levelText.find_first_not_of(' ');
  const std::string_view name = first == std::string_view::npos ? std::string_view() : trimRight(levelText.substr(first));
  return !name.empty() && name == delayLevelText(kv);
}

std::string switchingDelayOf(const ControlRecord& shortCircuit, float kv) {
  std::string delay = "0.10";
  for (int p = 2; p <= 6; ++p) {
    // param is zero-based, so parameter p sits at index p - 1.
    const auto slot = splitDelaySlot(shortCircuit.param[static_cast<std::size_t>(p - 1)].view());
    // No break: a later matching slot overrides an earlier one.
    if (slot && delaySlotNamesLevel(slot->level, kv)) delay = "0." + slot->code;
  }
  return delay;
}

std::string delayCode(std::string_view shown) {
  // Read as one field of eight columns: the text and two blanks.
  const float seconds = fortran::readReal(std::string(shown) + "  ").value_or(0.1f);
  if (seconds == 0.25f) return "25";
  if (seconds == 0.1f) return "10";
  if (seconds == 0.05f) return "05";
  if (seconds == 0.02f) return "02";
  return "10";
}

}  // namespace kalviro
