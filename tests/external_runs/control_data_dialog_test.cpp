// The control data dialog without its window: what each sheet shows, what
// OK stores and converts, what every other way out leaves, and the
// switching delays of the voltage levels.

#include "external_runs/control_data_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/files/drawing_file.h"
#include "external_runs/control_data_labels.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

using Kind = ScriptedInteraction::Kind;

// A view that plays the user: `edit` types into the sheet and answers OK
// (true) or Cancel.
struct ScriptedView : ControlDataView {
  // The default answers OK without typing anything, so a test that only needs the sheet accepted
  // leaves `edit` alone.
  std::function<bool(ControlDataSheet&)> edit = [](ControlDataSheet&) { return true; };
  // Counts how often a sheet was put up, so a test can prove no sheet appeared at all, as when the
  // dialog stops before showing anything.
  int shown = 0;
  bool run(ControlDataSheet& sheet) override {
    ++shown;
    return edit(sheet);
  }
};

class ControlDataDialog : public testing::Test {
 protected:
  // Labels carry only page counts plus the control data routine in its slot. `savedFlag` starts at
  // 1 so a test can see OK clear it and every other way out keep it.
  void SetUp() override {
    LabelRoutines routines = LabelRoutines::pageCountsOnly();
    routines.bySlot[CONTROL_DATA_SLOT] = controlDataLabelRoutine();
    INITTEXT(state.labels, routines, Language::English, ui);
    DEFAULTS(state);
    state.file.savedFlag = 1;
  }
  // Records are numbered from 1 here, as the loops over 1..kRecords use them.
  ControlRecord& record(int no) { return state.doc.control.record(no); }
  // A live busbar of `kv` (its text as typed).
  std::int32_t busbar(std::string_view kv) {
    // Appends a two-page BUS element and puts the voltage in parameter 1 of its head row. The
    // sheet collects voltage levels from there, and the head row is returned so a test can match
    // it against an element dialog.
    const std::int32_t h = state.doc.table.appendElement(BUS, 2);
    state.doc.table.param(h, 1) = Param6::truncated(kv);
    return h;
  }
  // Pages are 1-based for the tests but passed to STEUERDATEN 0-based. The two zeros ask for no
  // highlighted field, unlike the field arguments used in the highlighting test. The result is 0
  // after OK and -1 after Cancel.
  int rimo(int page = 1) { return STEUERDATEN(state, ui, view, CONTROL_SHEET_RIMO, page - 1, 0, 0); }
  int simulation(int page = 1) { return STEUERDATEN(state, ui, view, CONTROL_SHEET_SIMULATION, page - 1, 0, 0); }

  AppState state;
  ScriptedInteraction ui;
  ScriptedView view;
};

// OK is answered without typing, yet the frequency of record 2 reaches records 1 to 4, each padded
// to six characters. Record 5 keeps its own "55.", and 60 Hz leaves the drawing three-phase.
TEST_F(ControlDataDialog, OkOnTheRimoSheetSharesTheLoadFlowFrequencyAndMarksTheDrawingModified) {
  record(CTL_RIMO_LOADFLOW).param[0] = Param6::truncated("60.");
  record(CTL_SIM_ANSI).param[0] = Param6::truncated("55.");
  EXPECT_EQ(rimo(), 0);
  for (int rec : {1, 2, 3, 4}) EXPECT_EQ(record(rec).param[0].view(), "60.   ") << rec;
  EXPECT_EQ(record(CTL_SIM_ANSI).param[0].view(), "55.   ");
  EXPECT_EQ(state.file.savedFlag, 0);
  EXPECT_EQ(state.doc.threePhaseFlag, 1);
}

