/*
 * Checks the stroke font and how SYMBOL, TXTLEN and ASCTAB turn text into pen moves or device text
 * on PlotFixture's recording driver. Glyph tables are compared stroke by stroke. Stroke text is
 * checked through the line end points the driver saw, and device fonts through the recorded text
 * pieces with their positions and heights. With a height of 1.4 cm a stroke character advances 1.4
 * * 6 / 7 = 1.2 cm, a figure the text traces below rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plotlib/plot_fixture.h"
#include "plotlib/stroke_font.h"

namespace kalviro {
namespace {

using testing_support::DriverCall;
using testing_support::PlotFixture;

using Stroke = std::vector<GlyphPoint>;

// Copies every stroke of the glyph into a vector so that whole glyphs compare with ==.
std::vector<Stroke> strokesOf(int code) {
  std::vector<Stroke> out;
  const StrokeGlyph& g = strokeGlyph(code);
  for (int s = 0; s < g.strokeCount(); ++s) {
    const auto points = g.stroke(s);
    out.emplace_back(points.begin(), points.end());
  }
  return out;
}

// The pen moves a drawing makes, as the points it goes to and whether the
// pen is up (a new stroke) or down.
struct Move {
  float x, y;
  bool up;
};
// Each recorded line becomes one move to its end point. Code 3 marks a lifted pen, and any other
// code counts as down.
std::vector<Move> movesOf(const testing_support::RecordingDriver& d) {
  std::vector<Move> out;
  for (const DriverCall& l : d.of("line")) out.push_back({l.xb, l.yb, l.code == 3});
  return out;
}

TEST(StrokeFont, TheMarkersAreTheStatedStrokes) {
  // Markers 1 to 14 are centred on (0, 0) and span -4 to 4 glyph units, with marker 14 reaching
  // -6. Single-stroke markers start at the centre.
  const std::vector<std::vector<Stroke>> markers = {
      {{{0, 0}, {0, 4}, {-4, 4}, {-4, -4}, {4, -4}, {4, 4}, {0, 4}}},
      {{{0, 0}, {0, 4}, {-2, 4}, {-4, 2}, {-4, -2}, {-2, -4}, {2, -4}, {4, -2}, {4, 2}, {2, 4}, {0, 4}}},
      {{{0, 0}, {0, 4}, {-4, -2}, {4, -2}, {0, 4}}},
      {{{0, 0}, {0, 4}, {0, -4}, {0, 0}, {-4, 0}, {4, 0}}},
      {{{-4, -4}, {4, 4}}, {{4, -4}, {-4, 4}}},
      {{{0, 0}, {0, 4}, {-4, 0}, {0, -4}, {4, 0}, {0, 4}}},
      {{{0, 0}, {-4, 0}, {0, 4}, {4, 0}, {0, 0}, {0, 4}, {0, -4}}},
      {{{0, 0}, {-4, 4}, {0, 0}, {4, 4}, {0, 0}, {0, -4}}},
      {{{0, 0}, {4, 4}}, {{-4, 4}, {-2, 2}, {-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-4, -4}, {-2, -2}}, {{2, -2}, {4, -4}}},
      {{{-4, -4}, {4, 4}}, {{-4, 4}, {4, -4}}, {{0, -4}, {0, 4}}, {{-4, 0}, {4, 0}}},
      {{{-2, 4}, {2, 0}, {-2, -4}}},
      {{{-4, 4}, {0, 0}, {-4, -4}}, {{-2, 4}, {2, 0}, {-2, -4}}},
      {{{-4, 4}, {0, 0}, {-4, -4}}, {{-2, 4}, {2, 0}, {-2, -4}}, {{0, 4}, {4, 0}, {0, -4}}},
      {{{-6, 4}, {-2, 0}, {-6, -4}}, {{-4, 4}, {0, 0}, {-4, -4}}, {{-2, 4}, {2, 0}, {-2, -4}}, {{0, 4}, {4, 0}, {0, -4}}},
  };
  for (int code = 1; code <= 14; ++code) EXPECT_EQ(strokesOf(code), markers[static_cast<std::size_t>(code - 1)]) << code;
}

TEST(StrokeFont, TheCharactersShownAsTheStyle) {
  const Stroke a = {{0, 0}, {0, 12}, {2, 14}, {6, 14}, {8, 12}, {8, 0}};
  const Stroke bar = {{0, 6}, {8, 6}};
  struct Case {
    char c;
    std::vector<Stroke> strokes;
  };
  // Glyph coordinates are in units of a cell 8 wide, with the baseline at y = 0 and descenders
  // down to -6. '[' is drawn as 'A' with two short strokes above it, up to y = 17.
  const Case cases[] = {
      {'A', {a, bar}},
      {'0', {{{0, 2}, {0, 12}, {2, 14}, {6, 14}, {8, 12}, {8, 2}, {6, 0}, {2, 0}, {0, 2}}}},
      {'1', {{{2, 12}, {4, 14}, {4, 0}}, {{2, 0}, {6, 0}}}},
      {'g', {{{0, -4}, {2, -6}, {6, -6}, {8, -4}, {8, 8}}, {{8, 6}, {6, 8}, {2, 8}, {0, 6}, {0, 2}, {2, 0}, {6, 0}, {8, 2}}}},
      {'-', {bar}},
      {'.', {{{4, 2}, {4, 4}, {6, 4}, {6, 2}, {4, 2}}}},
      {'[', {a, bar, {{1, 15}, {1, 17}}, {{7, 15}, {7, 17}}}},
      {'~', {{{0, -2}, {0, 12}, {2, 14}, {6, 14}, {8, 12}, {8, 10}, {6, 8}, {2, 8}}, {{6, 8}, {8, 6}, {8, 2}, {6, 0}, {2, 0}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(strokesOf(c.c), c.strokes) << c.c;
}

// Every character of the table keeps to the cell and the style.
TEST(StrokeFont, EveryCharacterKeepsToItsCell) {
  // Codes 15 to 32 have no strokes. Every code from 33 to 126 has at least one stroke, at most
  // kStrokeMaxPoints points, and coordinates inside x 0..8 and y -6..17. Coordinates are even
  // except in 'Q' and the six characters of umlauts.
  for (int code = 15; code <= 32; ++code) EXPECT_EQ(strokeGlyph(code).strokeCount(), 0) << code;
  const std::string umlauts = "[\\]{|}";
  for (int code = 33; code <= 126; ++code) {
    const StrokeGlyph& g = strokeGlyph(code);
    EXPECT_GE(g.strokeCount(), 1) << static_cast<char>(code);
    int points = 0;
    for (int s = 0; s < g.strokeCount(); ++s) points += static_cast<int>(g.stroke(s).size());
    EXPECT_LE(points, kStrokeMaxPoints) << static_cast<char>(code);
    const bool oddAllowed = code == 'Q' || umlauts.find(static_cast<char>(code)) != std::string::npos;
    for (int s = 0; s < g.strokeCount(); ++s)
      for (const GlyphPoint p : g.stroke(s)) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 8) << static_cast<char>(code) << " x " << p.x;
        EXPECT_TRUE(p.y >= -6 && p.y <= 17) << static_cast<char>(code) << " y " << p.y;
        if (!oddAllowed) {
          EXPECT_TRUE(p.x % 2 == 0 && p.y % 2 == 0) << static_cast<char>(code);
        }
      }
  }
}

TEST(StrokeFont, CharacterCodes) {
  // Printable ASCII maps to its own code. Bytes outside 32 to 126, such as tab, DEL and bytes
  // above 127, map to kNoGlyphCode.
  EXPECT_EQ(ICHR(' '), 32);
  EXPECT_EQ(ICHR('@'), 64);
  EXPECT_EQ(ICHR('~'), 126);
  for (char c : {'\xE4', '\xB0', '\t', '\x7F'}) EXPECT_EQ(ICHR(c), kNoGlyphCode);
}

// Marker 4 at (5, 5), 1.4 cm high: one glyph unit is 0.1 cm.
TEST(PlotMarkers, AMarkerIsDrawnAroundItsPoint) {
  PlotFixture f;
  f.open();
  f.lib.SYMBOL(5, 5, 1.4f, "4", 0, -1);
  const auto moves = movesOf(*f.driver);
  // Marker 4 spans 4 glyph units each way, so its arms reach 0.4 cm from (5, 5).
  const std::vector<std::pair<float, float>> want = {{5, 5}, {5, 5.4f}, {5, 4.6f}, {5, 5}, {4.6f, 5}, {5.4f, 5}};
  ASSERT_EQ(moves.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(moves[i].x, want[i].first, 1e-5) << i;
    EXPECT_NEAR(moves[i].y, want[i].second, 1e-5) << i;
  }
  EXPECT_TRUE(moves[0].up);
  EXPECT_FALSE(moves[1].up);
  EXPECT_EQ(f.lib.state().xPen, 5.0f) << "the pen stays at the marker's centre";
}

TEST(PlotMarkers, TheMarkerNumberFromTheText) {
  const auto drawn = [](std::string_view text, int n) {
    PlotFixture f;
    f.open();
    f.lib.SYMBOL(5, 5, 1.4f, text, 0, n);
    return movesOf(*f.driver).size();
  };
  const auto marker = [&](int code) {
    PlotFixture f;
    f.open();
    f.lib.ASCTAB(code, 5, 5, 1.4f, 0, -1);
    return movesOf(*f.driver).size();
  };
  struct Case {
    std::string_view text;
    int n;
    int code;
  };
  // The text selects the marker when n is negative, and any negative n does, as -500 shows.
  // Leading blanks are skipped. Numbers outside 1 to 14, non-digits, blanks and overlong digit
  // strings all give marker 1.
  for (const Case& c : {Case{"12", -1, 12}, Case{" 4", -1, 4}, Case{"0", -1, 1}, Case{"15", -1, 1},
                        Case{"A", -1, 1}, Case{" ", -1, 1}, Case{"9", -500, 9}, Case{"99999999999999", -1, 1}})
    EXPECT_EQ(drawn(c.text, c.n), marker(c.code)) << c.text;
}

TEST(PlotMarkers, MarkersStayStrokesInATrueTypeFont) {
  PlotFixture f;
  f.open();
  f.lib.SETFNT("ARIAL");
  // Markers are drawn as stroke lines even when a device face is selected.
  f.lib.SYMBOL(5, 5, 1, "3", 0, -1);
  EXPECT_FALSE(f.driver->of("line").empty());
  EXPECT_TRUE(f.driver->of("text").empty());
}

TEST(PlotText, StrokeTextWithARaisedDigit) {
  PlotFixture f;
  f.open();
  f.lib.SYMBOL(1, 1, 1.4f, "12@H3", 0, 5);
  // The third digit's first point: "3" starts at (0, 12) of cell 3, raised
  // by half the height.
  const float cell = 1.4f * 6.0f / 7.0f;
  const auto moves = movesOf(*f.driver);
  // The first move right of two cells starts the third digit, because the @H switch takes no cell.
  const auto three = std::find_if(moves.begin(), moves.end(), [&](const Move& m) { return m.x > 1 + 2 * cell - 1e-4f; });
  ASSERT_NE(three, moves.end());
  EXPECT_NEAR(three->x, 1 + 2 * cell, 1e-4);
  // The raise is half the height, 0.7, plus glyph point 12 at 0.1 cm a unit, 1.2.
  EXPECT_NEAR(three->y, 1 + 0.7f + 1.2f, 1e-4);
  float x = 0;
  float y = 0;
  f.lib.POS(x, y);
  // The pen ends three cells on and back on the baseline, and TXTLEN counts the same three cells.
  EXPECT_NEAR(x, 1 + 3 * cell, 1e-4);
  EXPECT_NEAR(y, 1, 1e-6);
  float length = 0;
  f.lib.TXTLEN("12@H3", 5, 1.4f, length);
  EXPECT_NEAR(length, 3 * cell, 1e-5);
}

TEST(PlotText, AtSignsThatAreNoSwitches) {
  struct Case {
    std::string_view text;
    float cells;  // where the pen ends
  };
  // An @ not followed by a switch letter is drawn as a character. "1@" and "@X" are two
  // characters, and in "@@H1" the first @ is drawn and "@H" is a switch before the "1".
  for (const Case& c : {Case{"1@", 2}, Case{"@@H1", 2}, Case{"@X", 2}}) {
    PlotFixture f;
    f.open();
    f.lib.SYMBOL(0, 0, 1.4f, c.text, 0, static_cast<int>(c.text.size()));
    float x = 0;
    float y = 0;
    f.lib.POS(x, y);
    EXPECT_NEAR(x, c.cells * 1.2f, 1e-5) << c.text;
    float length = 0;
    f.lib.TXTLEN(c.text, static_cast<int>(c.text.size()), 1.4f, length);
    EXPECT_NEAR(length, c.cells * 1.2f, 1e-5) << c.text;
  }
}

TEST(PlotText, TheWholeTextWhenNIsZeroEvenBeyondAThousand) {
  PlotFixture f;
  f.open();
  f.lib.RAHMEN(0, 0, 1, 1);
  const std::string text(1200, 'I');
  // n = 0 draws the whole text, even beyond 1000 characters. The pen ends at 1200 cells although
  // the frame is only 1 cm.
  f.lib.SYMBOL(0, 0, 1.4f, text, 0, 0);
  float x = 0;
  float y = 0;
  f.lib.POS(x, y);
  EXPECT_NEAR(x, 1200 * 1.2f, 0.01);
  f.lines.clear();
  // A count above 1000 and a negative height are each refused with one message.
  f.lib.SYMBOL(0, 0, 1.4f, text, 0, 1001);
  f.lib.SYMBOL(0, 0, -1.0f, "A", 0, 1);
  const std::vector<std::string> want = {"  ERROR IN SYMBOL: N EQUAL 0 OR ABS(N) GREATER THEN 1000",
                                         "  ERROR IN SYMBOL: H LESS THEN 0.0"};
  EXPECT_EQ(f.lines, want);
}

// Device text: pieces cut at the switches, measured by the recording
// device (half the height per character).
TEST(PlotText, TrueTypePiecesAtTheSwitches) {
  struct Piece {
    std::string text;
    float x, y, height;
  };
  struct Case {
    std::string_view text;
    std::vector<Piece> pieces;
  };
  // Height 2 and a recorder that measures half the height per character. "A" is 1 long, so the
  // next piece starts at x = 2. @H raises the baseline by half the height to y = 2 and halves the
  // height to 1. "1" is then 0.5 long, and @N brings back the baseline and height 2 at x = 2.5.
  // After @H, @T puts B back on the baseline but keeps height 1.
  const Case cases[] = {
      {"A@H1@NB", {{"A", 1, 1, 2}, {"1", 2, 2, 1}, {"B", 2.5f, 1, 2}}},
      {"@H1B", {{"1B", 1, 2, 1}}},
      {"A@H@TB", {{"A", 1, 1, 2}, {"B", 2, 1, 1}}},
  };
  for (const Case& c : cases) {
    PlotFixture f;
    f.open();
    f.lib.SETFNT("ARIAL");
    f.lib.SYMBOL(1, 1, 2, c.text, 0, static_cast<int>(c.text.size()));
    const auto texts = f.driver->of("text");
    ASSERT_EQ(texts.size(), c.pieces.size()) << c.text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, c.pieces[i].text) << c.text;
      EXPECT_NEAR(texts[i].xa, c.pieces[i].x, 1e-5) << c.text << " " << i;
      EXPECT_NEAR(texts[i].ya, c.pieces[i].y, 1e-5) << c.text << " " << i;
      EXPECT_NEAR(texts[i].height, c.pieces[i].height, 1e-5) << c.text << " " << i;
    }
    EXPECT_TRUE(f.lines.empty());
  }
}

TEST(PlotText, TrueTypeLengthCountsTheSwitchesAsCharacters) {
  PlotFixture f;
  f.open();
  f.lib.SETFNT("ARIAL");
  f.lib.FACTOR(2.0f);
  float length = 0;
  f.lib.TXTLEN("A@H1", 4, 1, length);
  // The device measures the whole text with its switches, at height 1 times factor 2. That gives 4
  // * 0.5 * 2 = 4 device cm, returned as 2 user cm.
  EXPECT_EQ(f.driver->of("textLength").back().text, "A@H1");
  EXPECT_NEAR(length, 4 * 0.5f * 1, 1e-6) << "measured at the scaled height, given back in user cm";
}

TEST(PlotText, AnglesReachTheDeviceBelow360) {
  // Angles of 360 or more are reduced by 360, while negative angles reach the device unchanged.
  for (const auto& [angle, device] : {std::pair{400.0f, 40.0f}, std::pair{-30.0f, -30.0f}, std::pair{90.0f, 90.0f}}) {
    PlotFixture f;
    f.open();
    f.lib.SETFNT("ARIAL");
    f.lib.SYMBOL(10, 10, 1, "X", angle, 1);
    ASSERT_EQ(f.driver->of("text").size(), 1u) << angle;
    EXPECT_EQ(f.driver->of("text")[0].angle, device);
  }
}

TEST(PlotText, ContinuingWhereThePenStands) {
  PlotFixture f;
  f.open();
  f.lib.SYMBOL(1, 1, 1.4f, "AB", 0, 2);
  // A second SYMBOL with the coordinates 999 continues at the pen, so CD follows AB two cells on.
  f.lib.SYMBOL(999, 999, 1.4f, "CD", 0, 2);
  float x = 0;
  float y = 0;
  f.lib.POS(x, y);
  EXPECT_NEAR(x, 1 + 4 * 1.2f, 1e-5);
  EXPECT_NEAR(y, 1, 1e-6);
}

TEST(PlotFonts, WhichNamesSelectTheStrokeFont) {
  struct Case {
    std::string_view name;
    bool stroke;
  };
  // "STANDARD", with or without trailing blanks, and blank or empty names select the stroke font
  // without asking the driver. The match is case-sensitive, so "standard" goes to the driver like
  // any face.
  for (const Case& c : {Case{"STANDARD", true}, Case{"STANDARD   ", true}, Case{"", true}, Case{"   ", true},
                        Case{"standard", false}, Case{"ARIAL", false}}) {
    PlotFixture f;
    f.open();
    f.lib.SETFNT(c.name);
    EXPECT_EQ(f.lib.state().fontName == kStrokeFontName, c.stroke) << c.name;
    EXPECT_EQ(f.driver->of("font").empty(), c.stroke) << c.name;
  }
}

TEST(PlotFonts, AFaceTheDeviceCannotGiveIsReported) {
  PlotFixture f;
  f.open();
  // The recorder clears the name for an unknown face. The library then keeps a blank font name,
  // and the message pads the name to 30 characters.
  f.driver->knowsFaces = false;
  f.lib.SETFNT("NOSUCHFACE");
  EXPECT_TRUE(f.lib.state().fontName.isBlank());
  ASSERT_EQ(f.lines.size(), 1u);
  EXPECT_EQ(f.lines[0], "  ERROR IN SETFNT: FONT NOSUCHFACE" + std::string(20, ' ') + " NOT FOUND");
}

TEST(PlotCharacters, Setchr) {
  struct Call {
    float hf, ratio, slant, angle, smod;
  };
  struct Case {
    std::vector<Call> calls;
    float height, width, slantDegrees, mirror;
    std::string message;
  };
  // Traced by case. A negative first argument sets the height factor to its size, and the width
  // factor is that height times the ratio. Ratio 999 gives width equal to height with no mirror,
  // and a negative ratio mirrors. Slant 999 keeps the previous slant. A slant of 90 or more is
  // refused, and so is an smod other than 0 or -999, keeping the earlier values. smod 0 resets to
  // height 1, width 1, no slant and no mirror.
  const Case cases[] = {
      {{{-0.5f, 999, 0, 0, -999}}, 0.5f, 0.5f, 0, 1, ""},
      {{{-0.5f, 999, 10, 0, -999}, {-1, 999, 999, 0, -999}}, 1, 1, 10, 1, ""},
      {{{-1, -1, 0, 0, -999}}, 1, 1, 0, -1, ""},
      {{{-1, -1, 0, 0, -999}, {-1, 999, 0, 0, -999}}, 1, 1, 0, 1, ""},
      {{{-1, 1, 20, 0, -999}, {1, 2, 90, 30, -999}}, 1, 2, 20, 1, "  ERROR IN SETCHR: ABS(ZW) GREATER EQUAL 90."},
      {{{-2, 1, 0, 0, -999}, {0, 0, 0, 0, 5}}, 2, 2, 0, 1, "  ERROR IN SETCHR: SMOD NOT EQUAL 0. OR -999."},
      {{{-2, 1, 0, 0, -999}, {5, 5, 5, 5, 0}}, 1, 1, 0, 1, ""},
  };
  for (const Case& c : cases) {
    PlotFixture f;
    f.open();
    for (const Call& k : c.calls) f.lib.SETCHR(k.hf, k.ratio, k.slant, k.angle, k.smod);
    const PlotState& s = f.lib.state();
    EXPECT_FLOAT_EQ(s.charHeightFactor, c.height);
    EXPECT_FLOAT_EQ(s.charWidthFactor, c.width);
    // The slant is stored in radians and compared in degrees.
    EXPECT_NEAR(s.charSlant / s.degree, c.slantDegrees, 1e-4);
    EXPECT_EQ(s.charMirror, c.mirror);
    EXPECT_EQ(f.lines.empty() ? "" : f.lines[0], c.message);
  }
  PlotFixture keep;
  keep.open();
  // The second call has a slant of 90, which is refused, so its angle of 30 never replaces the 45.
  keep.lib.SETCHR(-1, 1, 0, 45, -999);
  keep.lib.SETCHR(1, 2, 90, 30, -999);
  EXPECT_NEAR(keep.lib.state().charAngle / keep.lib.state().degree, 45, 1e-4) << "a refused slant keeps the angle";
}

TEST(PlotCharacters, AMirroredGlyphHangsBelowItsBaseline) {
  PlotFixture f;
  f.open();
  f.lib.SETCHR(-1, -1, 0, 0, -999);
  f.lib.SYMBOL(5, 5, 1.4f, "A", 0, 1);
  const auto moves = movesOf(*f.driver);
  ASSERT_GE(moves.size(), 2u);
  // With a mirror, glyph point (0, 12) lands 12 * 0.1 cm below the baseline at y = 5.
  EXPECT_NEAR(moves[1].y, 5 - 1.2f, 1e-5) << "the point (0, 12) lies below the baseline";
}

}  // namespace
}  // namespace kalviro
