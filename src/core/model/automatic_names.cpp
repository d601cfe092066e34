/*
 * Builds and parses the automatic node and branch names as Name8 texts. The parser accepts exactly
 * the node forms the builder produces, so any typed name can be checked against the node counter.
 */
#include "core/model/automatic_names.h"

#include <cstdio>

namespace kalviro {

namespace {

bool allDigits(std::string_view s) {
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

}  // namespace

std::optional<Name8> automaticNodeName(std::int32_t n) {
  if (n < 1 || n > 9'999'999) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "N%04d", static_cast<int>(n));
  return Name8::truncated(text);
}

std::optional<std::int32_t> automaticNodeNumber(std::string_view name) {
  const std::string_view t = trimRight(name);
  if (t.size() < 5 || t.size() > 8 || t[0] != 'N') return std::nullopt;
  const std::string_view digits = t.substr(1);
  // Four digits may start with a zero (N0042 is 42). Longer runs may not, since the builder never
  // produces N00042.
  if (!allDigits(digits) || (digits.size() > 4 && digits[0] == '0')) return std::nullopt;
  std::int32_t n = 0;
  for (const char c : digits) n = n * 10 + (c - '0');
  return n;
}

std::optional<Name8> automaticBranchName(std::int32_t headRow, std::int32_t digit) {
  if (headRow < 1 || headRow > 999'999 || digit < 1 || digit > 9) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "B%04d%d", static_cast<int>(headRow), static_cast<int>(digit));
  return Name8::truncated(text);
}

}  // namespace kalviro
