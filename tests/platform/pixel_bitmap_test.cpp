// Pictures given by their pixels and the raster operations of drawing a
// bitmap, on the recorder and in both metafile formats.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/drawing_device.h"
#include "platform/emf_writer.h"
#include "platform/metafile_records.h"
#include "platform/recording_device.h"
#include "platform/wmf_writer.h"

namespace kalviro {
namespace {

using P = Primitive;

// 2 x 1: black, and a half transparent red.
Bitmap twoPixels() {
  return Bitmap(std::make_shared<PixelBitmap>(Size{2, 1}, std::vector<std::uint32_t>{0xFF000000u, 0x80FF0000u}));
}

TEST(PixelBitmap, ShowsItsColoursOnWhiteAndRefusesTooFewPixels) {
  const Bitmap b = twoPixels();
  EXPECT_EQ(b.size(), (Size{2, 1}));
  EXPECT_EQ(b.image()->pixels(), (std::vector<Rgb>{{0, 0, 0}, {255, 127, 127}}));

  const std::vector<std::uint32_t> three = {1, 2, 3};
  const PixelBitmap tooFew(Size{2, 2}, std::span<const std::uint32_t>(three), nullptr);
  EXPECT_EQ(tooFew.size(), (Size{}));
  EXPECT_TRUE(tooFew.pixels().empty());
  const PixelBitmap borrowed(Size{3, 1}, std::span<const std::uint32_t>(three), nullptr);
  EXPECT_EQ(borrowed.argb().data(), three.data());  // not copied
}

TEST(RecordingDevice, RecordsTheRasterOperationWithTheBrushInForce) {
  RecordingDevice dev;
  dev.setBrush(Brush::solid({128, 128, 128}));
  for (RasterOp op : {RasterOp::SourceCopy, RasterOp::Whiteness, RasterOp::BrushOrSource})
    dev.stretchBitmap(twoPixels(), {10, 10, 14, 12}, {0, 0, 2, 1}, op);
  dev.stretchBitmap(Bitmap(), {0, 0, 1, 1}, {0, 0, 1, 1}, RasterOp::Whiteness);  // null: nothing
  const auto recorded = dev.shapes<P::DrawBitmap>();
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[1].op, RasterOp::Whiteness);
  EXPECT_EQ(recorded[2].op, RasterOp::BrushOrSource);
  EXPECT_EQ(toString(dev.primitives()[2]).substr(0, 58),
            "DrawBitmap #0 [0,0 2,1) -> [10,10 14,12) brush-or-source |");
  EXPECT_EQ(dev.primitives()[2].state.brush, Brush::solid({128, 128, 128}));
}

// The device's own drawing of the operations, as every backend without one
// of its own draws them.
struct BaseOperations : RecordingDevice {
  void stretchBitmap(const Bitmap& b, const Rect& dest, const Rect& source, RasterOp op) override {
    DrawingDevice::stretchBitmap(b, dest, source, op);
  }
};

TEST(DrawingDevice, WhitenessIsAWhiteRectangleWithoutOutlineAndTheStateStays) {
  BaseOperations dev;
  dev.setPen(Pen::thin({1, 2, 3}));
  dev.setBrush(Brush::solid({9, 9, 9}));
  dev.stretchBitmap(twoPixels(), {10, 10, 14, 12}, {0, 0, 2, 1}, RasterOp::Whiteness);
  ASSERT_EQ(dev.primitives().size(), 1u);
  // A fill without outline stops short of the box's far edges, so the box
  // reaches one pixel beyond dest.
  EXPECT_EQ(dev.primitives()[0].shape, (P::Shape{P::Rectangle{{10, 10, 15, 13}}}));
  EXPECT_EQ(dev.primitives()[0].state.pen.style, PenStyle::Null);
  EXPECT_EQ(dev.primitives()[0].state.brush, Brush::solid(colours::kWhite));
  EXPECT_EQ(dev.state().brush, Brush::solid({9, 9, 9}));
}

// The pixels of the bitmap in the first StretchDIB record of a Windows
// metafile: 24-bit rows bottom up after the 40-byte header.
std::vector<Rgb> wmfBitmapPixels(const std::string& metafile, std::uint32_t* rop) {
  for (const auto& r : testing_support::wmfRecords(metafile)) {
    if (r.function != 0x0F43) continue;
    *rop = testing_support::le32(r.params, 0);
    const std::string dib = r.params.substr(22);
    const int w = testing_support::s32(dib, 4);
    std::vector<Rgb> out;
    for (int x = 0; x < w; ++x) {
      const std::size_t at = 40 + 3 * static_cast<std::size_t>(x);
      out.push_back({static_cast<std::uint8_t>(dib[at + 2]), static_cast<std::uint8_t>(dib[at + 1]),
                     static_cast<std::uint8_t>(dib[at])});
    }
    return out;
  }
  return {};
}

TEST(MetafileBitmaps, PicturesAreWrittenAsCopiesAndGreyingMergesTheirPixels) {
  WmfWriter w;
  w.setBrush(Brush::solid({128, 128, 128}));
  w.stretchBitmap(twoPixels(), {10, 10, 14, 12}, {0, 0, 2, 1}, RasterOp::BrushOrSource);
  std::uint32_t rop = 0;
  // Black | grey = grey; (255, 127, 127) | grey = (255, 255, 255).
  EXPECT_EQ(wmfBitmapPixels(w.metafile(), &rop), (std::vector<Rgb>{{128, 128, 128}, {255, 255, 255}}));
  EXPECT_EQ(rop, 0x00CC0020u);

  WmfWriter plain;
  plain.stretchBitmap(twoPixels(), {10, 10, 14, 12}, {0, 0, 2, 1}, RasterOp::SourceCopy);
  EXPECT_EQ(wmfBitmapPixels(plain.metafile(), &rop), (std::vector<Rgb>{{0, 0, 0}, {255, 127, 127}}));

  EmfWriter e;
  e.stretchBitmap(twoPixels(), {10, 10, 14, 12}, {0, 0, 2, 1}, RasterOp::SourceCopy);
  e.stretchBitmap(twoPixels(), {10, 10, 14, 12}, {0, 0, 2, 1}, RasterOp::Whiteness);
  std::vector<std::uint32_t> types;
  for (const auto& r : testing_support::emfRecords(e.file(u"", {0, 0, 1, 1}))) types.push_back(r.type);
  EXPECT_NE(std::find(types.begin(), types.end(), 81u), types.end());  // the picture
  EXPECT_NE(std::find(types.begin(), types.end(), 43u), types.end());  // the white rectangle
}

}  // namespace
}  // namespace kalviro
