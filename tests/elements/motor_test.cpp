/*
 * Checks how the motor element draws, rotates and labels its fields. Each case places a motor
 * through SymbolFixture, sets names and parameters in the element table, draws it, and compares
 * the recorded primitives, the name text and point 1 (attributes 4 and 5). The drawing is a
 * terminal dot, a lead, a hollow circular body with a mark inside and the name. Without a
 * star-point node it also gets an earth mark. Rotation cases set curRow to the motor before each
 * ROTMOT call, and the label cases read pages written by TXMOT from page 40 on.
 */
#include "elements/motor.h"

#include <gtest/gtest.h>

#include "elements/symbol_fixture.h"

namespace kalviro {
namespace {

using testing_support::SymbolFixture;
using Shapes = std::vector<std::string>;

// Orientation 0 with no star-point name: the body sits 30 left of the terminal at (150, 150), and
// the earth mark hangs below it.
TEST(MotorSymbol, OrientationLeftWithEarthedStarPoint) {
  SymbolFixture f;
  const std::int32_t h = f.place(MOT, 6, 150, 150);
  f.table().name(h, 3) = Name8::truncated("M1");
  // Body centre (120, 150), radius 15; M 3 to either side, 4.5 up and
  // down; earth mark from 165 to 180, bars at 180, 183, 186; name 30 above
  // the centre.
  const Shapes expected = {
      "Ellipse [147,147 153,153)", "Line (150,150)->(135,150)",
      "Ellipse [105,135 135,165)", "Polyline (117,155) (117,146) (120,150) (123,146) (123,155)",
      "Line (120,165)->(120,180)", "Line (113,180)->(128,180)",
      "Line (116,183)->(125,183)", "Line (119,186)->(122,186)",
      "Text (120,120) \"M1\"",
  };
  // The first ellipse is the terminal dot; the lead then runs 15 to the body's edge at 135 (centre
  // 120 minus radius 15).
  EXPECT_EQ(f.drawn(h), expected);
  const auto body = f.recorded<Primitive::Ellipse>();
  EXPECT_EQ(body[1].state.brush.style, BrushStyle::Hollow);
  EXPECT_EQ(f.device.primitives().back().state.textAlign, (TextAlign{HAlign::Centre, VAlign::Top}));
  // Point 1 is the body's far edge: 120 - 15 = 105, level with the terminal.
  EXPECT_EQ(f.table().attr(h, 4), 105);
  EXPECT_EQ(f.table().attr(h, 5), 150);
  // The update rectangle reaches 75 to each side of the terminal, and its right and bottom are
  // exclusive.
  EXPECT_EQ(f.view.updateRect(), (Rect{75, 75, 226, 226}));
}

TEST(MotorSymbol, OrientationsPlaceBodyNameAndPoint1) {
  struct Case {
    std::int32_t orient;
    std::string_view starPoint;
    const char* lead;
    const char* body;
    Point name;
    int escapement;
    std::int32_t p1x, p1y;
  };
  const std::string_view none;
  // An eight-byte name whose first byte is NUL; with orientation 1 it must draw as earthed, the
  // same as no name at all.
  const std::string_view nul("\0       ", 8);
  // Orientation 1 turns the body downward and the name by 900 (90 degrees in tenths). Orientation
  // 7 falls back to 0. A named star point moves the name below the body.
  const Case cases[] = {
      {0, none, "Line (150,150)->(135,150)", "Ellipse [105,135 135,165)", {120, 120}, 0, 105, 150},
      {1, none, "Line (150,150)->(150,165)", "Ellipse [135,165 165,195)", {166, 180}, 900, 150, 195},
      {2, none, "Line (150,150)->(165,150)", "Ellipse [165,135 195,165)", {180, 120}, 0, 195, 150},
      {1, nul, "Line (150,150)->(150,165)", "Ellipse [135,165 165,195)", {166, 180}, 900, 150, 195},
      // A star point with a node: no earth, the name below the body.
      {0, "N7", "Line (150,150)->(135,150)", "Ellipse [105,135 135,165)", {120, 166}, 0, 105, 150},
      {1, "N7", "Line (150,150)->(150,165)", "Ellipse [135,165 165,195)", {150, 196}, 0, 150, 195},
      {7, none, "Line (150,150)->(135,150)", "Ellipse [105,135 135,165)", {120, 120}, 0, 105, 150},
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    const std::int32_t h = f.place(MOT, 6, 150, 150, c.orient);
    f.table().name(h, 2) = Name8::truncated(c.starPoint);
    f.table().name(h, 3) = Name8::truncated("M1");
    const Shapes s = f.drawn(h);
    EXPECT_EQ(s[1], c.lead) << c.orient;
    EXPECT_EQ(s[2], c.body) << c.orient;
    // The earth mark adds four lines, one lead and three bars, so an earthed motor has 9 shapes
    // instead of 5.
    const bool earthed = c.starPoint.empty() || c.starPoint[0] == '\0';
    EXPECT_EQ(s.size(), earthed ? 9u : 5u) << c.orient;
    const auto texts = f.recorded<Primitive::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].as<Primitive::Text>()->reference, c.name) << c.orient << " " << c.starPoint;
    EXPECT_EQ(texts[0].state.font.escapement, c.escapement) << c.orient;
    EXPECT_EQ(f.table().attr(h, 4), c.p1x) << c.orient;
    EXPECT_EQ(f.table().attr(h, 5), c.p1y) << c.orient;
  }
}

