/*
 * Checks load elements. loadVariant chooses one of four bodies from the power and impedance texts,
 * and the drawing code lays the symbol below point 2 with an optional side step, an earth mark and
 * a name, then rewrites point 1 in attributes 4 and 5 at each draw. ROTLOD cycles six
 * orientations, and TXLOD fills three label pages per language. loadRow builds a bare row for
 * loadVariant. SymbolFixture places rows and returns the recorded primitives as strings, and its
 * recorded filter picks primitives of one kind.
 */
#include "elements/load.h"

#include <gtest/gtest.h>

#include "elements/symbol_fixture.h"

namespace kalviro {
namespace {

using testing_support::SymbolFixture;
using Shapes = std::vector<std::string>;

// ElementRow::param counts from 0 here, while in the table P sits at parameter 1 and C at
// parameter 7, so loadRow's slot k matches table parameter k + 1.
ElementRow loadRow(const char* p, const char* q, const char* r = "", const char* x = "", const char* l = "",
                   const char* c = "") {
  ElementRow row;
  // Slot 2 stays empty, so R, X, L and C fill slots 3 to 6.
  const char* values[] = {p, q, "", r, x, l, c};
  for (std::size_t k = 0; k < 7; ++k) row.param[k] = Param6::truncated(values[k]);
  return row;
}

// The powers decide when either reads as nonzero. Q alone gives a reactance, P alone a resistance,
// and both negative give both. A positive Q whose size is above |P| gives a capacitor, and
// otherwise a resistance.
TEST(LoadVariant, PowersDecideUnlessBothAreZeroThenTheImpedanceFieldsThatAreFilledIn) {
  using V = LoadVariant;
  struct Case {
    const char *p, *q, *r, *x, *l, *c;
    V expected;
  };
  // With both powers zero, the filled fields decide. X or L wins over C, C wins over R, and R with
  // X or L gives both. A field holding 0 counts as filled, and unreadable powers count as zero.
  const Case cases[] = {
      {"", "", "", "", "", "", V::Resistance},  // an empty load
      {"-10", "-5", "", "", "", "", V::ResistanceAndReactance},
      {"", "-5", "", "", "", "", V::Reactance},
      {"-10", "", "", "", "", "", V::Resistance},
      {"-1", "3", "", "", "", "", V::Capacitor},
      {"-10", "3", "", "", "", "", V::Resistance},                  // |Q| not above |P|
      {"-10", "-5", "", "", "", "100", V::ResistanceAndReactance},  // powers given: C does not count
      {"", "", "5", "", "", "", V::Resistance},
      {"", "", "", "5", "", "", V::Reactance},
      {"", "", "", "", "5", "", V::Reactance},
      {"", "", "5", "", "5", "", V::ResistanceAndReactance},
      {"", "", "", "", "", "100", V::Capacitor},
      {"", "", "5", "", "", "100", V::Capacitor},
      {"", "", "", "5", "", "100", V::Reactance},
      {"", "", "0", "", "5", "", V::ResistanceAndReactance},  // a 0 is given
      {"0", "-0", "", "", "", "100", V::Capacitor},           // zeros of either sign
      {"abc", "x", "", "5", "", "", V::Reactance},            // unreadable powers count as 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadVariant(loadRow(c.p, c.q, c.r, c.x, c.l, c.c)), c.expected)
        << "P '" << c.p << "' Q '" << c.q << "' R '" << c.r << "' X '" << c.x << "' L '" << c.l << "' C '" << c.c
        << "'";
  }
}

TEST(LoadSymbol, AnEmptyLoadIsTheOpenBoxWithAnEarthMarkAndItsName) {
  SymbolFixture f;
  const std::int32_t h = f.place(LOD, 3, 150, 150);
  f.table().name(h, 3) = Name8::truncated("LAST1");
  // x0 = 150, box 150 +- 6, from 165 to 195; earth from 195 to 210, bars
  // 7.5, 4.5 and 1.5 to each side at 210, 213, 216; name at
  // (150 + 6 + 2, 150 + 22.5).
  const Shapes expected = {
      "Ellipse [147,147 153,153)", "Line (150,150)->(150,165)", "Line (150,195)->(150,210)",
      "Line (143,210)->(158,210)", "Line (146,213)->(155,213)", "Line (149,216)->(152,216)",
      "Line (144,165)->(156,165)", "Line (156,165)->(156,195)", "Line (156,195)->(144,195)",
      "Line (144,195)->(144,165)", "Text (158,173) \"LAST1\"",
  };
  EXPECT_EQ(f.drawn(h), expected);
  // The name is written from its top-left corner, six steps plus two to the right of the axis.
  EXPECT_EQ(f.device.primitives().back().state.textAlign, (TextAlign{HAlign::Left, VAlign::Top}));
  // Point 1 lies at the foot of the box: x on the axis and y = 150 + 45 = 195.
  EXPECT_EQ(f.table().attr(h, 4), 150);
  EXPECT_EQ(f.table().attr(h, 5), 195);
  // x spans 75 either side of 150 and y from one step above to 75 below, each right and bottom
  // edge one past.
  EXPECT_EQ(f.view.updateRect(), (Rect{75, 135, 226, 226}));
}

// The first six primitives are the dot, the lead, the earth lead and the three earth bars, so the
// body starts at index 6.
TEST(LoadSymbol, EachVariantHasItsBody) {
  struct Case {
    const char *p, *q;
    Shapes body;  // what follows the earth mark
  };
  const Case cases[] = {
      {"-10",
       "-5",  // lower half filled
       {"Line (144,165)->(156,165)", "Line (156,165)->(156,195)", "Line (156,195)->(144,195)",
        "Line (144,195)->(144,165)", "Rectangle [144,180 156,195)"}},
      {"",
       "-5",  // whole box filled
       {"Line (144,165)->(156,165)", "Line (156,165)->(156,195)", "Line (156,195)->(144,195)",
        "Line (144,195)->(144,165)", "Rectangle [144,165 156,195)"}},
      {"-1",
       "3",  // plates at 1.8 and 2.2 steps
       {"Line (144,177)->(156,177)", "Line (144,183)->(156,183)"}},
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    const std::int32_t h = f.place(LOD, 3, 150, 150);
    f.table().param(h, 1) = Param6::truncated(c.p);
    f.table().param(h, 2) = Param6::truncated(c.q);
    const Shapes all = f.drawn(h);
    // Guards the slice below when a variant draws fewer shapes than expected.
    ASSERT_GE(all.size(), c.body.size() + 6) << c.q;
    EXPECT_EQ(Shapes(all.begin() + 6, all.end()), c.body) << c.q;
  }
  // The capacitor's lead ends at 1.8 steps and its earth lead starts at 2.2.
  SymbolFixture f;
  const std::int32_t h = f.place(LOD, 3, 150, 150);
  f.table().param(h, 7) = Param6::truncated("100");
  const Shapes all = f.drawn(h);
  EXPECT_EQ(all[1], "Line (150,150)->(150,177)");
  EXPECT_EQ(all[2], "Line (150,183)->(150,210)");
  const auto fills = f.recorded<Primitive::Rectangle>();
  EXPECT_TRUE(fills.empty());
}

// Parameter 8 names the level; "110" gives colour index 4 for both the fill brush and its outline
// pen.
TEST(LoadSymbol, TheFilledPartTakesTheBrushOfTheLevelColour) {
  SymbolFixture f;
  const std::int32_t h = f.place(LOD, 3, 150, 150);
  f.table().param(h, 2) = Param6::truncated("-5");
  f.table().param(h, 8) = Param6::truncated("110");  // the 110 kV level: colour index 4
  f.drawn(h);
  const auto fills = f.recorded<Primitive::Rectangle>();
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].state.brush, f.view.pens().brush(4));
  EXPECT_EQ(fills[0].state.pen, f.view.pens().thin(4));
}

