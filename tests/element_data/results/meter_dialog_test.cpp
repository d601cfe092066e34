/*
 * Tests the meter dialog and the routines behind it: finding the node at a meter's connection
 * point, a line's middle point by routing shape, the branch list for that node, the mark placed
 * half a step into the chosen branch, the dialog's labels and first page, and the entry point
 * meterDialog. MeterDialogFixture builds elements in the switchgear fixture's table with head-row
 * names and an orientation, and places meters. ScriptedMeterView runs a scripted action on the
 * controller and records how often the dialog opened and the dialog guard while it was open.
 * MeterEntry prepares a drawing in insert mode, and its run redraws the view, clears the device
 * and sets curRow to the meter before calling meterDialog.
 */
#include "element_data/results/meter_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/results/meter_fields.h"
#include "elements/label_pages.h"
#include "elements/meter_kind.h"
#include "elements/switchgear_fixture.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

// The dialog as a script: what the user does while it is open, and how it
// ends.  Every opening is counted.
struct ScriptedMeterView : MeterDialogView {
  // By default the dialog is confirmed at once, without any change.
  std::function<DialogResult(MeterDialogController&)> script = [](MeterDialogController&) { return DialogResult::Ok; };
  int runs = 0;
  // Stays -1 unless a run happens with state set.
  std::int32_t guardWhileOpen = -1;
  AppState* state = nullptr;

  DialogResult run(MeterDialogController& c) override {
    ++runs;
    // Read at the moment the dialog opens, so a test can tell the guard was raised during the run
    // from its value afterwards.
    if (state) guardWhileOpen = state->edit.dialogGuard;
    return script(c);
  }
};

struct MeterDialogFixture : testing_support::SwitchgearFixture {
  MeterDialogFixture() { registerMeterSymbols(symbols); }

  // An element of `type` with its standard number of rows, its points and
  // names of its head row (node 1, node 2, branch).
  std::int32_t element(std::int32_t type, ModelPoint p1, ModelPoint p2, const char* n1 = "", const char* n2 = "",
                       const char* branch = "", std::int32_t orient = 0) {
    // The row count per type comes from kStandardPageCounts, so multi-row elements get the rows
    // that later lines address as h + 1, h + 2 and h + 4.
    const std::int32_t h = add(type, p1.x, p1.y, p2.x, p2.y, kStandardPageCounts[static_cast<std::size_t>(type)]);
    // Orientation is kept in attribute 3 of the head row.
    table().attr(h, 3) = orient;
    table().name(h, 1) = Name8::truncated(n1);
    table().name(h, 2) = Name8::truncated(n2);
    table().name(h, 3) = Name8::truncated(branch);
    return h;
  }
  std::int32_t meter(ModelPoint at) {
    // The meter's connection is its second point, `at`; the first point is the origin.
    const std::int32_t h = add(MET, 0, 0, at.x, at.y, kMeterPages);
    setMeterInsertionDefaults(table(), h);
    return h;
  }
  std::string nodeAt(ModelPoint at) {
    // A new meter is placed for every lookup; because other meters are no terminals, earlier
    // meters at the same point do not disturb later lookups.
    const std::int32_t h = meter(at);
    return std::string(meterNodeAt(table(), h).node.trimmed());
  }
  std::vector<std::string> branchList(const MeterDialogController& c) {
    std::vector<std::string> out;
    for (const Name8& n : c.state().branchList) out.emplace_back(n.trimmed());
    return out;
  }
};

