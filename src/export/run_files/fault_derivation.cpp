/*
 * Derives a run's fault scenario from the element table. tripPreparation picks the protection page
 * and the trip mode. deriveFault fills each fault's time, distance and voltage texts, and its kind
 * code and phase texts, from the fault type letters. breakerSearch finds up to two breakers named
 * on the protection page and works out their order, delays, reclosing dead time and five-character
 * time texts. deriveFaultScenario calls these in that order, all writing into state.faultScenario;
 * because RCHECK and TCHECK act on the table's current row, each step sets curRow before its
 * checks, and a corrected fault type returns StartOver so the caller derives everything again.
 */
#include "export/run_files/fault_derivation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/files/typed_access.h"
#include "text/fixed_record.h"
#include "text/fortran_number.h"
#include "export/run_files/run_file_texts.h"

namespace kalviro {

namespace {

constexpr std::int32_t kLinePage1 = 0;
constexpr std::int32_t kFaultPage = 1;          // page 2: fault data
constexpr std::int32_t kLineProtection = 4;     // page 5: protection
constexpr std::int32_t kRelayOwnPage = 0;
constexpr std::int32_t kBusbarOwnPage = 1;      // a busbar's trip data are on its fault page
// Parameter indices on the protection page (trip value, operating time, reclosing cycle, reach,
// zone-two delay), on a busbar's fault page (trip time), and on a breaker's own row (branch name,
// delay).
constexpr int kTripValue = 1;
constexpr int kOperatingTime = 3;
constexpr int kReclosingCycle = 4;
constexpr int kReach = 8;
constexpr int kZoneTwoDelay = 9;
constexpr int kBusbarTripTime = 7;
constexpr int kBreakerBranch = 3;
constexpr int kBreakerDelay = 3;
// A calculation mode equal to this value forces the relay-based trip mode to 0 in tripPreparation.
constexpr double kClosedLoop = 1;

// Any nonzero result of a check is taken as the user cancelling, and the caller stops.
bool cancelled(int result) { return result != 0; }

// An element row the table can hold, with room for `pages` pages.
bool usableRow(const AppState& s, std::int32_t row, std::int32_t pages) {
  const ElementTable& t = s.doc.table;
  // Every page row..row+pages-1 must fit in the table and the head row must be in use; for
  // example, row 10 with 5 pages needs a capacity of at least 14.
  return row >= 1 && row + pages - 1 <= t.capacity() && row <= t.rowsInUse;
}

// The trip value rounded to the nearest integer, halves away from zero;
// values beyond the field's range count as no trip kind at all.
std::int16_t roundedTrip(float v) {
  // For example, 1.5 gives 2, -1.5 gives -2, 2.4 gives 2, and 40000 or NaN gives 0.
  if (!std::isfinite(v) || std::fabs(v) > 32000.0f) return 0;
  return static_cast<std::int16_t>(std::lround(v));
}

// The type is uppercased first and then cut to five characters.
FixedText<5> upperFive(const Param6& p) { return FixedText<5>::truncated(upperAscii(p.view())); }

void show(UserInteraction& ui, const SimulationMessage& m) { tell(ui, m); }

// ---- per-fault trip rules ----

bool zoneTwoRule(AppState& s, UserInteraction& ui, ZoneTwoDelays& zone) {
  FaultScenarioBlock& f = s.faultScenario;
  float coupling = 0.0f;
  if (cancelled(RCHECK(s, ui, coupling, kLineProtection, ElementField::Code, 0, kOptional))) return false;
  // The zone-two delays apply only to trip mode 1 and only when the coupling code is not 1;
  // otherwise both stay 0.
  if (f.tripMode != 1 || coupling == 1.0f) return true;
  float reach = 0.0f;
  if (cancelled(RCHECK(s, ui, reach, kLineProtection, ElementField::Param, kReach, kOptional))) return false;
  // The reach is a percentage of the line; a reach of 0, of 100 or more, or a negative one leaves
  // the delays unset.
  if (!(reach > 0.0f && reach < 100.0f)) return true;
  const float r = reach / 100.0f;
  float length = 0.0f;
  float distance = 0.0f;
  if (cancelled(RCHECK(s, ui, length, kLinePage1, ElementField::Param, 1, kMandatory))) return false;
  if (cancelled(RCHECK(s, ui, distance, kFaultPage, ElementField::Param, 2, kMandatory))) return false;
  // x is the fault's fraction along the line. With reach 80 (r = 0.8) and length 10, distance 9
  // gives x = 0.9, so the start end gets the delay; distance 1 gives x = 0.1 < 0.2, so the end
  // does; distance 5 sets neither.
  const float x = distance / length;
  float delay = 0.0f;
  if (x > r) {
    if (cancelled(RCHECK(s, ui, delay, kLineProtection, ElementField::Param, kZoneTwoDelay, kOptional))) return false;
    zone.lineStart = delay;
  } else if (x < 1.0f - r) {
    if (cancelled(RCHECK(s, ui, delay, kLineProtection, ElementField::Param, kZoneTwoDelay, kOptional))) return false;
    zone.lineEnd = delay;
  }
  return true;
}

bool busbarTripRule(AppState& s, UserInteraction& ui) {
  float t = 0.0f;
  if (cancelled(RCHECK(s, ui, t, kFaultPage, ElementField::Param, kBusbarTripTime, kOptional))) return false;
  // A trip time of zero or less leaves the trip mode as tripPreparation set it.
  if (t > 0.0f) s.faultScenario.tripMode = 1;
  return true;
}

// ---- fault kinds ----

struct TwoLetterRule {
  // Two-letter prefixes compared with the first two letters of the type; empty entries never
  // match.
  std::string_view pairs[3];   // first two letters
  // Only two-phase rows list earthed forms; an unlisted three-letter form counts as a two-phase
  // fault without earth.
  std::string_view earthed[3]; // first three letters of the earthed forms
  bool onePhase;
  // code is written for one-phase and earthed faults, codeWithoutEarth for two-phase faults
  // without earth.
  std::string_view code, codeWithoutEarth;
  std::string_view phaseCode, phase1, phase2, voltagePhase, maximumPhases;
};

// Compared top to bottom; the first match decides.
constexpr TwoLetterRule kRules[] = {
    {{"AG", "AT", "RE"}, {}, true, "1 ", "", "RR", "  ", " R", " R", "ST"},
    {{"BG", "BT", "SE"}, {}, true, "2 ", "", "SS", "  ", " S", " S", "RT"},
    {{"CG", "CT", "TE"}, {}, true, "3 ", "", "TT", "  ", " T", " T", "RS"},
    {{"AB", "RS"}, {"ABG", "ABT", "RSE"}, false, "4 ", "7 ", "RS", " R", " S", " R", "RS"},
    {{"BA", "SR"}, {"BAG", "BAT", "SRE"}, false, "4 ", "7 ", "SR", " R", " S", " S", "SR"},
    {{"BC", "ST"}, {"BCG", "BCT", "STE"}, false, "5 ", "8 ", "ST", " S", " T", " S", "ST"},
    {{"CB", "TS"}, {"CBG", "CBT", "TSE"}, false, "5 ", "8 ", "TS", " S", " T", " T", "TS"},
    {{"CA", "TR"}, {"CAG", "CAT", "TRE"}, false, "6 ", "9 ", "TR", " T", " R", " T", "TR"},
    {{"AC", "RT"}, {"ACG", "ACT", "RTE"}, false, "6 ", "9 ", "RT", " T", " R", " R", "RT"},
};

bool oneOf(std::string_view s, const std::string_view (&list)[3]) {
  // Skipping empty entries keeps an unused third slot from matching an empty or short prefix.
  return std::any_of(std::begin(list), std::end(list), [&](std::string_view x) { return !x.empty() && s == x; });
}

void blankPhases(FaultScenarioBlock& f, std::size_t i) {
  f.faultTwoPhase[i].clear();
  f.faultPhaseCode[i].clear();
  f.faultPhase1[i].clear();
  f.faultPhase2[i].clear();
  f.faultVoltagePhase[i].clear();
  f.faultMaximumPhases[i].clear();
}

bool twoLetterRule(FaultScenarioBlock& f, std::size_t i, std::string_view type) {
  // A type shorter than two letters gives a shorter view here and matches no rule.
  const std::string_view two = type.substr(0, 2);
  const std::string_view three = type.substr(0, 3);
  for (const TwoLetterRule& r : kRules) {
    if (!oneOf(two, r.pairs)) continue;
    if (r.onePhase) {
      f.faultEarthed[i] = 1;
      f.faultCode[i] = Code2::truncated(r.code);
    } else if (oneOf(three, r.earthed)) {
      f.faultEarthed[i] = 1;
      f.faultCode[i] = Code2::truncated(r.code);
    } else {
      f.faultCode[i] = Code2::truncated(r.codeWithoutEarth);
    }
    // "*" marks a two-phase fault and a blank marks a one-phase fault.
    f.faultTwoPhase[i] = FixedText<1>::truncated(r.onePhase ? " " : "*");
    f.faultPhaseCode[i] = Code2::truncated(r.phaseCode);
    f.faultPhase1[i] = Code2::truncated(r.phase1);
    f.faultPhase2[i] = Code2::truncated(r.phase2);
    f.faultVoltagePhase[i] = Code2::truncated(r.voltagePhase);
    f.faultMaximumPhases[i] = Code2::truncated(r.maximumPhases);
    return true;
  }
  return false;
}

// A fault between the two lines of the coupled pair: false when the
// letters are no valid notation (the dialog then opens on the type).
bool intersystemPhases(FaultScenarioBlock& f, std::size_t i, std::string_view type) {
  const auto phaseLetter = [](char c) { return std::string_view("RSTABC").find(c) != std::string_view::npos; };
  std::string_view maximum, voltage;
  // For example, "RSP" gives maximum phases "ST" and voltage phase " R", and then the second
  // letter "S" is checked.
  switch (type[0]) {
    case 'R': case 'A': maximum = "ST"; voltage = " R"; break;
    case 'S': case 'B': maximum = "RT"; voltage = " S"; break;
    case 'T': case 'C': maximum = "RS"; voltage = " T"; break;
    default: return false;
  }
  if (!phaseLetter(type[1])) return false;
  f.faultMaximumPhases[i] = Code2::truncated(maximum);
  f.faultVoltagePhase[i] = Code2::truncated(voltage);
  // The second phase is always " R" for this kind of fault.
  f.faultPhase2[i] = Code2::truncated(" R");
  return true;
}

// The fault type does not match: the dialog on it; after OK the corrected
// type is taken and everything is derived again.
FaultOutcome askFaultType(AppState& s, UserInteraction& ui, int k) {
  const std::int32_t page = k;  // page offset of fault k's page
  // This opens the dialog on the type field of fault k's page, on the faulted element's row that
  // deriveFault made current.
  if (cancelled(TCHECK(s, ui, page, ElementField::Param, 1, 0))) return FaultOutcome::Stop;
  const std::int32_t h = s.doc.table.curRow;
  // The corrected type is read back from the table, so the next pass derives from the new letters.
  s.faultScenario.faultType[static_cast<std::size_t>(k - 1)] = upperFive(s.doc.table.param(h + page, 1));
  return FaultOutcome::StartOver;
}

// ---- breaker search ----

struct Found {
  // Rows taken so far, indexed in step with tripBreakerCount.
  std::array<std::int32_t, 2> rows{};
};

bool breakerMatches(const AppState& s, std::int32_t r, const Name8& a, const Name8& b) {
  const ElementTable& t = s.doc.table;
  // Only live head rows of breakers whose attribute 8 is zero can match.
  if (t.typeOf(r) != BRK || t.attr(r, 8) != 0 || !t.isLiveHead(r)) return false;
  const Name8& branch = t.name(r, kBreakerBranch);
  // A blank name would match every breaker without a branch name.
  return (!a.isBlank() && branch == a) || (!b.isBlank() && branch == b);
}

// Scans the table for breakers named `a` or `b` while fewer than two are
// found; `delayOf` gives the delay added to a breaker's own.  False: the
// user cancelled.
template <typename DelayOf>
bool scanBreakers(AppState& s, UserInteraction& ui, const Name8& a, const Name8& b, Found& found, DelayOf&& delayOf) {
  FaultScenarioBlock& f = s.faultScenario;
  ElementTable& t = s.doc.table;
  const std::int32_t last = t.rowsInUse;
  // tripBreakerCount is shared by the main and backup scans, so the two scans together take at
  // most two breakers.
  for (std::int32_t r = 1; r <= last && f.tripBreakerCount < 2; ++r) {
    if (!breakerMatches(s, r, a, b)) continue;
    const auto already = std::find(found.rows.begin(), found.rows.begin() + f.tripBreakerCount, r);
    // A row taken by the main scan is skipped, so the backup scan cannot take the same breaker
    // again.
    if (already != found.rows.begin() + f.tripBreakerCount) continue;
    // The checks below act on the breaker's row.
    t.curRow = r;
    // The name as matched decides the extra delay; the stored name is read again after the check,
    // which may have changed it.
    const Name8 matched = t.name(r, kBreakerBranch);
    if (cancelled(TCHECK(s, ui, 0, ElementField::Name, kBreakerBranch, 1))) return false;
    float d = 0.0f;
    if (cancelled(RCHECK(s, ui, d, 0, ElementField::Param, kBreakerDelay, kOptional))) return false;
    double extra = 0.0;
    if (!delayOf(matched, extra)) return false;
    const std::size_t n = static_cast<std::size_t>(f.tripBreakerCount);
    found.rows[n] = r;
    f.tripBreaker[n] = t.name(r, kBreakerBranch);
    // For example, an own delay of 0.05 with 0.3 extra gives 0.35.
    f.tripBreakerDelay[n] = static_cast<double>(d) + extra;
    ++f.tripBreakerCount;
  }
  return true;
}

bool timeText(UserInteraction& ui, const AppState& s, FixedText<5>& out, double seconds, bool tinyForZero,
              std::string_view what) {
  const std::optional<FixedText<5>> text = tripTimeText(seconds, tinyForZero);
  if (!text) {
    show(ui, timeDoesNotFit(what, static_cast<float>(seconds), 5, s.language()));
    return false;
  }
  out = *text;
  return true;
}

enum class SearchStep { Found, SearchAgain, Stop };

SearchStep searchOnce(AppState& s, UserInteraction& ui, const ZoneTwoDelays& zone) {
  FaultScenarioBlock& f = s.faultScenario;
  ElementTable& t = s.doc.table;
  const std::int32_t relay = s.exportWork.relayRow;
  const std::int32_t page = f.protectionPage;
  // The count and the backup flag are reset on each pass, so a SearchAgain pass starts from
  // scratch.
  f.tripBreakerCount = 0;
  f.backupTrip = 0;
  const Name8 n1 = t.name(relay + page, 1);
  const Name8 n2 = t.name(relay + page, 2);
  if (!n1.isBlank() || !n2.isBlank()) {
    Found found;
    const bool mainOk = scanBreakers(s, ui, n1, n2, found, [&](const Name8& name, double& extra) {
      // The breaker named first on the page gets the line start's zone-two delay, and any other
      // gets the line end's.
      extra = name == n1 ? zone.lineStart : zone.lineEnd;
      return true;
    });
    if (!mainOk) return SearchStep::Stop;
    const bool backupPage = usableRow(s, relay, page + 2);
    // A backup breaker is looked for only when exactly one main breaker was found, the relay is a
    // line, and the page after the protection page fits in the table.
    if (f.tripBreakerCount == 1 && t.typeOf(relay) == LIN && backupPage) {
      const Name8 b1 = t.name(relay + page + 1, 1);
      const Name8 b2 = t.name(relay + page + 1, 2);
      if (!b1.isBlank() || !b2.isBlank()) {
        const bool backupOk = scanBreakers(s, ui, b1, b2, found, [&](const Name8&, double& extra) {
          // The backup protection's own operating time, read on the
          // relay's row (a text that is no number opens the dialog).
          const std::int32_t breakerRow = t.curRow;
          // The operating time is on the relay's next page, so the relay row is made current for
          // the check and the breaker's row is restored afterwards.
          t.curRow = relay;
          float operating = 0.0f;
          const bool ok = !cancelled(RCHECK(s, ui, operating, page + 1, ElementField::Param, kOperatingTime, kOptional));
          t.curRow = breakerRow;
          extra = operating;
          f.backupTrip = 1;
          return ok;
        });
        if (!backupOk) return SearchStep::Stop;
      }
    }
    // The scan leaves curRow on the last breaker it checked, and the relay's operating time is
    // read on the relay row.
    t.curRow = relay;
    float operating = 0.0f;
    if (cancelled(RCHECK(s, ui, operating, page, ElementField::Param, kOperatingTime, kOptional)))
      return SearchStep::Stop;
    f.protectionOperatingTime = operating;
    if (f.tripBreakerCount == 0) {
      f.protectionOperatingTime = 0.0;
      f.tripBreakerDelay[0] = 0.0;
      f.firstTripDelay = 0.0;
      f.tripGap = 0.0;
    } else if (f.tripBreakerCount == 1) {
      f.tripOrder = {1, 2};
      f.tripBreaker[1].clear();
      f.tripBreakerDelay[1] = 0.0;
      f.firstTripDelay = f.tripBreakerDelay[0];
      f.tripGap = 0.0;
    } else if (f.tripBreakerDelay[1] >= f.tripBreakerDelay[0]) {
      f.tripOrder = {1, 2};
      f.firstTripDelay = f.tripBreakerDelay[0];
      f.tripGap = f.tripBreakerDelay[1] - f.tripBreakerDelay[0];
    } else {
      f.tripOrder = {2, 1};
      f.firstTripDelay = f.tripBreakerDelay[1];
      f.tripGap = f.tripBreakerDelay[0] - f.tripBreakerDelay[1];
    }
    const Language lang = s.language();
    const bool german = lang == Language::German;
    // The trip time is the first breaker's delay plus the operating time; zero or less is written
    // as "1.E-6".
    if (!timeText(ui, s, f.tripTimeText, f.firstTripDelay + f.protectionOperatingTime, true,
                  german ? "Die Ausschaltzeit" : "The trip time") ||
        !timeText(ui, s, f.tripGapText, f.tripGap, true,
                  german ? "Der Abstand der Ausschaltungen" : "The time between the openings"))
      return SearchStep::Stop;
    const Param6& trip = t.param(relay + page, kTripValue);
    // Reclosing applies only when the trip value's text is exactly "2", starting in the first
    // column.
    if (trip.view()[0] == '2' && trip.trimmed() == "2") {
      float cycle = 0.0f;
      if (cancelled(RCHECK(s, ui, cycle, page, ElementField::Param, kReclosingCycle, kMandatory)))
        return SearchStep::Stop;
      f.recloseDeadTime = cycle;
    } else {
      f.recloseDeadTime = 0.0;
    }
    // A zero dead time is formatted as a number here, not as the tiny value.
    if (!timeText(ui, s, f.recloseTimeText, f.recloseDeadTime, false,
                  german ? "Die Pausenzeit der Wiedereinschaltung" : "The reclosing cycle"))
      return SearchStep::Stop;
  }

  // Nothing found for a trip that needs breakers: the user names them again
  // or blanks them (no trip then).
  t.curRow = relay;
  float value = 0.0f;
  if (cancelled(RCHECK(s, ui, value, page, ElementField::Param, kTripValue, kOptional))) return SearchStep::Stop;
  const std::int16_t tripKind = roundedTrip(value);
  // The search is done when breakers were found or the trip kind is neither 1 nor 2.
  if (f.tripBreakerCount != 0 || (tripKind != 1 && tripKind != 2)) return SearchStep::Found;
  // Only the first non-blank name gets the message and the dialog.
  if (!n1.isBlank()) {
    show(ui, breakerNotFound(1, s.language()));
    if (cancelled(TCHECK(s, ui, page, ElementField::Name, 1, 0))) return SearchStep::Stop;
  } else if (!n2.isBlank()) {
    show(ui, breakerNotFound(2, s.language()));
    if (cancelled(TCHECK(s, ui, page, ElementField::Name, 2, 0))) return SearchStep::Stop;
  }
  // Names that remain after the dialog trigger another search; blanking both means no trip.
  if (!t.name(relay + page, 1).isBlank() || !t.name(relay + page, 2).isBlank()) return SearchStep::SearchAgain;
  f.tripMode = 0;
  return SearchStep::Found;
}

}  // namespace

std::optional<FixedText<5>> tripTimeText(double seconds, bool tinyForZero) {
  // A zero or negative time becomes the smallest writable value, so the event stays after the
  // entry.
  if (tinyForZero && seconds <= 0.0) return FixedText<5>::truncated("1.E-6");
  const float t = static_cast<float>(seconds);
  // Fortran F5.3 is used below 10 and F5.2 above it: 0.35 gives "0.350" and 12.5 gives "12.50";
  // 123.4 needs six characters, comes out as asterisks, and is refused.
  const std::string text = fortran::writeF(t, 5, t < 10.0f ? 3 : 2);
  if (text.find('*') != std::string::npos || !std::isfinite(t)) return std::nullopt;
  return FixedText<5>::truncated(text);
}

bool tripPreparation(AppState& s, UserInteraction& ui) {
  FaultScenarioBlock& f = s.faultScenario;
  ExportWorkBlock& w = s.exportWork;
  ElementTable& t = s.doc.table;
  // The trip fields are cleared first, so nothing from a previous derivation reaches the scenario
  // when no trip applies.
  f.tripBreakerCount = 0;
  f.firstTripDelay = 0.0;
  f.tripGap = 0.0;
  f.tripTimeText.clear();
  f.tripGapText.clear();
  f.recloseTimeText.clear();
  const std::int32_t slot1 = s.doc.faults.faultedElement[0];
  if (w.relayRow != 0 && usableRow(s, w.relayRow, 1)) {
    // When the probe's second link is the first fault's element, the relay row's own protection is
    // read: its own page when there is a measuring row, otherwise its line protection page.
    if (s.doc.probex.links[1] == slot1) {
      t.curRow = w.relayRow;
      f.protectionPage = w.measuringRow == 0 ? kLineProtection : kRelayOwnPage;
    } else {
      t.curRow = slot1;
      f.protectionPage = kLineProtection;
    }
    // A protection page beyond the table means no trip.
    if (!usableRow(s, t.curRow, f.protectionPage + 1)) {
      f.tripMode = 0;
      return true;
    }
    float value = 0.0f;
    if (cancelled(RCHECK(s, ui, value, f.protectionPage, ElementField::Param, kTripValue, kOptional))) return false;
    f.tripMode = w.calculationMode == kClosedLoop ? 0 : roundedTrip(value);
    return true;
  }
  // Without a relay row, the first faulted element decides: a line with a protection page becomes
  // the relay itself.
  const std::int32_t r = w.faultElementRow;
  if (r == 0 || !usableRow(s, r, 1)) {
    f.tripMode = 0;
    return true;
  }
  if (t.typeOf(r) == LIN && usableRow(s, r, kLineProtection + 1)) {
    w.relayRow = r;
    t.curRow = r;
    f.protectionPage = kLineProtection;
    float value = 0.0f;
    if (cancelled(RCHECK(s, ui, value, kLineProtection, ElementField::Param, kTripValue, kOptional))) return false;
    f.tripMode = roundedTrip(value);
  } else if (t.typeOf(r) == BUS && usableRow(s, r, 2)) {
    t.curRow = r;
    f.protectionPage = kBusbarOwnPage;
    float time = 0.0f;
    if (cancelled(RCHECK(s, ui, time, kFaultPage, ElementField::Param, kBusbarTripTime, kOptional))) return false;
    f.tripMode = time > 0.0f ? 1 : 0;
  } else {
    f.tripMode = 0;
  }
  return true;
}

FaultOutcome deriveFault(AppState& s, UserInteraction& ui, int k, ZoneTwoDelays& zone) {
  FaultScenarioBlock& f = s.faultScenario;
  ElementTable& t = s.doc.table;
  const std::size_t i = static_cast<std::size_t>(k - 1);
  // h is the table row of fault k's element; the fault's data are on the page k rows below it.
  const std::int32_t h = s.doc.faults.faultedElement[i];
  const std::int32_t page = k;  // the fault page of fault k
  // A slot that names no element of the table has no fault to derive.
  if (!usableRow(s, h, page + 1)) return FaultOutcome::Done;
  t.curRow = h;

  // 1. Times and distance of a line; the per-fault trip rules.
  if (t.typeOf(h) == LIN) {
    // The time and distance are kept as the raw texts of the fault page.
    f.faultTimeText[i] = t.param(h + page, 3);
    f.faultDistanceText[i] = t.param(h + page, 2);
    // Each line fault resets the zone-two delays, and only fault 1 reads them again.
    zone = ZoneTwoDelays{};
    if (k == 1 && usableRow(s, h, kLineProtection + 1) && !zoneTwoRule(s, ui, zone)) return FaultOutcome::Stop;
  } else {
    f.faultTimeText[i].clear();
    f.faultDistanceText[i].clear();
    if (!busbarTripRule(s, ui)) return FaultOutcome::Stop;
  }

  // 2. The voltage at the fault's entry: "MAX", "*" or a number.
  const auto special = [&] {
    const std::string v = upperAscii(t.param(h + page, 5).view());
    // "MAX" and "*", padded to six characters after uppercasing, pass without a numeric check.
    return v == "MAX   " || v == "*     ";
  };
  if (!special()) {
    float ignored = 0.0f;
    if (cancelled(RCHECK(s, ui, ignored, page, ElementField::Param, 5, kOptional))) return FaultOutcome::Stop;
  }
  // Taken after the check, so a corrected text goes on the cards.
  f.faultVoltageText[i] = Param6::truncated(upperAscii(t.param(h + page, 5).view()));

  const std::string type(f.faultType[i].view());
  // A type starting with "ABC" or "RST" is three-phase.
  const bool threePhase = type.rfind("ABC", 0) == 0 || type.rfind("RST", 0) == 0;

  // 3. Unsymmetrical faults only in the instantaneous-value modes.
  const Code2& mode = s.doc.control.record(CTL_SIMULATION).code;
  // Only control codes "0 " and "1 " of the simulation record allow unsymmetrical faults.
  if (!threePhase && !(mode == "0 " || mode == "1 ")) {
    show(ui, unsymmetricalFaultOutsideInstantaneousMode(s.language(), f.lineBreak));
    return FaultOutcome::Stop;
  }

  // 4. Three-phase.
  if (threePhase) {
    f.faultCode[i] = Code2::truncated("10");
    blankPhases(f, i);
    const std::string_view four = std::string_view(type).substr(0, 4);
    // A fourth letter "G" or "T" (with "ABC") or "E" (with "RST") marks an earthed three-phase
    // fault.
    if (four == "ABCG" || four == "ABCT" || four == "RSTE") f.faultEarthed[i] = 1;
    return FaultOutcome::Done;
  }

  // 5. Reset; the kind code and the earth flag stay.
  blankPhases(f, i);

  // 6. Between the two lines of the coupled pair.
  if (type[2] == 'P') {
    if (s.doc.faults.faultLocationCount != 1) {
      show(ui, intersystemWithSequentialFault(s.language(), f.lineBreak));
      return FaultOutcome::Stop;
    }
    const ExportWorkBlock& w = s.exportWork;
    // Only an element that is one of the two rows of a coupled pair (pair count 2 or -2) gets
    // phases; elsewhere the phases stay blank.
    const bool onPair = (w.pairCount == 2 || w.pairCount == -2) && (h == w.pairRow[0] || h == w.pairRow[1]);
    if (onPair && !intersystemPhases(f, i, type)) return askFaultType(s, ui, k);
    return FaultOutcome::Done;
  }

  // 7. One- and two-phase notations.
  if (twoLetterRule(f, i, type)) return FaultOutcome::Done;

  // 8. No notation.
  if (f.faultType[i].isBlank()) return FaultOutcome::Done;
  return askFaultType(s, ui, k);
}

bool breakerSearch(AppState& s, UserInteraction& ui, const ZoneTwoDelays& zone) {
  const std::int32_t relay = s.exportWork.relayRow;
  // Without an element whose protection decides there is nothing to open
  // (a busbar clearing its own fault).
  if (relay == 0 || !usableRow(s, relay, s.faultScenario.protectionPage + 1)) return true;
  for (;;) {
    // The loop repeats only after the user renames the breakers in the dialog.
    switch (searchOnce(s, ui, zone)) {
      case SearchStep::Found: return true;
      case SearchStep::Stop: return false;
      case SearchStep::SearchAgain: break;
    }
  }
}

FaultOutcome deriveFaultScenario(AppState& s, UserInteraction& ui) {
  FaultScenarioBlock& f = s.faultScenario;
  const FaultScenarioLists& faults = s.doc.faults;
  // Both earth flags are cleared on every derivation, including a StartOver pass.
  f.faultEarthed = {0, 0};
  if (faults.faultLocationCount < 1) return FaultOutcome::Done;
  if (!tripPreparation(s, ui)) return FaultOutcome::Stop;
  ZoneTwoDelays zone;
  // A location count of 2 derives two faults; any other count of at least one derives only the
  // first.
  const int last = faults.faultLocationCount == 2 ? 2 : 1;
  for (int k = 1; k <= last; ++k) {
    const FaultOutcome outcome = deriveFault(s, ui, k, zone);
    // StartOver and Stop go straight back to the caller, and the later faults and the breaker
    // search are skipped.
    if (outcome != FaultOutcome::Done) return outcome;
  }
  // A fault that exists from the start opens no breakers, so the search is skipped.
  if (s.exportWork.faultAtStart == 0 && !breakerSearch(s, ui, zone)) return FaultOutcome::Stop;
  return FaultOutcome::Done;
}

}  // namespace kalviro
