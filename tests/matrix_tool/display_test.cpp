// The texts of a matrix entry as the dialog shows them and the text export
// writes them, and the conversion to siemens.

#include "matrix_tool/display.h"

#include <gtest/gtest.h>

#include "matrix_tool/matrix_fixture.h"

namespace kalviro {
namespace {

// Checks the text of a matrix entry and the two passes over the session matrix. formatEntry gives
// ten-character real and imaginary texts, the imaginary one with a sign and a j, plus an enabled
// flag that only an exact zero clears. YPLOT writes those cells for the registered nodes only, and
// YOHM rescales the entries from per unit to siemens on the dialog's single base voltage.
TEST(MatrixDisplay, EntryTexts) {
  struct Case {
    Complex32 y;
    bool exponential;
    const char* real;
    const char* imag;
    bool enabled;
  };
  const Case cases[] = {
      {{1.5f, -12.25f}, false, "  1.5000  ", "-j12.2500 ", true},
      {{-0.5f, 0.75f}, false, " -0.5000  ", "+j0.7500  ", true},
      {{-12.3f, 0.5f}, true, " -0.12E+02", "+j0.50E+00", true},
      {{0.5f, -0.5f}, true, "  0.50E+00", "-j0.50E+00", true},
      {{1000.0f, -100.0f}, false, "  ********", "+j********", true},
      {{-99.99f, 999.5f}, false, " -99.9900 ", "+j999.5000", true},
      {{0.0f, 0.0f}, false, "  0.0000  ", "+j0.0000  ", false},
      {{0.0f, 0.0f}, true, "  0.00E+00", "+j0.00E+00", false},
      // Only an exact zero greys a cell.
      {{0.00001f, 0.0f}, false, "  0.0000  ", "+j0.0000  ", true},
      {{0.0f, -2.0f}, false, "  0.0000  ", "-j2.0000  ", true},
  };
  for (const Case& c : cases) {
    const DisplayCell cell = formatEntry(c.y, c.exponential);
    EXPECT_EQ(cell.realText.view(), c.real) << c.y.re << " " << c.y.im;
    EXPECT_EQ(cell.imagText.view(), c.imag) << c.y.re << " " << c.y.im;
    EXPECT_EQ(cell.enabled, c.enabled) << c.y.re << " " << c.y.im;
  }
}

TEST(MatrixDisplay, OnlyTheNodesCellsAreWrittenAndAZeroCellComesBack) {
  testing_support::MatrixDrawing d;
  MatrixSession& s = d.session;
  s.nodes.n = 2;
  // A cell outside the two nodes keeps what was written into it.
  s.dialog.cell(3, 3).realText = FixedText<10>::truncated("untouched");
  YPLOT(s);
  // An all-zero entry greys its cell, and after a nonzero entry the next YPLOT enables it again.
  EXPECT_FALSE(s.dialog.cell(1, 2).enabled);
  EXPECT_EQ(s.dialog.cell(3, 3).realText.trimmed(), "untouched");
  s.matrix.at(1, 2) = {0.0f, 1.0f};
  YPLOT(s);
  EXPECT_TRUE(s.dialog.cell(1, 2).enabled);
}

TEST(MatrixDisplay, SiemensAreReferredToTheOneBaseVoltage) {
  testing_support::MatrixDrawing d;
  MatrixSession& s = d.session;
  s.nodes.n = 2;
  s.settings().basePower = 100.0;
  s.dialog.baseVoltage = 20.0;
  s.matrix.at(1, 1) = {4.0f, -8.0f};
  s.matrix.at(2, 1) = {-2.0f, 0.5f};
  s.matrix.at(3, 3) = {1.0f, 1.0f};
  // The factor is 100 / 20^2 = 0.25, so 4 - j8 becomes 1 - j2, and the entry at (3, 3), outside
  // the two nodes, is not scaled.
  YOHM(s);
  EXPECT_EQ(s.matrix.at(1, 1), (Complex32{1.0f, -2.0f}));
  EXPECT_EQ(s.matrix.at(2, 1), (Complex32{-0.5f, 0.125f}));
  EXPECT_EQ(s.matrix.at(3, 3), (Complex32{1.0f, 1.0f}));
}

}  // namespace
}  // namespace kalviro