// After DEFAULTS every frequency is "50.". Typing on the IEC page (2) is overwritten by page 1's
// value, while the ANSI page (3) keeps what was typed. Only the exact text "16.7" clears
// `threePhaseFlag`. "16.70" and " 16.7" are stored as typed but stay three-phase.
TEST_F(ControlDataDialog, TheFrequencyOfTheFirstPageWinsAndOnlyExactly16Point7MakesARailwayDrawing) {
  const struct {
    ControlSheetKind sheet;
    int page;
    const char* typed;
    const char* record4;
    const char* record5;
    std::int32_t threePhase;
  } cases[] = {
      {CONTROL_SHEET_SIMULATION, 2, "60.", "50.", "50.", 1},  // the IEC page's own frequency is replaced
      {CONTROL_SHEET_SIMULATION, 3, "60.", "50.", "60.", 1},  // the ANSI page keeps its own
      {CONTROL_SHEET_SIMULATION, 1, "16.7", "16.7", "50.", 0},
      {CONTROL_SHEET_RIMO, 1, "16.7", "16.7", "50.", 0},
      {CONTROL_SHEET_RIMO, 1, "16.70", "16.70", "50.", 1},
      {CONTROL_SHEET_RIMO, 1, " 16.7", " 16.7", "50.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " on page " + std::to_string(c.page));
    // Each case starts from defaults so a frequency typed in an earlier case cannot leak into the
    // next.
    DEFAULTS(state);
    view.edit = [&](ControlDataSheet& sheet) {
      sheet.setText(c.page, controlParamLine(1), c.typed);
      return true;
    };
    // The sheet always opens on its first page; `setText` reaches the case's page regardless.
    STEUERDATEN(state, ui, view, c.sheet, 0, 0, 0);
    EXPECT_EQ(record(CTL_SIM_IEC).param[0], c.record4);
    EXPECT_EQ(record(CTL_SIM_ANSI).param[0], c.record5);
    EXPECT_EQ(state.doc.threePhaseFlag, c.threePhase);
  }
}

// The record 2 code "20" shows as 0, and any other text, even blank or "7", shows as 1. Typing 1
// stores blank, and anything unknown falls back to "20". The record 3 fault type "4" shows as 2,
// and "0", "9" and blank show as 3. Typing 2 stores "4", and 3 or unknown text stores "0".
TEST_F(ControlDataDialog, CodedFieldsShowTheirShownFormAndStoreTheirStoredForm) {
  const struct {
    int line;  // on the RIMO sheet: record 2 code on page 1, record 3 fault type on page 2
    int page;
    const char* stored;
    const char* shown;
    const char* typed;
    const char* storedAfter;
  } cases[] = {
      {kControlCodeLine, 1, "20", "0", "0", "20"}, {kControlCodeLine, 1, "", "1", "1", ""},
      {kControlCodeLine, 1, "7", "1", "x", "20"},  {3, 2, "4", "2", "2", "4"},
      {3, 2, "0", "3", "3", "0"},                  {3, 2, "9", "3", "2", "4"},
      {3, 2, "", "3", "x", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " typed " + c.typed);
    if (c.page == 1) record(CTL_RIMO_LOADFLOW).code = Code2::truncated(c.stored);
    else record(CTL_RIMO_SHORTCIRCUIT).name[2] = Name8::truncated(c.stored);
    // Read before typing, so it holds the form the sheet displayed for the stored value.
    std::string shown;
    view.edit = [&](ControlDataSheet& sheet) {
      shown = trimRight(sheet.text(c.page, c.line));
      sheet.setText(c.page, c.line, c.typed);
      return true;
    };
    rimo();
    EXPECT_EQ(shown, c.shown);
    if (c.page == 1) EXPECT_EQ(record(CTL_RIMO_LOADFLOW).code, c.storedAfter);
    else EXPECT_EQ(record(CTL_RIMO_SHORTCIRCUIT).name[2], c.storedAfter);
  }
}

// Only the exact text "0" stores "0" and clears the flag. Blank, " 0", "1" and "2" all store "1"
// and set it.
TEST_F(ControlDataDialog, ReplacingDisturbanceFilesIsOnUnlessTheSimulationPageSaysExactly0) {
  const struct {
    const char* typed;
    const char* stored;
    std::int32_t replace;
  } cases[] = {{"0", "0", 0}, {"2", "1", 1}, {"", "1", 1}, {" 0", "1", 1}, {"1", "1", 1}};
  for (const auto& c : cases) {
    view.edit = [&](ControlDataSheet& sheet) {
      sheet.setText(1, controlParamLine(7), c.typed);
      return true;
    };
    simulation();
    // Both sides go through `Param6::truncated` so the six-character padding compares alike.
    EXPECT_EQ(record(CTL_SIMULATION).param[6].view(), Param6::truncated(c.stored).view()) << c.typed;
    EXPECT_EQ(state.doc.control.replaceDisturbanceFiles, c.replace) << c.typed;
  }
}

// The busbars give the short-circuit page levels to show, and the frequency and a delay are typed
// before Cancel. Every name, code and parameter of every record must still match the copy. The 20
// kV delay that OK would add, as in the next test, must not appear either.
TEST_F(ControlDataDialog, AnyOtherWayOutLeavesTheControlDataAsTheyWere) {
  record(CTL_RIMO_LOADFLOW).code = Code2::truncated("20");
  record(CTL_RIMO_SHORTCIRCUIT).name[2] = Name8::truncated("4");
  record(CTL_RIMO_SHORTCIRCUIT).param[1] = Param6::truncated("110/25");
  busbar("110.");
  busbar("20.");
  const ControlData before = state.doc.control;
  view.edit = [](ControlDataSheet& sheet) {
    sheet.setText(1, controlParamLine(1), "60.");
    sheet.setText(2, controlParamLine(3), ".05");
    return false;
  };
  EXPECT_EQ(rimo(), -1);
  for (int rec = 1; rec <= ControlData::kRecords; ++rec) {
    const ControlRecord& a = before.record(rec);
    const ControlRecord& b = record(rec);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.name[i].view(), b.name[i].view());
    EXPECT_EQ(a.code.view(), b.code.view());
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.param[i].view(), b.param[i].view()) << rec << " " << i;
  }
  EXPECT_EQ(state.file.savedFlag, 1);
}

