#include "export/measuring_pass.h"

#include <algorithm>
#include <cmath>

#include "core/files/typed_access.h"
#include "text/fortran_number.h"
#include "export/common/simulation_texts.h"

namespace kalviro {

namespace {

// The fields of the measuring element's second page, as offsets from its
// head row and columns.
constexpr std::int32_t kPage2 = 1;
constexpr int kMaxCurrent = 4;
constexpr int kMaxVoltage = 5;
constexpr int kProtectionType = 6;

constexpr std::int32_t kDistance = 1;
constexpr std::int32_t kClosedLoop = 1;
constexpr std::int32_t kOpenLoop = 2;

constexpr std::int32_t kManySteps = 100000;

// A mandatory number of page 2 that the caller finds unusable is asked for
// again; the dialog shows the value as typed, so a cancel loses nothing.
// `usable` tells a value it accepts; false when the user cancelled.
template <typename Usable>
bool fetchUntilUsable(AppState& s, UserInteraction& ui, float& value, std::int32_t kind, int column, Usable&& usable) {
  if (RCHECK(s, ui, value, kPage2, kind, column, kMandatory) != 0) return false;
  while (!usable(value)) {
    if (RCHECK2(s, ui, value, value, kPage2, kind, column, kMandatory) != 0) return false;
  }
  return true;
}

// Integer part 1, 2 or 3.  The tests on the float come first, so no value
// out of the integer range is ever converted.
bool fetchProtectionType(AppState& s, UserInteraction& ui, std::int32_t& type) {
  float v = 0.0f;
  if (!fetchUntilUsable(s, ui, v, ElementField::Param, kProtectionType,
                        [](float x) { return x >= 1.0f && x < 4.0f; }))
    return false;
  type = static_cast<std::int32_t>(v);
  return true;
}

// Rounded to the nearest integer, halves away from zero: 1 from 0.5 up to
// below 1.5, 2 from 1.5 up to below 2.5.
std::int32_t roundedMode(float v) {
  if (v >= 0.5f && v < 1.5f) return kClosedLoop;
  if (v >= 1.5f && v < 2.5f) return kOpenLoop;
  return 0;
}

bool fetchCalculationMode(AppState& s, UserInteraction& ui, std::int32_t& mode) {
  float v = 0.0f;
  if (!fetchUntilUsable(s, ui, v, ElementField::MidCode, 0, [](float x) { return roundedMode(x) != 0; }))
    return false;
  mode = roundedMode(v);
  return true;
}

bool fetchLimits(AppState& s, UserInteraction& ui) {
  ExportWorkBlock& w = s.exportWork;
  if (RCHECK(s, ui, w.maxCurrent, kPage2, ElementField::Param, kMaxCurrent, kMandatory) != 0) return false;
  if (w.protectionType != kDistance) return true;
  return RCHECK(s, ui, w.maxVoltage, kPage2, ElementField::Param, kMaxVoltage, kMandatory) == 0;
}

// A closed loop: many time steps want a larger plot buffer of the program;
// steps that cannot be counted stop the run.
bool timeStepCheck(AppState& s, UserInteraction& ui) {
  const std::optional<std::int32_t> n = timeStepCount(s);
  if (!n) {
    const ControlRecord& r = s.doc.control.record(CTL_SIMULATION);
    tell(ui, timeStepsUnusable(r.param[1].view(), r.param[2].view(), s.language()));
    return false;
  }
  if (*n > kManySteps) tell(ui, manyTimeSteps(*n, s.language()));
  return true;
}

MeasuringPassResult evaluate(AppState& s, UserInteraction& ui, std::int32_t h) {
  ExportWorkBlock& w = s.exportWork;
  const Code2& code = s.doc.table.code(h);
  const auto cancelled = MeasuringPassResult::Cancelled;
  if (code == "1 " || code == "9 ") {
    w.probexEvaluation = 1;
    w.forcedClosedLoop = code == "9 " ? 1 : 0;
    if (!fetchProtectionType(s, ui, w.protectionType)) return cancelled;
    if (w.forcedClosedLoop != 0) {
      w.calculationMode = kClosedLoop;
    } else if (!fetchCalculationMode(s, ui, w.calculationMode)) {
      return cancelled;
    }
    if (w.calculationMode == kClosedLoop && !timeStepCheck(s, ui)) return MeasuringPassResult::Stopped;
    return fetchLimits(s, ui) ? MeasuringPassResult::Done : cancelled;
  }
  w.probexEvaluation = 0;
  float v = 0.0f;
  if (RCHECK(s, ui, v, kPage2, ElementField::MidCode, 0, kMandatory) != 0) return cancelled;
  // Without evaluation only an open loop needs the protection data.
  if (roundedMode(v) != kOpenLoop) return MeasuringPassResult::Done;
  w.calculationMode = kOpenLoop;
  if (!fetchProtectionType(s, ui, w.protectionType)) return cancelled;
  return fetchLimits(s, ui) ? MeasuringPassResult::Done : cancelled;
}

}  // namespace

std::optional<std::int32_t> timeStepCount(const AppState& state) {
  const ControlRecord& r = state.doc.control.record(CTL_SIMULATION);
  const std::optional<float> integration = fortran::readReal(r.param[1].view());
  const std::optional<float> plot = fortran::readReal(r.param[2].view());
  if (!integration || !plot || *integration == 0.0f) return std::nullopt;
  // In single precision, as the program counts them.
  const float q = *plot / *integration;
  if (!std::isfinite(q) || q >= 2147483648.0f || q <= -2147483648.0f) return std::nullopt;
  return static_cast<std::int32_t>(q);
}

MeasuringPassResult measuringElementPass(AppState& s, UserInteraction& ui) {
  ElementTable& t = s.doc.table;
  ExportWorkBlock& w = s.exportWork;
  // The element's second page must lie in the table.
  const std::int32_t last = std::min(t.rowsInUse, t.capacity() - 1);
  for (t.curRow = 1; t.curRow <= last; ++t.curRow) {
    const std::int32_t h = t.curRow;
    if (t.typeOf(h) != PRB || t.attr(h, 8) != 0 || !t.isLiveHead(h)) continue;
    // Also with neither a fault placed nor a protected object recorded.
    if (s.doc.probex.links[1] == s.doc.faults.faultedElement[0]) w.relayRow = h;
    w.measuringRow = h;
    return evaluate(s, ui, h);
  }
  return MeasuringPassResult::Done;
}

}  // namespace kalviro
