// Text, stroke glyphs and marker symbols of the plot library.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "plotlib/plot_library.h"
#include "plotlib/stroke_font.h"

namespace kalviro {

namespace {

// A value of 999 keeps the current setting: SYMBOL's x or y take the pen, SETCHR's ratio keeps the
// current width-to-height ratio, and its slant keeps the current slant.
constexpr float kKeep = 999.0f;
// The only smod that applies new settings; 0 resets them and anything else is an error.
constexpr float kSetCharacters = -999.0f;
constexpr int kLongestText = 1000;
// The stored value of 1/14, the glyph units of one nominal height.
constexpr float kGlyphScale = 0.071429f;
// The stroke advance per character: 12 of the 14 glyph units of a height.
constexpr float kCellPerHeight = 6.0f / 7.0f;

// Where characters sit after an @H, @T or @N switch: raised half a height, lowered half a height,
// or on the baseline.
enum class Raise { Baseline, Raised, Lowered };

// The character at position i of a text taken to n characters: a text
// shorter than n reads as padded with blanks, as a declared length does.
char charAt(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : ' '; }

bool isSwitchLetter(char c) { return c == 'H' || c == 'T' || c == 'N'; }

// The marker number a text names: the digits of its non-blank characters,
// left to right; anything outside 1 to 14 names marker 1.
int markerNumber(std::string_view text) {
  // The number is held in 64 bits and capped at a million, so a long digit string cannot overflow.
  // Blanks are skipped, so " 1 2" names marker 12, while "15" is out of range and names marker 1.
  std::int64_t number = 0;
  for (char c : text) {
    if (c == ' ') continue;
    number = 10 * number + (ICHR(c) - '0');
    if (number > 1000000 || number < -1000000) return 1;  // far beyond any marker
  }
  return number >= 1 && number <= 14 ? static_cast<int>(number) : 1;
}

}  // namespace

void PlotLibrary::SETFNT(std::string_view font) {
  // A blank name, or the stroke font's own name, selects the stroke glyphs without asking the
  // driver.
  if (trimmedLength(font) == 0 || trimRight(font) == kStrokeFontName) {
    state_.fontName = FixedText<20>::truncated(kStrokeFontName);
    return;
  }
  state_.fontName = FixedText<20>::truncated(trimRight(font));
  // The driver blanks the name when it lacks the face; that blank name is what triggers the error
  // below.
  if (PlotDriver* d = currentDriver()) d->font(state_.fontName);
  if (state_.fontName.isBlank()) {
    const std::string name = FixedText<30>::truncated(font).str();
    report(" FEHLER IN SETFNT: FONT " + name + " NICHT GEFUNDEN", " ERROR IN SETFNT: FONT " + name + " NOT FOUND");
  }
}

void PlotLibrary::SETCHR(float hf, float ratio, float slant, float angle, float smod) {
  PlotState& s = state_;
  // Taken before anything changes, so that a ratio of 999 can keep it.
  const float r = s.charWidthFactor / s.charHeightFactor;
  if (smod == 0.0f) {
    s.charHeightFactor = 1.0f;
    s.charWidthFactor = 1.0f;
    s.charSlant = 0.0f;
    s.charAngle = 0.0f;
    s.charMirror = 1.0f;
    return;
  }
  if (smod != kSetCharacters) {
    report(" FEHLER IN SETCHR: SMOD WEDER 0. NOCH -999.", " ERROR IN SETCHR: SMOD NOT EQUAL 0. OR -999.");
    return;
  }
  // A negative hf gives a height factor of |hf|; any other hf gives 1. Example: hf -2 and ratio
  // 0.5 give a height factor of 2 and a width factor of 1.
  s.charHeightFactor = hf < 0.0f ? -hf : 1.0f;
  s.charWidthFactor = (ratio == kKeep ? std::abs(r) : std::abs(ratio)) * s.charHeightFactor;
  // A negative ratio mirrors the glyphs through ASCTAB's vertical scale. A ratio of 999 is
  // positive, so it clears the mirror.
  s.charMirror = ratio < 0.0f ? -1.0f : 1.0f;
  if (slant != kKeep) {
    // When the slant is refused, the factors and the mirror set above stay set, and the angle
    // keeps its old value.
    if (std::abs(slant) >= 90.0f) {
      report(" FEHLER IN SETCHR: ABS(ZW) GROESSER GLEICH 90.", " ERROR IN SETCHR: ABS(ZW) GREATER EQUAL 90.");
      return;
    }
    s.charSlant = static_cast<float>(slant * s.degree);
  }
  s.charAngle = static_cast<float>(angle * s.degree);
}

void PlotLibrary::SYMBOL(float x, float y, float h, std::string_view text, float angle, int n) {
  // An n of 0 means the whole text; an empty text keeps n at 0 and only moves the pen further
  // down.
  if (n == 0) {
    n = static_cast<int>(std::min<std::size_t>(text.size(), INT32_MAX));
  } else if (std::abs(static_cast<std::int64_t>(n)) > kLongestText) {
    report(" FEHLER IN SYMBOL: N GLEICH 0 ODER ABS(N) GROESSER 1000",
           " ERROR IN SYMBOL: N EQUAL 0 OR ABS(N) GREATER THEN 1000");
    return;
  }
  if (h < 0.0f) {
    report(" FEHLER IN SYMBOL: H KLEINER 0.0", " ERROR IN SYMBOL: H LESS THEN 0.0");
    return;
  }
  PlotState& s = state_;
  // 999 takes the current pen, turned back from drawing-area cm to user cm by inverting (user +
  // offset) * factor.
  if (x == kKeep) x = s.xPen / s.scaleFactor - s.xOffset;
  if (y == kKeep) y = s.yPen / s.scaleFactor - s.yOffset;

  // A negative n draws a single marker named by the text's digits. ASCTAB's k of -1 selects the
  // marker range and gives no cell shift.
  if (n < 0) {
    ASCTAB(markerNumber(text), x, y, h, angle, -1);
    s.xPen = (x + s.xOffset) * s.scaleFactor;
    s.yPen = (y + s.yOffset) * s.scaleFactor;
    return;
  }
  if (n == 0) {  // an empty text: nothing to draw, the pen goes to the start
    s.xPen = (x + s.xOffset) * s.scaleFactor;
    s.yPen = (y + s.yOffset) * s.scaleFactor;
    return;
  }
  // Only the exact stroke font name uses the library's own glyphs; any other face is drawn by the
  // device driver.
  if (s.fontName == kStrokeFontName)
    strokeText(x, y, h, text, angle, n);
  else
    deviceText(x, y, h, text, angle, n);
}

void PlotLibrary::strokeText(float x, float y, float h, std::string_view text, float angle, int n) {
  PlotState& s = state_;
  const double a = angle * s.degree;
  const float sinA = static_cast<float>(std::sin(a));
  const float cosA = static_cast<float>(std::cos(a));
  Raise mode = Raise::Baseline;
  // Counts the characters used up by switches, so the cell numbers stay contiguous. Example:
  // "A@HB" draws A in cell 1 and B in cell 4 - 2 = 2.
  int switches = 0;
  for (int i = 0; i < n; ++i) {
    const char c = charAt(text, static_cast<std::size_t>(i));
    // An @ that comes last, or that is not followed by H, T or N, is drawn as an ordinary
    // character.
    if (c == '@' && i + 1 < n && isSwitchLetter(charAt(text, static_cast<std::size_t>(i) + 1))) {
      const char letter = charAt(text, static_cast<std::size_t>(i) + 1);
      mode = letter == 'H' ? Raise::Raised : letter == 'T' ? Raise::Lowered : Raise::Baseline;
      switches += 2;
      ++i;
      continue;
    }
    const int cell = i + 1 - switches;
    float lx = x;
    float ly = y;
    if (mode == Raise::Raised) {
      // The shift runs across the rotated baseline by half the height: up for raised text, down
      // for lowered text.
      lx = x - sinA * h / 2.0f;
      ly = y + cosA * h / 2.0f;
    } else if (mode == Raise::Lowered) {
      lx = x + sinA * h / 2.0f;
      ly = y - cosA * h / 2.0f;
    }
    ASCTAB(ICHR(c), lx, ly, h, angle, cell);
  }
  // Each drawn character advances the pen by 12/14 of a height times the width factor. Example: n
  // 4 with one switch, h 1 and width factor 1 gives 2 × 6/7 ≈ 1.714 cm along the angle.
  const float advance = static_cast<float>(n - switches) * h * s.charWidthFactor * kCellPerHeight;
  s.xPen = (x + advance * cosA + s.xOffset) * s.scaleFactor;
  s.yPen = (y + advance * sinA + s.yOffset) * s.scaleFactor;
}

void PlotLibrary::deviceText(float x, float y, float h, std::string_view text, float angle, int n) {
  PlotState& s = state_;
  // Only one turn is taken off, so 400 becomes 40 but 800 stays 440.
  const float deviceAngle = angle > 360.0f ? angle - 360.0f : angle;
  const double a = angle * s.degree;
  const float sinA = static_cast<float>(std::sin(a));
  const float cosA = static_cast<float>(std::cos(a));
  float px = (x + s.xOffset) * s.scaleFactor;
  float py = (y + s.yOffset) * s.scaleFactor;

  // Exactly n characters are taken, padded with blanks as in the stroke path.
  std::string padded(text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(n))));
  padded.resize(static_cast<std::size_t>(n), ' ');
  Raise mode = Raise::Baseline;
  std::size_t start = 0;
  const auto drawPiece = [&](std::size_t end) {
    if (end <= start) return;
    const std::string_view piece = std::string_view(padded).substr(start, end - start);
    // Raised and lowered pieces are drawn at half height; only raised pieces move off the
    // baseline.
    const float pieceHeight = mode == Raise::Baseline ? h : h / 2.0f;
    float length = 0.0f;
    // TXTLEN gives user cm, which the scale factor below turns into drawing-area cm.
    TXTLEN(piece, static_cast<int>(piece.size()), pieceHeight, length);
    const float ex = px + s.scaleFactor * length * cosA;
    const float ey = py + s.scaleFactor * length * sinA;
    float dx = px;
    float dy = py;
    if (mode == Raise::Raised) {
      dx = px - s.scaleFactor * h / 2.0f * sinA;
      dy = py + s.scaleFactor * h / 2.0f * cosA;
    }
    raiseExtents(dx, dy, ex, ey);
    // The clip works on copies, so the driver still gets the unclipped start point. A piece counts
    // as drawn when clip reports its baseline segment visible.
    float cxa = dx, cya = dy, cxb = ex, cyb = ey;
    if (clip(cxa, cya, cxb, cyb)) {
      s.drawn = 1.0f;
      if (PlotDriver* d = currentDriver())
        d->text(dx, dy, pieceHeight * s.charHeightFactor * s.scaleFactor, deviceAngle, piece);
    }
    // The pen moves on even when a piece is clipped away, so the pieces after it keep their place.
    px = ex;
    py = ey;
  };
  for (std::size_t i = 0; i < padded.size(); ++i) {
    if (padded[i] != '@' || i + 1 >= padded.size() || !isSwitchLetter(padded[i + 1])) continue;
    drawPiece(i);
    const char letter = padded[i + 1];
    mode = letter == 'H' ? Raise::Raised : letter == 'T' ? Raise::Lowered : Raise::Baseline;
    start = i + 2;
    ++i;
  }
  // The text after the last switch, or the whole text when there is no switch.
  drawPiece(padded.size());
  s.xPen = px;
  s.yPen = py;
}

