/*
 * Tests QtPainterDevice by drawing on white QImage canvases and then reading their pixels. Each
 * device lives in an inner scope, so it is destroyed before its canvas is checked. The checks look
 * at single pixels, at counts of one colour inside a QRect, and at the half-open bounding box of
 * non-white ink that ink() returns. Lines, polylines, rectangles, ellipses and arcs are checked
 * for which end pixels and edges they cover. Text is checked for font mapping, cell heights,
 * Windows-1252 widths, alignment, rotation and opaque backgrounds, and bitmaps for copying,
 * stretching, loading and restoring. The last tests cover device size and resolution, giving back
 * a wrapped QPainter's state, and the Symbol face.
 */
#include "platform/qt/qt_painter_device.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPicture>
#include <QTemporaryDir>
#include <array>

namespace kalviro {
namespace {

// Colours as QImage::pixel reports them for Format_RGB32 images, with the alpha byte always FF.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;

// The default 120 x 120 canvas is large enough for the arc boxes, which reach to x and y = 90.
QImage canvas(int w = 120, int h = 120) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Bounding box of every pixel that differs from white, as a half-open Rect;
// empty when nothing was drawn.
Rect ink(const QImage& img, QRgb background = kWhite) {
  // The box starts inverted (left at the width, right at 0), so the first ink pixel sets all four
  // sides. If there is no ink, left stays past right and the result becomes Rect{}. Example: one
  // pixel at (2,3) gives {2,3,3,4}.
  Rect r{img.width(), img.height(), 0, 0};
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != background) r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                                              std::max(r.bottom, y + 1)};
  return r.isEmpty() ? Rect{} : r;
}

// QRect's right() and bottom() are inclusive, so QRect(0, 1, 36, 1) visits exactly the 36 pixels x
// = 0..35 on row 1.
int countPixels(const QImage& img, const QRect& area, QRgb colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += img.pixel(x, y) == colour;
  return n;
}

// True when inner lies within outer on all four sides. Both are half-open, so equal right or
// bottom edges still count.
bool contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Each segment colours its start pixel but not its end pixel. The corner (10,5) is left out by the
// first segment and drawn as the start of the second.
TEST(QtPainterDevice, LineToColoursItsPixelsButNotTheEndPixel) {
  QImage img = canvas(20, 20);
  {
    QtPainterDevice dev(&img);
    dev.moveTo({2, 5});
    dev.lineTo({10, 5});
    dev.lineTo({10, 12});
  }
  for (int x = 2; x < 10; ++x) EXPECT_EQ(img.pixel(x, 5), kBlack) << x;
  for (int y = 5; y < 12; ++y) EXPECT_EQ(img.pixel(10, y), kBlack) << y;
  EXPECT_EQ(img.pixel(10, 12), kWhite);  // the last end point
  EXPECT_EQ(img.pixel(1, 5), kWhite);
  EXPECT_EQ(ink(img), (Rect{2, 5, 11, 12}));
}

TEST(QtPainterDevice, PolylineDrawsEverySegment) {
  QImage img = canvas(20, 20);
  {
    QtPainterDevice dev(&img);
    dev.setPen(Pen::thin({255, 0, 0}));
    // The ink's right edge of 8 shows that the final point (8,8) is left out, while bottom 9 shows
    // that row 8 up to x = 7 is drawn.
    const std::array<Point, 3> pts{{{1, 1}, {1, 8}, {8, 8}}};
    dev.polyline(pts);
  }
  EXPECT_EQ(img.pixel(1, 4), kRed);
  EXPECT_EQ(img.pixel(5, 8), kRed);
  EXPECT_EQ(ink(img), (Rect{1, 1, 8, 9}));
}

