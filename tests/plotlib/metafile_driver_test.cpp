/*
 * Tests the metafile plot drivers end to end: opening through the save-file dialog, the Windows
 * metafile layout written when a picture ends, the choice of the enhanced form by file name, and
 * the handling of existing files, links, missing folders and pictures too large for the format.
 * MetafileFixture installs both the black-and-white and the colour driver into one PlotLibrary,
 * with English messages, and collects every message line. Each test queues dialog answers, opens a
 * device with GINIT1, draws with PLOT or SYMBOL and closes with ENDE, then reads the file back
 * with the byte and record helpers.
 */
#include "plotlib/metafile_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/model/app_state.h"
#include "platform/metafile_records.h"
#include "platform/scripted_interaction.h"
#include "plotlib/plot_fixture.h"
#include "plotlib/test_plot.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::emfRecords;
using testing_support::le16;
using testing_support::le32;
using testing_support::readFile;
using testing_support::s16;
using testing_support::wmfRecords;
using testing_support::writeFile;

struct MetafileFixture {
  testing_support::TempDir dir;
  AppState state;
  ScriptedInteraction ui;
  PlotMessageOutput output{false};
  PlotLibrary lib{output};
  std::vector<std::string> lines;

  MetafileFixture() {
    // The dialog starts in the folder of this drawing path, which lies in the fixture's temporary
    // folder.
    state.file.drawingPath = (dir.path() / "net.kvr").string();
    MetafileDriverServices services;
    services.state = &state;
    services.ui = &ui;
    auto [bw, colour] = makeMetafileDrivers(lib, services);
    lib.setDriver(kMetafileBlackWhiteDevice, std::move(bw));
    lib.setDriver(kMetafileColourDevice, std::move(colour));
    output.setListener([this](std::string_view line) { lines.emplace_back(line); });
    // Messages in English, which the warning and error texts below match.
    lib.GRAFSYS(0, kMessagesEnglish);
  }
  // Opens `device` on the file chosen in the dialog.
  int open(int device, const std::string& name) {
    ui.queueSaveFile((dir.path() / name).string());
    int d = device;
    // GINIT1 replaces the device number with kDeviceNotOpened when opening fails or is cancelled.
    lib.GINIT1(d);
    return d;
  }
};

TEST(PlotMetafile, TheLayoutOfAWindowsMetafile) {
  MetafileFixture f;
  ASSERT_EQ(f.open(kMetafileBlackWhiteDevice, "one.wmf"), kMetafileBlackWhiteDevice);
  float w = 0;
  float h = 0;
  f.lib.WKSIZE(w, h);
  EXPECT_EQ(w, 35.0f);
  EXPECT_EQ(h, 35.0f);
  // A move to (1, 1) and a drawn line to (3, 2), in cm.
  f.lib.PLOT(1, 1, 3);
  f.lib.PLOT(3, 2, 2);
  f.lib.ENDE();
  const std::string file = readFile(f.dir.path() / "one.wmf");
  ASSERT_GT(file.size(), 92u);
  EXPECT_EQ(le32(file, 0), 0x9AC6CDD7u);
  // At 100 units per cm, the box is the drawing padded by 10 units on each side, with y measured
  // down from the top of the 35 cm area: x 1 cm gives 100 - 10 = 90, and y 2 cm gives 3500 - 200 -
  // 10 = 3290.
  EXPECT_EQ(s16(file, 6), 90);     // left
  EXPECT_EQ(s16(file, 8), 3290);   // top
  EXPECT_EQ(s16(file, 10), 310);   // right
  EXPECT_EQ(s16(file, 12), 3410);  // bottom
  EXPECT_EQ(le16(file, 14), 1000) << "units per inch";
  std::uint16_t checksum = 0;
  // The checksum is the XOR of the first ten 16-bit words of the placeable header.
  for (std::size_t at = 0; at < 20; at += 2) checksum ^= le16(file, at);
  EXPECT_EQ(le16(file, 20), checksum);
  EXPECT_EQ(le16(file, 24), 9) << "the metafile header follows";
  // The metafile's own size leaves out the 22-byte placeable header in front and the 24-byte text
  // line after it.
  EXPECT_EQ(2 * le32(file, 28), file.size() - 22 - 24) << "its size counts what follows it";
  const auto records = wmfRecords(file);
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records[0].function, 0x0103);
  EXPECT_EQ(records[0].param(0), 8);
  EXPECT_EQ(records[1].function, 0x020B);
  // The window origin is stored y first: 3290 then 90.
  EXPECT_EQ(records[1].param(0), 3290);
  EXPECT_EQ(records[1].param(1), 90);
  EXPECT_EQ(records[2].function, 0x020C);
  EXPECT_EQ(records[2].param(0), 120);
  // The extent is the box's height then width: 3410 - 3290 = 120 and 310 - 90 = 220.
  EXPECT_EQ(records[2].param(1), 220);
  EXPECT_EQ(records.back().function, 0);
  // The 24 bytes after the metafile are this text line.
  EXPECT_EQ(file.substr(file.size() - 24), "**00000000000001000100\r\n");
}

