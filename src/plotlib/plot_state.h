#pragma once
// The state every routine of the plot library shares: scaling, frame, pen
// position, what was drawn, the character settings, the open device and
// the message settings.  Coordinates kept here are drawing-area
// centimetres (origin at the lower left corner of the device's drawing
// area, y upwards); user centimetres become drawing-area centimetres as
// (user + offset) * factor.  The arithmetic is single precision, as the
// pictures the library draws are defined in it.

#include <array>
#include <string>
#include <string_view>

#include "text/fixed_text.h"

namespace kalviro {

// Number of device slots: 0 to 16.
inline constexpr int kPlotDeviceSlots = 17;
inline constexpr int kMetafileBlackWhiteDevice = 0;
inline constexpr int kMonitorDevice = 1;
inline constexpr int kPrinterDevice = 2;
inline constexpr int kMetafileColourDevice = 3;
// GINIT1's answer for a device that was not opened.
inline constexpr int kDeviceNotOpened = -999;
// The device number before the first open.
inline constexpr int kNoDeviceYet = -2;

// The names of the slots; a blank name marks a slot without a driver.
std::string_view plotDeviceName(int slot);

// The stroke font's name; any other font name is a TrueType face.
inline constexpr std::string_view kStrokeFontName = "STANDARD";

// Message languages.
inline constexpr int kMessagesGerman = 1;
inline constexpr int kMessagesEnglish = 2;
// The message unit of the runtime's standard output, and "no messages".
inline constexpr int kStandardOutputUnit = 6;
inline constexpr int kNoMessages = -1;

struct PlotState {
  float xOffset = 0.0f;  // user cm, added before the factor
  float yOffset = 0.0f;
  float scaleFactor = 1.0f;  // always > 0
  // Pen movements since the open whose end point lay outside the frame.
  int pointsOutside = 0;
  int device = kNoDeviceYet;
  float drawn = 0.0f;  // 1 once anything visible was drawn since the open
  float xmaxDrawn = 0.0f;
  float ymaxDrawn = 0.0f;
  float frameXmax = 0.0f;
  float frameXmin = 0.0f;
  float frameYmax = 0.0f;
  float frameYmin = 0.0f;
  // The pen as the caller asked for it, not clipped.
  float xPen = 0.0f;
  float yPen = 0.0f;
  double pi = 0.0;
  double degree = 0.0;
  float charHeightFactor = 1.0f;
  float charWidthFactor = 1.0f;
  float charSlant = 0.0f;  // radians
  float charAngle = 0.0f;  // radians; kept, not applied to drawing
  float charMirror = 1.0f;
  float areaWidth = 0.0f;  // of the open device, cm
  float areaHeight = 0.0f;
  int colorCount = 1;  // highest colour index; 0 is the background
  int messageUnit = 0;
  int messageLanguage = 0;
  // A metafile device's path request: blank asks the user; taken and
  // blanked by the metafile devices' open entries.
  std::string metafileName;
  bool pictureOpen = false;
  FixedText<20> fontName = FixedText<20>::truncated(kStrokeFontName);
};

// What a monitor level keeps of the state of its picture while a higher
// level or another device draws.  The device, the message settings, the
// font name and the open flag are not part of it.
struct SavedPlotState {
  float xOffset = 0.0f;
  float yOffset = 0.0f;
  float scaleFactor = 1.0f;
  float drawn = 0.0f;
  float xmaxDrawn = 0.0f;
  float ymaxDrawn = 0.0f;
  float frameXmax = 0.0f;
  float frameXmin = 0.0f;
  float frameYmax = 0.0f;
  float frameYmin = 0.0f;
  float xPen = 0.0f;
  float yPen = 0.0f;
  float charHeightFactor = 1.0f;
  float charWidthFactor = 1.0f;
  float charSlant = 0.0f;
  float charAngle = 0.0f;
  float charMirror = 1.0f;
  float areaWidth = 0.0f;
  float areaHeight = 0.0f;
  int pointsOutside = 0;
  int colorCount = 1;
};

SavedPlotState savedPart(const PlotState& state);
void restoreSavedPart(PlotState& state, const SavedPlotState& saved);

}  // namespace kalviro
