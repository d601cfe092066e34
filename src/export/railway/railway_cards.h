#pragma once
// The element writers of the 16.7 Hz railway network file (railway_run.h
// writes the frame around them).  Each is called with CUR_ROW on an
// element active for calculation and returns false when the run stops: the
// user cancelled a data dialog, or a value was refused with a message.
// Values go into the cards as typed; a value copied into a card that does
// not read as a number stops the run with a message naming the field, and
// computed numbers without room in their columns are refused rather than
// written as asterisks.  Every card is written for conductor U, then V.
//
// - A feeder is a source per conductor: its source data, and in the
//   network data an "S" card with half its voltage, the V conductor turned
//   by 180 degrees.  Zero-sequence ratios (R0/R1, X0/X1) have no railway
//   form: such a feeder stops the run with a message.
// - A breaker is a resistance per conductor: 1.0E-6 closed (its position
//   reads as the number 1), 1.0E+6 open.
// - The busbar of the run's first fault gets fault branches from its
//   conductor nodes to fault nodes named after the fault branch (".G" on
//   the U side, ".H" on the V side, ".M" between them): closed from the
//   start, or open for the disturbance file to close.  Phase R stands for
//   conductor U, S for V.  Short-circuit runs write none.
// - A load is a card per conductor whose letter names its model.
// - An instrument transformer with a saturation curve gives a pair of "S"
//   cards per conductor (magnetising branches ".X" and ".Y"), the curve's
//   reference voltage Un * Is / Ip in the second card.

#include <cstdint>
#include <optional>

#include "export/common/export_run.h"

namespace kalviro {

// The warnings of the kinds the railway form does not carry: each kind
// warns once per run.
struct RailwayWarnings {
  bool generators = false;
  bool motors = false;
  bool twoWinding = false;
  bool threeWinding = false;
  bool lineRatios = false;
  bool serialImpedances = false;
  bool macros = false;
};

// Fixed-frequency source data of a feeder.
bool railwaySourceDataCards(ExportRun& run);
// Machine data: a generator's checks (after its warning); a motor's warning.
bool railwayGeneratorData(ExportRun& run, RailwayWarnings& warned);
void railwayMotorData(ExportRun& run, RailwayWarnings& warned);
// Network data: a feeder's "S" cards; the machines' checks.
bool railwayNetSourceCards(ExportRun& run);
bool railwayNetMachineChecks(ExportRun& run, std::int32_t type);
// Transformers: the two-winding transformer's checks, the three-winding
// transformer's warning alone.
bool railwayTransformerChecks(ExportRun& run, std::int32_t type, RailwayWarnings& warned);
bool railwayBreakerCards(ExportRun& run);
// The warning at the first line with R0/R1 or X0/X1.
void railwayLineRatioWarning(ExportRun& run, RailwayWarnings& warned);
bool railwayFaultedBusbarCards(ExportRun& run);
void railwaySerialImpedanceWarning(ExportRun& run, RailwayWarnings& warned);
bool railwayLoadCards(ExportRun& run);
void railwayMacroWarning(ExportRun& run, RailwayWarnings& warned);
// Whether the instrument transformer has a saturation curve (its first two
// points on both pages); then its checks and cards.
bool railwayHasSaturation(ExportRun& run);
bool railwaySaturationCards(ExportRun& run);

}  // namespace kalviro
