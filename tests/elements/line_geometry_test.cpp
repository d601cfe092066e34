/*
 * Tests the geometry of connection lines. routeLine turns a shape number, two terminals and the
 * pitch G into corners, cable-end codes and aims, the name anchor and alignment, and the mark's
 * position and direction. SEARCHLINE decides whether a grid click lies on a shape's path, and
 * straightenedLinePoint2 and nextLineShape cover straightening and rotation. Shapes 0 to 10 each
 * have their own cases, and 11 routes as a direct line that is never hit. The route table is
 * checked against nominal pixels at G = 15.
 */
#include "elements/line_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kalviro {

// Lets gtest print a PathPoint as (x,y) in failure messages. It sits in the type's namespace so
// that argument-dependent lookup finds it.
inline void PrintTo(const PathPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

namespace {

using Corners = std::vector<PathPoint>;

// One expected route: the corners between the terminals, each cable end's code and the point it
// aims at, and the placement of the name and the mark.
struct RouteCase {
  const char* what;
  std::int32_t shape;
  std::int32_t x1, y1, x2, y2;
  Corners corners;
  CableCode code1;
  PathPoint aim1;
  CableCode code2;
  PathPoint aim2;
  HAlign align;
  PathPoint anchor;
  PathPoint mark;
  bool markLeft;
};

// Nominal pixels at G = 15.
TEST(LineRoute, PathsCableEndsNamesAndMarksPerShapeAndCase) {
  const auto L = HAlign::Left;
  const auto C = HAlign::Centre;
  const auto R = HAlign::Right;
  const auto X = kCableAlongX;
  const auto Y = kCableAlongY;
  const auto A = kCableAnyDirection;
  // Shape 0 is the chord itself. 1 keeps only the longer axis through point 1. 2 bends at (x2, y1)
  // when wider and at (x1, y2) otherwise; 3 bends at the opposite corner. 4 and 5 are brackets one
  // step right or below, and left or above. 6 to 9 add one-step stubs: 6 horizontal at P1 and
  // vertical at P2, 7 the reverse, 8 horizontal at both ends, 9 vertical at both.
  const RouteCase cases[] = {
      {"0 falling to the right", 0, 100, 100, 250, 160, {}, A, {250, 160}, A, {100, 100}, L, {177, 115}, {175, 130}, false},
      {"0 vertical", 0, 100, 100, 100, 175, {}, A, {100, 175}, A, {100, 100}, L, {102, 135}, {100, 138}, true},
      {"0 horizontal", 0, 100, 100, 175, 100, {}, A, {175, 100}, A, {100, 100}, C, {137, 85}, {138, 100}, false},
      {"0 rising to the right", 0, 100, 160, 250, 100, {}, A, {250, 100}, A, {100, 160}, R, {173, 115}, {175, 130}, false},
      {"1 wider than high", 1, 100, 100, 250, 115, {}, X, {250, 115}, X, {100, 100}, C, {175, 85}, {175, 100}, false},
      {"1 higher than wide", 1, 100, 100, 115, 250, {}, Y, {115, 250}, Y, {100, 100}, L, {102, 173}, {100, 175}, true},
      {"2 wider", 2, 100, 100, 250, 160, {{250, 100}}, X, {250, 100}, Y, {250, 100}, C, {175, 85}, {175, 100}, false},
      {"2 higher", 2, 100, 100, 160, 250, {{100, 250}}, Y, {100, 250}, X, {100, 250}, C, {130, 235}, {130, 250}, false},
      {"2 equal extents is the vertical case", 2, 100, 100, 160, 160, {{100, 160}}, Y, {100, 160}, X, {100, 160}, C,
       {130, 145}, {130, 160}, false},
      {"3 wider", 3, 100, 100, 250, 160, {{100, 160}}, Y, {100, 160}, X, {100, 160}, C, {175, 145}, {175, 160}, false},
      {"3 higher", 3, 100, 100, 160, 250, {{160, 100}}, X, {160, 100}, Y, {160, 100}, C, {130, 85}, {130, 100}, false},
      {"4 on a vertical", 4, 100, 100, 100, 175, {{115, 100}, {115, 175}}, X, {115, 100}, X, {115, 175}, L, {117, 135},
       {115, 138}, true},
      {"4 on a horizontal", 4, 100, 100, 175, 100, {{100, 115}, {175, 115}}, Y, {100, 115}, Y, {175, 115}, C,
       {137, 100}, {138, 115}, false},
      {"5 on a vertical", 5, 100, 100, 100, 175, {{85, 100}, {85, 175}}, X, {85, 100}, X, {85, 175}, L, {87, 135},
       {85, 138}, true},
      {"5 on a horizontal", 5, 100, 100, 175, 100, {{100, 85}, {175, 85}}, Y, {100, 85}, Y, {175, 85}, C, {137, 70},
       {138, 85}, false},
      {"6 right and down", 6, 100, 100, 250, 160, {{115, 100}, {250, 145}}, X, {115, 100}, Y, {250, 145}, L,
       {184, 107}, {183, 123}, false},
      {"6 left and down", 6, 250, 100, 100, 160, {{235, 100}, {100, 145}}, X, {235, 100}, Y, {100, 145}, L,
       {169, 124}, {168, 123}, false},
      {"6 right and up", 6, 100, 160, 250, 100, {{115, 160}, {250, 115}}, X, {115, 160}, Y, {250, 115}, R,
       {180, 122}, {183, 138}, false},
      {"7 right and up", 7, 100, 160, 250, 100, {{100, 145}, {235, 100}}, Y, {100, 145}, X, {235, 100}, R,
       {165, 107}, {168, 123}, false},
      {"7 left and up", 7, 250, 160, 100, 100, {{250, 145}, {115, 100}}, Y, {250, 145}, X, {115, 100}, L,
       {184, 107}, {183, 123}, false},
      {"8 right and down", 8, 100, 100, 250, 160, {{115, 100}, {235, 160}}, X, {115, 100}, X, {235, 160}, L,
       {177, 115}, {175, 130}, false},
      {"9 left and up", 9, 250, 160, 100, 100, {{250, 145}, {100, 115}}, Y, {250, 145}, Y, {100, 115}, L,
       {177, 115}, {175, 130}, false},
      {"9 left and down", 9, 250, 100, 100, 160, {{250, 115}, {100, 145}}, Y, {250, 115}, Y, {100, 145}, L,
       {177, 132}, {175, 130}, false},
      {"10 on a vertical is the bracket without cable ends", 10, 100, 100, 100, 175, {{115, 100}, {115, 175}},
       kNoCableMark, {}, kNoCableMark, {}, L, {117, 135}, {115, 138}, true},
      {"an unknown shape is the direct line", 11, 100, 100, 175, 100, {}, A, {175, 100}, A, {100, 100}, C, {137, 85},
       {138, 100}, false},
  };
  // First case, 100,100 to 250,160: the mark is the midpoint (175, 130), and the anchor is two
  // pixels right of it and one step up, (177, 115). Each cable end of a direct line aims at the
  // opposite terminal in any direction.
  for (const RouteCase& c : cases) {
    const LineRoute r = routeLine(c.shape, c.x1, c.y1, c.x2, c.y2, 15);
    EXPECT_TRUE(r.drawn) << c.what;
    // Every table case, including shape 10 on a vertical, leaves truncateCorners false; the sag
    // test below shows it set.
    EXPECT_FALSE(r.truncateCorners) << c.what;
    EXPECT_EQ(r.corners, c.corners) << c.what;
    EXPECT_EQ(r.cable1.code, c.code1) << c.what;
    EXPECT_EQ(r.cable2.code, c.code2) << c.what;
    // An aim is compared only when that end has a cable mark; the shape 10 case has none.
    if (c.code1 != kNoCableMark) {
      EXPECT_EQ(r.cable1.aim, c.aim1) << c.what;
    }
    if (c.code2 != kNoCableMark) {
      EXPECT_EQ(r.cable2.aim, c.aim2) << c.what;
    }
    EXPECT_TRUE(r.hasLabel) << c.what;
    // For shape 0 the alignment follows the chord: left when falling or vertical, centre when
    // horizontal, right when rising.
    EXPECT_EQ(r.nameAlign, c.align) << c.what;
    EXPECT_EQ(r.nameAnchor, c.anchor) << c.what;
    EXPECT_EQ(r.markPoint, c.mark) << c.what;
    // In this table markPointsLeft is true exactly for the cases whose mark lies on a vertical
    // segment.
    EXPECT_EQ(r.markPointsLeft, c.markLeft) << c.what;
  }
}

TEST(LineRoute, ABracketOnPointsThatShareNoCoordinateHasOnlyItsDots) {
  for (std::int32_t shape : {4, 5}) {
    // The terminals share neither x nor y, so no bracket is drawn and no label is placed.
    const LineRoute r = routeLine(shape, 100, 100, 160, 250, 15);
    EXPECT_FALSE(r.drawn) << shape;
    EXPECT_FALSE(r.hasLabel) << shape;
  }
}

TEST(LineRoute, TheSagHangsBelowTheChordAndTruncatesWithThePitch) {
  // Sixteen grid steps at G = 15: the inner points on the grid columns.
  LineRoute r = routeLine(10, 0, 0, 240, 0, 15);
  ASSERT_EQ(r.corners.size(), 15u);
  EXPECT_TRUE(r.truncateCorners);
  EXPECT_EQ(r.cable1.code, kNoCableMark);
  EXPECT_EQ(r.cable2.code, kNoCableMark);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(r.corners[static_cast<std::size_t>(i)], (PathPoint{15.0 * (i + 1), double(kSagOffsets[i])})) << i;
  }
  // The label stands two steps above the chord's midpoint (120, 0), and the mark one step above
  // it.
  EXPECT_EQ(r.nameAnchor, (PathPoint{120, -30}));
  EXPECT_EQ(r.markPoint, (PathPoint{120, -15}));
  EXPECT_EQ(r.nameAlign, HAlign::Centre);

  const double atTen[15] = {7, 11, 14, 16, 16, 17, 17, 18, 17, 17, 16, 16, 14, 11, 7};
  // At G = 10 the same 16 steps span 160 pixels, and the smaller sag values are whole pixels.
  r = routeLine(10, 0, 0, 160, 0, 10);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(r.corners[static_cast<std::size_t>(i)], (PathPoint{10.0 * (i + 1), atTen[i]})) << i;

  // From right to left and upwards the chord is followed backwards and the
  // curve still hangs below it: x = 240 - trunc(15 i), y = 30 - trunc(30 i / 16) + sag.
  r = routeLine(10, 240, 30, 0, 0, 15);
  // For i = 1: x = 240 - 15 = 225, y = 30 - trunc(30 / 16) = 29, plus a downward sag of 11.
  EXPECT_EQ(r.corners[0], (PathPoint{225, 30 - 1 + 11}));
  EXPECT_EQ(r.corners[7], (PathPoint{120, 30 - 15 + 27}));
  EXPECT_EQ(r.corners[14], (PathPoint{15, 30 - 28 + 11}));
}

// One grid click tested against a shape with terminals p1 and p2, with the expected verdict.
struct HitCase {
  std::int32_t shape;
  ModelPoint p1, p2, click;
  bool hit;
  const char* what;
};

TEST(LineHitTest, TheClickMustLieOnTheShapesPath) {
  // Terminals and clicks lie on the 15-pixel grid. A path point between grid lines counts at the
  // nearest one, as x 22.5 rounding to column 30 shows. Shape 10 is hit only at its terminals, and
  // shape 11 never.
  const HitCase cases[] = {
      {0, {0, 0}, {60, 0}, {30, 0}, true, "on a horizontal direct line"},
      {0, {0, 0}, {60, 0}, {30, 15}, false, "one step beside it"},
      {0, {0, 0}, {60, 0}, {60, 0}, true, "on a terminal"},
      {0, {0, 0}, {0, 60}, {15, 30}, false, "one step beside a vertical"},
      {0, {0, 0}, {45, 30}, {30, 15}, true, "oblique: x 22.5 at y 15 rounds to the column 30"},
      {0, {0, 0}, {45, 30}, {45, 0}, false, "oblique, off the line"},
      {0, {0, 0}, {45, 30}, {0, 30}, false, "oblique, the other corner"},
      {0, {0, 0}, {45, 30}, {60, 45}, false, "outside the rectangle"},
      {1, {0, 0}, {150, 45}, {75, 0}, true, "straight, wider: on the row of point 1"},
      {1, {0, 0}, {150, 45}, {150, 0}, true, "where the straightened point 2 lies"},
      {1, {0, 0}, {150, 45}, {75, 45}, false, "not on the row of point 2"},
      {1, {0, 0}, {45, 150}, {0, 75}, true, "straight, higher: on the column of point 1"},
      {1, {0, 0}, {45, 150}, {45, 75}, false, "not on the column of point 2"},
      {2, {0, 0}, {90, 30}, {45, 0}, true, "L wider: the long leg"},
      {2, {0, 0}, {90, 30}, {90, 15}, true, "L wider: the short leg"},
      {2, {0, 0}, {90, 30}, {45, 30}, false, "L wider: the other L"},
      {2, {0, 0}, {30, 90}, {15, 90}, true, "L higher: the leg at y2"},
      {2, {0, 0}, {30, 90}, {0, 45}, true, "L higher: the leg at x1"},
      {2, {0, 0}, {30, 90}, {30, 45}, false, "L higher: the other L"},
      {3, {0, 0}, {90, 30}, {45, 30}, true, "short leg first, wider"},
      {3, {0, 0}, {90, 30}, {0, 15}, true, "short leg first, wider: the first leg"},
      {3, {0, 0}, {90, 30}, {45, 0}, false, "short leg first, wider: the other L"},
      {3, {0, 0}, {30, 90}, {15, 0}, true, "short leg first, higher"},
      {3, {0, 0}, {30, 90}, {30, 45}, true, "short leg first, higher: the second leg"},
      {3, {0, 0}, {30, 90}, {0, 45}, false, "short leg first, higher: the other L"},
      {4, {0, 0}, {0, 60}, {15, 30}, true, "the bracket"},
      {4, {0, 0}, {0, 60}, {15, 0}, true, "an end stub"},
      {4, {0, 0}, {0, 60}, {15, 60}, true, "the other end stub"},
      {4, {0, 0}, {0, 60}, {0, 30}, false, "between the terminals"},
      {4, {0, 0}, {0, 60}, {-15, 30}, false, "the other side"},
      {4, {0, 0}, {60, 0}, {30, 15}, true, "horizontal: the bracket below"},
      {4, {0, 0}, {60, 0}, {0, 15}, true, "horizontal: an end stub"},
      {4, {0, 0}, {60, 0}, {30, 0}, false, "horizontal: between the terminals"},
      {4, {0, 0}, {30, 60}, {0, 0}, false, "points sharing no coordinate: never"},
      {5, {0, 0}, {0, 60}, {-15, 30}, true, "the bracket to the left"},
      {5, {0, 0}, {0, 60}, {-15, 60}, true, "its end stub"},
      {5, {0, 0}, {0, 60}, {15, 30}, false, "not to the right"},
      {5, {0, 0}, {60, 0}, {30, -15}, true, "horizontal: the bracket above"},
      {5, {0, 0}, {30, 60}, {0, 0}, false, "points sharing no coordinate: never"},
      {6, {0, 0}, {90, 60}, {15, 0}, true, "stepped: the stub at P1"},
      {6, {0, 0}, {90, 60}, {90, 45}, true, "stepped: the stub at P2"},
      {6, {0, 0}, {90, 60}, {45, 15}, true, "stepped: the middle, y 18 rounded to 15"},
      {6, {0, 0}, {90, 60}, {45, 30}, false, "stepped: beside the middle"},
      {6, {90, 60}, {0, 0}, {75, 60}, true, "drawn backwards: the stub at P1"},
      {6, {90, 60}, {0, 0}, {0, 15}, true, "drawn backwards: the stub at P2"},
      {7, {0, 0}, {90, 60}, {0, 15}, true, "stepped 7: the stub at P1"},
      {7, {0, 0}, {90, 60}, {75, 60}, true, "stepped 7: the stub at P2"},
      {7, {0, 0}, {90, 60}, {30, 30}, true, "stepped 7: the middle, y 33 rounded to 30"},
      {7, {90, 0}, {0, 60}, {90, 15}, true, "stepped 7 backwards: the stub at P1"},
      {7, {90, 0}, {0, 60}, {15, 60}, true, "stepped 7 backwards: the stub at P2"},
      {8, {0, 0}, {90, 60}, {15, 0}, true, "stepped 8: one stub"},
      {8, {0, 0}, {90, 60}, {75, 60}, true, "stepped 8: the other"},
      {8, {0, 0}, {90, 60}, {45, 30}, true, "stepped 8: the middle"},
      {8, {0, 0}, {90, 60}, {45, 15}, false, "stepped 8: beside the middle"},
      {8, {0, 0}, {30, 60}, {0, 45}, true, "stepped 8 with a vertical middle: the whole rectangle"},
      {9, {0, 0}, {90, 60}, {0, 15}, true, "stepped 9: one stub"},
      {9, {0, 0}, {90, 60}, {90, 45}, true, "stepped 9: the other"},
      {9, {0, 0}, {90, 60}, {45, 30}, true, "stepped 9: the middle"},
      {9, {90, 60}, {0, 0}, {90, 45}, true, "stepped 9 bottom up: the stub at P1"},
      {9, {0, 0}, {0, 60}, {0, 30}, true, "stepped 9 on a vertical: the whole rectangle"},
      {10, {0, 0}, {90, 0}, {0, 0}, true, "sagging: a terminal"},
      {10, {0, 0}, {90, 0}, {90, 0}, true, "sagging: the other terminal"},
      {10, {0, 0}, {90, 0}, {45, 0}, false, "sagging: never along the curve"},
      {11, {0, 0}, {60, 0}, {0, 0}, false, "an unknown shape: never"},
  };
  for (const HitCase& c : cases)
    EXPECT_EQ(SEARCHLINE(c.shape, c.p1, c.p2, c.click), c.hit)
        << "shape " << c.shape << ": " << c.what << " (" << c.click.x << "," << c.click.y << ")";
}

// Shape 1 is hit only along the axis it straightens to, so the result must not depend on whether
// point 2 was already moved onto that axis.
TEST(LineHitTest, ShapeOneHitsTheSameBeforeAndAfterStraightening) {
  const ModelPoint p1{0, 0};
  // Includes equal extents, (150, 150), which straighten vertically.
  for (ModelPoint p2 : {ModelPoint{150, 45}, ModelPoint{45, 150}, ModelPoint{150, 150}}) {
    const ModelPoint straight = straightenedLinePoint2(1, p1, p2);
    for (std::int32_t x = -15; x <= 165; x += 15)
      for (std::int32_t y = -15; y <= 165; y += 15)
        EXPECT_EQ(SEARCHLINE(1, p1, p2, {x, y}), SEARCHLINE(1, p1, straight, {x, y})) << x << "," << y;
  }
}

TEST(LineStraightening, PointTwoJoinsTheAxisOfTheSmallerExtent) {
  // The longer extent is kept: dx 150 > dy 45, so y2 becomes y1 = 0.
  EXPECT_EQ(straightenedLinePoint2(1, {0, 0}, {150, 45}), (ModelPoint{150, 0}));
  EXPECT_EQ(straightenedLinePoint2(1, {0, 0}, {150, 150}), (ModelPoint{0, 150})) << "equal extents: vertical";
  // dy 240 > dx 15, so x2 becomes x1 = 30.
  EXPECT_EQ(straightenedLinePoint2(1, {30, 60}, {15, 300}), (ModelPoint{30, 300}));
  EXPECT_EQ(straightenedLinePoint2(0, {0, 0}, {150, 45}), (ModelPoint{150, 45})) << "other shapes keep it";
}

TEST(LineRotation, TwoCyclesThatNeverMixAndUnknownShapesStay) {
  std::int32_t shape = 0;
  // The cycle 0, 2, 3, 6, 7, 8, 9, 10 and the cycle 1, 4, 5 never reach each other. Values outside
  // both, such as 11 and -1, come back unchanged.
  const std::int32_t oblique[] = {2, 3, 6, 7, 8, 9, 10, 0};
  for (std::int32_t next : oblique) EXPECT_EQ(shape = nextLineShape(shape), next);
  shape = 1;
  for (std::int32_t next : {4, 5, 1}) EXPECT_EQ(shape = nextLineShape(shape), next);
  EXPECT_EQ(nextLineShape(11), 11);
  EXPECT_EQ(nextLineShape(-1), -1);
}

}  // namespace
}  // namespace kalviro
