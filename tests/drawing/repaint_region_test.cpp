/*
 * Checks RepaintRegion, a short list of rectangles to repaint. Empty rectangles are dropped and
 * swapped corners are normalised. Overlapping rectangles merge into their bounding box, again
 * whenever a merged box reaches another, while touching ones stay apart. Right and bottom edges
 * are exclusive, which decides both merging and meets; limitTo clips every rectangle and drops
 * those left empty.
 */
#include "drawing/repaint_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace kalviro {
namespace {

TEST(RepaintRegion, KeepsRectanglesApartAndMergesThoseThatOverlap) {
  const struct {
    const char* what;
    std::vector<Rect> added;
    std::vector<Rect> held;
  } cases[] = {
      {"empty rectangles add nothing", {{5, 5, 5, 9}, {0, 0, 0, 0}}, {}},
      {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
      {"touching edges stay apart", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
      {"overlapping: the box around both", {{0, 0, 10, 10}, {5, 5, 20, 12}}, {{0, 0, 20, 12}}},
      {"swapped corners count as the box they span", {{10, 10, 0, 0}}, {{0, 0, 10, 10}}},
      {"a merged box takes in what it now overlaps",
       {{0, 0, 10, 10}, {30, 0, 40, 10}, {5, 0, 35, 3}},
       {{0, 0, 40, 10}}},
  };
  for (const auto& c : cases) {
    RepaintRegion r;
    for (const Rect& a : c.added) r.add(a);
    EXPECT_EQ(std::vector<Rect>(r.rects().begin(), r.rects().end()), c.held) << c.what;
  }
}

TEST(RepaintRegion, ManyRectanglesKeepTheListShortAndEverythingAddedStaysCovered) {
  RepaintRegion r;
  std::vector<Rect> added;
  for (int i = 0; i < 40; ++i) {
    // Forty 10 × 10 squares 20 apart in three rows never overlap, so only the cap on the list
    // length can join them.
    added.push_back({i * 20, (i % 3) * 20, i * 20 + 10, (i % 3) * 20 + 10});
    r.add(added.back());
    EXPECT_LE(r.rects().size(), 8u) << "apart rectangles past a handful are joined";
  }
  for (const Rect& a : added) {
    bool covered = false;
    for (const Rect& held : r.rects())
      covered |= held.left <= a.left && held.top <= a.top && held.right >= a.right && held.bottom >= a.bottom;
    EXPECT_TRUE(covered) << a.left;
  }
  // The last square, i = 39, spans 780 to 790, and the lowest row ends at 2 × 20 + 10 = 50.
  EXPECT_EQ(r.bounds(), (Rect{0, 0, 790, 50}));
}

TEST(RepaintRegion, MeetsWhatSharesAPixelAndIsCutAtALimit) {
  RepaintRegion r;
  r.add({0, 0, 10, 10});
  r.add({50, 50, 60, 60});
  // Pixel (9, 9) lies inside the first rectangle.
  EXPECT_TRUE(r.meets({9, 9, 20, 20}));
  EXPECT_FALSE(r.meets({10, 0, 20, 10})) << "right and bottom are not part of a rectangle";
  EXPECT_FALSE(r.meets({20, 20, 40, 40}));
  // The first rectangle is clipped to (5, 5)–(10, 10) and the second's right edge to 55.
  r.limitTo({5, 5, 55, 100});
  EXPECT_EQ(std::vector<Rect>(r.rects().begin(), r.rects().end()),
            (std::vector<Rect>{{5, 5, 10, 10}, {50, 50, 55, 60}}));
  r.limitTo({100, 100, 200, 200});
  EXPECT_TRUE(r.isEmpty());
}

}  // namespace
}  // namespace kalviro
