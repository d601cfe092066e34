/*
 * CLEAR empties everything one drawing holds, and DEFAULTS then fills in a new drawing's control
 * data, plot options and editing state, so the two are called in that order; mainCaption builds
 * the window title.
 */
#include "core/model/app_state.h"

namespace kalviro {

namespace {

void set(Param6& p, std::string_view text) { p = Param6::truncated(text); }
void set(Name8& n, std::string_view text) { n = Name8::truncated(text); }

// Only the texts are blanked here; DEFAULTS resets the curves' options.
void clearPlotNames(PlotDefinition& plot) {
  for (auto& line : plot.caption) line.clear();
  for (auto& c : plot.curves) {
    c.firstName.clear();
    c.secondName.clear();
    c.quantityCode.clear();
    c.maximum.clear();
    c.label.clear();
  }
  plot.locusX.firstName.clear();
  plot.locusX.secondName.clear();
  plot.locusY.firstName.clear();
  plot.locusY.secondName.clear();
}

// Defaults are stored as typed texts cut to the field's width and are read later as numbers;
// fields not set here keep what CLEAR left.
void setControlDefaults(ControlData& cd) {
  ControlRecord& sim = cd.record(CTL_SIMULATION);
  sim.code = Code2::truncated("0 ");
  set(sim.param[0], "50.");
  set(sim.param[1], "1.");
  set(sim.param[2], "1.");
  set(sim.param[6], "1");

  ControlRecord& lf = cd.record(CTL_RIMO_LOADFLOW);
  // The nine texts go to param 0 to 8 in order, so "1.E-4" lands in param[1].
  static constexpr std::string_view lfDefaults[9] = {"50.", "1.E-4", "95.", "105.", "1.05",
                                                     "1.0", "0.2",   "1.1", "150"};
  for (int i = 0; i < 9; ++i) set(lf.param[static_cast<std::size_t>(i)], lfDefaults[i]);

  set(cd.record(CTL_RIMO_SHORTCIRCUIT).param[0], "50.");

  ControlRecord& iec = cd.record(CTL_SIM_IEC);
  set(iec.name[0], "3");
  set(iec.name[1], "1");
  set(iec.param[0], "50.");
  set(iec.param[3], "1.05");
  set(iec.param[4], "0.95");
  set(iec.param[6], "1.1");
  set(iec.param[7], "1.0");

  ControlRecord& ansi = cd.record(CTL_SIM_ANSI);
  set(ansi.name[0], "3");
  set(ansi.param[0], "50.");
  set(ansi.param[2], "1.");
}

}  // namespace

void CLEAR(AppState& s) {
  Document& d = s.doc;
  d.table.initArray();
  d.table.rowsInUse = 0;
  d.table.curRow = 0;
  d.table.typeCounts.fill(0);
  d.table.highestSerial = 0;
  d.table.deletionCounter = 0;
  d.nodeNames.clear();
  d.branchNames.clear();
  d.autoNodeCounter = 0;
  d.levels.clearMarks();
  clearPlotNames(d.plot);
  for (auto& r : d.control.records) r.clear();
  d.faults.clear();
  d.probex.clear();
  // The curve count survives startRun, so a new drawing loses the old count only here.
  s.exportWork.plotCurveCount = 0;
  s.options.grid = 0;
}

void DEFAULTS(AppState& s) {
  Document& d = s.doc;
  // Editing state of a new drawing.
  s.options.grid = 0;
  s.file.untitledFlag = 1;
  s.file.importedName = false;
  d.faults.clear();
  // Only the relay's present mark is reset here; CLEAR has already cleared its data.
  d.probex.present = 0;
  s.edit.dialogGuard = 0;
  s.options.showNames = 1;
  d.threePhaseFlag = 1;
  d.table.curRow = 0;
  d.table.rowsInUse = 0;
  d.autoNodeCounter = 0;
  s.edit.editMode = EDIT_MODIFY;
  s.view.scrollX = 0;
  s.view.scrollY = 0;
  s.edit.searchText.clear();
  s.edit.controlDialogKind = 0;

  setControlDefaults(d.control);
  d.control.replaceDisturbanceFiles = 1;
  d.plot.replacePlotFiles = 1;
  for (auto& c : d.plot.curves) c.resetOptions(1);
  d.plot.comtradeSheet.fill(1);
}

// For "NET" when modified: "KALVIRO V7.09   -  *NET"; when unmodified, the asterisk becomes a
// blank, so the name keeps its column.
std::string mainCaption(std::string_view fileName, bool modified) {
  std::string caption = "KALVIRO ";
  caption += kVersionText;
  caption += modified ? "   -  *" : "   -   ";
  caption += fileName;
  return caption;
}

}  // namespace kalviro
