#include "import/section_readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/import_command.h"
#include "import/import_fixture.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;

class SectionReaders : public ImportFixture {
 protected:
  Strings macro() const {
    Strings out;
    for (const std::string& l : st_.macroLines) out.emplace_back(trimRight(l));
    return out;
  }
};

TEST_F(SectionReaders, RunControlIsThreeItemsOfCardsOrColonBlocks) {
  struct Case {
    const char* what;
    Strings lines;
    std::string next;
    bool notice;
  };
  const Case cases[] = {
      {"three plain cards, the third begins with a digit", {"1 A", "2 B", "3 C", "NEXT"}, "NEXT", true},
      {"three plain cards with a blank first column", {" A", " B", " C", "NEXT"}, "NEXT", false},
      {"a colon block, then two cards", {":BLOCK", ":INNER", ":END", ":END", " B", " C", "NEXT"}, "NEXT", false},
      {"two cards, then a colon block", {" A", " B", ":BLOCK", "X", ":END", "NEXT"}, "X", false},
      {"a marker card is no item", {" A", "##5", " B", " C", "NEXT"}, "NEXT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ScriptedInteraction ui;
    ImportRun run{s, st, ui, {}};
    openDeckBytes(run, "T.NET", deckBytes(c.lines));
    if (c.notice) ui.queueAnswer(MessageAnswer::Ok);
    ASSERT_EQ(RD_CNTL(run), 0);
    ASSERT_EQ(GET_LINE(run), 0);
    EXPECT_EQ(trimRight(st.card), c.next);
    EXPECT_EQ(ui.records().size(), c.notice ? 1u : 0u);
    if (c.notice) {
      EXPECT_EQ(ui.records()[0].text, "Die automatische Skalie-\rrung wird abgeschaltet!");
    }
    const ControlRecord& simulation = s.doc.control.record(CTL_SIMULATION);
    EXPECT_EQ(simulation.param[3].view(), "1.    ");
    EXPECT_EQ(simulation.param[4].view(), "1.    ");
  }
}

TEST_F(SectionReaders, CompanionFilesReplaceTheirSectionsInAnyLetterCase) {
  TempDir tmp;
  const std::string deckPath = (tmp.path() / "North.net").string();
  EXPECT_FALSE(companionFileExists(deckPath, "CTL", "CTL"));
  fs::create_directories(tmp.path() / "ctl");
  writeBytes(tmp.path() / "ctl" / "north.ctl", "");
  writeBytes(tmp.path() / "NORTH.DIS", "");
  EXPECT_TRUE(companionFileExists(deckPath, "CTL", "CTL"));
  EXPECT_TRUE(companionFileExists(deckPath, "DIS", "DIS"));
  EXPECT_FALSE(companionFileExists(deckPath, "PLOT", "PLO"));
  writeBytes(tmp.path() / "NOEXT.PLO", "");
  EXPECT_TRUE(companionFileExists((tmp.path() / "NOEXT").string(), "PLOT", "PLO"));

  // With the run control file beside the deck, no card is read for it.
  st_.deckPath = deckPath;
  deck({"NEXT"});
  ASSERT_EQ(RD_CNTL(run_), 0);
  EXPECT_EQ(next(), "NEXT");
  EXPECT_EQ(s_.doc.control.record(CTL_SIMULATION).param[3].view(), "1.    ");
}

TEST_F(SectionReaders, PlotBlockEndsWithAnEBlankCardFollowedByEnde) {
  deck({"P", "E ", "E ", "ENDE", "P2", "E ", "ENDE", "NEXT"});
  ASSERT_EQ(RD_PLOT(run_), 0);
  EXPECT_EQ(next(), "NEXT");
}

TEST_F(SectionReaders, SourcesAfterALeadingStarBlockBecomeFeeders) {
  deck({"*", cardAt({{18, "HIDDEN"}}), "E", cardAt({{18, "GRID1"}, {34, "110."}}), "*",
        cardAt({{18, "GRID2"}, {34, "20."}}), "E", "NEXT"});
  ASSERT_EQ(RD_SOURCES(run_), 0);
  EXPECT_EQ(table().typeCounts[NET], 2);
  EXPECT_EQ(table().name(1, 3), "GRID1");
  EXPECT_EQ(table().name(4, 3), "GRID2");
  EXPECT_EQ(next(), "NEXT");
}

TEST_F(SectionReaders, MachineCardsGoToTheBlockTheyFollow) {
  deck({cardAt({{1, "1"}, {28, "99."}}), cardAt({{1, "S"}, {18, "G1"}}), cardAt({{1, "1"}, {28, "100."}}),
        cardAt({{1, "A"}, {18, "M1"}}), cardAt({{1, "1"}, {28, "2."}}), "X IGNORED", "E", "NEXT"});
  ASSERT_EQ(RD_MACH(run_), 0);
  ASSERT_EQ(st_.sources.size(), 2u);
  const std::int32_t gen = st_.sources[0];
  const std::int32_t mot = st_.sources[1];
  EXPECT_EQ(table().param(gen + 1, 1), "100.");
  EXPECT_EQ(table().param(mot, 1), "2.");
  EXPECT_TRUE(st_.macroLines.empty());
  EXPECT_EQ(next(), "NEXT");
}

TEST_F(SectionReaders, NetworkMarkersSwitchConversion) {
  struct Case {
    const char* what;
    Strings deck;
    Strings macro;
    int lines;  // line elements built
  };
  const std::string line = cardAt({{1, "L"}, {2, "A"}, {10, "B"}, {18, "L1"}});
  const Case cases[] = {
      {"section 6 between markers is converted, no marker kept; after it nothing is",
       {"##6.", line, "##", line, "E"},
       {line, "E"},
       1},
      {"another section first: its marker kept, conversion on until the next marker",
       {"##5.1", line, "##", line, "E", "##", "E"},
       {"##5.1", line, "E", "##", "E"},
       1},
      {"a marker that holds no number counts as another section", {"##X", line, "##", "K CARD", "E"},
       {"##X", "K CARD", "E"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ScriptedInteraction ui;
    ImportRun run{s, st, ui, {}};
    openDeckBytes(run, "T.NET", deckBytes(c.deck));
    EXPECT_EQ(RD_NETWORK(run), 1) << "the copied E cards do not end the network data";
    Strings macro;
    for (const std::string& l : st.macroLines) macro.emplace_back(trimRight(l));
    EXPECT_EQ(macro, c.macro);
    EXPECT_EQ(s.doc.table.typeCounts[LIN], c.lines);
  }
}

TEST_F(SectionReaders, NetworkCardsAreDispatchedByLetterAndKeyword) {
  deck({"N NODE GROUP", "ngr : group", "stp : step", "K UNKNOWN", "NETREDUCTION", "X SKIPPED", "E",
        cardAt({{1, "kno :"}, {8, "BUS NORTH"}, {71, "N1"}}), cardAt({{1, "L"}, {2, "N1"}, {10, "N2"}, {18, "L1"}}),
        "E", "NOT READ"});
  ASSERT_EQ(RD_NETWORK(run_), 0);
  EXPECT_TRUE(st_.includesOff);
  EXPECT_EQ(macro(), Strings{"K UNKNOWN"});
  EXPECT_EQ(table().typeCounts[LIN], 1);
  ASSERT_EQ(st_.nodeRecords.size(), 1u);
  EXPECT_EQ(next(), "NOT READ");
}

// A "Q" group as the export writes it: a zero-sequence card after each
// "Q" card that names a branch, the short-circuit mark "2", the regulator
// card and the closing "Q" card, then the earth resistances of its
// windings.  Built, the transformer carries them all; a group that cannot
// be built stays whole in the macro, and none of its cards becomes an
// element of its own.
TEST_F(SectionReaders, ATransformerGroupIsTakenWithEverythingWrittenForIt) {
  const auto group = [](std::string_view voltage) {
    return Strings{
        cardAt({{1, "Q"}, {2, "HV1"}, {10, "ST1"}, {18, "T1"}, {28, "110."}, {34, voltage}, {40, "40."},
                {46, "0.2500"}, {52, "6.000"}, {58, "110."}, {64, "25."}, {69, "0.4"}, {74, "Yd05"}}),
        cardAt({{1, "M"}, {18, "T1"}, {28, "0.9"}, {34, "0.95"}}),
        "2",
        cardAt({{1, "Q"}, {2, "LV1"}, {18, "T1    .2"}, {28, "21."}, {34, "20."}, {40, "40."}, {46, "0.2500"},
                {52, "6.000"}, {58, "21."}}),
        cardAt({{1, "M"}, {18, "T1    .2"}, {28, "0.9"}, {34, "0.95"}}),
        "2",
        cardAt({{1, "1"}, {2, "LV1"}, {10, "1.02"}, {18, "T1    .2"}, {28, "0.9"}, {34, "1.1"}}),
        "Q",
        "2",
    };
  };
  const Strings earth = {cardAt({{1, "R"}, {2, "LV1"}, {26, "01"}, {31, "1.0"}, {34, "1.0E+6"}, {58, "20."}}),
                         cardAt({{1, "R"}, {2, "HV1"}, {26, "01"}, {31, "1.0"}, {34, "1.0E+6"}, {58, "110."}})};
  const std::string line = cardAt({{1, "L"}, {2, "LV1"}, {10, "B"}, {18, "L1"}});
  struct Case {
    const char* what;
    std::string voltage;
    std::vector<std::int32_t> kinds;
    std::size_t macroLines;
  };
  const Case cases[] = {
      {"built", "110.", {TRF, LIN}, 0},
      {"kept in the macro: a voltage that is no number", "KV", {LIN}, 1 + group("").size() + earth.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ScriptedInteraction ui;
    ImportRun run{s, st, ui, {}};
    Strings lines = group(c.voltage);
    lines.insert(lines.end(), earth.begin(), earth.end());
    lines.push_back(line);
    lines.push_back("E");
    openDeckBytes(run, "T.NET", deckBytes(lines));
    ASSERT_EQ(RD_NETWORK(run), 0);
    std::vector<std::int32_t> kinds;
    s.doc.table.forEachLiveElement([&](std::int32_t h) { kinds.push_back(s.doc.table.typeOf(h)); });
    EXPECT_EQ(kinds, c.kinds);
    ASSERT_EQ(st.macroLines.size(), c.macroLines);
    if (c.macroLines == 0) {
      const ElementTable& t = s.doc.table;
      EXPECT_EQ(t.name(1, 1), "HV1");
      EXPECT_EQ(t.param(1, 8), "0.9");
      EXPECT_EQ(t.param(1, 9), "0.95");
      EXPECT_EQ(t.midcode(4), "LV");
      EXPECT_EQ(t.param(4, 1), "102.");
    } else {
      EXPECT_TRUE(st.macroLines[0].starts_with("$ NICHT UMGESETZT: "));
      for (std::size_t i = 1; i < st.macroLines.size(); ++i) EXPECT_NE(trimRight(st.macroLines[i]), line);
      EXPECT_EQ(trimRight(st.macroLines.back()), earth.back());
      EXPECT_EQ(st.notes.size(), 1u);
    }
  }
}

TEST_F(SectionReaders, TheNetworkReaderYieldsEveryHundredCards) {
  Strings lines(250, "N");
  lines.push_back("E");
  deck(lines);
  int yields = 0;
  run_.yieldToEvents = [&yields] { ++yields; };
  ASSERT_EQ(RD_NETWORK(run_), 0);
  EXPECT_EQ(yields, 2);
}

TEST_F(SectionReaders, ControllerBlocksBecomeMacroSections) {
  deck({"REGLER IM LASTFLUSS:", "C1", "C2", "E", "D1", "#REGLER1", "D3", "E", "ENDE"});
  st_.includesOff = true;
  ASSERT_EQ(RD_REST(run_), 0);
  EXPECT_EQ(macro(), (Strings{"##8.1", "C1", "C2", "##", "##8.2", "D1", "#REGLER1", "D3", "##"}));
  EXPECT_FALSE(st_.includesOff);
}

TEST_F(SectionReaders, ADeckWithoutEndeKeepsWhatWasRead) {
  deck({"CONTROLLER IN LOADFLOW:", "C1"});
  ui_.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(RD_REST(run_), 1);
  EXPECT_EQ(ui_.records().back().text, "ENDE-Zeile nicht gefunden!");
  EXPECT_EQ(macro(), (Strings{"##8.1", "C1"}));
  EXPECT_TRUE(st_.importFailed);
}

// A deck that ends early: the reader whose section it ends in says so,
// once, and names the file; the controllers' reader has its own message.
TEST_F(SectionReaders, TheReaderADeckEndsInSaysSo) {
  const Strings head = {"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE"};
  const auto upTo = [&head](std::size_t n, Strings more = {}) {
    Strings lines(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(n));
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  const std::pair<Strings, std::string> cases[] = {
      {upTo(1), "The file\rTEST.NET\rends before the line ****!"},
      {upTo(3), "The file\rTEST.NET\rends before the end of its run control data!"},
      {upTo(5), "The file\rTEST.NET\rends before the end of its disturbance data!"},
      {upTo(7), "The file\rTEST.NET\rends before the end of its plot data!"},
      {upTo(8), "The file\rTEST.NET\rends before the end of its source data!"},
      {upTo(8, {"E"}), "The file\rTEST.NET\rends before the end of its machine data!"},
      // A transformer whose second card is missing: its builder meets the end.
      {upTo(8, {"E", "E", "THV1     LV1      T1"}), "The file\rTEST.NET\rends before the end of its network data!"},
      {upTo(8, {"E", "E", "E"}), "ENDE-Zeile nicht gefunden!"},
  };
  for (const auto& [lines, message] : cases) {
    SCOPED_TRACE(message);
    AppState s;
    ImportState st;
    ScriptedInteraction ui;
    ImportRun run{s, st, ui, {}};
    openDeckBytes(run, "TEST.NET", deckBytes(lines));
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(readSections(run), 1);
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].text, message);
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  }
}

}  // namespace
}  // namespace kalviro
