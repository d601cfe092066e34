/*
 * Runs the time-curve, locus and caption dialogs against a drawing as it stands after File > New.
 * PLOTDAT and PLOTTEXT open a dialog and hand it to a PlotDialogViews whose scripted methods play
 * the user and answer OK or Cancel. Constructing TimeCurveDialog or LocusDialog directly loads its
 * rows from the document's plot definition, and accept() writes them back. The tests check how
 * stored kinds, names, codes and older placeholder records open, what OK and Cancel keep, the
 * modified flag, warnings collected by ScriptedInteraction, caption splitting, and that the plot
 * definition survives saving and loading the drawing file.
 */
#include "export/plot/plot_dialogs.h"

#include <gtest/gtest.h>

#include "core/files/drawing_file.h"
#include "core/model/element_types.h"
#include "export/plot/plot_kinds.h"
#include "platform/scripted_interaction.h"
#include "plot_fixture.h"

namespace kalviro::plot {
namespace {

using testing_support::PlotDrawing;

Name8 n8(std::string_view s) { return Name8::truncated(s); }

// A drawing after File > New, with a few nodes and branches.
struct Drawing : PlotDrawing {
  // CLEAR runs before DEFAULTS so the defaults land on an empty state; savedFlag starts at 1 so a
  // test can see OK clear it.
  Drawing() {
    CLEAR(state);
    DEFAULTS(state);
    state.file.drawingPath = (dir.path() / "net.kvr").string();
    state.file.savedFlag = 1;
  }
  // Curves are addressed 1 to 36, like the dialog rows.
  PlotCurve& curve(int n) { return state.doc.plot.curve(n); }
  std::int32_t element(std::int32_t type, std::string_view n1, std::string_view n2, std::string_view name) {
    const auto h = add(type);
    this->name(h, 1, 1, n1);
    this->name(h, 1, 2, n2);
    this->name(h, 1, 3, name);
    return h;
  }
};

// Plays the user: a scripted view runs a step on the dialog and answers OK
// or Cancel.
struct ScriptedViews : PlotDialogViews {
  // Each test fills only the function its dialog uses; calling an empty std::function throws
  // std::bad_function_call.
  std::function<bool(TimeCurveDialog&)> timeCurves;
  std::function<bool(LocusDialog&)> locus;
  std::function<bool(CaptionDialog&)> caption;
  bool runTimeCurves(TimeCurveDialog& d) override { return timeCurves(d); }
  bool runLocus(LocusDialog& d) override { return locus(d); }
  bool runCaption(CaptionDialog& d) override { return caption(d); }
};

// Sets the kind of row n as the list does and runs its callback.
void chooseKind(CurveRowBlock& rows, int n, int position) {
  // Works like the curve-row fixture's choose, but uses EXPECT_EQ, so a wrong row does not stop
  // the test.
  rows.row(n).kind = position;
  EXPECT_EQ(rows.CHGMODE(), n);
}

TEST(TimeCurveDialog, NewDrawingShowsUnusedRowsAndOkStoresThemAndMarksModified) {
  Drawing d;
  ScriptedViews views;
  views.timeCurves = [](TimeCurveDialog& dialog) {
    for (int n = 1; n <= 36; ++n) {
      const CurveRow& r = dialog.rows().row(n);
      EXPECT_EQ(r.kind, POS_UNUSED);
      EXPECT_TRUE(r.codeOn);
      EXPECT_EQ(r.unit, "");
    }
    return true;
  };
  // OK returns 2, stores kind 1 for every curve and clears savedFlag.
  EXPECT_EQ(PLOTDAT(d.state, views), 2);
  for (const PlotCurve& c : d.state.doc.plot.curves) EXPECT_EQ(c.kind, 1);
  EXPECT_EQ(d.state.file.savedFlag, 0);
}

TEST(TimeCurveDialog, CancelKeepsAllButTheUnusedMarkOfNamelessCurves) {
  Drawing d;
  d.node("K1");
  d.curve(1).kind = 2;  // no names
  d.curve(2).kind = 2;
  d.curve(2).firstName = n8("K1");
  d.curve(2).colour = 5;
  // Sheet 3 starts off, so the dialog's change to it would be visible if it were kept.
  d.state.doc.plot.comtradeSheet[3] = 0;
  ScriptedViews views;
  // The scripted user edits a colour, a COMTRADE sheet flag and the replace option, then cancels.
  views.timeCurves = [](TimeCurveDialog& dialog) {
    dialog.rows().row(2).colour = 7;
    dialog.comtrade[3] = 1;
    dialog.replacePlotFiles = 0;
    return false;
  };
  PLOTDAT(d.state, views);
  // Even on Cancel the nameless curve 1 is marked unused, while every edit made in the dialog is
  // dropped and the drawing stays saved.
  EXPECT_EQ(d.curve(1).kind, 1);
  EXPECT_EQ(d.curve(2).kind, 2);
  EXPECT_EQ(d.curve(2).colour, 5);
  EXPECT_EQ(d.state.doc.plot.comtradeSheet[3], 0);
  EXPECT_EQ(d.state.doc.plot.replacePlotFiles, 1);
  EXPECT_EQ(d.state.file.savedFlag, 1);
}

TEST(TimeCurveDialog, OpeningPreparesEachStoredKind) {
  Drawing d;
  d.state.currentLanguage = 0;
  for (const char* n : {"K1", "K2", "K3"}) d.node(n);
  for (const char* b : {"T1", "L1", "G1"}) d.branch(b);
  d.element(TRF, "K1", "", "T1");
  d.element(LIN, "K1", "K2", "L1");
  d.element(GEN, "K3", "", "G1");
  // voltage on K2 / K3, a deleted node, a current on the l.v. side, on a line,
  // active power at the line's second node, machine power per unit, a
  // controller, frequency with a kept second name.
  d.curve(1) = {n8("K2"), n8("K3"), {}, {}, {}, 2, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(2) = {n8("GONE"), {}, {}, {}, {}, 2, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(3) = {n8("l.v. sid"), n8("T1"), {}, {}, {}, 3, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(4) = {{}, n8("L1"), {}, {}, {}, 3, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(5) = {n8("K2"), n8("L1"), {}, {}, {}, 9, 1, 1, 0, 1, {}, {}, {}, {}};
  d.curve(6) = {{}, n8("G1"), Code2::truncated("17"), {}, {}, 4, 1, 1, 0, 1, {}, {}, {}, {}};
  // Stored kind 5 opens as list position 7 with typed names; stored 8 opens as frequency and
  // stored 9 as active power.
  d.curve(7) = {n8("AVR"), n8("G1X"), {}, {}, {}, 5, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(8) = {n8("K1"), n8("KEEP"), {}, {}, {}, 8, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(9) = {{}, n8("G1"), Code2::truncated("99"), {}, {}, 4, 0, 1, 0, 1, {}, {}, {}, {}};
  // Constructing the dialog prepares every row from its curve; prevKind equal to kind shows that
  // no row still waits for CHGMODE.
  TimeCurveDialog dialog(d.state);
  CurveRowBlock& rows = dialog.rows();
  struct Expect {
    int row, kind, sel1, sel2;
    bool codeOn, boxes;
    const char* unit;
  } cases[] = {
      {1, POS_VOLTAGE, 3, 4, true, false, "[kV]"},      {2, POS_VOLTAGE, 1, 1, true, false, "[kV]"},
      {3, POS_CURRENT, 2, 3, true, false, "[kA]"},       {4, POS_CURRENT, 3, 1, true, false, "[kA]"},
      {5, POS_ACTIVE_POWER, 2, 3, true, false, "[pu]"}, {6, POS_MACHINE, 2, 5, false, false, "[pu]"},
      {7, 7, 1, 1, false, true, ""},                     {8, POS_FREQUENCY, 2, 1, true, false, "[mHz]"},
      {9, POS_MACHINE, 2, 1, false, false, ""},
  };
  // K2 and K3 of blank, K1, K2, K3 sit at places 3 and 4. The deleted GONE falls to place 1, and
  // the unknown machine code 99 leaves quantity place 1 with no unit.
  for (const Expect& e : cases) {
    const CurveRow& r = rows.row(e.row);
    EXPECT_EQ(r.kind, e.kind) << e.row;
    EXPECT_EQ(r.prevKind, e.kind) << e.row;
    EXPECT_EQ(r.sel1, e.sel1) << e.row;
    EXPECT_EQ(r.sel2, e.sel2) << e.row;
    EXPECT_EQ(r.codeOn, e.codeOn) << e.row;
    EXPECT_EQ(r.boxesShown, e.boxes) << e.row;
    EXPECT_EQ(r.unit, e.unit) << e.row;
  }
  EXPECT_EQ(rows.row(3).chosen2(), "l.v. side");
  EXPECT_EQ(rows.row(4).list2Size(), 0);
  EXPECT_EQ(rows.row(7).entry1(0), "AVR");
  // Every voltage row shows the one node list of this opening.
  EXPECT_EQ(rows.row(1).list1, rows.row(2).list2);

  // With both lists blank, curve 2 is stored unused. The l.v. side is stored as its 8-character
  // truncation, typed names and the second name KEEP come back unchanged, and code 99 survives.
  dialog.accept();
  EXPECT_EQ(d.curve(2).kind, 1);  // both lists on their blank entry
  EXPECT_TRUE(d.curve(2).firstName.isBlank());
  EXPECT_EQ(d.curve(3).firstName, n8("l.v. sid"));
  EXPECT_TRUE(d.curve(4).firstName.isBlank());
  EXPECT_EQ(d.curve(4).secondName, n8("L1"));
  EXPECT_EQ(d.curve(5).firstName, n8("K2"));
  EXPECT_EQ(d.curve(7).kind, 5);
  EXPECT_EQ(d.curve(7).secondName, n8("G1X"));
  EXPECT_EQ(d.curve(8).secondName, n8("KEEP"));
  EXPECT_EQ(d.curve(9).quantityCode.view(), "99");
}

TEST(TimeCurveDialog, GermanInterfaceDoesNotKnowEnglishSideNames) {
  Drawing d;
  // Language 1 shows German side names. The stored "m.v. sid" is not recognised, so the row falls
  // back to place 2, OS-Seite, of the three sides listed for the TR3 element.
  d.state.currentLanguage = 1;
  d.branch("T1");
  d.element(TR3, "K1", "", "T1");
  d.curve(1) = {n8("m.v. sid"), n8("T1"), {}, {}, {}, 3, 0, 1, 0, 1, {}, {}, {}, {}};
  TimeCurveDialog dialog(d.state);
  EXPECT_EQ(dialog.rows().row(1).sel2, 2);
  EXPECT_EQ(dialog.rows().row(1).chosen2(), "OS-Seite");
  EXPECT_EQ(dialog.rows().row(1).list2Size(), 3);
}

TEST(TimeCurveDialog, StoringNamesByKind) {
  Drawing d;
  d.node("K1");
  d.node("K2");
  TimeCurveDialog dialog(d.state);
  CurveRowBlock& rows = dialog.rows();
  chooseKind(rows, 1, POS_VOLTAGE);
  rows.row(1).sel2 = 3;  // only the second node chosen
  chooseKind(rows, 2, 8);  // speed governor: names typed
  rows.row(2).typed2 = FixedText<20>::truncated("ABCDEFGHIJKL");
  chooseKind(rows, 3, POS_VOLTAGE);  // nothing chosen
  dialog.accept();
  // Voltage with only the second node chosen stores that node as the first name. The 12 typed
  // characters are cut to 8, the governor is stored as kind 6, and the row with nothing chosen is
  // stored unused.
  EXPECT_EQ(d.curve(1).kind, 2);
  EXPECT_EQ(d.curve(1).firstName, n8("K2"));
  EXPECT_TRUE(d.curve(1).secondName.isBlank());
  EXPECT_EQ(d.curve(2).kind, 6);
  EXPECT_TRUE(d.curve(2).firstName.isBlank());
  EXPECT_EQ(d.curve(2).secondName, n8("ABCDEFGH"));
  EXPECT_EQ(d.curve(3).kind, 1);
}

TEST(TimeCurveDialog, OlderCurvesWithoutKind) {
  Drawing d;
  d.node("K1");
  d.branch("G1");
  d.branch("L1");
  d.element(GEN, "K1", "", "G1");
  d.curve(1) = {n8("K1"), {}, {}, {}, {}, 0, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(2) = {{}, n8("G1"), Code2::truncated("77"), {}, {}, 0, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(3) = {{}, n8("L1"), Code2::truncated("RS"), {}, {}, 0, 0, 1, 0, 1, {}, {}, {}, {}};
  TimeCurveDialog dialog(d.state);
  // Curves of kind 0 get a kind from their names and code: a first name alone opens as voltage, G1
  // with code 77 as a machine variable, L1 with code RS as a current at place 3.
  EXPECT_EQ(dialog.rows().row(1).kind, POS_VOLTAGE);
  EXPECT_EQ(dialog.rows().row(1).sel1, 2);
  EXPECT_EQ(dialog.rows().row(2).kind, POS_MACHINE);
  EXPECT_EQ(dialog.rows().row(2).sel1, 2);
  EXPECT_EQ(dialog.rows().row(2).sel2, 2);  // a code not in the table: the first quantity
  EXPECT_EQ(dialog.rows().row(2).entry1(2), "");  // L1 is no machine: its place stays blank
  EXPECT_EQ(dialog.rows().row(3).kind, POS_CURRENT);
  EXPECT_EQ(dialog.rows().row(3).sel1, 3);
}

// An older drawing writes a placeholder beginning "**" where a curve names
// no node: the curve opens as what its other names make it, and OK without
// any change keeps it (a current stays a current, a machine variable a
// machine variable), as the plot files read it; in the locus dialog too.
TEST(TimeCurveDialog, OlderPlaceholderForNoNodeSurvivesAnUnchangedOk) {
  Drawing d;
  d.node("K1");
  d.node("K2");
  d.branch("CABLE1");
  d.branch("G1");
  d.element(GEN, "K1", "", "G1");
  const auto old = [](const char* first, const char* second, const char* code) {
    return PlotCurve{n8(first), n8(second), Code2::truncated(code), {}, FixedText<16>::truncated("I cab"),
                     0, 0, 1, 0, 1, {}, {}, {}, {}};
  };
  d.curve(1) = old("***", "CABLE1", "b");
  d.curve(2) = old("**", "G1", "15");
  d.curve(3) = old("***", "", "b");
  d.curve(4) = old("*K1", "K2", "R");  // one asterisk is a name
  PlotDefinition& plot = d.state.doc.plot;
  plot.locusX.kind = 0;
  plot.locusX.firstName = n8("***");
  plot.locusX.secondName = n8("CABLE1");
  plot.locusX.quantityCode = Code2::truncated("b");

  ScriptedViews views;
  views.timeCurves = [](TimeCurveDialog& dialog) {
    // On opening, the "***" and "**" placeholders give way to the other names; row 3, which holds
    // nothing but a placeholder, opens unused.
    EXPECT_EQ(dialog.rows().row(1).kind, POS_CURRENT);
    EXPECT_EQ(dialog.rows().row(1).chosen1(), "CABLE1");
    EXPECT_EQ(dialog.rows().row(2).kind, POS_MACHINE);
    EXPECT_EQ(dialog.rows().row(3).kind, POS_UNUSED);
    EXPECT_EQ(dialog.rows().row(4).kind, POS_VOLTAGE);
    return true;
  };
  EXPECT_EQ(PLOTDAT(d.state, views), 2);
  // The current is stored with a blank first name and its label unchanged.
  EXPECT_EQ(d.curve(1).kind, 3);
  EXPECT_TRUE(d.curve(1).firstName.isBlank());
  EXPECT_EQ(d.curve(1).secondName, n8("CABLE1"));
  EXPECT_EQ(d.curve(1).label, FixedText<16>::truncated("I cab"));
  EXPECT_EQ(d.curve(2).kind, 4);
  EXPECT_EQ(d.curve(2).secondName, n8("G1"));
  EXPECT_EQ(d.curve(3).kind, 1);
  EXPECT_EQ(d.curve(4).kind, 2);  // "*K1" is no node of the drawing: only K2 is left
  EXPECT_EQ(d.curve(4).firstName, n8("K2"));

  // The locus X axis with the same placeholder opens and is stored as a current too.
  LocusDialog locus(d.state);
  EXPECT_EQ(locus.rows().row(1).kind, POS_CURRENT);
  locus.accept();
  EXPECT_EQ(plot.locusX.kind, 3);
  EXPECT_EQ(plot.locusX.secondName, n8("CABLE1"));
}

TEST(TimeCurveDialog, LabelWithExclamationMarkWarnsPerLabelOfTheSheet) {
  Drawing d;
  TimeCurveDialog dialog(d.state);
  // Rows 7 and 12 lie on sheet 2 and warn once each; row 1 lies on another sheet and is not
  // checked.
  dialog.currentSheet = 2;
  dialog.rows().row(7).label = FixedText<16>::truncated("a!");
  dialog.rows().row(12).label = FixedText<16>::truncated("!");
  dialog.rows().row(1).label = FixedText<16>::truncated("other sheet!");
  ScriptedInteraction ui;
  // One queued Ok answer for each expected warning.
  ui.queueAnswer(MessageAnswer::Ok);
  ui.queueAnswer(MessageAnswer::Ok);
  dialog.CHECKTXT(ui);
  ASSERT_EQ(ui.records().size(), 2u);
  EXPECT_EQ(ui.records()[0].title, "Warning");
  EXPECT_EQ(ui.records()[0].text, "'!' in textnot allowed!");
  d.state.currentLanguage = 1;
  // With currentSheet left as constructed, row 1 is checked, and the warning is worded in German.
  TimeCurveDialog german(d.state);
  german.rows().row(1).label = FixedText<16>::truncated("!");
  ScriptedInteraction ui2;
  ui2.queueAnswer(MessageAnswer::Ok);
  german.CHECKTXT(ui2);
  ASSERT_EQ(ui2.records().size(), 1u);
  EXPECT_EQ(ui2.records()[0].text, "'!' in Beschriftungnicht erlaubt!");
}

TEST(TimeCurveDialog, OptionsUnitsOnlyAfterTheirOk) {
  Drawing d;
  d.node("K1");
  d.curve(1) = {n8("K1"), {}, {}, {}, {}, 2, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(2) = {n8("K1"), {}, {}, {}, {}, 8, 0, 1, 0, 1, {}, {}, {}, {}};
  d.curve(3) = {{}, n8("GX"), {}, {}, {}, 4, 0, 1, 0, 1, {}, {}, {}, {}};
  TimeCurveDialog dialog(d.state);
  CurveRowBlock& rows = dialog.rows();
  // perUnit is set directly, as the options dialog does before its OK; units follow only when
  // optionsAccepted runs.
  rows.row(1).perUnit = 1;
  rows.row(2).perUnit = 1;
  EXPECT_EQ(rows.row(1).unit, "[kV]");  // the options were cancelled
  dialog.optionsAccepted();
  // After optionsAccepted, voltage shows [pu], frequency keeps [mHz] and the machine row without a
  // quantity shows [pu].
  EXPECT_EQ(rows.row(1).unit, "[pu]");
  EXPECT_EQ(rows.row(2).unit, "[mHz]");
  EXPECT_EQ(rows.row(3).unit, "[pu]");  // no quantity chosen
  EXPECT_TRUE(offersPerUnit(POS_FREQUENCY, "  "));
  EXPECT_FALSE(offersPerUnit(POS_ACTIVE_POWER, "  "));
  EXPECT_TRUE(offersPerUnit(POS_MACHINE, "17"));
  EXPECT_FALSE(offersPerUnit(POS_MACHINE, "24"));
  dialog.accept();
  EXPECT_EQ(d.curve(1).perUnit, 1);
}

TEST(LocusDialog, ProgramStartShowsUnusedAxesAndOkStoresZeros) {
  // Only CLEAR, without DEFAULTS or a drawing path: the state at program start.
  AppState s;
  CLEAR(s);
  LocusDialog dialog(s);
  EXPECT_EQ(dialog.rows().row(1).kind, POS_UNUSED);
  EXPECT_EQ(dialog.rows().row(2).kind, POS_UNUSED);
  // OK on two unused axes stores kind 1 with blank names and zeros for range, perUnit, colour and
  // grid.
  dialog.accept();
  for (const LocusAxis* a : {&s.doc.plot.locusX, &s.doc.plot.locusY}) {
    EXPECT_EQ(a->kind, 1);
    EXPECT_TRUE(a->firstName.isBlank());
    EXPECT_EQ(a->range, 0);
    EXPECT_EQ(a->perUnit, 0);
  }
  EXPECT_EQ(s.doc.plot.locusColour, 0);
  EXPECT_EQ(s.doc.plot.locusGrid, 0);
}

TEST(LocusDialog, CurrentSideRoundTripsAndOptionsReachTheDefinitionOnlyWithOk) {
  Drawing d;
  d.branch("T1");
  d.branch("G1");
  d.element(TRF, "K1", "", "T1");
  d.element(GEN, "K1", "", "G1");
  PlotDefinition& plot = d.state.doc.plot;
  // Row 1 is the X axis, a current on the l.v. side of T1; row 2 is the Y axis, machine quantity
  // 17 of G1 in [MW].
  plot.locusX.kind = 3;
  plot.locusX.firstName = n8("l.v. sid");
  plot.locusX.secondName = n8("T1");
  plot.locusY.kind = 4;
  plot.locusY.secondName = n8("G1");
  plot.locusY.quantityCode = Code2::truncated("17");
  plot.locusColour = 2;
  {
    LocusDialog dialog(d.state);
    EXPECT_EQ(dialog.rows().row(1).chosen2(), "l.v. side");
    EXPECT_EQ(dialog.rows().row(2).unit, "[MW]");
    dialog.rows().row(2).perUnit = 1;
    dialog.optionsAccepted();
    EXPECT_EQ(dialog.rows().row(2).unit, "[pu]");
    // Unused keeps the diagram's colour and grid.
    chooseKind(dialog.rows(), 1, POS_UNUSED);
    EXPECT_EQ(dialog.colour(), 2);
    // Back on current: sel1 2 is T1, and after CHGNAM1 refills the sides, sel2 3 is the l.v. side.
    chooseKind(dialog.rows(), 1, POS_CURRENT);
    dialog.rows().row(1).sel1 = 2;  // T1
    dialog.rows().CHGNAM1(1);
    dialog.rows().row(1).sel2 = 3;  // l.v. side
    dialog.accept();
  }
  // The side comes back as its 8-character truncation, perUnit reaches the axis through OK, and
  // the colour stays 2.
  EXPECT_EQ(plot.locusX.firstName, n8("l.v. sid"));
  EXPECT_EQ(plot.locusX.secondName, n8("T1"));
  EXPECT_EQ(plot.locusY.perUnit, 1);
  EXPECT_EQ(plot.locusColour, 2);
}

TEST(CaptionDialog, SplitAndJoin) {
  PlotDefinition plot;
  plot.caption[0] = FixedText<70>::truncated("A");
  plot.caption[2] = FixedText<70>::truncated("C  ");
  // Joining trims trailing blanks and leaves no empty line for the blank middle caption.
  EXPECT_EQ(captionEditText(plot), "A\r\nC");
  struct Case {
    const char* text;
    const char* l1;
    const char* l2;
    const char* l3;
    bool dropped;
  } cases[] = {
      {"A\r\nC", "A", "C", "", false},
      {"", "", "", "", false},
      {"A\r\n\r\nC", "A", "", "C", false},
      {"A\r\nB\r\nC\r\n", "A", "B", "C", false},
      {"A\r\nB\r\nC\r\n\r\n", "A", "B", "C", false},
      {"A\r\nB\r\nC\r\nD\r\nE", "A", "B", "C", true},
  };
  // Lines split on CRLF. Empty lines in between keep their place and trailing empty lines are
  // ignored, while text on a fourth or later line sets droppedText.
  for (const Case& c : cases) {
    const CaptionLines out = splitCaptionText(c.text);
    EXPECT_EQ(out.lines[0].trimmed(), c.l1) << c.text;
    EXPECT_EQ(out.lines[1].trimmed(), c.l2) << c.text;
    EXPECT_EQ(out.lines[2].trimmed(), c.l3) << c.text;
    EXPECT_EQ(out.droppedText, c.dropped) << c.text;
  }
  const CaptionLines longLine = splitCaptionText(std::string(100, 'x'));
  EXPECT_EQ(longLine.lines[0].view(), std::string(70, 'x'));
  EXPECT_TRUE(longLine.lines[1].isBlank());
}

TEST(CaptionDialog, OkStoresAndMarksModifiedAndTellsOfDroppedLines) {
  Drawing d;
  d.state.doc.plot.caption[3] = FixedText<70>::truncated("export only");
  ScriptedViews views;
  views.caption = [](CaptionDialog& dialog) {
    EXPECT_EQ(dialog.text, "");
    dialog.text = "1\r\n2\r\n3\r\n4";
    return true;
  };
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(PLOTTEXT(d.state, views, ui), 2);
  EXPECT_EQ(d.state.doc.plot.caption[2].trimmed(), "3");
  EXPECT_EQ(d.state.doc.plot.caption[3].trimmed(), "export only");
  EXPECT_EQ(d.state.file.savedFlag, 0);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Information);

  d.state.file.savedFlag = 1;
  views.caption = [](CaptionDialog& dialog) {
    dialog.text = "changed";
    return false;
  };
  // Cancel leaves the captions and savedFlag as they were.
  PLOTTEXT(d.state, views, ui);
  EXPECT_EQ(d.state.doc.plot.caption[0].trimmed(), "1");
  EXPECT_EQ(d.state.file.savedFlag, 1);
}

TEST(PlotDefinitionFile, EveryFieldSurvivesSaveAndLoadButTheFourthCaptionLine) {
  Drawing d;
  PlotDefinition& plot = d.state.doc.plot;
  // Every field's value depends on n, and 1 + n % 14 runs through kinds 1 to 14, so fields shifted
  // or curves swapped by save and load would show.
  for (int n = 1; n <= 36; ++n) {
    PlotCurve& c = plot.curve(n);
    const std::string k = std::to_string(n);
    c = {n8("N1-" + k), n8("N2-" + k), Code2::truncated(k), Param6::truncated("1." + k),
         FixedText<16>::truncated("LABEL LABEL 1234"), 1 + n % 14, n % 2, 1 + n % 7, (n + 1) % 2, 1 + n % 3,
         n8("R1V" + k), n8("R2V" + k), FixedText<12>::truncated("REF TEXT 123"), FixedText<12>::truncated("r2-" + k)};
  }
  plot.caption[0] = FixedText<70>::truncated(std::string(70, 'c'));
  // caption[3] is not written to the file, so it must come back blank.
  plot.caption[3] = FixedText<70>::truncated("not stored");
  plot.locusX = LocusAxis{};
  plot.locusX.kind = 3;
  plot.locusX.firstName = n8("h.v. sid");
  plot.locusX.secondName = n8("T1");
  plot.locusX.quantityCode = Code2::truncated("RS");
  plot.locusX.maximum = Param6::truncated("2.5");
  plot.locusX.label = FixedText<16>::truncated("I(T1)");
  plot.locusX.range = 2;
  plot.locusX.perUnit = 1;
  plot.locusY = plot.locusX;
  plot.locusY.kind = 9;
  plot.locusColour = 4;
  plot.locusGrid = 1;
  plot.comtradeSheet = {1, 0, 1, 0, 0, 1};
  plot.replacePlotFiles = 0;
  // Renders the whole drawing file from the state and parses it back under the same path.
  const LoadResult r = parseDrawing(renderDrawingFile(d.state), d.state.file.drawingPath, {});
  ASSERT_TRUE(r.loaded());
  const PlotDefinition& back = r.doc.plot;
  for (int n = 1; n <= 36; ++n) {
    const PlotCurve& a = plot.curve(n);
    const PlotCurve& b = back.curve(n);
    EXPECT_EQ(a.firstName.view(), b.firstName.view()) << n;
    EXPECT_EQ(a.secondName.view(), b.secondName.view()) << n;
    EXPECT_EQ(a.quantityCode.view(), b.quantityCode.view()) << n;
    EXPECT_EQ(a.maximum.view(), b.maximum.view()) << n;
    EXPECT_EQ(a.label.view(), b.label.view()) << n;
    EXPECT_EQ(a.kind, b.kind) << n;
    EXPECT_EQ(a.perUnit, b.perUnit) << n;
    EXPECT_EQ(a.colour, b.colour) << n;
    EXPECT_EQ(a.grid, b.grid) << n;
    EXPECT_EQ(a.range, b.range) << n;
    EXPECT_EQ(a.referenceValue1.view(), b.referenceValue1.view()) << n;
    EXPECT_EQ(a.referenceValue2.view(), b.referenceValue2.view()) << n;
    EXPECT_EQ(a.referenceText1.view(), b.referenceText1.view()) << n;
    EXPECT_EQ(a.referenceText2.view(), b.referenceText2.view()) << n;
  }
  EXPECT_EQ(back.caption[0].view(), plot.caption[0].view());
  EXPECT_TRUE(back.caption[3].isBlank());
  // Compares both locus axes field by field; Y is a copy of X with kind 9.
  for (const auto& [a, b] : {std::pair{&plot.locusX, &back.locusX}, std::pair{&plot.locusY, &back.locusY}}) {
    EXPECT_EQ(a->kind, b->kind);
    EXPECT_EQ(a->firstName.view(), b->firstName.view());
    EXPECT_EQ(a->secondName.view(), b->secondName.view());
    EXPECT_EQ(a->quantityCode.view(), b->quantityCode.view());
    EXPECT_EQ(a->maximum.view(), b->maximum.view());
    EXPECT_EQ(a->label.view(), b->label.view());
    EXPECT_EQ(a->range, b->range);
    EXPECT_EQ(a->perUnit, b->perUnit);
  }
  EXPECT_EQ(back.locusColour, 4);
  EXPECT_EQ(back.locusGrid, 1);
  EXPECT_EQ(back.comtradeSheet, plot.comtradeSheet);
  EXPECT_EQ(back.replacePlotFiles, 0);
}

}  // namespace
}  // namespace kalviro::plot