TEST(MeterNodeSearch, TheTerminalAtTheConnectionPointGivesTheNode) {
  MeterDialogFixture f;
  // The grid step is 15 units. A single-terminal element connects at its second point, and only an
  // exact hit counts, as the case 15 units off shows.
  f.element(GEN, {255, 300}, {300, 300}, "KG");
  // A busbar's terminal extends one grid step either way along its direction: orientation 0 along
  // y, 1 along x.
  f.element(BUS, {300, 450}, {300, 400}, "KB0", "", "", 0);
  f.element(BUS, {600, 400}, {500, 400}, "KB1", "", "", 1);
  const std::int32_t trf = f.element(TRF, {700, 100}, {700, 145}, "KT2");
  // A two-winding transformer's second winding takes its name from the second row, and its
  // terminal is point 1, while winding 1 sits at point 2.
  f.table().name(trf + 1, 1) = Name8::truncated("KT1");
  f.element(BRK, {900, 100}, {855, 100}, "KQ2", "KQ1");
  const std::int32_t tr3 = f.element(TR3, {0, 0}, {1000, 500}, "KW1");
  // The second winding of a three-winding transformer has its terminal in attributes 6 and 7 of
  // the row two below the head, and the third winding in the row four below.
  f.table().attr(tr3 + 2, 6) = 1045;
  f.table().attr(tr3 + 2, 7) = 500;
  f.table().name(tr3 + 2, 1) = Name8::truncated("KW2");
  f.table().attr(tr3 + 4, 6) = 1090;
  f.table().attr(tr3 + 4, 7) = 500;
  f.table().name(tr3 + 4, 1) = Name8::truncated("KW3");
  // A line's name 1 belongs to point 1, unlike the breaker above, whose name 1 belongs to point 2.
  f.element(LIN, {100, 700}, {400, 700}, "KL1", "KL2");
  f.element(MAC, {0, 0}, {1200, 1200}, "KM");
  f.element(TXT, {0, 0}, {1215, 1200}, "KT");
  f.element(PRB, {0, 0}, {1230, 1200}, "KP");
  const std::int32_t deleted = f.element(LOD, {0, 0}, {1245, 1200}, "KD");
  f.table().markDeleted(deleted);

  const struct {
    ModelPoint at;
    const char* node;
  } cases[] = {
      {{300, 300}, "KG"},   {{315, 300}, ""},     // one grid step off the terminal
      {{300, 400}, "KB0"},  {{300, 415}, "KB0"},  // along a vertical busbar, one step
      {{300, 385}, "KB0"},  {{300, 430}, ""},    {{315, 400}, ""},     {{515, 400}, "KB1"},
      {{485, 400}, "KB1"},  {{500, 415}, ""},     // a horizontal one along x
      {{700, 145}, "KT2"},  {{700, 100}, "KT1"},  // winding 1 at point 2, winding 2 at point 1
      {{855, 100}, "KQ2"},  {{900, 100}, "KQ1"}, {{1000, 500}, "KW1"}, {{1045, 500}, "KW2"},
      {{1090, 500}, "KW3"}, {{400, 700}, "KL2"}, {{100, 700}, "KL1"},  {{1200, 1200}, ""},
      {{1215, 1200}, ""},   {{1230, 1200}, ""},  // macro, text, relay
      {{1245, 1200}, ""},                        // a deleted load
  };
  for (const auto& c : cases) EXPECT_EQ(f.nodeAt(c.at), c.node) << c.at.x << "," << c.at.y;
}

TEST(MeterNodeSearch, TheSmallerRowWinsAndOtherMetersAreNoTerminals) {
  MeterDialogFixture f;
  // A meter placed first, at the same point, lies in a smaller row yet is passed over; of the two
  // elements, the load's smaller row wins.
  f.meter({300, 300});
  f.element(LOD, {0, 0}, {300, 300}, "FIRST");
  f.element(GEN, {0, 0}, {300, 300}, "SECOND");
  EXPECT_EQ(f.nodeAt({300, 300}), "FIRST");
}

TEST(MeterNodeSearch, NearALinesMiddlePointTheMiddleNodeWithItsMark) {
  MeterDialogFixture f;
  // The middle point of (0, 0)-(75, 0) is (38, 0).
  const std::int32_t line = f.element(LIN, {0, 0}, {75, 0}, "KA", "KB", "L1");
  f.table().name(line + 1, 1) = Name8::truncated("KMID");
  const struct {
    ModelPoint at;
    const char* node;
    const char* mark;
  } cases[] = {
      {{45, 0}, "KMID", "-0.5 0.0"},
      {{30, 0}, "KMID", " 0.5 0.0"},
      {{30, 15}, "", ""},  // 15 away: not within 0.6 steps
      {{0, 0}, "KA", ""},
  };
  for (const auto& c : cases) {
    const std::int32_t h = f.meter(c.at);
    const MeterNodeAt found = meterNodeAt(f.table(), h);
    EXPECT_EQ(found.node.trimmed(), c.node) << c.at.x << "," << c.at.y;
    // An absent mark is compared as a blank name.
    EXPECT_EQ(found.middleMark.value_or(Name8()).view(), Name8::truncated(c.mark).view()) << c.at.x;
  }
  // Without a middle node the middle point is nothing.
  f.table().name(line + 1, 1).clear();
  // Without a middle node, the point 45 is two steps from KB, so no node is found at all.
  EXPECT_EQ(f.nodeAt({45, 0}), "");

  // Opening the dialog writes the mark at once, and the line is not
  // offered for its middle node.
  f.table().name(line + 1, 1) = Name8::truncated("KMID");
  const std::int32_t h = f.meter({45, 0});
  // Constructing the controller is enough to write the mark into name 2, before any OK.
  const MeterDialogController c(f.state, h);
  EXPECT_EQ(f.table().name(h, 2).view(), "-0.5 0.0");
  // The list holds only the blank entry, which always comes first.
  EXPECT_EQ(f.branchList(c), (std::vector<std::string>{""}));
}

