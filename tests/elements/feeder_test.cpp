/*
 * Checks the feeder (NET) symbol, its rotation and its field labels. A SymbolFixture places a NET
 * element at a terminal, the test fills names and parameters in its rows, and drawn returns the
 * recorded shapes as strings while the drawing writes point 1 into attribute columns 4 and 5.
 * TXNET fills a FieldLabelTable with three label pages from a base index, and the label test reads
 * single lines back per language.
 */
#include "elements/feeder.h"

#include <gtest/gtest.h>

#include "elements/symbol_fixture.h"

namespace kalviro {
namespace {

using testing_support::SymbolFixture;
using Shapes = std::vector<std::string>;

TEST(FeederSymbol, OrientationLeftIsAHatchedSquareWithItsNameBelow) {
  SymbolFixture f;
  // No orientation is given, and the expected shapes are those of orientation 0: the square left
  // of the terminal.
  const std::int32_t h = f.place(NET, 3, 150, 150);
  f.table().name(h, 3) = Name8::truncated("NET1");
  f.table().name(h, 2) = Name8::truncated("STAR");  // changes nothing
  // Square about (120, 150), half a side 15; hatching through the quarter
  // points, 7.5 apart.
  const Shapes expected = {
      "Ellipse [147,147 153,153)",
      "Line (150,150)->(135,150)",
      "Line (105,135)->(135,135)",
      "Line (135,135)->(135,165)",
      "Line (135,165)->(105,165)",
      "Line (105,165)->(105,135)",
      // x + y = k s
      "Line (105,143)->(113,135)",
      "Line (105,150)->(120,135)",
      "Line (105,158)->(128,135)",
      "Line (105,165)->(135,135)",
      "Line (113,165)->(135,143)",
      "Line (120,165)->(135,150)",
      "Line (128,165)->(135,158)",
      // x - y = k s
      "Line (105,158)->(113,165)",
      "Line (105,150)->(120,165)",
      "Line (105,143)->(128,165)",
      "Line (105,135)->(135,165)",
      "Line (113,135)->(135,158)",
      "Line (120,135)->(135,150)",
      "Line (128,135)->(135,143)",
      "Text (120,166) \"NET1\"",
  };
  // The name is centred under the square, one pixel below its lower edge: 165 + 1 = 166.
  EXPECT_EQ(f.drawn(h), expected);
  // Point 1 is the far side of the square, three steps from the terminal: 150 - 45 = 105.
  EXPECT_EQ(f.table().attr(h, 4), 105);
  EXPECT_EQ(f.table().attr(h, 5), 150);
}

TEST(FeederSymbol, TheSquareStandsOnTheSideOfTheOrientationAndTheNameAboveOnlyWhenUp) {
  struct Case {
    std::int32_t orient;
    const char* lead;
    const char* firstSide;
    Point name;
    std::int32_t p1x, p1y;
  };
  // Orientation 1 puts the square below, 2 to the right and 3 above. Only 3 moves the name above,
  // to 105 - 15 = 90; the others place it one pixel past the square's lower edge.
  const Case cases[] = {
      {0, "Line (150,150)->(135,150)", "Line (105,135)->(135,135)", {120, 166}, 105, 150},
      {1, "Line (150,150)->(150,165)", "Line (135,165)->(165,165)", {150, 196}, 150, 195},
      {2, "Line (150,150)->(165,150)", "Line (165,135)->(195,135)", {180, 166}, 195, 150},
      {3, "Line (150,150)->(150,135)", "Line (135,105)->(165,105)", {150, 90}, 150, 105},
      {4, "Line (150,150)->(135,150)", "Line (105,135)->(135,135)", {120, 166}, 105, 150},  // drawn as 0
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    const std::int32_t h = f.place(NET, 3, 150, 150, c.orient);
    f.table().name(h, 3) = Name8::truncated("N");
    const Shapes s = f.drawn(h);
    // 21 shapes: the terminal dot, the lead, four sides, fourteen hatch lines and the name.
    ASSERT_EQ(s.size(), 21u);
    EXPECT_EQ(s[1], c.lead) << c.orient;
    EXPECT_EQ(s[2], c.firstSide) << c.orient;
    // Only the first recorded Text is compared.
    EXPECT_EQ(f.recorded<Primitive::Text>()[0].as<Primitive::Text>()->reference, c.name) << c.orient;
    EXPECT_EQ(f.table().attr(h, 4), c.p1x) << c.orient;
    EXPECT_EQ(f.table().attr(h, 5), c.p1y) << c.orient;
  }
}

TEST(FeederSymbol, LevelColourFromTheSecondPageOnly) {
  SymbolFixture f;
  const std::int32_t h = f.place(NET, 3, 150, 150);
  // Parameter 2 of the first row does not feed the colour, and the lead keeps pen 1. The same
  // value in row h + 1 switches it to level pen 4.
  f.table().param(h, 2) = Param6::truncated("110");
  f.drawn(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(1));
  f.table().param(h + 1, 2) = Param6::truncated("110");
  f.drawn(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(4));
}

TEST(FeederRotation, FourOrientationsInTurn) {
  SymbolFixture f;
  const std::int32_t h = f.place(NET, 3, 150, 150);
  // 3 wraps to 0, and 4, outside 0..3, also goes to 0.
  const std::pair<std::int32_t, std::int32_t> steps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 0}};
  for (const auto& [before, after] : steps) {
    f.table().attr(h, 3) = before;
    f.table().curRow = h;
    ROTNET(f.view);
    EXPECT_EQ(f.table().attr(h, 3), after) << before;
  }
}

TEST(FeederLabels, ThreePages) {
  struct Case {
    Language language;
    int page, line;
    const char* text;
  };
  // Some French, Polish and Portuguese entries expect the English wording, so those lines are the
  // same as in English. Each expected string is compared after trimming.
  const Case cases[] = {
      {Language::English, 1, 6, "Voltage phase angle [\xB0]   (Type S)"},
      {Language::English, 1, 13, " Loadflow data: Type G, S, V -> read help"},
      {Language::German, 2, 7, "Sk\" Kurzschlussleistung [MVA]"},
      {Language::French, 1, 0, "Operating data"},
      {Language::French, 1, 13, " Loadflow data: Type G, S, V -> read help"},
      {Language::French, 2, 0,
       "Donn\xE9"
       "es source"},
      {Language::French, 2, 7, "Sk\" Puissance de Court Circuit [MVA]"},
      {Language::Polish, 2, 11, "Wspolczynnik c - wedlug VDE [pu]"},
      {Language::German, 3, 0, "Zuverl\xE4ssigkeit"},
      {Language::Polish, 3, 0, "Reliability"},
      {Language::Portuguese, 2, 6, "Nominal system voltage [kV]"},
  };
  for (const Case& c : cases) {
    FieldLabelTable t;
    int count = 0;
    TXNET(t, 10, count, c.language);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(t.line(9 + c.page, c.line).trimmed(), c.text) << c.page << "/" << c.line;
  }
  FieldLabelTable t;
  int count = 0;
  TXNET(t, 10, count, Language::German);
  for (int line = 1; line < 15; ++line) EXPECT_TRUE(t.line(12, line).isBlank()) << "page 3 has no fields";
  EXPECT_TRUE(t.line(10, 9).isBlank()) << "page 1 value 5";
}

}  // namespace
}  // namespace kalviro