// Orientations 1 and 4 step one grid right to x0 = 165, and 2 and 5 step left to 135. Orientations
// 3 to 5 centre the name and turn it by 900 at y 180, and any other value is drawn as 0.
TEST(LoadSymbol, OrientationsSetTheSideStepTheNameAndPoint1) {
  struct Case {
    std::int32_t orient;
    std::int32_t x0;  // the body's axis
    bool sideLead;
    Point name;
    HAlign align;
    int escapement;
  };
  const Case cases[] = {
      {0, 150, false, {158, 173}, HAlign::Left, 0},    {1, 165, true, {173, 173}, HAlign::Left, 0},
      {2, 135, true, {143, 173}, HAlign::Left, 0},     {3, 150, false, {158, 180}, HAlign::Centre, 900},
      {4, 165, true, {173, 180}, HAlign::Centre, 900}, {5, 135, true, {143, 180}, HAlign::Centre, 900},
      {9, 150, false, {158, 173}, HAlign::Left, 0},  // not an orientation: drawn as 0
      {-1, 150, false, {158, 173}, HAlign::Left, 0},
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    const std::int32_t h = f.place(LOD, 3, 150, 150, c.orient);
    f.table().name(h, 3) = Name8::truncated("L");
    const Shapes s = f.drawn(h);
    std::size_t i = 1;
    if (c.sideLead) {
      EXPECT_EQ(s[i++], "Line (150,150)->(" + std::to_string(c.x0) + ",150)") << c.orient;
    }
    EXPECT_EQ(s[i], "Line (" + std::to_string(c.x0) + ",150)->(" + std::to_string(c.x0) + ",165)") << c.orient;
    const auto texts = f.recorded<Primitive::Text>();
    ASSERT_EQ(texts.size(), 1u) << c.orient;
    EXPECT_EQ(texts[0].as<Primitive::Text>()->reference, c.name) << c.orient;
    EXPECT_EQ(texts[0].state.textAlign.horizontal, c.align) << c.orient;
    EXPECT_EQ(texts[0].state.font.escapement, c.escapement) << c.orient;
    // The escapement is set only for the name and reset afterwards, so later text is upright.
    EXPECT_EQ(f.device.state().font.escapement, 0) << "the font is put back";
    EXPECT_EQ(f.table().attr(h, 4), c.x0) << c.orient;
    EXPECT_EQ(f.table().attr(h, 5), 195) << c.orient;
  }
}

