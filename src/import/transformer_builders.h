#pragma once
// The transformer builders: ADD_TRAFO turns a "T" card, the card after it
// and an optional tap-changer card "1" into a two-winding transformer;
// ADD_TRAF3 turns a group of three "Q" cards into a three-winding
// transformer, or into a two-winding one when the third card names no
// node.  Both return 0, or 1 when reading cannot go on inside the group.
// As the export writes them, a two-winding transformer's tap changer
// regulates the winding of the card whose branch the regulator card names
// (of the two "T" cards, the one that alone names it); without such a card
// its tap side follows the control node ("T" cards) or the first named
// card ("Q" cards).
//
// A "Q" group holds what the export writes for a transformer: continuation
// cards "&" or "+" after the first "Q" card, and after any "Q" card its
// tap-changer card "1", the zero-sequence card "M" of its branch (the
// branch named on one of the group's "Q" cards) and the short-circuit
// mark "2".  The group ends at the first card of another kind after the
// third "Q" card.
//
// A group that cannot be converted (a value that is no number, a vector
// group without a known letter pair, a card of another kind before the
// third "Q" card) does not stop the import: its cards go into the import
// macro as they stand, after a note, and reading goes on with the card
// that broke the group; the earth resistances of its windings that follow
// go into the macro too (ADD_IMPED).  A tap-changer card whose values are
// no numbers is kept as a comment after its note; the transformer is built
// without it.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/element_table.h"
#include "import/import_state.h"

namespace kalviro {

class Conversion;

// The tap-changer page (`row`) from a tap-changer card: every field but
// the tap side, which the caller fills.  Reads through `c`; writes only
// when every value converts.
void fillTapChanger(ElementTable& t, std::int32_t row, std::string_view card, Conversion& c);

// A three-winding transformer's vector-group text for one winding, decoded:
// the winding's connection ("Y" or "D", PARAM 8) and its clock number or
// the autotransformer mark "SPAR" (PARAM 9).
struct DecodedVectorGroup {
  std::string connection;
  std::string clock;
};
// `text` is the five characters of the winding's card (any case);
// `winding` 1 to 3 and `ranks` the voltage ranks of the three cards.
// Nothing when the text holds none of the pairs YY, YD, DD, DY, Y0.
std::optional<DecodedVectorGroup> decodeVectorGroup(std::string_view text, int winding,
                                                    const std::array<int, 3>& ranks);

// The voltage ranks of the three cards (1 highest, 3 lowest) from their
// nominal voltages; equal voltages take their ranks in card order, so that
// every winding keeps a card of its own.
std::array<int, 3> voltageRanks(const std::array<float, 3>& voltages);

int ADD_TRAFO(ImportRun& run);
int ADD_TRAF3(ImportRun& run);

}  // namespace kalviro
