/*
 * Relabels a three-winding transformer's dialog by winding voltage order: voltageRanks ranks the
 * three voltages, pairDigits maps a pair's rank pattern to the two digits shown, and
 * threeWindingLabel cuts a line to 55 characters, rewrites the pair digits and adds the
 * autotransformer mark.
 */
#include "element_data/dialog/three_winding_labels.h"

#include <algorithm>

#include "text/fixed_text.h"

namespace kalviro {

namespace {

constexpr std::size_t kShown = 55;

char digit(int d) { return static_cast<char>('0' + d); }

// The two digits that replace a pair's text, by the table of the pairs.
std::array<char, 2> pairDigits(std::string_view pair, const VoltageRanks& v) {
  const int r1 = v.rank[0];
  const int r2 = v.rank[1];
  const int r3 = v.rank[2];
  // Example: ranks 4, 0, 2 turn "1-2" into "2-1" through the last branch; ranks 0, 2, 4 leave
  // every pair unchanged.
  if (pair == "1-2") {
    if (r1 == 0) return {'1', digit(r2 == 2 ? 2 : 3)};
    if (r1 == 2) return {'1', digit(r2 == 4 ? 2 : 3)};
    return {digit(r2 == 0 ? 2 : 3), '1'};
  }
  if (pair == "2-3") {
    if (r2 == 0) return {'2', digit(r1 == 2 ? 1 : 3)};
    if (r2 == 2) return {'2', digit(r1 == 4 ? 1 : 3)};
    return {digit(r1 == 0 ? 1 : 3), '2'};
  }
  // "1-3"
  if (r3 == 0) return {'3', digit(r1 == 2 ? 1 : 2)};
  if (r3 == 2) return {'3', digit(r1 == 4 ? 1 : 2)};
  return {digit(r1 == 0 ? 1 : 2), '3'};
}

}  // namespace

VoltageRanks voltageRanks(float u1, float u2, float u3) {
  const float hi = std::max({u1, u2, u3});
  const float lo = std::min({u1, u2, u3});
  // -1 survives only when all three voltages are equal.
  std::array<int, 3> r{-1, -1, -1};
  if (u1 == hi)
    r[0] = 0;
  else if (u2 == hi)
    r[1] = 0;
  else
    r[2] = 0;
  // Set after the highest, so equal voltages overwrite winding 1's 0 with 4; the middle rank goes
  // to whichever remaining winding is not highest.
  if (u1 == lo) {
    r[0] = 4;
    (r[1] == 0 ? r[2] : r[1]) = 2;
  } else if (u2 == lo) {
    r[1] = 4;
    (r[0] == 0 ? r[2] : r[0]) = 2;
  } else {
    r[2] = 4;
    (r[0] == 0 ? r[1] : r[0]) = 2;
  }
  return {r};
}

VoltageRanks initialVoltageRanks(float u1, float u2, float u3) {
  if (u1 > 0.0f && u2 > 0.0f && u3 > 0.0f) return voltageRanks(u1, u2, u3);
  return {};
}

std::string threeWindingLabel(std::string_view line, int page, const VoltageRanks& ranks) {
  std::string shown(line.substr(0, std::min(line.size(), kShown)));
  for (std::string_view pair : {std::string_view("1-2"), std::string_view("2-3"), std::string_view("1-3")}) {
    // Searched in the unaltered line, so digits written for one pair are not renumbered by a later
    // pair; only each pair's first occurrence changes.
    const std::size_t at = line.find(pair);
    if (at == std::string_view::npos || at + 3 > shown.size()) continue;
    const auto d = pairDigits(pair, ranks);
    shown[at] = d[0];
    shown[at + 2] = d[1];
  }
  const std::size_t b = shown.find("11)");
  const bool highest = (page == 1 && ranks.rank[0] == 0) || (page == 3 && ranks.rank[1] == 0) ||
                       (page == 5 && ranks.rank[2] == 0);
  if (b != std::string::npos && highest) {
    // Everything from "11)" onward is replaced, so trailing text is dropped before the cut back to
    // 55.
    shown.replace(b, std::string::npos, "11,SPAR)");
    if (shown.size() > kShown) shown.resize(kShown);
  }
  return std::string(trimRight(shown));
}

}  // namespace kalviro