TEST(QtPainterDevice, DottedPenLeavesGapsThatOpaqueModeFillsWithTheBackground) {
  struct Case {
    BackgroundMode mode;
    QRgb gap;
  };
  // Green is set as the background colour in both modes, but only Opaque mode may paint it into
  // the gaps.
  for (const Case& c : {Case{BackgroundMode::Transparent, kWhite}, Case{BackgroundMode::Opaque, 0xFF00FF00}}) {
    QImage img = canvas(40, 3);
    {
      QtPainterDevice dev(&img);
      dev.setPen(Pen::dotted({0, 0, 0}));
      dev.setBackgroundMode(c.mode);
      dev.setBackgroundColour({0, 255, 0});
      dev.moveTo({0, 1});
      dev.lineTo({36, 1});
    }
    // Row 1 from x = 0 to 35, which is the whole line except its undrawn end point at x = 36.
    const int dots = countPixels(img, QRect(0, 1, 36, 1), kBlack);
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Requiring 10 to 26 dark pixels out of 36 makes dots and gaps alternate without fixing the
    // exact dot length.
    EXPECT_GT(dots, 9);
    EXPECT_LT(dots, 27);
    // Every pixel that is not a dot must be the gap colour: untouched white in Transparent mode,
    // green in Opaque mode.
    EXPECT_EQ(countPixels(img, QRect(0, 1, 36, 1), c.gap), 36 - dots);
  }
}

TEST(QtPainterDevice, RectangleIsHalfOpenFilledWithTheBrushUnlessHollow) {
  struct Case {
    Brush brush;
    Pen pen;
    QRgb inside;
    Rect covered;
  };
  // The rectangle {10,10,20,20} is half-open. With a pen the outline reaches x and y = 19. Without
  // a pen the fill ends at 18, as the third case shows.
  const Case cases[] = {
      {Brush::solid({255, 0, 0}), Pen::thin({0, 0, 0}), kRed, {10, 10, 20, 20}},
      {Brush::hollow(), Pen::thin({0, 0, 0}), kWhite, {10, 10, 20, 20}},
      // Without a pen the fill stops one pixel short of right and bottom.
      {Brush::solid({255, 0, 0}), Pen::null(), kRed, {10, 10, 19, 19}},
  };
  for (const Case& c : cases) {
    // The case's index in the array, used as the trace label.
    SCOPED_TRACE(static_cast<int>(&c - cases));
    QImage img = canvas(30, 30);
    {
      QtPainterDevice dev(&img);
      dev.setBrush(c.brush);
      dev.setPen(c.pen);
      dev.rectangle({10, 10, 20, 20});
    }
    EXPECT_EQ(ink(img), c.covered);
    EXPECT_EQ(img.pixel(15, 15), c.inside);
    // The outline sits on the first column (10) and on the last columns inside the half-open box
    // (19).
    if (c.pen.style != PenStyle::Null) {
      EXPECT_EQ(img.pixel(10, 15), kBlack);
      EXPECT_EQ(img.pixel(19, 15), kBlack);
      EXPECT_EQ(img.pixel(15, 19), kBlack);
    }
  }
}

// The same shapes are given with their corners in the opposite order. The test needs the two
// canvases to be identical pixel for pixel, so corner order must make no difference to either
// shape.
TEST(QtPainterDevice, SwappedRectangleCornersDrawTheSameBox) {
  QImage a = canvas(30, 30);
  QImage b = canvas(30, 30);
  {
    QtPainterDevice dev(&a);
    dev.rectangle({5, 6, 25, 20});
    dev.ellipse({5, 6, 25, 20});
  }
  {
    QtPainterDevice dev(&b);
    dev.rectangle({25, 20, 5, 6});
    dev.ellipse({25, 20, 5, 6});
  }
  EXPECT_EQ(a, b);
}

TEST(QtPainterDevice, EllipseStaysInsideItsBox) {
  QImage img = canvas(40, 40);
  {
    QtPainterDevice dev(&img);
    dev.setBrush(Brush::solid({255, 0, 0}));
    dev.ellipse({5, 10, 35, 30});
  }
  // The filled ellipse touches all four sides of its box, x = 5 and 34 and y = 10 and 29, and
  // never goes past them.
  EXPECT_EQ(ink(img), (Rect{5, 10, 35, 30}));
  EXPECT_EQ(img.pixel(20, 20), kRed);
  EXPECT_EQ(img.pixel(6, 11), kWhite);  // corner of the box, outside the ellipse
}

