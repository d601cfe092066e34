/*
 * Checks how text elements are stored, read and drawn. The local pack fills an element's head row
 * with a 76-byte text laid out across its name fields, its parameters and its first code
 * character. textElementLines splits that text at each \1\2 pair, or at a lone \1 just before the
 * end mark. Point size comes from the midcode, and alignment and frame come from the two code
 * characters. TextFixture builds real elements so the symbol can be checked for its anchors, font
 * heights, line pitch, shrinking on paper and colours.
 */
#include "elements/text_element.h"

#include <gtest/gtest.h>

#include "elements/symbol_fixture.h"

namespace kalviro {
namespace {

using testing_support::SymbolFixture;
using Shapes = std::vector<std::string>;
using namespace std::string_literals;

// Packs up to 76 bytes into the head row as the text element stores them.
void pack(ElementRow& row, std::string text) {
  // Pads with blanks, or cuts, to kTextElementBytes so every copy_n below reads inside the string.
  // The 76th byte (index 75) always ends up in code[0].
  text.resize(kTextElementBytes, ' ');
  std::size_t at = 0;
  for (Name8& n : row.name) {
    std::copy_n(text.data() + at, 8, n.data());
    at += 8;
  }
  for (std::size_t k = 0; k < 9; ++k) {
    // After the names, the first six parameters take six bytes each and the last three take five,
    // so the parameters hold 51 bytes before code[0].
    const std::size_t width = k < 6 ? 6 : 5;
    std::copy_n(text.data() + at, width, row.param[k].data());
    at += width;
  }
  row.code[0] = text[75];
}

TEST(TextElementLines, PackedTextsSplitAtTheirLineBreaksUpToTheEndMark) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  // The s suffix keeps embedded NUL bytes in the std::string; without it the text would stop at
  // the first \0. A text with no end mark yields no lines at all, not one long line.
  const Case cases[] = {
      {"empty", "\0"s, {}},
      {"new element: NUL then blanks", "\0       "s, {}},
      {"no end mark", std::string(76, 'x'), {}},
      {"one line", "Hello\0"s, {"Hello"}},
      {"two lines", "AB\1\2C\0"s, {"AB", "C"}},
      {"a break at the end writes an empty line", "AB\1\2\0"s, {"AB", ""}},
      {"an empty line between two breaks", "A\1\2\1\2B\0"s, {"A", "", "B"}},
      {"a break right before the end mark", "AB\1\0"s, {"AB", ""}},
      {"across the fields",
       "Netz 110 kV\1\2Umspannwerk Nord\1\2Stand 2024\0"s,
       {"Netz 110 kV", "Umspannwerk Nord", "Stand 2024"}},
  };
  for (const Case& c : cases) {
    ElementRow row;
    pack(row, c.text);
    EXPECT_EQ(textElementLines(row), c.lines) << c.what;
  }
  // 74 characters keep their end mark in position 75; position 76 is the
  // border digit.
  ElementRow full;
  pack(full, std::string(74, 'x') + "\0"s + "1");
  ASSERT_EQ(textElementLines(full).size(), 1u);
  EXPECT_EQ(textElementLines(full)[0], std::string(74, 'x'));
  EXPECT_TRUE(textFramed(full));
  // The end mark found only in the border position does not count.
  ElementRow late;
  pack(late, std::string(75, 'x') + "\0"s);
  EXPECT_TRUE(textElementLines(late).empty());
}

TEST(TextElementFields, SizeAlignmentAndBorderReadFromTheCodes) {
  struct Case {
    const char *midcode, *code;
    std::int32_t size;
    TextAlignment alignment;
    bool framed;
  };
  const Case cases[] = {
      {"12", "16", 12, TextAlignment::Centre, true}, {" 8", "02", 8, TextAlignment::Right, false},
      {"  ", "  ", 0, TextAlignment::Left, false},   {"x1", "x3", 10, TextAlignment::Left, false},
      {"99", "9 ", 99, TextAlignment::Left, true},
  };
  // From these cases, midcode " 8" reads as 8, blanks read as 0 and the non-number "x1" reads as
  // 10. Code[1] '6' gives Centre, '2' gives Right, and '0', blank or '3' give Left. Code[0] '1' or
  // '9' frames the text, while '0', blank or 'x' do not.
  for (const Case& c : cases) {
    ElementRow row;
    row.midcode = Code2::truncated(c.midcode);
    row.code = Code2::truncated(c.code);
    EXPECT_EQ(textPointSize(row), c.size) << c.midcode;
    EXPECT_EQ(textAlignment(row), c.alignment) << c.code;
    EXPECT_EQ(textFramed(row), c.framed) << c.code;
  }
}

struct TextFixture : SymbolFixture {
  // A text element with its box from (x2, y2) to (x1, y1) in model units.
  std::int32_t text(const std::string& bytes, const char* midcode, const char* code, std::int32_t x1, std::int32_t y1,
                    std::int32_t x2, std::int32_t y2) {
    // Point 1 is (x1, y1) and point 2 is (x2, y2), with 5 rows for the text.
    const std::int32_t h = add(TXT, x1, y1, x2, y2, 5);
    pack(table().row(h), bytes);
    table().midcode(h) = Code2::truncated(midcode);
    // Code[1], the alignment digit, is always set. Code[0] is kept at its default when the caller
    // passes an empty first character.
    table().code(h)[1] = code[1];
    if (code[0] != '\0') table().code(h)[0] = code[0];
    return h;
  }
};

TEST(TextSymbol, LinesOneLinePitchApartInArialOfTheirSizeAndTheFrame) {
  TextFixture f;
  f.view.output().screenPxPerMm = 3.78f;
  // Box from (150, 150) to (210, 195) with a 12-point size, centred alignment digit '0' and border
  // digit '1'.
  const std::int32_t h = f.text("AB\1\2C\0"s, "12", "10", 210, 195, 150, 150);
  // 12 points at 1:1: 1.5 model units per point and line, 18 pixels.
  const Shapes expected = {
      "Text (150,150) \"AB\"",
      "Text (150,168) \"C\"",
      "Polyline (213,200) (147,200) (147,150) (213,150) (213,200)",
  };
  // The second line sits 18 pixels below the first (150 to 168). The frame runs 3 pixels outside
  // the box at the left and right and 5 pixels below its bottom, with its top at the box top.
  EXPECT_EQ(f.drawn(h), expected);
  const auto& p = f.device.primitives();
  // The height is negative and truncated: 12/72 × 15 × 3.78 × 25.4 / 15 comes to about 16.0, which
  // gives -16.
  EXPECT_EQ(p[0].state.font.height, -16) << "-INT(12 / 72 * 15 * 3.78 * 25.4 / 15)";
  EXPECT_EQ(p[0].state.font.face, "Arial");
  EXPECT_EQ(p[0].state.textAlign, (TextAlign{HAlign::Left, VAlign::Top}));
  EXPECT_EQ(p[0].state.backgroundMode, BackgroundMode::Transparent);
  EXPECT_EQ(p[2].state.pen, f.view.pens().thick(1));
  // Each text is drawn transparently, and the device is left opaque afterwards.
  EXPECT_EQ(f.device.state().backgroundMode, BackgroundMode::Opaque);
  EXPECT_EQ(f.view.updateRect(), (Rect{135, 135, 226, 211}));
  // Attribute 4 still holds x1 = 210, so drawing leaves the stored box unchanged.
  EXPECT_EQ(f.table().attr(h, 4), 210) << "the box is not touched";
}

TEST(TextSymbol, TheAlignmentPicksTheAnchor) {
  struct Case {
    char digit;
    Point at;
    HAlign align;
  };
  // The box spans x 75 to 125: left alignment anchors at 75, right at 125 and centre at the
  // midpoint 100, always at the box top y = 150.
  const Case cases[] = {
      {'0', {75, 150}, HAlign::Left},    {' ', {75, 150}, HAlign::Left}, {'2', {125, 150}, HAlign::Right},
      {'6', {100, 150}, HAlign::Centre}, {'3', {75, 150}, HAlign::Left},  // not an alignment: left
  };
  for (const Case& c : cases) {
    TextFixture f;
    const char code[] = {'0', c.digit, '\0'};
    const std::int32_t h = f.text("Text\0"s, "12", code, 125, 168, 75, 150);
    f.drawn(h);
    const auto texts = f.recorded<Primitive::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].as<Primitive::Text>()->reference, c.at) << c.digit;
    EXPECT_EQ(texts[0].state.textAlign.horizontal, c.align) << c.digit;
  }
}