// The stored "110/25" shows as .25. The slashless "66" is dropped, and 20 kV, with no stored
// delay, shows .1 and is saved as "20/10". Hidden fields are skipped, so only shown levels are
// collected.
TEST_F(ControlDataDialog, TheShortCircuitPageShowsOneDelayPerVoltageLevel) {
  record(CTL_RIMO_SHORTCIRCUIT).param[1] = Param6::truncated("110/25");
  record(CTL_RIMO_SHORTCIRCUIT).param[2] = Param6::truncated("66");  // no "/": dropped
  busbar("110.");
  busbar("20.");
  std::vector<std::string> labels, values;
  view.edit = [&](ControlDataSheet& sheet) {
    for (int k = 2; k <= 6; ++k) {
      if (!sheet.fieldShown(2, controlParamLine(k))) continue;
      labels.emplace_back(trimRight(sheet.label(2, controlParamLine(k))));
      values.emplace_back(trimRight(sheet.text(2, controlParamLine(k))));
    }
    return true;
  };
  rimo(2);
  EXPECT_EQ(labels, (std::vector<std::string>{"Switching delay 110 kV net [s]", "Switching delay 20 kV net [s]"}));
  EXPECT_EQ(values, (std::vector<std::string>{".25", ".1"}));
  EXPECT_EQ(record(CTL_RIMO_SHORTCIRCUIT).param[1], "110/25");
  EXPECT_EQ(record(CTL_RIMO_SHORTCIRCUIT).param[2], "20/10");
  EXPECT_TRUE(record(CTL_RIMO_SHORTCIRCUIT).param[3].isBlank());
}

