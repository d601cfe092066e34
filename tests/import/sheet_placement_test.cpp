#include "import/sheet_placement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/model/app_state.h"
#include "drawing/view_mapping.h"
#include "import/import_fixture.h"
#include "import/line_load_builders.h"
#include "import/transformer_builders.h"

namespace kalviro {
namespace {

using namespace testing_support;

class SheetPlacement : public ImportFixture {
 protected:
  // n lines and n loads, as the builders place them.
  void build(int lines, int loads) {
    for (int i = 0; i < lines; ++i) {
      st_.card = padded(cardAt({{1, "R"}, {18, "L" + std::to_string(i)}, {28, "2."}, {34, "1."}}));
      ASSERT_EQ(ADD_IMPED(run_, 'R'), 0);
    }
    for (int i = 0; i < loads; ++i) {
      st_.card = padded(cardAt({{1, "I"}, {18, "D" + std::to_string(i)}, {28, "1."}}));
      ASSERT_EQ(ADD_LOAD(run_), 0);
    }
  }
  // The largest coordinate, in grid steps, of the points set.
  std::int32_t extent() {
    std::int32_t e = 0;
    table().forEachLiveElement([&](std::int32_t h) {
      for (int c : {6, 7}) e = std::max(e, table().attr(h, c) / kGridStepUnits);
      if (table().typeOf(h) == LIN)
        for (int c : {4, 5}) e = std::max(e, table().attr(h, c) / kGridStepUnits);
    });
    return e;
  }
};

TEST_F(SheetPlacement, TheSmallestSheetThatHoldsTheNetwork) {
  struct Case {
    int lines, loads, sheet;
  };
  const Case cases[] = {{3, 3, 0}, {40, 5, 0}, {60, 5, 1}, {10, 50, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.loads) + " loads");
    CLEAR(s_);
    build(c.lines, c.loads);
    EXPECT_EQ(placeOnSheet(table()), c.sheet);
    EXPECT_LE(extent() + kSheetMargin, kSheetSteps[static_cast<std::size_t>(c.sheet)]);
  }
}

TEST_F(SheetPlacement, ColumnsTooLongForTheLargestSheetFoldIntoBands) {
  build(400, 150);
  EXPECT_EQ(placeOnSheet(table()), 4);
  EXPECT_LE(extent() + kSheetMargin, kSheetSteps.back());
  // A line keeps its two ends on one row, four grid steps apart.
  table().forEachLiveElement([&](std::int32_t h) {
    if (table().typeOf(h) != LIN) return;
    EXPECT_EQ(table().attr(h, 5), table().attr(h, 7));
    EXPECT_EQ(table().attr(h, 6) - table().attr(h, 4), 4 * kGridStepUnits);
  });
}

}  // namespace
}  // namespace kalviro
