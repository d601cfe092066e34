/*
 * Tests the serial impedance element: how serialVariant picks a variant from a row's parameters,
 * how the symbol draws each variant and orientation and stores point 1, how ROTSER turns point 1
 * around terminal 2, and the four label pages from TXSER. Each symbol test places a SER element
 * with terminal 2 at (150, 150) at a grid step of 15, and compares the recorded primitives as text
 * at whole pixels.
 */
#include "elements/serial_impedance.h"

#include <gtest/gtest.h>

#include "elements/symbol_fixture.h"

namespace kalviro {
namespace {

using testing_support::SymbolFixture;
using Shapes = std::vector<std::string>;

// Only the fields that serialVariant reads are filled. Each string is truncated into a
// six-character parameter.
ElementRow serialRow(const char* r, const char* x, const char* c, const char* l) {
  ElementRow row;
  row.param[0] = Param6::truncated(r);
  row.param[1] = Param6::truncated(x);
  row.param[3] = Param6::truncated(c);
  row.param[4] = Param6::truncated(l);
  return row;
}

// A nonzero C gives Capacitor first, even with other values set. Otherwise a positive X or L gives
// Reactance, or ResistanceAndReactance when R is also positive. Every other row gives Resistance,
// including the all-empty row and rows whose reactances are not positive.
TEST(SerialVariant, CapacitorFirstThenTheReactanceDecidesAndThenR) {
  using V = SerialVariant;
  struct Case {
    const char *r, *x, *c, *l;
    V expected;
  };
  const Case cases[] = {
      {"", "", "", "", V::Resistance},
      {"1", "5", "-5", "2", V::Capacitor},
      {"1", "", "", "2", V::ResistanceAndReactance},
      {"", "3", "", "", V::Reactance},
      {"0", "3", "", "", V::Reactance},
      {"-1", "3", "", "", V::Reactance},
      {"1", "", "", "", V::Resistance},
      {"1", "-3", "", "-2", V::Resistance},
      {"1", "abc", "x", "", V::Resistance},  // unreadable values count as 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(serialVariant(serialRow(c.r, c.x, c.c, c.l)), c.expected)
        << c.r << "|" << c.x << "|" << c.c << "|" << c.l;
}

// Terminal 1 is at 150 + 3 × 15 = 195, and it is stored as point 1 in attributes 4 and 5. The
// update rectangle is 5 steps around (150, 150), with exclusive right and bottom sides: 75 to 226.
TEST(SerialSymbol, AnEmptyElementIsTheOpenBoxBetweenTwoDots) {
  SymbolFixture f;
  const std::int32_t h = f.place(SER, 4, 150, 150);
  f.table().name(h, 3) = Name8::truncated("Z1");
  // Terminal 1 three steps right; box from 0.5 to 2.5 steps, 7.5 to each
  // side; the name 1.5 steps right of terminal 2 and 1.5 above.
  const Shapes expected = {
      "Ellipse [147,147 153,153)", "Ellipse [192,147 198,153)", "Line (150,150)->(158,150)",
      "Line (188,150)->(195,150)", "Line (158,158)->(188,158)", "Line (188,158)->(188,143)",
      "Line (188,143)->(158,143)", "Line (158,143)->(158,158)", "Text (173,128) \"Z1\"",
  };
  EXPECT_EQ(f.drawn(h), expected);
  EXPECT_EQ(f.device.primitives().back().state.textAlign.horizontal, HAlign::Centre);
  EXPECT_EQ(f.table().attr(h, 4), 195);
  EXPECT_EQ(f.table().attr(h, 5), 150);
  EXPECT_EQ(f.view.updateRect(), (Rect{75, 75, 226, 226}));
}

// The first two shapes, the terminal dots, are skipped. R with X fills the right half of the box,
// from 172.5 to 187.5. X alone fills the whole box. A capacitor replaces the box with two plates
// at 169.5 and 175.5, each 12 long.
TEST(SerialSymbol, VariantsFillTheBoxOrDrawPlates) {
  struct Case {
    const char *r, *x, *c;
    Shapes afterDots;
  };
  const Case cases[] = {
      {"1",
       "3",
       "",
       {"Line (150,150)->(158,150)", "Line (188,150)->(195,150)", "Line (158,158)->(188,158)",
        "Line (188,158)->(188,143)", "Line (188,143)->(158,143)", "Line (158,143)->(158,158)",
        "Rectangle [173,143 188,158)"}},
      {"",
       "3",
       "",
       {"Line (150,150)->(158,150)", "Line (188,150)->(195,150)", "Line (158,158)->(188,158)",
        "Line (188,158)->(188,143)", "Line (188,143)->(158,143)", "Line (158,143)->(158,158)",
        "Rectangle [158,143 188,158)"}},
      {"1",
       "3",
       "100",  // plates 0.8 wide at 1.3 and 1.7 steps
       {"Line (150,150)->(170,150)", "Line (176,150)->(195,150)", "Line (170,144)->(170,156)",
        "Line (176,144)->(176,156)"}},
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    const std::int32_t h = f.place(SER, 4, 150, 150);
    f.table().param(h, 1) = Param6::truncated(c.r);
    f.table().param(h, 2) = Param6::truncated(c.x);
    f.table().param(h, 4) = Param6::truncated(c.c);
    const Shapes s = f.drawn(h);
    EXPECT_EQ(Shapes(s.begin() + 2, s.end()), c.afterDots) << c.r << "|" << c.x << "|" << c.c;
  }
}

// Orientations 1, 2 and 3 put terminal 1 above, left of and below terminal 2. The name is
// left-aligned when the symbol is vertical. The unknown orientation 6 draws like 0.
TEST(SerialSymbol, OrientationsTurnTheSymbolAboutTerminal2) {
  struct Case {
    std::int32_t orient;
    const char* secondDot;
    const char* firstBoxSide;
    Point name;
    HAlign align;
    std::int32_t p1x, p1y;
  };
  const Case cases[] = {
      {0, "Ellipse [192,147 198,153)", "Line (158,158)->(188,158)", {173, 128}, HAlign::Centre, 195, 150},
      {1, "Ellipse [147,102 153,108)", "Line (158,143)->(158,113)", {162, 120}, HAlign::Left, 150, 105},
      {2, "Ellipse [102,147 108,153)", "Line (143,158)->(113,158)", {128, 160}, HAlign::Centre, 105, 150},
      {3, "Ellipse [147,192 153,198)", "Line (158,158)->(158,188)", {162, 165}, HAlign::Left, 150, 195},
      {6, "Ellipse [192,147 198,153)", "Line (158,158)->(188,158)", {173, 128}, HAlign::Centre, 195, 150},
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    const std::int32_t h = f.place(SER, 4, 150, 150, c.orient);
    f.table().name(h, 3) = Name8::truncated("Z");
    const Shapes s = f.drawn(h);
    EXPECT_EQ(s[1], c.secondDot) << c.orient;
    EXPECT_EQ(s[4], c.firstBoxSide) << c.orient;
    const auto texts = f.recorded<Primitive::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].as<Primitive::Text>()->reference, c.name) << c.orient;
    EXPECT_EQ(texts[0].state.textAlign.horizontal, c.align) << c.orient;
    EXPECT_EQ(f.table().attr(h, 4), c.p1x) << c.orient;
    EXPECT_EQ(f.table().attr(h, 5), c.p1y) << c.orient;
  }
}

// Each call advances attribute 3 by one quarter turn, from 3 back to 0, moves point 1 to match and
// keeps point 2 at (150, 150).
TEST(SerialRotation, QuarterTurnsMoveTerminal1AroundTerminal2) {
  SymbolFixture f;
  const std::int32_t h = f.place(SER, 4, 150, 150);
  f.table().attr(h, 4) = 195;
  f.table().attr(h, 5) = 150;
  struct Step {
    std::int32_t orient, p1x, p1y;
  };
  const Step cycle[] = {{1, 150, 105}, {2, 105, 150}, {3, 150, 195}, {0, 195, 150}};
  f.table().curRow = h;
  for (const Step& s : cycle) {
    ROTSER(f.view);
    EXPECT_EQ(f.table().attr(h, 3), s.orient);
    EXPECT_EQ(f.table().attr(h, 4), s.p1x) << s.orient;
    EXPECT_EQ(f.table().attr(h, 5), s.p1y) << s.orient;
    EXPECT_EQ(f.table().attr(h, 6), 150) << "terminal 2 stays";
    EXPECT_EQ(f.table().attr(h, 7), 150);
  }
  // For orientation 4, both the orientation and point 1 stay as they were.
  f.table().attr(h, 3) = 4;
  f.table().attr(h, 4) = 1;
  ROTSER(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 4) << "an unknown orientation stays";
  EXPECT_EQ(f.table().attr(h, 4), 1);
}

// TXSER writes four pages starting at index 60 and sets count to 4, so page p is found at 59 + p.
// Some French and Portuguese lines reuse the English text.
TEST(SerialLabels, FourPages) {
  struct Case {
    Language language;
    int page, line;
    const char* text;
  };
  const Case cases[] = {
      {Language::English, 1, 0, "R - X - C"},
      {Language::English, 1, 7, " or"},
      {Language::German, 1, 3, "Name der Impedanz"},
      {Language::Polish, 1, 10, "Nominalny napiecie systemu [kV]"},
      {Language::Polish, 2, 10, "Nominalne napiecie systemu [kV]"},
      {Language::French, 2, 0, "Reactor"},
      {Language::French, 2, 3, "Nom ligne"},
      {Language::French, 2, 6, "Rated current [kA]"},
      {Language::French, 3, 0, "Magnetization i/ib"},
      {Language::German, 3, 3, " Induktivit\xE4t"},
      {Language::Polish, 4, 4, " Wartosci u/ub"},
      {Language::Polish, 4, 12, "u/ub(8) [pu]"},
      {Language::Portuguese, 2, 7, "Rated voltage drop [%]"},
  };
  for (const Case& c : cases) {
    FieldLabelTable t;
    int count = 0;
    TXSER(t, 60, count, c.language);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(t.line(59 + c.page, c.line).trimmed(), c.text) << c.page << "/" << c.line;
  }
  FieldLabelTable t;
  int count = 0;
  TXSER(t, 60, count, Language::English);
  // Lines where a page declares a field are left blank.
  EXPECT_TRUE(t.line(60, 4).isBlank()) << "no middle code on page 1";
  EXPECT_TRUE(t.line(61, 9).isBlank()) << "page 2 value 5";
  EXPECT_TRUE(t.line(62, 1).isBlank()) << "page 3 name 1";
}

}  // namespace
}  // namespace kalviro
