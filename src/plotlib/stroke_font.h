#pragma once
// The library's built-in stroke font "STANDARD": 14 marker symbols (codes
// 1 to 14) and the printable ASCII characters (codes 32 to 126), each drawn
// as at most 4 strokes of at most 16 points in all.  Glyph units: 14 units
// are the nominal character height and the cell advances 12 units;
// characters lie in x 0..8 with capitals and digits in y 0..14, lower-case
// letters of x-height 8 and descenders to y -6; markers lie around their
// centre (0, 0).  Seven codes carry the German letters of the German
// national variant of ISO 646: "[" Ä, "\" Ö, "]" Ü, "{" ä, "|" ö, "}" ü
// and "~" ß.  Codes 15 to 31 and 127 have no glyph.

#include <cstdint>
#include <span>

namespace kalviro {

inline constexpr int kStrokeGlyphCodes = 126;
inline constexpr int kStrokeMaxStrokes = 4;
inline constexpr int kStrokeMaxPoints = 16;
// Glyph units per nominal character height, and the cell advance.
inline constexpr int kStrokeUnitsPerHeight = 14;
inline constexpr int kStrokeCellAdvance = 12;
// ICHR's code for a character outside the table.
inline constexpr int kNoGlyphCode = 127;

struct GlyphPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend constexpr bool operator==(const GlyphPoint&, const GlyphPoint&) = default;
};

// One glyph: its points, stroke after stroke, and the number of points of
// each stroke (0 ends the glyph).  The first point of a stroke is reached
// with the pen up, every further one with the pen down.
struct StrokeGlyph {
  GlyphPoint points[kStrokeMaxPoints] = {};
  std::uint8_t strokePoints[kStrokeMaxStrokes] = {};

  int strokeCount() const;
  // The points of stroke s (0-based).
  std::span<const GlyphPoint> stroke(int s) const;
};

// The glyph of code 1 to 126; an empty glyph for codes without one.
const StrokeGlyph& strokeGlyph(int code);

// ICHR: the code of one character, 32 to 126, or 127 for a character
// outside printable ASCII.
int ICHR(char c);

}  // namespace kalviro