TEST(LineMiddlePoint, ByRoutingShape) {
  const struct {
    std::int32_t shape;
    ModelPoint p1, p2;
    std::optional<ModelPoint> m;
  } cases[] = {
      {0, {0, 0}, {30, 45}, ModelPoint{15, 23}},  // halves away from zero
      {0, {-15, 0}, {0, 0}, ModelPoint{-8, 0}},
      {1, {0, 0}, {60, 15}, ModelPoint{30, 0}},
      {1, {0, 0}, {15, 60}, ModelPoint{0, 30}},
      {2, {0, 0}, {60, 15}, ModelPoint{30, 0}},
      {2, {0, 0}, {15, 60}, ModelPoint{8, 60}},
      {3, {0, 0}, {60, 15}, ModelPoint{30, 15}},
      {3, {0, 0}, {15, 60}, ModelPoint{8, 0}},
      {4, {0, 0}, {0, 60}, ModelPoint{15, 30}},
      {4, {0, 0}, {60, 0}, ModelPoint{30, 15}},
      {4, {0, 0}, {60, 15}, std::nullopt},
      {5, {0, 0}, {0, 60}, ModelPoint{-15, 30}},
      {5, {0, 0}, {60, 0}, ModelPoint{30, -15}},
      {5, {0, 0}, {15, 60}, std::nullopt},
      {6, {0, 0}, {60, 30}, ModelPoint{38, 8}},
      {6, {0, 30}, {60, 0}, ModelPoint{38, 23}},
      {6, {60, 0}, {0, 30}, ModelPoint{30, 15}},
      {7, {0, 0}, {60, 30}, ModelPoint{23, 23}},
      {7, {0, 30}, {60, 0}, ModelPoint{23, 8}},
      {7, {60, 0}, {0, 30}, ModelPoint{30, 15}},
      {8, {0, 0}, {60, 30}, ModelPoint{30, 15}},
      {9, {0, 0}, {60, 30}, ModelPoint{30, 15}},
      {10, {0, 0}, {0, 60}, ModelPoint{15, 30}},
      {10, {0, 0}, {60, 30}, ModelPoint{30, -15}},
      {42, {0, 0}, {60, 30}, ModelPoint{30, 15}},  // not a shape: as the direct line
  };
  // Shape 0 takes the halfway point, rounded away from zero: (30, 45) gives (15, 22.5), which
  // becomes (15, 23). Shapes 4 and 5 shift it one grid step to either side and accept only
  // horizontal or vertical lines. Shapes 6 and 7 depend on the direction of travel. Any unknown
  // shape is treated as shape 0.
  for (const auto& c : cases) EXPECT_EQ(lineMiddlePoint(c.shape, c.p1, c.p2), c.m) << "shape " << c.shape;
}

TEST(MeterBranchList, TheElementsWithABranchNameAtTheNodeInRowOrder) {
  MeterDialogFixture f;
  f.element(GEN, {0, 0}, {300, 300}, "K1", "", "G1");
  f.element(BUS, {0, 0}, {300, 400}, "K1", "",
            "BB");                                   // busbars carry no branch here
  f.element(LOD, {0, 0}, {300, 500}, "K1", "", "");  // no branch name
  // Elements join the list by any of their terminal names: here the line's name 2, the second
  // winding of T1 and the third-row winding of T3.
  f.element(LIN, {0, 0}, {300, 600}, "K2", "K1", "L1");
  const std::int32_t trf = f.element(TRF, {0, 0}, {300, 700}, "K9", "", "T1");
  f.table().name(trf + 1, 1) = Name8::truncated("K1");
  const std::int32_t tr3 = f.element(TR3, {0, 0}, {300, 800}, "K8", "", "T3");
  f.table().name(tr3 + 2, 1) = Name8::truncated("K1");
  const std::int32_t middle = f.element(LIN, {0, 0}, {300, 900}, "K5", "K6", "LM");
  // A line is not listed for its middle node.
  f.table().name(middle + 1, 1) = Name8::truncated("K1");
  const std::int32_t gone = f.element(MOT, {0, 0}, {300, 1000}, "K1", "", "M1");
  f.table().markDeleted(gone);
  f.element(BRK, {0, 0}, {300, 1100}, "K1", "K1", "Q1");  // listed once
  f.element(NET, {0, 0}, {300, 1200}, "K7", "", "N7");

  const std::int32_t h = f.meter({300, 300});
  f.table().name(h, 3) = Name8::truncated("L1");
  const MeterDialogController c(f.state, h);
  EXPECT_EQ(c.state().node.trimmed(), "K1");
  // The blank entry comes first, then the rest in row order, so the stored branch L1 sits at index
  // 2.
  EXPECT_EQ(f.branchList(c), (std::vector<std::string>{"", "G1", "L1", "T1", "T3", "Q1"}));
  EXPECT_EQ(c.state().selected, 2u);
  // Both branch-quantity flags are on while a named branch is chosen.
  EXPECT_TRUE(c.state().branchQuantityA);
  EXPECT_TRUE(c.state().branchQuantityB);
}

