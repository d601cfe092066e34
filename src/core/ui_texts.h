#pragma once
// The fixed set of interface texts of one language.  Texts are Windows-1252
// bytes; a carriage return inside a text is a line break.  Each group is an
// array indexed from 1, in the order of the interface text list.  The full
// five-language tables are filled by the language module; a fresh object
// holds the English texts that the core itself shows.

#include <string>
#include <vector>

namespace kalviro {

enum class Language : int { English = 0, German = 1, French = 2, Portuguese = 3, Polish = 4 };

// Every stored code other than 1 to 4 acts as English.
inline Language languageFromCode(int code) {
  return (code >= 1 && code <= 4) ? static_cast<Language>(code) : Language::English;
}

struct UiTextGroup {
  std::vector<std::string> texts;
  // 1-based, as the text list numbers them; an index outside the group
  // gives an empty text rather than undefined behaviour.
  const std::string& operator()(int i) const {
    static const std::string empty;
    return (i >= 1 && static_cast<std::size_t>(i) <= texts.size()) ? texts[i - 1] : empty;
  }
};

struct UiTexts {
  UiTextGroup common;        // Cancel, Exit, NEW, error and warning titles, ...
  UiTextGroup status;        // status-line texts
  UiTextGroup openMessages;  // open and read messages
  UiTextGroup saveMessages;  // save messages and the write-protection question
  UiTextGroup exitMessages;

  static UiTexts english();
};

}  // namespace kalviro
