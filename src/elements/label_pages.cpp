/*
 * Copies a table of per-language label texts into an element kind's pages of the field-label
 * table.
 */
#include "elements/label_pages.h"

namespace kalviro {

void writeLabelPages(FieldLabelTable& table, int firstPage, Language language, std::span<const LabelText> texts) {
  const auto lang = static_cast<std::size_t>(language);
  for (const LabelText& t : texts) {
    // A language index past the array, or a null text, falls back to the English entry.
    const char* text = lang < t.text.size() && t.text[lang] != nullptr ? t.text[lang] : t.text[0];
    if (text != nullptr) table.setLine(firstPage + t.page - 1, t.line, text);
  }
}

}  // namespace kalviro
