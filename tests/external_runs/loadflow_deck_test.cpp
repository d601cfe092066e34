// The load-flow deck written by a run: byte for byte against the deck laid
// out from the card layouts, the checks that open an element's dialog, and
// the values the deck refuses rather than writes.

#include "external_runs/loadflow_deck.h"

#include <gtest/gtest.h>

#include <filesystem>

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
using Kind = ScriptedInteraction::Kind;

class LoadflowDeck : public testing::Test {
 protected:
  void SetUp() override { run.open("LFNET.KVR"); }
  std::string deckPath() const { return run.beside("LFNET.dlf"); }
  Param6& param(std::string_view element, std::int32_t rowOffset, int k) {
    return run.state.doc.table.param(headOf(run.state, element) + rowOffset, k);
  }

  RunFixture run;
};

TEST_F(LoadflowDeck, IsWrittenAsLaidOutAndTheProgramStartedOnIt) {
  run.state.doc.table.curRow = 3;
  EXPECT_EQ(LAST1(run.state, run.services), 2);
  EXPECT_TRUE(messages(run.ui).empty());
  EXPECT_EQ(readBytes(deckPath()), readBytes(rimoFixture("LFNET.dlf")));
  ASSERT_EQ(run.starter.calls.size(), 1u);
  const auto& call = run.starter.calls[0];
  EXPECT_EQ(call.program, "/opt/rimo/rimo32");
  EXPECT_EQ(call.args, (std::vector<std::string>{"/" + deckPath(), "/E"}));
  EXPECT_TRUE(fs::equivalent(call.folder, fs::path(run.drawing).parent_path())) << call.folder;
  EXPECT_TRUE(call.wait);
  // The element the user had before the run is current again.
  EXPECT_EQ(run.state.doc.table.curRow, 3);
  EXPECT_EQ(run.state.file.savedFlag, 1);
}

// Each implausible or missing value opens the element's dialog on its
// field; cancelling it ends the run before anything is written or started.
TEST_F(LoadflowDeck, ImplausibleValuesOpenTheDialogOnTheirFieldAndCancelStopsTheRun) {
  struct Case {
    const char* element;
    std::int32_t rowOffset;
    std::int32_t kind;
    int column;
    const char* text;  // stored into that field first
  } cases[] = {
      {"G1", 0, ElementField::Name, 1, ""},       // node required
      {"T1", 0, ElementField::Param, 1, "26."},   // Ur / Un = 1.3
      {"T1", 1, ElementField::Param, 1, "80."},   // winding 2: 80 / 110
      {"T1", 0, ElementField::Param, 5, "0.5"},   // ukr not above uRr
      {"T1", 0, ElementField::Param, 7, ""},      // iron losses without i0
      {"T3", 4, ElementField::Param, 5, "0.2"},   // pair 1-3: ukr below uRr
      {"L1", 0, ElementField::Param, 1, ""},      // length required
      {"L1", 0, ElementField::Param, 2, "1,2"},   // a comma is no number
      {"LD1", 0, ElementField::Param, 9, "v"},    // load model in lower case
      {"M1", 0, ElementField::Param, 8, "0"},     // efficiency required
      {"Z2", 1, ElementField::Param, 2, ""},      // reactor data incomplete
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " field " + std::to_string(c.column) + " <" + c.text + ">");
    RunFixture fresh;
    fresh.open("LFNET.KVR");
    const std::int32_t h = headOf(fresh.state, c.element);
    ElementTable& t = fresh.state.doc.table;
    const std::int32_t r = h + c.rowOffset;
    if (c.kind == ElementField::Name) t.name(r, c.column) = Name8::truncated(c.text);
    else t.param(r, c.column) = Param6::truncated(c.text);
    fresh.ui.queueElementDialog(DialogResult::Cancelled);

    LAST1(fresh.state, fresh.services);
    std::vector<ScriptedInteraction::Record> dialogs;
    for (const auto& rec : fresh.ui.records())
      if (rec.kind == Kind::ElementDialog) dialogs.push_back(rec);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].headRow, h);
    EXPECT_EQ(dialogs[0].field, (ElementField{c.rowOffset, c.column, c.kind}));
    EXPECT_TRUE(fresh.starter.calls.empty());
    EXPECT_FALSE(fs::exists(fresh.beside("LFNET.dlf")));
  }
}

TEST_F(LoadflowDeck, ACorrectedValueGoesIntoTheDeckAndTheDrawingCountsAsChanged) {
  param("T1", 0, 1) = Param6::truncated("26.");
  // The dialog stays until the rated voltage is another one; the user
  // types 22.
  run.ui.queueElementDialog(DialogResult::Ok, [this] { param("T1", 0, 1) = Param6::truncated("22."); });
  LAST1(run.state, run.services);
  ASSERT_EQ(run.starter.calls.size(), 1u);
  const std::string deck = readBytes(deckPath());
  EXPECT_NE(deck.find("TK2      K1      T1        115.  22.   100."), std::string::npos);
  EXPECT_EQ(run.state.file.savedFlag, 0);
}