// Orientation 4 puts the axis at 300 + 15 = 315, and point 1 is rewritten even when erasing with
// colour 0.
TEST(LoadSymbol, Point1FollowsPoint2AndTheOrientationAtEveryDraw) {
  SymbolFixture f;
  const std::int32_t h = f.place(LOD, 3, 300, 150, 4);
  f.table().attr(h, 4) = 999;
  f.table().attr(h, 5) = -7;
  f.drawn(h, 0);  // erasing too
  EXPECT_EQ(f.table().attr(h, 4), 315);
  EXPECT_EQ(f.table().attr(h, 5), 195);
}

// The mark is drawn for a star: an empty, " 1", " 0" or unreadable midcode. A delta (" 2") or a
// node named in name slot 2 suppresses it on any output.
TEST(LoadSymbol, EarthMarkOnlyForAStarWithoutStarPointNode) {
  struct Case {
    const char* midcode;
    const char* starPoint;
    OutputKind output;
    int markLines;  // 0: not drawn
  };
  // Nothing is painted white where no mark belongs, on the screen either.
  const Case cases[] = {
      {"", "", OutputKind::Screen, 4},    {" 1", "", OutputKind::Screen, 4},
      {"xy", "", OutputKind::Screen, 4},  // unreadable: star
      {" 0", "", OutputKind::Screen, 4},  // 0: star
      {" 2", "", OutputKind::Screen, 0},  // delta
      {"", "N1", OutputKind::Screen, 0},  // star point has a node
      {" 2", "", OutputKind::Printer, 0}, {"", "N1", OutputKind::Metafile, 0}, {"", "", OutputKind::Printer, 4},
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    f.view.output().kind = c.output;
    const std::int32_t h = f.place(LOD, 3, 150, 150);
    f.table().midcode(h) = Code2::truncated(c.midcode);
    f.table().name(h, 2) = Name8::truncated(c.starPoint);
    f.drawn(h);
    int mark = 0;
    for (const Primitive& p : f.device.primitives()) {
      const auto* l = p.as<Primitive::Line>();
      // The earth lead ends at y 210 and its three bars lie below, so only those four lines reach
      // 210 or more.
      if (l == nullptr || l->to.y < 210) continue;
      ++mark;
      EXPECT_EQ(p.state.pen.colour, colours::kBlack) << c.midcode << c.starPoint;
    }
    EXPECT_EQ(mark, c.markLines) << "'" << c.midcode << "' '" << c.starPoint << "'";
  }
}

// Trailing blanks of the name are dropped. Attribute 8 = 1 draws the symbol in colour 12 but keeps
// the name black.
TEST(LoadSymbol, NamesFollowZoomAndOptionAndStayBlackOnAGreyLoad) {
  SymbolFixture f;
  const std::int32_t h = f.place(LOD, 3, 150, 150);
  f.table().name(h, 3) = Name8::truncated("L1  ");
  f.table().attr(h, 8) = 1;
  f.drawn(h);
  const auto texts = f.recorded<Primitive::Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].as<Primitive::Text>()->text, "L1");
  EXPECT_EQ(texts[0].state.textColour, colours::kBlack);
  EXPECT_EQ(f.device.primitives()[0].state.pen.colour, f.view.pens().colour(12)) << "the symbol is grey";

  // At pitch 5, the 1:3 zoom, no name is written, and at pitch 15 it is left out when showNames is
  // 0.
  f.state.view.gridPitch = 5;
  f.drawn(h);
  EXPECT_TRUE(f.recorded<Primitive::Text>().empty());
  f.state.view.gridPitch = 15;
  f.state.options.showNames = 0;
  f.drawn(h);
  EXPECT_TRUE(f.recorded<Primitive::Text>().empty());
}

