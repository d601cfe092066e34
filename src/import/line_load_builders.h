#pragma once
// The builders of the network cards that become lines, loads, breakers and
// serial impedances: ADD_LINE ("L", with the zero-sequence ratios of an "M"
// card right behind it), ADD_KOPP ("M" alone: the ratios of a line or
// two-winding transformer built earlier), ADD_LOAD ("I", "V": the power of
// a source, or a load) and ADD_IMPED (the impedance cards "A", "B", "C",
// "D", "P", "R", "X": a breaker, a serial impedance, a line or a load, or
// the neutral earthing impedance of a transformer winding).
//
// Each works on the card in st.card and returns 0, or 1 when the import
// cannot go on.  A card that cannot be converted goes into the import
// macro as it stands (with a note where a number is at fault).

#include <cstdint>
#include <string_view>

#include "core/model/element_table.h"
#include "text/fixed_text.h"
#include "import/import_state.h"

namespace kalviro {

// The nominal voltage in kV of a node: that of the first live element
// active for calculation that has the node in one of its node cells and a
// voltage field reading as a non-zero number (generator, two-winding
// transformer by winding, busbar, line, load, feeder, serial impedance,
// breaker, instrument transformer); 0 when none has.  Motors and
// three-winding transformers are not consulted.
float importNodeVoltage(const ElementTable& t, const Name8& node);
// The same through the import's look-ups of the drawing being built.
float importNodeVoltage(const ElementTable& t, const Name8& node, ImportLookups& lookups);

int ADD_LINE(ImportRun& run);

// A homogeneous line as the export writes it, one of two groups:
// - with Cb' above zero: an "R" card of 1.0E-8 ohms from the line's node 1
//   to the inner node "<branch>.B" (the branch name's first six
//   characters), named by the line; its "Y" card from there to
//   "<branch>.E"; the card of its ratios (1.0001 for a blank one); an "R"
//   card of 1.0E-8 ohms from "<branch>.E" to node 2, named "<branch>-2";
// - without Cb', phase by phase: two "F" cards of the phase nodes
//   "<five characters>.R1" ... ".T2", an "R" card from node 1 to the first
//   of them named by the line, a "Y" card per phase marked "E" with Co' in
//   its fourth value, and an "R" card from ".R2" to node 2.
// mayLeadHomogeneousLine: whether the card can begin such a group.
// ADD_HOMOGENEOUS_LINE builds the line from the group that begins with the
// card in hand; when the cards that follow are not that group, they are
// read again and the card in hand is taken as any other ("R" by
// ADD_IMPED, "F" into the macro).
bool mayLeadHomogeneousLine(std::string_view card);
int ADD_HOMOGENEOUS_LINE(ImportRun& run);
int ADD_KOPP(ImportRun& run);
int ADD_LOAD(ImportRun& run);
int ADD_IMPED(ImportRun& run, char letter);

}  // namespace kalviro
