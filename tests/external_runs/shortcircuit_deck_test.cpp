// The short-circuit deck written by a run: the three-pole deck of a drawing
// with a fault and the two-pole deck of one without, byte for byte against
// the decks laid out from the card layouts; the split of a faulted line, the
// fault type warning and the stops.

#include "external_runs/shortcircuit_deck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "external_runs/rimo_run.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::headOf;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::rimoFixture;
using testing_support::RunFixture;

// The lines of a deck that begin with `prefix`.
std::vector<std::string> linesStarting(const std::string& deck, std::string_view prefix) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < deck.size()) {
    // Decks end their lines with CR LF: each line runs up to the next pair, and the scan goes on
    // two bytes past it.
    const std::size_t end = deck.find("\r\n", at);
    const std::string line = deck.substr(at, end - at);
    if (line.starts_with(prefix)) out.push_back(line);
    at = end + 2;
  }
  return out;
}

// A drawing with a fault gives a deck ending .dk3, one without gives .dk2. A clean run shows
// nothing, answers 2, and starts the external program once with the deck's path behind a slash and
// "/E".
TEST(ShortCircuitDeck, AreWrittenAsLaidOutWithTheExtensionOfTheirFaultType) {
  const struct {
    const char* drawing;
    const char* deck;
  } cases[] = {{"SCNET.KVR", "SCNET.dk3"}, {"SCFREE.KVR", "SCFREE.dk2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drawing);
    RunFixture run;
    run.open(c.drawing);
    EXPECT_EQ(KURZ1(run.state, run.services), 2);
    EXPECT_TRUE(run.ui.records().empty());
    EXPECT_EQ(readBytes(run.beside(c.deck)), readBytes(rimoFixture(c.deck)));
    ASSERT_EQ(run.starter.calls.size(), 1u);
    EXPECT_EQ(run.starter.calls[0].args, (std::vector<std::string>{"/" + run.beside(c.deck), "/E"}));
  }
}

// Each test opens SCNET.KVR. The fault distance is parameter 2 of the row after L1's head row, and
// the halves of the split line are the deck's cards beginning with "L".
class FaultedLine : public testing::Test {
 protected:
  void SetUp() override { run.open("SCNET.KVR"); }
  Param6& faultDistance() { return run.state.doc.table.param(headOf(run.state, "L1") + 1, 2); }
  std::vector<std::string> halves() {
    return linesStarting(readBytes(run.beside("SCNET.dk3")), "L");
  }

  RunFixture run;
};

// Neither half of the split line may have no length: the program takes a
// section of no length for a missing one.
TEST_F(FaultedLine, AFaultAtEitherEndGivesThatSectionTheShortestLength) {
  // The line is 10 long. At distance 0 the section K2 to F1 is written as 1.0E-3 instead of 0, and
  // F1 to K8 keeps the full 10.0000.
  faultDistance() = Param6::truncated("0.");
  KURZ1(run.state, run.services);
  auto cards = halves();
  ASSERT_GE(cards.size(), 2u);
  EXPECT_EQ(cards[0], "LK2      F1      K8    .1  1.0E-30.12  0.4               20.   ");
  EXPECT_EQ(cards[1], "LF1      K8      K8    .2  10.0000.12  0.4               20.   ");

  // A separate fixture for the far end: distance 10 equals the line length, so there F1 to K8
  // becomes 1.0E-3.
  RunFixture atEnd;
  atEnd.open("SCNET.KVR");
  atEnd.state.doc.table.param(headOf(atEnd.state, "L1") + 1, 2) = Param6::truncated("10.");
  KURZ1(atEnd.state, atEnd.services);
  cards = linesStarting(readBytes(atEnd.beside("SCNET.dk3")), "L");
  ASSERT_GE(cards.size(), 2u);
  EXPECT_EQ(cards[0], "LK2      F1      K8    .1  10.   0.12  0.4               20.   ");
  EXPECT_EQ(cards[1], "LF1      K8      K8    .2  1.0E-30.12  0.4               20.   ");
}

TEST_F(FaultedLine, ADistanceBeyondTheLineIsToldAndAskedForAgain) {
  // 12 exceeds the length of 10. The scripted user closes the error and enters 4 in the dialog, so
  // F1 to K8 is written as 10 - 4 = 6.0000.
  faultDistance() = Param6::truncated("12.");
  run.ui.queueAnswer(MessageAnswer::Ok);
  run.ui.queueElementDialog(DialogResult::Ok, [this] { faultDistance() = Param6::truncated("4."); });
  KURZ1(run.state, run.services);
  EXPECT_EQ(messages(run.ui), (std::vector<std::string>{"Input error|Fault distance larger\rthan line length!"}));
  const auto& dialog = run.ui.records().back();
  // The dialog is opened on parameter 2 of page 1, the same cell that faultDistance writes.
  EXPECT_EQ(dialog.field, (ElementField{1, 2, ElementField::Param}));
  const auto cards = halves();
  ASSERT_GE(cards.size(), 2u);
  EXPECT_EQ(cards[1], "LF1      K8      K8    .2   6.0000.12  0.4               20.   ");
  EXPECT_EQ(run.starter.calls.size(), 1u);

  // Cancelling the dialog ends the run.
  RunFixture cancelled;
  cancelled.open("SCNET.KVR");
  cancelled.state.doc.table.param(headOf(cancelled.state, "L1") + 1, 2) = Param6::truncated("12.");
  cancelled.ui.queueAnswer(MessageAnswer::Ok);
  // Cancelling after the error leaves no deck on disk and starts nothing.
  cancelled.ui.queueElementDialog(DialogResult::Cancelled);
  KURZ1(cancelled.state, cancelled.services);
  EXPECT_TRUE(cancelled.starter.calls.empty());
  EXPECT_FALSE(fs::exists(cancelled.beside("SCNET.dk3")));
}

// The fault type is parameter 1 of L1's second row. "ca" and "aG" are warned about; "abc", "RST",
// a blank and "abcg" are not. Either way the program is started exactly once.
TEST_F(FaultedLine, AFaultTypeOtherThanThreePhaseIsWarnedAboutAndTheRunGoesOn) {
  const struct {
    const char* type;
    bool warned;
  } cases[] = {{"ca", true}, {"aG", true}, {"abc", false}, {"RST", false}, {"", false}, {"abcg", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    RunFixture fresh;
    fresh.open("SCNET.KVR");
    fresh.state.doc.table.param(headOf(fresh.state, "L1") + 1, 1) = Param6::truncated(c.type);
    // An answer is queued only where a warning is expected, to close it.
    if (c.warned) fresh.ui.queueAnswer(MessageAnswer::Ok);
    KURZ1(fresh.state, fresh.services);
    const std::vector<std::string> expected =
        c.warned ? std::vector<std::string>{"Short circuit calculation|Warning!\r\rShort circuit calculation\r"
                                            "only for 3-phase faults!"}
                 : std::vector<std::string>{};
    EXPECT_EQ(messages(fresh.ui), expected);
    EXPECT_EQ(fresh.starter.calls.size(), 1u);
  }
}

// A cleared frequency and the text "fifty" give the same missing-frequency message. name[1] is
// name 2 of control record 3, and "1,1" is no number there. Each stop comes before the deck is
// written and before any start.
TEST(ShortCircuitRun, StopsOnAMissingFrequencyOrAControlNumberThatIsNone) {
  const struct {
    std::function<void(ControlRecord&)> change;
    const char* message;
  } cases[] = {
      {[](ControlRecord& r) { r.param[0].clear(); },
       "Short circuit calculation|Network frequency missing in\rShort circuit control data"},
      {[](ControlRecord& r) { r.param[0] = Param6::truncated("fifty"); },
       "Short circuit calculation|Network frequency missing in\rShort circuit control data"},
      {[](ControlRecord& r) { r.name[1] = Name8::truncated("1,1"); },
       "Short circuit calculation|Control data record 3, name 2: \"1,1\" is no number.\r"
       "The calculation was not started."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    RunFixture run;
    run.open("SCFREE.KVR");
    c.change(run.state.doc.control.record(CTL_RIMO_SHORTCIRCUIT));
    run.ui.queueAnswer(MessageAnswer::Ok);
    KURZ1(run.state, run.services);
    EXPECT_EQ(messages(run.ui), std::vector<std::string>{c.message});
    EXPECT_TRUE(run.starter.calls.empty());
    EXPECT_FALSE(fs::exists(run.beside("SCFREE.dk2")));
  }
}

// The element being connected is set through curRow. FIND_CONNECT is expected to find another
// active element with a terminal on the node, and a busbar alone does not count.
TEST(FindConnect, CountsTheTerminalsOfOtherActiveElementsButNotBusbars) {
  RunFixture run;
  run.open("SCFREE.KVR");
  AppState& s = run.state;
  ElementTable& t = s.doc.table;
  t.curRow = headOf(s, "T2");
  EXPECT_TRUE(FIND_CONNECT(s, "K2"));   // the other transformers and the line
  EXPECT_FALSE(FIND_CONNECT(s, "K3"));  // only a busbar
  t.curRow = headOf(s, "T3");
  EXPECT_TRUE(FIND_CONNECT(s, "K5"));  // the load
  // Attribute 8 set to 1 takes LD1 out of the calculation, so K5 keeps no other terminal.
  t.attr(headOf(s, "LD1"), 8) = 1;     // not active for calculation
  t.curRow = headOf(s, "T3");
  EXPECT_FALSE(FIND_CONNECT(s, "K5"));
  // A name differing only after a blank is another name.
  EXPECT_FALSE(FIND_CONNECT(s, "K5 X"));
}

// The deck's terminals by name find what the look through the table finds,
// for every transformer terminal in turn, also after a confirmed data
// dialog changed a terminal or took an element out of the calculation.
TEST(FindConnect, TheDecksTerminalIndexAnswersAsTheLookThroughTheTable) {
  // The fixed seed makes every drawing, and so any failure, repeat from run to run.
  std::mt19937 rng(56);
  const auto pick = [&](std::uint32_t n) { return rng() % n; };
  const char* const names[] = {"", "K1", "K2", "K2 X", "K3"};
  const auto someName = [&] { return Name8::truncated(names[pick(std::size(names))]); };
  // Each kind is paired with its page count. Names from the list are written into columns 1 to 3
  // of every page, so terminals land on any page.
  const std::pair<std::int32_t, std::int32_t> kinds[] = {{TRF, 2}, {TR3, 7}, {LIN, 3}, {BRK, 1}, {WDL, 4},
                                                         {SER, 2}, {GEN, 7}, {NET, 2}, {MOT, 6}, {LOD, 1},
                                                         {BUS, 2}, {PRB, 3}, {MAC, 5}};
  int connected = 0;
  for (int d = 0; d < 30; ++d) {
    AppState s;
    ElementTable& t = s.doc.table;
    for (int e = 0; e < 40; ++e) {
      const auto [kind, pages] = kinds[pick(std::size(kinds))];
      const std::int32_t h = t.appendElement(kind, pages);
      for (std::int32_t p = 0; p < pages; ++p)
        for (int c = 1; c <= 3; ++c) t.name(h + p, c) = someName();
      // About one element in five is made inactive and one in eight deleted, so both cases appear
      // in the scans.
      t.attr(h, 8) = pick(5) == 0 ? 1 : 0;
      if (pick(8) == 0) t.markDeleted(h);
    }
    // One index serves every element of a drawing while the table changes under it. It must keep
    // answering as the direct scan does.
    ConnectedTerminals index;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
      if (!t.isLiveHead(h)) continue;
      t.curRow = h;
      for (const char* node : names) {
        const bool scanned = FIND_CONNECT(s, node);
        ASSERT_EQ(index.FIND_CONNECT(s, node), scanned) << "drawing " << d << " element " << h << " " << node;
        connected += scanned;
      }
      if (pick(6) == 0) {
        // The row is drawn from 1 to rowsInUse and need not be a head row. A name or activity
        // change may hit any page.
        const std::int32_t r = 1 + static_cast<std::int32_t>(pick(static_cast<std::uint32_t>(t.rowsInUse)));
        if (pick(2) == 0)
          t.name(r, 1 + static_cast<int>(pick(2))) = someName();
        else
          t.attr(r, 8) = 1 - t.attr(r, 8);
        // Each change is paired with an increment of dataDialogsAccepted, as a confirmed data
        // dialog leaves it.
        ++s.exportWork.dataDialogsAccepted;
      }
    }
  }
  // More than 500 found connections show that the comparison also covered true answers, not only
  // false ones.
  EXPECT_GT(connected, 500);
}

}  // namespace
}  // namespace kalviro
