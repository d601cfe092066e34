/*
 * Tests the generator symbol and its rotation. addGenerator places a GEN element with its terminal
 * at (150, 150), an orientation in attribute column 3 and a name, and draw returns the recorded
 * shapes. The tests then inspect the brush, pen and alignment of single primitives by index, so
 * the order dot, lead, circle, sine, name is part of what is checked. Drawing also stores point 1
 * in columns 4 and 5.
 */
#include "elements/generator.h"

#include <gtest/gtest.h>

#include "elements/switchgear_fixture.h"

namespace kalviro {
namespace {

using testing_support::SwitchgearFixture;
using Shapes = std::vector<std::string>;

std::int32_t addGenerator(SwitchgearFixture& f, std::int32_t orient, const char* name = "G1") {
  const std::int32_t h = f.add(GEN, 0, 0, 150, 150, 8);
  f.table().attr(h, 3) = orient;
  f.table().name(h, 3) = Name8::truncated(name);
  return h;
}

TEST(GeneratorSymbol, CircleOnAStubWithAHorizontalSineInEveryOrientation) {
  // Terminal (150, 150); circle of radius G two steps along the orientation;
  // sine from Cx - 0.5 G in tenths of G, amplitude 0.2 G, first half-wave up.
  const Shapes expected[4] = {
      {"E 147,147 153,153", "L 150,150 135,150", "E 105,135 135,165",
       "P 113,150 114,148 116,147 117,147 119,148 120,150 122,152 123,153 125,153 126,152 128,150",
       "T 120,166 G1"},
      {"E 147,147 153,153", "L 150,150 150,165", "E 135,165 165,195",
       "P 143,180 144,178 146,177 147,177 149,178 150,180 152,182 153,183 155,183 156,182 158,180",
       "T 150,196 G1"},
      {"E 147,147 153,153", "L 150,150 165,150", "E 165,135 195,165",
       "P 173,150 174,148 176,147 177,147 179,148 180,150 182,152 183,153 185,153 186,152 188,150",
       "T 180,166 G1"},
      {"E 147,147 153,153", "L 150,150 150,135", "E 135,105 165,135",
       "P 143,120 144,118 146,117 147,117 149,118 150,120 152,122 153,123 155,123 156,122 158,120",
       "T 150,90 G1"},
  };
  for (std::int32_t o = 0; o < 4; ++o) {
    SwitchgearFixture f;
    EXPECT_EQ(f.draw(addGenerator(f, o)), expected[o]) << o;
    const auto& p = f.device.primitives();
    // By index: 0 is the dot, 2 the circle, 3 the sine and 4 the name.
    EXPECT_EQ(p[0].state.brush, f.view.pens().brush(1)) << "filled terminal dot";
    EXPECT_EQ(p[2].state.brush, Brush::hollow()) << "the circle is not filled";
    EXPECT_EQ(p[3].state.brush, f.view.pens().brush(0));
    EXPECT_EQ(p[3].state.pen, f.view.pens().thin(1));
    EXPECT_EQ(p[4].state.textAlign, (TextAlign{HAlign::Centre, VAlign::Top}));
  }
  SwitchgearFixture f;
  // -4 lies outside 0..3 and is drawn with orientation 0's shapes.
  EXPECT_EQ(f.draw(addGenerator(f, -4)), expected[0]) << "an unknown orientation as 0";
}

TEST(GeneratorSymbol, DrawingStoresPointOneWhereTheCircleEnds) {
  const ModelPoint expected[4] = {{105, 150}, {150, 195}, {195, 150}, {150, 105}};
  for (std::int32_t o = 0; o < 4; ++o) {
    SwitchgearFixture f;
    const std::int32_t h = addGenerator(f, o);
    // The stored point stays in model units even at pitch 5: three steps, 45 pixels, from the
    // terminal in the orientation's direction.
    f.state.view.gridPitch = 5;
    f.draw(h);
    EXPECT_EQ((ModelPoint{f.table().attr(h, 4), f.table().attr(h, 5)}), expected[o]) << o;
    // generatorPoint1 yields the same point without drawing.
    EXPECT_EQ(generatorPoint1(o, {150, 150}), expected[o]);
  }
}

TEST(GeneratorSymbol, GreyWhenInactiveNameBlackNoNameAtOneToThree) {
  SwitchgearFixture f;
  const std::int32_t h = addGenerator(f, 2);
  // Parameter 3 of the second row sets the level colour: the value 110 gives the lead pen 4.
  f.table().param(h + 1, 3) = Param6::truncated("110");
  f.draw(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(4)) << "level colour of page 2's voltage";
  f.table().attr(h, 8) = 1;
  f.draw(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(12));
  EXPECT_EQ(f.device.primitives().back().state.textColour, colours::kBlack);

  // At pitch 5 the terminal (150, 150) maps to (50, 50), and the sine amplitude shrinks to one
  // pixel.
  f.state.view.gridPitch = 5;
  f.state.view.dotRadius = 1;
  // Terminal (50, 50): the circle keeps a radius of one pitch.
  EXPECT_EQ(f.draw(h), (Shapes{"E 49,49 51,51", "L 50,50 55,50", "E 55,45 65,55",
                               "P 58,50 58,49 59,49 59,49 60,49 60,50 61,51 61,51 62,51 62,51 63,50"}));
  EXPECT_EQ(f.view.updateRect(), (Rect{25, 25, 76, 76})) << "five steps around the terminal";
}

TEST(GeneratorRotation, LeftDownRightUpAndBack) {
  SwitchgearFixture f;
  const std::int32_t h = addGenerator(f, 0);
  f.table().curRow = h;
  // Each ROTGEN call advances by one: 0 to 1, 2, 3 and back to 0.
  for (std::int32_t expected : {1, 2, 3, 0}) {
    ROTGEN(f.view);
    EXPECT_EQ(f.table().attr(h, 3), expected);
  }
  f.table().attr(h, 3) = 9;
  ROTGEN(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 0) << "beyond 3 starts again at 0";
  // Attr columns 6 and 7 hold the terminal, which rotation leaves untouched.
  EXPECT_EQ((ModelPoint{f.table().attr(h, 6), f.table().attr(h, 7)}), (ModelPoint{150, 150})) << "the terminal stays";
}

}  // namespace
}  // namespace kalviro
