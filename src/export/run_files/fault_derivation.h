#pragma once
// The fault scenario of a simulation run, derived from the fault pages of
// the elements in the fault-location registry and from the protection data
// of the drawing, into state.faultScenario.
//
// The disturbance writer calls the steps in this order (deriveFaultScenario
// does exactly that):
//   1. both earth flags to 0;
//   2. with at least one fault placed: tripPreparation;
//   3. deriveFault for fault 1, and for fault 2 when two are placed;
//   4. unless the fault exists from the start (exportWork.faultAtStart):
//      breakerSearch.
// The run-control writer has filled the fault types, the first fault's
// names and the work block's fault element row and relay row before.
//
// Every field is read through the typed access: a field that is not
// usable opens the element's data dialog on it, and a cancel there stops
// the run.  A fault type that matches no notation opens the dialog on it;
// once the user has corrected it the whole scenario must be derived again
// from the start (the disturbance file is written again from its head), as
// the dialog may have changed any field of the element.

#include <cstdint>
#include <optional>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

enum class FaultOutcome {
  Done,
  Stop,       // the run ends: a message was shown or the user cancelled
  StartOver,  // the user corrected the fault type: derive everything again
};

// The zone-2 delays of the faulted line's start and end (seconds): set by
// the first fault's derivation, read by the breaker search.
struct ZoneTwoDelays {
  double lineStart = 0.0;
  double lineEnd = 0.0;
};

// Trip mode, protection page and the relay row's choice, before the first
// fault; the trip counts and times start from 0.  False: stop.
bool tripPreparation(AppState& state, UserInteraction& ui);

// The fault fields of fault k (1 or 2) from the fault page of the element
// in registry slot k, with the per-fault trip rules (zone 2 of a line's
// first fault, the busbar's own trip).  CUR_ROW is left on the element.
FaultOutcome deriveFault(AppState& state, UserInteraction& ui, int k, ZoneTwoDelays& zone);

// The breakers that the trip opens, their order and delays, and the time
// texts of the trip and reclosing cards.  False: stop (a cancel, or a time
// that has no room in its five characters, told).
bool breakerSearch(AppState& state, UserInteraction& ui, const ZoneTwoDelays& zone);

// The four steps above in their order.
FaultOutcome deriveFaultScenario(AppState& state, UserInteraction& ui);

// A trip or reclosing time as it goes on the cards, five characters:
// three decimals below 10 s, two from 10 s on; "1.E-6" for a time of 0 or
// less when `tinyForZero`.  Nothing when the time has no room (100 s and
// more).
std::optional<FixedText<5>> tripTimeText(double seconds, bool tinyForZero);

}  // namespace kalviro
