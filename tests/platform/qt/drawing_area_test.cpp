/*
 * Tests DrawingArea, a Qt widget that draws through its DrawingDevice into a backing image and
 * shows that image when repainted. It also tests QtPainterDevice drawing into an image with a
 * device pixel ratio. The tests check that the image already has its new size when a resize
 * reaches the handler, and that invalidated areas appear on screen. They also check how pixels per
 * millimetre are derived, and that saved areas are sized in drawing pixels rather than physical
 * ones.
 */
#include "platform/qt/drawing_area.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <vector>

#include "platform/qt/qt_painter_device.h"

namespace kalviro {
namespace {

TEST(DrawingArea, KeepsAWhiteBackingImageOfItsSizeMadeBeforeTheResizeReachesTheHandler) {
  DrawingArea area;
  std::vector<QSize> seen;
  area.setHandler([&](const DrawingAreaEvent& e) {
    if (e.kind != DrawingAreaEvent::Kind::Resize) return;
    // The handler draws into the new image straight away.
    EXPECT_EQ(area.backingImage().deviceIndependentSize().toSize(), QSize(e.x, e.y));
    seen.push_back(area.backingImage().deviceIndependentSize().toSize());
    area.device().setPixel({1, 1}, Rgb{255, 0, 0});
  });
  area.resize(300, 200);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  area.resize(320, 240);
  QApplication::processEvents();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), QSize(320, 240));
  const QImage image = area.backingImage().copy();
  EXPECT_EQ(image.devicePixelRatio(), area.devicePixelRatioF());
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
  // Drawing pixel (1, 1) lands at physical (ratio, ratio): at ratio 2 that is (2, 2), while (0, 0)
  // keeps the white fill.
  EXPECT_EQ(QColor(image.pixel(static_cast<int>(area.devicePixelRatioF()), static_cast<int>(area.devicePixelRatioF()))),
            QColor(255, 0, 0));
}

TEST(DrawingArea, ShowsWhatWasDrawnOnceTheRectangleIsInvalidated) {
  DrawingArea area;
  area.resize(200, 100);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  DrawingDevice& d = area.device();
  d.setPen(Pen::null());
  d.setBrush(Brush::solid(Rgb{0, 0, 255}));
  d.rectangle({10, 10, 31, 31});
  // The drawing appears on screen only once the rectangle is invalidated and events are processed;
  // (5, 5), outside the square, stays white.
  area.invalidate({10, 10, 30, 30});
  QApplication::processEvents();
  const QImage shown = area.grab().toImage();
  EXPECT_EQ(shown.pixelColor(20, 20), QColor(0, 0, 255));
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::white));
}

TEST(DrawingArea, MillimetresFollowTheLogicalResolutionOrAFixedOne) {
  DrawingArea area;
  area.setFixedDpi(96);
  // A fixed 96 dpi gives 96 / 25.4, about 3.78 pixels per millimetre.
  EXPECT_FLOAT_EQ(area.pixelsPerMm(), 96.0f / 25.4f);
  // Zero turns the fixed resolution off, leaving the mean of the logical x and y dpi, each divided
  // by 25.4.
  area.setFixedDpi(0);
  EXPECT_FLOAT_EQ(area.pixelsPerMm(), (area.logicalDpiX() / 25.4f + area.logicalDpiY() / 25.4f) / 2);
}

TEST(QtPainterDeviceOnHiDpiImage, SavesAndRestoresAreasInDrawingPixels) {
  QImage image(QSize(200, 100), QImage::Format_RGB32);
  image.setDevicePixelRatio(2.0);
  image.fill(Qt::white);
  QtPainterDevice d(&image);
  d.setPen(Pen::null());
  d.setBrush(Brush::solid(Rgb{0, 128, 0}));
  d.rectangle({10, 10, 21, 21});  // drawing pixels 10..19, physical 20..39

  // The rectangle spans 20 drawing pixels each way, physically 10..49 at ratio 2, yet the bitmap
  // reports 20 x 20.
  const Bitmap saved = d.copyRect({5, 5, 25, 25});
  EXPECT_EQ(saved.size(), (Size{20, 20}));
  d.setBrush(Brush::solid(colours::kWhite));
  d.rectangle({0, 0, 101, 51});
  EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
  // Blitting back at (5, 5) restores green only over physical 20..39; 19 and 40 lie just outside
  // the green square.
  d.blit(saved, {5, 5});
  EXPECT_EQ(image.pixelColor(20, 20), QColor(0, 128, 0));
  EXPECT_EQ(image.pixelColor(39, 39), QColor(0, 128, 0));
  EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(19, 19), QColor(Qt::white));
}

}  // namespace
}  // namespace kalviro
