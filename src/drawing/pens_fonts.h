#pragma once
// The drawing tools of the current output: pen widths that follow the grid
// pitch on the screen and physical sizes on paper and in metafiles, the
// pens, brushes and text colours per colour index, and the six Arial
// fonts (normal and upwards, for the screen, the printer and metafiles).
// They are made once per change of zoom, window size, colours or output
// device and shared by every symbol drawn.

#include <array>
#include <cstdint>

#include "drawing/view_mapping.h"
#include "platform/drawing_device.h"
#include "platform/pen_set.h"

namespace kalviro {

// Elements not active for calculation.
inline constexpr Rgb kInactiveGrey{192, 192, 192};
// The grid lines of the full redraw.
inline constexpr Rgb kGridGrey{192, 192, 192};

// Device pixels per millimetre of a device, from its size in pixels and in
// millimetres; 25.4 when it reports no size.
double devicePxPerMm(const DeviceInfo& info);

// Thin and thick pen widths for an output: 0.2 and 0.5 mm at 1:1 on the
// screen (thinner at the smaller zooms), fixed sizes on paper and in
// metafiles; never below 1.  `pxPerMm` is the output's device pixels per
// millimetre.
PenWidths penWidths(OutputKind kind, double pxPerMm, std::int32_t gridPitch);

// The pens of CREATEPENS: index 0 white (its dotted pen solid, for wiping), 1 black,
// 2..11 the colours of the voltage-level slots (configuration colour
// references), 12 grey.
PenSet makePenSet(const std::array<std::int32_t, 10>& levelColourRefs, PenWidths widths);

struct FontSet {
  Font screen;
  Font screenRotated;  // text upwards
  Font printer;
  Font printerRotated;
  Font metafile;
  Font metafileRotated;
  friend bool operator==(const FontSet&, const FontSet&) = default;
};

// The fonts of CREATEFONTS: Arial of normal weight; the screen pair 8 points at 1:1,
// shrinking with the zoom (8 G/15 points), as a character height in screen
// pixels; the printer pair 8 points in twips; the metafile pair scaled
// from the screen's.
FontSet makeFontSet(float screenPxPerMm, std::int32_t gridPitch);

// The font heights on their own (negative: character height).
std::int32_t screenFontHeight(float screenPxPerMm, std::int32_t gridPitch);
std::int32_t printerFontHeight(float printScale = 1.0f);
std::int32_t metafileFontHeight(float screenPxPerMm, std::int32_t gridPitch);

// The font of an output kind, normal or upwards.
const Font& outputFont(const FontSet& fonts, OutputKind kind, bool upwards);

}  // namespace kalviro