void PlotLibrary::TXTLEN(std::string_view text, int n, float h, float& length) {
  // Both errors return without touching length.
  if (n <= 0) {
    report(" FEHLER IN TXTLEN: N KLEINER GLEICH 0", " ERROR IN TXTLEN: N LESS EQUAL 0");
    return;
  }
  if (h < 0.0f) {
    report(" FEHLER IN TXTLEN: H KLEINER 0.0", " ERROR IN TXTLEN: H LESS THEN 0.0");
    return;
  }
  PlotState& s = state_;
  if (s.fontName == kStrokeFontName) {
    int switches = 0;
    // Stops one short of n, so an @ in the last position is not counted as a switch, matching
    // strokeText.
    for (int i = 0; i + 1 < n; ++i)
      if (charAt(text, static_cast<std::size_t>(i)) == '@' &&
          isSwitchLetter(charAt(text, static_cast<std::size_t>(i) + 1)))
        switches += 2;
    // The same formula as strokeText's advance, so the length equals the pen's travel.
    length = static_cast<float>(n - switches) * h * kCellPerHeight * s.charWidthFactor;
    return;
  }
  std::string padded(text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(n))));
  padded.resize(static_cast<std::size_t>(n), ' ');
  float measured = 0.0f;
  // The driver measures in drawing-area cm at the scaled height, and dividing by the scale factor
  // gives user cm. Without a driver, or when the driver leaves measured untouched, the length is
  // 0.
  if (PlotDriver* d = currentDriver()) d->textLength(padded, n, h * s.scaleFactor * s.charHeightFactor, measured);
  length = measured / s.scaleFactor;
}

