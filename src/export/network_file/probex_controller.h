#pragma once
// The controller block of the measuring element (the protection device the
// simulation program evaluates) in the controller section of the network
// file: the scaling variables of its instrument transformers, the sampling
// frequency, the evaluation card, the input cards of the measured phase
// quantities with their measuring points, the earth quantities and their
// sums and, in closed loop, the interface, output, delay and end cards, the
// trip timing and logic, the switch blocks of the trip breakers and the
// clearing of the fault arc.  The block is German in every language; only
// the messages follow the interface language.
//
// It reads what the run gathered before the network file: the measuring
// element and its modes (exportWork: measuringRow, protectionType,
// calculationMode), the protection data that govern the trip (exportWork.
// relayRow with faultScenario.protectionPage), the trip breakers
// (faultScenario: tripBreakerCount, tripBreaker, tripBreakerDelay,
// tripOrder), the faulted element (exportWork.faultElementRow) and the
// fault's branch (faultScenario.faultBranch[0]).  The network data alone
// (kind 3) gathers no trip: its block is that of a run without a fault.

#include <cstdint>

#include "export/common/export_run.h"

namespace kalviro {

// PROBEX_REG: writes the block into run.writer.  `forced` is non-zero when
// the element's code forces the closed loop ("9 "): the delay card then
// carries "1" in column 74.  0: go on; 1: stop the run (the user cancelled
// a data dialog, or a message said why).  Nothing is written unless the
// run evaluates its measuring element in closed or open loop.  CUR_ROW is
// left on the measuring element.
std::int32_t PROBEX_REG(ExportRun& run, std::int32_t forced);

// The section writer of NetworkSections::measuringControllers: PROBEX_REG
// with the run's forced closed loop; false stops the run.
bool measuringControllerBlock(ExportRun& run);

}  // namespace kalviro
