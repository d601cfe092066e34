#include "drawing/editor_view.h"

#include <gtest/gtest.h>

#include "editor/editor_fixture.h"
#include "editor/view_commands.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;
using testing_support::kPerMm96;
using testing_support::recordedCalls;

SymbolCall call(int x1, int y1, int x2, int y2, int type, int orient, int xoff, int yoff) {
  return {static_cast<std::int16_t>(x1),   static_cast<std::int16_t>(y1),     static_cast<std::int16_t>(x2),
          static_cast<std::int16_t>(y2),   static_cast<std::int16_t>(type),   static_cast<std::int16_t>(orient),
          static_cast<std::int16_t>(xoff), static_cast<std::int16_t>(yoff)};
}

TEST(EditorView, ResizeSetsTheScreenMappingSurfaceAndScrollRanges) {
  EditorFixture f({800, 603});
  const OutputState& o = f.view.output();
  EXPECT_EQ(o.kind, OutputKind::Screen);
  EXPECT_EQ(o.device, &f.device);
  EXPECT_FLOAT_EQ(o.screenPxPerMm, kPerMm96);
  EXPECT_FLOAT_EQ(o.devFac.x, kPerMm96 / 4.3f);
  EXPECT_EQ(o.surface, (Rect{0, 0, 800, 600}));  // the bottom three rows are not usable
  // A4 (90 steps) less 800 / 15 and 600 / 15 pixels' worth of steps.
  EXPECT_EQ(f.state.view.rangeX, 90 - 53);
  EXPECT_EQ(f.state.view.rangeY, 90 - 40);

  // An unknown resolution takes the default of 4.72441 pixels per mm.
  f.view.screenResized(&f.device, {400, 300}, 0.0f);
  EXPECT_FLOAT_EQ(f.view.output().screenPxPerMm, 4.72441f);
  EXPECT_EQ(f.state.view.rangeX, 90 - 26);
}

TEST(EditorView, NetplotHandsTheSymbolItsPointsInNominalPixelsWithTheScrollOffsets) {
  EditorFixture f;
  const std::int32_t h = f.add(LIN, 45, 90, 150, 30);
  f.state.doc.table.attr(h, 3) = 7;
  f.plot(h);
  f.state.view.gridPitch = 10;
  f.state.view.scrollX = 2;
  f.state.view.scrollY = 1;
  f.plot(h);
  EXPECT_EQ(recordedCalls(f.device),
            (std::vector<SymbolCall>{call(45, 90, 150, 30, LIN, 7, 0, 0), call(10, 50, 80, 10, LIN, 7, 20, 10)}));
}

TEST(EditorView, NetplotSkipsElementsWhosePointsBothLieBeyondOneEdgeOfTheArea) {
  // The 800 x 600 pixel surface is 910 x 682 nominal pixels at 96 dpi.
  struct Case {
    std::int32_t x1, y1, x2, y2, scrollX;
    bool drawn;
  };
  const Case cases[] = {
      {930, 30, 945, 30, 0, false},  {900, 30, 1000, 30, 0, true},  {30, 690, 30, 700, 0, false},
      {0, 30, 15, 30, 2, false},     // scrolled two steps: both left of the edge
      {0, 30, 30, 30, 2, true},      // point 2 on the edge
      {-75, -75, 1500, 1500, 0, true},  // a long line across the area
  };
  for (const Case& c : cases) {
    EditorFixture f;
    f.state.view.scrollX = c.scrollX;
    f.plot(f.add(LIN, c.x1, c.y1, c.x2, c.y2));
    EXPECT_EQ(recordedCalls(f.device).size(), c.drawn ? 1u : 0u) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }

  // Metafile output has no visible rectangle: nothing is skipped.
  EditorFixture f;
  f.view.output().kind = OutputKind::Metafile;
  f.state.view.scrollX = 50;
  f.plot(f.add(LIN, 3000, 30, 3015, 30));
  EXPECT_EQ(recordedCalls(f.device), (std::vector<SymbolCall>{call(3000, 30, 3015, 30, LIN, 0, 0, 0)}));

  // A print culls against its sheet with a margin of five grid steps.
  EditorFixture p;
  p.view.output().kind = OutputKind::Printer;
  p.plot(p.add(LIN, 870, 30, 875, 30));
  p.plot(p.add(LIN, 876, 30, 900, 30));
  EXPECT_EQ(recordedCalls(p.device).size(), 1u);
}

