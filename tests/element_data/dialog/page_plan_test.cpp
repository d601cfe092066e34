/*
 * Tests how the data dialog planner turns an element's kind, the reliability option, the drawing's
 * fault lists and relay links into the page numbers shown as sheets, the tabs left untitled and
 * the sheet opened first. They also cover the dialog caption, the help topic and a missing
 * calculator program. Each planner test builds a DataDialogFixture, adds elements to its shared
 * state, changes options or document data, and then compares the plan returned by planDataDialog
 * or planThreeWindingDialog. The calculator test swaps in a scripted program starter and a
 * scripted interaction so that no process or window is involved.
 */
#include "element_data/dialog/page_plan.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "data_dialog_fixture.h"
#include "element_data/dialog/dialog_aids.h"
#include "platform/scripted_interaction.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

using testing_support::DataDialogFixture;

// How the drawing's fault locations stand when the plan is made.
enum class Faults { None, OnThis, OneElsewhere, TwoElsewhere };

// One table row: what labels failures, type is the element kind planned for, and sheetPages lists
// the page number of each sheet in order.
struct PlanCase {
  const char* what;
  std::int32_t type;
  bool reliability;
  Faults faults;
  std::vector<int> sheetPages;
  // Pages whose tabs are left without a title.
  std::vector<int> untitled;
};

class PagePlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PagePlan, SheetsFollowTheKindTheOptionAndTheFaults) {
  const PlanCase& c = GetParam();
  DataDialogFixture f;
  // A second line at another position gives the fault cases an element other than h to name.
  const std::int32_t other = f.add(LIN, {600, 600});
  const std::int32_t h = f.add(c.type, {300, 300});
  f.state.options.inputReliabilityData = c.reliability ? 1 : 0;
  FaultScenarioLists& lists = f.state.doc.faults;
  switch (c.faults) {
    case Faults::None: break;
    // OnThis names h, and the elsewhere cases name the other line once or twice; the leading
    // number matches how many are named.
    case Faults::OnThis: lists = {1, {h, 0}, 0, {}}; break;
    case Faults::OneElsewhere: lists = {1, {other, 0}, 0, {}}; break;
    case Faults::TwoElsewhere: lists = {2, {other, other}, 0, {}}; break;
  }
  // The empty request asks for no particular page, so only sheetPages and sheetTitles are checked.
  const DialogPlan plan = planDataDialog(f.state, h, {});
  EXPECT_EQ(plan.sheetPages, c.sheetPages) << c.what;
  std::vector<int> untitled;
  // Sheets count from 1, so titles and pages are read at s - 1, and untitled collects page numbers
  // rather than sheet positions; for a line with a fault elsewhere, pages 2, 4, 5 and 6 stay as
  // sheets but lose their titles.
  for (int s = 1; s <= plan.sheetCount(); ++s)
    if (plan.sheetTitles[static_cast<std::size_t>(s - 1)].empty()) untitled.push_back(plan.sheetPages[s - 1]);
  EXPECT_EQ(untitled, c.untitled) << c.what;
}

