/*
 * Tests how a macro description is parsed into the cells its NAME and STRING entries name, and how
 * the description file is found and read. Parsing keeps entries from the node section and from a
 * branch section that directly follows it, reading only the first 80 columns. Look-up tries the
 * drawing's macro folder before the library's, in any letter case, and refuses oversized files and
 * names that would leave the folder. MacroDescriptionCache keeps each look-up's result, found or
 * not, for the life of one command.
 */
#include "core/files/macro_description.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/fault_injection.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

MacroCell nameCell(std::int32_t row, int col) { return {MacroCell::Name, row, col}; }
MacroCell paramCell(std::int32_t row, int col) { return {MacroCell::Param, row, col}; }

TEST(MacroDescription, EntriesNameTheirCells) {
  struct Case {
    std::string line;
    std::optional<MacroCell> cell;
  };
  // The cases fit NAMEn at row (n-1)/3, column (n-1)%3+1 for n from 1 to 15, and STRINGn at row
  // (n-1)/8, column (n-1)%8+2 for n from 1 to 40: NAME12 gives row 3, column 3 and STRING40 row 4,
  // column 9.
  const Case cases[] = {
      {"NAME1=K1", nameCell(0, 1)},
      {"NAME3=X", nameCell(0, 3)},
      {"NAME12=X", nameCell(3, 3)},
      {"NAME15=X", nameCell(4, 3)},
      {"NAME 4 =X", nameCell(1, 1)},
      {"NAME7", nameCell(2, 1)},  // no "=": the number runs to the end
      {"STRING1=X", paramCell(0, 2)},
      {"STRING8=X", paramCell(0, 9)},
      {"STRING9=X", paramCell(1, 2)},
      {"STRING40=X", paramCell(4, 9)},
      {"NAME0=X", std::nullopt},
      {"NAME16=X", std::nullopt},
      {"STRING41=X", std::nullopt},
      {"NAME=X", std::nullopt},
      {"NAMEX=X", std::nullopt},
      {"name1=X", std::nullopt},  // entries are taken as they stand
      {"; NAME1=X", std::nullopt},
  };
  for (const auto& c : cases) {
    // Each line is wrapped in its own node section, so only the line itself decides the case.
    const MacroDescription d = parseMacroDescription("[NODES]\n" + c.line + "\n");
    SCOPED_TRACE(c.line);
    if (c.cell) {
      ASSERT_EQ(d.nodes.size(), 1u);
      EXPECT_EQ(d.nodes[0], *c.cell);
    } else {
      EXPECT_TRUE(d.nodes.empty());
    }
  }
}

TEST(MacroDescription, SectionsAndTheirEnds) {
  const std::string text =
      "Macro of a wind farm\r\n"
      "NAME9=ignored before the node section\r\n"
      "[Nodes]\r\n"
      "NAME1=A\r\n"
      "STRING9=B\r\n"
      "[Branches]\r\n"
      "NAME3=C\r\n"
      "[MACHINES]\r\n"
      "NAME2=D\r\n";
  const MacroDescription d = parseMacroDescription(text);
  // STRING9 falls in the second row, since (9-1)/8 is 1.
  EXPECT_EQ(d.nodes, (std::vector<MacroCell>{nameCell(0, 1), paramCell(1, 2)}));
  // [MACHINES] ends the branch section, so NAME2 is not read.
  EXPECT_EQ(d.branches, (std::vector<MacroCell>{nameCell(0, 3)}));

  // Another section after the nodes: no branches are read.
  const MacroDescription other = parseMacroDescription("[NODES]\nNAME1=A\n[MACHINES]\n[BRANCHES]\nNAME3=C\n");
  EXPECT_EQ(other.nodes.size(), 1u);
  EXPECT_TRUE(other.branches.empty());

  EXPECT_TRUE(parseMacroDescription("NAME1=A\n").nodes.empty()) << "no node section, no nodes";
  // Only the first 80 columns of a line count.
  EXPECT_TRUE(parseMacroDescription(std::string(80, ' ') + "[NODES]\nNAME1=A\n").nodes.empty());
}

