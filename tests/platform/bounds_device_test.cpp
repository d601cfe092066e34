/*
 * Tests that `BoundsDevice` records the box that a sequence of `DrawingDevice` calls would cover,
 * instead of drawing. Each case gets a fresh device, runs its lambda and compares `bounds()` with
 * an optional `Rect`; `nullopt` means nothing visible was drawn. Boxes are left, top, right,
 * bottom, with right and bottom one past the last touched unit, as the pixel at (7, 9) giving {7,
 * 9, 8, 10} shows.
 */
#include "platform/bounds_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace kalviro {
namespace {

TEST(BoundsDevice, KeepsTheBoxOfWhatWouldBeDrawn) {
  // Both fonts give a cell of 10 units; they differ only in the second field, which turns the text
  // upwards.
  const Font level{-10, 0, kFontWeightNormal, false, "Arial"};
  const Font upwards{-10, 900, kFontWeightNormal, false, "Arial"};
  const struct {
    const char* what;
    std::function<void(DrawingDevice&)> draw;
    std::optional<Rect> box;
  } cases[] = {
      {"nothing", [](DrawingDevice&) {}, std::nullopt},
      {"thin line",
       [](DrawingDevice& d) {
         // The box spans (10, 5) to (30, 20), and the exclusive edge adds one: {10, 5, 31, 21}.
         d.moveTo({10, 20});
         d.lineTo({30, 5});
       },
       Rect{10, 5, 31, 21}},
      {"a wide pen reaches half its width beyond the line",
       [](DrawingDevice& d) {
         // A pen of width 4 widens the line by 2 on each side: x runs 8..22 and y runs 8..12,
         // which gives {8, 8, 23, 13}.
         d.setPen(Pen::thick(colours::kBlack, 4));
         d.moveTo({10, 10});
         d.lineTo({20, 10});
       },
       Rect{8, 8, 23, 13}},
      {"a null pen draws no line",
       [](DrawingDevice& d) {
         d.setPen(Pen::null());
         d.moveTo({10, 10});
         d.lineTo({20, 10});
       },
       std::nullopt},
      {"neither outline nor filling",
       [](DrawingDevice& d) {
         d.setPen(Pen::null());
         d.setBrush(Brush::hollow());
         d.rectangle({0, 0, 10, 10});
         d.ellipse({0, 0, 10, 10});
       },
       std::nullopt},
      {"a filled box without outline",
       [](DrawingDevice& d) {
         d.setPen(Pen::null());
         // The corners are given swapped and the box comes back normalised; a fill with no outline
         // gets no +1, so it is {0, 0, 40, 30}.
         d.ellipse({40, 30, 0, 0});
       },
       Rect{0, 0, 40, 30}},
      // From the ray to the right counter-clockwise to the ray upwards: the
      // upper right quarter only.
      {"quarter arc", [](DrawingDevice& d) { d.arc({0, 0, 100, 100}, {100, 50}, {50, 0}); }, Rect{50, 0, 101, 51}},
      {"three quarters the other way round",
       [](DrawingDevice& d) { d.arc({0, 0, 100, 100}, {50, 0}, {100, 50}); }, Rect{0, 0, 101, 101}},
      {"pixel", [](DrawingDevice& d) { d.setPixel({7, 9}, colours::kBlack); }, Rect{7, 9, 8, 10}},
      // The recorder's rule: 6 units a character, a cell of 10.
      {"level text",
       [&](DrawingDevice& d) {
         d.setFont(level);
         // Three characters at 6 units make 18 across and the cell is 10 high: x 5..23 and y
         // 5..15, which gives {5, 5, 24, 16}.
         d.textOut({5, 5}, "ABC");
       },
       Rect{5, 5, 24, 16}},
      {"right-aligned on its baseline",
       [&](DrawingDevice& d) {
         d.setFont(level);
         d.setTextAlign({HAlign::Right, VAlign::Baseline});
         // The right edge ends at x 50 and the 18-unit width starts at 32; the baseline at y 50
         // puts the cell from 42 to 52.
         d.textOut({50, 50}, "ABC");
       },
       Rect{32, 42, 51, 53}},
      {"text running upwards",
       [&](DrawingDevice& d) {
         d.setFont(upwards);
         // The text runs from y 50 up to 32 and occupies one cell of width to the right of x 50.
         d.textOut({50, 50}, "ABC");
       },
       Rect{50, 32, 61, 51}},
      {"an empty text", [](DrawingDevice& d) { d.textOut({50, 50}, ""); }, std::nullopt},
      {"picture",
       [](DrawingDevice& d) {
         const Bitmap b(std::make_shared<PixelBitmap>(Size{2, 2}, std::vector<std::uint32_t>(4, 0xFF000000u)));
         // A 2x2 image stretched into its destination covers exactly that rectangle, with no +1,
         // like the filled ellipse.
         d.drawBitmap(b, {5, 5, 15, 25}, {0, 0, 2, 2});
       },
       Rect{5, 5, 15, 25}},
      {"several: their union",
       [&](DrawingDevice& d) {
         // The pixel gives {-20, 3, -19, 4} and the "A" gives {0, 40, 7, 51}, so the union is
         // {-20, 3, 7, 51}.
         d.setPixel({-20, 3}, colours::kBlack);
         d.setFont(level);
         d.textOut({0, 40}, "A");
       },
       Rect{-20, 3, 7, 51}},
  };
  for (const auto& c : cases) {
    // A new device for each case, so boxes never carry over from one case to the next.
    BoundsDevice d;
    c.draw(d);
    EXPECT_EQ(d.bounds(), c.box) << c.what;
  }
}

}  // namespace
}  // namespace kalviro