// The line rows show the fault cases at work: two faults elsewhere leave only page 1, plus page 7
// with reliability, while a fault on the busbar itself keeps its page 2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PagePlan,
    ::testing::Values(
        PlanCase{"generator without reliability", GEN, false, Faults::None, {1, 2, 3, 4, 5, 6, 7}, {}},
        PlanCase{"generator with reliability", GEN, true, Faults::None, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
        PlanCase{"two-winding transformer", TRF, false, Faults::None, {1, 2, 3, 4, 5, 6}, {}},
        PlanCase{"feeder with reliability", NET, true, Faults::None, {1, 2, 3}, {}},
        PlanCase{"line, no fault", LIN, false, Faults::None, {1, 2, 3, 4, 5, 6}, {}},
        PlanCase{"line, no fault, reliability", LIN, true, Faults::None, {1, 2, 3, 4, 5, 6, 7}, {}},
        PlanCase{"line, a fault on another line", LIN, false, Faults::OneElsewhere, {1, 2, 3, 4, 5, 6}, {2, 4, 5, 6}},
        PlanCase{"line, a fault on this line", LIN, true, Faults::OnThis, {1, 2, 3, 4, 5, 6, 7}, {}},
        PlanCase{"line, two faults elsewhere", LIN, false, Faults::TwoElsewhere, {1}, {}},
        PlanCase{"line, two faults elsewhere, reliability", LIN, true, Faults::TwoElsewhere, {1, 7}, {}},
        PlanCase{"busbar, no fault", BUS, false, Faults::None, {1, 2}, {}},
        PlanCase{"busbar, a fault on a line", BUS, false, Faults::OneElsewhere, {1}, {}},
        PlanCase{"busbar carrying the fault", BUS, false, Faults::OnThis, {1, 2}, {}},
        PlanCase{"load", LOD, true, Faults::None, {1, 2, 3}, {}},
        PlanCase{"serial impedance", SER, true, Faults::None, {1, 2, 3, 4}, {}},
        PlanCase{"induction motor", MOT, true, Faults::None, {1, 2, 3, 4, 5, 6}, {}},
        PlanCase{"instrument transformer", WDL, true, Faults::None, {1, 2, 3, 4}, {}},
        PlanCase{"breaker", BRK, true, Faults::None, {1}, {}},
        PlanCase{"protection relay of type 1", PRB, true, Faults::None, {1, 2, 3, 6, 7, 8}, {}}));

TEST(PagePlanRelay, TheThirdSheetShowsThePageOfTheProtectionType) {
  DataDialogFixture f;
  const std::int32_t h = f.add(PRB, {300, 300});
  const struct {
    const char* type;
    std::vector<int> pages;
  } cases[] = {{"2", {1, 2, 4, 6, 7, 8}}, {"3", {1, 2, 5, 6, 7, 8}}, {"  2", {1, 2, 3, 6, 7, 8}},
               {"4", {1, 2, 3, 6, 7, 8}}, {"", {1, 2, 3, 6, 7, 8}}};
  for (const auto& c : cases) {
    // Parameter 6 of group 2 holds the protection type text; "2" puts page 4 on the third sheet
    // and "3" puts page 5 there, while "  2", "4" and an empty text all keep page 3.
    f.param(h, 2, 6, c.type);
    EXPECT_EQ(planDataDialog(f.state, h, {}).sheetPages, c.pages) << '"' << c.type << '"';
  }
  // A caller asking for page 4 opens the third sheet, whichever page it shows.
  f.param(h, 2, 6, "2");
  EXPECT_EQ(planDataDialog(f.state, h, {3, 1, 3}).initialSheet, 3);
  // With type "2" the sheets are 1, 2, 4, 6, 7, 8, so the request starting with 6 lands on sheet
  // 5, where page 6 sits.
  EXPECT_EQ(planDataDialog(f.state, h, {6, 2, 3}).initialSheet, 5);
}

TEST(PagePlanLine, ProtectionPagesAreUntitledWhenTheRelayProtectsAnotherElement) {
  DataDialogFixture f;
  const std::int32_t relay = f.add(PRB, {600, 300});
  const std::int32_t protectedLine = f.add(LIN, {600, 600});
  const std::int32_t h = f.add(LIN, {300, 300});
  // Link slot 0 holds the relay and slot 1 the element it protects, which here is a line other
  // than h.
  f.state.doc.probex.links[0] = relay;
  f.state.doc.probex.links[1] = protectedLine;
  DialogPlan plan = planDataDialog(f.state, h, {});
  EXPECT_TRUE(plan.sheetTitles[4].empty());
  EXPECT_TRUE(plan.sheetTitles[5].empty());
  // Only the protection pages, the fifth and sixth sheets, lose their titles; page 2 keeps its
  // title.
  EXPECT_FALSE(plan.sheetTitles[1].empty());
  // An inactive relay protects nothing.
  f.table().attr(relay, 8) = 1;
  // Once attribute 8 of the relay is set, the plan is rebuilt and the fifth sheet gets its title
  // back.
  plan = planDataDialog(f.state, h, {});
  EXPECT_EQ(plan.sheetTitles[4], "Protection data");
}

