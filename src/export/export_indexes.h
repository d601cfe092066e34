#pragma once
// The look-ups of one simulation run that the writers of its network file
// would otherwise make by walking the table once per element.  The run
// makes one and hands its parts to the writers in ExportRun (phaseNodes,
// internalNames, nodeTransformers, generatorNodes); each index is taken
// when first asked and again after a confirmed data dialog.

#include "export/lines/line_cards.h"
#include "export/network_file/machine_cards.h"
#include "export/network_file/source_cards.h"
#include "export/network_file/transformer_cards.h"

namespace kalviro {

struct ExportIndexes {
  InternalNameIndex internalNames;        // feeders with zero-sequence ratios
  PhaseNodeIndex phaseNodes;              // lines written phase by phase
  NodeTransformerIndex nodeTransformers;  // an IEC generator's transformer
  GeneratorNodeIndex generatorNodes;      // the generators at a transformer
};

}  // namespace kalviro
