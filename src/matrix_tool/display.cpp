/*
 * Turns the computed matrix into what the dialog shows. YOHM scales the per-unit entries in place
 * to siemens. YPLOT records in dialog.shown the settings the matrix is shown with, which the file
 * exports read for their headers, and then formats every entry through formatEntry into two texts
 * built from 8-place number fields.
 */
#include "matrix_tool/display.h"

#include <string>

#include "text/fortran_number.h"

namespace kalviro {

namespace {

// The 8-character field with its leading blanks moved to the end.
std::string leftJustified(std::string field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return field;
  return field.substr(first) + std::string(first, ' ');
}

// Exponential uses 8 places with 2 mantissa digits, fixed uses 8 places with 4 decimals; both are
// left-justified so the sign comes first.
std::string field(float v, bool exponential) {
  return leftJustified(exponential ? fortran::writeE(v, 8, 2) : fortran::writeF(v, 8, 4));
}

}  // namespace

DisplayCell formatEntry(const Complex32& y, bool exponential) {
  const std::string re = field(y.re, exponential);
  const std::string im = field(y.im, exponential);
  // A negative exponential field has no room for the mantissa's zero; the
  // text puts it back behind the sign.
  std::string realText;
  std::string imagText;
  if (exponential) {
    realText = re[0] == '-' ? " -0" + re.substr(1) : "  " + re;
    imagText = im[0] == '-' ? "-j0" + im.substr(1) : "+j" + im;
  } else {
    realText = re[0] == '-' ? " " + std::string(trimRight(re)) : "  " + re;
    imagText = im[0] == '-' ? "-j" + im.substr(1) : "+j" + im;
  }
  DisplayCell cell;
  cell.realText = FixedText<10>::truncated(realText);
  cell.imagText = FixedText<10>::truncated(imagText);
  cell.enabled = !(y.re == 0.0f && y.im == 0.0f);
  return cell;
}

void YOHM(MatrixSession& s) {
  const double ub = s.dialog.baseVoltage;
  // For example, Sb 100 MVA and Ub 110 kV give a = 100 / 12100 ≈ 0.00826, so 5 pu becomes about
  // 0.0413 S.
  const double a = s.settings().basePower / (ub * ub);
  for (std::int32_t i = 1; i <= s.nodes.n; ++i)
    for (std::int32_t j = 1; j <= s.nodes.n; ++j) s.matrix.at(i, j) = cScaleWide(s.matrix.at(i, j), a);
}

void YPLOT(MatrixSession& s) {
  MatrixDialogState& d = s.dialog;
  d.shown = ShownMatrix{d.modeLf, d.editionNone, d.unitSiemens, d.baseVoltage, s.settings().basePower,
                        d.baseVoltageNote, d.statusModel};
  const bool exponential = s.dialog.formatFixed != 1;
  for (std::int32_t i = 1; i <= s.nodes.n; ++i)
    for (std::int32_t j = 1; j <= s.nodes.n; ++j) s.dialog.cell(i, j) = formatEntry(s.matrix.at(i, j), exponential);
}

}  // namespace kalviro