TEST(PagePlanCaption, TypeNamesCutTo32Characters) {
  const struct {
    std::int32_t language;
    std::int32_t type;
    const char* caption;
  } cases[] = {
      {0, TRF, "Transformer (two windings)"},
      {1, LIN, "Leitung"},
      {3, TRF, "Transformador (dois enrrolamento"},
      {2, GEN, "G\xE9n\xE9rateur"},
      {4, BUS, "Szyna zbiorcza"},
      {0, 7, "Input data"},
      {1, TR3, "Transformator (Dreiwickler)"},
  };
  // The Portuguese caption stops at 32 characters, mid-word, and the unlisted kind 7 falls back to
  // "Input data".
  for (const auto& c : cases)
    EXPECT_EQ(dataDialogCaption(UiTexts::forLanguage(c.language), c.type), c.caption) << c.language << " " << c.type;
}

TEST(PagePlanThreeWinding, SevenPagesOrEightWithReliability) {
  DataDialogFixture f;
  const std::int32_t h = f.add(TR3, {300, 300});
  f.state.options.inputReliabilityData = 0;
  EXPECT_EQ(planThreeWindingDialog(f.state, h, {}).sheetPages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  f.state.options.inputReliabilityData = 1;
  // The three-winding transformer has its own planner: reliability adds page 8, and this request
  // opens the third sheet.
  const DialogPlan plan = planThreeWindingDialog(f.state, h, {2, 5, 3});
  EXPECT_EQ(plan.sheetCount(), 8);
  EXPECT_EQ(plan.initialSheet, 3);
  EXPECT_EQ(plan.caption, "Transformer (three windings)");
}

TEST(HelpTopic, FollowsTheKindAndTheSheetsPosition) {
  const struct {
    std::int32_t type;
    int pages;
    int sheet;
    int topic;
  } cases[] = {
      {BRK, 1, 1, 80},  {GEN, 8, 1, 10},  {GEN, 8, 6, 15},  {GEN, 8, 7, 15},  {GEN, 8, 8, 17},
      {TRF, 7, 6, 24},  {TRF, 7, 7, 26},  {BUS, 2, 2, 31},  {LIN, 7, 2, 41},  {MOT, 6, 6, 94},
      {MAC, 5, 1, 100}, {MAC, 5, 4, 101}, {WDL, 4, 4, 122}, {PRB, 8, 6, 134}, {TR3, 8, 8, 147},
      {SER, 4, 3, 152}, {SER, 4, 4, 152}, {LOD, 3, 3, 52},
  };
  // The topic depends on the page count as well as the sheet: GEN sheets 6 and 7 share topic 15,
  // and SER sheets 3 and 4 share topic 152.
  for (const auto& c : cases) EXPECT_EQ(dataHelpTopic(c.type, c.pages, c.sheet), c.topic) << c.type << " " << c.sheet;
}

// The calculator is KALVIRO's own choice, set in no menu: with none
// installed, the usual one is looked for on PATH, and the message says so.
TEST(CALCULATOR, WithNoneInstalledTheMessageSaysItWasLookedForOnThePath) {
  // Records each program it is asked to start and always fails with ProgramNotFound and ENOENT.
  struct NotFound : ProgramStarter {
    std::vector<std::string> programs;
    StartResult start(const std::string& program, const std::vector<std::string>&, const std::string&,
                      bool) override {
      programs.push_back(program);
      StartResult r;
      r.error = StartError::ProgramNotFound;
      r.systemError = ENOENT;
      return r;
    }
  } starter;
  testing_support::TempDir empty;
  testing_support::ScopedEnv env;
  // PATH points only at an empty temporary directory, so the lookup can find nothing.
  env.set("PATH", empty.path().string());
  AppState state;
  ScriptedInteraction ui;
  // One Ok answer is queued for the single error message expected.
  ui.queueAnswer(MessageAnswer::Ok);
  CALCULATOR(state, starter, ui);
  // Exactly one program name is tried, with no fallback to a second one.
  EXPECT_EQ(starter.programs, std::vector<std::string>{"gnome-calculator"});
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].text,
            "File not found!\rLooked for on PATH: gnome-calculator\rgnome-calculator can not be started!");
}

}  // namespace
}  // namespace kalviro