// Ink per quadrant of a box centred at (50,50): upper-right, upper-left,
// lower-left, lower-right (counter-clockwise from the start ray at 0°).
std::array<bool, 4> quadrantsWithInk(const QImage& img) {
  // The quadrants leave out columns and rows 49 to 51 around the centre lines. This keeps arc
  // pixels near an axis from counting toward the neighbouring quadrant. For example, QRect(52, 0,
  // 68, 49) covers x = 52..119 and y = 0..48.
  const QRect quads[] = {QRect(52, 0, 68, 49), QRect(0, 0, 49, 49), QRect(0, 52, 49, 68), QRect(52, 52, 68, 68)};
  std::array<bool, 4> out{};
  // A quadrant has ink when fewer than all of its pixels are still white.
  for (int i = 0; i < 4; ++i) out[i] = countPixels(img, quads[i], kWhite) < quads[i].width() * quads[i].height();
  return out;
}

TEST(QtPainterDevice, ArcRunsCounterClockwiseFromTheStartRayToTheEndRay) {
  // These points lie on the axes one pixel past the outline of the box {10,10,91,91}. Only their
  // direction from the centre (50,50) matters, as the off-ellipse case shows.
  const Point right{91, 50}, top{50, 9}, left{9, 50}, bottom{50, 91};
  struct Case {
    Rect box;
    Point start;
    Point end;
    std::array<bool, 4> quadrants;
  };
  // Worked case: from top to right, counter-clockwise, the arc passes through left and bottom, so
  // it inks the upper-left, lower-left and lower-right quadrants.
  const Case cases[] = {
      {{10, 10, 91, 91}, right, top, {true, false, false, false}},
      {{10, 10, 91, 91}, top, right, {false, true, true, true}},
      {{10, 10, 91, 91}, left, right, {false, false, true, true}},
      {{10, 10, 91, 91}, {200, 50}, {50, -300}, {true, false, false, false}},  // points off the ellipse
      {{10, 10, 91, 91}, bottom, top, {true, false, false, true}},
      {{10, 10, 91, 91}, right, right, {true, true, true, true}},  // equal rays: whole ellipse
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    QImage img = canvas();
    {
      QtPainterDevice dev(&img);
      dev.arc(c.box, c.start, c.end);
    }
    EXPECT_EQ(quadrantsWithInk(img), c.quadrants);
    // Whatever the rays, the arc stays inside its half-open box.
    EXPECT_TRUE(contains(c.box, ink(img)));
  }
}

TEST(QtPainterDevice, ArcOnAFlatEllipseEndsWhereTheRaysMeetIt) {
  // On an 80x20 ellipse centred at (50,50) the rays at -45° and +45° meet
  // the outline at x = 50 + 9.7.  Taking the ray angles as the ellipse's
  // parameter angles would end the arc at x = 50 + 28.3 instead.
  QImage img = canvas();
  {
    QtPainterDevice dev(&img);
    // The y axis points down, so (60,60) lies at -45° from the centre and (60,40) at +45°.
    // Counter-clockwise between them is the short right-hand piece, starting near x = 59.7 and
    // reaching the right end at x = 90.
    dev.arc({10, 40, 91, 61}, {60, 60}, {60, 40});
  }
  const Rect r = ink(img);
  EXPECT_GE(r.left, 56);
  EXPECT_LE(r.left, 62);
  EXPECT_EQ(r.right, 91);
}

TEST(QtPainterDevice, SetPixelColoursOnePixel) {
  QImage img = canvas(5, 5);
  {
    QtPainterDevice dev(&img);
    dev.setPixel({2, 3}, {255, 0, 0});
  }
  EXPECT_EQ(img.pixel(2, 3), kRed);
  EXPECT_EQ(ink(img), (Rect{2, 3, 3, 4}));
}

