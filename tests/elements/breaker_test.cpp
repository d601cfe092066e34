/*
 * Tests drawing and rotating the breaker symbol. The fixture's draw() returns each primitive as a
 * string: "E" is a dot given by its bounding corners, "L" a line between two points and "T" text
 * at a point. addBreaker puts point 2 at (150, 150) with a step G of 15 pixels, so P(k) lies k
 * steps from point 2 along the orientation. Param 1 being exactly "1" means closed, and param 2
 * being exactly "1" means disconnector. Drawing writes point 1 into attributes 4 and 5, and ROTBRK
 * turns the breaker a quarter turn counter-clockwise about point 2.
 */
#include "elements/breaker.h"

#include <gtest/gtest.h>

#include "elements/switchgear_fixture.h"

namespace kalviro {
namespace {

using testing_support::SwitchgearFixture;
using Shapes = std::vector<std::string>;

// A breaker with point 2 at (150, 150), nominal pixels at 1:1 without scrolling.
std::int32_t addBreaker(SwitchgearFixture& f, std::int32_t orient, const char* position, const char* kind,
                        const char* name = "Q1", std::int32_t x2 = 150, std::int32_t y2 = 150) {
  // The second corner given to add is point 2, and attribute 3 is the orientation.
  const std::int32_t h = f.add(BRK, 0, 0, x2, y2);
  f.table().attr(h, 3) = orient;
  f.table().param(h, 1) = Param6::truncated(position);
  f.table().param(h, 2) = Param6::truncated(kind);
  f.table().name(h, 3) = Name8::truncated(name);
  return h;
}

// Sets exactly one of three flags: 0 is the program's own standard, 1 DIN and 2 IEC.
void useStandard(SwitchgearFixture& f, int which) { f.state.options.symbolStandard = {which == 0, which == 1, which == 2}; }

// With G = 15, P(1) is (165, 150) and P(3) is (195, 150). The blade ends at 150 + 27 = 177 and 150
// - 4.5, which rounds to 146. The box edges lie 7.5 off the axis, giving 158 and 143, and the name
// sits 22.5 away at (173, 128).
TEST(BreakerSymbol, OpenPowerBreakerOwnStandardFacingRight) {
  SwitchgearFixture f;
  const std::int32_t h = addBreaker(f, 0, "0", "0");
  const Shapes expected = {
      // terminal dots at P(0) and P(3), inner contacts of radius 2 at P(1) and P(2)
      "E 147,147 153,153", "E 163,148 167,152", "E 178,148 182,152", "E 192,147 198,153",
      // contact stubs and the blade from (X2 + G, Y2) to (X2 + 1.8 G, Y2 - 0.3 G)
      "L 150,150 165,150", "L 180,150 195,150", "L 165,150 177,146",
      // the box half a step off the axis from P(0.5) to P(2.5)
      "L 158,158 188,158", "L 188,158 188,143", "L 188,143 158,143", "L 158,143 158,158",
      // the name centred 1.5 G right and up
      "T 173,128 Q1"};
  EXPECT_EQ(f.draw(h), expected);
  const auto& p = f.device.primitives();
  // The dots use thin pen 1 with brush 1.
  EXPECT_EQ(p[0].state.pen, f.view.pens().thin(1));
  EXPECT_EQ(p[0].state.brush, f.view.pens().brush(1));
  EXPECT_EQ(p[4].state.brush, f.view.pens().brush(0)) << "white brush again after the dots";
  EXPECT_EQ(p.back().state.textAlign, (TextAlign{HAlign::Centre, VAlign::Top}));
}

// In orientation 2 the blade starts at P(2) = (120, 150) and leans back toward P(1). The name is
// centred only in orientation 2 and left-aligned otherwise.
TEST(BreakerSymbol, BladeAndNameFollowTheOrientation) {
  struct Case {
    std::int32_t orient;
    Shapes expected;
  };
  // Open disconnectors (no kind mark) with the DIN standard (no inner dots).
  const Case cases[] = {
      {1,
       {"E 147,147 153,153", "E 147,102 153,108", "L 150,150 150,135", "L 150,120 150,105", "L 150,135 155,123",
        "T 162,120 Q1"}},
      {2,
       {"E 147,147 153,153", "E 102,147 108,153", "L 150,150 135,150", "L 120,150 105,150", "L 120,150 132,146",
        "T 128,160 Q1"}},
      {3,
       {"E 147,147 153,153", "E 147,192 153,198", "L 150,150 150,165", "L 150,180 150,195", "L 150,180 155,168",
        "T 162,165 Q1"}},
  };
  for (const Case& c : cases) {
    SwitchgearFixture f;
    useStandard(f, 1);
    EXPECT_EQ(f.draw(addBreaker(f, c.orient, "", "1")), c.expected) << c.orient;
    const HAlign align = c.orient == 2 ? HAlign::Centre : HAlign::Left;
    EXPECT_EQ(f.device.primitives().back().state.textAlign, (TextAlign{align, VAlign::Top})) << c.orient;
  }
}

// A closed breaker draws a single line from P(0) to P(3). The cross spans 1.5 pixels each way
// around the fixed contact, so 178.5 and 181.5 round to 179 and 182. The kind " 1" is not exactly
// "1", so that breaker still draws as a power breaker.
TEST(BreakerSymbol, DinAndIecMarkAPowerBreakerWithACrossOnTheFixedContact) {
  for (int standard : {1, 2}) {
    SwitchgearFixture f;
    useStandard(f, standard);
    // Orientation 0: the fixed contact is P(2) = (180, 150); closed.
    Shapes s = f.draw(addBreaker(f, 0, "1", ""));
    EXPECT_EQ(s, (Shapes{"E 147,147 153,153", "E 192,147 198,153", "L 150,150 195,150", "L 179,149 182,152",
                         "L 179,152 182,149", "T 173,128 Q1"}))
        << standard;
    // Orientation 2: P(1) = (135, 150).
    s = f.draw(addBreaker(f, 2, "1", " 1"));
    EXPECT_EQ(s, (Shapes{"E 147,147 153,153", "E 102,147 108,153", "L 150,150 105,150", "L 134,149 137,152",
                         "L 134,152 137,149", "T 128,160 Q1"}))
        << standard;
  }
}

TEST(BreakerSymbol, OwnStandardBoxTurnsWithTheBreaker) {
  SwitchgearFixture f;
  const Shapes s = f.draw(addBreaker(f, 1, "1", "0"));
  // Primitives 0 to 3 are the dots and primitive 4 is the closed line, so the box is primitives 5
  // to 8.
  const Shapes box(s.begin() + 5, s.begin() + 9);
  EXPECT_EQ(box, (Shapes{"L 158,143 158,113", "L 158,113 143,113", "L 143,113 143,143", "L 143,143 158,143"}));
  EXPECT_EQ(s[4], "L 150,150 150,105") << "closed";
}

// Each text other than exactly "1" gives an open power breaker: 4 dots, 2 stubs, the blade, 4 box
// sides and the name, 12 in all.
TEST(BreakerSymbol, OnlyExactlyOneClosesOrMakesADisconnector) {
  for (const char* text : {" 1", "1.0", "01", "", "2"}) {
    SwitchgearFixture f;
    const Shapes s = f.draw(addBreaker(f, 0, text, text));
    EXPECT_EQ(s.size(), 12u) << '"' << text << "\": open power breaker with box";
  }
  SwitchgearFixture f;
  EXPECT_EQ(f.draw(addBreaker(f, 0, "1", "1")).size(), 6u) << "closed disconnector: dots, one line, name";
}

TEST(BreakerSymbol, ColoursNamesAndZoom) {
  {
    // Inactive: grey even with level colours on; the name stays black.
    SwitchgearFixture f;
    // Attribute 8 set to 1 marks the breaker inactive, and param 6 holds its kV.
    const std::int32_t h = addBreaker(f, 0, "1", "1");
    f.table().param(h, 6) = Param6::truncated("110");
    f.table().attr(h, 8) = 1;
    f.draw(h);
    const auto& p = f.device.primitives();
    EXPECT_EQ(p[0].state.pen, f.view.pens().thin(12));
    EXPECT_EQ(p.back().state.textColour, f.view.pens().textColour(1));
  }
  {
    // Level colours: 110 and "110." select the same level; blank is 0 kV.
    for (const char* kv : {"110", "110."}) {
      SwitchgearFixture f;
      const std::int32_t h = addBreaker(f, 0, "1", "1");
      f.table().param(h, 6) = Param6::truncated(kv);
      f.draw(h);
      EXPECT_EQ(f.device.primitives()[0].state.pen, f.view.pens().thin(4)) << kv;
    }
    SwitchgearFixture f;
    f.draw(addBreaker(f, 0, "1", "1"));
    EXPECT_EQ(f.device.primitives()[0].state.pen, f.view.pens().thin(1));
  }
  {
    // Erasing: everything white, the name too.
    SwitchgearFixture f;
    const std::int32_t h = addBreaker(f, 0, "0", "0");
    f.table().attr(h, 8) = 1;
    // A second argument of 0 erases the symbol.
    f.draw(h, 0);
    EXPECT_TRUE(f.allWhite());
  }
  {
    // 1:3 with dot radius 1: no inner contacts and no name.
    SwitchgearFixture f;
    // With pitch 5 every coordinate is a third: point 2 lands at (50, 50) and P(1) at (65, 50).
    f.state.view.gridPitch = 5;
    f.state.view.dotRadius = 1;
    const Shapes s = f.draw(addBreaker(f, 0, "1", "1"));
    EXPECT_EQ(s, (Shapes{"E 49,49 51,51", "E 64,49 66,51", "L 50,50 65,50"}));
  }
}

TEST(BreakerSymbol, ModifyModeDrawsAsEveryOtherModeWithoutWipingTheOldName) {
  SwitchgearFixture f;
  // The old name "Q 1" is a prefix of "Q 12". Writing it again would show up as a second text
  // primitive.
  const std::int32_t h = addBreaker(f, 0, "1", "1", "Q 12");
  const Shapes inserting = f.draw(h);
  f.state.edit.editMode = EDIT_MODIFY;
  f.state.edit.previousName = Name8::truncated("Q 1");
  const Shapes s = f.draw(h);
  EXPECT_EQ(s, inserting);
  EXPECT_EQ(s.back(), "T 173,128 Q 12");
  EXPECT_NE(s[s.size() - 2].substr(0, 1), "T") << "the name is written once";
}

// Point 1 lies three steps of 15 model units from point 2 whatever the pitch, so pitch 10 leaves
// the stored values as they are. Whatever attributes 4 and 5 held before is overwritten.
TEST(BreakerSymbol, DrawingStoresPointOneThreeStepsAlongTheOrientation) {
  const ModelPoint expected[4] = {{195, 150}, {150, 105}, {105, 150}, {150, 195}};
  for (std::int32_t o = 0; o < 4; ++o) {
    SwitchgearFixture f;
    const std::int32_t h = addBreaker(f, o, "1", "1");
    f.table().attr(h, 4) = 999;  // as a damaged file may hold it
    f.table().attr(h, 5) = -7;
    f.state.view.gridPitch = 10;
    f.draw(h);
    EXPECT_EQ((ModelPoint{f.table().attr(h, 4), f.table().attr(h, 5)}), expected[o]) << o;
    EXPECT_EQ(breakerPoint1(o, {150, 150}), expected[o]);
  }
  EXPECT_EQ(breakerPoint1(9, {150, 150}), (ModelPoint{195, 150})) << "unknown orientations as 0";
}

TEST(BreakerSymbol, UnknownOrientationDrawsAsOrientationZero) {
  SwitchgearFixture f;
  const Shapes s9 = f.draw(addBreaker(f, 9, "0", "0"));
  const Shapes s0 = f.draw(addBreaker(f, 0, "0", "0"));
  EXPECT_EQ(s9, s0);
}

TEST(BreakerSymbol, UpdateRectangleIsFourStepsAroundAndSixBelowTheBreakerAlone) {
  SwitchgearFixture f;
  f.draw(addBreaker(f, 0, "1", "1"));
  // Point 2 (150, 150) with 60 pixels on three sides and 90 below.
  EXPECT_EQ(f.view.updateRect(), (Rect{90, 90, 211, 241}));
  f.draw(addBreaker(f, 0, "1", "1", "Q2", 15, 15));
  // For point 2 at (15, 15), 15 - 60 is clamped to 0, while the far edges become 76 and 106.
  EXPECT_EQ(f.view.updateRect(), (Rect{0, 0, 76, 106})) << "kept inside the drawing area";
}

TEST(BreakerRotation, FourQuarterTurnsCounterClockwiseAboutPointTwo) {
  SwitchgearFixture f;
  // Attributes 4 and 5 hold point 1 and attributes 6 and 7 hold point 2. Point 2 is the pivot and
  // never moves.
  const std::int32_t h = addBreaker(f, 0, "1", "1");
  f.table().attr(h, 4) = 195;
  f.table().attr(h, 5) = 150;
  f.table().curRow = h;
  const struct {
    std::int32_t orient;
    ModelPoint p1;
  } steps[] = {{1, {150, 105}}, {2, {105, 150}}, {3, {150, 195}}, {0, {195, 150}}};
  for (const auto& s : steps) {
    ROTBRK(f.view);
    EXPECT_EQ(f.table().attr(h, 3), s.orient);
    EXPECT_EQ((ModelPoint{f.table().attr(h, 4), f.table().attr(h, 5)}), s.p1);
    EXPECT_EQ((ModelPoint{f.table().attr(h, 6), f.table().attr(h, 7)}), (ModelPoint{150, 150}));
  }
  // An orientation outside 0 to 3 leaves both the orientation and point 1 unchanged.
  f.table().attr(h, 3) = 7;
  ROTBRK(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 7) << "an unknown orientation stays";
  EXPECT_EQ(f.table().attr(h, 4), 195);
}

}  // namespace
}  // namespace kalviro