TEST(PlotMetafile, AnEmptyPictureGivesTheWholeAreaAsItsBox) {
  MetafileFixture f;
  f.open(kMetafileBlackWhiteDevice, "empty.wmf");
  f.lib.ENDE();
  EXPECT_EQ(f.lines, std::vector<std::string>{"  WARNING IN ENDE: EMPTY LAST DRAWING"});
  const std::string file = readFile(f.dir.path() / "empty.wmf");
  // With nothing drawn, the whole 35 by 35 cm area, 3500 units a side, becomes the box.
  EXPECT_EQ(testing_support::hex(file.substr(6, 8)), "00 00 00 00 AC 0D AC 0D");  // 0, 0, 3500, 3500
  const auto records = wmfRecords(file);
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[2].param(0), 3500);
  EXPECT_EQ(records[2].param(1), 3500);
}

TEST(PlotMetafile, TheFileNameDecidesTheKind) {
  struct Case {
    std::string chosen;
    bool enhanced;
  };
  // Only the file's own name decides: ".EMF" anywhere in it, in either case, chooses the enhanced
  // form, while ".EMF" in a folder's name does not.
  const Case cases[] = {{"A.EMF", true},       {"A.WMF", false},           {"a.emf", true},
                        {"A.V2.EMF", true},    {"A.EMFX", true},           {"A", false},
                        {"MY.EMFDATA/A.WMF", false}, {"MY.EMF/picture", false}};
  for (const Case& c : cases) {
    MetafileFixture f;
    // Creates the folders that some chosen names include.
    fs::create_directories((f.dir.path() / c.chosen).parent_path());
    ASSERT_EQ(f.open(kMetafileColourDevice, c.chosen), kMetafileColourDevice) << c.chosen;
    f.lib.PLOT(1, 1, 2);
    f.lib.ENDE();
    const std::string file = readFile(f.dir.path() / c.chosen);
    ASSERT_FALSE(file.empty()) << c.chosen << " is written under the name chosen";
    // An enhanced metafile shows " EMF" at byte 40, and a Windows metafile starts with the
    // placeable header's key.
    EXPECT_EQ(file.substr(40, 4) == " EMF", c.enhanced) << c.chosen;
    EXPECT_EQ(le32(file, 0) == 0x9AC6CDD7u, !c.enhanced) << c.chosen;
  }
}

TEST(PlotMetafile, TheDialogStartsInTheDrawingsFolder) {
  MetafileFixture f;
  f.ui.queueSaveFile(std::nullopt);
  int device = kMetafileBlackWhiteDevice;
  f.lib.GINIT1(device);
  EXPECT_EQ(device, kDeviceNotOpened);
  EXPECT_TRUE(f.lines.empty()) << "a cancelled dialog says nothing";
  ASSERT_EQ(f.ui.records().size(), 1u);
  const auto& r = f.ui.records()[0];
  EXPECT_EQ(r.title, "Metafile-Name");
  // The start folder is the drawing's folder with a trailing slash.
  EXPECT_EQ(r.startFolder, f.dir.path().string() + "/");
  ASSERT_GE(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0].pattern, "*.wmf");
  EXPECT_EQ(r.filters[1].pattern, "*.emf");
}

TEST(PlotMetafile, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    MetafileFixture f;
    writeFile(f.dir.path() / "old.wmf", "keep me");
    f.ui.queueAnswer(answer);
    const int device = f.open(kMetafileColourDevice, "old.wmf");
    // The dialog is the first record and the overwrite question the second.
    ASSERT_EQ(f.ui.records().size(), 2u);
    EXPECT_EQ(f.ui.records()[1].icon, MessageIcon::Question);
    if (answer == MessageAnswer::No) {
      EXPECT_EQ(device, kDeviceNotOpened);
      EXPECT_EQ(readFile(f.dir.path() / "old.wmf"), "keep me");
      continue;
    }
    f.lib.PLOT(1, 1, 2);
    // Opening with Yes does not touch the old file; it is replaced only at ENDE.
    EXPECT_EQ(readFile(f.dir.path() / "old.wmf"), "keep me") << "written when the picture ends";
    f.lib.ENDE();
    EXPECT_EQ(le32(readFile(f.dir.path() / "old.wmf"), 0), 0x9AC6CDD7u);
  }
}

