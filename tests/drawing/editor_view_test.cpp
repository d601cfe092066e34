#include "drawing/editor_view.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(EditorView, GitterClearsDrawsTheGridAndEveryElementInTableOrder) {
  EditorFixture f;
  f.state.options.grid = 1;
  const std::int32_t a = f.add(GEN, 15, 15, 15, 15);
  const std::int32_t b = f.add(BUS, 30, 30, 60, 30);
  const std::int32_t c = f.add(LOD, 45, 45, 45, 45);
  const std::int32_t deleted = f.add(BRK, 45, 45, 45, 45);
  f.state.doc.table.markDeleted(deleted);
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

  // 3. every live element in table order, the current one among them:
  // what the screen shows does not depend on which element was clicked
  // last.  Nothing follows the pointer, so no background is taken.
  std::vector<std::string> order;
  for (const auto& prim : p) {
    if (const auto* t = prim.as<Primitive::Text>()) order.push_back(t->text.substr(0, 20));
    if (prim.as<Primitive::CopyRect>()) order.push_back("snapshot");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CALL 15 15 15 15 1 0", "CALL 30 30 60 30 3 0",
                                             "CALL 45 45 45 45 5 0"}));
  EXPECT_TRUE(f.view.background().bitmap.isNull());
  EXPECT_EQ(f.state.doc.table.curRow, b);
  EXPECT_EQ(f.state.view.colourIndex, 1);
  EXPECT_EQ(f.invalidated.front(), (Rect{0, 0, 800, 603}));
  (void)a;
  (void)c;
}

TEST(EditorView, GitterDrawsTheElementThatFollowsThePointerLastOverAFreshBackground) {
  for (const bool held : {true, false}) {
    EditorFixture f;
    f.add(GEN, 15, 15, 15, 15);
    const std::int32_t dragged = f.add(BUS, 30, 30, 60, 30);
    f.add(LOD, 45, 45, 45, 45);
    f.state.edit.editMode = EDIT_MOVING;
    f.state.edit.moveUndo.row = dragged;
    f.view.background().area = {10, 20, 110, 70};
    if (held) f.view.background().bitmap = f.device.copyRect({10, 20, 110, 70});
    f.device.clear();
    f.view.GITTER();
    std::vector<std::string> order;
    for (const auto& prim : f.device.primitives()) {
      if (const auto* t = prim.as<Primitive::Text>()) order.push_back(t->text.substr(0, 20));
      if (const auto* cr = prim.as<Primitive::CopyRect>()) {
        EXPECT_EQ(cr->area, (Rect{10, 20, 110, 70}));
        order.push_back("snapshot");
      }
    }
    if (held)
      EXPECT_EQ(order, (std::vector<std::string>{"CALL 15 15 15 15 1 0", "CALL 45 45 45 45 5 0", "snapshot",
                                                 "CALL 30 30 60 30 3 0"}));
    else
      EXPECT_EQ(order, (std::vector<std::string>{"CALL 15 15 15 15 1 0", "CALL 45 45 45 45 5 0"}))
          << "without a saved background it is not on the screen until the pointer moves";
  }
}

// A stand-in symbol that covers a box of 10 x 10 pixels around point 2
// and, for a motor, a line from there to point 2 of row 1 (as a relay's
// links follow the breakers they name).
void boxAtPoint2(SymbolContext& ctx, const SymbolCall& c) {
  ctx.useThinPen(1);
  const Point p = ctx.at(c.x2, c.y2);
  ctx.device().rectangle({p.x - 5, p.y - 5, p.x + 5, p.y + 5});
  if (c.type == MOT) {
    const ElementTable& t = ctx.table();
    ctx.device().moveTo(p);
    ctx.device().lineTo(ctx.at(modelToNominal(t.attr(1, 6), 15, c.xoff), modelToNominal(t.attr(1, 7), 15, c.yoff)));
  }
}

struct RepaintFixture : EditorFixture {
  RepaintFixture() {
    for (std::int32_t type : {GEN, BUS, LOD, MOT}) symbols.set(type, {boxAtPoint2, nullptr});
  }
  // The boxes drawn since the last clear, as their centres, in order.
  std::vector<Point> boxesDrawn() const {
    std::vector<Point> out;
    for (const auto& p : device.primitives())
      if (const auto* r = p.as<Primitive::Rectangle>(); r && p.state.pen.style != PenStyle::Null)
        out.push_back({(r->box.left + r->box.right) / 2, (r->box.top + r->box.bottom) / 2});
    return out;
  }
  std::vector<Rect> whiteAreas() const {
    std::vector<Rect> out;
    for (const auto& p : device.primitives())
      if (const auto* r = p.as<Primitive::Rectangle>(); r && p.state.pen.style == PenStyle::Null)
        out.push_back(r->box);
    return out;
  }
  void showAll() {
    view.GITTER();
    device.clear();
    invalidated.clear();
  }
};

TEST(EditorViewRepaint, PaintsTheOldAndNewPlaceOfAChangedElementWithWhatReachesThere) {
  RepaintFixture f;
  // 96 dpi: a model unit of 15 is 15 * 0.87896 = 13.2 pixels.
  const std::int32_t a = f.add(GEN, 0, 0, 150, 150);
  f.add(BUS, 0, 0, 165, 150);   // overlaps a where it was
  f.add(LOD, 0, 0, 600, 600);   // far from both places
  f.add(MOT, 0, 0, 450, 150);   // its line to a crosses the old place
  f.showAll();

  f.view.repaintChanges();
  EXPECT_TRUE(f.device.primitives().empty()) << "nothing changed, nothing painted";

  ElementTable& t = f.state.doc.table;
  t.attr(a, 6) = 300;
  t.attr(a, 7) = 450;
  f.view.repaintChanges();
  // a at its new place, the busbar beside its old one, and the motor whose
  // line to a changed, each drawn once per pass in table order; the load
  // stays as it was.
  const std::vector<Point> drawn = f.boxesDrawn();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), Point{264, 396}), drawn.end()) << "a";
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), Point{145, 132}), drawn.end()) << "the busbar";
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), Point{396, 132}), drawn.end()) << "the motor";
  EXPECT_EQ(std::find(drawn.begin(), drawn.end(), Point{527, 527}), drawn.end()) << "not the load";
  ASSERT_FALSE(f.whiteAreas().empty());
  const auto shown = f.view.shownExtent(a);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, (Rect{259, 391, 270, 402})) << "what the screen shows of a now";
  // The motor's line to a's old place was painted over: its whole old box
  // is among the white areas.
  bool motorsOldLineCleared = false;
  for (const Rect& w : f.whiteAreas()) motorsOldLineCleared |= w.left <= 132 && w.right >= 392;
  EXPECT_TRUE(motorsOldLineCleared);
}

TEST(EditorViewRepaint, AChangeOfWhatEverySymbolReadsRedrawsEverything) {
  RepaintFixture f;
  f.add(GEN, 0, 0, 150, 150);
  f.add(LOD, 0, 0, 600, 600);
  f.showAll();
  f.state.options.showNames = 0;
  f.view.repaintChanges();
  ASSERT_FALSE(f.whiteAreas().empty());
  EXPECT_EQ(f.whiteAreas().front(), (Rect{0, 0, 801, 604})) << "the whole area";
  EXPECT_EQ(f.boxesDrawn().size(), 2u);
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