class QtPainterDeviceText : public ::testing::Test {
 protected:
  // The aggregate order is height, escapement, weight, italic, face, as the literal in the next
  // test also shows.
  static Font arial(int height, int escapement = 0) { return {height, escapement, kFontWeightNormal, false, "Arial"}; }
};

// "COURIER NEW" checks that face names match regardless of case. QFontInfo reports the family
// actually resolved, so this test needs the Liberation fonts to be installed.
TEST_F(QtPainterDeviceText, MapsFacesToTheInstalledMetricCompatibleFonts) {
  QImage img = canvas(1, 1);
  const std::pair<const char*, const char*> cases[] = {
      {"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"}, {"COURIER NEW", "Liberation Mono"}};
  for (const auto& [face, family] : cases) {
    const QFont f = toQFont({-12, 0, 700, true, face}, &img);
    EXPECT_EQ(QFontInfo(f).family(), family) << face;
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(f.weight(), QFont::Bold);
  }
}

TEST_F(QtPainterDeviceText, PositiveHeightIsTheCellNegativeTheCharacterHeight) {
  QImage img = canvas(1, 1);
  QtPainterDevice dev(&img);
  // Whole-pixel font sizes cannot meet every cell height: the largest cell
  // that fits is taken.
  for (int h : {8, 13, 16, 18, 24, 40}) {
    // The comma operator sets the font first and then reads the cell height it produced.
    const int cell = (dev.setFont(arial(h)), dev.fontMetrics().height);
    EXPECT_LE(cell, h);
    EXPECT_GE(cell, h - 2);
    EXPECT_EQ(dev.textExtent("Ag").height, cell) << h;
    dev.setFont(arial(-h));
    EXPECT_GT(dev.fontMetrics().height, h) << -h;  // the cell adds the leading
    // For negative heights the cell may add up to 30 % plus one pixel. For h = 40 that allows 41
    // to 53.
    EXPECT_LE(dev.fontMetrics().height, h * 13 / 10 + 1) << -h;
  }
  // Height 0 must give the same cell as Font::kDefaultCellHeight.
  dev.setFont(arial(0));
  const int defaultCell = dev.fontMetrics().height;
  dev.setFont(arial(Font::kDefaultCellHeight));
  EXPECT_EQ(defaultCell, dev.fontMetrics().height);
}

TEST_F(QtPainterDeviceText, ExtentIsTheSumOfCharacterWidthsAndReadsWindows1252) {
  QImage img = canvas(1, 1);
  QtPainterDevice dev(&img);
  // A -20 character height in a fixed-pitch face, so every character has the same width w.
  dev.setFont({-20, 0, 400, false, "Courier New"});  // fixed pitch
  const int w = dev.textExtent("M").width;
  EXPECT_GT(w, 0);
  EXPECT_EQ(dev.textExtent("MMMMM").width, 5 * w);
  // Three bytes measure as three characters, which shows that each byte is read as one
  // Windows-1252 character and not as part of a UTF-8 sequence.
  EXPECT_EQ(dev.textExtent("\x80\xE4\x96").width, 3 * w);  // euro sign, a-umlaut, en dash
  EXPECT_EQ(dev.textExtent("").width, 0);

  dev.setFont(arial(-20));
  // Arial is proportional, so the widths match only if 0x80 really becomes U+20AC and 0x96 becomes
  // U+2013.
  const QFontMetrics fm(toQFont(arial(-20), &img), &img);
  EXPECT_EQ(dev.textExtent("\x80").width, fm.horizontalAdvance(QString(QChar(0x20AC))));
  EXPECT_EQ(dev.textExtent("\x96").width, fm.horizontalAdvance(QString(QChar(0x2013))));
}