TEST(TextSymbol, SizeAndPitchFollowTheZoomAndEveryOutput) {
  struct Case {
    const char* what;
    OutputKind output;
    std::int32_t g;
    DeviceFactors factors;
    int height;
    int secondLineY;  // first line at the box top
  };
  // In the first case the pitch is 18 × 10 / 15 = 12, so the second line is at 100 + 12 = 112. The
  // metafile top is 750 and its pitch 18 × 5 = 90, giving 840. On the printer the top is 150 ×
  // -13.184 ≈ -1978 and the pitch ≈ -237, giving -2215. The last case gives 1500 + 180 = 1680,
  // with height 12/72 × 25.4 × 10 × 4.3 ≈ 182.
  const Case cases[] = {
      // 12 / 72 * 10 * 3.78 * 25.4 / 15 = 10.67; pitch 12.
      {"screen at 1:1.5", OutputKind::Screen, 10, {1, 1}, -10, 112},
      // 12 / 72 * 600 / 1440 * 3.78 * 56.69291 * 25.4 / 4.3 * 15 / 15; pitch 18 * 5.
      {"metafile", OutputKind::Metafile, 15, {5, 5}, -87, 840},
      // 12 / 72 * 15 * 56.69291 * 25.4 / 15; twips run upwards.
      {"printer", OutputKind::Printer, 15, {13.184f, -13.184f}, -239, -2215},
      // A printer drawn in its own units (a shrunk print at 1200 dpi): the
      // text follows the device factors as every coordinate does, 12 / 72 *
      // 25.4 * 10 * 4.3, and keeps to its box.
      {"printer in its own units", OutputKind::Printer, 15, {10, 10}, -182, 1680},
  };
  for (const Case& c : cases) {
    TextFixture f;
    f.state.view.gridPitch = c.g;
    f.view.output().kind = c.output;
    f.view.output().devFac = c.factors;
    f.view.output().screenPxPerMm = 3.78f;
    const std::int32_t h = f.text("AB\1\2C\0"s, "12", "00", 300, 195, 150, 150);
    f.drawn(h);
    const auto texts = f.recorded<Primitive::Text>();
    ASSERT_EQ(texts.size(), 2u) << c.what;
    EXPECT_EQ(texts[0].state.font.height, c.height) << c.what;
    const int top = texts[0].as<Primitive::Text>()->reference.y;
    EXPECT_EQ(texts[1].as<Primitive::Text>()->reference.y, c.secondLineY) << c.what;
    // The first line's top is the box top scaled by the zoom (g / 15) and the device factor,
    // rounded half away from zero.
    EXPECT_EQ(top, roundHalfAway(150.0 * c.g / 15 * c.factors.y)) << c.what;
  }
}

