#pragma once
// The look-ups of one simulation run (the railway run's too) that the
// writers of its network file would otherwise make by walking the table
// once per element.  The run makes one and hands it to the writers in
// ExportRun::indexes; each index is taken when first asked and again after
// a confirmed data dialog.

#include "export/line_cards.h"
#include "export/machine_cards.h"
#include "export/railway_instruments.h"
#include "export/source_cards.h"
#include "export/transformer_cards.h"

namespace kalviro {

struct ExportIndexes {
  InternalNameIndex internalNames;        // feeders with zero-sequence ratios
  PhaseNodeIndex phaseNodes;              // lines written phase by phase
  NodeTransformerIndex nodeTransformers;  // an IEC generator's transformer
  GeneratorNodeIndex generatorNodes;      // the generators at a transformer
  InstrumentStemIndex instrumentStems;    // the railway's instrument transformers
};

}  // namespace kalviro