TEST(MeterBranchList, MoreThanThirtyBranchesAreAllListed) {
  MeterDialogFixture f;
  f.element(BUS, {0, 0}, {300, 300}, "K1");
  for (int i = 1; i <= 40; ++i) {
    const std::string name = (i < 10 ? "Q0" : "Q") + std::to_string(i);
    f.element(BRK, {0, 0}, {600, 15 * i}, "K1", "KX", name.c_str());
  }
  const std::int32_t h = f.meter({300, 300});
  f.table().name(h, 3) = Name8::truncated("Q35");
  MeterDialogController c(f.state, h);
  // All 40 breakers are listed after the blank entry.
  ASSERT_EQ(c.state().branchList.size(), 41u);
  EXPECT_EQ(c.state().branchList[40].trimmed(), "Q40");
  EXPECT_EQ(c.state().selected, 35u);
  c.selectBranch(38);
  // Valid indices run from 0 to 40, so 41 is ignored and the earlier choice stays.
  c.selectBranch(41);  // beyond the list: nothing
  EXPECT_EQ(c.state().selected, 38u);
  c.store();
  EXPECT_EQ(f.table().name(h, 3).trimmed(), "Q38");
}

// The load-flow table spells a sectioned line's branch with the first six
// characters of its name; only a live, active T- or H-model line of the
// meter's branch name is one.
TEST(SectionedLine, OnlyALiveActiveTOrHModelLineOfThatName) {
  const struct {
    const char* what;
    std::int32_t type;
    const char* code;
    bool active;
    bool deleted;
    bool sectioned;
  } cases[] = {
      {"T model", LIN, "T ", true, false, true},
      {"H model", LIN, "H ", true, false, true},
      {"another model", LIN, "PI", true, false, false},
      {"T not followed by a blank", LIN, "TX", true, false, false},
      {"inactive", LIN, "T ", false, false, false},
      {"deleted", LIN, "T ", true, true, false},
      {"not a line", SER, "T ", true, false, false},
  };
  for (const auto& c : cases) {
    MeterDialogFixture f;
    const std::int32_t r = f.element(c.type, {0, 0}, {300, 300}, "K1", "K2", "LINE12AB");
    // T or H counts only when followed by a blank, as the TX case shows.
    f.table().code(r) = Code2::truncated(c.code);
    // Attribute 8 set to 1 makes the line inactive.
    if (!c.active) f.table().attr(r, 8) = 1;
    if (c.deleted) f.table().markDeleted(r);
    EXPECT_EQ(isSectionedLine(f.table(), Name8::truncated("LINE12AB")), c.sectioned) << c.what;
    // The name is compared whole, so the first six characters alone do not match.
    EXPECT_FALSE(isSectionedLine(f.table(), Name8::truncated("LINE12"))) << c.what << ": another name";
  }
}

TEST(MeterBranchList, OfTwoEntriesOfTheStoredNameTheLastIsChosen) {
  MeterDialogFixture f;
  f.element(GEN, {0, 0}, {300, 300}, "K1", "", "DUP");
  f.element(LOD, {0, 0}, {300, 300}, "K1", "", "DUP");
  const std::int32_t h = f.meter({300, 300});
  f.table().name(h, 3) = Name8::truncated("DUP");
  // Both DUP entries are listed; the later one, at index 2, is chosen.
  EXPECT_EQ(MeterDialogController(f.state, h).state().selected, 2u);
}

