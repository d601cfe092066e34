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

// A macro's model in the network data may hold sections of its own: the
// network data (6) are converted like the cards around them, every other
// section (non-linearities, controllers, sources, machines) is kept whole
// with its markers, an "E" in it included, and the cards after it are
// converted again.
TEST_F(SectionReaders, NetworkMarkersKeepOtherSectionsWhole) {
  struct Case {
    const char* what;
    Strings deck;
    Strings macro;
    int lines;  // line elements built
  };
  const std::string line = cardAt({{1, "L"}, {2, "A"}, {10, "B"}, {18, "L1"}});
  const std::string saturation = cardAt({{1, "S"}, {10, "RST"}, {18, "T1"}, {28, "1."}});
  const Case cases[] = {
      {"section 6 between markers is converted, its markers dropped, and so is what follows",
       {"##6.", line, "##", line, "E"},
       {},
       2},
      {"another section is kept whole, its E card too", {"##8.2", line, "E", "##", line, "E"}, {"##8.2", line, "E", "##"},
       1},
      {"a marker that holds no number counts as another section", {"##X", line, "##", line, "E"},
       {"##X", line, "##"}, 1},
      {"the sections of an import macro",
       {line, "##7.", saturation, "  .01", "##", "##8.2", "K CARD", "##", "E"},
       {"##7.", saturation, "  .01", "##", "##8.2", "K CARD", "##"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState s;
    ImportState st;
    ScriptedInteraction ui;
    ImportRun run{s, st, ui, {}};
    openDeckBytes(run, "T.NET", deckBytes(c.deck));
    EXPECT_EQ(RD_NETWORK(run), 0) << "the E card after the sections ends the network data";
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

// The non-linearities stand between the network data and the load-flow
// keyword: the macro keeps them in their own section, where the simulation
// program looks for them when it reads the macro.
TEST_F(SectionReaders, NonLinearitiesBecomeTheirOwnMacroSection) {
  const std::string saturation = cardAt({{1, "S"}, {10, "RST"}, {18, "T1"}, {28, "1."}, {34, "2."}});
  deck({saturation, "  1.      1.1", "E", "CONTROLLER IN LOADFLOW:", "E", "D1", "E", "ENDE"});
  st_.includesOff = true;
  ASSERT_EQ(RD_REST(run_), 0);
  EXPECT_EQ(macro(), (Strings{"##7.", saturation, "  1.      1.1", "##", "##8.2", "D1", "##"}));
}

// A colon block (a card varied per variant, or a list of variant values)
// is one unit for the simulation program: kept whole in the macro with
// every card inside it, its parameter line and inner blocks too, and the
// cards after it are converted as before.
TEST_F(SectionReaders, AColonBlockIsKeptWhole) {
  const std::string line = cardAt({{1, "L"}, {2, "N1"}, {10, "F1"}, {18, "LS  .1"}, {34, ".1"}, {58, "110."}, {79, " T"}});
  const std::string length = cardAt({{28, "3.000"}});
  const std::string after = cardAt({{1, "R"}, {2, "N1"}, {10, "N2"}, {18, "B1"}, {34, "1.0E-8"}});
  deck({":2", line, length, "$ a comment", length, ":END", ":2", "@@#ORT=", "        3.000", ":3", " X", ":END",
        ":END", after, "E"});
  ASSERT_EQ(RD_NETWORK(run_), 0);
  EXPECT_EQ(macro(), (Strings{":2", line, length, length, ":END", ":2", "@@#ORT=", "        3.000", ":3", " X", ":END",
                              ":END"}));
  EXPECT_EQ(table().typeCounts[LIN], 0);
  EXPECT_EQ(table().typeCounts[BRK], 1);
}

// A voltage transformer without a current transformer: the closed link
// between its nodes leads its cards and stays with them in the macro.  The
// same link without them is a breaker.
TEST_F(SectionReaders, AVoltageTransformersLinkStaysWithItsCards) {
  const std::string link = cardAt({{1, "R"}, {2, "N10"}, {10, "N10B"}, {34, "1.0E-6"}, {58, "10."}});
  const Strings group = {cardAt({{1, "F"}, {2, "VT2   .R"}, {10, "VT2   .S"}, {18, "VT2   .T"}}),
                         cardAt({{1, "F"}, {2, "VT2   .U"}, {10, "VT2   .V"}, {18, "VT2   .W"}}),
                         cardAt({{1, "R"}, {2, "N10"}, {10, "VT2   .R"}, {34, "1.0E-6"}, {58, "10."}}),
                         cardAt({{1, "U"}, {2, "VT2   .R"}, {28, "10."}, {34, "10."}, {40, "1000."}, {46, ".001"}}),
                         cardAt({{2, "VT2   .U"}, {28, ".1"}, {34, "10."}}),
                         cardAt({{1, "R"}, {2, "VT2   .U"}, {10, "VT2"}, {34, "1.0E-6"}, {58, "10."}})};
  Strings lines{link};
  lines.insert(lines.end(), group.begin(), group.end());
  lines.push_back(link);
  lines.push_back("E");
  deck(lines);
  ASSERT_EQ(RD_NETWORK(run_), 0);
  Strings kept{link};
  kept.insert(kept.end(), group.begin(), group.end());
  EXPECT_EQ(macro(), kept);
  EXPECT_EQ(table().typeCounts[BRK], 1) << "the link alone at the end";
}

// A feeder behind an internal impedance stands at an inner node joined to
// its node by an "A" card of code "T0", with the zero-sequence card of
// that link unless both ratios are 0.5: it comes back at its node, with
// its c-factor (the source data carried half of it) and ratios.
TEST_F(SectionReaders, AFeederBehindItsInternalImpedanceComesBackAtItsNode) {
  const std::string source = cardAt({{18, "FZ"}, {28, "110."}, {34, "110."}, {40, "5000."}, {46, ".1"}, {52, "0.550"}});
  const std::string slack = cardAt({{1, "S"}, {2, "N1    .0"}, {10, "NS"}, {18, "FZ"}, {28, "1."}, {34, "0."}});
  const std::string link =
      cardAt({{1, "A"}, {2, "N1    .0"}, {10, "N1"}, {18, "FZ    .0"}, {26, "T0"}, {40, "5000."}, {46, " 5.500"}, {52, "55.00"}});
  const std::string zero = cardAt({{1, "M"}, {18, "FZ    .0"}, {28, "3.00"}, {34, "5.00"}});
  const std::string after = cardAt({{1, "R"}, {2, "N1"}, {10, "N2"}, {18, "B1"}, {34, "1.0E-8"}});
  for (const bool withZero : {true, false}) {
    SCOPED_TRACE(withZero ? "with its zero-sequence card" : "ratios of 0.5");
    AppState s;
    ImportState st;
    ImportRun run{s, st, ui_, {}};
    Strings lines{source, "E", "E", slack, link};
    if (withZero) lines.push_back(zero);
    lines.insert(lines.end(), {after, "E"});
    openDeckBytes(run, "T.NET", deckBytes(lines));
    ASSERT_EQ(RD_SOURCES(run), 0);
    ASSERT_EQ(RD_MACH(run), 0);
    ASSERT_EQ(RD_NETWORK(run), 0);
    EXPECT_TRUE(st.macroLines.empty());
    const ElementTable& t = s.doc.table;
    const std::int32_t h = st.sources.front();
    EXPECT_EQ(t.name(h, 1), "N1");
    EXPECT_EQ(t.name(h, 2), "NS");
    EXPECT_EQ(t.param(h + 1, 4), ".1");
    EXPECT_EQ(t.param(h + 1, 5), withZero ? "2." : ".5");
    EXPECT_EQ(t.param(h + 1, 6), withZero ? "3." : ".5");
    EXPECT_EQ(t.param(h + 1, 7), "1.1");
    EXPECT_TRUE(s.doc.nodeNames.contains(Name8::truncated("N1")));
    EXPECT_FALSE(s.doc.nodeNames.contains(Name8::truncated("N1    .0")));
    EXPECT_EQ(t.typeCounts[BRK], 1) << "the card after the link is read";
  }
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