// "20./02" is kept on a 20. busbar, so levels match by name rather than by number. "0.3" and "abc"
// both fall back to code 10. Example: 0.69 kV with nothing stored becomes "0.7/10".
TEST_F(ControlDataDialog, DelaysAreStoredByTheirCodeAndLevelsAreFoundByTheirName) {
  const struct {
    const char* kv;
    const char* stored;
    const char* typed;  // nullptr: left as shown
    const char* storedAfter;
  } cases[] = {
      {"20.", "20/05", nullptr, "20/05"}, {"20.", "20/05", ".25", "20/25"}, {"20.", "", ".02", "20/02"},
      {"20.", "", "0.3", "20/10"},        {"20.", "", "abc", "20/10"},      {"20.", "20./02", nullptr, "20./02"},
      // Levels that are not whole kV keep their slot from one opening to
      // the next, and their names fit the slot.
      {"6.3", "6/05", nullptr, "6/05"},   {"10.5", "", ".25", "10/25"},     {"0.69", "", nullptr, "0.7/10"},
      {"0.4", "0.4/25", nullptr, "0.4/25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kv) + " <" + c.stored + ">");
    // A fresh state per case keeps busbars from earlier cases out of the levels. Labels are copied
    // because SetUp loaded them only into `state`.
    AppState fresh;
    fresh.labels = state.labels;
    DEFAULTS(fresh);
    fresh.doc.control.record(CTL_RIMO_SHORTCIRCUIT).param[1] = Param6::truncated(c.stored);
    const std::int32_t h = fresh.doc.table.appendElement(BUS, 2);
    fresh.doc.table.param(h, 1) = Param6::truncated(c.kv);
    view.edit = [&](ControlDataSheet& sheet) {
      if (c.typed != nullptr) sheet.setText(2, controlParamLine(2), c.typed);
      return true;
    };
    // Opening page 1 is the second page, where the delays are.
    STEUERDATEN(fresh, ui, view, CONTROL_SHEET_RIMO, 1, 0, 0);
    EXPECT_EQ(fresh.doc.control.record(CTL_RIMO_SHORTCIRCUIT).param[1].trimmed(), c.storedAfter);
  }
}

// With six levels, the five shown are 380 to 10 kV in params 1 to 5, so 10 kV lands in param 5 and
// 0.4 kV gets no field.
TEST_F(ControlDataDialog, FiveLevelsAtMostAndNoLevelShowsAHeading) {
  for (const char* kv : {"380.", "220.", "110.", "20.", "10.", "0.4"}) busbar(kv);
  int shownFields = 0;
  view.edit = [&](ControlDataSheet& sheet) {
    for (int k = 2; k <= 6; ++k) shownFields += sheet.fieldShown(2, controlParamLine(k)) ? 1 : 0;
    return true;
  };
  rimo(2);
  EXPECT_EQ(shownFields, 5);
  EXPECT_EQ(record(CTL_RIMO_SHORTCIRCUIT).param[5], "10/10");

  AppState empty;
  empty.labels = state.labels;
  DEFAULTS(empty);
  bool heading = false;
  view.edit = [&](ControlDataSheet& sheet) {
    heading = !sheet.fieldShown(2, controlParamLine(2)) && sheet.isHeading(2, controlParamLine(3)) &&
              trimRight(sheet.label(2, controlParamLine(3))) == " Switching delay";
    return true;
  };
  STEUERDATEN(empty, ui, view, CONTROL_SHEET_RIMO, 1, 0, 0);
  EXPECT_TRUE(heading);
}

// The blank-voltage busbar makes level collection open its element dialog on parameter 1 of the
// head row. Cancelling it returns 0 with no sheet shown, the record 2 code untouched and the
// current row restored.
TEST_F(ControlDataDialog, CancellingAnElementDialogWhileLevelsAreCollectedShowsNoSheet) {
  busbar("110.");
  const std::int32_t h = busbar("");
  record(CTL_RIMO_LOADFLOW).code = Code2::truncated("20");
  ui.queueElementDialog(DialogResult::Cancelled);
  state.doc.table.curRow = 1;
  EXPECT_EQ(rimo(), 0);
  EXPECT_EQ(view.shown, 0);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].headRow, h);
  EXPECT_EQ(ui.records()[0].field, (ElementField{0, 1, ElementField::Param}));
  EXPECT_EQ(record(CTL_RIMO_LOADFLOW).code, "20");
  EXPECT_EQ(state.doc.table.curRow, 1);
}