TEST_F(LoadflowDeck, ATapChangerControllingAnotherNodeStopsTheRunAfterItsTransformerCard) {
  run.state.doc.table.name(headOf(run.state, "T1") + 3, 2) = Name8::truncated("K9");
  run.ui.queueAnswer(MessageAnswer::Ok);
  LAST1(run.state, run.services);
  EXPECT_EQ(messages(run.ui), (std::vector<std::string>{
                                  "Loadflow calculation|Transformer T1:\r\rControl node of tap changer\r"
                                  "neither node name 1\rnor node name 2"}));
  EXPECT_TRUE(run.starter.calls.empty());
  EXPECT_FALSE(fs::exists(deckPath()));
}

TEST_F(LoadflowDeck, MacrosAreLeftOutWithOneWarningPerRun) {
  ElementTable& t = run.state.doc.table;
  for (int i = 0; i < 2; ++i) {
    const std::int32_t h = t.appendElement(MAC, 5);
    t.param(h, 1) = Param6::truncated("MAC1");
  }
  run.ui.queueAnswer(MessageAnswer::Ok);
  LAST1(run.state, run.services);
  EXPECT_EQ(messages(run.ui), (std::vector<std::string>{"Loadflow calculation|VASTRON macros are not considered\r"
                                                        "during loadflow calculation!"}));
  EXPECT_EQ(readBytes(deckPath()), readBytes(rimoFixture("LFNET.dlf")));
  EXPECT_EQ(run.starter.calls.size(), 1u);
}

// A six-character text in a five-column field is kept when only a decimal
// is lost; otherwise the run stops naming the field, and so it does for a
// computed number wider than its columns.  The program never sees either.
TEST_F(LoadflowDeck, ValuesTheDeckCannotHoldStopTheRunWithAMessageNamingTheField) {
  {
    param("T1", 0, 7) = Param6::truncated("0.1234");
    LAST1(run.state, run.services);
    EXPECT_NE(readBytes(deckPath()).find("50.   0.123\r\n"), std::string::npos);
    EXPECT_EQ(run.starter.calls.size(), 1u);
  }
  struct Case {
    std::function<void(RunFixture&)> change;
    const char* message;
  } cases[] = {
      {[](RunFixture& f) { f.state.doc.table.param(headOf(f.state, "T1"), 7) = Param6::truncated("1.0E-4"); },
       "Loadflow calculation|Element 7 (TRF T1), page 1, parameter 7: \"1.0E-4\" has more than 5 characters; "
       "its field of the input deck holds 5.\rThe calculation was not started."},
      {[](RunFixture& f) { f.state.doc.control.record(CTL_RIMO_LOADFLOW).param[8] = Param6::truncated("150000"); },
       "Loadflow calculation|Control data record 2, parameter 9: \"150000\" has more than 5 characters; "
       "its field of the input deck holds 5.\rThe calculation was not started."},
      {[](RunFixture& f) { f.state.doc.table.param(headOf(f.state, "Z1"), 4) = Param6::truncated("100."); },
       "Loadflow calculation|Element 14 (SER Z1): the value computed for columns 28-33 of its C card does not "
       "fit there.\rThe calculation was not started."},
      {[](RunFixture& f) { f.state.doc.table.param(headOf(f.state, "G1"), 1) = Param6::truncated("10.5"); },
       "Loadflow calculation|Element 1 (GEN G1): the value computed for columns 40-45 of its G card does not "
       "fit there.\rThe calculation was not started."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RunFixture fresh;
    fresh.open("LFNET.KVR");
    c.change(fresh);
    fresh.ui.queueAnswer(MessageAnswer::Ok);
    LAST1(fresh.state, fresh.services);
    EXPECT_EQ(messages(fresh.ui), std::vector<std::string>{c.message});
    EXPECT_TRUE(fresh.starter.calls.empty());
    EXPECT_FALSE(fs::exists(fresh.beside("LFNET.dlf")));
  }
}

TEST_F(LoadflowDeck, InactiveAndDeletedElementsGiveNoCardAndNoCheck) {
  ElementTable& t = run.state.doc.table;
  const std::int32_t line = headOf(run.state, "L1");
  t.param(line, 1).clear();  // would open the dialog
  t.markDeleted(line);
  const std::int32_t load = headOf(run.state, "LD2");
  t.param(load, 9).clear();
  t.attr(load, 8) = 1;
  LAST1(run.state, run.services);
  EXPECT_TRUE(run.ui.records().empty());
  const std::string deck = readBytes(deckPath());
  EXPECT_EQ(deck.find(" L1 "), std::string::npos);
  EXPECT_EQ(deck.find("LD2"), std::string::npos);
  EXPECT_NE(deck.find("LD1"), std::string::npos);
}

TEST_F(LoadflowDeck, HeadingsFollowTheInterfaceLanguage) {
  run.state.currentLanguage = 1;
  LAST1(run.state, run.services);
  const std::string deck = readBytes(deckPath());
  for (const char* heading : {"$ Generatoren\r\n", "$ Einspeisungen\r\n", "$--- Transformatoren\r\n",
                              "$--- Leitungen\r\n", "$--- Reihenimpedanzen\r\n$ (Kurzschlussdrosseln/Serienkapazit\xE4ten)\r\n",
                              "$--- Lasten\r\n", "$ Motoren\r\n"})
    EXPECT_NE(deck.find(heading), std::string::npos) << heading;
  EXPECT_EQ(run.starter.calls.at(0).args.back(), "/G");
}

}  // namespace
}  // namespace kalviro
