/*
 * Covers the instrument-transformer (WDL) element: which variant its branch names select, how each
 * symbol standard draws the current and voltage transformers, and where the parts and the name go
 * in each orientation. It also checks colours, zoom-dependent details, rotation and the four label
 * pages. instrumentVariant reads only name slot 2 of the head row and, when given, of the second
 * row. The drawing tests set names through the table and compare the recorded primitives in
 * drawing order. Drawing writes point 1, three steps from the terminal, into attribute columns 4
 * and 5.
 */
#include "elements/instrument_transformer.h"

#include <gtest/gtest.h>

#include "elements/symbol_fixture.h"

namespace kalviro {
namespace {

using testing_support::SymbolFixture;
using Shapes = std::vector<std::string>;

TEST(InstrumentVariant, TheBranchNamesDecide) {
  using V = InstrumentVariant;
  struct Case {
    std::string_view current, voltage;
    bool secondRow;
    V expected;
  };
  // Presence is decided per name: all blanks counts as absent, and any other content, even a
  // single NUL, as present. With neither name present both transformers are drawn. Without a
  // second row only the head's name is examined.
  const Case cases[] = {
      {"CT1", "", true, V::CurrentTransformer},
      {"", "VT1", true, V::VoltageTransformer},
      {"CT1", "VT1", true, V::Both},
      {"", "", true, V::Both},
      {"        ", "", true, V::Both},                               // eight blanks: absent
      {std::string_view("\0", 1), "", true, V::CurrentTransformer},  // a NUL is present
      {"CT1", "", false, V::CurrentTransformer},                     // no second row in the table
  };
  for (const Case& c : cases) {
    // Default rows, with only name slot 2 filled in each case.
    ElementRow head;
    ElementRow second;
    head.name[2] = Name8::truncated(c.current);
    second.name[2] = Name8::truncated(c.voltage);
    EXPECT_EQ(instrumentVariant(head, c.secondRow ? &second : nullptr), c.expected) << c.current << "|" << c.voltage;
  }
}

TEST(InstrumentSymbol, BothTransformersInTheOwnStandard) {
  SymbolFixture f;
  // No names are set, so the variant is Both, drawn along +x.
  const std::int32_t h = f.place(WDL, 4, 150, 150);
  // Along +x, secondary below.  Current transformer at 0.95 steps (x
  // 164.25), voltage transformer at 2.05 (x 180.75); half circles of
  // radius 6.75, circles of 4.5, the tapping dot of radius 2.
  const Shapes expected = {
      "Ellipse [147,147 153,153)", "Line (150,150)->(158,150)", "Arc [158,143 171,157) from (171,150) to (158,150)",
      "Ellipse [179,148 183,152)", "Line (181,150)->(181,158)", "Arc [174,158 188,171) from (188,164) to (174,164)",
      "Line (171,150)->(195,150)", "Ellipse [192,147 198,153)", "Ellipse [160,146 169,155)",
      "Line (164,155)->(164,180)", "Ellipse [176,160 185,169)", "Line (181,169)->(181,180)",
  };
  EXPECT_EQ(f.drawn(h), expected);
  // Point 1 is the far terminal: 150 + 45 = 195.
  EXPECT_EQ(f.table().attr(h, 4), 195);
  EXPECT_EQ(f.table().attr(h, 5), 150);
  EXPECT_EQ(f.view.updateRect(), (Rect{135, 120, 211, 211}));
  const auto arcs = f.recorded<Primitive::Arc>();
  // The arcs are outlines only. The second ellipse, the tapping dot, uses the filled brush 1.
  for (const Primitive& a : arcs) EXPECT_EQ(a.state.brush.style, BrushStyle::Hollow);
  EXPECT_EQ(f.recorded<Primitive::Ellipse>()[1].state.brush, f.view.pens().brush(1)) << "the tapping dot is filled";
}

TEST(InstrumentSymbol, DinAndIecDrawTheCurrentTransformerStraightAndTheVoltageTransformerAsCircles) {
  for (int standard : {1, 2}) {
    SymbolFixture f;
    // The second entry selects standard 1 and the third standard 2. In both, the current
    // transformer becomes a plain line from 158 to 171, and the voltage transformer's half circle
    // becomes a full circle.
    f.state.options.symbolStandard = {0, standard == 1 ? 1 : 0, standard == 2 ? 1 : 0};
    const std::int32_t h = f.place(WDL, 4, 150, 150);
    const Shapes expected = {
        "Ellipse [147,147 153,153)", "Line (150,150)->(158,150)", "Line (158,150)->(171,150)",
        "Ellipse [179,148 183,152)", "Line (181,150)->(181,158)", "Ellipse [176,158 185,167)",
        "Line (171,150)->(195,150)", "Ellipse [192,147 198,153)", "Ellipse [160,146 169,155)",
        "Line (164,155)->(164,180)", "Ellipse [176,163 185,172)", "Line (181,172)->(181,180)",
    };
    EXPECT_EQ(f.drawn(h), expected) << standard;
  }
}

TEST(InstrumentSymbol, OneTransformerAloneMovesToTheMiddle) {
  SymbolFixture f;
  // Only the current transformer is named, so it is drawn alone, moved from 0.95 to 1.45 steps:
  // 150 + 1.45 * 15 = 171.75. Its name appears above.
  const std::int32_t current = f.place(WDL, 4, 150, 150);
  f.table().name(current, 3) = Name8::truncated("CT1");
  const Shapes ct = {
      "Ellipse [147,147 153,153)",
      "Line (150,150)->(165,150)",
      "Arc [165,143 179,157) from (179,150) to (165,150)",  // centre 171.75
      "Line (179,150)->(195,150)",
      "Ellipse [192,147 198,153)",
      "Ellipse [167,146 176,155)",
      "Line (172,155)->(172,180)",
      "Text (173,128) \"CT1\"",
  };
  EXPECT_EQ(f.drawn(current), ct);

  // A second element at the same terminal gets only its second row's name. It is drawn as the
  // voltage transformer alone at 1.55 steps, and no text appears because no current-transformer
  // name is set.
  const std::int32_t voltage = f.place(WDL, 4, 150, 150);
  f.table().name(voltage + 1, 3) = Name8::truncated("VT1");
  const Shapes vt = {
      "Ellipse [147,147 153,153)", "Line (150,150)->(165,150)",
      "Ellipse [171,148 175,152)",  // at 1.55 steps: x 173.25
      "Line (173,150)->(173,158)", "Arc [167,158 180,171) from (180,164) to (167,164)",
      "Line (164,150)->(195,150)",  // the main line runs through
      "Ellipse [192,147 198,153)", "Ellipse [169,160 178,169)",
      "Line (173,169)->(173,180)",
  };
  EXPECT_EQ(f.drawn(voltage), vt) << "no name: only the current transformer's is shown";
}

TEST(InstrumentSymbol, OrientationsAndAnUnknownOneDrawnAsDown) {
  struct Case {
    std::int32_t orient;
    const char* firstLead;
    const char* currentArc;
    Point name;
    HAlign align;
    Rect update;
    std::int32_t p1x, p1y;
  };
  // Orientation 1 turns the symbol up and 2 down, and 3 is drawn exactly like 2. The name sits to
  // the right for 1 (left-aligned) and to the left for 2 and 3 (right-aligned). Point 1 moves
  // three steps along the direction, to y 105 or 195.
  const Case cases[] = {
      {0,
       "Line (150,150)->(158,150)",
       "Arc [158,143 171,157) from (171,150) to (158,150)",
       {173, 128},
       HAlign::Centre,
       {135, 120, 211, 211},
       195,
       150},
      {1,
       "Line (150,150)->(150,143)",
       "Arc [143,129 157,143) from (150,143) to (150,129)",
       {162, 121},
       HAlign::Left,
       {90, 90, 211, 166},
       150,
       105},
      {2,
       "Line (150,150)->(150,158)",
       "Arc [143,158 157,171) from (150,158) to (150,171)",
       {138, 166},
       HAlign::Right,
       {90, 135, 211, 211},
       150,
       195},
      {3,
       "Line (150,150)->(150,158)",
       "Arc [143,158 157,171) from (150,158) to (150,171)",
       {138, 166},
       HAlign::Right,
       {90, 135, 211, 211},
       150,
       195},
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    const std::int32_t h = f.place(WDL, 4, 150, 150, c.orient);
    f.table().name(h, 3) = Name8::truncated("W");
    f.table().name(h + 1, 3) = Name8::truncated("V");
    const Shapes s = f.drawn(h);
    EXPECT_EQ(s[1], c.firstLead) << c.orient;
    EXPECT_EQ(s[2], c.currentArc) << c.orient;
    const auto texts = f.recorded<Primitive::Text>();
    // Both names are set, yet only one text is drawn.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].as<Primitive::Text>()->reference, c.name) << c.orient;
    EXPECT_EQ(texts[0].state.textAlign.horizontal, c.align) << c.orient;
    EXPECT_EQ(f.view.updateRect(), c.update) << c.orient;
    EXPECT_EQ(f.table().attr(h, 4), c.p1x) << c.orient;
    EXPECT_EQ(f.table().attr(h, 5), c.p1y) << c.orient;
  }
}

TEST(InstrumentSymbol, TheSecondaryNeverTakesTheLevelColourButTurnsGreyWithThePrimary) {
  SymbolFixture f;
  const std::int32_t h = f.place(WDL, 4, 150, 150);
  // Parameter 1 of the head row gives the primary level pen 4.
  f.table().param(h, 1) = Param6::truncated("110");
  f.drawn(h);
  const auto& p = f.device.primitives();
  EXPECT_EQ(p[1].state.pen, f.view.pens().thin(4)) << "primary in the level's colour";
  EXPECT_EQ(p.back().state.pen, f.view.pens().thin(1)) << "secondary black";

  f.table().attr(h, 8) = 1;
  f.drawn(h);
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().thin(12));
  EXPECT_EQ(f.device.primitives().back().state.pen, f.view.pens().thin(12));
  // Drawn with 0 as the second argument, every recorded pen is white.
  f.drawn(h, 0);
  for (const Primitive& q : f.device.primitives()) EXPECT_EQ(q.state.pen.colour, colours::kWhite);
}

TEST(InstrumentSymbol, NoTappingDotAndNoNameAtTheSmallestZoom) {
  SymbolFixture f;
  // At pitch 5 with dot radius 1, the tapping dot and the name are both left out.
  f.state.view.gridPitch = 5;
  f.state.view.dotRadius = 1;
  const std::int32_t h = f.place(WDL, 4, 150, 150);
  f.table().name(h, 3) = Name8::truncated("W");
  f.table().name(h + 1, 3) = Name8::truncated("V");
  f.drawn(h);
  // Terminal dots and the two secondary circles: no tapping dot.
  EXPECT_EQ(f.recorded<Primitive::Ellipse>().size(), 4u);
  EXPECT_TRUE(f.recorded<Primitive::Text>().empty());
}

TEST(InstrumentRotation, RightUpDownAndAStoredThreeTurnsToRight) {
  SymbolFixture f;
  const std::int32_t h = f.place(WDL, 4, 150, 150);
  // Only three orientations cycle: 0 to 1, 1 to 2, 2 to 0. A stored 3 or -1 also goes to 0.
  const std::pair<std::int32_t, std::int32_t> steps[] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {-1, 0}};
  for (const auto& [before, after] : steps) {
    f.table().attr(h, 3) = before;
    f.table().curRow = h;
    ROTWDL(f.view);
    EXPECT_EQ(f.table().attr(h, 3), after) << before;
    // Column 6 keeps the terminal's x, 150, after each turn.
    EXPECT_EQ(f.table().attr(h, 6), 150);
  }
}