// From (15, 15), the left and top would reach 15 - 75, so they are clipped to 0; the right and
// bottom are 15 + 76 = 91.
TEST(LoadSymbol, UpdateRectangleIsClippedToTheDrawingArea) {
  SymbolFixture f;
  const std::int32_t h = f.place(LOD, 3, 15, 15);
  f.drawn(h);
  EXPECT_EQ(f.view.updateRect(), (Rect{0, 0, 91, 91}));
}

TEST(LoadSymbol, ScreenFactorRoundsEveryCoordinateHalfAwayFromZero) {
  SymbolFixture f;
  f.view.output().devFac = screenFactors(testing_support::kPerMm96);  // 0.878963
  const std::int32_t h = f.place(LOD, 3, 150, 150);
  const Shapes s = f.drawn(h);
  // 150 -> 131.84, 165 -> 145.03, 210 -> 184.58, 142.5 -> 125.25, 157.5 -> 138.44
  EXPECT_EQ(s[1], "Line (132,132)->(132,145)");
  // 142.5 scales to 125.25 and 157.5 to 138.44, while 210 gives 184.58, which rounds up to 185.
  EXPECT_EQ(s[3], "Line (125,185)->(138,185)");
}

// Orientations 0 to 5 advance by one and 5 wraps to 0; any other value starts again at 0.
// Attribute 4 is not touched.
TEST(LoadRotation, CyclesThroughSixOrientationsAndLeavesThePoints) {
  SymbolFixture f;
  const std::int32_t h = f.place(LOD, 3, 150, 150);
  f.table().attr(h, 4) = 11;
  const std::pair<std::int32_t, std::int32_t> steps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4},
                                                         {4, 5}, {5, 0}, {9, 0}, {-2, 0}};
  for (const auto& [before, after] : steps) {
    f.table().attr(h, 3) = before;
    f.table().curRow = h;
    ROTLOD(f.view);
    EXPECT_EQ(f.table().attr(h, 3), after) << before;
  }
  EXPECT_EQ(f.table().attr(h, 4), 11);
  // With no current row, ROTLOD returns without changing anything.
  f.table().curRow = 0;
  ROTLOD(f.view);  // no current element: nothing
}

// TXLOD is given first page 20, so page p of a load is table page 19 + p, and it reports three
// pages.
TEST(LoadLabels, ThreePagesInEveryLanguage) {
  struct Case {
    Language language;
    int page, line;
    const char* text;
  };
  const Case cases[] = {
      {Language::English, 1, 0, "Load"},
      {Language::English, 1, 5, "Active power [MW]     | + Supply"},
      {Language::English, 1, 7, " or"},
      {Language::German, 1, 4, "Drehstromschaltung (1: Stern, 2: Dreieck)"},
      {Language::German, 1, 10, "oder Induktivit\xE4t [mH]"},
      {Language::French, 1, 5,
       "Puissance active [MW]    | + G\xE9n\xE9r\xE9"
       "e"},
      {Language::French, 1, 14, "Circuit (S: S\xE9rie, P: Parall\xE8le)"},
      {Language::French, 2, 0, "Saturation i/ib"},  // English there
      {Language::French, 3, 4, " u/ub values"},
      {Language::Polish, 1, 12, "Nominaly napiecie systemu [kV]"},
      {Language::Polish, 2, 4, " wartosci i/ib"},
      {Language::Portuguese, 1, 0, "Load"},
      {Language::German, 2, 0, "S\xE4ttigung i/ib"},
      {Language::German, 2, 5, "i/ib(1) [pu]"},
      {Language::Polish, 3, 12, "u/ub(8) [pu]"},
  };
  for (const Case& c : cases) {
    FieldLabelTable t;
    int count = 0;
    TXLOD(t, 20, count, c.language);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(t.line(19 + c.page, c.line).trimmed(), c.text) << c.page << "/" << c.line;
  }
  FieldLabelTable t;
  int count = 0;
  TXLOD(t, 20, count, Language::English);
  EXPECT_TRUE(t.line(21, 1).isBlank()) << "page 2 line 2 has no field";
  EXPECT_TRUE(t.line(21, 13).isBlank());
  // Pages 20 to 22 are filled; page 23 stays blank.
  EXPECT_TRUE(t.line(23, 0).isBlank()) << "nothing beyond the three pages";
}

}  // namespace
}  // namespace kalviro
