/*
 * Checks how computeWindowGeometry turns screen metrics into the drawing area, window position,
 * toolbar layout and client size. It also checks that toolbarRows and toolbarHeight choose the
 * toolbar by screen width alone. The drawing area starts from 90 percent of each screen side,
 * scaled in single precision and truncated, then loses the fixed parts; the client size adds some
 * of them back.
 */
#include "core/shell/window_geometry.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

TEST(WindowGeometry, TypicalScreenOf1024By768) {
  const ScreenMetrics m{.screenWidth = 1024, .screenHeight = 768, .frameWidth = 4, .vScrollWidth = 16,
                        .hScrollHeight = 16, .menuHeight = 19, .captionHeight = 18};
  const WindowGeometry g = computeWindowGeometry(m);
  // 1024 x 0.899999976 = 921.59998, less 16 and 8.
  EXPECT_EQ(g.drawingWidth, 897);
  // 768 x 0.899999976 = 691.19998, less 40, 42, 19, 18, 16 and 8.
  EXPECT_EQ(g.drawingHeight, 548);
  // Both match half of what the truncated 90 percent leaves: (1024 − 921) / 2 = 51.5 and (768 −
  // 691) / 2 = 38.5, cut.
  EXPECT_EQ(g.left, 51);
  EXPECT_EQ(g.top, 38);
  EXPECT_EQ(g.toolbarHeight, 42);
  EXPECT_EQ(g.rows, (ToolbarRows{15, 0}));
  EXPECT_EQ(g.clientWidth, 897 + 16);
  EXPECT_EQ(g.clientHeight, 548 + 16 + 19 + 42 + 40);
}

TEST(WindowGeometry, SinglePrecisionFactorTruncatesNinetyPercentOfAThousandTo899) {
  const WindowGeometry g = computeWindowGeometry({.screenWidth = 1000, .screenHeight = 1000});
  // 1000 × 0.899999976 = 899.99998, truncated to 899 rather than rounded to 900; half of the
  // remaining 101, cut, gives the left edge of 50.
  EXPECT_EQ(g.drawingWidth, 899);
  EXPECT_EQ(g.left, 50);
}

TEST(WindowGeometry, ToolbarRowsFollowTheScreenWidth) {
  struct Case {
    std::int32_t width;
    ToolbarRows rows;
    std::int32_t height;
  };
  // Widths of 1000 and up get one row of 15 and height 42; 701 to 999 get rows of 10 and 5; 700
  // and below get 8 and 7, both at height 74.
  const Case cases[] = {
      {1920, {15, 0}, 42}, {1000, {15, 0}, 42}, {999, {10, 5}, 74},
      {701, {10, 5}, 74},  {700, {8, 7}, 74},   {640, {8, 7}, 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(toolbarRows(c.width), c.rows);
    EXPECT_EQ(toolbarHeight(c.width), c.height);
    const WindowGeometry g = computeWindowGeometry({.screenWidth = c.width, .screenHeight = 600});
    EXPECT_EQ(g.rows, c.rows);
    EXPECT_EQ(g.toolbarHeight, c.height);
  }
}

TEST(WindowGeometry, TwoToolbarRowsTakeTheirHeightFromTheDrawingArea) {
  const ScreenMetrics narrow{.screenWidth = 800, .screenHeight = 600};
  // 600 x 0.9 = 539.99998, less 40 and 74.
  EXPECT_EQ(computeWindowGeometry(narrow).drawingHeight, 425);
}

TEST(WindowGeometry, ScreenTooSmallForTheFixedPartsLeavesAnEmptyDrawingArea) {
  const WindowGeometry g = computeWindowGeometry({.screenWidth = 100, .screenHeight = 100, .frameWidth = 8,
                                                  .vScrollWidth = 100, .hScrollHeight = 16,
                                                  .menuHeight = 20, .captionHeight = 20});
  // 90 pixels of width less a vertical scroll bar of 100 would go negative, so the area stops at
  // zero.
  EXPECT_EQ(g.drawingWidth, 0);
  EXPECT_EQ(g.drawingHeight, 0);
}

}  // namespace
}  // namespace kalviro