TEST(InstrumentLabels, FourPages) {
  struct Case {
    Language language;
    int page, line;
    const char* text;
  };
  // Some French, Polish and Portuguese entries expect English wording. Each expected string is
  // compared after trimming.
  const Case cases[] = {
      {Language::English, 1, 7, " Current transformer:"},
      {Language::English, 1, 14, "Node number of generator side (1 / 2)"},
      {Language::German, 1, 8, "Nennstrom, prim\xE4r [A]"},
      {Language::French, 1, 12,
       "Xh R\xE9"
       "actance magnitisante[kOhm]"},
      {Language::French, 1, 13, "Sec. branch name (max. 5 chars)"},
      {Language::French, 1, 14, "Nom noeud cot\xE9 g\xE9n\xE9rateur (1 / 2)"},
      {Language::French, 2, 3, "Nom tranformateur"},
      {Language::French, 3, 3, " Current transformer"},
      {Language::Polish, 1, 13, "Nazwa galezi strony wtornej (max. 5 znakow)"},
      {Language::Polish, 3, 3, " Przekladnik pradowy"},
      {Language::German, 4, 4, " u/ub-Werte"},
      {Language::Portuguese, 2, 0, "Voltage"},
  };
  for (const Case& c : cases) {
    FieldLabelTable t;
    int count = 0;
    TXWDL(t, 30, count, c.language);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(t.line(29 + c.page, c.line).trimmed(), c.text) << c.page << "/" << c.line;
  }
  FieldLabelTable t;
  int count = 0;
  TXWDL(t, 30, count, Language::English);
  // Page 2 has exactly three fields.
  int fields = 0;
  // A line counts as a field only when it is not blank and the table marks it as declaring a
  // field.
  for (int line = 1; line < 15; ++line) fields += !t.line(31, line).isBlank() && t.declaresField(31, line);
  EXPECT_EQ(fields, 3);
}

}  // namespace
}  // namespace kalviro