TEST(EditorView, NetplotDrawsNothingWithoutCurrentElementOrSymbolRoutine) {
  EditorFixture f;
  f.symbols.set(MET, {});
  f.plot(0);
  f.plot(f.add(MET, 30, 30, 30, 30));
  f.plot(f.add(CONTROL_DATA_SLOT, 30, 30, 30, 30));
  f.plot(f.add(99, 30, 30, 30, 30));
  f.plot(100000);  // beyond the table
  EXPECT_TRUE(f.device.primitives().empty());

  // A deleted element is drawn: that is how it is erased.
  const std::int32_t h = f.add(GEN, 30, 30, 30, 30);
  f.state.doc.table.markDeleted(h);
  f.plot(h, 0);
  EXPECT_EQ(recordedCalls(f.device).size(), 1u);
}

void changeEverything(SymbolContext& ctx, const SymbolCall&) {
  ctx.useThickPen(5);
  ctx.useFill(3);
  ctx.device().setFont(ctx.upwardsFont());
  ctx.device().setTextAlign({HAlign::Right, VAlign::Bottom});
  ctx.device().lineTo({1, 1});
}

TEST(EditorView, EachSymbolStartsFromTheStateTheOneBeforeFoundWithTheScreenFontSelected) {
  EditorFixture f;
  f.symbols.set(LOD, {changeEverything, nullptr});
  const DrawState before = f.device.state();
  EXPECT_EQ(before.font, f.view.fonts().screen);
  f.plot(f.add(LOD, 30, 30, 30, 30));
  f.plot(f.add(GEN, 30, 30, 30, 30));
  const auto& texts = f.device.primitives();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].state, before);
}

TEST(EditorView, RedrawAllButActiveDrawsLiveHeadRowsInOrderAndKeepsTheCurrentRow) {
  EditorFixture f;
  const std::int32_t a = f.add(GEN, 15, 15, 15, 15, 3);  // rows 1..3
  const std::int32_t b = f.add(BUS, 30, 30, 60, 30, 2);
  const std::int32_t c = f.add(BRK, 45, 45, 45, 45);
  const std::int32_t d = f.add(LOD, 60, 60, 60, 60);
  f.state.doc.table.markDeleted(c);
  f.state.doc.table.curRow = b;
  f.state.view.colourIndex = 0;
  f.view.REDRAW_ALL_BUT_ACTIVE();
  const auto calls = recordedCalls(f.device);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].type, GEN);
  EXPECT_EQ(calls[1].type, LOD);
  EXPECT_EQ(f.state.doc.table.curRow, b);
  EXPECT_EQ(f.state.view.colourIndex, 1);
  (void)a;
  (void)d;
}

TEST(EditorView, GitterClearsDrawsGridAndElementsSnapsTheBackgroundAndDrawsTheCurrentLast) {
  EditorFixture f;
  f.state.options.grid = 1;
  const std::int32_t a = f.add(GEN, 15, 15, 15, 15);
  const std::int32_t b = f.add(BUS, 30, 30, 60, 30);
  const std::int32_t c = f.add(LOD, 45, 45, 45, 45);
  f.state.doc.table.curRow = b;
  f.view.background().area = {10, 20, 110, 70};

  EXPECT_EQ(f.view.GITTER(), 2);
  const auto& p = f.device.primitives();
  ASSERT_FALSE(p.empty());
  // 1. the whole area white, the rows below the usable surface too
  const auto* clear = p[0].as<Primitive::Rectangle>();
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(clear->box, (Rect{0, 0, 801, 604}));
  EXPECT_EQ(p[0].state.pen.style, PenStyle::Null);
  EXPECT_EQ(p[0].state.brush, Brush::solid(colours::kWhite));

  // 2. grid lines every 15 nominal pixels: 61 across 910, 46 down 682
  std::vector<Primitive::Line> vertical;
  std::vector<Primitive::Line> horizontal;
  for (const auto& prim : p)
    if (const auto* l = prim.as<Primitive::Line>()) {
      EXPECT_EQ(prim.state.pen, Pen::thin(Rgb{192, 192, 192}));
      (l->from.x == l->to.x ? vertical : horizontal).push_back(*l);
    }
  ASSERT_EQ(vertical.size(), 61u);
  ASSERT_EQ(horizontal.size(), 46u);
  EXPECT_EQ(vertical[0], (Primitive::Line{{0, 0}, {0, 600}}));
  EXPECT_EQ(vertical[1].from.x, 13);  // 15 * 0.87896 = 13.18
  EXPECT_EQ(vertical[3].from.x, 40);  // 39.55
  EXPECT_EQ(vertical[60].from.x, 791);
  EXPECT_EQ(horizontal[45], (Primitive::Line{{0, 593}, {800, 593}}));

  // 3.-6. the others, the snapshot, the current element on top
  std::vector<std::string> order;
  for (const auto& prim : p) {
    if (const auto* t = prim.as<Primitive::Text>()) order.push_back(t->text.substr(0, 20));
    if (const auto* cr = prim.as<Primitive::CopyRect>()) {
      EXPECT_EQ(cr->area, (Rect{10, 20, 110, 70}));
      order.push_back("snapshot");
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CALL 15 15 15 15 1 0", "CALL 45 45 45 45 5 0", "snapshot",
                                             "CALL 30 30 60 30 3 0"}));
  EXPECT_FALSE(f.view.background().bitmap.isNull());
  EXPECT_EQ(f.state.doc.table.curRow, b);
  EXPECT_EQ(f.invalidated.front(), (Rect{0, 0, 800, 603}));
  (void)a;
  (void)c;
}

