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
int ADD_KOPP(ImportRun& run);
int ADD_LOAD(ImportRun& run);
int ADD_IMPED(ImportRun& run, char letter);

}  // namespace kalviro
