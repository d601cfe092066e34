/*
 * Checks the reader of the positions file beside an imported deck: finding the file, choosing a
 * sheet from the first extent line, building node keys, and turning the lines of known nodes into
 * busbars. The fixture writes NET1.BILD into a temporary folder next to the deck path set in
 * SetUp. It fills st_.nodeRecords with long-name keys and short names, then calls TOPOLOGY1, which
 * returns the chosen sheet, or -1 without a file. Messages shown through the scripted interaction
 * are collected for checks.
 */
#include "import/node_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_fixture.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

std::string extentLine(std::string_view title, std::string_view x, std::string_view y) {
  return cardAt({{1, "BD"}, {5, title}, {32, x}, {41, y}});
}
std::string stationLine(std::string_view name) { return cardAt({{1, "ST"}, {5, name}}); }
// A node line: code, designation, voltage columns, x, y, direction digit.
std::string nodeLine(std::string_view code, std::string_view designation, std::string_view voltage,
                     std::string_view x, std::string_view y, std::string_view direction) {
  // The helper always writes 0 in column 53, with the direction digit right after it in column 54.
  return cardAt({{1, "KN"}, {5, code}, {7, designation}, {11, voltage}, {32, x}, {41, y}, {53, "0"}, {54, direction}});
}

class NodePositions : public ImportFixture {
 protected:
  // TOPOLOGY1 derives the positions file from this path, so it must point into tmp_, where
  // positions() writes.
  void SetUp() override { st_.deckPath = (tmp_.path() / "NET1.NET").string(); }
  void positions(const std::vector<std::string>& lines) { writeBytes(tmp_.path() / "NET1.BILD", deckBytes(lines)); }
  void node(std::string_view longName, std::string_view shortName) {
    // The long name must equal the key built from a station line and a node line, in the form
    // checked by TheNodeKeyWritesTheVoltageByItsSize.
    st_.nodeRecords.push_back({FixedText<23>::truncated(longName), Name8::truncated(shortName)});
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui_.records()) out.push_back(r.text);
    return out;
  }

  TempDir tmp_;
};

TEST(NodePositionsFile, LiesBesideTheDeckWithTheExtensionReplaced) {
  const std::pair<std::string, std::string> cases[] = {
      {"/nets/NET1.NET", "/nets/NET1.BILD"},
      {"/nets/NET1.DAT.NET", "/nets/NET1.DAT.BILD"},
      {"/nets.v2/north", "/nets.v2/north.BILD"},
  };
  for (const auto& [deck, file] : cases) EXPECT_EQ(positionsFilePath(deck), fs::path(file)) << deck;
  TempDir tmp;
  writeBytes(tmp.path() / "north.bild", "");
  // An existing file whose extension differs only in letter case is found instead of the .BILD
  // spelling.
  EXPECT_EQ(positionsFilePath((tmp.path() / "north.net").string()), tmp.path() / "north.bild");
}

TEST(NodePositionsFile, TheLargerExtentChoosesTheSmallestSheetThatHoldsIt) {
  struct Case {
    float x, y;
    int sheet;
  };
  const Case cases[] = {{200, 100, 3}, {127, 127, 1}, {127.9f, 0, 4}, {128, 100, 2}, {255.5f, 100, 3},
                        {256, 100, 4}, {500, 100, 4}, {180, -5, 4},  {-3, 2, 1},     {180.9f, 10, 2}};
  // The cases pin the sheet at and around 127, 128, 255.5 and 256, and for fractional and negative
  // coordinates.
  for (const Case& c : cases) EXPECT_EQ(sheetFormatForExtent(c.x, c.y), c.sheet) << c.x << " " << c.y;
}

TEST(NodePositionsFile, TheNodeKeyWritesTheVoltageByItsSize) {
  const Name8 station = Name8::truncated("NORTH");
  struct Case {
    std::string_view voltage;
    std::string_view text;
    std::string_view key;
  };
  const Case cases[] = {
      {"110", "110.  ", "NORTH    BB1  K1 110.00"},
      {"110.", "110.  ", "NORTH    BB1  K1 110.00"},
      {"20", "20.   ", "NORTH    BB1  K1 20.000"},
      {"0.4", "0.4   ", "NORTH    BB1  K1  0.400"},
      {"", ".     ", "NORTH    BB1  K1  0.000"},
      {"1000", "1000. ", "NORTH    BB1  K1 ******"},
  };
  for (const Case& c : cases) {
    const std::string line = nodeLine("K1", "BB1", c.voltage, "1", "1", "1");
    EXPECT_EQ(positionsVoltageText(line).view(), c.text) << c.voltage;
    const auto key = positionsNodeKey(station, line);
    ASSERT_TRUE(key.has_value());
    // The key joins the station padded to nine, the designation, the code and the voltage in six
    // characters. Smaller voltages get more decimals, and 1000 no longer fits, so it gives
    // asterisks.
    EXPECT_EQ(key->view(), c.key) << c.voltage;
  }
  // A voltage field that is no number yields no key at all.
  EXPECT_FALSE(positionsNodeKey(station, nodeLine("K1", "BB1", "1X", "1", "1", "1")).has_value());
}