TEST_F(QtPainterDeviceText, AlignmentPlacesTheTextBoxAroundTheReferencePoint) {
  const Point ref{100, 60};
  for (HAlign h : {HAlign::Left, HAlign::Centre, HAlign::Right}) {
    for (VAlign v : {VAlign::Top, VAlign::Baseline, VAlign::Bottom}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(h) << '/' << static_cast<int>(v));
      QImage img = canvas(200, 120);
      Size extent;
      FontMetrics m;
      {
        QtPainterDevice dev(&img);
        dev.setFont(arial(-20));
        dev.setBackgroundMode(BackgroundMode::Transparent);
        dev.setTextAlign({h, v});
        dev.textOut(ref, "Hallo");
        extent = dev.textExtent("Hallo");
        m = dev.fontMetrics();
      }
      // Expected text box. Example: Centre with a 50-pixel extent gives left = 100 - 25 = 75, and
      // Baseline gives top = 60 - ascent.
      const int left = h == HAlign::Left ? ref.x : h == HAlign::Centre ? ref.x - extent.width / 2 : ref.x - extent.width;
      const int top = v == VAlign::Top ? ref.y : v == VAlign::Baseline ? ref.y - m.ascent : ref.y - m.height;
      const Rect box{left, top, left + extent.width, top + extent.height};
      const Rect drawn = ink(img);
      EXPECT_TRUE(contains(box, drawn)) << drawn.left << ',' << drawn.top << ' ' << drawn.right << ',' << drawn.bottom;
      // The ink must span at least 80 % of the measured width, so the text really was drawn across
      // the box.
      EXPECT_GT(drawn.width(), extent.width * 8 / 10);
      if (v == VAlign::Baseline) {
        EXPECT_EQ(drawn.bottom, ref.y);  // "Hallo" has no descender
      }
    }
  }
}

TEST_F(QtPainterDeviceText, EscapementTurnsTheTextCounterClockwiseAboutTheReference) {
  struct Case {
    int escapement;
    // Where the text runs from the reference point (left/baseline).
    int dirX;
    int dirY;
  };
  // Escapement is in tenths of a degree, counter-clockwise: 900 runs the text upward, 2700
  // downward and 1800 to the left.
  for (const Case& c : {Case{900, 0, -1}, Case{2700, 0, 1}, Case{1800, -1, 0}}) {
    SCOPED_TRACE(c.escapement);
    QImage img = canvas(200, 200);
    const Point ref{100, 100};
    Size extent;
    FontMetrics m;
    {
      QtPainterDevice dev(&img);
      dev.setFont(arial(-20, c.escapement));
      dev.setTextAlign({HAlign::Left, VAlign::Baseline});
      dev.setBackgroundMode(BackgroundMode::Transparent);
      dev.textOut(ref, "Hallo");
      extent = dev.textExtent("Hallo");
      m = dev.fontMetrics();
    }
    const Rect r = ink(img);
    ASSERT_FALSE(r.isEmpty());
    // Length of the ink in the running direction: its width for horizontal text, its height for
    // vertical text.
    const int along = c.dirX != 0 ? r.width() : r.height();
    EXPECT_GT(along, extent.width * 8 / 10);
    // The far end lies a text length away in the running direction, and the
    // glyphs stand on the left of it (above the baseline, turned).
    if (c.escapement == 900) {
      // Each bound allows one pixel of slack around the reference point and the text length.
      EXPECT_LE(r.bottom, ref.y + 1);
      EXPECT_GE(r.top, ref.y - extent.width - 1);
      EXPECT_LE(r.right, ref.x + 1);
      EXPECT_GE(r.left, ref.x - m.ascent - 1);
    } else if (c.escapement == 2700) {
      EXPECT_GE(r.top, ref.y - 1);
      EXPECT_LE(r.bottom, ref.y + extent.width + 1);
      EXPECT_GE(r.left, ref.x - 1);
      EXPECT_LE(r.right, ref.x + m.ascent + 1);
    } else {
      // Turned by 180°, the glyphs hang below the baseline and run to the left of the reference
      // point.
      EXPECT_LE(r.right, ref.x + 1);
      EXPECT_GE(r.left, ref.x - extent.width - 1);
      EXPECT_GE(r.top, ref.y - 1);
    }
  }
}