// Example: STEUER_VASTRON opens the simulation sheet on page 3 for ANSI results, on page 2 under
// IEC symbols, and on page 1 for load flow. STEUER_RIMO picks page 2 for result kind 1. STEUER_L
// always opens RIMO page 1 and STEUER_K always RIMO page 2. Each command returns 2 and resets
// `controlDialogKind`.
TEST_F(ControlDataDialog, TheCommandsOpenThePageTheDisplaySettingsSuggest) {
  const struct {
    int (*command)(AppState&, UserInteraction&, ControlDataView&);
    bool iecSymbols;
    int resultKind;  // 0 load flow, 1 IEC, 2 ANSI
    ControlSheetKind sheet;
    int page;
  } cases[] = {
      {STEUER_VASTRON, true, 2, CONTROL_SHEET_SIMULATION, 2},  {STEUER_VASTRON, false, 2, CONTROL_SHEET_SIMULATION, 3},
      {STEUER_VASTRON, false, 0, CONTROL_SHEET_SIMULATION, 1}, {STEUER_RIMO, false, 0, CONTROL_SHEET_RIMO, 1},
      {STEUER_RIMO, false, 1, CONTROL_SHEET_RIMO, 2},          {STEUER_L, false, 2, CONTROL_SHEET_RIMO, 1},
      {STEUER_K, false, 0, CONTROL_SHEET_RIMO, 2},
  };
  for (const auto& c : cases) {
    // A mark in slot 2 of `symbolStandard` selects IEC symbols; a mark in slot 0 does not.
    state.options.symbolStandard = c.iecSymbols ? std::array<std::int32_t, 3>{0, 0, 1} : std::array<std::int32_t, 3>{1, 0, 0};
    state.options.resultKindMarks = {0, 0, 0};
    state.options.resultKindMarks[static_cast<std::size_t>(c.resultKind)] = 1;
    ControlSheetKind sheet = CONTROL_SHEET_NONE;
    int page = 0;
    view.edit = [&](ControlDataSheet& s) {
      sheet = s.kind();
      page = s.openingPage() + 1;
      return false;
    };
    EXPECT_EQ(c.command(state, ui, view), 2);
    EXPECT_EQ(sheet, c.sheet);
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(state.edit.controlDialogKind, CONTROL_SHEET_NONE);
  }
}

// Opening at page index 0 on parameter 4 highlights that line on page 1 only. Page 1 also reports
// help topic 70.
TEST_F(ControlDataDialog, TheRequestedFieldIsHighlightedOnlyWhereTheSheetOpens) {
  int first = -1, second = -1;
  view.edit = [&](ControlDataSheet& sheet) {
    first = sheet.highlightedLine(1);
    second = sheet.highlightedLine(2);
    EXPECT_EQ(sheet.helpTopic(1), 70);
    return false;
  };
  STEUERDATEN(state, ui, view, CONTROL_SHEET_SIMULATION, 0, 4, kControlFieldParam);
  EXPECT_EQ(first, controlParamLine(4));
  EXPECT_EQ(second, 0);
  // Opened on another page of the simulation sheet, nothing is highlighted.
  STEUERDATEN(state, ui, view, CONTROL_SHEET_SIMULATION, 1, 4, kControlFieldParam);
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace kalviro