// A metafile that cannot be opened, or whose write fails when the picture
// ends, is reported with its path and, on the next line, the system's
// reason.
TEST(PlotMetafile, AFolderThatDoesNotExistIsReported) {
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"missing/x.wmf", "No such file or directory"}, {"a-file/x.wmf", "Not a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MetafileFixture f;
    writeFile(f.dir.path() / "a-file", "x");
    const std::string path = (f.dir.path() / c.name).string();
    EXPECT_EQ(f.open(kMetafileColourDevice, c.name), kDeviceNotOpened);
    ASSERT_EQ(f.lines.size(), 2u);
    // The \xF6 escape is split from "ffnen" so that the hex escape stops after two digits; the
    // fixed prefix is 35 bytes long and the path follows it.
    EXPECT_EQ(f.lines[0].substr(0, 35 + path.size()), "Fehler beim Er\xF6" "ffnen des Metafiles " + path);
    EXPECT_EQ(f.lines[1], c.reason);
  }

  // The folder went away before the picture ended.
  MetafileFixture f;
  fs::create_directory(f.dir.path() / "gone");
  const std::string path = (f.dir.path() / "gone" / "x.wmf").string();
  ASSERT_EQ(f.open(kMetafileColourDevice, "gone/x.wmf"), kMetafileColourDevice);
  f.lib.PLOT(1, 1, 2);
  // The file is not created when the device opens, so removing its folder makes the write at ENDE
  // fail.
  fs::remove_all(f.dir.path() / "gone");
  f.lib.ENDE();
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0].substr(0, 35 + path.size()), "Fehler beim Er\xF6" "ffnen des Metafiles " + path);
  EXPECT_EQ(f.lines[1], "No such file or directory");
}

// A picture reaching beyond what the placeable header's 16-bit box holds
// has no Windows metafile form: the run says so and the file that was there
// stays, rather than being replaced by an empty one.
TEST(PlotMetafile, APictureTooLargeForTheFileKeepsTheOldFile) {
  MetafileFixture f;
  writeFile(f.dir.path() / "old.wmf", "keep me");
  f.ui.queueAnswer(MessageAnswer::Yes);
  ASSERT_EQ(f.open(kMetafileBlackWhiteDevice, "old.wmf"), kMetafileBlackWhiteDevice);
  f.lib.SETFNT("ARIAL");
  // At 500 cm the text reaches far past what the signed 16-bit box can hold.
  f.lib.SYMBOL(10, 10, 500, "AB", 0, 2);  // 5 m high: 50,000 units above the area
  f.lib.ENDE();
  EXPECT_EQ(readFile(f.dir.path() / "old.wmf"), "keep me");
  const std::string path = (f.dir.path() / "old.wmf").string();
  const std::string said = "Bild zu gro\xDF f\xFCr ein Metafile, nicht geschrieben: " + path;
  // The message is given once, however many lines follow it.
  EXPECT_EQ(std::count_if(f.lines.begin(), f.lines.end(),
                          [&](const std::string& l) { return l.substr(0, said.size()) == said; }),
            1);

  // Nor is an empty file made where there was none.
  MetafileFixture g;
  ASSERT_EQ(g.open(kMetafileBlackWhiteDevice, "new.wmf"), kMetafileBlackWhiteDevice);
  g.lib.SETFNT("ARIAL");
  g.lib.SYMBOL(10, 10, 500, "AB", 0, 2);
  g.lib.ENDE();
  EXPECT_FALSE(fs::exists(g.dir.path() / "new.wmf"));
}

