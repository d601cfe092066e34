// The network listing: its frame, field lines with the value from column
// 60, the kinds it lists and the pages of each, fault sections, macro labels
// from the description file, the file beside the drawing and the pages of
// the printed form.

#include "external_runs/network_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/model/field_labels.h"
#include "elements/element_kinds.h"
#include "external_runs/control_data_labels.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::writeBytes;

const std::string kRule(69, '-');

// A field line: the label in 59 columns, then the value.
std::string fieldLine(std::string_view label, std::string_view value) {
  std::string line(label);
  line.resize(59, ' ');
  return line + std::string(value);
}

class NetworkListing : public testing::Test {
 protected:
  void SetUp() override {
    ScriptedInteraction ui;
    LabelRoutines routines = elementLabelRoutines();
    routines.bySlot[CONTROL_DATA_SLOT] = controlDataLabelRoutine();
    INITTEXT(state.labels, routines, Language::English, ui);
    state.file.drawingPath = (dir.path() / "grid.kvr").string();
  }
  std::int32_t add(std::int32_t type) {
    return state.doc.table.appendElement(type, state.labels.pages(type));
  }
  void set(std::int32_t r, int k, std::string_view text) { state.doc.table.param(r, k) = Param6::truncated(text); }
  void name(std::int32_t r, int n, std::string_view text) { state.doc.table.name(r, n) = Name8::truncated(text); }
  std::vector<std::string> listing() { return networkListing(state); }
  static std::ptrdiff_t at(const std::vector<std::string>& lines, const std::string& line) {
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : it - lines.begin();
  }

  testing_support::TempDir dir;
  AppState state;
};

TEST_F(NetworkListing, AnEmptyDrawingGivesTheFrameAndEverySectionHead) {
  const std::string path = state.file.drawingPath;
  std::vector<std::string> expected = {"KALVIRO list of network data", " ",
                                       "Filename: " + path + std::string(200 - path.size(), ' '), " "};
  for (const char* heading : {"   Generators", "   Feeders", "   Transformers (two windings)",
                              "   Transformers (three windings)", "   Lines", "   Serial Impedances", "   Loads",
                              "   Induction Motors", "   Breakers", "   Instrumentation transformers",
                              "   VASTRON-Macros"})
    for (const std::string& line : {kRule, std::string(heading), kRule, std::string(" ")}) expected.push_back(line);
  expected.push_back(kRule);
  expected.push_back(" ");
  EXPECT_EQ(listing(), expected);
}

TEST_F(NetworkListing, FixedTextsFollowTheLanguageGermanFrenchOrEnglish) {
  const struct {
    std::int32_t code;
    const char* title;
    const char* file;
    const char* lines;
  } cases[] = {{1, "KALVIRO Netzliste", "Dateiname: ", "   Leitungen"},
               {2, "KALVIRO liste d'elements", "Dateiname: ", "   Lignes"},
               {3, "KALVIRO list of network data", "Filename: ", "   Lines"},
               {4, "KALVIRO list of network data", "Filename: ", "   Lines"}};
  for (const auto& c : cases) {
    state.currentLanguage = c.code;
    const auto lines = listing();
    EXPECT_EQ(lines[0], c.title);
    EXPECT_TRUE(lines[2].starts_with(c.file)) << lines[2];
    EXPECT_GE(at(lines, c.lines), 0) << c.code;
  }
}

TEST_F(NetworkListing, ListsLabelledFieldsWithTheirStoredTextAndTheFaultPagesApart) {
  const std::int32_t breaker = add(BRK);
  name(breaker, 1, "K1");
  name(breaker, 2, "K2");
  set(breaker, 6, "20.");
  const std::int32_t line = add(LIN);
  name(line, 1, "K2");
  name(line, 3, "L1");
  name(line + 1, 1, "F1");
  set(line + 1, 2, "3.");
  const std::int32_t inactive = add(LIN);
  name(inactive, 3, "L2");
  state.doc.table.attr(inactive, 8) = 1;
  const std::int32_t deleted = add(LIN);
  name(deleted, 3, "L3");
  state.doc.table.markDeleted(deleted);
  const auto lines = listing();

  // The value from column 60 on, a blank value written as blanks.
  EXPECT_GE(at(lines, fieldLine("Node name 1", "K1      ")), 0);
  EXPECT_GE(at(lines, fieldLine("Branch name", "        ")), 0);
  // Both lines listed with their first page only; the deleted one not at all.
  const auto lineNames = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.ends_with("L1      ") || l.ends_with("L2      ") || l.ends_with("L3      ");
  });
  EXPECT_EQ(lineNames, 2);
  // The fault page comes in a section of its own, after the kinds.
  const auto fault = at(lines, "   Fault node");
  ASSERT_GT(fault, at(lines, "   Instrumentation transformers"));
  EXPECT_LT(fault, at(lines, "   VASTRON-Macros"));
  EXPECT_EQ(lines[static_cast<std::size_t>(fault + 2)], " ");
  EXPECT_TRUE(lines[static_cast<std::size_t>(fault + 3)].ends_with("F1      "));
}