TEST(MeterDialogChoices, TheBlankEntryGreysTheBranchQuantitiesWhichKeepTheirTicks) {
  MeterDialogFixture f;
  f.element(GEN, {0, 0}, {300, 300}, "K1", "", "G1");
  const std::int32_t h = f.meter({300, 300});
  f.table().name(h, 3) = Name8::truncated("G1");
  f.table().param(h, 3) = Param6::truncated("1");
  // On the short-circuit pages each box is one digit of a six-character parameter, IEC in
  // parameter 6 and ANSI in parameter 5; each load-flow box has its own parameter holding 1 or 0.
  f.table().param(h, 6) = Param6::truncated("000011");
  MeterDialogController c(f.state, h);
  EXPECT_TRUE(c.ticked(MeterPage::LoadFlow, 3));
  EXPECT_TRUE(c.ticked(MeterPage::Iec, 6));
  c.selectBranch(0);
  EXPECT_FALSE(c.state().branchQuantityA);
  EXPECT_FALSE(c.state().branchQuantityB);
  c.setTicked(MeterPage::Ansi, 5, true);
  c.setTicked(MeterPage::LoadFlow, 1, true);
  c.setTicked(MeterPage::Iec, 7, true);  // no such box: nothing
  c.store();
  EXPECT_EQ(f.table().name(h, 1).view(), "K1      ");
  EXPECT_TRUE(f.table().name(h, 3).isBlank());
  EXPECT_EQ(f.table().param(h, 1).view(), "1     ");
  EXPECT_EQ(f.table().param(h, 2).view(), "0     ");
  EXPECT_EQ(f.table().param(h, 3).view(), "1     ") << "a greyed box is stored as it is ticked";
  // ANSI box 5 sets the fifth digit.
  EXPECT_EQ(f.table().param(h, 5).view(), "000010");
  EXPECT_EQ(f.table().param(h, 6).view(), "000011");
  c.selectBranch(1);
  EXPECT_TRUE(c.state().branchQuantityA);
}

TEST(MeterDialogChoices, ABranchNoLongerAttachedOpensOnTheBlankEntryButEnabled) {
  MeterDialogFixture f;
  f.element(GEN, {0, 0}, {300, 300}, "K1", "", "G1");
  const std::int32_t h = f.meter({300, 300});
  f.table().name(h, 3) = Name8::truncated("GONE");
  MeterDialogController c(f.state, h);
  EXPECT_EQ(c.state().selected, 0u);
  // The stored name is not in the list, so the blank entry opens, but the flags stay on until
  // selectBranch is called.
  EXPECT_TRUE(c.state().branchQuantityA) << "the flags follow the stored branch until the list is touched";
  c.store();
  // Storing writes the blank entry, so the stale branch name is lost.
  EXPECT_TRUE(f.table().name(h, 3).isBlank());
}

