/*
 * Checks the bytes of the Windows metafile writer against hand-worked layouts: the placeable
 * header built from a box and a resolution, the metafile header's size fields, and the parameter
 * order of the mapping, object, line, text and pixel records. Each test drives one WmfWriter
 * through setter and drawing calls, then reads its metafile() back with the record parser from the
 * metafile helpers, matching records by function number and reading parameters by word index. The
 * last test hands a placeable header followed by the writer's output to an outside SVG converter
 * when that tool is installed.
 */
#include "platform/wmf_writer.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/metafile_records.h"

namespace kalviro {
namespace {

using testing_support::hex;
using testing_support::le16;
using testing_support::le32;
using testing_support::wmfRecords;
using testing_support::WmfRecord;

TEST(PlaceableHeader, KeyBoxResolutionAndChecksum) {
  // The box of one element from (150, 150) to (300, 150), five grid steps
  // around it, at 5 units per model unit.
  const auto header = placeableHeader({375, 375, 1875, 1125}, 600);
  ASSERT_TRUE(header);
  // The whole 22-byte header is compared byte for byte, including the closing checksum word.
  EXPECT_EQ(hex(*header), "D7 CD C6 9A 00 00 77 01 77 01 53 07 65 04 58 02 00 00 00 00 7F 56");
}

TEST(PlaceableHeader, RefusesBoxesBeyondItsSixteenBitFields) {
  // Each box is paired with whether a header can be made for it at all.
  const struct {
    Rect box;
    bool fits;
  } cases[] = {
      {{0, 0, 32767, 32767}, true},
      {{-32768, 0, 10, 10}, true},
      {{0, 0, 32768, 100}, false},
      {{0, 0, 100, 32768}, false},
      {{-32769, 0, 10, 10}, false},
  };
  // The accepted values are exactly the signed 16-bit range: 32767 and -32768 fit, while 32768 on
  // either the right or the bottom, or -32769 on the left, makes placeableHeader return no value.
  for (const auto& c : cases)
    EXPECT_EQ(placeableHeader(c.box, 600).has_value(), c.fits) << c.box.right << "," << c.box.bottom;
}

TEST(WmfWriter, HeaderCountsTheWholeMetafileAndItsLargestRecord) {
  WmfWriter w;
  w.setMapMode(kMapModeAnisotropic);
  const std::array<Point, 4> points{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  w.polyline(points);
  const std::string m = w.metafile();
  EXPECT_EQ(le16(m, 0), 1);       // type
  EXPECT_EQ(le16(m, 2), 9);       // header words
  EXPECT_EQ(le16(m, 4), 0x0300);  // version
  // The size at byte 6 is counted in 16-bit words, so doubling it must give the byte length of the
  // whole string, end record included.
  EXPECT_EQ(2 * le32(m, 6), m.size());
  // The polyline of four points: 3 + 1 + 8 words, the largest record.
  EXPECT_EQ(le32(m, 12), 12u);
  const auto records = wmfRecords(m);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().function, 0x0000);  // the end record closes it
  // The first record is the map-mode record, and its first parameter is the mode given to
  // setMapMode above.
  EXPECT_EQ(records.front().function, 0x0103);
  EXPECT_EQ(records.front().param(0), 8);
}

TEST(WmfWriter, MappingRecordsStoreYBeforeX) {
  WmfWriter w;
  w.setWindowOrigin({375, 400});
  w.setWindowExtent({1500, 750});
  const std::string m = w.metafile();
  // set-window-origin: 5 words, 0x020B, y, x; set-window-extent likewise.
  EXPECT_EQ(hex(m.substr(18, 20)), "05 00 00 00 0B 02 90 01 77 01 05 00 00 00 0C 02 EE 02 DC 05");
}

TEST(WmfWriter, ObjectsTakeTheLowestFreeSlotAndTheOldOneIsDeletedAfterSelection) {
  WmfWriter w;
  w.setPen(Pen::thin(colours::kBlack));
  w.moveTo({0, 0});
  w.lineTo({10, 0});
  w.setBrush(Brush::hollow());
  w.rectangle({0, 0, 5, 5});
  w.setPen(Pen::thick(Rgb{255, 0, 0}, 3));
  w.lineTo({10, 10});
  std::vector<std::pair<std::uint16_t, int>> objects;  // function, slot or style
  // For create-pen and create-brush records, param(0) is the style; for select and delete records
  // it is the slot number.
  for (const auto& r : wmfRecords(w.metafile())) {
    if (r.function == 0x02FA || r.function == 0x02FC) objects.push_back({r.function, r.param(0)});
    if (r.function == 0x012D || r.function == 0x01F0) objects.push_back({r.function, r.param(0)});
  }
  const std::vector<std::pair<std::uint16_t, int>> expected = {
      {0x02FA, 0},  // thin solid pen
      {0x012D, 0},  // selected into slot 0
      {0x02FC, 1},  // hollow brush (style 1)
      {0x012D, 1},  // slot 1
      {0x02FA, 0},  // thick pen (solid)...
      {0x012D, 2},  // ...goes to slot 2 while slot 0 is still in use
      {0x01F0, 0},  // then the thin pen goes
  };
  EXPECT_EQ(objects, expected);
  // The header word at byte 10 holds the number of object slots, here three, because the thick pen
  // is created before the thin one in slot 0 is deleted.
  EXPECT_EQ(le16(w.metafile(), 10), 3);  // three slots were needed at once
}

TEST(WmfWriter, LinesMoveOnlyWhereTheyDoNotContinue) {
  WmfWriter w;
  w.moveTo({1, 2});
  w.lineTo({3, 4});
  w.lineTo({5, 6});
  w.moveTo({7, 8});
  w.lineTo({9, 10});
  std::vector<std::string> path;
  // Move and line records store y before x, so param(1) is x and param(0) is y in the text built
  // below.
  for (const auto& r : wmfRecords(w.metafile())) {
    if (r.function == 0x0214) path.push_back("M" + std::to_string(r.param(1)) + "," + std::to_string(r.param(0)));
    if (r.function == 0x0213) path.push_back("L" + std::to_string(r.param(1)) + "," + std::to_string(r.param(0)));
  }
  // Only one move is expected after the first: lineTo from the current point adds no move, while
  // moveTo to a new point does.
  EXPECT_EQ(path, (std::vector<std::string>{"M1,2", "L3,4", "L5,6", "M7,8", "L9,10"}));
}

TEST(WmfWriter, TextCarriesFontColourAlignmentAndBackground) {
  WmfWriter w;
  Font f;
  f.height = -58;
  f.escapement = 900;
  w.setFont(f);
  w.setTextColour(Rgb{0, 0, 255});
  w.setTextAlign({HAlign::Centre, VAlign::Top});
  w.setBackgroundMode(BackgroundMode::Transparent);
  w.textOut({100, 200}, "G1");
  // The loop keeps the last record of each kind, and the default values below stay put if a kind
  // never appears.
  std::optional<WmfRecord> font, text;
  std::uint16_t align = 0xFFFF, mode = 0;
  std::uint32_t colour = 0;
  for (const auto& r : wmfRecords(w.metafile())) {
    if (r.function == 0x02FB) font = r;
    if (r.function == 0x0521) text = r;
    if (r.function == 0x012E) align = static_cast<std::uint16_t>(r.param(0));
    if (r.function == 0x0102) mode = static_cast<std::uint16_t>(r.param(0));
    // The colour is one 32-bit value over the first two parameter words.
    if (r.function == 0x0209) colour = le32(r.params, 0);
  }
  ASSERT_TRUE(font && text);
  EXPECT_EQ(font->param(0), -58);   // height
  EXPECT_EQ(font->param(2), 900);   // escapement
  // The orientation gets the same value as the escapement given in the font.
  EXPECT_EQ(font->param(3), 900);   // orientation
  EXPECT_EQ(font->param(4), 400);   // weight
  // The face name begins 18 bytes into the font record's parameters and is written with its
  // terminating zero.
  EXPECT_EQ(font->params.substr(18, 6), std::string("Arial\0", 6));
  EXPECT_EQ(align, 6);  // centred, top
  EXPECT_EQ(mode, 1);   // transparent
  // Blue given as Rgb{0, 0, 255} comes out with blue in the highest of the three bytes, so the
  // channels are stored in the reverse of the order given.
  EXPECT_EQ(colour, 0xFF0000u);
  // The text record holds the character count, then the characters padded to whole words, then y
  // and x; two characters fill one word, so y is param(2).
  EXPECT_EQ(text->param(0), 2);
  EXPECT_EQ(text->params.substr(2, 2), "G1");
  EXPECT_EQ(text->param(2), 200);  // y
  EXPECT_EQ(text->param(3), 100);  // x
}

TEST(WmfWriter, CoordinatesBeyondSixteenBitsStickAtTheEnds) {
  WmfWriter w;
  w.setPixel({40000, -40000}, colours::kBlack);
  const auto records = wmfRecords(w.metafile());
  // A set-pixel record: the colour takes the first two parameter words, so y and x are params 2
  // and 3.
  ASSERT_EQ(records.front().function, 0x041F);
  EXPECT_EQ(records.front().param(2), -32768);  // y
  // Both coordinates are clamped to the signed 16-bit range rather than wrapped: 40000 becomes
  // 32767 and -40000 becomes -32768.
  EXPECT_EQ(records.front().param(3), 32767);   // x
}

TEST(WmfWriter, PlayersReadTheDrawing) {
  // The test is skipped, not failed, when the converter is not on the path.
  if (!testing_support::onPath("wmf2svg")) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
  WmfWriter w;
  w.setMapMode(kMapModeAnisotropic);
  w.setWindowOrigin({0, 0});
  w.setWindowExtent({1000, 500});
  testing_support::drawReaderSample(w);
  const auto svg = testing_support::readerSvgOf(
      "wmf2svg", *placeableHeader({0, 0, 1000, 500}, 600) + w.metafile(), "picture.wmf");
  ASSERT_TRUE(svg) << "wmf2svg could not read the file";
  // Each search looks for one element of the sample drawing in the SVG text, and the whole SVG is
  // printed when one is absent.
  EXPECT_NE(svg->find("BUS1"), std::string::npos) << *svg;
  EXPECT_NE(svg->find("<line"), std::string::npos) << *svg;
  EXPECT_NE(svg->find("stroke:red"), std::string::npos) << *svg;
  EXPECT_NE(svg->find("<ellipse"), std::string::npos) << *svg;
  EXPECT_NE(svg->find("fill:green"), std::string::npos) << *svg;
}

}  // namespace
}  // namespace kalviro
