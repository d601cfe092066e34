#pragma once
// What every builder of the import does alike: append an element of a kind
// with its rows, give it a provisional place, take card columns over into
// fields, and read and write the numbers it converts.
//
// A builder reads every number it needs before it changes anything, through
// a Conversion: a field that holds no number, a division by zero and a
// result that has no room in its field are each recorded with a reason,
// and the builder then keeps the card in the import macro instead of
// building from it (see import_macro.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/element_table.h"
#include "text/fixed_text.h"
#include "import/import_state.h"

namespace kalviro {

// Appends an element of kind `type` with the rows its kind has, makes it
// current (CUR_ROW, CUR_TYPE) and counts it; returns its head row.  0 when
// the drawing would grow beyond kMaxImportRows: the user is told once, the
// import fails.
std::int32_t appendImported(ImportRun& run, std::int32_t type);

// The count of elements of `type` in the drawing (after appendImported:
// including the new one).
std::int32_t importedCount(const ImportRun& run, std::int32_t type);

// A provisional place: the orientation and the points, in grid steps of
// 15 model units (whatever the zoom).  setPoint1 and setPoint2 write ATTR 4-5
// and 6-7 of `row`.
void setPoint1(ElementTable& t, std::int32_t row, std::int32_t xSteps, std::int32_t ySteps);
void setPoint2(ElementTable& t, std::int32_t row, std::int32_t xSteps, std::int32_t ySteps);

// Card columns as field texts, copied: a 5-column value is followed by a
// blank in a 6-character field.
Name8 nameColumns(std::string_view card, int first, int last);
Param6 paramColumns(std::string_view card, int first, int last);
Code2 codeColumns(std::string_view card, int first, int last);
// A text left-aligned in a field ("1." gives "1.    ").
Param6 paramText(std::string_view text);

// Whether a card's code columns 79-80 mark it not active for calculation.
bool inactiveCode(std::string_view card);

// Reading, computing and writing one card's numbers.  The first problem
// met is kept as the reason; later ones are ignored.
class Conversion {
 public:
  explicit Conversion(std::string_view card) : card_(card) {}

  // The columns read as a real (a point counts, none gives a whole number,
  // blank reads as 0).
  float real(int first, int last);
  // The columns read as a whole number (blank reads as 0).
  std::int32_t whole(int first, int last);
  // a / b; a zero b is a problem (the result is then 0).
  float divide(float a, float b);
  // FORM of the value in 6, 5 (then a blank) or 8 characters; a value that
  // has no room, or is not finite, is a problem.
  Param6 form6(float value);
  Param6 form5(float value);
  Name8 form8(float value);
  // A text for a field that the drawing file keeps in five columns
  // (PARAM 7 to 9): as it stands when it fits, without its leading blanks
  // when that is enough, else its number written anew with FORM in five
  // characters.  A text that is no number and has no room is a problem.
  // fiveColumns takes the card's own columns.
  Param6 fitFive(std::string_view text);
  Param6 fiveColumns(int first, int last);
  // Records a problem of the caller's own.
  void fail(std::string reason);

  bool ok() const { return reason_.empty(); }
  const std::string& reason() const { return reason_; }

 private:
  std::string_view card_;
  std::string reason_;
};

}  // namespace kalviro