TEST_F(QtPainterDeviceText, OpaqueModeFillsTheTextBoxInTheTextColourScheme) {
  QImage img = canvas(200, 60);
  Size extent;
  {
    QtPainterDevice dev(&img);
    // A positive height is the cell height, so extent.height is the full cell that the opaque
    // background fills.
    dev.setFont(arial(20));
    dev.setTextColour({255, 0, 0});
    dev.setBackgroundColour({0, 0, 255});
    dev.setBackgroundMode(BackgroundMode::Opaque);
    dev.textOut({10, 10}, "Hallo");
    extent = dev.textExtent("Hallo");
  }
  const QRect box(10, 10, extent.width, extent.height);
  const int red = countPixels(img, box, kRed);
  const int blue = countPixels(img, box, 0xFF0000FF);
  EXPECT_GT(red, 0);
  EXPECT_EQ(red + blue, box.width() * box.height());  // glyphs on a full background
  // Nothing is drawn outside the text box, including the background fill.
  EXPECT_EQ(ink(img), (Rect{10, 10, 10 + extent.width, 10 + extent.height}));
}

TEST(QtPainterDeviceBitmap, SavedAreaRestoresWhatWasUnderAMovingElement) {
  QImage img = canvas(60, 60);
  QImage before;
  {
    QtPainterDevice dev(&img);
    dev.setBrush(Brush::solid({0, 128, 0}));
    dev.ellipse({5, 5, 50, 50});
    // The reference copy is taken after the ellipse is drawn and before anything covers it.
    before = img.copy();
    // The half-open rectangle {20,20,40,45} yields a 20 x 25 bitmap.
    const Bitmap saved = dev.copyRect({20, 20, 40, 45});
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), (Size{20, 25}));

    dev.setBrush(Brush::solid({255, 0, 0}));
    dev.rectangle({22, 22, 38, 40});  // the element drawn over it
    ASSERT_NE(img, before);
    // Blitting the saved bitmap at its own top-left corner covers the red rectangle {22,22,38,40},
    // which lies wholly inside the saved area.
    dev.blit(saved, {20, 20});
  }
  EXPECT_EQ(img, before);
}

TEST(QtPainterDeviceBitmap, StretchesWithoutSmoothing) {
  QImage src(2, 1, QImage::Format_RGB32);
  src.setPixel(0, 0, kRed);
  src.setPixel(1, 0, kBlack);
  // The wrapped QImage's pixels come back as Rgb values in row order.
  const Bitmap bitmap(std::make_shared<QtBitmap>(src));
  EXPECT_EQ(bitmap.image()->pixels(), (std::vector<Rgb>{{255, 0, 0}, {0, 0, 0}}));

  QImage img = canvas(10, 10);
  {
    QtPainterDevice dev(&img);
    // The 2 x 1 source fills a 4 x 2 destination, so each source pixel becomes a 2 x 2 block.
    // Exact colour counts of 4 leave no room for blended pixels.
    dev.drawBitmap(bitmap, {2, 2, 6, 4}, {0, 0, 2, 1});
  }
  EXPECT_EQ(countPixels(img, QRect(2, 2, 2, 2), kRed), 4);
  EXPECT_EQ(countPixels(img, QRect(4, 2, 2, 2), kBlack), 4);
  EXPECT_EQ(ink(img), (Rect{2, 2, 6, 4}));
}

