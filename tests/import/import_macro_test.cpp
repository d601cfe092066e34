/*
 * Checks how an import names its macro from the deck path, picks that macro's model and
 * description files in a folder, and finds the name file beside the deck. In the name cases, the
 * first letter of the file name keeps its case. Each character of the name before its extension is
 * weighted by its 1-based place in the whole path.
 */
#include "import/import_macro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "import/import_fixture.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

TEST(ImportMacroName, IsTheFirstLetterAndTheWeightedSumOfTheFileName) {
  const std::string forty(40, 'z');  // 122 * (1 + ... + 40) = 100040, once divided
  const std::pair<std::string, std::string> cases[] = {
      {"C:/NET/AB.net", "A01114"},  // 8 * 65 + 9 * 66
      {"abc.net", "a00590"},        // 1 * 97 + 2 * 98 + 3 * 99
      {forty + ".net", "z10004"},
      {"/decks/AB", "A00000"},       // no extension: no sum
      {"/decks.v2/AB", "A00000"},    // a point in a folder is none
      {"/decks/#AB.net", "M01525"},  // 8 * 35 + 9 * 65 + 10 * 66; "#" begins no macro name
  };
  for (const auto& [path, name] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(importMacroName(path), name);
  }
}

class ImportMacroFilesTest : public testing::Test {
 protected:
  fs::path folder() const { return tmp_.path(); }
  TempDir tmp_;
};

TEST_F(ImportMacroFilesTest, OwnFilesAreReplacedAndOthersSkipped) {
  const std::string own = importMacroOwnerLine("NORTH.NET");
  EXPECT_EQ(own, "$ IMPORT NORTH.NET");

  // Nothing there: the computed name, the model in capitals.
  std::optional<ImportMacroFiles> f = chooseImportMacroFiles(folder(), "a01114", own);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->name, "a01114");
  // Only the model's file name is put in capitals; the description keeps the case of the name
  // passed in.
  EXPECT_EQ(f->model, folder() / "A01114.MAC");
  EXPECT_EQ(f->description, folder() / "a01114.txt");

  // This deck's own files, in another letter case: kept under their names.
  writeBytes(folder() / "a01114.mac", own + "\r\nL\r\n");
  // A model whose first line is this deck's owner line counts as its own, so the existing
  // lower-case path is returned rather than the capitalised one.
  f = chooseImportMacroFiles(folder(), "a01114", own);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->name, "a01114");
  EXPECT_EQ(f->model, folder() / "a01114.mac");

  // Another deck's model, or a description alone, makes the next name.
  writeBytes(folder() / "a01114.mac", "$ IMPORT SOUTH.NET\r\n");
  writeBytes(folder() / "A01115.TXT", "");
  f = chooseImportMacroFiles(folder(), "a01114", own);
  ASSERT_TRUE(f);
  // a01114 is held by SOUTH's model and a01115 by the lone description, so the search steps twice,
  // to a01116.
  EXPECT_EQ(f->name, "a01116");

  writeBytes(folder() / "Z99999.MAC", "$ IMPORT SOUTH.NET\r\n");
  f = chooseImportMacroFiles(folder(), "Z99999", own);
  ASSERT_TRUE(f);
  // The number after the letter wraps from 99999 to 00000, and the letter stays.
  EXPECT_EQ(f->name, "Z00000");
}

TEST_F(ImportMacroFilesTest, TheNameFileReplacesTheDecksExtension) {
  EXPECT_EQ(nameFilePath((folder() / "NORTH.NET").string()), folder() / "NORTH.nam");
  EXPECT_EQ(nameFilePath((folder() / "north").string()), folder() / "north.nam");
  writeBytes(folder() / "NORTH.NAM", "earlier");
  // Once a name file exists in another letter case, that existing path is returned instead of the
  // .nam spelling.
  EXPECT_EQ(nameFilePath((folder() / "NORTH.NET").string()), folder() / "NORTH.NAM");
}

TEST(ImportNameFile, ARecordCardGivesItsShortNameAndText) {
  const std::string card = padded(cardAt({{1, "kno :"}, {8, "BUS NORTH"}, {71, "N1"}}));
  // The short name from column 71 comes first, padded to eight. Then come two blanks and the text
  // from column 8, padded to 53 characters.
  EXPECT_EQ(nameFileLine(card), "N1      " + std::string("  ") + "BUS NORTH" + std::string(44, ' '));
}

}  // namespace
}  // namespace kalviro