TEST(MeterMarkOnOk, HalfAStepIntoTheChosenBranchFromItsTerminal) {
  const struct {
    std::int32_t type;
    std::int32_t orient;
    int nodeCell;  // 1: name 1, 2: name 2, 3: name 1 of the second row
    ModelPoint p1, p2;
    const char* mark;
    ModelPoint connection;
  } cases[] = {
      {LOD, 4, 1, {0, 0}, {300, 300}, "+1.0+0.5", {300, 300}},
      {LOD, 2, 1, {0, 0}, {300, 300}, "-1.0+0.5", {300, 300}},
      {LOD, 0, 1, {0, 0}, {300, 300}, "+0.0+0.5", {300, 300}},
      {GEN, 1, 1, {0, 0}, {300, 300}, "+0.0+0.5", {300, 300}},
      {NET, 2, 1, {0, 0}, {300, 300}, "+0.5+0.0", {300, 300}},
      {MOT, 9, 1, {0, 0}, {300, 300}, "-0.5+0.0", {300, 300}},  // unknown orientation as 0
      {TRF, 0, 1, {150, 150}, {300, 300}, "-0.5+0.0", {300, 300}},
      {TRF, 0, 3, {150, 150}, {300, 300}, "+0.5+0.0", {150, 150}},
      {TRF, 3, 3, {150, 150}, {300, 300}, "+0.0+0.5", {150, 150}},
      {BRK, 1, 1, {150, 150}, {300, 300}, "+0.0-0.5", {300, 300}},
      {BRK, 3, 2, {150, 150}, {300, 300}, "+0.0-0.5", {150, 150}},
      {SER, 2, 2, {150, 150}, {300, 300}, "+0.5+0.0", {150, 150}},
      {WDL, 0, 1, {150, 150}, {300, 300}, "+0.5+0.0", {300, 300}},
      // Lines: from the terminal into the line, by routing shape.
      {LIN, 0, 1, {0, 0}, {45, 60}, " 0.3 0.4", {0, 0}},
      {LIN, 0, 2, {0, 0}, {45, 60}, "-0.3-0.4", {45, 60}},
      {LIN, 1, 1, {60, 0}, {0, 15}, "-0.5 0.0", {60, 0}},
      {LIN, 1, 2, {0, 0}, {15, 60}, " 0.0-0.5", {15, 60}},
      {LIN, 2, 2, {0, 60}, {60, 0}, " 0.0 0.5", {60, 0}},
      {LIN, 3, 2, {0, 0}, {60, 60}, "-0.5 0.0", {60, 60}},
      {LIN, 5, 1, {0, 0}, {0, 60}, "-0.5 0.0", {0, 0}},
      {LIN, 7, 1, {0, 0}, {60, 60}, " 0.0 0.5", {0, 0}},
      {LIN, 7, 2, {0, 0}, {60, 60}, "-0.5 0.0", {60, 60}},
      {LIN, 8, 2, {60, 0}, {0, 30}, " 0.5 0.0", {0, 30}},
      {LIN, 9, 1, {0, 60}, {60, 0}, " 0.0-0.5", {0, 60}},
      {LIN, 10, 1, {0, 0}, {60, 0}, "", {0, 0}},  // the sagging line has no mark
  };
  // Lines get marks with a blank before positive values, other elements with explicit signs. For a
  // line, the mark is half a unit step along the line: (0,0) to (45,60) has direction (0.6, 0.8),
  // giving 0.3 0.4 from point 1 and its negative from point 2. The connection becomes the chosen
  // branch's terminal.
  for (const auto& c : cases) {
    MeterDialogFixture f;
    const std::int32_t r =
        f.element(c.type, c.p1, c.p2, c.nodeCell == 1 ? "K1" : "KX", c.nodeCell == 2 ? "K1" : "KY", "BR", c.orient);
    if (c.nodeCell == 3) f.table().name(r + 1, 1) = Name8::truncated("K1");
    // The meter is placed away from everything, so the node and branch come only from names 1 and
    // 3.
    const std::int32_t h = f.meter({999, 999});
    f.table().name(h, 1) = Name8::truncated("K1");
    f.table().name(h, 3) = Name8::truncated("BR");
    placeMeterMark(f.table(), h);
    EXPECT_EQ(f.table().name(h, 2).view(), Name8::truncated(c.mark).view())
        << elementShortName(c.type) << " orientation " << c.orient;
    EXPECT_EQ((ModelPoint{f.table().attr(h, 6), f.table().attr(h, 7)}), c.connection)
        << elementShortName(c.type) << " orientation " << c.orient;
  }
}

TEST(MeterMarkOnOk, WithoutABranchTheMarkStaysOnlyAtALinesMiddleNode) {
  MeterDialogFixture f;
  const std::int32_t tr3 = f.element(TR3, {0, 0}, {300, 300}, "K1", "", "T3");
  const std::int32_t h = f.meter({300, 300});
  f.table().name(h, 1) = Name8::truncated("K1");
  f.table().name(h, 3) = Name8::truncated("T3");
  f.table().name(h, 2) = Name8::truncated("+0.5+0.5");
  placeMeterMark(f.table(), h);
  // No mark is placed for a three-winding transformer, but the connection still moves to its
  // terminal at 300.
  EXPECT_TRUE(f.table().name(h, 2).isBlank()) << "a three-winding transformer: no mark";
  EXPECT_EQ(f.table().attr(h, 6), 300);

  f.table().name(h, 3).clear();
  f.table().name(h, 2) = Name8::truncated("-0.5 0.0");
  placeMeterMark(f.table(), h);
  // Without a branch, an old mark is cleared unless the node is the middle node of a line.
  EXPECT_TRUE(f.table().name(h, 2).isBlank());
  const std::int32_t line = f.element(LIN, {0, 0}, {75, 0}, "KA", "KB", "L1");
  f.table().name(line + 1, 1) = Name8::truncated("K1");
  f.table().name(h, 2) = Name8::truncated("-0.5 0.0");
  placeMeterMark(f.table(), h);
  EXPECT_EQ(f.table().name(h, 2).view(), "-0.5 0.0");
  (void)tr3;
}

