#pragma once
// The working copy through which the element data dialogs edit an element
// (ELEMENT_DIALOG_BUFFER): a copy of every page of the element as it was
// when the dialog opened, and the texts of the edit boxes of every sheet.
// The boxes edit the sheet texts; the page copies take them back when the
// dialog is confirmed (GETPARAMX), and only then are the element's rows
// written (storePages), field by field where the page's label declares a
// field.
//
// A field is addressed by its label line of the field-label table: 1-3 the
// names, 4 the middle code, 5-13 the values 1 to 9, 14 the code.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/model/element_table.h"
#include "core/model/field_labels.h"
#include "editor/element_handoff.h"

namespace kalviro {

inline constexpr int kFieldRows = 14;
inline constexpr int kMaxDialogPages = 8;

// The row of a field in the label numbering (1-14), from the field kind
// (1 name, 2 middle code, 3 value, 4 code) and column of DATEN's request;
// 0 for none or a column out of range.
int fieldRowOf(std::int32_t kind, std::int32_t column);

// The width of a field's text: 8 for names, 6 for values, 2 for the codes.
int fieldWidth(int row);

// The characters an edit box accepts: the field's width, but 5 for values
// 7 to 9, which the drawing file keeps in five characters.
int fieldInputLength(int row);

// The field of label row 1-14 of a row or a page copy (anything with the
// members name, midcode, param and code), in its full width.
template <typename Fields>
std::string_view fieldIn(const Fields& f, int row) {
  if (row >= 1 && row <= 3) return f.name[static_cast<std::size_t>(row - 1)].view();
  if (row == 4) return f.midcode.view();
  if (row >= 5 && row <= 13) return f.param[static_cast<std::size_t>(row - 5)].view();
  if (row == kFieldRows) return f.code.view();
  throw std::out_of_range("dialog field row out of range");
}

// Sets the field of label row 1-14, cut to its width and padded with blanks.
template <typename Fields>
void setFieldIn(Fields& f, int row, std::string_view bytes) {
  if (row >= 1 && row <= 3)
    f.name[static_cast<std::size_t>(row - 1)] = Name8::truncated(bytes);
  else if (row == 4)
    f.midcode = Code2::truncated(bytes);
  else if (row >= 5 && row <= 13)
    f.param[static_cast<std::size_t>(row - 5)] = Param6::truncated(bytes);
  else if (row == kFieldRows)
    f.code = Code2::truncated(bytes);
  else
    throw std::out_of_range("dialog field row out of range");
}

// The fields of one page (one row of the element table).
struct PageTexts {
  std::array<Name8, 3> name;
  Code2 midcode;
  std::array<Param6, 9> param;
  Code2 code;

  static PageTexts of(const ElementRow& row);
  // Writes every field into `row`, or only those the label page declares.
  void putInto(ElementRow& row) const;
  void putInto(ElementRow& row, const FieldLabelTable& labels, int labelPage) const;

  std::string_view field(int row) const { return fieldIn(*this, row); }
  void setField(int row, std::string_view bytes) { setFieldIn(*this, row, bytes); }

  friend bool operator==(const PageTexts&, const PageTexts&) = default;
};

struct DialogBuffer {
  // Page copies, index 0 = page 1.
  std::vector<PageTexts> pages;
  // Edit texts, index 0 = sheet 1.
  std::vector<PageTexts> sheets;

  // SETPARAMX: copies the `pageCount` rows of the element with head row
  // h (rows that do not exist stay blank).
  void load(const ElementTable& table, std::int32_t h, int pageCount);
  // Every sheet starts with the page copy of the page it shows.
  void showPages(const std::vector<int>& sheetPages);
  // GETPARAMX of the usual layouts: sheet i back into the page it shows.
  void takeBack(const std::vector<int>& sheetPages);

  PageTexts& page(int p) { return pages.at(static_cast<std::size_t>(p - 1)); }
  const PageTexts& page(int p) const { return pages.at(static_cast<std::size_t>(p - 1)); }
  PageTexts& sheet(int s) { return sheets.at(static_cast<std::size_t>(s - 1)); }
  const PageTexts& sheet(int s) const { return sheets.at(static_cast<std::size_t>(s - 1)); }
};

// The element's rows h .. h + pages - 1 as they stand (rows beyond the
// table are left out).
std::vector<ElementRow> elementRows(const ElementTable& table, std::int32_t h, int pages);
// Writes rows taken by elementRows back.
void putElementRows(ElementTable& table, std::int32_t h, const std::vector<ElementRow>& rows);

// GETPARAM's storing: every page copy into the element's rows (as taken by
// elementRows), each field only where its label declares one (label pages
// from `firstLabelPage`).
void applyPages(const DialogBuffer& buffer, std::vector<ElementRow>& rows, const FieldLabelTable& labels,
                int firstLabelPage);

}  // namespace kalviro
