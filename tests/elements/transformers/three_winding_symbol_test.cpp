/*
 * Checks the three-winding transformer symbol for each orientation. addTr3 places it with point 2
 * at (300, 300) and fills its name, voltages, connections, star points and autotransformer mark
 * from a Tr3. In the straight orientations winding 1 is a circle on its lead, with windings 2 and
 * 3 beside each other. In the bent orientations 4–7 the "SPAR" mark turns the higher-voltage
 * winding of 1 and 2 into an arc. Winding 3 adds star, delta, reactor and earth marks by its
 * connection. A tap-control row adds an arrow at the winding its side digit names. Inactive
 * elements draw grey, and the smallest zoom drops the name.
 */
#include <gtest/gtest.h>

#include "elements/transformers/transformer_fixture.h"
#include "elements/transformers/transformer_symbols.h"

namespace kalviro {
namespace {

using testing_support::TransformerFixture;
using Shapes = std::vector<std::string>;

// A three-winding transformer T3W with point 2 at (300, 300) (nominal pixels
// at 1:1) and windings at 110, 20 and 10 kV; connections, star points and
// the autotransformer mark as given.
struct Tr3 {
  // Callers use C++20 designated initializers, so the fields they name must appear in this
  // declaration order.
  std::int32_t orient = 0;
  std::array<std::string_view, 3> voltage = {"110", "20", "10"};
  // Empty connections draw no star or delta marks. Each winding's star point field is filled by
  // default (S1, S2, S3).
  std::array<std::string_view, 3> connection = {"", "", ""};
  std::array<std::string_view, 3> star = {"S1", "S2", "S3"};
  std::string_view mark = "";
};

std::int32_t addTr3(TransformerFixture& f, const Tr3& t) {
  const std::int32_t h = f.placeTransformer(TR3, t.orient);
  f.set(h, TR3_NAME, "T3W");
  f.set(h, TR3_AUTOTRANSFORMER_MARK, t.mark);
  for (int k = 1; k <= 3; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    // The TR3_* macros take the winding number 1 to 3, and the arrays take index 0 to 2.
    f.set(h, TR3_UN(k), t.voltage[i]);
    f.set(h, TR3_CONNECTION(k), t.connection[i]);
    f.set(h, TR3_STAR(k), t.star[i]);
  }
  return h;
}

TEST(ThreeWindingSymbol, StraightFormWithWindingsTwoAndThreeSideBySide) {
  TransformerFixture f;
  const std::int32_t h = addTr3(f, {.orient = 0});
  // Winding circles have radius 18 (box 36 wide). Leads end in filled terminal dots 6 wide.
  const Shapes expected = {
      // winding 1: dot, lead to its circle, circle of radius 18 around (268, 300)
      "Ellipse [297,297 303,303)", "Line (300,300)->(286,300)", "Ellipse [250,282 286,318)",
      // winding 2 around (242, 315): circle, lead leaving at 45 degrees, terminal dot
      "Ellipse [224,297 260,333)", "Line (229,328)->(224,330)", "Line (224,330)->(210,330)",
      "Ellipse [207,327 213,333)",
      // winding 3 around (242, 285)
      "Ellipse [224,267 260,303)", "Line (229,272)->(224,270)", "Line (224,270)->(210,270)",
      "Ellipse [207,267 213,273)",
      "Text (255,252) \"T3W\""};
  EXPECT_EQ(f.drawn(h), expected);
  const auto& p = f.device.primitives();
  const PenSet& pens = f.view.pens();
  // Windings 1, 2 and 3 draw in colours 4, 7 and 8 respectively. Circles are hollow and terminal
  // dots are filled in their winding's colour.
  EXPECT_EQ(p[0].state.pen, pens.thin(4));
  EXPECT_EQ(p[3].state.pen, pens.thin(7));
  EXPECT_EQ(p[6].state.brush, pens.brush(7));
  EXPECT_EQ(p[7].state.pen, pens.thin(8));
  EXPECT_EQ(p[10].state.brush, pens.brush(8));
  EXPECT_EQ(p[7].state.brush, Brush::hollow());
  EXPECT_EQ(p[11].state.textAlign, (TextAlign{HAlign::Centre, VAlign::Top}));
  // 120 nominal pixels, or 8 steps of 15, on each side of point 2. The right and bottom edges are
  // exclusive, hence 421.
  EXPECT_EQ(f.view.updateRect(), (Rect{180, 180, 421, 421})) << "eight grid steps around point 2";
}

TEST(ThreeWindingSymbol, AutotransformerDrawsTheHigherVoltageOfWindingsOneAndTwoWithoutMarks) {
  const Shapes winding3 = {"Ellipse [327,256 363,292)", "Line (345,256)->(345,240)", "Ellipse [342,237 348,243)"};
  const Shapes delta3 = {"Line (345,267)->(351,278)", "Line (351,278)->(339,278)", "Line (339,278)->(345,267)"};
  // Concatenates the expected groups in drawing order: windings, winding 3's circle, the star
  // marks, the delta and the name.
  const auto join = [](std::initializer_list<Shapes> parts) {
    Shapes out;
    for (const Shapes& s : parts) out.insert(out.end(), s.begin(), s.end());
    return out;
  };
  // Winding 1 at the higher voltage: the arc, and marks only at winding 2.
  TransformerFixture f;
  // Winding 1 at 110 kV is higher, so it is drawn as an arc ending at the lead and winding 2 keeps
  // its circle. Star and earth marks appear at winding 2's centre (352, 300), and winding 3's
  // delta is drawn.
  EXPECT_EQ(f.drawn(addTr3(f, {.orient = 4, .connection = {"Y", "Y", "D"}, .star = {"", "", ""}, .mark = "SPAR"})),
            join({{"Ellipse [297,297 303,303)", "Line (300,300)->(320,300)",
                   "Arc [320,282 370,318) from (352,282) to (320,300)", "Ellipse [334,282 370,318)",
                   "Line (370,300)->(390,300)", "Ellipse [387,297 393,303)"},
                  winding3,
                  {"Line (352,300)->(352,293)", "Line (352,300)->(358,304)", "Line (352,300)->(346,304)",
                   "Line (352,300)->(352,323)", "Line (360,323)->(345,323)", "Line (357,326)->(347,326)",
                   "Line (354,328)->(350,328)"},
                  delta3, {"Text (368,267) \"T3W\""}}));

  // Winding 2 at the higher voltage: no circle and no marks for it.
  TransformerFixture g;
  // With winding 2 higher, winding 1's circle is drawn and winding 2 gets neither circle nor
  // marks. The star moves to winding 1's centre at x 338.
  EXPECT_EQ(g.drawn(addTr3(g, {.orient = 4, .voltage = {"20", "110", "10"}, .connection = {"Y", "Y", "D"},
                               .star = {"", "", ""}, .mark = "SPAR"})),
            join({{"Ellipse [297,297 303,303)", "Line (300,300)->(320,300)", "Ellipse [320,282 356,318)",
                   "Line (370,300)->(390,300)", "Ellipse [387,297 393,303)"},
                  winding3,
                  {"Line (338,300)->(338,293)", "Line (338,300)->(344,304)", "Line (338,300)->(332,304)",
                   "Line (338,300)->(338,323)", "Line (346,323)->(331,323)", "Line (343,326)->(333,326)",
                   "Line (340,328)->(336,328)"},
                  delta3, {"Text (368,267) \"T3W\""}}));
}

TEST(ThreeWindingSymbol, AutotransformerArcInEveryBentOrientation) {
  const struct {
    std::int32_t orient;
    std::string_view arc;
  } cases[] = {
      {4, "Arc [320,282 370,318) from (352,282) to (320,300)"},
      {5, "Arc [282,230 318,280) from (282,248) to (300,280)"},
      {6, "Arc [230,282 280,318) from (248,318) to (280,300)"},
      {7, "Arc [282,320 318,370) from (318,352) to (300,320)"},
  };
  for (const auto& c : cases) {
    TransformerFixture f;
    // Index 2 is the shape that follows the dot and the first lead, where the arc replaces the
    // circle.
    EXPECT_EQ(f.drawn(addTr3(f, {.orient = c.orient, .mark = "SPAR"}))[2], c.arc) << c.orient;
  }
  // In the straight orientations the mark changes nothing.
  TransformerFixture plain, marked;
  // Orientation 1 is straight, so the mark draws exactly what an unmarked transformer draws.
  EXPECT_EQ(marked.drawn(addTr3(marked, {.orient = 1, .mark = "SPAR"})), plain.drawn(addTr3(plain, {.orient = 1})));
}

TEST(ThreeWindingSymbol, WindingThreeMarksByConnectionStarPointAndReactor) {
  const struct {
    const char* what;
    std::string_view connection, star, r, x, earth;
    // The 5 base lines are the leads: one for winding 1 and two each for windings 2 and 3.
    std::size_t lines;  // beyond the leads: star 3, earth 4, reactor stem and box 5, its earth 4, delta 3
    std::size_t boxes;
  } cases[] = {
      {"delta whatever its star point", "D", "", "5", "10", "", 3, 0},
      {"lower-case delta", "d", "S3", "", "", "", 3, 0},
      {"star earthed directly", "Y", "", "", "", "", 7, 0},
      {"reactance, earthed", "Y", "S3", "0", "12", "", 12, 1},
      {"both, ending at a node", "y", "S3", "5", "10", "E1", 8, 1},
      {"resistance only", "Y", "S3", "4", "-1", "", 12, 0},
      {"neither: only the star", "Y", "S3", "0", "0", "", 3, 0},
      {"connection not left-justified", " Y", "", "", "", "", 0, 0},
      {"unknown connection", "Z", "", "", "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TransformerFixture f;
    const std::int32_t h = addTr3(f, {.orient = 0, .connection = {"", "", c.connection}, .star = {"S1", "S2", c.star}});
    f.set(h, TR3_REACTOR_R(3), c.r);
    f.set(h, TR3_REACTOR_X(3), c.x);
    f.set(h, TR3_REACTOR_EARTH(3), c.earth);
    f.drawn(h);
    EXPECT_EQ(f.recorded<Primitive::Line>().size(), 5 + c.lines);
    EXPECT_EQ(f.recorded<Primitive::Rectangle>().size(), c.boxes);
  }
}

TEST(ThreeWindingSymbol, ReactorBoxAndEarthSymbolDirectionsOfWindingThree) {
  // Orientation 0: winding 3 around (242, 285) earths to the left and has
  // its reactor upwards.
  TransformerFixture f;
  const std::int32_t earthed = addTr3(f, {.orient = 0, .connection = {"", "", "Y"}, .star = {"S1", "S2", ""}});
  const Shapes s = f.drawn(earthed);
  // Shapes 0–10 are the windings and 11–13 the star, so 14 is the first earth line, running left
  // from winding 3's centre.
  EXPECT_EQ(s[14], "Line (242,285)->(220,285)");
  TransformerFixture g;
  const std::int32_t h = addTr3(g, {.orient = 0, .connection = {"", "", "Y"}});
  g.set(h, TR3_REACTOR_X(3), "12");
  g.drawn(h);
  const auto boxes = g.recorded<Primitive::Rectangle>();
  ASSERT_EQ(boxes.size(), 1u);
  // The box is 10 wide, centred on x 242, and lies above winding 3's centre at y 285.
  EXPECT_EQ(testing_support::shapeText(boxes[0]), "Rectangle [237,240 247,264)");
  EXPECT_EQ(boxes[0].state.brush, g.view.pens().brush(8)) << "filled in winding 3's colour";
}

TEST(ThreeWindingSymbol, OrientationSixTurnsTheStarsOfWindingsOneAndTwo) {
  TransformerFixture f;
  const Shapes s = f.drawn(addTr3(f, {.orient = 6, .connection = {"Y", "Y", "Y"}}));
  // The last ten shapes minus the final name are the nine star lines, three for each winding.
  // Windings 1 and 2 have their stems turned downwards in this orientation.
  const Shapes stars(s.end() - 10, s.end() - 1);
  EXPECT_EQ(stars, (Shapes{"Line (268,300)->(268,308)", "Line (268,300)->(274,296)", "Line (268,300)->(262,296)",
                           "Line (242,300)->(242,308)", "Line (242,300)->(248,296)", "Line (242,300)->(236,296)",
                           "Line (255,326)->(255,319)", "Line (255,326)->(261,330)", "Line (255,326)->(249,330)"}));
}

TEST(ThreeWindingSymbol, TapArrowAtTheWindingItsSideNames) {
  const struct {
    std::int32_t orient;
    std::array<std::string_view, 3> shaft;  // at winding 1, 2, 3
  } cases[] = {
      {0, {"(280,321)->(274,279)", "(230,336)->(236,294)", "(221,273)->(263,279)"}},
      {1, {"(279,320)->(321,326)", "(264,370)->(306,364)", "(327,379)->(321,337)"}},
      {2, {"(320,321)->(326,279)", "(370,306)->(364,264)", "(337,327)->(379,321)"}},
      {3, {"(279,280)->(321,274)", "(294,230)->(336,236)", "(273,263)->(279,221)"}},
      {4, {"(320,321)->(326,279)", "(370,321)->(364,279)", "(324,262)->(366,268)"}},
      {5, {"(279,280)->(321,274)", "(279,230)->(321,236)", "(262,276)->(268,234)"}},
      {6, {"(280,321)->(274,279)", "(230,321)->(236,279)", "(234,338)->(276,332)"}},
      {7, {"(279,320)->(321,326)", "(279,370)->(321,364)", "(338,366)->(332,324)"}},
  };
  for (const auto& c : cases) {
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(testing::Message() << "orientation " << c.orient << " winding " << k);
      TransformerFixture f;
      const std::int32_t h = addTr3(f, {.orient = c.orient});
      // Control "1" switches the tap row on, and the side digit '1' to '3' names the winding.
      f.set(h, TAP_CONTROL(kTr3TapRow), "1");
      f.set(h, TAP_SIDE(kTr3TapRow), std::string(1, static_cast<char>('0' + k)));
      const Shapes s = f.drawn(h);
      // The arrow's shaft is fourth from the end, followed by its two head lines and the name.
      EXPECT_EQ(s[s.size() - 4], "Line " + std::string(c.shaft[static_cast<std::size_t>(k - 1)]));
      const std::int32_t colour = std::array{4, 7, 8}[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(f.device.primitives()[s.size() - 4].state.pen, f.view.pens().thin(colour));
    }
  }
}

TEST(ThreeWindingSymbol, TapArrowOnlyForALeftJustifiedControlAndWindingNumber) {
  const struct {
    std::string_view control, side;
    std::int32_t colour;  // 0: no arrow
    std::int32_t request = 1;
  } cases[] = {
      {"1", "3", 8},  {"0", "3", 12},  // regulation off: grey on an active element
      {"0", "3", 0, 0},                // erasing: white
      {"2", "3", 0},  {" 1", "3", 0}, {"1", " 3", 0}, {"1", "4", 0}, {"1", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.control << "\" \"" << c.side << '"');
    TransformerFixture f;
    const std::int32_t h = addTr3(f, {.orient = 0});
    f.set(h, TAP_CONTROL(kTr3TapRow), c.control);
    f.set(h, TAP_SIDE(kTr3TapRow), c.side);
    f.drawn(h, c.request);
    const auto lines = f.recorded<Primitive::Line>();
    const bool arrow = c.colour != 0 || c.request == 0;
    // 5 leads, plus 3 arrow lines when the arrow is drawn.
    ASSERT_EQ(lines.size(), arrow ? 8u : 5u);
    if (arrow) {
      EXPECT_EQ(lines.back().state.pen, f.view.pens().thin(c.colour));
    }
  }
}

TEST(ThreeWindingSymbol, GreyWhenInactiveAndNoNameAtTheSmallestZoom) {
  TransformerFixture f;
  const std::int32_t h = addTr3(f, {.orient = 2, .connection = {"Y", "D", "Y"}});
  // Attribute 8 = 1 makes every line grey (colour 12), while the name text keeps colour 1.
  f.table().attr(h, 8) = 1;
  f.drawn(h);
  for (const Primitive& p : f.device.primitives()) {
    if (p.as<Primitive::Text>())
      EXPECT_EQ(p.state.textColour, f.view.pens().textColour(1)) << "the name stays black";
    else
      EXPECT_EQ(p.state.pen, f.view.pens().thin(12)) << toString(p);
  }

  TransformerFixture small;
  // Grid pitch 5 is the smallest zoom: no name is drawn, but the arrow remains.
  small.state.view.gridPitch = 5;
  const std::int32_t s = addTr3(small, {.orient = 0});
  small.set(s, TAP_CONTROL(kTr3TapRow), "1");
  small.set(s, TAP_SIDE(kTr3TapRow), "2");
  small.drawn(s);
  EXPECT_TRUE(small.recorded<Primitive::Text>().empty());
  EXPECT_EQ(small.recorded<Primitive::Line>().size(), 8u) << "the arrow still";
  // Point 2 scales to 300 × 5 / 15 = 100, and the terminal dot keeps its 6-pixel size around it.
  EXPECT_EQ(small.recorded<Primitive::Ellipse>()[0].as<Primitive::Ellipse>()->box, (Rect{97, 97, 103, 103}));
}

TEST(ThreeWindingSymbol, NameAnchorsPerOrientation) {
  const struct {
    std::int32_t orient;
    std::string_view text;
    HAlign align;
  } cases[] = {
      {0, "Text (255,252) \"T3W\"", HAlign::Centre}, {1, "Text (323,327) \"T3W\"", HAlign::Left},
      {2, "Text (345,252) \"T3W\"", HAlign::Centre}, {3, "Text (323,258) \"T3W\"", HAlign::Left},
      {4, "Text (368,267) \"T3W\"", HAlign::Left},   {5, "Text (279,222) \"T3W\"", HAlign::Right},
      {6, "Text (279,315) \"T3W\"", HAlign::Left},   {7, "Text (318,312) \"T3W\"", HAlign::Left},
      {8, "Text (255,252) \"T3W\"", HAlign::Centre},  // an unknown orientation draws as 0
  };
  for (const auto& c : cases) {
    TransformerFixture f;
    EXPECT_EQ(f.drawn(addTr3(f, {.orient = c.orient})).back(), c.text) << c.orient;
    EXPECT_EQ(f.device.primitives().back().state.textAlign, (TextAlign{c.align, VAlign::Top}));
  }
  // A name that starts with NUL, or is all blanks, draws no text.
  for (std::string_view name : {std::string_view("\0       ", 8), std::string_view("        ")}) {
    TransformerFixture f;
    const std::int32_t h = addTr3(f, {.orient = 0});
    f.set(h, TR3_NAME, name);
    f.drawn(h);
    EXPECT_TRUE(f.recorded<Primitive::Text>().empty());
  }
}

}  // namespace
}  // namespace kalviro
