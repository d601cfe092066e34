#pragma once
// The cards of the rotating machines in the network file of a simulation
// run.
//
// Machine data: every generator gets its "S" card (and a "T" card when
// its rated voltage is above the nominal system voltage), then the cards
// of the run: for the IEC short circuit "1" and "Z" (with the
// transformer at its node), for the ANSI short circuit "1" and "Z" by its
// ANSI type, otherwise "1", "2", "5", "6" and the no-load characteristic
// "7" and "8".  Every induction motor gets "A" (and "T"), then "1" and "Z"
// of the IEC or ANSI model, or the dynamic model "1", "2", "3" (plain or
// with leakage field effects) and its torque characteristic "5" and "6".
//
// Network data: a generator's operating point ("S", "G" or "V") and a
// motor's rated torque ("J").
//
// Each machine's fields are checked (and corrected by the user in its data
// dialog) before the first of its cards is built, so every card carries
// the fields as they stand after all corrections.  Computed values (rated
// apparent power, speed, power per pole pair, R/X, torque) are worked out
// in single precision, as the program reads them; one that has no room in
// its field stops the run with a message instead of reaching the file as
// asterisks.

#include <cstdint>

#include "core/model/app_state.h"
#include "core/model/row_key_index.h"

namespace kalviro {

struct ExportRun;
class DeckWriter;

// The one active two-winding transformer at `node` (the branch of an IEC
// generator runs through the transformer at its node): its head row and
// the node of its other winding; row 0 for none (or a blank node), -1 for
// more than one.
struct NodeTransformer {
  std::int32_t row = 0;
  Name8 farNode;
};
NodeTransformer transformerAtNode(const ElementTable& table, const Name8& node);

// transformerAtNode for the generators of one run: the live two-winding
// transformers by the nodes of their windings, taken once for the run
// (see TableStamp).
class NodeTransformerIndex {
 public:
  NodeTransformer at(const AppState& s, const Name8& node);

 private:
  TableStamp stamp_;
  RowKeyIndex transformers_;
};

// Writers of NetworkSections: machineData and netMachines (generators and
// induction motors).
bool machineDataCards(ExportRun& run, std::int32_t type);
bool netMachineCards(ExportRun& run, std::int32_t type);

// The checks of the generator at CUR_ROW that its dynamic model needs (the
// armature resistance or its time constant, one of the inertia data, the
// rated power behind an inertia constant, the leakage reactance and the
// d- and q-axis data); the railway export makes them although it writes
// no generator.  False when the user cancelled.
bool generatorDynamicDataChecks(DeckWriter& w);

}  // namespace kalviro
