#pragma once
// The messages of the run files written before the network file: the run
// control file and the derivation of the fault scenario and its trip.

#include <string>
#include <string_view>

#include "core/settings/ui_texts.h"
#include "export/common/simulation_texts.h"

namespace kalviro {

// The caption of an input error found by a run-file writer.
std::string inputErrorTitle(Language language);

// A one- or two-phase fault outside the instantaneous-value modes.
SimulationMessage unsymmetricalFaultOutsideInstantaneousMode(Language language, char lineBreak);
// A fault between the lines of the coupled pair while a sequential fault
// is placed too.
SimulationMessage intersystemWithSequentialFault(Language language, char lineBreak);
// No active breaker carries the name `n` (1 or 2) of the protection page.
SimulationMessage breakerNotFound(int n, Language language);
// Breakers are switched at or after the fault: they are left out of the
// order of events (a warning; the run goes on).
SimulationMessage switchingAfterFault(Language language, char lineBreak);
// Two breakers are switched and the earlier one switches before the fault:
// only that one is written, the other one (its branch name `branch`, which
// may be blank) is left out (a warning; the run goes on).
SimulationMessage switchingNotConsidered(Language language, char lineBreak, std::string_view branch);
// A voltage level above 380 kV in a short circuit without line
// capacitances (a warning).  `ansi` picks the ANSI texts, else IEC.
SimulationMessage levelAbove380WithoutCapacitances(bool ansi, Language language);
// A time that the run file would have to write with asterisks: `what`
// names it, `seconds` is its value, `width` the characters it has.
SimulationMessage timeDoesNotFit(std::string_view what, float seconds, int width, Language language);

}  // namespace kalviro