TEST(MotorSymbol, LevelColourFromItsNominalVoltageAndNoNameAtTheSmallestZoom) {
  SymbolFixture f;
  const std::int32_t h = f.place(MOT, 6, 150, 150);
  // A readable nominal voltage of 110 selects level pen 4 for the lead, while the name text stays
  // black.
  f.table().param(h, 4) = Param6::truncated("110");
  f.table().name(h, 3) = Name8::truncated("M1");
  f.drawn(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(4));
  EXPECT_EQ(f.recorded<Primitive::Text>()[0].state.textColour, colours::kBlack);
  // "11O" ends in the letter O, so it does not read as a number and the pen falls back to 1.
  f.table().param(h, 4) = Param6::truncated("11O");
  f.drawn(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(1)) << "not a number: black";
  // A grid pitch of 5 with a dot radius of 1 is the smallest zoom, and there the name is left out.
  f.state.view.gridPitch = 5;
  f.state.view.dotRadius = 1;
  f.drawn(h);
  EXPECT_TRUE(f.recorded<Primitive::Text>().empty());
}

TEST(MotorRotation, LeftDownRightAndBack) {
  SymbolFixture f;
  const std::int32_t h = f.place(MOT, 6, 150, 150);
  // Pairs of before and after: 0 goes to 1, 1 to 2, and 2 back to 0; the out-of-range values 3 and
  // -5 both reset to 0.
  const std::pair<std::int32_t, std::int32_t> steps[] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {-5, 0}};
  for (const auto& [before, after] : steps) {
    f.table().attr(h, 3) = before;
    f.table().curRow = h;
    ROTMOT(f.view);
    EXPECT_EQ(f.table().attr(h, 3), after) << before;
  }
  // Three turns from 0 and a draw put point 1 back left of the terminal.
  for (int i = 0; i < 3; ++i) ROTMOT(f.view);
  f.drawn(h);
  EXPECT_EQ(f.table().attr(h, 3), 0);
  EXPECT_EQ(f.table().attr(h, 4), 105);
}

TEST(MotorLabels, SixPagesWithFrenchAndPolishWhereTheyHaveTexts) {
  struct Case {
    Language language;
    int page, line;
    const char* text;
  };
  // French and Portuguese lines without their own text keep the English wording, as the
  // untranslated entries show.
  const Case cases[] = {
      {Language::English, 1, 0, "Page 1"},
      {Language::English, 2, 2, " 1: > 1000 hp, pole pairs >= 2"},
      {Language::English, 5, 12, "Td(8) [pu]"},
      {Language::German, 5, 5, "md(1) [pu]"},
      {Language::German, 3, 8, "x2s (bei (Anlauf) [pu]"},
      {Language::German, 6, 3, " Drehmomentkennlinie md=f(omega)"},
      {Language::French, 1, 0, "Page 1"},
      {Language::French, 1, 4, "A: Moteur d\xE9marrage"},
      {Language::French, 1, 14, "Number of parallel motors"},
      {Language::French, 2, 5, "TA Constante d\xB4inertie [s]"},
      {Language::French, 2, 12, "Utilization of motor torque [pu]"},
      {Language::French, 3, 0,
       "Donn\xE9"
       "es rotor 1"},
      {Language::French, 3, 3, " Model without leakage field effects"},
      {Language::French, 3, 9, "Courant \xE0 vide (non satur\xE9) [pu]"},
      {Language::French, 4, 0, "Rotor Data 2"},
      {Language::Polish, 1, 4, "A: Starting motor"},
      {Language::Polish, 2, 3, " 2: > 250 hp, pary biegunow= 2"},
      {Language::Polish, 2, 4, " 3: > 50 hp    4: < 50 hp"},
      {Language::Polish, 4, 11, "Isat/Ia (< 1.0) [pu]"},
      {Language::Polish, 5, 5, "Td(1) [pu]"},
      {Language::Polish, 6, 4, " Wartosci omega"},
      {Language::Portuguese, 3, 0, "Rotor Data 1"},
  };
  // TXMOT writes its first page at 40, so page p lands at row 39 + p, and it reports six pages in
  // count.
  for (const Case& c : cases) {
    FieldLabelTable t;
    int count = 0;
    TXMOT(t, 40, count, c.language);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(t.line(39 + c.page, c.line).trimmed(), c.text) << c.page << "/" << c.line;
  }
  FieldLabelTable t;
  int count = 0;
  TXMOT(t, 40, count, Language::English);
  EXPECT_TRUE(t.line(42, 10).isBlank()) << "page 3 value 6 has no field";
  EXPECT_TRUE(t.line(41, 14).isBlank()) << "page 2 code";
  EXPECT_FALSE(t.declaresField(42, 3)) << "a heading";
}

}  // namespace
}  // namespace kalviro
