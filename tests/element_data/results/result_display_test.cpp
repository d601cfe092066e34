/*
 * Tests the result logic that has no Qt in it: which result kind the option marks select, the LFR,
 * SCR and ANSI commands that switch it, and the RESULTS command. RESULTS runs an abstract
 * ResultDisplayDialog over a draft. It copies the draft into the settings and redraws only when
 * run returns true. The draft clamps decimals to 0 to 3 and the font size to at most 99. Values
 * the dialog leaves untouched keep whatever the settings held, even values outside those ranges.
 */
#include "element_data/results/result_display.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/editor_fixture.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;

// Only a mark equal to exactly 1 counts, and the first one wins. In {2, 0, 1} the 2 is skipped and
// ANSI is chosen, while all zeros give no kind.
TEST(ShownResultKind, TheFirstMarkThatIsOne) {
  const struct {
    std::array<std::int32_t, 3> marks;
    std::optional<ResultKind> kind;
  } cases[] = {
      {{1, 0, 0}, ResultKind::LoadFlow},
      {{0, 1, 0}, ResultKind::IecShortCircuit},
      {{0, 0, 1}, ResultKind::AnsiShortCircuit},
      {{0, 1, 1}, ResultKind::IecShortCircuit},
      {{2, 0, 1}, ResultKind::AnsiShortCircuit},  // only 1 counts
      {{0, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    OptionFlags o;
    o.resultKindMarks = c.marks;
    EXPECT_EQ(shownResultKind(o), c.kind) << c.marks[0] << c.marks[1] << c.marks[2];
  }
}

// The fixture starts with savedFlag 1 so the tests can see that commands leave the drawing
// unmarked, and with IEC marked as shown.
struct ResultCommands : EditorFixture {
  ResultCommands() {
    state.file.savedFlag = 1;
    state.options.resultKindMarks = {0, 1, 0};
  }
  // Any primitive on the device counts as a redraw.
  bool redrawn() const { return !device.primitives().empty(); }
};

// Each command returns 2 and sets only its own mark. SCR runs while IEC is already shown and still
// redraws.
TEST(ResultKindCommands, EachShowsItsKindOnlyAndRedrawsWithoutMarkingTheDrawing) {
  const struct {
    int (*command)(EditorView&);
    std::array<std::int32_t, 3> marks;
  } cases[] = {{LFR, {1, 0, 0}}, {SCR, {0, 1, 0}}, {ANSI, {0, 0, 1}}};
  for (const auto& c : cases) {
    ResultCommands f;
    EXPECT_EQ(c.command(f.view), 2);
    EXPECT_EQ(f.state.options.resultKindMarks, c.marks);
    EXPECT_TRUE(f.redrawn()) << "also when the kind was shown already";
    EXPECT_EQ(f.state.file.savedFlag, 1);
  }
}

// Stands in for the window: the script edits the draft and returns true for OK or false for
// Cancel.
struct ScriptedSettingsDialog : ResultDisplayDialog {
  std::function<bool(ResultDisplayDraft&)> script;
  bool run(ResultDisplayDraft& draft) override { return script(draft); }
};

// Seven settings: four decimals, the font size and two border flags. Decimals 9 become 3, -1
// becomes 0, and the font size 120 becomes 99. The reserved values are left as they were.
TEST(ResultsDialogLogic, OkStoresTheSevenSettingsAndRedraws) {
  ResultCommands f;
  f.state.resultDisplay.reserved = {7, 8, 9};
  ScriptedSettingsDialog d;
  d.script = [](ResultDisplayDraft& draft) {
    draft.setDecimals(0, 0);
    draft.setDecimals(1, 3);
    draft.setDecimals(2, 9);  // kept within 0 to 3
    draft.setDecimals(3, -1);
    draft.setFontSize(120);
    draft.chooseGreyBorder();
    return true;
  };
  EXPECT_EQ(RESULTS(f.view, d), 2);
  const ResultDisplaySettings& s = f.state.resultDisplay;
  EXPECT_EQ(s.voltageDecimals, 0);
  EXPECT_EQ(s.currentDecimals, 3);
  EXPECT_EQ(s.angleDecimals, 3);
  EXPECT_EQ(s.powerDecimals, 0);
  EXPECT_EQ(s.fontSize, 99);
  EXPECT_EQ(s.blackBorder, 0);
  EXPECT_EQ(s.greyBorder, 1);
  EXPECT_EQ(s.reserved, (std::array<std::int32_t, 3>{7, 8, 9}));
  EXPECT_TRUE(f.redrawn());
  EXPECT_EQ(f.state.file.savedFlag, 1);
}

// On Cancel nothing is copied and no primitive is drawn.
TEST(ResultsDialogLogic, CancelAfterEditingEverythingLeavesTheSettingsAndDrawsNothing) {
  ResultCommands f;
  const ResultDisplaySettings before = f.state.resultDisplay;
  ScriptedSettingsDialog d;
  d.script = [](ResultDisplayDraft& draft) {
    for (int i = 0; i < 4; ++i) draft.setDecimals(i, 0);
    draft.setFontSize(20);
    draft.chooseGreyBorder();
    return false;
  };
  RESULTS(f.view, d);
  EXPECT_EQ(f.state.resultDisplay.fontSize, before.fontSize);
  EXPECT_EQ(f.state.resultDisplay.voltageDecimals, before.voltageDecimals);
  EXPECT_EQ(f.state.resultDisplay.greyBorder, 0);
  EXPECT_FALSE(f.redrawn());
}

// Five decimals and font size 0 lie outside the dialog's ranges. They survive OK because the
// script never sets them, and the draft reports both borders on exactly as stored.
TEST(ResultsDialogLogic, OkWithoutChangesRedrawsAndKeepsValuesTheDialogCannotShow) {
  ResultCommands f;
  // The configuration can hold values the dialog never gives.
  f.state.resultDisplay.voltageDecimals = 5;
  f.state.resultDisplay.fontSize = 0;
  f.state.resultDisplay.blackBorder = 1;
  f.state.resultDisplay.greyBorder = 1;
  ScriptedSettingsDialog d;
  d.script = [](ResultDisplayDraft& draft) {
    EXPECT_TRUE(draft.blackBorder());
    EXPECT_TRUE(draft.greyBorder());
    return true;
  };
  RESULTS(f.view, d);
  EXPECT_EQ(f.state.resultDisplay.voltageDecimals, 5);
  EXPECT_EQ(f.state.resultDisplay.fontSize, 0);
  EXPECT_EQ(f.state.resultDisplay.greyBorder, 1);
  EXPECT_TRUE(f.redrawn());
}

// Choosing one border clears the other, and choosing the same border twice keeps it on.
TEST(ResultDisplayDraft, TheBorderOptionsSwitchEachOtherOff) {
  ResultDisplaySettings s;
  s.blackBorder = 0;
  s.greyBorder = 0;
  ResultDisplayDraft d(s);
  EXPECT_FALSE(d.blackBorder());
  EXPECT_FALSE(d.greyBorder());
  d.chooseGreyBorder();
  EXPECT_TRUE(d.greyBorder());
  EXPECT_FALSE(d.blackBorder());
  d.chooseBlackBorder();
  d.chooseBlackBorder();
  EXPECT_TRUE(d.blackBorder());
  EXPECT_FALSE(d.greyBorder());
}

}  // namespace
}  // namespace kalviro
