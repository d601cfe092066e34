#include <gtest/gtest.h>

#include "elements/transformers/transformer_fixture.h"
#include "elements/transformers/transformer_symbols.h"

namespace kalviro {
namespace {

using testing_support::TransformerFixture;
using Shapes = std::vector<std::string>;

// A two-winding transformer T1 with point 2 at (300, 300) (nominal pixels at
// 1:1), winding 1 at 110 kV and winding 2 at 20 kV, vector group `group`,
// both star points named (no earthing marks) unless given blank.
struct Trf {
  std::int32_t orient = 0;
  std::string_view group = "Yd";
  std::string_view u1 = "110", u2 = "20";
  std::string_view star1 = "S1", star2 = "S2";
};

std::int32_t addTrf(TransformerFixture& f, const Trf& t) {
  const std::int32_t h = f.placeTransformer(TRF, t.orient);
  f.set(h, TRF_NAME, "T1");
  f.set(h, TRF_VECTOR_GROUP, t.group);
  f.set(h, TRF_UN1, t.u1);
  f.set(h, TRF_UN2, t.u2);
  f.set(h, TRF_STAR1, t.star1);
  f.set(h, TRF_STAR2, t.star2);
  return h;
}

bool contains(const Shapes& s, std::string_view shape) { return std::find(s.begin(), s.end(), shape) != s.end(); }

TEST(TwoWindingSymbol, OrientationOneWithStarEarthedAndDelta) {
  TransformerFixture f;
  const std::int32_t h = addTrf(f, {.orient = 1, .star1 = ""});
  const Shapes expected = {
      // winding 1: dot at point 2, lead, circle of centre A(1.8) and radius G
      "Ellipse [297,297 303,303)", "Line (300,300)->(300,312)", "Ellipse [285,312 315,342)",
      // winding 2: circle of centre A(3.2), lead, dot at point 1
      "Ellipse [285,333 315,363)", "Line (300,363)->(300,375)", "Ellipse [297,372 303,378)",
      // star at M1 = (300, 322) with its earth symbol to the left
      "Line (300,322)->(300,315)", "Line (300,322)->(306,326)", "Line (300,322)->(294,326)",
      "Line (300,322)->(278,322)", "Line (278,315)->(278,330)", "Line (274,317)->(274,327)",
      "Line (272,320)->(272,324)",
      // delta at M2 = (300, 352)
      "Line (300,345)->(306,356)", "Line (306,356)->(294,356)", "Line (294,356)->(300,345)",
      "Text (317,330) \"T1\""};
  EXPECT_EQ(f.drawn(h), expected);
  EXPECT_EQ(f.point1(h), (ModelPoint{300, 375}));

  const auto& p = f.device.primitives();
  const PenSet& pens = f.view.pens();
  EXPECT_EQ(p[0].state.pen, pens.thin(4)) << "winding 1 in the 110 kV colour";
  EXPECT_EQ(p[0].state.brush, pens.brush(4));
  EXPECT_EQ(p[1].state.brush, pens.brush(0)) << "white brush after the dot";
  EXPECT_EQ(p[2].state.brush, Brush::hollow()) << "circles are outlines";
  EXPECT_EQ(p[3].state.pen, pens.thin(7)) << "winding 2 in the 20 kV colour";
  EXPECT_EQ(p[5].state.brush, pens.brush(7));
  EXPECT_EQ(p[6].state.pen, pens.thin(4)) << "the star belongs to winding 1";
  EXPECT_EQ(p[13].state.pen, pens.thin(7)) << "the delta to winding 2";
  EXPECT_EQ(p[16].state.textAlign, (TextAlign{HAlign::Left, VAlign::Top}));
  EXPECT_EQ(p[16].state.textColour, pens.textColour(1));
}

// Which winding carries which mark: the upper-case letter marks the
// higher-voltage winding, the lower-case letter the other.
TEST(TwoWindingSymbol, WindingMarksFollowTheVoltagesAndTheVectorGroup) {
  // Orientation 1: mark points M1 = (300, 322) and M2 = (300, 352).
  const auto marksAt = [](const Shapes& s, int y) {
    const std::string at = std::to_string(y);
    const bool star = contains(s, "Line (300," + at + ")->(300," + std::to_string(y - 7) + ")");
    const bool delta = contains(s, "Line (300," + std::to_string(y - 7) + ")->(306," + std::to_string(y + 4) + ")");
    return star ? (delta ? "both" : "star") : (delta ? "delta" : "none");
  };
  const struct {
    std::string_view group, u1, u2;
    std::string_view at1, at2;
  } cases[] = {
      {"Yd", "110", "20", "star", "delta"},
      {"Yd", "20", "110", "delta", "star"},  // winding 2 is the higher-voltage one
      {"Dy", "110", "20", "delta", "star"},
      {"Dy", "10", "110", "star", "delta"},
      {"Yy", "20", "20", "star", "star"},
      {"Dd", "110", "20", "delta", "delta"},
      {"YD", "110", "20", "star", "none"},   // an upper-case second letter marks nothing
      {"yd", "110", "20", "none", "delta"},  // nor a lower-case first one
      {"yy", "110", "20", "none", "star"},
      {"Xd", "110", "20", "none", "delta"},
      {"  ", "110", "20", "none", "none"},
      {"Yd", "abc", "20", "delta", "star"},  // unreadable counts as 0 kV: the lower one
      {"Yd", "", "", "star", "delta"},       // both 0: winding 1 is the higher
      // The autotransformer: one star, always in circle 2.
      {"Y0", "110", "20", "none", "star"},
      {"Y0", "20", "110", "none", "star"},
  };
  for (const auto& c : cases) {
    TransformerFixture f;
    const Shapes s = f.drawn(addTrf(f, {.orient = 1, .group = c.group, .u1 = c.u1, .u2 = c.u2}));
    EXPECT_EQ(marksAt(s, 322), c.at1) << c.group << " " << c.u1 << "/" << c.u2;
    EXPECT_EQ(marksAt(s, 352), c.at2) << c.group << " " << c.u1 << "/" << c.u2;
  }
}

TEST(TwoWindingSymbol, AutotransformerDrawsWindingOneAsAnArcWithOneEarthedStar) {
  TransformerFixture f;
  const Shapes expected = {
      "Ellipse [297,297 303,303)", "Line (300,300)->(288,300)",
      // from the end of lead 1 over the far side to above circle 2
      "Arc [225,285 288,315) from (288,300) to (252,285)",
      "Ellipse [237,285 267,315)", "Line (237,300)->(225,300)", "Ellipse [222,297 228,303)",
      // the common star at M2 = (247, 300), earthed downwards
      "Line (247,300)->(247,293)", "Line (247,300)->(253,304)", "Line (247,300)->(241,304)",
      "Line (247,300)->(247,323)", "Line (255,323)->(240,323)", "Line (252,326)->(242,326)", "Line (249,328)->(245,328)",
      "Text (263,270) \"T1\""};
  EXPECT_EQ(f.drawn(addTrf(f, {.orient = 0, .group = "Y0", .star1 = "", .star2 = ""})), expected);
  EXPECT_EQ(f.device.primitives()[6].state.pen, f.view.pens().thin(7)) << "in winding 2's colour";

  // The arc in the other orientations: from the end of lead 1 round the far side.
  const struct {
    std::int32_t orient;
    std::string_view arc;
  } arcs[] = {
      {1, "Arc [285,312 315,375) from (315,348) to (300,312)"},
      {2, "Arc [375,285 312,315) from (348,285) to (312,300)"},
      {3, "Arc [285,225 315,288) from (300,288) to (315,252)"},
  };
  for (const auto& a : arcs) {
    TransformerFixture g;
    EXPECT_EQ(g.drawn(addTrf(g, {.orient = a.orient, .group = "Y0"}))[2], a.arc) << a.orient;
  }
}

TEST(TwoWindingSymbol, AutotransformerStarIsEarthedByTheLowerVoltageSide) {
  // Winding 2 at the higher voltage: the star in circle 2, in its colour,
  // earthed through winding 1's (the lower side's) star point and reactor.
  TransformerFixture f;
  const std::int32_t h = addTrf(f, {.orient = 2, .group = "Y0", .u1 = "20", .u2 = "110", .star1 = "N5", .star2 = ""});
  f.set(h, TRF_REACTOR_SIDE, "US");
  f.set(h, TRF_REACTOR_R, "0");
  f.set(h, TRF_REACTOR_X, "10");
  f.drawn(h);
  const auto boxes = f.recorded<Primitive::Rectangle>();
  ASSERT_EQ(boxes.size(), 1u) << "a reactance box below the star";
  EXPECT_EQ(testing_support::shapeText(boxes[0]), "Rectangle [347,321 357,345)");
  EXPECT_EQ(boxes[0].state.pen, f.view.pens().thin(4));
}

TEST(TwoWindingSymbol, ReactorBelongsToTheSideItsConnectionNames) {
  const struct {
    std::string_view side, u1, u2;
    std::string_view r, x, earth;
    std::size_t boxesAt1, boxesAt2;  // filled boxes below M1 = (322, 300), M2 = (352, 300) at orientation 2
    bool earthed;
  } cases[] = {
      {"OS", "110", "20", "5", "10", "", 1, 0, true},
      {"HV", "110", "20", "5", "10", "", 1, 0, true},
      {"OS", "20", "110", "5", "10", "", 0, 1, true},  // the higher-voltage side is winding 2
      {"LV", "110", "20", "0", "10", "E1", 0, 1, false},
      {"US", "110", "20", "", "", "", 0, 0, false},    // no R, no X: no mark
      {"XX", "110", "20", "5", "10", "", 0, 0, false}, // an unknown side has no reactor
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.u1 << "/" << c.u2);
    TransformerFixture f;
    const std::int32_t h = addTrf(f, {.orient = 2, .group = "Yy", .u1 = c.u1, .u2 = c.u2});
    f.set(h, TRF_REACTOR_SIDE, c.side);
    f.set(h, TRF_REACTOR_R, c.r);
    f.set(h, TRF_REACTOR_X, c.x);
    f.set(h, TRF_REACTOR_EARTH, c.earth);
    const Shapes s = f.drawn(h);
    std::size_t at1 = 0, at2 = 0;
    for (const Primitive& p : f.recorded<Primitive::Rectangle>()) {
      const Rect& b = p.as<Primitive::Rectangle>()->box;
      (b.left < 330 ? at1 : at2) += 1;
    }
    EXPECT_EQ(at1, c.boxesAt1);
    EXPECT_EQ(at2, c.boxesAt2);
    EXPECT_EQ(contains(s, "Line (322,345)->(322,353)") || contains(s, "Line (352,345)->(352,353)"), c.earthed);
  }
}

TEST(TwoWindingSymbol, TapArrowAtTheRegulatedWindingInItsColourOrGrey) {
  const struct {
    std::int32_t orient;
    std::string_view control, side, u1, u2;
    std::optional<std::string> arrow;  // its shaft
    std::int32_t colour;
  } cases[] = {
      // a = 1 at orientation 1: at M1 (300, 322) side +1, at M2 (300, 352) side -1
      {1, "1", "OS", "110", "20", "Line (279,334)->(321,328)", 4},
      {1, "1", "US", "110", "20", "Line (279,340)->(321,346)", 7},
      {1, "1", "OS", "20", "110", "Line (279,340)->(321,346)", 4},
      {1, "0", "OS", "110", "20", "Line (279,334)->(321,328)", 12},  // regulation off: grey
      // a = 2 at orientation 0: M1 = (277, 300) side -1, M2 = (247, 300) side +1
      {0, "1", "OS", "110", "20", "Line (265,321)->(271,279)", 4},
      {0, "1", "US", "110", "20", "Line (259,321)->(253,279)", 7},
      {2, "1", "OS", "110", "20", "Line (334,321)->(328,279)", 4},
      {3, "1", "OS", "110", "20", "Line (279,265)->(321,271)", 4},
      {1, "2", "OS", "110", "20", std::nullopt, 0},
      {1, "1", "HV", "110", "20", std::nullopt, 0},  // only OS and US name the side
      {1, " 1", "OS", "110", "20", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orient << " control " << c.control << " side " << c.side);
    TransformerFixture f;
    const std::int32_t h = addTrf(f, {.orient = c.orient, .group = "  ", .u1 = c.u1, .u2 = c.u2});
    f.set(h, TAP_CONTROL(kTrfTapRow), c.control);
    f.set(h, TAP_SIDE(kTrfTapRow), c.side);
    const Shapes s = f.drawn(h);
    ASSERT_EQ(s.size(), c.arrow ? 10u : 7u);
    if (!c.arrow) continue;
    EXPECT_EQ(s[6], *c.arrow);
    EXPECT_EQ(f.device.primitives()[6].state.pen, f.view.pens().thin(c.colour));
  }
}

TEST(TwoWindingSymbol, ColoursOfAnInactiveErasedOrUncolouredTransformer) {
  const struct {
    const char* what;
    std::int32_t request, inactive, levels;
    std::int32_t winding1, winding2, tap, text;
  } cases[] = {
      {"inactive", 1, 1, 1, 12, 12, 12, 1},  // the name stays black
      {"erasing", 0, 0, 1, 0, 0, 0, 0},
      {"erasing inactive", 0, 1, 1, 0, 0, 0, 0},
      {"levels off", 1, 0, 0, 1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TransformerFixture f;
    f.state.options.levelsColoured = c.levels;
    const std::int32_t h = addTrf(f, {.orient = 1});
    f.table().attr(h, 8) = c.inactive;
    f.set(h, TAP_CONTROL(kTrfTapRow), "1");
    f.set(h, TAP_SIDE(kTrfTapRow), "OS");
    f.drawn(h, c.request);
    const auto& p = f.device.primitives();
    const PenSet& pens = f.view.pens();
    EXPECT_EQ(p[0].state.pen, pens.thin(c.winding1));
    EXPECT_EQ(p[3].state.pen, pens.thin(c.winding2));
    const auto lines = f.recorded<Primitive::Line>();
    EXPECT_EQ(lines[lines.size() - 1].state.pen, pens.thin(c.tap)) << "the arrow's last barb";
    EXPECT_EQ(f.recorded<Primitive::Text>().back().state.textColour, pens.textColour(c.text));
  }
}

TEST(TwoWindingSymbol, NameAnchorsAndNoNameAtTheSmallestZoom) {
  const struct {
    std::int32_t orient;
    std::string_view text;
    HAlign align;
  } cases[] = {
      {0, "Text (263,270) \"T1\"", HAlign::Centre},
      {1, "Text (317,330) \"T1\"", HAlign::Left},
      {2, "Text (338,270) \"T1\"", HAlign::Centre},
      {3, "Text (317,255) \"T1\"", HAlign::Left},
      {9, "Text (263,270) \"T1\"", HAlign::Centre},  // unknown orientations draw as 0
  };
  for (const auto& c : cases) {
    TransformerFixture f;
    EXPECT_EQ(f.drawn(addTrf(f, {.orient = c.orient})).back(), c.text) << c.orient;
    EXPECT_EQ(f.device.primitives().back().state.textAlign, (TextAlign{c.align, VAlign::Top}));
  }
  TransformerFixture small;
  small.state.view.gridPitch = 5;
  small.drawn(addTrf(small, {.orient = 1}));
  EXPECT_TRUE(small.recorded<Primitive::Text>().empty());
}

TEST(TwoWindingSymbol, UpdateRectangleCoversSixGridStepsAroundPointTwo) {
  TransformerFixture f;
  f.drawn(addTrf(f, {.orient = 1}));
  EXPECT_EQ(f.view.updateRect(), (Rect{210, 210, 391, 391}));
  TransformerFixture corner;
  corner.drawn(corner.placeTransformer(TRF, 2, 30, 30));
  EXPECT_EQ(corner.view.updateRect(), (Rect{0, 0, 121, 121})) << "kept inside the drawing area";
}

}  // namespace
}  // namespace kalviro
