/*
 * Implements the helpers every builder shares. appendImported checks the row bound before it
 * appends and then counts the element by its kind. The point setters turn grid steps into model
 * units. The column helpers copy card columns into fixed-width field texts. Conversion reads and
 * writes one card's numbers and keeps only the first failure's reason, so a builder can read
 * everything first and then check ok() once.
 */
#include "import/builder_support.h"

#include <cmath>

#include "core/model/app_state.h"
#include "core/model/field_labels.h"
#include "text/form.h"
#include "text/fortran_number.h"
#include "drawing/view_mapping.h"
#include "import/card_reader.h"

namespace kalviro {

std::int32_t appendImported(ImportRun& run, std::int32_t type) {
  ElementTable& t = run.s.doc.table;
  const std::int32_t pages = kStandardPageCounts[static_cast<std::size_t>(type)];
  // The bound is checked before appending, so the table never grows past it. The message shows
  // only on the first overflow because st.tooLarge stays set, but importFailed is set on every
  // refused append.
  if (t.rowsInUse + pages > kMaxImportRows) {
    if (!run.st.tooLarge)
      importMessage(run, "Das Netz ist zu gro\xDF f\xFCr eine Zeichnung!\rDer Import wird abgebrochen!");
    run.st.tooLarge = true;
    run.st.importFailed = true;
    return 0;
  }
  const std::int32_t h = t.appendElement(type, pages);
  run.s.edit.curType = type;
  // The count rises after the append, so importedCount already includes the new element.
  ++t.typeCounts[static_cast<std::size_t>(type)];
  return h;
}

std::int32_t importedCount(const ImportRun& run, std::int32_t type) {
  return run.s.doc.table.typeCounts[static_cast<std::size_t>(type)];
}

void setPoint1(ElementTable& t, std::int32_t row, std::int32_t xSteps, std::int32_t ySteps) {
  // With a grid step of 15 model units, xSteps 3 is stored as 45, whatever the zoom.
  t.attr(row, 4) = xSteps * kGridStepUnits;
  t.attr(row, 5) = ySteps * kGridStepUnits;
}

void setPoint2(ElementTable& t, std::int32_t row, std::int32_t xSteps, std::int32_t ySteps) {
  t.attr(row, 6) = xSteps * kGridStepUnits;
  t.attr(row, 7) = ySteps * kGridStepUnits;
}

Name8 nameColumns(std::string_view card, int first, int last) {
  return Name8::truncated(cardColumns(card, first, last));
}

Param6 paramColumns(std::string_view card, int first, int last) {
  return Param6::truncated(cardColumns(card, first, last));
}

Code2 codeColumns(std::string_view card, int first, int last) {
  return Code2::truncated(cardColumns(card, first, last));
}

Param6 paramText(std::string_view text) { return Param6::truncated(text); }

// Only the exact text "-1" in columns 79-80 counts; a blank or any other code leaves the card
// active.
bool inactiveCode(std::string_view card) { return cardColumns(card, 79, 80) == "-1"; }

float Conversion::real(int first, int last) {
  const std::optional<float> v = fortran::readReal(cardColumns(card_, first, last));
  if (v) return *v;
  // The reason names the columns that were read. Returning 0 lets the builder go on reading, and
  // ok() later shows that the card cannot be built from.
  fail("SPALTEN " + std::to_string(first) + "-" + std::to_string(last) + " KEINE ZAHL");
  return 0.0f;
}

std::int32_t Conversion::whole(int first, int last) {
  const std::optional<std::int32_t> v = fortran::readInt(cardColumns(card_, first, last));
  if (v) return *v;
  fail("SPALTEN " + std::to_string(first) + "-" + std::to_string(last) + " KEINE GANZE ZAHL");
  return 0;
}

float Conversion::divide(float a, float b) {
  if (b == 0.0f) {
    fail("DIVISION DURCH NULL");
    return 0.0f;
  }
  return a / b;
}

namespace {

// FORM's text, or the problem it has.
std::string formed(Conversion& c, float value, int width) {
  // A NaN or infinity is caught before FORM sees it. Both failure paths return blanks of the full
  // width, so the field keeps its length.
  if (!std::isfinite(value)) {
    c.fail("WERT NICHT DARSTELLBAR");
    return std::string(static_cast<std::size_t>(width), ' ');
  }
  const FormResult r = FORM(value, width);
  if (!r.fits) {
    c.fail("WERT ZU GROSS FUER DAS FELD");
    return std::string(static_cast<std::size_t>(width), ' ');
  }
  return r.text;
}

}  // namespace

Param6 Conversion::form6(float value) { return Param6::truncated(formed(*this, value, 6)); }

Param6 Conversion::form5(float value) { return Param6::truncated(formed(*this, value, 5)); }

Name8 Conversion::form8(float value) { return Name8::truncated(formed(*this, value, 8)); }

Param6 Conversion::fitFive(std::string_view text) {
  constexpr std::size_t kFive = 5;
  std::string_view kept = trimRight(text);
  // Example: "  12.5 " trims right to "  12.5", which is six characters. Without the leading
  // blanks it becomes "12.5" and fits. A text such as "1.23456" is only read as a number and
  // written anew by form5.
  if (kept.size() <= kFive) return Param6::truncated(kept);
  while (!kept.empty() && kept.front() == ' ') kept.remove_prefix(1);
  if (kept.size() <= kFive) return Param6::truncated(kept);
  // Written anew, the number keeps every digit that five characters hold.
  const std::optional<float> value = fortran::readReal(kept);
  if (!value) {
    fail("TEXT ZU LANG FUER DAS FELD");
    return Param6{};
  }
  return form5(*value);
}

Param6 Conversion::fiveColumns(int first, int last) { return fitFive(cardColumns(card_, first, last)); }

void Conversion::fail(std::string reason) {
  // Only the first reason is kept; later failures leave it as it is.
  if (reason_.empty()) reason_ = std::move(reason);
}

}  // namespace kalviro
