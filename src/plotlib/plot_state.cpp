/*
 * Names the first four device slots and copies the picture part of a PlotState into and out of a
 * SavedPlotState, field by field, so a monitor level can set its picture aside and resume it
 * later. savedPart and restoreSavedPart must list the same fields. The device, the message
 * settings, the font name, the metafile name, pictureOpen, pi and degree are never touched by
 * either.
 */
#include "plotlib/plot_state.h"

namespace kalviro {

std::string_view plotDeviceName(int slot) {
  static constexpr std::array<std::string_view, 4> kNamed = {"WIN-METAFILE S/W", "MONITOR", "STANDARD-DRUCKER",
                                                             "WIN-METAFILE COLOR"};
  // Slots 4 to 16, and any slot out of range, get an empty view, which is the blank name of a slot
  // without a driver.
  if (slot < 0 || slot >= static_cast<int>(kNamed.size())) return {};
  return kNamed[static_cast<std::size_t>(slot)];
}

SavedPlotState savedPart(const PlotState& s) {
  SavedPlotState k;
  k.xOffset = s.xOffset;
  k.yOffset = s.yOffset;
  k.scaleFactor = s.scaleFactor;
  k.drawn = s.drawn;
  k.xmaxDrawn = s.xmaxDrawn;
  k.ymaxDrawn = s.ymaxDrawn;
  k.frameXmax = s.frameXmax;
  k.frameXmin = s.frameXmin;
  k.frameYmax = s.frameYmax;
  k.frameYmin = s.frameYmin;
  k.xPen = s.xPen;
  k.yPen = s.yPen;
  k.charHeightFactor = s.charHeightFactor;
  k.charWidthFactor = s.charWidthFactor;
  k.charSlant = s.charSlant;
  k.charAngle = s.charAngle;
  k.charMirror = s.charMirror;
  k.areaWidth = s.areaWidth;
  k.areaHeight = s.areaHeight;
  k.pointsOutside = s.pointsOutside;
  k.colorCount = s.colorCount;
  return k;
}

void restoreSavedPart(PlotState& s, const SavedPlotState& k) {
  s.xOffset = k.xOffset;
  s.yOffset = k.yOffset;
  s.scaleFactor = k.scaleFactor;
  s.drawn = k.drawn;
  s.xmaxDrawn = k.xmaxDrawn;
  s.ymaxDrawn = k.ymaxDrawn;
  s.frameXmax = k.frameXmax;
  s.frameXmin = k.frameXmin;
  s.frameYmax = k.frameYmax;
  s.frameYmin = k.frameYmin;
  s.xPen = k.xPen;
  s.yPen = k.yPen;
  s.charHeightFactor = k.charHeightFactor;
  s.charWidthFactor = k.charWidthFactor;
  s.charSlant = k.charSlant;
  s.charAngle = k.charAngle;
  s.charMirror = k.charMirror;
  s.areaWidth = k.areaWidth;
  s.areaHeight = k.areaHeight;
  s.pointsOutside = k.pointsOutside;
  s.colorCount = k.colorCount;
}

}  // namespace kalviro
