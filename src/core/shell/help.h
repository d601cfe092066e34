#pragma once
// Help > Contents (also F1), Help > Search, the F1 topics of the dialogs and
// Help > help on help.  The help file of the interface language (state.helpFile,
// a Windows help file name such as ".../KALVRO_E.HLP") cannot be shown here;
// what is shown is the HTML document of the same base name beside it
// ("KALVRO_E.html"), found in any letter case; where the language has no
// document of its own, the English one.  When neither is there the user is
// told that no help file is installed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "platform/help_service.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The English help file, which every language without a document of its own
// falls back to.
inline constexpr std::string_view kEnglishHelpFile = "KALVRO_E.HLP";

// The file name of the HTML document that stands for `helpFile`: its base
// name with the extension ".html".
std::string helpDocumentName(std::string_view helpFile);

// The HTML document for `helpFile` in the folder of `helpFile` (the current
// folder when it names none), nullopt when it is missing.
std::optional<std::filesystem::path> findHelpDocument(std::string_view helpFile);

void HELP_CONTENTS(const AppState& state, HelpService& help, UserInteraction& ui);
void HELP_SEARCH(const AppState& state, HelpService& help, UserInteraction& ui);
// The F1 help of a dialog: the topic with the dialog's context number.
void HELP_TOPIC(const AppState& state, HelpService& help, UserInteraction& ui, int topic);
void HELP_ON_HELP(const AppState& state, HelpService& help, UserInteraction& ui);

}  // namespace kalviro
