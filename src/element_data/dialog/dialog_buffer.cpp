/*
 * Moves an element's texts between its table rows, the page copies and the sheets' edit texts.
 * load fills one page copy per row from the head row on, showPages hands each sheet the copy of
 * the page it shows, and takeBack returns the edited sheets into those pages. On confirm,
 * applyPages writes the page copies into rows taken by elementRows, only in fields the label page
 * declares, and putElementRows stores those rows. Rows outside the table read as blank and are
 * skipped on write.
 */
#include "element_data/dialog/dialog_buffer.h"

#include <algorithm>

namespace kalviro {

namespace {

// Table rows are numbered from 1 up to the capacity; any other number counts as absent.
bool rowExists(const ElementTable& t, std::int32_t r) { return r >= 1 && r <= t.capacity(); }

}  // namespace

// For example, kind 3 column 2 gives row 6 (value 2), kind 2 ignores the column and gives 4, and
// kind 4 gives 14.
int fieldRowOf(std::int32_t kind, std::int32_t column) {
  switch (kind) {
    case 1: return column >= 1 && column <= 3 ? column : 0;
    case 2: return 4;
    case 3: return column >= 1 && column <= 9 ? 4 + column : 0;
    case 4: return kFieldRows;
    default: return 0;
  }
}

int fieldWidth(int row) {
  if (row >= 1 && row <= 3) return 8;
  if (row >= 5 && row <= 13) return 6;
  return 2;
}

// Rows 11 to 13 are values 7 to 9, so row 12 accepts 5 characters instead of 6.
int fieldInputLength(int row) { return row >= 11 && row <= 13 ? 5 : fieldWidth(row); }

PageTexts PageTexts::of(const ElementRow& row) { return {row.name, row.midcode, row.param, row.code}; }

void PageTexts::putInto(ElementRow& row) const {
  row.name = name;
  row.midcode = midcode;
  row.param = param;
  row.code = code;
}

// A field whose label line declares none keeps what the row already holds.
void PageTexts::putInto(ElementRow& row, const FieldLabelTable& labels, int labelPage) const {
  for (int m = 1; m <= kFieldRows; ++m)
    if (labels.declaresField(labelPage, m)) setFieldIn(row, m, field(m));
}

void DialogBuffer::load(const ElementTable& table, std::int32_t h, int pageCount) {
  // The count is clamped to 0..8, and every page is reset to blank before copying, so nothing of
  // an earlier load remains.
  pages.assign(static_cast<std::size_t>(std::clamp(pageCount, 0, kMaxDialogPages)), PageTexts{});
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // Page index p is row h + p: with h = 40 and three pages, rows 40, 41 and 42.
    const std::int32_t r = h + static_cast<std::int32_t>(p);
    if (rowExists(table, r)) pages[p] = PageTexts::of(table.row(r));
  }
}

void DialogBuffer::showPages(const std::vector<int>& sheetPages) {
  sheets.clear();
  // A sheet naming a page outside the copies starts blank instead of throwing from page().
  for (int p : sheetPages) sheets.push_back(p >= 1 && p <= static_cast<int>(pages.size()) ? page(p) : PageTexts{});
}

void DialogBuffer::takeBack(const std::vector<int>& sheetPages) {
  // Stops at the shorter list; when two sheets show the same page, the later sheet wins.
  for (std::size_t s = 0; s < sheetPages.size() && s < sheets.size(); ++s) {
    const int p = sheetPages[s];
    if (p >= 1 && p <= static_cast<int>(pages.size())) page(p) = sheets[s];
  }
}

std::vector<ElementRow> elementRows(const ElementTable& table, std::int32_t h, int pages) {
  std::vector<ElementRow> rows;
  // Stops at the first row past the table, so index p always means row h + p.
  for (int p = 0; p < pages && rowExists(table, h + p); ++p) rows.push_back(table.row(h + p));
  return rows;
}

void putElementRows(ElementTable& table, std::int32_t h, const std::vector<ElementRow>& rows) {
  for (std::size_t p = 0; p < rows.size(); ++p) {
    const std::int32_t r = h + static_cast<std::int32_t>(p);
    if (rowExists(table, r)) table.row(r) = rows[p];
  }
}

void applyPages(const DialogBuffer& buffer, std::vector<ElementRow>& rows, const FieldLabelTable& labels,
                int firstLabelPage) {
  // Only pages present in both are written: 3 rows and 4 page copies write 3.
  const std::size_t n = std::min(rows.size(), buffer.pages.size());
  for (std::size_t p = 0; p < n; ++p) {
    const int labelPage = firstLabelPage + static_cast<int>(p);
    // A label page outside 1..kMaxText has no labels, so that row is left as it is.
    if (labelPage < 1 || labelPage > FieldLabelTable::kMaxText) continue;
    buffer.pages[p].putInto(rows[p], labels, labelPage);
  }
}

}  // namespace kalviro
