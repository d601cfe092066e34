#include "core/files/five_columns.h"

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
  if (i == 5 || six[i] != '.') return false;
  ++i;
  while (i < 5 && isDigit(six[i])) ++i;
  return i == 5;
}

bool keepsMeaningInFiveColumns(std::string_view text) {
  if (trimmedLength(text) <= kFiveColumns) return true;
  return text.size() >= 6 && trimmedLength(text) == 6 && losesOnlyADecimal(text.substr(0, 6));
}

std::string controlFieldName(int record, std::string_view field) {
  return "Control data record " + std::to_string(record) + ", " + std::string(field);
}

std::string elementName(const ElementTable& table, std::int32_t headRow) {
  std::int32_t serial = 0;
  const std::int32_t last = headRow < table.rowsInUse ? headRow : table.rowsInUse;
  for (std::int32_t r = 1; r <= last; ++r)
    if (table.isLiveHead(r)) ++serial;
  return "Element " + std::to_string(serial) + " (" + std::string(elementShortName(table.typeOf(headRow))) + " " +
         withoutRecordBreaks(table.name(headRow, 3).trimmed()) + ")";
}

std::string elementFieldName(const ElementTable& table, std::int32_t headRow, std::int32_t row,
                             std::string_view field) {
  return elementName(table, headRow) + ", page " + std::to_string(row - headRow + 1) + ", " + std::string(field);
}

}  // namespace kalviro