class MacroDescriptionFile : public testing::Test {
 protected:
  // Creates any missing folders, then writes the content byte for byte.
  void put(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  testing_support::TempDir tmp_;
  // Initialised from tmp_, which is declared, and so constructed, first.
  fs::path drawing_ = tmp_.path() / "net";
  fs::path library_ = tmp_.path() / "lib";
};

TEST_F(MacroDescriptionFile, BesideTheDrawingFirstThenTheLibraryInAnyCase) {
  put(library_ / "MACRO" / "wind.TXT", "library");
  // Trailing blanks in the name are dropped, and folder and file names match in any letter case.
  EXPECT_EQ(readMacroDescriptionFile("wind  ", drawing_, library_), "library");
  put(drawing_ / "macro" / "WIND.txt", "beside");
  // Once a file lies beside the drawing it wins over the library's.
  EXPECT_EQ(readMacroDescriptionFile("Wind", drawing_, library_), "beside");
  EXPECT_EQ(readMacroDescriptionFile("wind", "", ""), std::nullopt);
  EXPECT_EQ(readMacroDescriptionFile("other", drawing_, library_), std::nullopt);
}

// A description file larger than any description is refused before it is
// read, as an unreadable one: the library's is taken instead, or none.
TEST_F(MacroDescriptionFile, AHugeFileIsNotRead) {
  put(library_ / "macro" / "WIND.txt", "library");
  fs::create_directories(drawing_ / "macro");
  // A sparse file of 2^40 bytes takes little disk space yet is refused by its size, so the
  // library's description is returned.
  ASSERT_TRUE(testing_support::makeSparseFile(drawing_ / "macro" / "WIND.txt", off_t{1} << 40));
  EXPECT_EQ(readMacroDescriptionFile("wind", drawing_, library_), "library");
  // One byte over the limit and no library to fall back on gives no description.
  ASSERT_TRUE(testing_support::makeSparseFile(drawing_ / "macro" / "WIND.txt", kMaxMacroDescriptionBytes + 1));
  EXPECT_EQ(readMacroDescriptionFile("wind", drawing_, ""), std::nullopt);
  put(drawing_ / "macro" / "WIND.txt", std::string(100000, ' ') + "\n[NODES]\nNAME1=X\n");
  // 100000 blanks plus the 17 characters after them give 100017 bytes, still under the limit.
  EXPECT_EQ(readMacroDescriptionFile("wind", drawing_, library_)->size(), 100017u) << "a long one is read whole";
}

// One command reads each description once, however many macros name it and
// however they write its name; the next command reads it again.
TEST_F(MacroDescriptionFile, ACommandReadsEachDescriptionOnce) {
  put(drawing_ / "macro" / "WIND.txt", "first");
  MacroDescriptionCache command;
  EXPECT_EQ(command.read("wind", drawing_, library_), "first");
  // Editing the file after the first read does not change what this cache returns for the same
  // name.
  put(drawing_ / "macro" / "WIND.txt", "edited");
  EXPECT_EQ(command.read("WIND  ", drawing_, library_), "first");
  // The library path is part of the key, so this look-up reads the edited file.
  EXPECT_EQ(command.read("wind", drawing_, ""), "edited") << "another library is another look-up";
  EXPECT_EQ(command.read("other", drawing_, library_), std::nullopt);
  put(drawing_ / "macro" / "OTHER.txt", "new");
  EXPECT_EQ(command.read("other", drawing_, library_), std::nullopt) << "a missing one is looked for once too";
  // A new cache reads the file as it stands now.
  EXPECT_EQ(MacroDescriptionCache().read("wind", drawing_, library_), "edited");
}

TEST_F(MacroDescriptionFile, ANameCannotReachOutsideTheMacroFolder) {
  put(drawing_ / "secret.txt", "[NODES]\nNAME1=X\n");
  put(drawing_ / "macro" / "x" / "y.txt", "[NODES]\nNAME1=X\n");
  // Each name holds a separator, is only dots or is blank; the files placed beside the drawing and
  // in a subfolder of the macro folder must stay unread.
  for (std::string_view name : {"../SECRET", "..\\SECRET", "X/Y", "X\\Y", "..", ".", "      "})
    EXPECT_EQ(readMacroDescriptionFile(name, drawing_, library_), std::nullopt) << name;
}

}  // namespace
}  // namespace kalviro
