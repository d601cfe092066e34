/*
 * Works out the main window's opening size, position and toolbar split from the screen size and
 * the toolkit's measures. The drawing area is 90 % of the screen less the scroll bar, the frames,
 * and for the height also the status bar, toolbar, menu bar and caption.
 */
#include "core/shell/window_geometry.h"

namespace kalviro {

namespace {

// Single-precision factors widened to double, so 90 % of a screen 800 high truncates to 719, not
// 720.
constexpr double kNinetyPercent = static_cast<double>(0.9f);
constexpr double kFivePercent = static_cast<double>(0.05f);

std::int32_t truncated(double v) { return static_cast<std::int32_t>(v); }

// A screen too small for the fixed parts leaves no drawing area rather than
// a negative one.
std::int32_t atLeastZero(std::int32_t v) { return v < 0 ? 0 : v; }

}  // namespace

ToolbarRows toolbarRows(std::int32_t screenWidth) {
  if (screenWidth >= 1000) return {15, 0};
  if (screenWidth > 700) return {10, 5};
  return {8, 7};
}

std::int32_t toolbarHeight(std::int32_t screenWidth) {
  return screenWidth >= 1000 ? kToolbarHeightOneRow : kToolbarHeightTwoRows;
}

WindowGeometry computeWindowGeometry(const ScreenMetrics& m) {
  WindowGeometry g;
  g.rows = toolbarRows(m.screenWidth);
  g.toolbarHeight = toolbarHeight(m.screenWidth);
  // With width 1280, scroll bar 17 and frame 4: 0.9f × 1280 ≈ 1151.99997, less 17 and 8, truncates
  // to 1126.
  g.drawingWidth =
      atLeastZero(truncated(kNinetyPercent * m.screenWidth - m.vScrollWidth - 2.0 * m.frameWidth));
  g.drawingHeight =
      atLeastZero(truncated(kNinetyPercent * m.screenHeight - kStatusBarHeight - g.toolbarHeight -
                            m.menuHeight - m.captionHeight - m.hScrollHeight - 2.0 * m.frameWidth));
  g.left = truncated(kFivePercent * m.screenWidth);
  g.top = truncated(kFivePercent * m.screenHeight);
  g.clientWidth = g.drawingWidth + m.vScrollWidth;
  g.clientHeight = g.drawingHeight + m.hScrollHeight + m.menuHeight + g.toolbarHeight + kStatusBarHeight;
  return g;
}

}  // namespace kalviro
