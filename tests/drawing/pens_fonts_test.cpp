/*
 * Checks how pen widths, pen and brush tables and fonts are made for each kind of output. On the
 * screen, widths and font heights follow the grid pitch, with 15 as full size. On printer and
 * clipboard, widths depend on the pixels per millimetre alone. The pen set is filled from ten
 * level colours plus fixed erase, black and inactive entries, and each output kind writes with its
 * own normal and rotated font.
 */
#include "drawing/pens_fonts.h"

#include <gtest/gtest.h>

#include "core/settings/configuration.h"

namespace kalviro {
namespace {

constexpr double kPerMm96 = 96.0 / 25.4;

TEST(PenWidths, FollowTheZoomOnTheScreenAndPhysicalSizesElsewhere) {
  struct Case {
    OutputKind kind;
    double r;
    std::int32_t g;
    PenWidths expected;
  };
  // Screen widths scale with G / 15: at 96 dpi the thin pen is 0.76 pixels at 15 and 0.25 at 5,
  // rounded and then raised to at least 1. Printer and clipboard widths keep the same physical
  // length whatever G is.
  const Case cases[] = {
      {OutputKind::Screen, kPerMm96, 15, {1, 2}},  // 0.76 and 1.89 pixels
      {OutputKind::Screen, kPerMm96, 10, {1, 1}},
      {OutputKind::Screen, kPerMm96, 5, {1, 1}},   // 0.25 rounds to 0, raised to 1
      {OutputKind::Screen, 8.0, 15, {2, 4}},       // a dense screen: 1.6 and 4.0
      {OutputKind::Printer, 23.622, 15, {6, 14}},    // 600 dpi: 0.25 and 0.59 mm
      {OutputKind::Printer, 47.244, 5, {11, 28}},    // 1200 dpi: the same lengths
      {OutputKind::Metafile, kPerMm96, 15, {1, 2}},  // 0.89 and 2.23
      {OutputKind::Clipboard, 20.0, 5, {5, 12}},     // independent of the zoom
  };
  for (const Case& c : cases)
    EXPECT_EQ(penWidths(c.kind, c.r, c.g), c.expected) << static_cast<int>(c.kind) << " r " << c.r << " G " << c.g;
  EXPECT_DOUBLE_EQ(devicePxPerMm({{1000, 800}, {0, 200}, 96, 96}), 25.4);
  EXPECT_DOUBLE_EQ(devicePxPerMm({{1000, 800}, {250, 100}, 96, 96}), 6.0);
}

TEST(PenSet, OfTheEditorErasesDottedLinesWholeAndDrawsInactiveElementsGrey) {
  std::array<std::int32_t, 10> refs{};
  for (std::size_t i = 0; i < refs.size(); ++i) refs[i] = colourRef(static_cast<int>(10 * i), 1, 2);
  // Level entry c takes refs[c − 2], as the expected colour 10 × (c − 2) shows; the widths 2 and 5
  // become the thin and thick widths.
  const PenSet set = makePenSet(refs, {2, 5});

  // The erase pen is solid even in the dotted set, so it covers a dotted line gaps and all.
  EXPECT_EQ(set.dotted(PenSet::kErase), (Pen{colours::kWhite, PenStyle::Solid, 2}));
  EXPECT_EQ(set.dotted(PenSet::kBlack), (Pen{colours::kBlack, PenStyle::Dotted, 2}));
  EXPECT_EQ(set.dotted(PenSet::kInactive), (Pen{Rgb{192, 192, 192}, PenStyle::Dotted, 2}));
  EXPECT_EQ(set.thin(PenSet::kInactive), (Pen{Rgb{192, 192, 192}, PenStyle::Solid, 2}));
  EXPECT_EQ(set.thick(PenSet::kBlack).width, 5);
  for (int c = PenSet::kFirstLevel; c < PenSet::kFirstLevel + PenSet::kLevelCount; ++c) {
    const Rgb expected{static_cast<std::uint8_t>(10 * (c - 2)), 1, 2};
    EXPECT_EQ(set.textColour(c), expected) << c;
    EXPECT_EQ(set.brush(c), Brush::solid(expected)) << c;
  }
}

TEST(Fonts, HeightsFollowTheZoomOnTheScreenAndAreFixedOnPaper) {
  const float perMm = static_cast<float>(kPerMm96);
  struct Case {
    std::int32_t g;
    std::int32_t screen;
    std::int32_t metafile;
  };
  // At 96 dpi the screen font is 10.67, 7.11 and 3.56 pixels high, cut.
  const Case cases[] = {{15, -10, -58}, {10, -7, -39}, {5, -3, -19}};
  for (const Case& c : cases) {
    // Screen fonts shrink with the zoom, 10.67 × 10 / 15 = 7.11, cut to 7, while the printer
    // height stays the same at every pitch.
    const FontSet f = makeFontSet(perMm, c.g);
    EXPECT_EQ(f.screen.height, c.screen) << c.g;
    EXPECT_EQ(f.screenRotated.height, c.screen) << c.g;
    EXPECT_EQ(f.metafile.height, c.metafile) << c.g;
    // 56.69291 * -2.8222222 is -159.99999, cut to -159 and not rounded to -160.
    EXPECT_EQ(f.printer.height, -159) << c.g;
    EXPECT_EQ(f.screen.escapement, 0);
    // Rotated fonts carry an escapement of 900, unrotated ones 0.
    EXPECT_EQ(f.screenRotated.escapement, 900);
    EXPECT_EQ(f.printerRotated.escapement, 900);
    EXPECT_EQ(f.metafileRotated.escapement, 900);
    EXPECT_EQ(f.screen.face, "Arial");
    EXPECT_EQ(f.screen.weight, kFontWeightNormal);
    EXPECT_FALSE(f.screen.italic);
  }
}

TEST(Fonts, EachOutputKindWritesWithItsOwnPair) {
  const FontSet f = makeFontSet(static_cast<float>(kPerMm96), 15);
  // Each result is a reference into the set itself, and clipboard output shares the metafile
  // fonts.
  EXPECT_EQ(&outputFont(f, OutputKind::Screen, false), &f.screen);
  EXPECT_EQ(&outputFont(f, OutputKind::Screen, true), &f.screenRotated);
  EXPECT_EQ(&outputFont(f, OutputKind::Printer, true), &f.printerRotated);
  EXPECT_EQ(&outputFont(f, OutputKind::Metafile, false), &f.metafile);
  EXPECT_EQ(&outputFont(f, OutputKind::Clipboard, true), &f.metafileRotated);
}

}  // namespace
}  // namespace kalviro
