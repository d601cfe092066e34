#pragma once
// The instrument transformers of a 16.7 Hz railway network: per element a
// current transformer and, when its second page names a branch, a voltage
// transformer, both for the two conductors U and V.
//
// The current transformer's model lies between internal nodes named after
// its branch name B (first six characters and ".D" to ".I" on the primary
// side, ".U" to ".W" on the secondary side, ".X" and ".Y" for the branches
// of the magnetising reactances); it hangs between the generator side G
// (node 1 when the code "Node number of generator side" reads as 1, else
// node 2) and the other node through resistances of 1.0E-6.  The voltage
// transformer always hangs on node 1, its internal nodes named after its
// own branch name VB (".U", ".V" primary, ".X", ".Y" secondary), and feeds
// the secondary node NS.  Values go into the cards as typed, once the
// typed access has found them to be numbers other than zero.
//
// The stems B and VB of all instrument transformers must differ in their
// first six characters: the file would otherwise join their models.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/app_state.h"
#include "core/model/row_key_index.h"
#include "export/common/export_run.h"

namespace kalviro {

// The stem of an instrument transformer's internal names, and its element.
struct InstrumentStem {
  Name8 name;
  std::int32_t head = 0;
};

// B and VB (when given) of every instrument transformer active for
// calculation, in row order.
std::vector<InstrumentStem> instrumentStems(const AppState& s);

// The stems of one run by their first six characters, taken once for the
// run and again after a confirmed data dialog (see TableStamp).
class InstrumentStemIndex {
 public:
  // The place in instrumentStems of the first stem of another element
  // than `self` whose first six characters are those of `name`.
  std::optional<std::size_t> firstOther(const AppState& s, std::int32_t self, const Name8& name);
  const InstrumentStem& stem(std::size_t place) const { return stems_[place]; }

 private:
  TableStamp stamp_;
  std::vector<InstrumentStem> stems_;
  RowKeyIndex byLead_;  // row: the place in stems_
};

// A stem of the instrument transformer at `self` (its B, then its VB) that
// agrees in its first six characters with the stem of another one: the
// first such other in the order of instrumentStems, and the own stem.
// Through `index` when the run has one.
struct StemClash {
  Name8 own;
  InstrumentStem other;
};
std::optional<StemClash> stemClash(const AppState& s, std::int32_t self, InstrumentStemIndex* index);

// The cards of the instrument transformer at CUR_ROW (type WDL; other
// types write nothing).  False when the user cancelled a data dialog or a
// name was refused; the run then stops.
bool railwayInstrumentCards(ExportRun& run, std::int32_t type);

}  // namespace kalviro
