/*
 * Checks the clipboard data built from the drawing. drawingMimeData returns one mime object
 * carrying WMF, EMF, SVG and PNG forms plus an image. The WMF form must match what windowsMetafile
 * writes for a file. A drawing too wide for the WMF box drops only that form and keeps the PNG
 * within 4096 pixels. An empty drawing still gives loadable pictures, and building the data
 * neither changes the view state nor draws on the screen device. The fixture draws every LIN
 * element with lineSymbol and gives the drawing a path.
 */
#include "editor/qt/clipboard_output.h"

#include <gtest/gtest.h>

#include <QImage>

#include "editor/editor_fixture.h"
#include "editor/screen_snapshot.h"
#include "editor/metafile_output.h"
#include "platform/metafile_records.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;

// A line from point 1 to point 2 and the element's name.
void lineSymbol(SymbolContext& ctx, const SymbolCall& c) {
  ctx.useThinPen(ctx.elementColour());
  ctx.device().moveTo(ctx.at(c.x1, c.y1));
  ctx.device().lineTo(ctx.at(c.x2, c.y2));
  // The name is written 5 units right of and below point 2, so the drawn box reaches past the
  // line's end and the name shows in every format.
  ctx.writeName(c.x2 + 5, c.y2 + 5, HAlign::Left, ctx.table().name(ctx.row(), 3).view());
}

struct ClipboardFixture : EditorFixture {
  ClipboardFixture() {
    symbols.set(LIN, {lineSymbol, nullptr});
    state.file.drawingPath = "/nets/NORTH.KVR";
  }
  // Adds a LIN element from (x1, y1) to (x2, y2) and stores the name in name cell 3 of its row,
  // the cell lineSymbol writes; Name8::truncated fits longer names to the cell.
  void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::string_view name) {
    state.doc.table.name(add(LIN, x1, y1, x2, y2), 3) = Name8::truncated(name);
  }
};

// The length comes from the QByteArray's size, not a terminator, so the zero bytes inside the
// metafiles are kept.
std::string stdString(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

TEST(ClipboardPictures, EveryFormatOfficeProgramsPaste) {
  ClipboardFixture f;
  f.line(150, 150, 600, 150, "FEEDER");
  const auto data = drawingMimeData(f.view);
  ASSERT_TRUE(data);
  for (const char* format : {kWmfMimeType, kEmfMimeType, kSvgMimeType, kPngMimeType})
    EXPECT_TRUE(data->hasFormat(format)) << format;
  EXPECT_TRUE(data->hasImage());

  const std::string wmf = stdString(data->data(kWmfMimeType));
  EXPECT_EQ(wmf, *windowsMetafile(f.view)) << "the same picture as the file";
  // le32 reads a little-endian 32-bit word: byte 0 of the WMF and byte 40 of the EMF must hold
  // fixed values of their formats.
  EXPECT_EQ(testing_support::le32(wmf, 0), 0x9AC6CDD7u);
  const std::string emf = stdString(data->data(kEmfMimeType));
  EXPECT_EQ(testing_support::le32(emf, 40), 0x464D4520u);

  const std::string svg = stdString(data->data(kSvgMimeType));
  EXPECT_NE(svg.find("viewBox=\"375 375 3000 750\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("FEEDER"), std::string::npos) << svg;

  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data(kPngMimeType), "PNG"));
  EXPECT_EQ(png.size(), QSize(1000, 250));  // the box at 200 of its 600 units per inch
  int dark = 0;
  // Pixels with a grey level below 128 count as dark; more than 100 of them show that something
  // was rendered.
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) dark += qGray(png.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(dark, 100) << "the line and the name show";
}

// A line reaching x 7000 does not fit the WMF box, so only that format is absent.
TEST(ClipboardPictures, ADrawingBeyondTheWindowsMetafilesBoxLeavesThatFormatOut) {
  ClipboardFixture f;
  f.line(150, 150, 7000, 150, "LONG");
  const auto data = drawingMimeData(f.view);
  EXPECT_FALSE(data->hasFormat(kWmfMimeType));
  EXPECT_TRUE(data->hasFormat(kEmfMimeType));
  EXPECT_TRUE(data->hasFormat(kSvgMimeType));
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data(kPngMimeType), "PNG"));
  EXPECT_LE(std::max(png.width(), png.height()), 4096);
}

TEST(ClipboardPictures, AnEmptyDrawingIsAValidPicture) {
  ClipboardFixture f;
  const auto data = drawingMimeData(f.view);
  const std::string wmf = stdString(data->data(kWmfMimeType));
  // Header bytes 6 to 13 are compared as hex text.
  EXPECT_EQ(testing_support::hex(wmf.substr(6, 8)), "00 00 00 00 77 01 77 01");
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data(kPngMimeType), "PNG"));
  EXPECT_EQ(png.size(), QSize(125, 125));
}

TEST(ClipboardPictures, LeaveTheScreenAsItWas) {
  ClipboardFixture f;
  f.line(150, 150, 600, 150, "FEEDER");
  // The scroll is moved off zero and the device cleared before the snapshot, so expectUnchanged
  // notices any state the export resets, and an empty primitive list shows nothing was drawn.
  f.state.view.scrollX = 5;
  f.device.clear();
  const testing_support::ScreenSnapshot before(f.view);
  drawingMimeData(f.view);
  before.expectUnchanged(f.view);
  EXPECT_TRUE(f.device.primitives().empty());
}

}  // namespace
}  // namespace kalviro
