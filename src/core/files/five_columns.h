#pragma once
// Parameter texts have six characters, but some of the fields they are
// written into have five columns: parameters 7 to 9 of the drawing file's
// control-data and element lines, values 7 to 9 of an input card.  One rule
// decides for all of them whether a text may lose its sixth character, so
// that a value never means one thing on the screen and another in a file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/element_table.h"

namespace kalviro {

inline constexpr std::size_t kFiveColumns = 5;

// Whether the first five characters of a six-character text lose nothing
// but a digit after the decimal point of a plain decimal number: "1.1000",
// "16.001", "-1.234", ".12345".  Integer digits, an exponent or a text
// that is no number would change their meaning when cut.
bool losesOnlyADecimal(std::string_view six);

// Whether a text may stand in five columns: it has at most five characters
// before its trailing blanks, or its sixth is only a further decimal.
bool keepsMeaningInFiveColumns(std::string_view text);

// How messages name a field: "Control data record 2, parameter 7",
// "Element 3 (NET F1), page 2, parameter 7".  An element is numbered as the
// drawing file numbers it (live elements counted in row order) and named by
// its kind and its name field 3; `row` is the row of the field.
std::string controlFieldName(int record, std::string_view field);
std::string elementName(const ElementTable& table, std::int32_t headRow);
std::string elementFieldName(const ElementTable& table, std::int32_t headRow, std::int32_t row,
                             std::string_view field);

// The numbers of elementName for a command that names many elements, such
// as a writer whose every card may be refused with the element's name:
// counted once for the whole table, not from row 1 for each name.  The
// count is taken again when the table, its rows in use or `generation`
// change; the caller passes in `generation` what may have changed which
// rows are live since the last call (a writer: the data dialogs its user
// confirmed, state.exportWork.dataDialogsAccepted).
class ElementNumbering {
 public:
  // The live elements in rows 1 to `headRow` (as elementName counts them).
  std::int32_t serialOf(const ElementTable& table, std::int32_t headRow, std::uint64_t generation);
  std::string elementName(const ElementTable& table, std::int32_t headRow, std::uint64_t generation);
  std::string elementFieldName(const ElementTable& table, std::int32_t headRow, std::int32_t row,
                               std::string_view field, std::uint64_t generation);

 private:
  const ElementTable* table_ = nullptr;
  std::int32_t rowsInUse_ = -1;
  std::int32_t capacity_ = -1;
  std::uint64_t generation_ = 0;
  // serial_[r]: the live elements in rows 1 to r.
  std::vector<std::int32_t> serial_;
};

}  // namespace kalviro
