/*
 * Turns the output kind, the device's pixels per millimetre and the grid pitch into pen widths,
 * pens and font heights. The width and height functions only compute numbers; makePenSet and
 * makeFontSet bundle those numbers into the sets that are shared while drawing. outputFont then
 * picks the member of a FontSet for an output kind. The clipboard takes the metafile fonts, and
 * its pen widths come from the same fixed branch as the printer's and the metafile's.
 */
#include "drawing/pens_fonts.h"

#include <algorithm>
#include <cmath>

namespace kalviro {

namespace {

// A width that rounds to 0 would be no usable pen; e.g. the screen thin pen at G=5 and r=3.5 is
// R(0.233) = 0, so it becomes 1.
std::int32_t atLeastOne(std::int32_t w) { return std::max(w, 1); }

// Truncates towards zero and clamps to ±1e6 first, so an extreme product still fits the 32-bit
// cast.
std::int32_t truncate(double v) { return static_cast<std::int32_t>(std::clamp(std::trunc(v), -1e6, 1e6)); }

Font arial(std::int32_t height, int escapement) {
  Font f;
  f.face = "Arial";
  f.height = height;
  f.escapement = escapement;
  f.weight = kFontWeightNormal;
  return f;
}

}  // namespace

// Averages the horizontal and vertical densities; a device whose sizes differ a little per axis
// gets one value for both.
double devicePxPerMm(const DeviceInfo& info) {
  if (info.millimetres.width <= 0 || info.millimetres.height <= 0) return 25.4;
  return (static_cast<double>(info.pixels.width) / info.millimetres.width +
          static_cast<double>(info.pixels.height) / info.millimetres.height) *
         0.5;
}

PenWidths penWidths(OutputKind kind, double r, std::int32_t g) {
  switch (kind) {
    case OutputKind::Screen:
      // At G=15 this is 0.2 and 0.5 mm in pixels; at r=4 that is 0.8 -> 1 and 2.0 -> 2, and it
      // shrinks in proportion at G=10 and G=5.
      return {atLeastOne(roundHalfAway(g * r * 0.2 / 15)), atLeastOne(roundHalfAway(g * r * 0.5 / 15))};
    case OutputKind::Metafile:
    case OutputKind::Clipboard:
    case OutputKind::Printer:
      break;
  }
  // 6/25.4 and 15/25.4 mm.  On paper these are the widths that R(r 14.4/25.4)
  // and R(r 36/25.4) gave as twips on the 600-dpi printers that rule was
  // made for; the printer is drawn in its own pixels, so the widths are kept
  // as lengths, the same on every printer.
  return {atLeastOne(roundHalfAway(r * 8640 / 1440 / 25.4)), atLeastOne(roundHalfAway(r * 21600 / 1440 / 25.4))};
}

// The ten configuration colour references become the level colours in slot order.
PenSet makePenSet(const std::array<std::int32_t, 10>& levelColourRefs, PenWidths widths) {
  std::array<Rgb, PenSet::kLevelCount> levels{};
  for (std::size_t i = 0; i < levels.size(); ++i)
    levels[i] = Rgb::fromColourRef(static_cast<std::uint32_t>(levelColourRefs[i]));
  return PenSet(levels, kInactiveGrey, widths, EraseDots::Solid);
}

// (8 G/15) points / 72 per inch × 25.4 mm × pixels per mm; at G=15 and 4.3 px/mm that is 12.14,
// truncated and negated to -12.
std::int32_t screenFontHeight(float spm, std::int32_t g) {
  return -truncate(g * 8.0 / 15.0 / 72.0 * static_cast<double>(spm) * 25.4);
}

std::int32_t printerFontHeight(float printScale) {
  // The product of the two single-precision constants is -159.9999997,
  // which truncates to -159.
  return truncate(static_cast<double>(printScale) * static_cast<double>(kPrinterUnitsPerMm) *
                  static_cast<double>(-2.8222222f));
}

// At 4.3 px/mm and G=15 the factor is 1, and 56.69291 × 1.1759259 ≈ 66.67 truncates to -66.
std::int32_t metafileFontHeight(float spm, std::int32_t g) {
  return truncate(static_cast<double>(spm) * static_cast<double>(kPrinterUnitsPerMm) *
                  static_cast<double>(-1.1759259f) / static_cast<double>(kNominalPxPerMm) * g / 15.0);
}

FontSet makeFontSet(float spm, std::int32_t g) {
  const std::int32_t screen = screenFontHeight(spm, g);
  // Called with the default scale, so the printer pair does not change with zoom or screen
  // density.
  const std::int32_t printer = printerFontHeight();
  const std::int32_t metafile = metafileFontHeight(spm, g);
  // The escapement of 900 marks the upwards member of each pair.
  return {arial(screen, 0), arial(screen, 900), arial(printer, 0), arial(printer, 900), arial(metafile, 0),
          arial(metafile, 900)};
}

const Font& outputFont(const FontSet& fonts, OutputKind kind, bool upwards) {
  switch (kind) {
    case OutputKind::Screen: return upwards ? fonts.screenRotated : fonts.screen;
    case OutputKind::Metafile:
    case OutputKind::Clipboard: return upwards ? fonts.metafileRotated : fonts.metafile;
    // The printer leaves the switch and takes the printer pair below.
    case OutputKind::Printer: break;
  }
  return upwards ? fonts.printerRotated : fonts.printer;
}

}  // namespace kalviro
