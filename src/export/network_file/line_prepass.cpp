/*
 * Walks every table row once through CUR_ROW, looking only at live head rows of lines whose
 * attribute 8 is zero. It sets the sweep flag and collects the first two pair members.
 */
#include "export/network_file/line_prepass.h"

#include "text/fortran_number.h"

namespace kalviro {

namespace {

constexpr std::int32_t kVariantsPage = 3;  // row offset of the line's page 4

bool blank(std::string_view text) { return trimRight(text).empty(); }

}  // namespace

bool lineAsksForSweep(const AppState& s, std::int32_t r) {
  const ElementTable& t = s.doc.table;
  return s.doc.faults.faultedElement[0] == r && s.doc.faults.faultedElement[1] != r &&
         !blank(t.param(r + kVariantsPage, 1).view()) && !blank(t.param(r + kVariantsPage, 2).view());
}

void linePrePass(AppState& s) {
  ExportWorkBlock& w = s.exportWork;
  ElementTable& t = s.doc.table;
  w.pairCount = 0;
  w.pairRow = {0, 0};
  std::array<Code2, 2> codes{};
  const std::int32_t rows = t.rowsInUse;
  // CUR_ROW is left at rowsInUse + 1 when the loop ends.
  for (t.curRow = 1; t.curRow <= rows; ++t.curRow) {
    const std::int32_t r = t.curRow;
    if (t.typeOf(r) != LIN || t.attr(r, 8) != 0 || !t.isLiveHead(r)) continue;
    if (lineAsksForSweep(s, r)) w.sweepFlag = 1;
    // A count that reads as an integer means the line is no pair member. Only the first two
    // members are stored, while pairCount keeps counting past two.
    if (fortran::readInt(t.midcode(r).view())) continue;
    ++w.pairCount;
    if (w.pairCount <= 2) {
      codes[static_cast<std::size_t>(w.pairCount - 1)] = t.midcode(r);
      w.pairRow[static_cast<std::size_t>(w.pairCount - 1)] = r;
    }
  }
  // Blanks and letter case count: " A" and "A " are different codes.
  if (w.pairCount == 2 && codes[0].view() != codes[1].view()) {
    w.pairCount = 0;
    w.pairRow = {0, 0};
  }
}

}  // namespace kalviro
