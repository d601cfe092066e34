#pragma once
// The cards of the network feeders in the network file of a simulation
// run: one card per feeder in the source data (rated and nominal voltage,
// short-circuit power, R/X and c-factor), and in the network data either a
// plain source ("S", "G" or "V" at the feeder's node) or, when the feeder
// has zero-sequence ratios, an ideal source at an internal node behind an
// impedance ("S", "A" and usually "M").
//
// The internal node and branch take the first six characters of the
// feeder's node and branch name followed by ".0".  Two names that agree in
// their first six characters would give one internal name, and the two
// feeders would be joined in the calculation without anyone having drawn
// it; such a run is refused with a message naming both elements.

#include <cstdint>
#include <string>

#include "text/fixed_text.h"

namespace kalviro {

struct ExportRun;

// Writers of NetworkSections: sourceData and netSources.
bool sourceDataCards(ExportRun& run, std::int32_t type);
bool netSourceCards(ExportRun& run, std::int32_t type);

// The internal name of a node or branch: its first six characters,
// blanks included, and ".0".
std::string internalName(const Name8& name);

}  // namespace kalviro