void PlotLibrary::ASCTAB(int code, float x, float y, float h, float angle, int k) {
  // k ≥ 1 draws printable ASCII in cell k, and k of -1 draws markers 1 to 14. A k of 0 or below
  // -1, and a blank, draw nothing.
  if (k >= 1 && (code < 32 || code > 126)) return;
  if (k == -1 && (code < 1 || code > 14)) return;
  if (k == 0 || k < -1 || code == 32) return;
  const PlotState& s = state_;
  // Glyph coordinates are in units of 1/14 of a height; the mirror flips the vertical scale.
  const float sx = h * s.charWidthFactor * kGlyphScale;
  const float sy = h * s.charHeightFactor * s.charMirror * kGlyphScale;
  // The slant shears each point sideways by its glyph height times tan(slant).
  const float t = std::tan(s.charSlant);
  const float cell = static_cast<float>(kStrokeCellAdvance * (std::abs(k) - 1));
  const double a = angle * s.degree;
  const float sinA = static_cast<float>(std::sin(a));
  const float cosA = static_cast<float>(std::cos(a));
  const StrokeGlyph& glyph = strokeGlyph(code);
  for (int stroke = 0; stroke < glyph.strokeCount(); ++stroke) {
    bool first = true;
    for (const GlyphPoint p : glyph.stroke(stroke)) {
      const float u = (static_cast<float>(p.x) + cell + static_cast<float>(p.y) * t) * sx;
      const float v = static_cast<float>(p.y) * sy;
      // Each stroke starts with a pen-up move (3) to its first point and draws (2) to the rest, so
      // separate strokes are not joined.
      PLOT(x + u * cosA - v * sinA, y + u * sinA + v * cosA, first ? 3 : 2);
      first = false;
    }
  }
}

}  // namespace kalviro