TEST_F(NodePositions, KnownNodesBecomeBusbarsAtTheirPlacesOnTheChosenSheet) {
  node("NORTH    BB1  K1 110.00", "N110");
  node("NORTH    BB2  K2  0.400", "N04");
  node("SOUTH    BB1  K1 20.000", "S20");
  positions({"REM a remark before the extent", nodeLine("K1", "BB1", "110", "1", "1", "1"),
             extentLine("Network North", "200", "100"),
             nodeLine("K1", "BB1", "110", "5", "5", "1"),  // before any station: skipped
             stationLine("NORTH"), nodeLine("K1", "BB1", "110", "10", "20", "1"),
             extentLine("Second", "500", "500"),  // skipped after the first station
             nodeLine("K2", "BB2", "0.4", "10", "100.5", " "), nodeLine("K9", "BB9", "110", "1", "1", "1"),
             stationLine("SOUTH"), nodeLine("K1", "BB1", "20", "12.5", "0", "0")});
  // Three busbars result: N110 and N04 under NORTH, S20 under SOUTH. The node line before the
  // extent, the one before any station, and K9, which has no record, add none. The result 3
  // matches the sheet for the 200 by 100 extent.
  EXPECT_EQ(TOPOLOGY1(run_), 3);
  EXPECT_TRUE(ui_.records().empty());
  EXPECT_EQ(s_.doc.plot.caption[0].trimmed(), "Network North");
  // The node records are cleared once the file has been read.
  EXPECT_TRUE(st_.nodeRecords.empty());

  const ElementTable& t = table();
  ASSERT_EQ(st_.busList.size(), 3u);
  struct Bus {
    std::string_view name;
    std::string_view voltage;
    std::int32_t orientation, x, y;
  };
  // The expected places fit 15 times x and 1500 minus 15 times y, cut toward zero: x 12.5 gives
  // 187, y 100.5 gives -7. The orientation follows the direction digit, with a blank read as 0.
  const Bus expected[] = {{"N110", "110.", 1, 150, 1200}, {"N04", "0.4", 0, 150, -7}, {"S20", "20.", 0, 187, 1500}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::int32_t h = st_.busList[i].busRow;
    EXPECT_EQ(t.typeOf(h), BUS);
    EXPECT_EQ(t.name(h, 1), expected[i].name);
    EXPECT_EQ(t.param(h, 1), expected[i].voltage);
    EXPECT_EQ(t.attr(h, 3), expected[i].orientation);
    EXPECT_EQ(t.attr(h, 6), expected[i].x);
    EXPECT_EQ(t.attr(h, 7), expected[i].y);
    EXPECT_EQ(t.attr(h, 8), 0);
    EXPECT_EQ(st_.busList[i].lowerCount + st_.busList[i].upperCount, 0);
  }
  EXPECT_EQ(t.typeCounts[BUS], 3);
}

TEST_F(NodePositions, WithoutAFileNothingChangesAndAnExtentAloneOnlyChoosesTheSheet) {
  node("NORTH    BB1  K1 110.00", "N110");
  EXPECT_EQ(TOPOLOGY1(run_), -1);
  EXPECT_EQ(st_.nodeRecords.size(), 1u) << "kept until the next import";

  positions({extentLine("Only", "127", "127")});
  // A 127 by 127 extent is sheet 1, and with no station line the file adds no element.
  EXPECT_EQ(TOPOLOGY1(run_), 1);
  EXPECT_TRUE(st_.nodeRecords.empty());
  EXPECT_EQ(table().rowsInUse, 0);
  EXPECT_TRUE(st_.busList.empty());
}

TEST_F(NodePositions, AFieldThatIsNoNumberStopsTheReadingLikeAReadError) {
  node("NORTH    BB1  K1 110.00", "N110");
  node("NORTH    BB2  K1 110.00", "N2");
  positions({extentLine("T", "100", "100"), stationLine("NORTH"), nodeLine("K1", "BB1", "110", "1", "2", "1"),
             nodeLine("K1", "BB2", "110", "1x", "2", "1"), nodeLine("K1", "BB1", "110", "3", "4", "1")});
  // The read error shows one message, which this answer closes.
  ui_.queueAnswer(MessageAnswer::Ok);
  // The sheet is still returned, since the extent line was read before the bad field.
  EXPECT_EQ(TOPOLOGY1(run_), 1);
  EXPECT_EQ(messages(), std::vector<std::string>{"Fehler beim Lesen der Bild-Datei:\r" +
                                                 (tmp_.path() / "NET1.BILD").string()});
  EXPECT_EQ(st_.busList.size(), 1u) << "the busbar read before stays";
  // The records are cleared even when the reading stops early.
  EXPECT_TRUE(st_.nodeRecords.empty());
}

}  // namespace
}  // namespace kalviro
