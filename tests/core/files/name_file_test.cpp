#include "core/files/name_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// Lines as an import writes them: the short name in columns 1-8, two
// blanks, the long name from column 11.
const std::string kNames =
    "N1        BUS NORTH 110 KV\r\n"
    "LINE-12   OVERHEAD LINE NORTH - SOUTH\r\n"
    "n1        lower case is another name\r\n"
    "N1        SECOND LINE OF N1 IS NEVER SHOWN\r\n"
    "SHORT\r\n"
    "FULL8CHR  " + std::string(60, 'x') + "TAIL\n"
    "T1        " + std::string(66, 'y') + "\r\n"
    "LF-ONLY   ENDS WITH LF\n"
    "LAST      NO LINE END";

TEST(NameFileIndex, TheFirstLineOfANameGivesColumnsTenToSixtyFour) {
  const NameFileIndex index(kNames);
  const struct {
    const char* name;
    std::string longName;
  } cases[] = {
      {"N1", " BUS NORTH 110 KV"},
      {"N1      ", " BUS NORTH 110 KV"},
      {"n1", " lower case is another name"},
      {"LINE-12", " OVERHEAD LINE NORTH - SOUTH"},
      {"FULL8CHR", " " + std::string(54, 'x')},
      {"FULL8CHRS", " " + std::string(54, 'x')},  // names count with 8 characters
      {"T1", " " + std::string(54, 'y')},
      {"LF-ONLY", " ENDS WITH LF"},
      {"LAST", " NO LINE END"},
      {"SHORT", ""},
      {"N2", ""},
      {"", ""},
      {"        ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(index.longName(c.name), c.longName) << c.name;
}

TEST(NameFileIndex, OnlyTheFirstEightyColumnsOfALineCount) {
  const NameFileIndex index("N1        " + std::string(69, 'a') + "\rNEXT\nN2        B\r\n");
  EXPECT_EQ(index.longName("N1"), " " + std::string(54, 'a'));
  EXPECT_EQ(index.longName("N2"), " B");
}

class NameFilesTest : public ::testing::Test {
 protected:
  std::string drawing() const { return (tmp_.path() / "plant.kvr").string(); }
  void writeNames(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  testing_support::TempDir tmp_;
};

TEST_F(NameFilesTest, TheFileBesideTheDrawingIsReadOnceUntilItChanges) {
  const fs::path file = tmp_.path() / "plant.nam";  // as an import names it
  writeNames(file, kNames);
  NameFiles names;
  for (int dialog = 0; dialog < 5; ++dialog) {
    const auto index = names.current(drawing());
    ASSERT_TRUE(index);
    EXPECT_EQ(index->longName("N1"), " BUS NORTH 110 KV");
  }
  EXPECT_EQ(names.reads(), 1u);

  // The import ran again: another size, the same time.
  const auto stamp = fs::last_write_time(file);
  writeNames(file, "N1        BUS N\r\n");
  fs::last_write_time(file, stamp);
  EXPECT_EQ(names.current(drawing())->longName("N1"), " BUS N");
  EXPECT_EQ(names.reads(), 2u);

  // Another drawing, with no name file beside it.
  EXPECT_FALSE(names.current((tmp_.path() / "other.kvr").string()));
  fs::remove(file);
  EXPECT_FALSE(names.current(drawing()));
}

// A name file of 4 GB (sparse, so that the test costs nothing) is refused
// before a byte is read, and is not looked at again until it changes.
TEST_F(NameFilesTest, AFileBeyondTheBoundIsNotReadAndNotTriedAgain) {
  const fs::path file = tmp_.path() / "plant.NAM";
  writeNames(file, kNames);
  ASSERT_EQ(::truncate(file.c_str(), 4LL * 1024 * 1024 * 1024), 0);
  NameFiles names;
  for (int dialog = 0; dialog < 3; ++dialog) EXPECT_FALSE(names.current(drawing()));
  EXPECT_EQ(names.reads(), 1u);

  ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(kNames.size())), 0);
  const auto index = names.current(drawing());
  ASSERT_TRUE(index);
  EXPECT_EQ(index->longName("LINE-12"), " OVERHEAD LINE NORTH - SOUTH");
}

}  // namespace
}  // namespace kalviro
