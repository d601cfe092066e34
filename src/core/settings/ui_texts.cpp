/*
 * Picks the complete interface text set for a stored language code, and splits a menu caption into
 * its shown text and its key text.
 */
#include "core/settings/ui_texts.h"

namespace kalviro {

UiTexts UiTexts::forLanguage(std::int32_t code) {
  switch (languageFromCode(code)) {
    case Language::German:
      return german();
    case Language::French:
      return french();
    case Language::Portuguese:
      return portuguese();
    case Language::Polish:
      return polish();
    case Language::English:
      break;
  }
  // English and every unknown code reach this fallback.
  return english();
}

MenuCaption splitMenuCaption(std::string_view caption) {
  const std::size_t at = caption.find(kMenuKeySeparator);
  if (at == std::string_view::npos) return {caption, {}};
  // For example, "Open", the separator, then "CTRL+O" gives the text "Open" and the key "CTRL+O".
  // Without a separator, the key view is empty.
  return {caption.substr(0, at), caption.substr(at + 1)};
}

}  // namespace kalviro
