/*
 * Checks where transformer terminals fall for each orientation, and that drawing, rotating and
 * storing write them into the element table. `trfPoint1` and `tr3Terminals` are the reference:
 * each test places a transformer through `TransformerFixture` with point 2 at `kP2`. It then
 * drives the drawing or rotation routines and compares the stored points with what the reference
 * functions return. Orientations outside the valid range are expected to behave as orientation 0,
 * except where a test states a different result.
 */
#include "elements/transformers/transformer_geometry.h"

#include <gtest/gtest.h>

#include "elements/transformers/transformer_fixture.h"
#include "elements/transformers/transformer_symbols.h"

namespace kalviro {

// Lets gtest print a `ModelPoint` as (x,y) in failure messages; gtest finds it by
// argument-dependent lookup, so it must stay in namespace `kalviro`.
inline void PrintTo(const ModelPoint& p, std::ostream* os) { *os << '(' << p.x << ',' << p.y << ')'; }

namespace {

using testing_support::TransformerFixture;

// All cases share this point 2, so every expected terminal is written as grid steps of 15 model
// units from it. For example, steps(-5, 0) is (525, 450).
constexpr ModelPoint kP2{600, 450};

// Grid steps from point 2 as model units.
constexpr ModelPoint steps(std::int32_t x, std::int32_t y) { return {kP2.x + 15 * x, kP2.y + 15 * y}; }

TEST(TransformerGeometry, TwoWindingPointOneLiesFiveStepsAlongTheAxis) {
  const struct {
    std::int32_t orient;
    ModelPoint p1;
  } cases[] = {
      {0, steps(-5, 0)}, {1, steps(0, 5)}, {2, steps(5, 0)}, {3, steps(0, -5)},
      // Orientations no rotation produces are drawn, and so connected, as 0.
      {-1, steps(-5, 0)}, {4, steps(-5, 0)}, {1000, steps(-5, 0)},
  };
  // The streamed orientation identifies the failing case, because the comparison is made in a
  // loop.
  for (const auto& c : cases) EXPECT_EQ(trfPoint1(c.orient, kP2), c.p1) << c.orient;
}

TEST(TransformerGeometry, ThreeWindingTerminalsPerOrientation) {
  const struct {
    std::int32_t orient;
    // Declaration order matters here: the brace lists below fill t2, then t3, then p1.
    Tr3Terminals expected;  // T2, T3, P1
  } cases[] = {
      {0, {steps(-6, 2), steps(-6, -2), steps(-5, 0)}},
      {1, {steps(-2, 6), steps(2, 6), steps(0, 5)}},
      {2, {steps(6, -2), steps(6, 2), steps(5, 0)}},
      {3, {steps(2, -6), steps(-2, -6), steps(0, -5)}},
      {4, {steps(6, 0), steps(3, -4), steps(5, 0)}},
      {5, {steps(0, -6), steps(-4, -3), steps(0, -5)}},
      {6, {steps(-6, 0), steps(-3, 4), steps(-5, 0)}},
      {7, {steps(0, 6), steps(4, 3), steps(0, 5)}},
      {8, {steps(-6, 2), steps(-6, -2), steps(-5, 0)}},
      {-3, {steps(-6, 2), steps(-6, -2), steps(-5, 0)}},
  };
  for (const auto& c : cases) {
    const Tr3Terminals t = tr3Terminals(c.orient, kP2);
    EXPECT_EQ(t.t2, c.expected.t2) << c.orient;
    EXPECT_EQ(t.t3, c.expected.t3) << c.orient;
    EXPECT_EQ(t.p1, c.expected.p1) << c.orient;
  }
}

// Rows h+2 and h+4 hold T2 and T3 as their point 2.
Tr3Terminals storedTerminals(TransformerFixture& f, std::int32_t h) {
  // The head row's point 1 is the third terminal, so this returns the same layout as
  // `tr3Terminals` and can be compared with it directly.
  return {f.point2(h + 2), f.point2(h + 4), f.point1(h)};
}

// Overwrites every stored terminal with 7, leaving only the head row's point 2 (winding 1's
// position). A later check can pass only if drawing derives the other terminals again from that
// point.
void scramble(TransformerFixture& f, std::int32_t h) {
  for (std::int32_t r : {h, h + 2, h + 4}) {
    f.table().attr(r, 4) = f.table().attr(r, 5) = 7;
    if (r != h) f.table().attr(r, 6) = f.table().attr(r, 7) = 7;
  }
}

// Covers grid pitches 15, 10 and 5, non-zero scroll offsets and metafile output. Stored terminals
// are model units, so none of these view settings may change them.
TEST(TransformerGeometry, DrawingStoresTheSameTerminalsAtEveryZoomScrollAndOutput) {
  struct View {
    std::int32_t pitch;
    std::int32_t scrollX, scrollY;
    OutputKind output;
  };
  const View views[] = {
      {15, 0, 0, OutputKind::Screen},    {10, 0, 0, OutputKind::Screen},   {5, 0, 0, OutputKind::Screen},
      {15, 37, 22, OutputKind::Screen},  {10, 20, 15, OutputKind::Screen}, {5, 13, 8, OutputKind::Screen},
      {15, 37, 22, OutputKind::Metafile}, {5, 13, 8, OutputKind::Metafile},
  };
  for (const View& v : views) {
    for (std::int32_t orient = 0; orient <= 7; ++orient) {
      SCOPED_TRACE(testing::Message() << "G " << v.pitch << " scroll " << v.scrollX << "," << v.scrollY
                                      << (v.output == OutputKind::Metafile ? " metafile" : "") << " orient "
                                      << orient);
      TransformerFixture f;
      f.state.view.gridPitch = v.pitch;
      f.state.view.scrollX = v.scrollX;
      f.state.view.scrollY = v.scrollY;
      if (v.output == OutputKind::Metafile) {
        f.view.output().kind = OutputKind::Metafile;
        f.view.output().devFac = metafileFactors();
      }
      // Each pass builds a new fixture so that view settings and table rows from the previous case
      // cannot carry over.
      const std::int32_t three = f.placeTransformer(TR3, orient, kP2.x, kP2.y);
      scramble(f, three);
      f.drawn(three);
      ASSERT_FALSE(f.device.primitives().empty()) << "drawn";
      EXPECT_EQ(storedTerminals(f, three), tr3Terminals(orient, kP2));
      scramble(f, three);
      // Passing 0 as the draw request erases the symbol. The terminals are scrambled first so the
      // check shows erasing also rewrites them.
      f.drawn(three, 0);
      EXPECT_EQ(storedTerminals(f, three), tr3Terminals(orient, kP2)) << "erasing stores them too";

      // The two-winding case runs only for orientations 0 to 3, the range in which it has distinct
      // positions.
      if (orient > 3) continue;
      const std::int32_t two = f.placeTransformer(TRF, orient, kP2.x, kP2.y);
      f.drawn(two);
      EXPECT_EQ(f.point1(two), trfPoint1(orient, kP2));
    }
  }
}

// The terminal dots the symbols draw lie on the stored grid points.
TEST(TransformerGeometry, TheDrawnTerminalDotsSitOnTheStoredPoints) {
  for (std::int32_t pitch : {15, 10, 5}) {
    for (std::int32_t orient = 0; orient <= 7; ++orient) {
      for (bool autotransformer : {false, true}) {
        SCOPED_TRACE(testing::Message() << "G " << pitch << " orient " << orient << (autotransformer ? " SPAR" : ""));
        TransformerFixture f;
        f.state.view.gridPitch = pitch;
        const std::int32_t h = f.placeTransformer(TR3, orient, kP2.x, kP2.y);
        if (autotransformer) f.set(h, TR3_AUTOTRANSFORMER_MARK, "SPAR");
        f.drawn(h);
        // Terminal dots are told apart from the winding circles by their box width of exactly
        // twice the dot radius. Three of them are expected.
        const auto dots = f.recorded<Primitive::Ellipse>();
        std::vector<ModelPoint> centres;
        for (const Primitive& p : dots) {
          const Rect& b = p.as<Primitive::Ellipse>()->box;
          if (b.width() == 2 * f.state.view.dotRadius) centres.push_back({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
        }
        ASSERT_EQ(centres.size(), 3u);
        const Tr3Terminals t = storedTerminals(f, h);
        // Converts model units to nominal pixels at this pitch. For example, at pitch 5, x = 510
        // becomes 170. A difference of 1 is allowed for integer rounding in the drawing.
        const auto nominal = [&](ModelPoint m) { return ModelPoint{m.x * pitch / 15, m.y * pitch / 15}; };
        // The first dot is winding 1's, at point 2, which this test does not vary, so only the
        // second and third dots are matched to T2 and T3.
        for (const auto& [drawn, stored] : {std::pair{centres[1], t.t2}, std::pair{centres[2], t.t3}}) {
          EXPECT_LE(std::abs(drawn.x - nominal(stored).x), 1);
          EXPECT_LE(std::abs(drawn.y - nominal(stored).y), 1);
        }
      }
    }
  }
}

TEST(TransformerRotation, TwoWindingTurnsAboutPointTwoOrWhileBeingInsertedAboutPointOne) {
  const struct {
    std::int32_t from, to;
    ModelPoint movedPoint2;  // while being inserted
  } cases[] = {
      {0, 1, steps(-5, -5)}, {1, 2, steps(-5, 5)}, {2, 3, steps(5, 5)}, {3, 0, steps(5, -5)},
      {7, 1, steps(-5, -5)},  // an unknown orientation turns as 0, as it is drawn
  };
  for (const auto& c : cases) {
    // A transformer already placed keeps its winding-1 terminal on its node,
    // whatever end flag the last insertion left behind.
    for (std::int32_t flag : {0, 1}) {
      TransformerFixture f;
      const std::int32_t h = f.placeTransformer(TRF, c.from, kP2.x, kP2.y);
      f.table().curRow = h;
      f.state.edit.editMode = EDIT_MODIFY;
      f.state.edit.twoPointEndFlag = flag;
      ROTTRF(f.view);
      EXPECT_EQ(f.table().attr(h, 3), c.to) << c.from;
      // Point 2 stays where it is and only point 1 moves to the new orientation's position.
      EXPECT_EQ(f.point2(h), kP2) << c.from << " flag " << flag;
      EXPECT_EQ(f.point1(h), trfPoint1(c.to, kP2)) << "point 1 right before the next draw";
    }

    TransformerFixture f;
    const std::int32_t h = f.placeTransformer(TRF, c.from, kP2.x, kP2.y);
    f.table().curRow = h;
    // While a transformer is being inserted with end flag 1, point 1 stays fixed and point 2 moves
    // instead. For example, turning from 0 to 1 leaves point 1 at steps(-5, 0), so point 2 becomes
    // steps(-5, -5), because orientation 1 puts point 1 five steps below point 2.
    f.state.edit.editMode = EDIT_INSERTING;
    f.state.edit.twoPointEndFlag = 1;
    ROTTRF(f.view);
    EXPECT_EQ(f.table().attr(h, 3), c.to) << c.from;
    EXPECT_EQ(f.point2(h), c.movedPoint2) << c.from;
    EXPECT_EQ(f.point1(h), trfPoint1(c.from, kP2)) << "point 1 stays where it was";
  }
}

TEST(TransformerRotation, ThreeWindingRunsThroughEightOrAnAutotransformerThroughTheBentFour) {
  const struct {
    std::string_view mark;
    std::int32_t from;
    std::vector<std::int32_t> then;
  } cases[] = {
      {"", 0, {1, 2, 3, 4, 5, 6, 7, 0, 1}},
      {"SPAR", 4, {5, 6, 7, 4, 5}},
      {"SPAR", 2, {3, 4, 5, 6, 7, 4}},
      {"spar", 6, {7, 0}},     // lower case is no mark
      {" SPAR", 6, {7, 0}},    // nor one that does not start in the first character
      {"SPARX", 6, {7, 0}},    // nor a longer text
      {"", 12, {0, 1}},
      {"SPAR", 12, {4}},
      {"", -4, {1, 2}},        // drawn as 0, turns to 1
  };
  for (const auto& c : cases) {
    TransformerFixture f;
    const std::int32_t h = f.placeTransformer(TR3, c.from, kP2.x, kP2.y);
    // The mark must be exactly "SPAR". With it, a turn from any orientation below 4 or above 7
    // lands on 4, and from 7 it wraps back to 4.
    f.set(h, TR3_AUTOTRANSFORMER_MARK, c.mark);
    f.table().curRow = h;
    for (std::int32_t expected : c.then) {
      ROTTR3(f.view);
      EXPECT_EQ(f.table().attr(h, 3), expected) << c.mark << " from " << c.from;
      EXPECT_EQ(f.point2(h), kP2) << "winding 1 stays";
      // Rotation rewrites T2, T3 and point 1 immediately, without waiting for a redraw.
      EXPECT_EQ(storedTerminals(f, h), tr3Terminals(expected, kP2)) << "the other terminals follow at once";
    }
  }
}

TEST(TransformerGeometry, StoringLeavesOtherKindsAndMissingRowsAlone) {
  TransformerFixture f;
  ElementTable& t = f.table();
  const std::int32_t bus = f.place(BUS, 2, kP2.x, kP2.y);
  t.attr(bus, 4) = 11;
  storeTransformerPoints(t, bus);
  EXPECT_EQ(t.attr(bus, 4), 11);
  // Row 0 and a row past the capacity lie outside the table; these calls only have to return.
  storeTransformerPoints(t, 0);
  storeTransformerPoints(t, t.capacity() + 1);

  // A three-winding head row on the table's last row: only the head row is
  // written.
  t.rowsInUse = t.capacity() - 1;
  // The head row is the table's last row, so rows h+2 and h+4 do not exist. Point 1 is still
  // derived from point 2 and comes out at (525, 450).
  const std::int32_t h = t.appendElement(TR3, 1);
  t.attr(h, 6) = kP2.x;
  t.attr(h, 7) = kP2.y;
  storeTransformerPoints(t, h);
  EXPECT_EQ(f.point1(h), steps(-5, 0));
  f.drawn(h);
  // The symbol is still drawn even though its other rows and fields are missing.
  EXPECT_FALSE(f.device.primitives().empty()) << "drawn with blank fields";
}

}  // namespace
}  // namespace kalviro
