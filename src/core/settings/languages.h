#pragma once
// The interface language.  The code read from the configuration decides the
// language of the whole run; a choice in Parameters > Language only records
// the language of the next start, because menus, toolbar and texts are
// built once at start and never rebuilt.

#include <cstdint>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

// Sets the help file of the language in effect (programFolder followed by
// "KALVRO_G.HLP" for German, "KALVRO_E.HLP" for every other code) and fills
// state.texts in that language.  Called once at start, after the
// configuration has been read.
void READ_STRINGS(AppState& state);

// Tells the user, in the language in effect, that a new language takes
// effect after a restart: stop icon, OK.
void NEWLANGUAGE(const AppState& state, UserInteraction& ui);

// The five Parameters > Language items (codes 0 English, 1 German,
// 2 French, 3 Portuguese, 4 Polish): records the code for the next start
// and shows the restart message.  The language in effect, its check mark,
// the texts and the help file stay as they are.  Returns 2, the result of
// every menu command.
int chooseLanguage(AppState& state, std::int32_t code, UserInteraction& ui);

// The check marks of the Language items show the language in effect; a code
// other than 1 to 4 marks English.
void setLanguageChecks(OptionFlags& options, std::int32_t currentLanguage);

}  // namespace kalviro
