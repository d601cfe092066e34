#include "platform/emf_writer.h"

#include <gtest/gtest.h>

#include "platform/metafile_records.h"
#include "platform/wmf_writer.h"

namespace kalviro {
namespace {

using testing_support::emfRecords;
using testing_support::le16;
using testing_support::le32;
using testing_support::s32;

constexpr std::u16string_view kDescription{u"Metafile written by KALVIRO\0net.emf\0\0", 37};

using testing_support::drawReaderSample;

TEST(EmfWriter, HeaderDescribesTheFileTheReferenceDeviceAndTheDrawnBounds) {
  EmfWriter w;
  w.setMapMode(kMapModeAnisotropic);
  drawReaderSample(w);
  const std::string f = w.file(kDescription, {0, 0, 10, 10});
  EXPECT_EQ(le32(f, 0), 1u);                // header record
  EXPECT_EQ(le32(f, 40), 0x464D4520u);      // " EMF"
  EXPECT_EQ(le32(f, 44), 0x00010000u);      // version
  EXPECT_EQ(le32(f, 48), f.size());         // bytes
  const auto records = emfRecords(f);
  EXPECT_EQ(le32(f, 52), records.size());   // records, header and end included
  EXPECT_EQ(records.back().type, 14u);      // end of file
  EXPECT_EQ(le32(f, 60), kDescription.size());
  EXPECT_EQ(le32(f, 64), 108u);             // description behind the header
  EXPECT_EQ(s32(f, 72), 1920);              // reference device: 96 dpi
  EXPECT_EQ(s32(f, 76), 1080);
  EXPECT_EQ(s32(f, 80), 508);
  EXPECT_EQ(s32(f, 84), 286);
  // The description in UTF-16LE, NULs included.
  std::u16string description;
  for (std::size_t i = 0; i < kDescription.size(); ++i) description += static_cast<char16_t>(le16(f, 108 + 2 * i));
  EXPECT_EQ(description, kDescription);
  // Bounds: from the line's start (less half the pen) to the text's end.
  const Rect bounds{s32(f, 8), s32(f, 12), s32(f, 16), s32(f, 20)};
  EXPECT_EQ(bounds.left, 98);
  EXPECT_EQ(bounds.top, 98);
  EXPECT_EQ(bounds.right, 902);
  EXPECT_GT(bounds.bottom, 350);
  // The frame: the bounds in hundredths of a millimetre at 96 dpi.
  EXPECT_EQ(s32(f, 24), 2593);  // 98 x 2540 / 96
  EXPECT_EQ(s32(f, 32), 23865);  // 902 x 2540 / 96
}

TEST(EmfWriter, AnEmptyPictureTakesTheGivenBounds) {
  EmfWriter w;
  const std::string f = w.file(kDescription, {0, 0, 374, 374});
  EXPECT_EQ(s32(f, 8), 0);
  EXPECT_EQ(s32(f, 16), 374);
  EXPECT_EQ(s32(f, 20), 374);
  EXPECT_GE(s32(f, 32), 0);
  EXPECT_EQ(emfRecords(f).size(), 2u);  // header and end
}

TEST(EmfWriter, ObjectRecordsNameTheirHandlesAndFontsTheirFace) {
  EmfWriter w;
  drawReaderSample(w);
  const std::string f = w.file(kDescription, {});
  std::vector<std::pair<std::uint32_t, std::uint32_t>> objects;  // type, handle
  std::string face;
  std::int32_t height = 0;
  for (const auto& r : emfRecords(f)) {
    if (r.type == 38 || r.type == 39 || r.type == 82 || r.type == 37 || r.type == 40)
      objects.push_back({r.type, le32(r.data, 0)});
    if (r.type == 82) {
      EXPECT_EQ(r.data.size() + 8, 332u);  // the font with its panose part
      height = s32(r.data, 4);
      for (std::size_t i = 0; i < 5; ++i) face += static_cast<char>(le16(r.data, 32 + 2 * i));
    }
  }
  EXPECT_EQ(face, "Arial");
  EXPECT_EQ(height, -40);
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
      {38, 1}, {37, 1},  // pen
      {39, 2}, {37, 2},  // brush
      {82, 3}, {37, 3},  // font
  };
  EXPECT_EQ(objects, expected);
  EXPECT_EQ(le16(f, 56), 4);  // handle table: the metafile itself and three objects
}

TEST(EmfWriter, TextIsUtf16WithTheSpacingOfEveryCharacter) {
  EmfWriter w;  // measured by the recorder's rule: 0.6 of the cell per byte
  Font f;
  f.height = -20;
  w.setFont(f);
  w.textOut({10, 20}, "\xC4" "B");  // Windows-1252 A umlaut
  const auto records = emfRecords(w.file(kDescription, {}));
  const auto text = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.type == 84; });
  ASSERT_NE(text, records.end());
  const std::string& d = text->data;
  EXPECT_EQ(s32(d, 28), 10);                 // reference x
  EXPECT_EQ(s32(d, 32), 20);                 // reference y
  EXPECT_EQ(le32(d, 36), 2u);                // characters
  const std::uint32_t offString = le32(d, 40) - 8;
  EXPECT_EQ(le16(d, offString), 0x00C4);
  EXPECT_EQ(le16(d, offString + 2), u'B');
  const std::uint32_t offDx = le32(d, 64) - 8;
  EXPECT_EQ(s32(d, offDx), 12);
  EXPECT_EQ(s32(d, offDx + 4), 12);
}

TEST(EmfWriter, PlayersReadTheDrawing) {
  if (!testing_support::onPath("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv (emf2svg) is not installed";
  EmfWriter w;
  w.setMapMode(kMapModeAnisotropic);
  w.setWindowExtent({1000, 500});
  w.setViewportExtent({1000, 500});
  drawReaderSample(w);
  const auto svg = testing_support::readerSvgOf("emf2svg-conv", w.file(kDescription, {}), "picture.emf");
  ASSERT_TRUE(svg) << "emf2svg-conv could not read the file";
  EXPECT_NE(svg->find("BUS1"), std::string::npos) << *svg;
  EXPECT_NE(svg->find("M 100.0000,100.0000 L 900.0000,100.0000"), std::string::npos) << *svg;
  EXPECT_NE(svg->find("<ellipse cx=\"450.0000\" cy=\"250.0000\" rx=\"50.0000\""), std::string::npos) << *svg;
  EXPECT_NE(svg->find("#008000"), std::string::npos) << *svg;
}

}  // namespace
}  // namespace kalviro
