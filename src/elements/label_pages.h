#pragma once
// Label pages of an element kind written from a table: one entry per label
// line with its text in the five interface languages.  A language without a
// text of its own (nullptr) shows the English one.

#include <array>
#include <span>

#include "core/model/field_labels.h"

namespace kalviro {

// Line numbers of a page in the field-label table.
namespace label_line {
inline constexpr int kCaption = 0;
inline constexpr int kName1 = 1;
inline constexpr int kName2 = 2;
inline constexpr int kName3 = 3;
inline constexpr int kMidcode = 4;
constexpr int param(int k) { return 4 + k; }  // PARAM 1..9
inline constexpr int kCode = 14;
}  // namespace label_line

struct LabelText {
  int page = 1;  // 1-based page of the kind
  int line = 0;
  // English, German, French, Portuguese, Polish (the order of the language
  // codes); Windows-1252 bytes.
  std::array<const char*, 5> text{};
};

// Writes every entry of `texts` in `language` into the kind's pages, which
// begin at `firstPage`.
void writeLabelPages(FieldLabelTable& table, int firstPage, Language language, std::span<const LabelText> texts);

// The same text in every language.
constexpr std::array<const char*, 5> allLanguages(const char* text) { return {text, text, text, text, text}; }

}  // namespace kalviro
