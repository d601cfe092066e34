#pragma once
// The two aids of every element data dialog: F1 opens the help topic of the
// element kind and of the sheet shown, and the calculator button starts a
// desktop calculator and waits until it ends.

#include <cstdint>

#include "core/model/app_state.h"
#include "platform/program_starter.h"
#include "platform/user_interaction.h"

namespace kalviro {

// INPUTHLP1: 10 times the kind for a kind of one page; otherwise that plus
// the sheet's position less 1, except on the sheets that share the topic of
// the sheet before them (the second curve sheet, the relay's last channel
// sheet) and the macro's sheets after the first.
int dataHelpTopic(std::int32_t type, int elementPages, int sheet);

// CALCULATOR: the calculator found on the search path, awaited (the
// program's windows stay responsive meanwhile); a failed start is reported
// by STARTPRG, also when none is installed.
void CALCULATOR(const AppState& state, ProgramStarter& starter, UserInteraction& ui);

}  // namespace kalviro
