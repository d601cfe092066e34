/*
 * Checks that QtTextMeasure measures with its font at the real pixel size. A 20 px font gives
 * wider characters than a 10 px one, M and i differ in width, and the Windows-1252 byte 0xE9
 * counts as a character. TLENG of one label gives 11 to 39 units in the small font, and the large
 * font stays within 3 of that.
 */
#include "platform/qt/qt_text_measure.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "elements/label_width.h"

namespace kalviro {
namespace {

TEST(QtTextMeasure, MeasuresWithTheDialogFontAtItsRealSize) {
  QFont small = QApplication::font();
  small.setPixelSize(10);
  QFont large = small;
  large.setPixelSize(20);
  const QtTextMeasure s(small);
  const QtTextMeasure l(large);
  EXPECT_GT(s.averageCharWidth(), 0);
  EXPECT_GT(l.averageCharWidth(), s.averageCharWidth());
  EXPECT_GT(s.textWidth("MMMM"), s.textWidth("iiii"));
  EXPECT_GT(s.textWidth("R\xE9sistance"), s.textWidth("Rsistance")) << "Windows-1252 text";
  // In character units the label is about as wide in either size.
  const std::int32_t units = TLENG("Nominal system voltage [kV]", s);
  EXPECT_GT(units, 10);
  EXPECT_LT(units, 40);
  EXPECT_NEAR(TLENG("Nominal system voltage [kV]", l), units, 3);
}

}  // namespace
}  // namespace kalviro
