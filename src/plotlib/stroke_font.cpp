/*
 * Parses compact stroke texts for markers (codes 1 to 14) and printable ASCII characters into a
 * glyph table, built once on first use. Each glyph keeps all its points in one array plus a point
 * count per stroke, so the span of a stroke is found by adding up the counts before it. Codes that
 * are not listed, and codes out of range, give an empty glyph. ICHR turns a character into the
 * code used to look up its glyph.
 */
#include "plotlib/stroke_font.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace kalviro {

namespace {

// The glyphs as strokes separated by ";", each a list of "x,y" points.
// The style: rounded rectangles whose corners are cut at 45 degrees,
// points on even coordinates (but the tail of "Q" and the dots of the
// capital umlauts).
struct GlyphSource {
  int code;
  // Points are written as "x,y"; spaces separate points and ";" starts a new stroke.
  std::string_view strokes;
};

// Markers are centred on 0,0 and mostly stay within -4 to 4; marker 14 reaches x = -6.
constexpr GlyphSource kMarkers[] = {
    {1, "0,0 0,4 -4,4 -4,-4 4,-4 4,4 0,4"},
    {2, "0,0 0,4 -2,4 -4,2 -4,-2 -2,-4 2,-4 4,-2 4,2 2,4 0,4"},
    {3, "0,0 0,4 -4,-2 4,-2 0,4"},
    {4, "0,0 0,4 0,-4 0,0 -4,0 4,0"},
    {5, "-4,-4 4,4; 4,-4 -4,4"},
    {6, "0,0 0,4 -4,0 0,-4 4,0 0,4"},
    {7, "0,0 -4,0 0,4 4,0 0,0 0,4 0,-4"},
    {8, "0,0 -4,4 0,0 4,4 0,0 0,-4"},
    {9, "0,0 4,4; -4,4 -2,2 -2,-2 2,-2 2,2 -2,2; -4,-4 -2,-2; 2,-2 4,-4"},
    {10, "-4,-4 4,4; -4,4 4,-4; 0,-4 0,4; -4,0 4,0"},
    {11, "-2,4 2,0 -2,-4"},
    {12, "-4,4 0,0 -4,-4; -2,4 2,0 -2,-4"},
    {13, "-4,4 0,0 -4,-4; -2,4 2,0 -2,-4; 0,4 4,0 0,-4"},
    {14, "-6,4 -2,0 -6,-4; -4,4 0,0 -4,-4; -2,4 2,0 -2,-4; 0,4 4,0 0,-4"},
};

// These outlines are shared by several glyphs. Adjacent literals join at compile time, and "; "
// between two of them starts a new stroke.
#define KALVIRO_O "0,2 0,12 2,14 6,14 8,12 8,2 6,0 2,0 0,2"
#define KALVIRO_U "0,14 0,2 2,0 6,0 8,2 8,14"
#define KALVIRO_A "0,0 0,12 2,14 6,14 8,12 8,0; 0,6 8,6"
#define KALVIRO_S "8,12 6,14 2,14 0,12 0,10 2,8 6,8 8,6 8,2 6,0 2,0 0,2"
#define KALVIRO_LA "0,8 6,8 8,6 8,0; 8,4 2,4 0,2 2,0 6,0 8,2"
#define KALVIRO_LO "0,2 0,6 2,8 6,8 8,6 8,2 6,0 2,0 0,2"
#define KALVIRO_LU "0,8 0,2 2,0 6,0 8,2; 8,8 8,0"
#define KALVIRO_CAPITAL_DOTS "1,15 1,17; 7,15 7,17"
#define KALVIRO_SMALL_DOTS "2,10 2,12; 6,10 6,12"

// Characters sit in a cell 8 wide with the baseline at y = 0. Capitals reach y = 14 and descenders
// go down to -6. '[', '\' and ']' are A, O and U with two dots above, and '{', '|' and '}' are the
// small a, o and u with dots.
constexpr GlyphSource kCharacters[] = {
    {'!', "4,14 4,4; 4,2 4,0"},
    {'"', "2,14 2,10; 6,14 6,10"},
    {'#', "2,0 2,14; 6,0 6,14; 0,4 8,4; 0,10 8,10"},
    {'$', KALVIRO_S "; 4,16 4,-2"},
    {'%', "0,14 2,14 2,12 0,12 0,14; 6,2 8,2 8,0 6,0 6,2; 0,0 8,14"},
    {'&', "8,0 0,10 0,12 2,14 4,14 6,12 6,10 0,4 0,2 2,0 4,0 8,4"},
    {'\'', "4,14 4,10"},
    {'(', "6,14 4,12 4,2 6,0"},
    {')', "2,14 4,12 4,2 2,0"},
    {'*', "4,12 4,4; 0,10 8,6; 0,6 8,10"},
    {'+', "4,10 4,2; 0,6 8,6"},
    {',', "4,2 4,4 6,4 6,0 4,-2"},
    {'-', "0,6 8,6"},
    {'.', "4,2 4,4 6,4 6,2 4,2"},
    {'/', "0,0 8,14"},
    {'0', KALVIRO_O},
    {'1', "2,12 4,14 4,0; 2,0 6,0"},
    {'2', "0,12 2,14 6,14 8,12 8,10 0,2 0,0 8,0"},
    {'3', "0,12 2,14 6,14 8,12 8,10 6,8 8,6 8,2 6,0 2,0 0,2; 2,8 6,8"},
    {'4', "6,0 6,14 0,8 0,4 8,4"},
    {'5', "8,14 0,14 0,8 6,8 8,6 8,2 6,0 2,0 0,2"},
    {'6', "8,12 6,14 2,14 0,12 0,2 2,0 6,0 8,2 8,6 6,8 2,8 0,6"},
    {'7', "0,14 8,14 8,12 4,8 4,0"},
    {'8', "2,8 0,10 0,12 2,14 6,14 8,12 8,10 6,8 2,8 0,6 0,2 2,0 6,0 8,2 8,6 6,8"},
    {'9', "0,2 2,0 6,0 8,2 8,12 6,14 2,14 0,12 0,8 2,6 6,6 8,8"},
    {':', "4,2 4,4 6,4 6,2 4,2; 4,8 4,10 6,10 6,8 4,8"},
    {';', "4,2 4,4 6,4 6,0 4,-2; 4,8 4,10 6,10 6,8 4,8"},
    {'<', "6,12 0,6 6,0"},
    {'=', "0,4 8,4; 0,8 8,8"},
    {'>', "2,12 8,6 2,0"},
    {'?', "0,12 2,14 6,14 8,12 8,10 4,6 4,4; 4,2 4,0"},
    {'@', "8,10 4,10 4,4 8,4 8,12 6,14 2,14 0,12 0,2 2,0 8,0"},
    {'A', KALVIRO_A},
    {'B', "0,0 0,14 6,14 8,12 8,10 6,8 8,6 8,2 6,0 0,0; 0,8 6,8"},
    {'C', "8,12 6,14 2,14 0,12 0,2 2,0 6,0 8,2"},
    {'D', "0,0 0,14 6,14 8,12 8,2 6,0 0,0"},
    {'E', "8,14 0,14 0,0 8,0; 0,8 6,8"},
    {'F', "8,14 0,14 0,0; 0,8 6,8"},
    {'G', "8,12 6,14 2,14 0,12 0,2 2,0 6,0 8,2 8,6 4,6"},
    {'H', "0,0 0,14; 8,0 8,14; 0,8 8,8"},
    {'I', "2,14 6,14; 4,14 4,0; 2,0 6,0"},
    {'J', "8,14 8,2 6,0 2,0 0,2 0,4"},
    {'K', "0,0 0,14; 8,14 2,8 0,8; 2,8 8,2 8,0"},
    {'L', "0,14 0,0 8,0"},
    {'M', "0,0 0,14 4,10 8,14 8,0"},
    {'N', "0,0 0,14 8,0 8,14"},
    {'O', KALVIRO_O},
    {'P', "0,0 0,14 6,14 8,12 8,8 6,6 0,6"},
    {'Q', KALVIRO_O "; 5,3 8,0"},
    {'R', "0,0 0,14 6,14 8,12 8,8 6,6 0,6; 4,6 8,2 8,0"},
    {'S', KALVIRO_S},
    {'T', "0,14 8,14; 4,14 4,0"},
    {'U', KALVIRO_U},
    {'V', "0,14 4,0 8,14"},
    {'W', "0,14 0,0 4,4 8,0 8,14"},
    {'X', "0,0 8,14; 0,14 8,0"},
    {'Y', "0,14 4,8 8,14; 4,8 4,0"},
    {'Z', "0,14 8,14 0,0 8,0"},
    {'[', KALVIRO_A "; " KALVIRO_CAPITAL_DOTS},
    {'\\', KALVIRO_O "; " KALVIRO_CAPITAL_DOTS},
    {']', KALVIRO_U "; " KALVIRO_CAPITAL_DOTS},
    {'^', "2,12 4,14 6,12"},
    {'_', "0,-2 8,-2"},
    {'`', "2,14 4,12"},
    {'a', KALVIRO_LA},
    {'b', "0,14 0,0 6,0 8,2 8,6 6,8 0,8"},
    {'c', "8,8 2,8 0,6 0,2 2,0 8,0"},
    {'d', "8,14 8,0 2,0 0,2 0,6 2,8 8,8"},
    {'e', "0,4 8,4 8,6 6,8 2,8 0,6 0,2 2,0 8,0"},
    {'f', "8,12 6,14 4,14 2,12 2,0; 0,8 6,8"},
    {'g', "0,-4 2,-6 6,-6 8,-4 8,8; 8,6 6,8 2,8 0,6 0,2 2,0 6,0 8,2"},
    {'h', "0,14 0,0; 0,6 2,8 6,8 8,6 8,0"},
    {'i', "4,8 4,0; 4,10 4,12"},
    {'j', "6,8 6,-4 4,-6 2,-6 0,-4; 6,10 6,12"},
    {'k', "0,14 0,0; 6,8 0,2; 2,4 6,0"},
    {'l', "2,14 4,14 4,0; 2,0 6,0"},
    {'m', "0,8 0,0; 0,6 2,8 4,6 4,0; 4,6 6,8 8,6 8,0"},
    {'n', "0,8 0,0; 0,6 2,8 6,8 8,6 8,0"},
    {'o', KALVIRO_LO},
    {'p', "0,8 0,-6; 0,6 2,8 6,8 8,6 8,2 6,0 0,0"},
    {'q', "8,8 8,-6; 8,6 6,8 2,8 0,6 0,2 2,0 8,0"},
    {'r', "0,8 0,0; 0,4 4,8 8,8"},
    {'s', "8,8 2,8 0,6 2,4 6,4 8,2 6,0 0,0"},
    {'t', "2,14 2,2 4,0 8,0; 0,8 6,8"},
    {'u', KALVIRO_LU},
    {'v', "0,8 4,0 8,8"},
    {'w', "0,8 2,0 4,4 6,0 8,8"},
    {'x', "0,0 8,8; 0,8 8,0"},
    {'y', "0,8 0,2 2,0 8,0; 8,8 8,-4 6,-6 2,-6 0,-4"},
    {'z', "0,8 8,8 0,0 8,0"},
    {'{', KALVIRO_LA "; " KALVIRO_SMALL_DOTS},
    {'|', KALVIRO_LO "; " KALVIRO_SMALL_DOTS},
    {'}', KALVIRO_LU "; " KALVIRO_SMALL_DOTS},
    {'~', "0,-2 0,12 2,14 6,14 8,12 8,10 6,8 2,8; 6,8 8,6 8,2 6,0 2,0"},
};

#undef KALVIRO_O
#undef KALVIRO_U
#undef KALVIRO_A
#undef KALVIRO_S
#undef KALVIRO_LA
#undef KALVIRO_LO
#undef KALVIRO_LU
#undef KALVIRO_CAPITAL_DOTS
#undef KALVIRO_SMALL_DOTS

// Reads one signed number at `at`, moving past it.
int readNumber(std::string_view s, std::size_t& at) {
  // Takes an optional minus sign, then digits; with no digits the result is 0. For example, "-4,2"
  // read from index 0 gives -4 and leaves `at` on the comma.
  bool negative = false;
  if (at < s.size() && s[at] == '-') {
    negative = true;
    ++at;
  }
  int v = 0;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') v = 10 * v + (s[at++] - '0');
  return negative ? -v : v;
}

// For "-4,-4 4,4; 4,-4 -4,4", the result has 4 points with stroke counts 2 and 2.
StrokeGlyph parse(std::string_view source) {
  StrokeGlyph g;
  int points = 0;
  int stroke = 0;
  std::size_t at = 0;
  while (at < source.size()) {
    if (source[at] == ' ') {
      ++at;
      continue;
    }
    if (source[at] == ';') {
      // A ";" only moves on to the next stroke count. The stroke limit is checked when the next
      // point arrives, so a trailing ";" is harmless.
      ++stroke;
      ++at;
      continue;
    }
    if (points == kStrokeMaxPoints || stroke == kStrokeMaxStrokes) break;  // the table's limits
    const int x = readNumber(source, at);
    ++at;  // the comma
    const int y = readNumber(source, at);
    // Coordinates are stored as 16-bit values.
    g.points[points++] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    ++g.strokePoints[stroke];
  }
  return g;
}

using GlyphTable = std::array<StrokeGlyph, kStrokeGlyphCodes + 1>;

GlyphTable buildTable() {
  // The table starts value-initialised, so index 0 and every code that is not listed stay empty
  // glyphs.
  GlyphTable t{};
  for (const GlyphSource& g : kMarkers) t[static_cast<std::size_t>(g.code)] = parse(g.strokes);
  for (const GlyphSource& g : kCharacters) t[static_cast<std::size_t>(g.code)] = parse(g.strokes);
  return t;
}

}  // namespace

