#include "core/settings/languages.h"

#include <cstddef>
#include <string_view>

namespace kalviro {

void READ_STRINGS(AppState& state) {
  // The help text exists in German and English only.  The whole path is
  // kept however long the program folder is: a cut path names no file.
  const bool german = state.language() == Language::German;
  state.helpFile = state.programFolder + (german ? "KALVRO_G.HLP" : "KALVRO_E.HLP");
  state.texts = UiTexts::forLanguage(state.currentLanguage);
}

void NEWLANGUAGE(const AppState& state, UserInteraction& ui) {
  std::string_view title = "New language";
  std::string_view text = "The change takes place after\ra restart of KALVIRO!";
  // Only German and French have their own wording of this message.
  switch (state.language()) {
    case Language::German:
      title = "Neue Sprache";
      text = "Die \xC4nderung wird erst nach\reinem Neustart von KALVIRO wirksam!";
      break;
    case Language::French:
      title = "Nouveau langage";
      text = "Le changement s'\xE9" "ffectue apr\xE8s\rle red\xE9marrage de KALVIRO!";
      break;
    default:
      break;
  }
  ui.messageBox(title, text, MessageIcon::Stop, MessageButtons::Ok);
}

int chooseLanguage(AppState& state, std::int32_t code, UserInteraction& ui) {
  state.nextStartLanguage = code;
  NEWLANGUAGE(state, ui);
  return 2;
}

void setLanguageChecks(OptionFlags& options, std::int32_t currentLanguage) {
  options.languageMarks.fill(0);
  options.languageMarks[static_cast<std::size_t>(languageFromCode(currentLanguage))] = 1;
}

}  // namespace kalviro
