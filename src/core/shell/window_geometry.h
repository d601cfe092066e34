#pragma once
// Size and place of the main window when it opens, from the screen and the
// toolkit's measures of frames, scroll bars, menu bar and caption.  The
// window covers about 90 % of the screen, 5 % from its top left corner, and
// the drawing area gets what the other parts of the window leave.

#include <cstdint>

namespace kalviro {

// Fixed heights the editor also relies on: the symbol and background-save
// routines add the toolbar height as a margin around an element.
inline constexpr std::int32_t kToolbarHeightOneRow = 42;
inline constexpr std::int32_t kToolbarHeightTwoRows = 74;
inline constexpr std::int32_t kStatusBarHeight = 40;

// Measures in pixels.  One frame width serves for both directions, and the
// horizontal scroll bar is as high as the vertical one is wide on every
// toolkit we target, but both are kept apart so that a caller can say so.
struct ScreenMetrics {
  std::int32_t screenWidth = 0;
  std::int32_t screenHeight = 0;
  std::int32_t frameWidth = 0;
  std::int32_t vScrollWidth = 0;
  std::int32_t hScrollHeight = 0;
  std::int32_t menuHeight = 0;
  std::int32_t captionHeight = 0;
};

// The fifteen element buttons in one row, or split over two.
struct ToolbarRows {
  std::int32_t first = 15;
  std::int32_t second = 0;
  friend bool operator==(const ToolbarRows&, const ToolbarRows&) = default;
};

// One row from 1000 pixels on; 10 and 5 above 700; 8 and 7 at 700 and below.
ToolbarRows toolbarRows(std::int32_t screenWidth);
std::int32_t toolbarHeight(std::int32_t screenWidth);

struct WindowGeometry {
  ToolbarRows rows;
  std::int32_t toolbarHeight = 0;
  std::int32_t drawingWidth = 0;   // drawing area when the window opens
  std::int32_t drawingHeight = 0;
  std::int32_t left = 0;           // window position on the screen
  std::int32_t top = 0;
  // Inside of the window (without frames and caption): drawing area plus
  // scroll bars, menu bar, toolbar and status bar.
  std::int32_t clientWidth = 0;
  std::int32_t clientHeight = 0;
};

// The factors are single-precision constants (0.9 is 0.899999976) applied in
// double precision and truncated toward zero, so 90 % of 1000 pixels is 899:
// a window sized like this fits where the pixel count was measured before.
WindowGeometry computeWindowGeometry(const ScreenMetrics& m);

}  // namespace kalviro
