#include "editor/background.h"

#include <gtest/gtest.h>

#include "editing_fixture.h"
#include "support/bmp_builder.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

using testing_support::EditingFixture;

// At zoom 1:1 and device factor 1 a grid step G is 15 pixels and a model
// unit is a pixel.
class Background : public ::testing::Test, protected EditingFixture {
 protected:
  Rect areaFor(std::int32_t row, Point pointer) {
    table().curRow = row;
    state.edit.curType = table().typeOf(row);
    return backgroundArea(view, pointer, sizes);
  }
  BmpCache cache;
  BitmapSizeLookup sizes = [this](const std::filesystem::path& f) { return cache.size(f); };
};

TEST_F(Background, SavesABoxAroundThePointerByKind) {
  struct Case {
    std::int32_t type;
    Rect area;
  };
  // Pointer (400, 300); margins in grid steps left, top, right, bottom.
  const Case cases[] = {
      {GEN, {310, 210, 490, 390}},  // 6 6 6 6
      {NET, {310, 210, 490, 390}},
      {TRF, {295, 195, 505, 405}},  // 7
      {TR3, {280, 180, 520, 420}},  // 8
      {BUS, {325, 225, 505, 375}},  // 5 5 7 5
      {LOD, {310, 270, 490, 390}},  // 6 2 6 6
      {WDL, {325, 225, 475, 375}},  // 5
      {MET, {250, 210, 550, 390}},  // 10 6 10 6
  };
  for (const Case& c : cases) EXPECT_EQ(areaFor(add(c.type, {405, 300}), {400, 300}), c.area) << c.type;
}

TEST_F(Background, ALineSpansFromItsFixedEndToThePointerWithTheWiderMarginOnThePointersSide) {
  // End 2 fixed to the lower left of end 1, which moves with the pointer.
  const std::int32_t h = addLine({450, 300}, {300, 390}, 0);
  state.edit.twoPointEndFlag = 1;
  EXPECT_EQ(areaFor(h, {460, 290}), (Rect{300 - 75, 290 - 75, 460 + 90, 390 + 75}));
  // End 1 fixed, the pointer to its upper left.
  state.edit.twoPointEndFlag = 0;
  EXPECT_EQ(areaFor(h, {200, 100}), (Rect{200 - 90, 100 - 75, 450 + 75, 300 + 75}));
}

TEST_F(Background, IsCutAtTheEdgesOfTheUsableSurface) {
  const std::int32_t h = add(GEN, {15, 30});
  EXPECT_EQ(areaFor(h, {20, 30}), (Rect{0, 0, 110, 120}));
  EXPECT_EQ(areaFor(h, {790, 590}), (Rect{700, 500, 800, 600}));
  // Wholly outside, the element with the pointer: nothing is saved,
  // nothing is put back.
  table().curRow = add(GEN, {2005, 2000});
  device.clear();
  STORE_BMP(view, {2000, 2000}, sizes);
  EXPECT_TRUE(view.background().bitmap.isNull());
  RESTORE_BMP(view);
  EXPECT_TRUE(device.shapes<Primitive::DrawBitmap>().empty());
}

TEST_F(Background, ATextSavesItsBoxFromPoint2ToPoint1) {
  const std::int32_t h = add(TXT, {300, 300});
  table().attr(h, 4) = 420;
  table().attr(h, 5) = 345;
  EXPECT_EQ(areaFor(h, {0, 0}), (Rect{300 - 30, 300 - 45, 420 + 75, 345 + 75}));
}

TEST_F(Background, ABreakerAndARelaySaveTheBoxWithTheirPartnersSoTheLinksAreSavedToo) {
  const std::int32_t breaker = add(BRK, {300, 300});
  table().name(breaker, 3) = Name8::truncated("Q1");
  const std::int32_t relay = add(PRB, {450, 240});
  table().name(relay, 1) = Name8::truncated("Q1");
  // Box of both points 2: (300, 240) to (450, 300).
  EXPECT_EQ(areaFor(breaker, {0, 0}), (Rect{300 - 150, 240 - 150, 450 + 150, 300 + 150}));
  EXPECT_EQ(areaFor(relay, {0, 0}), (Rect{300 - 60, 240 - 60, 450 + 60, 300 + 90}));
}

TEST_F(Background, AMacroSavesItsBitmapStandingOnPoint2OrAFixedBoxWithoutOne) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "MACRO");
  testing_support::BmpSpec spec;
  spec.width = 100;
  spec.height = 50;
  spec.picture.assign(100 * 50, 0xFFFFFFFF);
  testing_support::writeBmpFile(dir.path() / "MACRO" / "Trafo.bmp", testing_support::buildBmp(spec));
  state.file.drawingPath = (dir.path() / "net.kvr").string();

  const std::int32_t h = add(MAC, {300, 405});
  table().param(h, 1) = Param6::truncated("Trafo");
  // 4G + 100 wide, 7G + 50 high.
  EXPECT_EQ(areaFor(h, {0, 0}), (Rect{270, 280, 430, 435}));

  // Found in the library folder when the drawing's folder has none.
  state.config.paths.libraryFolder = dir.path().string();
  state.file.drawingPath = "/nowhere/net.kvr";
  EXPECT_EQ(areaFor(h, {0, 0}), (Rect{270, 280, 430, 435}));

  table().param(h, 1) = Param6::truncated("Other");
  EXPECT_EQ(areaFor(h, {0, 0}), (Rect{300 - 105, 405 - 135, 300 + 120, 405 + 90}));
  table().param(h, 1) = Param6::truncated("../x");
  EXPECT_EQ(areaFor(h, {0, 0}), (Rect{300 - 105, 405 - 135, 300 + 120, 405 + 90}));
}

TEST_F(Background, StoreCopiesTheAreaAndRestorePutsItBackOnce) {
  table().curRow = add(GEN, {405, 300});
  state.edit.curType = GEN;
  STORE_BMP(view, {400, 300}, sizes);
  const auto copies = device.shapes<Primitive::CopyRect>();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].area, (Rect{310, 210, 490, 390}));
  EXPECT_EQ(view.updateRect(), copies[0].area);

  RESTORE_BMP(view);
  RESTORE_BMP(view);
  const auto blits = device.shapes<Primitive::DrawBitmap>();
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].bitmapId, copies[0].bitmapId);
  EXPECT_EQ(blits[0].dest, copies[0].area);
  // The rectangle stays recorded after the bitmap is gone.
  EXPECT_EQ(view.background().area, copies[0].area);
}

}  // namespace
}  // namespace kalviro