// A link in the chosen file's place is refused with a message naming it,
// before the overwrite question; the file it points to stays as it was.
TEST(PlotMetafile, ALinkInTheFilesPlaceIsRefused) {
  MetafileFixture f;
  testing_support::TempDir elsewhere;
  writeFile(elsewhere.path() / "system.wmf", "not yours");
  fs::create_symlink(elsewhere.path() / "system.wmf", f.dir.path() / "plot.wmf");
  // The Ok answer is for the stop message; no overwrite question is asked.
  f.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(f.open(kMetafileColourDevice, "plot.wmf"), kDeviceNotOpened);
  ASSERT_EQ(f.ui.records().size(), 2u);
  EXPECT_EQ(f.ui.records()[1].icon, MessageIcon::Stop);
  EXPECT_EQ(f.ui.records()[1].text, (f.dir.path() / "plot.wmf").string() +
                                        "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
  EXPECT_EQ(readFile(elsewhere.path() / "system.wmf"), "not yours");
  // The link itself is also left in place.
  EXPECT_TRUE(fs::is_symlink(f.dir.path() / "plot.wmf"));
}

TEST(PlotMetafile, TextTurnedUpwards) {
  MetafileFixture f;
  f.open(kMetafileColourDevice, "text.wmf");
  f.lib.SETFNT("ARIAL");
  f.lib.SYMBOL(10, 10, 1, "AB", 90, 2);
  f.lib.ENDE();
  const std::string file = readFile(f.dir.path() / "text.wmf");
  bool font = false;
  for (const auto& r : wmfRecords(file))
    if (r.function == 0x02FB && r.param(2) == 900) font = true;
  EXPECT_TRUE(font) << "a font turned by 900 tenths of a degree";
  // The text's box: from the baseline's start at (10, 10) up 1 cm and left
  // by the height.
  EXPECT_EQ(s16(file, 6), 900 - 10);
  // The bottom is the baseline at 3500 - 1000 = 2500 units from the top, plus the margin.
  EXPECT_EQ(s16(file, 12), 2500 + 10);
}

TEST(PlotMetafile, AnEnhancedMetafileNamesItsFile) {
  MetafileFixture f;
  f.open(kMetafileColourDevice, "Plot.EMF");
  f.lib.PLOT(1, 1, 2);
  f.lib.ENDE();
  const std::string file = readFile(f.dir.path() / "Plot.EMF");
  // The description is the writer's name and the chosen file name, each ending in a zero, with one
  // more zero after them.
  const std::u16string want = std::u16string(u"Metafile written by ZEPHRIX") + u'\0' + u"Plot.EMF" + u'\0' + u'\0';
  // The enhanced header keeps the description's length in 16-bit characters at byte 60 and its
  // offset at byte 64.
  ASSERT_EQ(le32(file, 60), want.size());
  const std::size_t at = le32(file, 64);
  std::u16string description;
  for (std::size_t i = 0; i < want.size(); ++i) description += static_cast<char16_t>(le16(file, at + 2 * i));
  EXPECT_EQ(description, want);
}

TEST(PlotMetafile, OnlyTheColourDeviceDrawsInColour) {
  for (const int device : {kMetafileBlackWhiteDevice, kMetafileColourDevice}) {
    MetafileFixture f;
    f.open(device, "c.wmf");
    int colours = -1;
    // Passing -1 to NEWPEN returns the number of colours: 15 on the colour device, 1 on the other.
    f.lib.NEWPEN(colours);
    EXPECT_EQ(colours, device == kMetafileColourDevice ? 15 : 1);
    int red = 2;
    f.lib.NEWPEN(red);
    f.lib.PLOT(1, 1, 2);
    f.lib.ENDE();
    std::vector<std::uint32_t> pens;
    for (const auto& r : wmfRecords(readFile(f.dir.path() / "c.wmf")))
      if (r.function == 0x02FA) pens.push_back(le32(r.params, 6));
    ASSERT_FALSE(pens.empty());
    // Pen 2 keeps its colour only on the colour device; on the black-and-white device the pen's
    // colour is 0.
    EXPECT_EQ(pens.back(), device == kMetafileColourDevice ? 0x0000FFu : 0u) << device;
  }
}

// libwmf's wmf2svg and emf2svg-conv read the test plot.
TEST(PlotMetafile, IndependentReadersShowTheTestPlot) {
  // Each reader gets a file of its own form, chosen by the file name's extension.
  for (const auto& [reader, name] : {std::pair{"wmf2svg", "plot.wmf"}, std::pair{"emf2svg-conv", "plot.emf"}}) {
    if (!testing_support::onPath(reader)) GTEST_SKIP() << reader << " is not installed";
    MetafileFixture f;
    f.open(kMetafileColourDevice, name);
    testing_support::drawTestPlot(f.lib);
    f.lib.ENDE();
    const auto svg = testing_support::readerSvg(reader, f.dir.path() / name);
    ASSERT_TRUE(svg) << reader;
    // The texts searched for are drawn by the test plot, so both readers must have read its text
    // records.
    EXPECT_NE(svg->find("Iteration"), std::string::npos) << reader;
    EXPECT_NE(svg->find("BUS A"), std::string::npos) << reader;
    // The readers name a colour by name or in hex of either case.
    std::string lower = *svg;
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_TRUE(lower.find("#ff0000") != std::string::npos || lower.find("stroke:red") != std::string::npos)
        << reader << ": the red curve";
  }
}

}  // namespace
}  // namespace kalviro
