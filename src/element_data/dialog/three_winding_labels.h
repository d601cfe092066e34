#pragma once
// The three-winding transformer's dialog names its winding pairs by the
// order of the windings' nominal system voltages: the labels of a pair
// ("1-2", "2-3", "1-3" in the label table) are renumbered so that the
// highest-voltage winding's pages hold the pair (highest, middle), the
// middle winding's pages the pair (middle, lowest) and the lowest winding's
// pages the pair (highest, lowest), the higher voltage first; and the
// clock-number label of the highest winding offers the autotransformer
// mark ("11,SPAR)").

#include <array>
#include <string>
#include <string_view>

namespace kalviro {

// The voltage rank of windings 1 to 3: 0 the highest, 2 the middle, 4 the
// lowest.  Two equal highest voltages make the first of them the highest;
// three equal ones give 4, 2, -1.
struct VoltageRanks {
  std::array<int, 3> rank{0, 2, 4};
  friend bool operator==(const VoltageRanks&, const VoltageRanks&) = default;
};
VoltageRanks voltageRanks(float u1, float u2, float u3);

// The ranks the dialog opens with: by the voltages when all three are above
// 0, else the fixed order 0, 2, 4.
VoltageRanks initialVoltageRanks(float u1, float u2, float u3);

// The label shown for label line `line` (60 characters) of page `page`
// (1-8) of the transformer: its first 55 characters with the pair digits
// renumbered and, on the highest winding's page, "11)" turned into
// "11,SPAR)".  Trailing blanks removed.
std::string threeWindingLabel(std::string_view line, int page, const VoltageRanks& ranks);

}  // namespace kalviro