TEST(EditorView, GitterDrawsNoGridWhenItIsOffOrAtOneToThree) {
  for (const auto& [grid, pitch] : {std::pair{0, 15}, std::pair{1, 5}}) {
    EditorFixture f;
    f.state.options.grid = grid;
    f.state.view.gridPitch = pitch;
    f.view.GITTER();
    EXPECT_TRUE(f.device.shapes<Primitive::Line>().empty()) << grid << " " << pitch;
    EXPECT_TRUE(f.device.shapes<Primitive::CopyRect>().empty()) << "no background recorded yet";
  }
}

TEST(EditorView, GitterWithoutCurrentElementInvalidatesTheWholeSurface) {
  EditorFixture f;
  f.add(GEN, 15, 15, 15, 15);
  f.state.doc.table.curRow = 0;
  f.view.GITTER();
  EXPECT_EQ(recordedCalls(f.device).size(), 1u);
  EXPECT_EQ(f.view.updateRect(), (Rect{0, 0, 800, 600}));
}

TEST(EditorView, SymbolsWriteInTheScreenFontOfTheZoom) {
  // 8 points at 1:1 on a 96-dpi screen is 10.67 pixels, cut to 10; 7.11 at
  // 1:1.5 and 3.56 at 1:3.
  EditorFixture f;
  f.add(GEN, 15, 15, 15, 15);
  const std::pair<int, int> levels[] = {{1, -10}, {2, -7}, {3, -3}, {1, -10}};
  for (const auto& [level, height] : levels) {
    f.device.clear();
    if (level == 1 && f.state.view.gridPitch == 15)
      f.view.GITTER();
    else
      ZOOM_LEVEL(f.view, level);
    const auto& p = f.device.primitives();
    ASSERT_FALSE(recordedCalls(f.device).empty());
    EXPECT_EQ(p.back().state.font.height, height) << "zoom level " << level;
    EXPECT_EQ(p.back().state.font.face, "Arial");
  }
}

TEST(EditorView, RedrawAllRemakesPensFontsAndRangesForAViewChangedElsewhere) {
  EditorFixture f;
  f.add(GEN, 15, 15, 15, 15);
  // What the drawing-file reader does: sheet A0, zoom 1:1 from 1:3.
  f.state.view.gridPitch = 5;
  f.view.redrawAll();
  EXPECT_EQ(f.state.view.rangeX, 90 - 160);
  f.device.clear();
  f.state.view.gridPitch = 15;
  f.state.view.sheetSize = 360;
  f.view.redrawAll();
  EXPECT_EQ(f.state.view.rangeX, 360 - 53);
  EXPECT_EQ(f.state.view.rangeY, 360 - 40);
  EXPECT_EQ(f.device.primitives().back().state.font.height, -10);
  EXPECT_EQ(f.view.pens().thick(1).width, 2);
}

}  // namespace
}  // namespace kalviro
