#pragma once
// The pass over the measuring element that opens every simulation run: the
// first measuring element of the table that is active for calculation
// decides whether the protection is evaluated, in which calculation mode,
// for which protection type and with which limits.  Any further measuring
// element is ignored.
//
// Every value is a mandatory number of the element's second page, fetched
// through the typed access: a field that is blank, zero or no number opens
// the element's data dialog on it, and a cancel there stops the run.  A
// protection type other than 1, 2 or 3 and a closed- or open-loop mode
// other than 1 or 2 are asked for again; the value the user typed stays in
// the dialog for correcting (a cancel keeps it).
//
// A closed loop needs the number of time steps of the run: plot time step
// over integration time step.  Above 100000 steps the user is warned; a
// step that reads as no number or as zero, or a quotient that has no room
// in an integer, stops the run with a message.

#include <cstdint>
#include <optional>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

enum class MeasuringPassResult {
  Done,
  Cancelled,  // the user cancelled a data dialog
  Stopped,    // the control data cannot give the number of time steps; told
};

// Fills measuringRow, relayRow, probexEvaluation,
// forcedClosedLoop, protectionType, calculationMode, maxCurrent and
// maxVoltage of state.exportWork (cleared by the run before).  CUR_ROW is
// left on the measuring element, or past the table when there is none.
MeasuringPassResult measuringElementPass(AppState& state, UserInteraction& ui);

// The number of time steps of the run, the integer part of plot time step
// over integration time step of the simulation control record; nothing
// when a step reads as no number, the integration step is zero, or the
// quotient is beyond the integer range.
std::optional<std::int32_t> timeStepCount(const AppState& state);

}  // namespace kalviro
