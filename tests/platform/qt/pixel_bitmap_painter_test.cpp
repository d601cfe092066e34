// Pictures given by their pixels on a QPainter, with the raster operations.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/qt/qt_painter_device.h"

namespace kalviro {
namespace {

// 2 x 1: black and blue.
Bitmap twoPixels() {
  return Bitmap(std::make_shared<PixelBitmap>(Size{2, 1}, std::vector<std::uint32_t>{0xFF000000u, 0xFF0000FFu}));
}

QImage canvas() {
  QImage img(12, 8, QImage::Format_RGB32);
  img.fill(0xFF00FF00u);  // green: neither white nor any pixel of the picture
  return img;
}

TEST(QtPainterDevicePixels, APictureIsStretchedWithoutSmoothing) {
  QImage img = canvas();
  {
    QtPainterDevice dev(&img);
    dev.stretchBitmap(twoPixels(), {2, 2, 6, 4}, {0, 0, 2, 1}, RasterOp::SourceCopy);
  }
  EXPECT_EQ(img.pixel(2, 2), 0xFF000000u);
  EXPECT_EQ(img.pixel(3, 3), 0xFF000000u);
  EXPECT_EQ(img.pixel(4, 2), 0xFF0000FFu);
  EXPECT_EQ(img.pixel(5, 3), 0xFF0000FFu);
  EXPECT_EQ(img.pixel(6, 2), 0xFF00FF00u);
  EXPECT_EQ(img.pixel(2, 4), 0xFF00FF00u);
}

TEST(QtPainterDevicePixels, WhitenessErasesAndTheGreyBrushLightensThePicture) {
  QImage img = canvas();
  {
    QtPainterDevice dev(&img);
    dev.stretchBitmap(twoPixels(), {0, 0, 2, 1}, {0, 0, 2, 1}, RasterOp::Whiteness);
    dev.setBrush(Brush::solid({128, 128, 128}));
    dev.stretchBitmap(twoPixels(), {0, 4, 2, 5}, {0, 0, 2, 1}, RasterOp::BrushOrSource);
  }
  EXPECT_EQ(img.pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(img.pixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(img.pixel(2, 0), 0xFF00FF00u);
  EXPECT_EQ(img.pixel(0, 4), 0xFF808080u);  // black | grey
  EXPECT_EQ(img.pixel(1, 4), 0xFF8080FFu);  // blue | grey
}

}  // namespace
}  // namespace kalviro
