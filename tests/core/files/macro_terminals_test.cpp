// The terminal lines of a macro description's [NODES] section, and the
// macro names that could reach outside the macro folder.
#include <gtest/gtest.h>

#include <fstream>

#include "core/files/macro_description.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

MacroCell name(std::int32_t row, int col) { return {MacroCell::Name, row, col}; }
MacroCell param(std::int32_t row, int col) { return {MacroCell::Param, row, col}; }

// Parses one line inside a node section and fails the test if it yields more than one terminal.
std::optional<MacroTerminal> only(std::string_view line) {
  const auto t = parseMacroTerminals("[NODES]\n" + std::string(line) + "\n");
  if (t.size() > 1) ADD_FAILURE() << "more than one terminal from " << line;
  return t.empty() ? std::nullopt : std::optional(t.front());
}

TEST(MacroTerminals, LinesGiveCellOffsetAndVoltage) {
  struct Case {
    std::string_view line;
    std::optional<MacroTerminal> terminal;
  };
  // Fields in order: whether the key is STRING, its number, its cell, the two numbers after "=" as
  // offsets, and the cell a PARAMn names, counted like STRINGn, so PARAM5 is row 0, column 6.
  const Case cases[] = {
      {"NAME2=3,-1,PARAM5", MacroTerminal{false, 2, name(0, 2), 3, -1, param(0, 6)}},
      {"NAME1=0,0", MacroTerminal{false, 1, name(0, 1), 0, 0, std::nullopt}},
      {"NAME15=2,4", MacroTerminal{false, 15, name(4, 3), 2, 4, std::nullopt}},
      {"STRING9=1,2,PARAM40", MacroTerminal{true, 9, param(1, 2), 1, 2, param(4, 9)}},
      {"STRING40=-2,0", MacroTerminal{true, 40, param(4, 9), -2, 0, std::nullopt}},
      {"NAME4=,", MacroTerminal{false, 4, name(1, 1), 0, 0, std::nullopt}},  // empty offsets count 0
      {"NAME3=5,   ", MacroTerminal{false, 3, name(0, 3), 5, 0, std::nullopt}},
      {"NAME 7 = 1 , 2 ", MacroTerminal{false, 7, name(2, 1), 1, 2, std::nullopt}},
      {"NAME1=1,2,PARAM9", MacroTerminal{false, 1, name(0, 1), 1, 2, param(1, 2)}},
      {"NAME1=1,2,PARAM41", MacroTerminal{false, 1, name(0, 1), 1, 2, std::nullopt}},
      {"NAME1=1,2,PARAMX", MacroTerminal{false, 1, name(0, 1), 1, 2, std::nullopt}},
      {"NAME1=1,2,VOLT5", MacroTerminal{false, 1, name(0, 1), 1, 2, std::nullopt}},
      {"NAME1=1,2,PARAM", MacroTerminal{false, 1, name(0, 1), 1, 2, std::nullopt}},
      // No terminal:
      {"name1=0,0", std::nullopt},  // lines are taken as they stand
      {"NAME1=3", std::nullopt},    // no comma after "="
      {"NAME1", std::nullopt},      // no "="
      {"NAME1,3=4", std::nullopt},  // the comma before "=" does not count
      {"NAME=1,1", std::nullopt},
      {"NAME0=1,1", std::nullopt},
      {"NAME16=1,1", std::nullopt},
      {"STRING41=1,1", std::nullopt},
      {"NAMEX=1,1", std::nullopt},
      {"NAME1=A,1", std::nullopt},  // an offset that is no number
      {" NAME1=1,1", std::nullopt},
      {"BRANCH1=1,1", std::nullopt},
  };
  // A third item that names no PARAM1 to PARAM40 only drops that cell, while a missing comma after
  // "=", a key out of range or a leading blank drops the whole line.
  for (const Case& c : cases) EXPECT_EQ(only(c.line), c.terminal) << c.line;
}

TEST(MacroTerminals, TheSectionRunsFromTheNodesLineToTheNextBracket) {
  const std::string text =
      "[TITLE]\r\nNAME9=9,9\r\n"
      "  some [nodes] here\r\n"  // any letter case, anywhere in the line
      "NAME1=1,1\r\n"
      "comment\r\n"
      "STRING2=2,2\r\n"
      "[BRANCHES]\r\n"
      "NAME3=3,3\r\n";
  // The section starts at the line holding "[nodes]" and stops at "[BRANCHES]", so NAME9 and NAME3
  // are left out and the "comment" line is passed over.
  const auto t = parseMacroTerminals(text);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].number, 1);
  // STRING2 gives row 0, column 3.
  EXPECT_EQ(t[1].cell, param(0, 3));
  EXPECT_TRUE(parseMacroTerminals("NAME1=1,1\n").empty()) << "no section";
  // Columns beyond 80 are not read.
  EXPECT_EQ(only("NAME1=1," + std::string(80 - 8, ' ') + "7")->dy, 0);
}

TEST(MacroTerminals, AHostileFileGivesABoundedList) {
  std::string text = "[NODES]\n";
  for (int i = 0; i < 3000; ++i) text += "NAME1=1,1\n";
  // Three thousand identical lines are cut down to kMaxMacroTerminals terminals.
  EXPECT_EQ(parseMacroTerminals(text).size(), kMaxMacroTerminals);
}

TEST(MacroTerminals, NamesThatReachOutsideTheMacroFolder) {
  // Separators, names of dots only, a name holding "..", and control bytes such as NUL, tab and
  // DEL all count as reaching outside.
  const std::string_view bads[] = {"../X", "..\\X", "A/B", "A\\B", "..", ".", "X..", std::string_view("A\0B", 3),
                                  "A\tB", "A\x7F", "\x1B"};
  for (std::string_view bad : bads)
    EXPECT_TRUE(macroNameReachesOutside(bad)) << bad;
  // A single dot inside or in front, trailing blanks, blank names and bytes above 127 are allowed.
  for (std::string_view good : {"WIND", "A.B", "WIND  ", "", "   ", "M\xC4HE", ".X"})
    EXPECT_FALSE(macroNameReachesOutside(good)) << good;
}

TEST(MacroTerminals, CandidatesInOrderFoundInAnyLetterCase) {
  testing_support::TempDir tmp;
  const fs::path drawing = tmp.path() / "plan";
  const fs::path library = tmp.path() / "lib";
  fs::create_directories(drawing / "Macro");
  fs::create_directories(library / "MACRO");
  // Folder and file names differ in letter case between the two places and from the name looked
  // up.
  std::ofstream(drawing / "Macro" / "wind.TXT") << "[NODES]\nNAME1=1,1\n";
  std::ofstream(library / "MACRO" / "WIND.txt") << "[NODES]\nNAME1=2,2\n";
  const auto both = macroDescriptionCandidates("wind  ", drawing, library);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0], drawing / "Macro" / "wind.TXT");
  // The drawing's file comes first and is the one read.
  EXPECT_EQ(readFirstMacroDescription(both), "[NODES]\nNAME1=1,1\n");
  // With no drawing path only the library's candidate is left.
  EXPECT_EQ(macroDescriptionCandidates("wind", "", library).size(), 1u);
  // A name that reaches outside gives no candidates, even one that would lead back to an existing
  // file.
  EXPECT_TRUE(macroDescriptionCandidates("../plan/macro/wind", drawing, library).empty());
  EXPECT_TRUE(macroDescriptionCandidates("      ", drawing, library).empty());
}

}  // namespace
}  // namespace kalviro
