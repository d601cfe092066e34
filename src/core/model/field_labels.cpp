/*
 * Fills the field-label table at start-up. INITTEXT blanks the label lines, runs each kind's label
 * routine in kLabelOrder and records where its pages start and how many it took, handing out pages
 * one after another from page 1. The index checks turn a bad page or line into std::out_of_range.
 */
#include "core/model/field_labels.h"

#include <stdexcept>

#include "platform/user_interaction.h"

namespace kalviro {

std::size_t FieldLabelTable::checkPage(int p) {
  // Page 0 exists in storage but is refused, so valid pages run from 1 to 100.
  if (p < 1 || p > kMaxText) throw std::out_of_range("field-label page out of range");
  return static_cast<std::size_t>(p);
}

std::size_t FieldLabelTable::checkLine(int l) {
  if (l < 0 || l >= kLines) throw std::out_of_range("field-label line out of range");
  return static_cast<std::size_t>(l);
}

LabelRoutines LabelRoutines::pageCountsOnly() {
  LabelRoutines r;
  for (int slot = 1; slot <= kTypeSlots; ++slot) {
    const int count = kStandardPageCounts[static_cast<std::size_t>(slot)];
    r.bySlot[static_cast<std::size_t>(slot)] = [count](FieldLabelTable&, int, int& pageCount, Language) {
      pageCount = count;
    };
  }
  return r;
}

void INITTEXT(FieldLabelTable& table, const LabelRoutines& routines, Language language,
              UserInteraction& ui) {
  for (int page = 1; page <= FieldLabelTable::kMaxText; ++page)
    for (int l = 1; l < FieldLabelTable::kLines; ++l) table.line(page, l).clear();

  int next = 1;
  for (int slot : kLabelOrder) {
    const auto s = static_cast<std::size_t>(slot);
    int count = 0;
    // A slot without a routine reports 0 pages and gets the current page as its first page.
    if (routines.bySlot[s]) routines.bySlot[s](table, next, count, language);
    table.firstPage[s] = next;
    table.pagesPerType[s] = count;
    next += count;
  }
  // With kStandardPageCounts the sixteen kinds take 79 pages, so next ends at 80 and no message
  // appears; the pages and counts set stay either way.
  if (next > FieldLabelTable::kMaxText) {
    ui.messageBox("Interner Programmfehler",
                  "SUBROUTINE INITTEXT:\rFeldgrenzen\xFC" "berschreitung\rI > MAXTEXT",
                  MessageIcon::Stop, MessageButtons::Ok);
  }
}

}  // namespace kalviro