TEST(QtPainterDeviceBitmap, LoadsBmpFilesAndRefusesWhatItCannotRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage src(3, 2, QImage::Format_RGB32);
  src.fill(Qt::blue);
  src.setPixel(2, 1, kRed);
  const QString path = dir.filePath("symbol.bmp");
  ASSERT_TRUE(src.save(path, "BMP"));

  QImage img = canvas(10, 10);
  QtPainterDevice dev(&img);
  const Bitmap b = dev.loadBitmap(path.toStdString());
  ASSERT_FALSE(b.isNull());
  EXPECT_EQ(b.size(), (Size{3, 2}));
  dev.blit(b, {4, 4});
  // Source pixel (2,1) lands at (4 + 2, 4 + 1).
  EXPECT_EQ(img.pixel(6, 5), kRed);
  EXPECT_EQ(img.pixel(4, 4), 0xFF0000FF);

  // A file that cannot be read gives a null bitmap rather than an error.
  EXPECT_TRUE(dev.loadBitmap(dir.filePath("missing.bmp").toStdString()).isNull());
}

TEST(QtPainterDeviceBitmap, DevicesThatCannotBeReadBackGiveNullBitmaps) {
  // QPicture only records painting commands, so there are no pixels to copy back even while the
  // device is active.
  QPicture picture;
  QtPainterDevice dev(&picture);
  ASSERT_TRUE(dev.isActive());
  EXPECT_TRUE(dev.copyRect({0, 0, 10, 10}).isNull());
}

TEST(QtPainterDevice, ReportsTheSizeAndResolutionOfItsDevice) {
  QImage img = canvas(300, 200);
  // 11811 dots per metre times 0.0254 metres per inch is about 300 dots per inch.
  img.setDotsPerMeterX(11811);  // 300 dpi
  img.setDotsPerMeterY(11811);
  QtPainterDevice dev(&img);
  const DeviceInfo info = dev.deviceInfo();
  EXPECT_EQ(info.pixels, (Size{300, 200}));
  EXPECT_EQ(info.dpiX, 300);
  EXPECT_EQ(info.dpiY, 300);
  EXPECT_NEAR(info.millimetres.width, 25, 1);  // 300 px at 300 dpi = 1 inch
  // 200 px at 300 dpi is 0.667 inch, or about 16.9 mm.
  EXPECT_NEAR(info.millimetres.height, 17, 1);
}

TEST(QtPainterDevice, WrapsAnActivePainterAndGivesItsStateBack) {
  QImage img = canvas(20, 20);
  // The painter is already active, with its own green pen and a translation that the device must
  // leave unchanged.
  QPainter painter(&img);
  painter.setPen(QPen(Qt::green, 5));
  painter.translate(3, 3);
  {
    QtPainterDevice dev(painter);
    dev.setPen(Pen::thin({255, 0, 0}));
    dev.moveTo({0, 0});
    dev.lineTo({5, 0});
  }
  EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
  EXPECT_EQ(painter.transform(), QTransform::fromTranslate(3, 3));
  // The painter is ended before the canvas is read.
  painter.end();
  EXPECT_EQ(img.pixel(0, 0), kRed);  // device coordinates, whatever the painter's transform
}

// The Symbol face's letters are the Greek ones wherever the face is absent:
// "D" is drawn as the capital delta, "j" as phi.
TEST(QtPainterDevice, TheSymbolFaceDrawsGreekLetters) {
  QImage img = canvas();
  Font symbol;
  symbol.height = -40;
  symbol.face = "Symbol";
  Font sans = symbol;
  sans.face = "Liberation Sans";
  {
    QtPainterDevice d(&img);
    // The reference widths come from Greek capital delta and phi in the sans face.
    const QFontMetrics greek(toQFont(sans, &img), &img);
    d.setFont(symbol);
    // "Dj" in the Symbol face measures exactly as wide as delta followed by phi.
    EXPECT_EQ(d.textExtent("Dj").width, greek.horizontalAdvance(QStringLiteral("\u0394\u03C6")));
    d.textOut({10, 10}, "D");
  }
  QImage latin = canvas();
  {
    QtPainterDevice l(&latin);
    l.setFont(sans);
    l.textOut({10, 10}, "D");
  }
  // The Symbol "D" must differ from the Latin "D" drawn at the same place.
  EXPECT_NE(img, latin);
  EXPECT_FALSE(ink(img).isEmpty());
}

}  // namespace
}  // namespace kalviro