// Counts strokes up to the first empty one. With counts {2, 2, 0, ...}, the result is 2.
int StrokeGlyph::strokeCount() const {
  int n = 0;
  while (n < kStrokeMaxStrokes && strokePoints[n] > 0) ++n;
  return n;
}

// The stroke starts after all earlier points. For the counts {2, 2}, stroke(1) starts at point 2
// and has 2 points.
std::span<const GlyphPoint> StrokeGlyph::stroke(int s) const {
  std::size_t first = 0;
  for (int i = 0; i < s; ++i) first += strokePoints[i];
  return {points + first, strokePoints[s]};
}

const StrokeGlyph& strokeGlyph(int code) {
  // The static is built on the first call only, and C++ makes that first initialisation
  // thread-safe.
  static const GlyphTable table = buildTable();
  // Codes outside 1 to kStrokeGlyphCodes get the empty glyph at index 0.
  if (code < 1 || code > kStrokeGlyphCodes) return table[0];
  return table[static_cast<std::size_t>(code)];
}

// 'A' gives 65. A tab, or a byte of 127 or more such as Windows-1252 'ä' (0xE4), gives
// kNoGlyphCode. A space gives 32, which has no strokes.
int ICHR(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 32 && b <= 126 ? b : kNoGlyphCode;
}

}  // namespace kalviro
