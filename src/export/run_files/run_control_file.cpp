/*
 * Writes the run control file of a simulation run and, for time-domain modes, prepares the first
 * fault of the scenario on the way. VAST_CTL reads the end time, asking for it again until it can
 * be read, then opens a LineSink on the path beside the network file. Between the section head and
 * "[End]" it writes either the simulation cards or an IEC or ANSI short-circuit section, then
 * commits. simulationCards writes cards 1 and 2, then calls faultAndSwitching, which uses
 * firstFault to fill state.faultScenario and the work block, and picks the first event time of
 * card 3. simulationRunFiles chains this writer, the disturbance file and the plot files, and
 * stops at the first one that fails.
 */
#include "export/run_files/run_control_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "core/files/input_card.h"
#include "core/files/line_sink.h"
#include "core/files/own_file.h"
#include "core/files/run_folder.h"
#include "core/files/typed_access.h"
#include "text/fixed_record.h"
#include "text/form.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "export/run_files/disturbance_file.h"
#include "export/plot/plot_files.h"
#include "export/run_files/run_file_texts.h"
#include "export/common/export_run.h"

namespace kalviro {

namespace {

// The folder beside the network file that holds the file; runControlFilePath puts it between the
// network file's folder and its name.
constexpr std::string_view kFolder = "CTL";
// Written under "[Filter_Files]", in this order, only by the ANSI section.
constexpr std::string_view kFilterLines[] = {
    "(035)INSTALL_PATH\\LOADFL\\ LOADFL.CFG",      "(074)INSTALL_PATH\\LOADFL\\ LOADFLOW_USER1.CFG",
    "(084)INSTALL_PATH\\LOADFL\\ LOADFLOW_USER2.CFG", "(075)INSTALL_PATH\\LOADFL\\ EVAL.CFG",
    "(081)INSTALL_PATH\\LOADFL\\ ANSI_SHORT4.CFG", "(082)INSTALL_PATH\\LOADFL\\ ANSI_SHORT1.CFG",
    "(083)INSTALL_PATH\\LOADFL\\ ANSI_SHORT3.CFG",
};

// The typed checks and dialogs return 0 when the value is accepted; any other result counts as a
// cancel and stops the run.
bool cancelled(int result) { return result != 0; }

// Blank or unreadable fields read as 0 instead of stopping the run, so a missing start or end time
// just shortens the diagram duration computed from them.
float realOr0(const Param6& p) { return fortran::readReal(p.view()).value_or(0.0f); }
std::int32_t intOr0(std::string_view text) { return fortran::readInt(text).value_or(0); }

// A text standing left-aligned in a field of `width`.
std::string left(std::string_view text, std::size_t width) {
  // Longer text is cut to `width` and shorter text is padded with blanks, e.g. left("1.", 6) gives
  // "1." followed by four blanks.
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// The element's head row lies in the table with room for `pages` pages.
bool usableRow(const ElementTable& t, std::int32_t row, std::int32_t pages) {
  // Every one of the `pages` rows from `row` on must lie within capacity, e.g. a head row at 97
  // with 4 pages needs a capacity of at least 100.
  return row >= 1 && row <= t.rowsInUse && row + pages - 1 <= t.capacity();
}

// The tap changer of some existing transformer is switched on: its control
// field holds exactly "1".
bool tapControlOn(const ElementTable& t) {
  // The first-character test turns away a "1" that has blanks before it, whatever trimmed()
  // removes.
  const auto on = [](const Name8& n) { return n.view()[0] == '1' && n.trimmed() == "1"; };
  for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
    if (!t.isLiveHead(h)) continue;
    // A two-winding transformer keeps this field on its fourth row and a three-winding one on its
    // seventh, both in column 3; each is read only when those rows fit in the table.
    if (t.typeOf(h) == TRF && usableRow(t, h, 4) && on(t.name(h + 3, 3))) return true;
    if (t.typeOf(h) == TR3 && usableRow(t, h, 7) && on(t.name(h + 6, 3))) return true;
  }
  return false;
}

bool hasInstrumentTransformer(const ElementTable& t) {
  for (std::int32_t h = 1; h <= t.rowsInUse; ++h)
    if (t.isLiveHead(h) && t.typeOf(h) == WDL) return true;
  return false;
}

// The checks run in order and the first match wins: field 8 of the record equal to 2, then any
// instrument transformer for kinds other than eigenvalues and load flow, then a zero
// threePhaseFlag. The empty result leaves the card field blank.
std::string_view loadFlowVariant(const AppState& s, std::int32_t kind) {
  const ControlRecord& r = s.doc.control.record(CTL_SIMULATION);
  if (fortran::readInt(r.param[7].view()) == 2) return "2";
  if (kind != KIND_EIGENVALUES && kind != KIND_LOADFLOW && hasInstrumentTransformer(s.doc.table)) return "1";
  if (s.doc.threePhaseFlag == 0) return "2";
  return "";
}

// A time of the file in eight characters with three decimals; nothing (and
// told) when it has no room.
std::optional<std::string> eventTime(UserInteraction& ui, const AppState& s, float seconds) {
  // A number that does not fit its width is written as asterisks, e.g. 10000 s needs nine
  // characters with three decimals. The finiteness test also refuses an infinite time.
  const std::string text = fortran::writeF(seconds, 8, 3);
  if (text.find('*') == std::string::npos && std::isfinite(seconds)) return text;
  tell(ui, timeDoesNotFit(s.language() == Language::German ? "Der Zeitpunkt des ersten Ereignisses"
                                                           : "The time of the first event",
                          seconds, 8, s.language()));
  // The message has already been shown here, so the caller only stops.
  return std::nullopt;
}

enum class Prep { Go, Stop };

// The first fault's element: its names, types and voltage into the
// scenario; x becomes its time when it is accepted.
Prep firstFault(AppState& s, UserInteraction& ui, std::string& first, float& x) {
  ElementTable& t = s.doc.table;
  const FaultScenarioLists& faults = s.doc.faults;
  ExportWorkBlock& w = s.exportWork;
  FaultScenarioBlock& f = s.faultScenario;
  const ControlRecord& rec = s.doc.control.record(CTL_SIMULATION);
  // With no fault placed, or an element turned away below, the result is Go and `first`, x and the
  // scenario fields stay as they were.
  if (faults.faultLocationCount < 1) return Prep::Go;
  const std::int32_t r = faults.faultedElement[0];
  // The element is skipped without a message when its two rows do not fit, its head row is not
  // live, or attribute 8 is set.
  if (!usableRow(t, r, 2) || !t.isLiveHead(r) || t.attr(r, 8) != 0) return Prep::Go;
  const bool line = t.typeOf(r) == LIN;
  if (!(line || t.typeOf(r) == BUS) || t.name(r + 1, 1).isBlank()) return Prep::Go;

  // The typed checks below take row offsets from this current row: 1 reads the element's second
  // row and 0 its head row.
  t.curRow = r;
  // x comes in as the end time. A positive fault time makes the first event that field's text plus
  // two blanks. Zero or less marks the fault as present from the start and keeps the end-time
  // text.
  if (cancelled(RCHECK(s, ui, x, 1, ElementField::Param, 3, kOptional))) return Prep::Stop;
  if (x > 0.0f) {
    first = std::string(t.param(r + 1, 3).view()) + "  ";
  } else {
    w.faultAtStart = 1;
    first = std::string(rec.param[3].view()) + "  ";
  }
  struct NameField { std::int32_t row; int column; };
  // A line's three names all sit on its second row. A busbar's names are on its head row (column
  // 1) and its second row (columns 2 and 1).
  const NameField lineNames[] = {{1, 1}, {1, 2}, {1, 3}};
  const NameField busNames[] = {{0, 1}, {1, 2}, {1, 1}};
  for (const NameField& n : line ? lineNames : busNames)
    if (cancelled(TCHECK(s, ui, n.row, ElementField::Name, n.column, 1))) return Prep::Stop;
  // The voltage field is mandatory and sits on the head row: parameter 6 for a line, parameter 1
  // for a busbar.
  const int kvParam = line ? 6 : 1;
  float kv = 0.0f;
  if (cancelled(RCHECK(s, ui, kv, 0, ElementField::Param, kvParam, kMandatory))) return Prep::Stop;

  w.faultElementRow = r;
  f.faultNode = line ? t.name(r + 1, 1) : t.name(r, 1);
  f.faultReferenceNode = t.name(r + 1, 2);
  f.faultBranch[0] = line ? t.name(r + 1, 3) : t.name(r + 1, 1);
  // Upper-cased and cut to five characters, so e.g. "l1e" becomes "L1E".
  f.faultType[0] = FixedText<5>::truncated(upperAscii(t.param(r + 1, 1).view()));
  f.faultKvText = t.param(r, kvParam);
  f.closedResistanceText = Param6::truncated("1.0E-6");
  // A faulted line becomes the relay row only when no measuring row has been set.
  if (line && w.measuringRow == 0) w.relayRow = r;
  return Prep::Go;
}

// The fault and switching preparation between cards 2 and 3; `first` is
// the first event time of card 3.
Prep faultAndSwitching(AppState& s, UserInteraction& ui, std::int32_t kind, float endTime, std::string& first) {
  ElementTable& t = s.doc.table;
  const FaultScenarioLists& faults = s.doc.faults;
  ExportWorkBlock& w = s.exportWork;
  FaultScenarioBlock& f = s.faultScenario;
  const ControlRecord& rec = s.doc.control.record(CTL_SIMULATION);

  // An eigenvalue analysis starts its events at "0.0     " (eight characters). Every other kind
  // starts at the end-time text padded with two blanks to eight.
  first = kind == KIND_EIGENVALUES ? std::string("0.0     ") : std::string(rec.param[3].view()) + "  ";
  // Without an accepted fault, the end time of calculation stands for the
  // fault's time.
  float x = endTime;
  if (firstFault(s, ui, first, x) == Prep::Stop) return Prep::Stop;

  // It starts at infinity so the first breaker read always lowers it; it is used only when at
  // least one breaker was read.
  float earliest = std::numeric_limits<float>::infinity();
  bool switching = false;
  // At most two switched breakers are looked at. A zero or unusable row is skipped and does not
  // count as switching.
  const std::int32_t listed = std::min<std::int32_t>(faults.switchedBreakerCount, 2);
  for (std::int32_t i = 0; i < listed; ++i) {
    const std::int32_t row = faults.switchedBreaker[static_cast<std::size_t>(i)];
    if (row == 0 || !usableRow(t, row, 1)) continue;
    t.curRow = row;
    float delay = 0.0f;
    float at = 0.0f;
    if (cancelled(RCHECK(s, ui, delay, 0, ElementField::Param, 3, kOptional))) return Prep::Stop;
    if (cancelled(RCHECK(s, ui, at, 0, ElementField::Param, 4, kMandatory))) return Prep::Stop;
    // A breaker switches at its delay plus its time, e.g. a delay of 0.02 and a time of 0.1 give
    // 0.12.
    earliest = std::min(earliest, delay + at);
    switching = true;
  }
  if (switching) {
    const std::optional<std::string> text = eventTime(ui, s, earliest);
    if (!text) return Prep::Stop;
    first = *text;
  }

  // For example, a fault at x = 0.5 with earliest switching at 0.12 switches first and delays the
  // fault by 0.38. With the switching at 0.6 instead, the first event goes back to the fault's
  // time and a warning is shown. Without an accepted fault, x is still the end time.
  if (switching && faults.faultLocationCount >= 1) {
    if (earliest < x) {
      w.switchingBeforeFault = 1;
      w.faultDelay = x - earliest;
    } else {
      w.switchingBeforeFault = 0;
      w.faultDelay = 0.0f;
      const std::optional<std::string> text = eventTime(ui, s, x);
      if (!text) return Prep::Stop;
      first = *text;
      tell(ui, switchingAfterFault(s.language(), f.lineBreak));
    }
  } else {
    w.switchingBeforeFault = 0;
    w.faultDelay = 0.0f;
  }

  const std::int32_t second = faults.faultedElement[1];
  // The second fault type comes from the third row of its element; when two faults are not placed,
  // it is cleared so an earlier run's type is not left behind.
  if (faults.faultLocationCount == 2 && usableRow(t, second, 3)) {
    f.faultType[1] = FixedText<5>::truncated(upperAscii(t.param(second + 2, 1).view()));
  } else {
    f.faultType[1].clear();
  }
  return Prep::Go;
}

// A level above 380 kV in use, looked for when the short circuit leaves
// the line capacitances out; one warning.
void highLevelCheck(const AppState& s, UserInteraction& ui, bool ansi) {
  // It stops at the first level in use above 380 kV, so the warning is shown at most once.
  for (int i = 1; i <= VoltageLevelList::kSlots; ++i) {
    const VoltageLevel& level = s.doc.levels.slot(i);
    if (level.inUse != 0 && level.kv > 380.0f) {
      tell(ui, levelAbove380WithoutCapacitances(ansi, s.language()));
      return;
    }
  }
}

std::string polesText(std::int32_t f) {
  // Pole counts 1 to 3 give e.g. "2POL"; anything else gives four blanks, so the kind field always
  // keeps eight characters with " MAX" or " MIN".
  if (f >= 1 && f <= 3) return std::string(1, static_cast<char>('0' + f)) + "POL";
  return "    ";
}

void iecSection(LineSink& sink, const AppState& s, UserInteraction& ui) {
  const ControlRecord& r = s.doc.control.record(CTL_SIM_IEC);
  const std::int32_t f = intOr0(r.name[0].view());
  const std::int32_t c = intOr0(r.name[1].view());
  const std::int32_t k = intOr0(r.param[8].view());
  const std::int32_t p = intOr0(r.name[2].view());
  const std::int32_t m = intOr0(r.flag.view());
  std::string kindField(8, ' ');
  // Only c equal to 1 (MAX) or 2 (MIN) fills the kind field; otherwise it stays eight blanks even
  // when a pole count is set.
  if (c == 1 || c == 2) kindField = polesText(f) + " " + (c == 1 ? "MAX" : "MIN");
  // For example, k = 1 and p = 0 give "3100  ", and k = 0 and p = 1 give "3111  ".
  const std::string option = std::string("31") + (k == 1 ? "0" : "1") + (p == 1 ? "1" : "0") + "  ";
  const std::string tail = std::string("  ") + (m == 1 ? "1" : "0") + "11";
  // The warning is given only when k is 0.
  if (k == 0) highLevelCheck(s, ui, false);
  sink.line("[Short_Circuit]");
  sink.card(InputCard(" ")
                .name(1, left("IEC", 8))
                .name(2, kindField)
                .value(1, r.param[3].view())
                .value(2, r.param[6].view())
                .value(3, r.param[4].view())
                .value(4, r.param[7].view())
                .value(5, r.param[0].view())
                .value(6, "0.4")
                .value(7, option)
                .value(8, " 10 0")
                .value(9, tail));
  sink.line("");
}

void ansiSection(LineSink& sink, const AppState& s, UserInteraction& ui) {
  const ControlRecord& r = s.doc.control.record(CTL_SIM_ANSI);
  const std::int32_t f = intOr0(r.name[0].view());
  const std::int32_t k = intOr0(r.param[8].view());
  // The ANSI kind field fills for pole counts 1 to 3 and always says MAX.
  const std::string kindField = f >= 1 && f <= 3 ? polesText(f) + " MAX" : std::string(8, ' ');
  const std::string option = std::string("31") + (k == 1 ? "0" : "1") + "  ";
  sink.line("[Filter_Files]");
  for (std::string_view l : kFilterLines) sink.line(l);
  sink.line("[Short_Circuit]");
  sink.line("");
  // The section head and an empty line come before the card here, while the IEC card follows its
  // head directly and is followed by the empty line.
  if (k == 0) highLevelCheck(s, ui, true);
  sink.card(InputCard(" ")
                .name(1, left("ANSI", 8))
                .name(2, kindField)
                .value(1, r.param[2].view())
                .value(5, r.param[0].view())
                .value(7, option)
                .value(9, "13111"));
}

// The simulation cards 1 to 3 with the fault and switching preparation.
bool simulationCards(LineSink& sink, AppState& s, UserInteraction& ui, std::int32_t kind, float endTime) {
  const ControlRecord& rec = s.doc.control.record(CTL_SIMULATION);
  const ExportWorkBlock& w = s.exportWork;
  // Field 1 is "1" when the sweep flag is set, and field 2 is "1" only for a load flow with a tap
  // changer switched on.
  sink.card(InputCard(" ")
                .name(1, left("1.", 8))
                .value(1, w.sweepFlag != 0 ? left("1", 6) : "")
                .value(2, kind == KIND_LOADFLOW && tapControlOn(s.doc.table) ? left("1", 6) : "")
                .value(6, rec.param[8].view())
                .value(7, loadFlowVariant(s, kind))
                .cardCode(rec.code.view()));
  sink.card(InputCard("0")
                .value(2, left("1.", 6))
                .value(3, "1.0D-3")
                .value(4, rec.param[1].view())
                .value(5, rec.param[2].view())
                .value(7, left("1", 5))
                .value(8, rec.param[0].view()));

  std::string first;
  // Cards 1 and 2 are already collected by now, but a stop here means the sink is never committed,
  // so the file on disk stays as it was.
  if (faultAndSwitching(s, ui, kind, endTime, first) == Prep::Stop) return false;

  // The diagram's duration, when it has one.
  const float duration = realOr0(rec.param[4]) - realOr0(rec.param[5]);
  std::string durationText;
  if (duration > 0.0f) {
    const FormResult r = FORM(duration, 6);
    if (!r.fits) {
      tell(ui, timeDoesNotFit(s.language() == Language::German ? "Die Dauer des Diagramms" : "The duration of the diagram",
                              duration, 6, s.language()));
      return false;
    }
    durationText = r.text;
  }
  sink.card(InputCard(" ")
                .name(2, first)
                .name(3, std::string(rec.param[3].view()) + "  ")
                .value(2, rec.param[5].view())
                .value(3, durationText)
                .value(6, ".00001")
                .value(7, left("1.", 5))
                .value(8, left("100.", 5))
                .value(9, left(".01", 5)));
  return true;
}

}  // namespace

// The extension is replaced, so e.g. "/data/net/a.net" gives "/data/net/CTL/a.CTL"; an empty path
// gives an empty result, which VAST_CTL treats as a stop.
std::string runControlFilePath(std::string_view netPath) {
  if (netPath.empty()) return {};
  const std::filesystem::path net(netPath);
  const std::filesystem::path inFolder = net.parent_path() / kFolder / net.filename();
  return withExtension(inFolder.string(), "CTL", PathSource::Native);
}

int VAST_CTL(AppState& s, UserInteraction& ui, const RunControlServices& sv, std::int32_t mode, std::int32_t kind) {
  ControlRecord& rec = s.doc.control.record(CTL_SIMULATION);
  ExportWorkBlock& w = s.exportWork;

  // The end time of calculation must read before a screen run of a
  // simulation or an eigenvalue analysis.
  float endTime = realOr0(rec.param[3]);
  // A blank field counts as unreadable here. The sheet is opened again until the field reads, and
  // a missing dialog or a negative result stops the run.
  if (mode == SIM_SCREEN && kind != KIND_LOADFLOW) {
    for (;;) {
      const std::optional<float> end = rec.param[3].isBlank() ? std::nullopt : fortran::readReal(rec.param[3].view());
      if (end) {
        endTime = *end;
        break;
      }
      if (!sv.endTimeDialog || sv.endTimeDialog(s, ui) < 0) return 1;
    }
  }

  const std::string path = runControlFilePath(w.netPath);
  if (path.empty()) return 1;
  // Lines are only collected until the commit, and the write-protection and folder checks come
  // before any line is written.
  LineSink sink(path, ownFilesFolder(s.exportWork.netPath));
  if (!sink.checkWriteProtection(ui, s.texts)) return 1;
  if (!makeRunFolder(std::filesystem::path(path).parent_path(), ui, s.texts)) return 1;

  w.simulationModeCode = intOr0(rec.code.view());
  sink.setMarker(kRunControlMarker);
  sink.line("[Simulation/General]");
  sink.ruler();
  // Modes 0 and above write the simulation cards. Negative modes write three empty lines, followed
  // by a section only for IEC or ANSI.
  if (mode >= 0) {
    if (!simulationCards(sink, s, ui, kind, endTime)) return 1;
  } else {
    for (int i = 0; i < 3; ++i) sink.line("");
    if (mode == SIM_IEC) iecSection(sink, s, ui);
    if (mode == SIM_ANSI) ansiSection(sink, s, ui);
  }
  sink.line("[End]");
  // The path is recorded among the written files only after a successful commit.
  if (!sink.commit(ui, s.texts, sv.replace)) return 1;
  w.writtenFiles.push_back(path);
  return 0;
}

void setFaultCaption(AppState& s, std::int32_t mode) {
  std::string line;
  if (mode == SIM_DISTANCE_FEED) {
    const FaultScenarioBlock& f = s.faultScenario;
    // Only the distance-protection feed fills the caption. Every other mode writes a blank one, so
    // an earlier caption does not stay.
    line = "  Art=" + std::string(f.faultCode[0].view()) + "  Offset=" + std::string(f.faultTimeText[0].view()) +
           "  Ort=" + std::string(f.faultDistanceText[0].view());
  }
  s.doc.plot.caption[3] = FixedText<70>::truncated(line);
}

std::function<bool(AppState&, UserInteraction&, std::int32_t, std::int32_t)> simulationRunFiles(ControlDataView& view) {
  // The lambda keeps `view` by reference, and each call makes fresh services whose default replace
  // options are shared by all three writers.
  return [&view](AppState& s, UserInteraction& ui, std::int32_t mode, std::int32_t kind) {
    RunControlServices services;
    services.endTimeDialog = [&view](AppState& st, UserInteraction& u) {
      return STEUERDATEN(st, u, view, CONTROL_SHEET_SIMULATION, 0, 4, kControlFieldParam);
    };
    if (VAST_CTL(s, ui, services, mode, kind) != 0) return false;
    if (VAST_DIS(s, ui, mode, kind, services.replace) != 0) return false;
    // The caption is set only when threePhaseFlag is nonzero.
    if (s.doc.threePhaseFlag != 0) setFaultCaption(s, mode);
    // The plot description, format and scaling files; a railway run writes
    // all three whatever its mode.
    const PlotFileModes modes = s.doc.threePhaseFlag == 0 ? PlotFileModes::Every : PlotFileModes::NonNegative;
    return writePlotFiles(s, ui, mode, modes, services.replace) == 0;
  };
}

}  // namespace kalviro
