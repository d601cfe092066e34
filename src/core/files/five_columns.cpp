/*
 * Decides whether a six-character text may be cut to five columns, and builds the names messages
 * use for control-data and element fields. Element numbers count live element heads from row 1.
 * The free functions rescan for each name, while ElementNumbering keeps prefix counts until the
 * table or the caller's generation changes.
 */
#include "core/files/five_columns.h"

#include <algorithm>

#include "text/fixed_text.h"

namespace kalviro {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool losesOnlyADecimal(std::string_view six) {
  if (six.size() != 6 || !isDigit(six[5])) return false;
  std::size_t i = 0;
  while (i < 5 && six[i] == ' ') ++i;
  if (i < 5 && (six[i] == '+' || six[i] == '-')) ++i;
  while (i < 5 && isDigit(six[i])) ++i;
  // A point must follow the optional blanks, sign and integer digits before index 5. For "16.001"
  // the integer digits stop at the point at index 2 and the decimals run to index 5, giving true.
  // "123456" reaches index 5 with no point, giving false.
  if (i == 5 || six[i] != '.') return false;
  ++i;
  while (i < 5 && isDigit(six[i])) ++i;
  // Any other character after the point, such as an exponent letter, stops the scan early and
  // refuses the cut.
  return i == 5;
}

bool keepsMeaningInFiveColumns(std::string_view text) {
  if (trimmedLength(text) <= kFiveColumns) return true;
  return text.size() >= 6 && trimmedLength(text) == 6 && losesOnlyADecimal(text.substr(0, 6));
}

std::string controlFieldName(int record, std::string_view field) {
  return "Control data record " + std::to_string(record) + ", " + std::string(field);
}

namespace {

std::string namedElement(const ElementTable& table, std::int32_t headRow, std::int32_t serial) {
  return "Element " + std::to_string(serial) + " (" + std::string(elementShortName(table.typeOf(headRow))) + " " +
         withoutRecordBreaks(table.name(headRow, 3).trimmed()) + ")";
}

std::string namedField(const std::string& element, std::int32_t headRow, std::int32_t row, std::string_view field) {
  // The page is the row's offset from the head row plus one: head row 10 and row 11 give "page 2".
  return element + ", page " + std::to_string(row - headRow + 1) + ", " + std::string(field);
}

}  // namespace

std::string elementName(const ElementTable& table, std::int32_t headRow) {
  std::int32_t serial = 0;
  // Live heads at rows 1, 3 and 4 give head row 4 the number 3. A head row past rowsInUse gets the
  // number of the last row in use.
  const std::int32_t last = headRow < table.rowsInUse ? headRow : table.rowsInUse;
  for (std::int32_t r = 1; r <= last; ++r)
    if (table.isLiveHead(r)) ++serial;
  return namedElement(table, headRow, serial);
}

std::string elementFieldName(const ElementTable& table, std::int32_t headRow, std::int32_t row,
                             std::string_view field) {
  return namedField(elementName(table, headRow), headRow, row, field);
}

std::int32_t ElementNumbering::serialOf(const ElementTable& table, std::int32_t headRow, std::uint64_t generation) {
  // The counts are rebuilt when the table object, its rows in use, its capacity or the generation
  // differ from the last call; otherwise a name costs one lookup.
  if (table_ != &table || rowsInUse_ != table.rowsInUse || capacity_ != table.capacity() ||
      generation_ != generation) {
    // Negative row counts give no rows. serial_[0] stays 0, so each entry adds one row's head to
    // its predecessor.
    const std::int32_t rows = std::max(0, std::min(table.rowsInUse, table.capacity()));
    serial_.assign(static_cast<std::size_t>(rows) + 1, 0);
    for (std::int32_t r = 1; r <= rows; ++r)
      serial_[static_cast<std::size_t>(r)] = serial_[static_cast<std::size_t>(r - 1)] + (table.isLiveHead(r) ? 1 : 0);
    table_ = &table;
    rowsInUse_ = table.rowsInUse;
    capacity_ = table.capacity();
    generation_ = generation;
  }
  // Rows beyond those in use count as the last one in use, as the scan
  // counts them.
  const std::int32_t last = std::min(headRow, static_cast<std::int32_t>(serial_.size()) - 1);
  // Head rows below 1 get 0.
  return last < 1 ? 0 : serial_[static_cast<std::size_t>(last)];
}

std::string ElementNumbering::elementName(const ElementTable& table, std::int32_t headRow, std::uint64_t generation) {
  return namedElement(table, headRow, serialOf(table, headRow, generation));
}

std::string ElementNumbering::elementFieldName(const ElementTable& table, std::int32_t headRow, std::int32_t row,
                                               std::string_view field, std::uint64_t generation) {
  return namedField(elementName(table, headRow, generation), headRow, row, field);
}

}  // namespace kalviro