TEST_F(NetworkListing, InstrumentTransformersShowTheirHeadingsAlone) {
  const std::int32_t h = add(WDL);
  set(h, 1, "20.");
  const auto lines = listing();
  const std::string heading = std::string(state.labels.line(state.labels.firstPage[WDL], 4 + 3).view());
  EXPECT_EQ(heading.substr(0, 21), " Current transformer:");
  EXPECT_GE(at(lines, heading), 0);
}

// Labels of a macro come from its description's block of the interface
// language; STRINGn labels parameter n, as in the macro's dialog.  Names
// and parameters are listed only where label and value are given.
TEST_F(NetworkListing, MacroLabelsComeFromTheDescriptionFile) {
  fs::create_directories(dir.path() / "macro");
  writeBytes(dir.path() / "macro" / "MAC1.txt",
             "[Nodes]\r\n[Language=0]\r\nNAME1=Feeder node\r\nSTRING2=Rated voltage\r\nPARAM3= Heading words\r\n"
             "PARAM9=Second page value\r\nname2=ignored\r\n[End]\r\n");
  for (int i = 0; i < 2; ++i) {
    const std::int32_t h = add(MAC);
    set(h, 1, i == 0 ? "mac1" : "MAC2");
    name(h, 1, "K1");
    name(h, 2, "K2");
    set(h, 3, "20.");
    set(h + 1, 2, "7.");
  }
  const auto lines = listing();
  const auto macros = at(lines, "   VASTRON-Macros");
  ASSERT_GE(macros, 0);
  const std::vector<std::string> section(lines.begin() + macros, lines.end());
  auto macroLine = [](std::string_view label, std::string_view value) {
    std::string l(label);
    l.resize(59, ' ');
    return l + std::string(value);
  };
  // The first macro by its description, the second by the default labels.
  EXPECT_GE(at(section, macroLine("Feeder node", "K1      ")), 0);
  EXPECT_GE(at(section, macroLine("Rated voltage", "20.   ")), 0);
  EXPECT_GE(at(section, std::string(" Heading words").append(55 - 14, ' ')), 0);
  EXPECT_GE(at(section, macroLine("Second page value", "7.    ")), 0);
  EXPECT_GE(at(section, macroLine("Node name 2", "K2      ")), 0);
  EXPECT_GE(at(section, macroLine("Parameter #2", "20.   ")), 0);
  EXPECT_EQ(std::count_if(section.begin(), section.end(), [](const std::string& l) { return l.ends_with("K2      "); }),
            1);
}

TEST_F(NetworkListing, GoesToTheFileBesideTheDrawingInWindows1252WithCrLf) {
  state.currentLanguage = 1;
  ScriptedInteraction ui;
  EXPECT_EQ(DATLIST(state, ui), 2);
  const std::string bytes = readBytes(dir.path() / "grid.lst");
  EXPECT_TRUE(bytes.starts_with("KALVIRO Netzliste\r\n \r\nDateiname: "));
  EXPECT_TRUE(bytes.ends_with(kRule + "\r\n \r\n"));
  // Line by line what the printer gets.
  std::string printed;
  for (const std::string& line : listing()) printed += line + "\r\n";
  EXPECT_EQ(bytes, printed);
  EXPECT_TRUE(ui.records().empty());

  state.file.drawingPath = (dir.path() / "nets.old" / "plan").string();
  fs::create_directories(dir.path() / "nets.old");
  DATLIST(state, ui);
  EXPECT_TRUE(fs::exists(dir.path() / "nets.old" / "plan.lst"));
}

// A listing file that is a link to a file elsewhere, even a write-protected
// one, is refused with a message naming it, never asked about nor written.
TEST_F(NetworkListing, AListingFileThatIsALinkIsRefused) {
  testing_support::TempDir elsewhere;
  writeBytes(elsewhere.path() / "hosts", "127.0.0.1\n");
  fs::permissions(elsewhere.path() / "hosts", fs::perms::owner_read);
  fs::create_symlink(elsewhere.path() / "hosts", dir.path() / "grid.lst");
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(DATLIST(state, ui), 2);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].text,
            (dir.path() / "grid.lst").string() + "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
  EXPECT_EQ(readBytes(elsewhere.path() / "hosts"), "127.0.0.1\n");
  EXPECT_EQ(fs::status(elsewhere.path() / "hosts").permissions(), fs::perms::owner_read);
}

TEST(ListingPages, BreakLongLinesAndFillPagesToTheirLength) {
  const std::vector<std::string> lines = {"abcdefgh   ", " ", "12345", "x"};
  const auto pages = listingPages(lines, 5, 2);
  EXPECT_EQ(pages, (std::vector<std::vector<std::string>>{{"abcde", "fgh"}, {"", "12345"}, {"x"}}));
  EXPECT_EQ(listingPages({}, 80, 60), (std::vector<std::vector<std::string>>{{}}));
}

}  // namespace
}  // namespace kalviro
