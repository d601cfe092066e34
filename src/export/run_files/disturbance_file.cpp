#include "export/run_files/disturbance_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/files/input_card.h"
#include "core/files/line_sink.h"
#include "core/files/own_file.h"
#include "core/files/run_folder.h"
#include "core/files/typed_access.h"
#include "text/fixed_record.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "export/run_files/disturbance_events.h"
#include "export/run_files/fault_derivation.h"
#include "export/run_files/run_file_texts.h"
#include "export/common/export_run.h"

namespace kalviro {

namespace {

constexpr std::string_view kFolder = "DIS";
constexpr std::string_view kTinyInterval = "1.E-6";
// A closing that follows an opening at the same instant comes this much
// later, so that the simulation program keeps their order.
constexpr float kSameInstant = 0.000001f;
constexpr float kNoTime = -1.0f;

constexpr std::int32_t kBreakerPosition = 1;
constexpr std::int32_t kBreakerBranch = 3;
constexpr std::int32_t kBreakerDelay = 3;
constexpr std::int32_t kSwitchingTime = 4;
constexpr std::int32_t kSinglePole = 5;
constexpr std::int32_t kBreakerVoltage = 6;

bool cancelled(int result) { return result != 0; }

bool usableRow(const ElementTable& t, std::int32_t row) {
  return row >= 1 && row <= t.rowsInUse && row <= t.capacity();
}

// The breaker position reads as the number 1 ("1", " 1", "1."): the breaker
// is closed, as the network file writes it; anything else is open.
bool closedBreaker(const ElementTable& t, std::int32_t row) {
  const Param6& position = t.param(row, kBreakerPosition);
  return !position.isBlank() && fortran::readReal(position.view()) == 1.0f;
}

// The existing file stays when the control data say not to replace it
// (parameter 7 of the simulation record reads as 0).
bool keepExistingFiles(const AppState& s) {
  const Param6& replace = s.doc.control.record(CTL_SIMULATION).param[6];
  return !replace.isBlank() && fortran::readReal(replace.view()) == 0.0f;
}

// The branch name and the nominal voltage that every card of the breaker
// carries: the dialog opens on them until they are given.  The breaker is
// left as the current element.  False: cancelled.
bool breakerFields(AppState& s, UserInteraction& ui, std::int32_t row) {
  s.doc.table.curRow = row;
  if (cancelled(TCHECK(s, ui, 0, ElementField::Name, kBreakerBranch, 1))) return false;
  float kv = 0.0f;
  return !cancelled(RCHECK(s, ui, kv, 0, ElementField::Param, kBreakerVoltage, kMandatory));
}

int switchBreaker(DisturbanceEvents& ev, std::int32_t row, float interval) {
  return closedBreaker(ev.state.doc.table, row) ? BRK_OFF(ev, row, interval) : BRK_ON(ev, row, interval);
}

// The instant a listed breaker switches at: its switching time plus its
// delay, as the run control file reads them.  False: cancelled.
bool switchingInstant(AppState& s, UserInteraction& ui, std::int32_t row, float& instant) {
  s.doc.table.curRow = row;
  float delay = 0.0f;
  float at = 0.0f;
  if (cancelled(RCHECK(s, ui, delay, 0, ElementField::Param, kBreakerDelay, kOptional))) return false;
  if (cancelled(RCHECK(s, ui, at, 0, ElementField::Param, kSwitchingTime, kMandatory))) return false;
  instant = at + delay;
  return true;
}

// The breaker the run control file found switching before the fault, the
// listed breaker with the earliest instant (the first event of the run):
// switched one fault delay before the fault enters.  Only one switching
// precedes the fault; the other listed breaker is left out, and the user is
// told so once (`told`).
bool switchingBeforeFault(DisturbanceEvents& ev, bool& told) {
  AppState& s = ev.state;
  ElementTable& t = s.doc.table;
  const ExportWorkBlock& w = s.exportWork;
  const FaultScenarioLists& faults = s.doc.faults;
  if (w.switchingBeforeFault != 1) return true;
  std::int32_t row = 0;
  std::int32_t other = 0;
  float earliest = 0.0f;
  const std::int32_t listed = std::min<std::int32_t>(faults.switchedBreakerCount, 2);
  for (std::int32_t i = 0; i < listed; ++i) {
    const std::int32_t r = faults.switchedBreaker[static_cast<std::size_t>(i)];
    if (!usableRow(t, r)) continue;
    float instant = 0.0f;
    if (!switchingInstant(s, ev.ui, r, instant)) return false;
    if (row == 0 || instant < earliest) {
      other = row;
      row = r;
      earliest = instant;
    } else {
      other = r;
    }
  }
  if (row == 0) return true;
  if (other != 0 && !told) {
    tell(ev.ui, switchingNotConsidered(s.language(), s.faultScenario.lineBreak, t.name(other, kBreakerBranch).view()));
    told = true;
  }
  if (!breakerFields(s, ev.ui, row)) return false;
  if (!closedBreaker(t, row)) return BRK_ON(ev, row, w.faultDelay) == 0;
  const std::optional<IntervalText> delay = intervalText(w.faultDelay);
  if (!delay) {
    refuseInterval(ev, w.faultDelay);
    return false;
  }
  const Name8& branch = t.name(row, kBreakerBranch);
  openingCard(ev, "*", branch, Name8{}, "  ", delay->view(), "66");
  switchCard(ev, branch, "  ", kSwitchOpen, t.param(row, kBreakerVoltage).view(), true);
  return true;
}

// The pole a breaker opens alone (its single-pole field), or all poles.
struct Poles {
  std::string_view letter = "*";
  std::string_view code = "  ";
  bool single() const { return letter != "*"; }
};

Poles polesOf(const ElementTable& t, std::int32_t row) {
  const Param6& field = t.param(row, kSinglePole);
  if (field.isBlank()) return {};
  const std::string two = upperAscii(field.view().substr(0, 2));
  const auto has = [&](char a, char b) { return two.find(a) != std::string::npos || two.find(b) != std::string::npos; };
  if (has('R', 'A')) return {" ", "R "};
  if (has('S', 'B')) return {" ", "S "};
  if (has('T', 'C')) return {" ", "T "};
  return {};
}

struct Scheduled {
  std::int32_t row = 0;
  bool closed = false;  // its switching opens it
  float instant = 0.0f;
};

// Both breakers open at the same instant: one joint opening card when both
// open all poles or both a single pole, else one opening card per breaker,
// the first marked "1.E-6".
void jointOpening(DisturbanceEvents& ev, const Scheduled& a, const Scheduled& b) {
  const ElementTable& t = ev.state.doc.table;
  const Poles pa = polesOf(t, a.row);
  const Poles pb = polesOf(t, b.row);
  const Name8& na = t.name(a.row, kBreakerBranch);
  const Name8& nb = t.name(b.row, kBreakerBranch);
  const std::string_view kvA = t.param(a.row, kBreakerVoltage).view();
  if (pa.single() == pb.single()) {
    openingCard(ev, pa.letter, na, nb, pa.code, "", "66");
    switchCard(ev, na, "  ", kSwitchOpen, kvA, true);
    return;
  }
  openingCard(ev, pa.letter, na, Name8{}, pa.code, "", "66", kTinyInterval);
  switchCard(ev, na, "  ", kSwitchOpen, kvA, true);
  openingCard(ev, pb.letter, nb, Name8{}, pb.code, "", "66");
  switchCard(ev, nb, "  ", kSwitchOpen, t.param(b.row, kBreakerVoltage).view(), true);
}

// Two breakers of the switching-breaker list, each at its switching time
// plus its delay.
bool twoScheduledBreakers(DisturbanceEvents& ev, std::int32_t row1, std::int32_t row2) {
  AppState& s = ev.state;
  ElementTable& t = s.doc.table;
  std::array<Scheduled, 2> b{};
  const std::array<std::int32_t, 2> rows{row1, row2};
  for (std::size_t i = 0; i < 2; ++i) {
    float instant = 0.0f;
    if (!breakerFields(s, ev.ui, rows[i]) || !switchingInstant(s, ev.ui, rows[i], instant)) return false;
    b[i] = {rows[i], closedBreaker(t, rows[i]), instant};
  }

  if (b[0].instant != b[1].instant) {
    // The earlier one lasts until the later one switches.
    const bool firstIsOne = b[0].instant < b[1].instant;
    const Scheduled& first = firstIsOne ? b[0] : b[1];
    const Scheduled& other = firstIsOne ? b[1] : b[0];
    if (switchBreaker(ev, first.row, other.instant - first.instant) != 0) return false;
    return switchBreaker(ev, other.row, kNoTime) == 0;
  }

  if (b[0].closed && b[1].closed) {
    jointOpening(ev, b[0], b[1]);
    return true;
  }
  if (!b[0].closed && !b[1].closed) {
    timeCard(ev, "*", "");
    switchCard(ev, t.name(b[0].row, kBreakerBranch), "  ", kSwitchClosed, t.param(b[0].row, kBreakerVoltage).view(),
               false);
    switchCard(ev, t.name(b[1].row, kBreakerBranch), "  ", kSwitchClosed, t.param(b[1].row, kBreakerVoltage).view(),
               true);
    return true;
  }
  // One closes and the other opens: the closing first, the opening a moment
  // later.
  const Scheduled& closing = b[0].closed ? b[1] : b[0];
  const Scheduled& opening = b[0].closed ? b[0] : b[1];
  if (BRK_ON(ev, closing.row, kSameInstant) != 0) return false;
  return BRK_OFF(ev, opening.row, kNoTime) == 0;
}

// The switching of the listed breakers in a run without a fault.
bool scheduledBreakers(DisturbanceEvents& ev) {
  AppState& s = ev.state;
  const FaultScenarioLists& faults = s.doc.faults;
  std::vector<std::int32_t> rows;
  const std::int32_t listed = std::min<std::int32_t>(faults.switchedBreakerCount, 2);
  for (std::int32_t i = 0; i < listed; ++i) {
    const std::int32_t row = faults.switchedBreaker[static_cast<std::size_t>(i)];
    if (usableRow(s.doc.table, row)) rows.push_back(row);
  }
  if (rows.size() == 2) return twoScheduledBreakers(ev, rows[0], rows[1]);
  if (rows.size() == 1) {
    if (!breakerFields(s, ev.ui, rows[0])) return false;
    return switchBreaker(ev, rows[0], kNoTime) == 0;
  }
  return true;
}

enum class Events { Written, Stop, StartOver };

// The events after the heading; `told` as for switchingBeforeFault.
Events events(DisturbanceEvents& ev, std::int32_t mode, bool& told) {
  AppState& s = ev.state;
  // The short circuits have no time course.
  if (mode == SIM_IEC || mode == SIM_ANSI) return Events::Written;
  if (!switchingBeforeFault(ev, told)) return Events::Stop;
  if (s.doc.faults.faultLocationCount < 1) return scheduledBreakers(ev) ? Events::Written : Events::Stop;
  switch (deriveFaultScenario(s, ev.ui)) {
    case FaultOutcome::Done: break;
    case FaultOutcome::Stop: return Events::Stop;
    case FaultOutcome::StartOver: return Events::StartOver;
  }
  // A fault that exists from the start is part of the network data.
  if (s.exportWork.faultAtStart == 1) return Events::Written;
  return writeFaultScenario(ev) == 0 ? Events::Written : Events::Stop;
}

// The existing file stays, but the network file needs the fault all the
// same: a fault present from the start is part of the network data (its
// phase and earth branches), and the measuring element reads the trip's
// breakers.  So the scenario is derived as for a new file, asking what
// that asks, and nothing is written; the same drawing gives the same
// network file whatever disturbance file lies beside it.
int keptFileScenario(AppState& s, UserInteraction& ui, std::int32_t mode) {
  if (mode == SIM_IEC || mode == SIM_ANSI) return 0;
  for (;;) {
    switch (deriveFaultScenario(s, ui)) {
      case FaultOutcome::Done: return 0;
      case FaultOutcome::Stop: return 1;
      case FaultOutcome::StartOver: break;
    }
  }
}

bool commitInFolder(LineSink& sink, AppState& s, UserInteraction& ui, const FileReplaceOptions& replace) {
  if (!makeRunFolder(std::filesystem::path(sink.path()).parent_path(), ui, s.texts)) return false;
  if (!sink.commit(ui, s.texts, replace)) return false;
  s.exportWork.writtenFiles.push_back(sink.path());
  return true;
}

}  // namespace

std::string disturbanceFilePath(std::string_view netPath) {
  if (netPath.empty()) return {};
  const std::filesystem::path net(netPath);
  const std::filesystem::path inFolder = net.parent_path() / kFolder / net.filename();
  return withExtension(inFolder.string(), "DIS", PathSource::Native);
}

int VAST_DIS_DYNSIM(AppState& s, UserInteraction& ui, std::int32_t mode, const FileReplaceOptions& replace) {
  s.faultScenario.faultEarthed = {0, 0};
  const std::string path = disturbanceFilePath(s.exportWork.netPath);
  if (path.empty()) return 1;
  std::error_code ec;
  if (keepExistingFiles(s) && std::filesystem::exists(path, ec)) return keptFileScenario(s, ui, mode);
  if (!LineSink(path, ownFilesFolder(s.exportWork.netPath)).checkWriteProtection(ui, s.texts)) return 1;

  // A corrected fault type may change every event: the file starts again
  // from its heading.
  bool told = false;
  for (;;) {
    LineSink sink(path, ownFilesFolder(s.exportWork.netPath));
    DisturbanceEvents ev{s, ui, sink};
    sink.line(" ");
    sink.comment(s.language() == Language::German ? " St\xF6rungsdaten" : " Disturbance Data");
    sink.ruler();
    switch (events(ev, mode, told)) {
      case Events::Written:
        sink.line("E");
        return commitInFolder(sink, s, ui, replace) ? 0 : 1;
      case Events::Stop: return 1;
      case Events::StartOver: break;
    }
  }
}

int VAST_DIS_ORVA(AppState& s, UserInteraction& ui, const FileReplaceOptions& replace) {
  // The line writers of the eigenvalue analysis read both earth flags set.
  s.faultScenario.faultEarthed = {1, 1};
  const std::string path = disturbanceFilePath(s.exportWork.netPath);
  if (path.empty()) return 1;
  LineSink sink(path, ownFilesFolder(s.exportWork.netPath));
  if (!sink.checkWriteProtection(ui, s.texts)) return 1;
  // The heading is German in every interface language.
  sink.comment(" St\xF6rungsdaten");
  sink.ruler();
  sink.card(InputCard("*").cardCode("09"));
  sink.line("E");
  return commitInFolder(sink, s, ui, replace) ? 0 : 1;
}

int VAST_DIS(AppState& s, UserInteraction& ui, std::int32_t mode, std::int32_t kind,
             const FileReplaceOptions& replace) {
  switch (kind) {
    case KIND_DYNAMIC:
    case KIND_LOADFLOW: return VAST_DIS_DYNSIM(s, ui, mode, replace);
    case KIND_EIGENVALUES: return VAST_DIS_ORVA(s, ui, replace);
    default: return 0;
  }
}

}  // namespace kalviro