TEST(MeterDialogText, CaptionInitialPageAndLabels) {
  MeterDialogFixture f;
  LabelRoutines routines = LabelRoutines::pageCountsOnly();
  addMeterLabels(routines);
  ScriptedInteraction ui;
  const std::int32_t h = f.meter({300, 300});
  const struct {
    std::int32_t code;
    const char* caption;
    const char* nodeLabel;
  } languages[] = {{0, "Metering", "Node name"}, {1, "Messung", "Knotenname"}, {2, "Metering", "Node name"},
                   {3, "Metering", "Node name"}, {4, "Pomiar", "Nazwa wezla"}, {9, "Metering", "Node name"}};
  for (const auto& l : languages) {
    f.state.currentLanguage = l.code;
    // Labels must be loaded for the current language before the controller is made, since caption
    // and labels are read from f.state.labels.
    INITTEXT(f.state.labels, routines, f.state.language(), ui);
    const MeterDialogController c(f.state, h);
    EXPECT_EQ(c.caption(), l.caption) << l.code;
    EXPECT_EQ(c.label(MeterPage::LoadFlow, label_line::kName1), l.nodeLabel) << l.code;
    EXPECT_EQ(c.label(MeterPage::Iec, label_line::param(6)), "Ika\" [kA]");
  }
  const struct {
    std::array<std::int32_t, 3> marks;
    MeterPage page;
  } pages[] = {{{1, 0, 0}, MeterPage::LoadFlow},
               {{0, 1, 0}, MeterPage::Iec},
               {{0, 0, 1}, MeterPage::Ansi},
               {{0, 0, 0}, MeterPage::LoadFlow}};
  for (const auto& p : pages) {
    f.state.options.resultKindMarks = p.marks;
    EXPECT_EQ(MeterDialogController(f.state, h).initialPage(), p.page);
  }
  // Without label pages there are no labels, and nothing breaks.
  f.state.labels = FieldLabelTable();
  EXPECT_EQ(MeterDialogController(f.state, h).label(MeterPage::Ansi, 0), "");
}

// ---- the entry point --------------------------------------------------------

struct MeterEntry : MeterDialogFixture {
  ScriptedMeterView dialog;
  // The generator's row; a deleted load follows it, and then the meter.
  std::int32_t before = 0;  // a live element before the meter
  std::int32_t h = 0;

  MeterEntry() {
    dialog.state = &state;
    before = element(GEN, {0, 0}, {300, 300}, "K1", "", "G1");
    const std::int32_t deleted = element(LOD, {0, 0}, {600, 600}, "KD");
    table().markDeleted(deleted);
    // Two meters are counted as placed already, so a counted new meter makes three.
    table().typeCounts[MET] = 2;  // two meters placed before
    h = meter({300, 300});
    // The drawing starts as saved, so any change to savedFlag or the stamp comes from meterDialog.
    state.file.savedFlag = 1;
    state.file.stamp = {20240310, 120000};
    state.edit.editMode = EDIT_INSERTING;
  }
  // The dialog on a screen that shows the drawing as it is.
  int run() {
    view.GITTER();
    // Clearing the device leaves only what meterDialog itself draws for inspection.
    device.clear();
    // meterDialog works on the row at curRow.
    table().curRow = h;
    return meterDialog(view, dialog);
  }
  // Nothing drawn in white but the fills that paint a region again.
  bool nothingWrittenWhite() const {
    for (const auto& p : device.primitives()) {
      // Text counts as white by its colour; other primitives count only when drawn with a visible
      // white pen, so fills without an outline are allowed.
      if (p.as<Primitive::Text>() ? p.state.textColour == colours::kWhite
                                  : p.state.pen.style != PenStyle::Null && p.state.pen.colour == colours::kWhite)
        return false;
    }
    return true;
  }
};

TEST(MeterDialogEntry, WithoutTheDialogANewMeterIsStillCountedAndMarksTheDrawingModified) {
  MeterEntry f;
  f.state.options.openDialogBox = 0;
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.dialog.runs, 0);
  // An inserted meter is counted and the drawing marked modified even without the dialog, and the
  // stamp gets the changed date that makes result tables stale.
  EXPECT_EQ(f.table().typeCounts[MET], 3);
  EXPECT_EQ(f.state.file.savedFlag, 0);
  EXPECT_EQ(f.state.file.stamp.date, ResultStamp::kChangedDate);
  EXPECT_TRUE(f.table().name(f.h, 1).isBlank()) << "no node until the dialog is confirmed";

  // Opening a placed meter without the dialog changes nothing.
  f.state.edit.editMode = EDIT_MODIFY;
  f.state.file.savedFlag = 1;
  EXPECT_EQ(f.run(), 0);
  EXPECT_EQ(f.table().typeCounts[MET], 3);
  EXPECT_EQ(f.state.file.savedFlag, 1);
}

