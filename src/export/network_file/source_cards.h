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
#include "core/model/app_state.h"
#include "core/model/row_key_index.h"

namespace kalviro {

struct ExportRun;

// Writers of NetworkSections: sourceData and netSources.
bool sourceDataCards(ExportRun& run, std::int32_t type);
bool netSourceCards(ExportRun& run, std::int32_t type);

// The internal name of a node or branch: its first six characters,
// blanks included, and ".0".
std::string internalName(const Name8& name);

// The element that already has `internal` as a name when the feeder at
// `self` forms it from its name field `column` (1 node, 3 branch): another
// active feeder with zero-sequence ratios that forms it from its own field
// `column`, the first in row order; else the first element active for
// calculation that carries it in a name field of the same kind (fields 1
// and 2, or 3) on any of its pages.  0 when there is none.
std::int32_t internalNameHolder(const ElementTable& table, std::int32_t self, const std::string& internal, int column);

// internalNameHolder for the feeders of one run: the feeders by the first
// six characters of their names and the name fields that end in ".0",
// taken once for the run (see TableStamp).
class InternalNameIndex {
 public:
  std::int32_t holder(const AppState& state, std::int32_t self, const std::string& internal, int column);

 private:
  TableStamp stamp_;
  RowKeyIndex feeders_;  // tag: the name field
  RowKeyIndex names_;    // tag: the name field
};

}  // namespace kalviro
