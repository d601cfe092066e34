#pragma once
// The breakers, faulted busbars, serial impedances and loads of the
// network data.  Every value goes into the cards as the text the user
// typed; numbers are read only to validate a field (through the typed
// access, which opens the data dialog on a missing or bad value) and to
// choose a card.
//
// - A breaker or disconnector is one resistance between its nodes: 1.0E-8
//   when its position reads as the number 1 ("1", " 1", "1.0"), 1.0E+8
//   otherwise.
// - A serial impedance is one card whose letter says what it holds: "A" R
//   with X or L, "X" X or L alone, "B" R with C, "C" C alone, "R" R alone
//   (1.0E-6 when nothing is given).  A nominal voltage typed with a sign
//   has the sign blanked and the code " 4".
// - A load is a constant-power ("V"), a power ("I") or an impedance card
//   ("R", "X", "C", and in series "A", "D", in parallel "P", "B"), with the
//   code "02" for a delta connection.
// - The busbar that carries the run's first fault (the faulted element of
//   the fault scenario, with a fault branch name) gets the cards of its
//   fault: an optional fault resistance to the fault node ".F" and either
//   the closed fault of a fault from the start (three-phase, or split into
//   phases ".R", ".S", ".T" with the return ".M" or earth) or the open
//   fault branch that the disturbance file closes later.

#include <cstdint>
#include <string_view>

#include "export/common/export_run.h"

namespace kalviro {

// The writers of NetworkSections netBreakers, netSerial, netLoads and
// netLines (lineAndBusbarCards: lines go to lineSectionCards, busbars to
// faultedBusbarCards).
bool breakerCards(ExportRun& run, std::int32_t type);
bool lineAndBusbarCards(ExportRun& run, std::int32_t type);
bool serialImpedanceCards(ExportRun& run, std::int32_t type);
bool loadCards(ExportRun& run, std::int32_t type);

// The cards of the faulted busbar at CUR_ROW (nothing for a busbar that
// carries no fault of the run); false when the run stops.
bool faultedBusbarCards(ExportRun& run);

// The letter of a load without constant voltage or current: by which of
// its resistance (parameter 4), reactance (5 or 6) and capacitance (7) are
// given, and whether its elements lie in series (code "S ").
std::string_view passiveLoadLetter(bool series, bool resistive, bool reactive, bool capacitive);

}  // namespace kalviro