TEST(MeterDialogEntry, OkStoresCountsANewMeterAndShowsItsBox) {
  MeterEntry f;
  f.dialog.script = [](MeterDialogController& c) {
    c.setTicked(MeterPage::LoadFlow, 1, true);
    c.selectBranch(1);
    return DialogResult::Ok;
  };
  EXPECT_EQ(f.run(), 0);
  // The guard is 1 while the dialog is open and back to 0 afterwards.
  EXPECT_EQ(f.dialog.guardWhileOpen, 1);
  EXPECT_EQ(f.state.edit.dialogGuard, 0);
  EXPECT_TRUE(f.view.shownExtent(f.h).has_value()) << "the box as it now is";
  EXPECT_TRUE(f.nothingWrittenWhite());
  EXPECT_EQ(f.table().name(f.h, 1).trimmed(), "K1");
  EXPECT_EQ(f.table().name(f.h, 3).trimmed(), "G1");
  // A generator at orientation 0 gets the mark half a step to the left, the same as the
  // unknown-orientation motor case above.
  EXPECT_EQ(f.table().name(f.h, 2).view(), "-0.5+0.0");
  EXPECT_EQ(f.table().param(f.h, 1).view(), "1     ");
  EXPECT_EQ(f.table().typeCounts[MET], 3);
  EXPECT_EQ(f.state.file.savedFlag, 0);

  // Modifying: stored and modified, not counted again.
  f.state.edit.editMode = EDIT_MODIFY;
  f.state.file.savedFlag = 1;
  EXPECT_EQ(f.run(), 0);
  // Modifying stores the change and clears savedFlag, but the meter count stays at 3.
  EXPECT_EQ(f.table().typeCounts[MET], 3);
  EXPECT_EQ(f.state.file.savedFlag, 0);
}

TEST(MeterDialogEntry, CancelWhileInsertingDeletesTheNewMeterForUndo) {
  MeterEntry f;
  f.dialog.script = [](MeterDialogController& c) {
    c.setTicked(MeterPage::LoadFlow, 1, true);
    return DialogResult::Cancelled;
  };
  EXPECT_EQ(f.run(), -1);
  EXPECT_FALSE(f.view.shownExtent(f.h).has_value()) << "taken off the screen";
  EXPECT_TRUE(f.nothingWrittenWhite());
  EXPECT_TRUE(f.table().isDeletedHead(f.h));
  // The new meter is deleted so it can be restored later; it was never counted, and restoring it
  // counts it.
  EXPECT_EQ(f.table().deletionCounter, -2);
  EXPECT_EQ(f.table().typeCounts[MET], 2) << "never counted";
  // curRow moves back past the deleted load's rows to the last live element before the meter.
  EXPECT_EQ(f.table().curRow, f.before) << "back over the deleted load and its rows";
  EXPECT_EQ(f.state.file.savedFlag, 1);
  EXPECT_EQ(f.table().restoreNewestDeletion(), f.h);
  EXPECT_EQ(f.table().typeCounts[MET], 3);
}

TEST(MeterDialogEntry, CancelWhileModifyingKeepsEverythingButAMiddleMark) {
  MeterEntry f;
  const std::int32_t line = f.element(LIN, {600, 0}, {675, 0}, "KA", "KB", "L1");
  f.table().name(line + 1, 1) = Name8::truncated("KMID");
  // The meter sits at (645, 0), 7 units right of the middle point (638, 0) of the line added
  // above.
  f.table().attr(f.h, 6) = 645;
  f.table().attr(f.h, 7) = 0;
  f.state.edit.editMode = EDIT_MODIFY;
  f.dialog.script = [](MeterDialogController& c) {
    c.setTicked(MeterPage::Iec, 1, true);
    return DialogResult::Cancelled;
  };
  EXPECT_EQ(f.run(), -1);
  // Nothing is redrawn and the ticked box is dropped, yet the middle mark written when the
  // controller was made remains, and savedFlag is not cleared.
  EXPECT_TRUE(f.device.primitives().empty());
  EXPECT_TRUE(f.table().isLiveHead(f.h));
  EXPECT_TRUE(f.table().name(f.h, 1).isBlank());
  EXPECT_EQ(f.table().param(f.h, 6).view(), "000000");
  EXPECT_EQ(f.table().name(f.h, 2).view(), "-0.5 0.0");
  EXPECT_EQ(f.state.file.savedFlag, 1);
}

TEST(MeterDialogEntry, OnlyAMeterAtCurRowIsHandled) {
  MeterEntry f;
  f.table().curRow = f.before;
  // With curRow on the generator, the call returns 0 without opening the dialog.
  EXPECT_EQ(meterDialog(f.view, f.dialog), 0);
  EXPECT_EQ(f.dialog.runs, 0);
}

}  // namespace
}  // namespace kalviro