TEST(TextSymbol, OnPaperTheWidestLineKeepsToTheBoxTheScreenGaveIt) {
  // The recorder measures 0.6 of the character height a character, so
  // "WIDE TITLE" in 12 points takes 1090 units on a printer of 10 units per
  // model unit, against a box of 8 model units (80 units); on this screen
  // 100 pixels against 8.  Only paper shrinks it; the screen shows what it
  // measured.
  for (const auto& [output, factor] : {std::pair{OutputKind::Printer, 10.0f}, std::pair{OutputKind::Screen, 1.0f}}) {
    // Only the printer is expected to shrink the font to fit. The screen keeps the measured size
    // even though it overflows.
    const bool shrunk = output == OutputKind::Printer;
    // The box is 8 model units wide (158 − 150), scaled by the device factor.
    const int box = static_cast<int>(8 * factor);
    TextFixture f;
    f.view.output().kind = output;
    f.view.output().devFac = {factor, factor};
    f.view.output().screenPxPerMm = 3.78f;
    const std::int32_t h = f.text("WIDE TITLE\1\2A\0"s, "12", "10", 158, 195, 150, 150);
    f.drawn(h);
    const auto texts = f.recorded<Primitive::Text>();
    ASSERT_EQ(texts.size(), 2u);
    // "WIDE TITLE" has 10 characters, each measured by the recorder as 0.6 of the font height.
    const int width = 10 * roundHalfAway(0.6 * std::abs(texts[0].state.font.height));
    EXPECT_EQ(width <= box, shrunk) << width;
    if (shrunk) {
      // Above 90 % of the box, so the font is shrunk no further than needed.
      EXPECT_GT(width, box * 9 / 10) << "no smaller than the box needs";
      EXPECT_EQ(texts[1].state.font, texts[0].state.font) << "every line alike";
    }
  }
}

TEST(TextSymbol, AnEmptyTextDrawsOnlyItsFrameAndANewElementNothing) {
  TextFixture f;
  // An empty text with border digit '1' draws only its frame, which is 6 pixels wide and 5 tall
  // around a zero-size box.
  const std::int32_t framed = f.text("\0"s, "12", "10", 150, 150, 150, 150);
  EXPECT_EQ(f.drawn(framed), (Shapes{"Polyline (153,155) (147,155) (147,150) (153,150) (153,155)"}));
  const std::int32_t fresh = f.add(TXT, 150, 150, 150, 150, 5);
  // A first name byte of NUL marks a fresh element, which draws nothing, not even a frame.
  f.table().name(fresh, 1)[0] = '\0';
  EXPECT_TRUE(f.drawn(fresh).empty());
}

TEST(TextSymbol, DrawnInTheColourAskedForNeverGrey) {
  TextFixture f;
  const std::int32_t h = f.text("T\0"s, "12", "10", 210, 168, 150, 150);
  // Attribute 8 = 1 greys other symbols, but text elements stay in the requested colour.
  f.table().attr(h, 8) = 1;
  f.drawn(h);
  EXPECT_EQ(f.device.primitives()[0].state.textColour, colours::kBlack);
  EXPECT_EQ(f.device.primitives()[1].state.pen.colour, colours::kBlack);
  // Colour 0 is the erasing draw, so both the text and the frame turn white.
  f.drawn(h, 0);
  EXPECT_EQ(f.device.primitives()[0].state.textColour, colours::kWhite);
  EXPECT_EQ(f.device.primitives()[1].state.pen.colour, colours::kWhite);
}

}  // namespace
}  // namespace kalviro
