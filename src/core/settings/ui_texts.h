#pragma once
// The fixed set of 282 interface texts of one language.  Texts are
// Windows-1252 bytes; a carriage return inside a text is a line break (two
// leave an empty line); a menu caption that names its accelerator carries
// the key text after the character with code 20.  Each group is an array
// indexed from 1, in the order of the interface text list; readers use a
// text up to its last non-blank character.  The texts are stored without
// the blank padding of their group's width.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <string_view>
#include <vector>

namespace kalviro {

enum class Language : int { English = 0, German = 1, French = 2, Portuguese = 3, Polish = 4 };

// Every stored code other than 1 to 4 acts as English.
inline Language languageFromCode(std::int32_t code) {
  return (code >= 1 && code <= 4) ? static_cast<Language>(code) : Language::English;
}

// Texts outside the fixed set that exist in English, German and French:
// every other language reads the English one.
inline std::string_view pickText(Language language, std::string_view english, std::string_view german,
                                 std::string_view french) {
  switch (language) {
    case Language::German: return german;
    case Language::French: return french;
    default: return english;
  }
}

struct UiTextGroup {
  std::vector<std::string> texts;
  // 1-based, as the text list numbers them; an index outside the group
  // gives an empty text rather than undefined behaviour.
  const std::string& operator()(int i) const {
    static const std::string empty;
    return (i >= 1 && static_cast<std::size_t>(i) <= texts.size()) ? texts[static_cast<std::size_t>(i) - 1] : empty;
  }
};

struct UiTexts {
  // The language of the set, for the few messages outside it that its
  // users show (pickText).
  Language language = Language::English;
  UiTextGroup common;          // 7: Cancel, Exit, NEW, error and warning titles, ...
  UiTextGroup status;          // 23 status-line texts
  UiTextGroup menuFile;        // 6
  UiTextGroup menuEdit;        // 7
  UiTextGroup menuCalculate;   // 21
  UiTextGroup menuOutput;      // 6
  UiTextGroup menuParameters;  // 35
  UiTextGroup menuHelp;        // 6
  UiTextGroup toolbarTips;     // 15, in button order
  UiTextGroup arrowTips;       // 4 status-bar arrow tooltips
  UiTextGroup about;           // 10
  UiTextGroup openMessages;    // 8 open and read messages
  UiTextGroup saveMessages;    // 7 save messages and the write-protection question
  UiTextGroup exitMessages;    // 2
  UiTextGroup pathnames;       // 17 pathnames dialog
  UiTextGroup search;          // 3 search dialog
  UiTextGroup configSave;      // 2 configuration save
  UiTextGroup library;         // 60 element library
  UiTextGroup statistics;      // 14
  UiTextGroup resultDisplay;   // 9 result display dialog
  UiTextGroup elementData;     // 20 element data dialog

  // The complete set in one language; each lives in its own source file.
  static UiTexts english();
  static UiTexts german();
  static UiTexts french();
  static UiTexts portuguese();
  static UiTexts polish();
  // The set of a stored language code; any code other than 1 to 4 gives
  // English.
  static UiTexts forLanguage(std::int32_t code);
};

// The groups in the order of the interface text list, for code that walks
// every text (checks, dumps).
inline constexpr std::array<UiTextGroup UiTexts::*, 21> kUiTextGroups = {
    &UiTexts::common,        &UiTexts::status,      &UiTexts::menuFile,       &UiTexts::menuEdit,
    &UiTexts::menuCalculate, &UiTexts::menuOutput,  &UiTexts::menuParameters, &UiTexts::menuHelp,
    &UiTexts::toolbarTips,   &UiTexts::arrowTips,   &UiTexts::about,          &UiTexts::openMessages,
    &UiTexts::saveMessages,  &UiTexts::exitMessages, &UiTexts::pathnames,     &UiTexts::search,
    &UiTexts::configSave,    &UiTexts::library,     &UiTexts::statistics,     &UiTexts::resultDisplay,
    &UiTexts::elementData,
};

// Separates a menu caption from the key text shown in the shortcut column.
inline constexpr char kMenuKeySeparator = '\x14';

struct MenuCaption {
  std::string_view text;  // what the menu item shows
  std::string_view key;   // the accelerator's name, empty when there is none
};

// Splits a caption at its first key separator; the views point into
// `caption`.
MenuCaption splitMenuCaption(std::string_view caption);

}  // namespace kalviro
