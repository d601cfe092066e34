/*
 * Writes the timed event cards of a fault scenario into ev.sink for the simulation program.
 * writeFaultScenario picks ABSCHALT0, ABSCHALT1 or ABSCHALT2 by the trip mode; each builds a list
 * of Steps, and runSteps hands each step to the fault-entry, sequential-fault, trip or reclosing
 * writer. The entry writers fill the shared FaultScenarioBlock (fault branch, nominal voltage,
 * reference node) that the later trip and reclosing writers read, so the order of steps matters.
 * Each card carries the interval until the next event, blank on the last one. Data dialogs
 * (TCHECK, RCHECK) work on CUR_ROW, which CurrentRow moves and restores. Railway networks get
 * every branch once per conductor, U and V.
 */
#include "export/run_files/disturbance_events.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files/input_card.h"
#include "core/files/typed_access.h"
#include "core/model/element_types.h"
#include "text/form.h"
#include "text/fortran_number.h"
#include "export/common/simulation_texts.h"

namespace kalviro {

namespace {

// Field selectors for the data dialogs: kName addresses a name field, kParam a parameter field.
constexpr std::int32_t kName = 1;
constexpr std::int32_t kParam = 3;

// Resistance texts of a switch card: the value for a closed switch and the value for an open one.
constexpr std::string_view kClosed = kSwitchClosed;
constexpr std::string_view kOpen = kSwitchOpen;
// The fault branch opens (or closes again) this long after the breakers, so
// that the simulation program sees the current interrupted first.
constexpr float kFaultBranchDelay = 0.005f;
// Must stay the text of kFaultBranchDelay: the number is subtracted from intervals, and this text
// is written as the opening group's interval.
constexpr std::string_view kFaultBranchDelayText = "0.005";

// A blank interval, used for the last event of a scenario, which has no following event.
const IntervalText kNoInterval{};

// Puts CUR_ROW back on every exit.
class CurrentRow {
 public:
  // The old CUR_ROW is saved before it is changed. The class is non-copyable so the restore
  // happens exactly once, at scope end, including on early returns.
  CurrentRow(ElementTable& t, std::int32_t row) : table_(t), saved_(t.curRow) { t.curRow = row; }
  ~CurrentRow() { table_.curRow = saved_; }
  CurrentRow(const CurrentRow&) = delete;
  CurrentRow& operator=(const CurrentRow&) = delete;

 private:
  ElementTable& table_;
  std::int32_t saved_;
};

ElementTable& table(DisturbanceEvents& ev) { return ev.state.doc.table; }
FaultScenarioBlock& scenario(DisturbanceEvents& ev) { return ev.state.faultScenario; }
Language language(DisturbanceEvents& ev) { return ev.state.language(); }
// Any three-phase flag other than 1 counts as railway here.
bool railway(DisturbanceEvents& ev) { return ev.state.doc.threePhaseFlag != 1; }

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char keeps Windows-1252 bytes above 127 out of the negative range that
  // toupper does not accept.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool isThreePhase(const FixedText<5>& type) {
  // Only the first three characters decide; "ABC" and "RST" name the same three phases.
  const std::string_view t = type.view().substr(0, 3);
  return t == "ABC" || t == "RST";
}

// A railway network has every node and branch once per conductor: phase R
// is conductor U, phase S conductor V.
Name8 conductor(const Name8& name, char which) {
  // The name is cut to six characters, so the suffix always fits in the eight-character name. For
  // example, "BUSA1234" with 'U' becomes "BUSA12.U".
  std::string s(name.view().substr(0, 6));
  s += '.';
  s += which;
  return Name8::truncated(s);
}

// The fault page's clearance flag: the fault is gone once the breakers
// have opened.
bool clearanceFlag(const ElementTable& t, std::int32_t head) { return t.param(head + 1, 4).view() == "1     "; }
bool arcVoltageGiven(const ElementTable& t, std::int32_t head) { return !t.param(head + 1, 6).isBlank(); }

std::int32_t breakerCount(DisturbanceEvents& ev) {
  // The trip breaker arrays hold two names, so the count is held to 0 to 2 whatever the block
  // contains.
  return std::clamp<std::int32_t>(scenario(ev).tripBreakerCount, 0, 2);
}

std::int32_t firstFaultRow(DisturbanceEvents& ev) { return ev.state.doc.faults.faultedElement[0]; }
std::int32_t seqFaultRow(DisturbanceEvents& ev) { return ev.state.doc.faults.faultedElement[1]; }
// A sequential fault exists only when exactly two fault locations are registered.
bool hasSequentialFault(DisturbanceEvents& ev) { return ev.state.doc.faults.faultLocationCount == 2; }

// Rows that exist in the table (a registry left over from an edit must not
// send the writers outside it).
bool rowsExist(DisturbanceEvents& ev, std::int32_t head, std::int32_t rows) {
  // Checked against the table's capacity, not its rows in use. For example, head 10 with 2 rows
  // needs a capacity of at least 11.
  return head >= 1 && head + rows - 1 <= table(ev).capacity();
}

// --- cards -----------------------------------------------------------------

void endMark(InputCard& c) { c.set(CardField::Value9, "   EN").cardCode("DE"); }

// --- messages ----------------------------------------------------------------

std::string inputErrorTitle(Language l) {
  // Shared by every input-error message of this file.
  switch (l) {
    case Language::German: return "Eingabefehler";
    case Language::French: return "Erreur entr\xE9" "e";
    default: return "Input error";
  }
}

std::string secondsText(float seconds) {
  // Fortran F14.3, right-aligned in 14 columns. The leading blanks are stripped so the message
  // reads, for example, "123.457 s".
  const std::string s = fortran::writeF(seconds, 14, 3);
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? s : s.substr(first);
}

// A railway network has two conductors (phases R and S): a fault of three
// phases, or one naming phase T, has no branch to close there, and a trip
// would then be written for a fault that never entered.
bool railwayFaultFits(DisturbanceEvents& ev) {
  // Only the first fault's type and phases are checked; the message is told here, and false makes
  // the calling writer stop.
  const FaultScenarioBlock& s = scenario(ev);
  const Language l = language(ev);
  std::string text;
  if (isThreePhase(s.faultType[0])) {
    switch (l) {
      case Language::German: text = "Ein 3-poliger Fehler ist im\r16.7-Hz-Bahnnetz nicht m\xF6glich!"; break;
      case Language::French:
        text = "Un d\xE9" "faut tripolaire n'est pas possible\rdans un r\xE9seau ferroviaire 16.7 Hz!";
        break;
      default: text = "A three-phase fault is not possible\rin a 16.7 Hz railway network!";
    }
  } else if (s.faultPhase1[0] == " T" || s.faultPhase2[0] == " T" || s.faultVoltagePhase[0] == " T") {
    switch (l) {
      case Language::German: text = "Im 16.7-Hz-Bahnnetz gibt es\rkeine Phase T (nur R und S)!"; break;
      case Language::French: text = "Un r\xE9seau ferroviaire 16.7 Hz\rn'a pas de phase T (seulement R et S)!"; break;
      default: text = "A 16.7 Hz railway network has\rno phase T (only R and S)!";
    }
  } else {
    return true;
  }
  tell(ev.ui, {inputErrorTitle(l), text, MessageIcon::Stop});
  return false;
}

// --- the fault's reference node ----------------------------------------------

// The reference node of the fault page (row offset `page` from `head`) must
// be a registered node: the data dialog opens on it until it is changed to
// one.  False when the user cancelled.
bool registeredReferenceNode(DisturbanceEvents& ev, std::int32_t head, std::int32_t page) {
  // The name is read again on each pass, because the dialog below may have changed it; a blank
  // name or one not in the node registry reopens the dialog.
  FaultScenarioBlock& s = scenario(ev);
  for (;;) {
    s.faultReferenceNode = table(ev).name(head + page, 2);
    if (!s.faultReferenceNode.isBlank() && ev.state.doc.nodeNames.contains(s.faultReferenceNode)) return true;
    // TCHECK2 opens relative to CUR_ROW, so CUR_ROW is on the fault's head only while the dialog
    // is open, and is restored before the next check.
    CurrentRow current(table(ev), head);
    if (TCHECK2(ev.state, ev.ui, page, kName, 2) != 0) return false;
  }
}

// Fault branch and nominal voltage of the first fault's element.
void loadFirstFaultBranch(DisturbanceEvents& ev, std::int32_t h) {
  const ElementTable& t = table(ev);
  FaultScenarioBlock& s = scenario(ev);
  // A line's fault branch is a name on its second row and its voltage is parameter 6; a busbar's
  // are name 1 and parameter 1. Any other type leaves both fields as they were.
  if (t.typeOf(h) == LIN) {
    s.faultBranch[0] = t.name(h + 1, 3);
    s.faultKvText = t.param(h, 6);
  } else if (t.typeOf(h) == BUS) {
    s.faultBranch[0] = t.name(h + 1, 1);
    s.faultKvText = t.param(h, 1);
  }
}

// The trigger card of a fault entry by its entry-voltage text: at a time,
// at the voltage maximum, or at a voltage level (`k` the fault's index,
// `head` and `page` its fault page).
enum class Entry { Time, Maximum, Level };
// Exact six-column matches: "*" means a time, "MAX" means the maximum, and any other text, blank
// included, is a voltage level.
Entry entryKind(const FixedText<6>& voltage) {
  if (voltage.view() == "*     ") return Entry::Time;
  if (voltage.view() == "MAX   ") return Entry::Maximum;
  return Entry::Level;
}

std::string levelValue(const ElementTable& t, std::int32_t row) {
  // The value goes into a five-column field as typed, left-aligned.
  return std::string(t.param(row, 5).view().substr(0, 5));
}

void maximumCard(DisturbanceEvents& ev, std::string_view letter, const Name8& ref, std::string_view code,
                 const IntervalText& interval) {
  InputCard c(letter);
  // The reference node goes into both name fields, with value 0. and card code 02.
  c.name(1, ref.view()).name(2, ref.view()).code(code).set(CardField::Value7, "0.");
  c.set(CardField::Value9, interval.view()).cardCode("02");
  ev.sink.card(c);
}

void levelCard(DisturbanceEvents& ev, std::string_view letter, const Name8& ref, std::string_view code,
               std::string_view value, const IntervalText& interval) {
  InputCard c(letter);
  // The level value goes into the seventh field as typed, with card code 03.
  c.name(1, ref.view()).code(code).set(CardField::Value7, value);
  c.set(CardField::Value9, interval.view()).cardCode("03");
  ev.sink.card(c);
}

// Switch cards that close the fault branch in the faulted phases.
void closeFaultBranch(DisturbanceEvents& ev, const Name8& branch, std::size_t k, bool threePhase) {
  const FaultScenarioBlock& s = scenario(ev);
  // A three-phase fault is one card with no phase code; it also ends the group.
  if (threePhase) {
    switchCard(ev, branch, "  ", s.closedResistanceText.view(), s.faultKvText.view(), true);
    return;
  }
  // The first phase is optional, so a single-phase fault writes only the second. The second phase
  // always ends the group with the end mark.
  if (!s.faultPhase1[k].isBlank())
    switchCard(ev, branch, s.faultPhase1[k].view(), s.closedResistanceText.view(), s.faultKvText.view(), false);
  switchCard(ev, branch, s.faultPhase2[k].view(), s.closedResistanceText.view(), s.faultKvText.view(), true);
}

// The conductor of a railway phase (" R" U, " S" V).
Name8 railwayConductor(const Name8& name, const FixedText<2>& phase) {
  // Every phase other than " S", blank included, maps to conductor U.
  return conductor(name, phase == " S" ? 'V' : 'U');
}

// --- trip --------------------------------------------------------------------

bool instantaneousMode(DisturbanceEvents& ev) {
  // Only the codes 0 and 1 of control record 1 count as instantaneous; all other codes select the
  // stability form in trip.
  const std::string_view code = ev.state.doc.control.record(1).code.view();
  return code == "0 " || code == "1 ";
}

// The opening groups end 5 ms before the fault branch changes: the interval
// given then runs from that change, and the opening groups get the 5 ms.
// A blank interval (no event follows) stays blank.
std::string_view shortenForFaultBranch(IntervalText& interval, bool applies) {
  // Returns an empty view and leaves the interval untouched when no fault-branch group follows.
  if (!applies) return {};
  if (!interval.isBlank()) {
    // For example, an interval of "0.100" becomes "0.095", and the opening group gets "0.005";
    // together they still span 0.100 s.
    const float rest = intervalValue(interval) - kFaultBranchDelay;
    interval = IntervalText::truncated(FORM(rest, 5).text);
  }
  return kFaultBranchDelayText;
}

Name8 reserveBreaker(DisturbanceEvents& ev, int n) {
  // The reserve breakers are names on the row after the relay's protection page.
  const std::int32_t row = ev.state.exportWork.relayRow + scenario(ev).protectionPage + 1;
  // An unset relay row or a row past the table gives a blank name instead of reading outside the
  // table.
  if (ev.state.exportWork.relayRow < 1 || row > table(ev).capacity()) return Name8{};
  return table(ev).name(row, n);
}

const Name8& breakerInOrder(DisturbanceEvents& ev, int i) {
  const FaultScenarioBlock& s = scenario(ev);
  const std::int16_t order = s.tripOrder[static_cast<std::size_t>(i)];
  // Trip order 1 or 2 picks that breaker for position i, and any other value keeps position i. For
  // example, an order of {2, 1} opens tripBreaker[1] first.
  const int index = (order == 1 || order == 2) ? order - 1 : i;
  return s.tripBreaker[static_cast<std::size_t>(index)];
}

// The opening card of one breaker in the form the pole mode asks for.
void openingOf(DisturbanceEvents& ev, const Name8& b, std::int16_t poleMode, std::string_view interval,
               std::string_view cardCode) {
  const FaultScenarioBlock& s = scenario(ev);
  // Pole mode 3 opens all poles ("*", no phase code). Mode 2 names the breaker twice with the
  // fault's phase code. Any other mode names it once with that code.
  if (poleMode == 3)
    openingCard(ev, "*", b, Name8{}, "  ", interval, cardCode);
  else if (poleMode == 2)
    openingCard(ev, " ", b, b, s.faultPhaseCode[0].view(), interval, cardCode);
  else
    openingCard(ev, " ", b, Name8{}, s.faultPhaseCode[0].view(), interval, cardCode);
}

void tripSwitch(DisturbanceEvents& ev, const Name8& branch, bool last) {
  // The open resistance, with the fault's nominal voltage; the end mark goes only on the last card
  // of a group.
  switchCard(ev, branch, "  ", kOpen, scenario(ev).faultKvText.view(), last);
}

// The group that opens the fault branch after the breakers (clearance or
// arc model); a sequential fault on the same line goes with it.
void clearingGroup(DisturbanceEvents& ev, const IntervalText& interval, bool rail, bool clearance) {
  FaultScenarioBlock& s = scenario(ev);
  const std::int32_t h = firstFaultRow(ev);
  timeCard(ev, rail ? " " : "*", interval.view());
  // The second fault's branch is added only when the sequential fault sits on the same element and
  // the fault clears. Its name is read from the head's third row into the shared block.
  std::vector<Name8> branches{s.faultBranch[0]};
  if (hasSequentialFault(ev) && seqFaultRow(ev) == h && clearance) {
    s.faultBranch[1] = table(ev).name(h + 2, 3);
    branches.push_back(s.faultBranch[1]);
  }
  std::vector<Name8> cards;
  for (const Name8& b : branches) {
    if (rail) {
      cards.push_back(conductor(b, 'U'));
      cards.push_back(conductor(b, 'V'));
    } else {
      cards.push_back(b);
    }
  }
  // Railway branches expand to both conductors, and the end mark goes on the last card of the
  // whole group only.
  for (std::size_t i = 0; i < cards.size(); ++i) tripSwitch(ev, cards[i], i + 1 == cards.size());
}

void trip(DisturbanceEvents& ev, IntervalText& interval, std::int16_t poleMode, bool rail) {
  ElementTable& t = table(ev);
  FaultScenarioBlock& s = scenario(ev);
  ev.sink.comment(" Ausschaltung");
  const std::int32_t h = firstFaultRow(ev);
  // The trip needs the fault's head and second row. Without them only the comment card is written.
  if (!rowsExist(ev, h, 2)) return;
  const bool clearance = clearanceFlag(t, h);
  const bool arc = arcVoltageGiven(t, h);
  const bool busbar = t.typeOf(h) == BUS;
  const std::int32_t n = breakerCount(ev);
  // Spread means two breakers that open tripGap apart instead of together.
  const bool spread = n == 2 && s.tripGap != 0.0;

  // Non-railway networks outside instantaneous mode take this form. With no breakers, only a
  // busbar writes anything.
  if (!rail && !instantaneousMode(ev)) {
    // Stability mode: a breaker is a resistance that opens; no poles, no
    // fault branch to remove.
    if (spread) {
      timeCard(ev, "*", s.tripGapText.view());
      tripSwitch(ev, breakerInOrder(ev, 0), true);
      timeCard(ev, "*", interval.view());
      tripSwitch(ev, breakerInOrder(ev, 1), true);
    } else if (n == 2) {
      timeCard(ev, "*", interval.view());
      tripSwitch(ev, breakerInOrder(ev, 0), false);
      tripSwitch(ev, breakerInOrder(ev, 1), true);
    } else if (n == 1) {
      timeCard(ev, "*", interval.view());
      tripSwitch(ev, s.tripBreaker[0], true);
    } else if (busbar) {
      timeCard(ev, "*", interval.view());
      tripSwitch(ev, s.faultBranch[0], true);
    }
    return;
  }

  // Without breakers only a busbar trips; for a line nothing more is written.
  if (n == 0) {
    // A busbar without breakers of its own clears its fault branch itself.
    if (!busbar) return;
    if (rail) {
      openingCard(ev, " ", conductor(s.faultBranch[0], 'U'), conductor(s.faultBranch[0], 'V'), "RR",
                  kNoInterval.view(), "66");
      tripSwitch(ev, conductor(s.faultBranch[0], 'U'), true);
    } else {
      openingCard(ev, "*", s.faultBranch[0], Name8{}, "  ", kNoInterval.view(), "66");
      tripSwitch(ev, s.faultBranch[0], true);
    }
    return;
  }

  // A fault branch that clears or carries an arc voltage gets its own group after the breakers, so
  // the opening groups are cut short by the 5 ms.
  const bool faultBranchFollows = clearance || arc;
  const IntervalText given = interval;
  const std::string_view shortened = shortenForFaultBranch(interval, faultBranchFollows);
  // d is the opening groups' interval: the 5 ms when the fault branch follows, otherwise the
  // interval given.
  const std::string d = faultBranchFollows ? std::string(shortened) : std::string(given.view());
  const Name8 reserve1 = reserveBreaker(ev, 1);
  const Name8 reserve2 = reserveBreaker(ev, 2);
  // Reserve breakers open with the main ones only outside railway networks and only when the
  // backup trip is 1.
  const bool reserve = !rail && s.backupTrip == 1;

  if (!spread) {
    const Name8& b1 = s.tripBreaker[0];
    const Name8& b2 = s.tripBreaker[1];
    if (rail) {
      // Railway breakers open both conductors on one card with code RR. The second breaker's card
      // is a continuation card (" +").
      openingCard(ev, " ", conductor(b1, 'U'), conductor(b1, 'V'), "RR", d, "66");
      if (n == 2) openingCard(ev, " ", conductor(b2, 'U'), conductor(b2, 'V'), "RR", d, " +");
      tripSwitch(ev, conductor(b1, 'U'), true);
    } else {
      if (poleMode == 3) {
        openingCard(ev, "*", b1, b2, "  ", d, "66");
      } else if (poleMode == 2) {
        openingCard(ev, " ", b1, b1, s.faultPhaseCode[0].view(), d, "66");
        if (n == 2) openingCard(ev, " ", b2, b2, s.faultPhaseCode[0].view(), d, " +");
      } else {
        openingCard(ev, " ", b1, b2, s.faultPhaseCode[0].view(), d, "66");
      }
      // The reserve breakers join the same opening as a continuation card.
      if (reserve) openingCard(ev, "*", reserve1, reserve2, "  ", d, " +");
      tripSwitch(ev, b1, true);
    }
  } else {
    // In the spread form the first breaker opens at the trip gap, the second after d.
    const Name8 first = breakerInOrder(ev, 0);
    const Name8 second = breakerInOrder(ev, 1);
    if (rail) {
      openingCard(ev, " ", conductor(first, 'U'), conductor(first, 'V'), "RR", s.tripGapText.view(), "66");
      tripSwitch(ev, conductor(first, 'U'), true);
      openingCard(ev, " ", conductor(second, 'U'), conductor(second, 'V'), "RR", d, "66");
      tripSwitch(ev, conductor(second, 'U'), true);
    } else {
      openingOf(ev, first, poleMode, s.tripGapText.view(), "66");
      tripSwitch(ev, first, true);
      if (reserve) {
        openingCard(ev, "*", reserve1, reserve2, "  ", d, "66");
        openingOf(ev, second, poleMode, d, " +");
      } else {
        openingOf(ev, second, poleMode, d, "66");
      }
      tripSwitch(ev, second, true);
    }
  }

  // The group gets the shortened interval, so the time from the fault branch to the next event is
  // the interval given minus 5 ms.
  if (faultBranchFollows) clearingGroup(ev, interval, rail, clearance);
}

// --- reclosing ---------------------------------------------------------------

void reclose(DisturbanceEvents& ev, IntervalText& interval, bool rail) {
  ElementTable& t = table(ev);
  FaultScenarioBlock& s = scenario(ev);
  ev.sink.comment(" Automatische Wiedereinschaltung");
  const std::int32_t h = firstFaultRow(ev);
  // As in trip, the head and its second row must exist, or only the comment card is written.
  if (!rowsExist(ev, h, 2)) return;
  // A sequential fault may have put its own voltage there.
  loadFirstFaultBranch(ev, h);
  const bool clearance = clearanceFlag(t, h);
  const bool arc = arcVoltageGiven(t, h);
  // The fault returns on reclosing only when an arc voltage is given and the fault does not clear.
  const bool faultReturns = !clearance && arc;
  const IntervalText given = interval;
  const std::string_view shortened = shortenForFaultBranch(interval, faultReturns);
  // Same split as in trip: the breakers' group gets the 5 ms when the fault branch follows,
  // otherwise the whole interval.
  const std::string d = faultReturns ? std::string(shortened) : std::string(given.view());

  const std::int32_t n = breakerCount(ev);
  if (n > 0) {
    std::vector<std::pair<Name8, std::string_view>> cards;
    for (std::int32_t i = 0; i < n; ++i) {
      const Name8& b = s.tripBreaker[static_cast<std::size_t>(i)];
      // Railway breakers reclose both conductors with code " R"; other networks reclose all poles.
      if (rail) {
        cards.emplace_back(conductor(b, 'U'), " R");
        cards.emplace_back(conductor(b, 'V'), " R");
      } else {
        cards.emplace_back(b, "  ");
      }
    }
    timeCard(ev, rail ? " " : "*", d);
    for (std::size_t i = 0; i < cards.size(); ++i)
      switchCard(ev, cards[i].first, cards[i].second, kClosed, s.faultKvText.view(), i + 1 == cards.size());
  }
  if (!faultReturns) return;

  // The arc reignites: the fault branch closes again.
  const std::string_view closed = s.closedResistanceText.view();
  // A three-phase fault branch closes again without phase codes; railway closes both conductors.
  if (isThreePhase(s.faultType[0])) {
    timeCard(ev, "*", interval.view());
    if (rail) {
      switchCard(ev, conductor(s.faultBranch[0], 'U'), "  ", closed, s.faultKvText.view(), false);
      switchCard(ev, conductor(s.faultBranch[0], 'V'), "  ", closed, s.faultKvText.view(), true);
    } else {
      switchCard(ev, s.faultBranch[0], "  ", closed, s.faultKvText.view(), true);
    }
    return;
  }
  // Single- or two-phase faults close again in their own phases, as at the fault entry.
  timeCard(ev, " ", interval.view());
  if (rail) {
    if (!s.faultPhase1[0].isBlank())
      switchCard(ev, railwayConductor(s.faultBranch[0], s.faultPhase1[0]), " R", closed, s.faultKvText.view(), false);
    switchCard(ev, railwayConductor(s.faultBranch[0], s.faultPhase2[0]), " R", closed, s.faultKvText.view(), true);
  } else {
    closeFaultBranch(ev, s.faultBranch[0], 0, false);
  }
}

// --- scenarios ---------------------------------------------------------------

enum class Event { Entry, Sequential, Trip, Reclose };

// One event of a scenario and the interval from it to the next event, blank for the last.
struct Step {
  Event event;
  IntervalText interval;
};

// A parameter of an element read as a number through the typed access
// (blank 0; an unreadable text opens the data dialog).  False: cancelled.
bool elementValue(DisturbanceEvents& ev, std::int32_t head, std::int32_t rowOffset, int column, float& value) {
  // RCHECK reads relative to CUR_ROW, so CUR_ROW sits on the element's head while the value and
  // any dialog are handled.
  CurrentRow current(table(ev), head);
  return RCHECK(ev.state, ev.ui, value, rowOffset, kParam, column, kOptional) == 0;
}

// An interval for a computed span; nothing (after the message) when it has
// no room.
bool spanText(DisturbanceEvents& ev, float seconds, IntervalText& out) {
  // Nothing is written to `out` when the span does not fit; the refusal is told by refuseInterval.
  const std::optional<IntervalText> t = intervalText(seconds);
  if (!t) {
    refuseInterval(ev, seconds);
    return false;
  }
  out = *t;
  return true;
}

// The delay of the sequential fault after the first (t2), and its text.
bool sequentialDelay(DisturbanceEvents& ev, float& t2, IntervalText& text) {
  const std::int32_t h2 = seqFaultRow(ev);
  // A sequential fault whose rows do not exist is treated as entering at once: t2 is 0, written as
  // "0.000".
  if (!rowsExist(ev, h2, 3)) {
    t2 = 0.0f;
    return spanText(ev, t2, text);
  }
  // The delay is parameter 3 of the sequential fault's third row.
  if (!elementValue(ev, h2, 2, 3, t2)) return false;
  return spanText(ev, t2, text);
}

// A busbar without breakers clears its fault at its own trip instant.
bool busbarTripInterval(DisturbanceEvents& ev) {
  const std::int32_t h = firstFaultRow(ev);
  // Applies only to a busbar without trip breakers; in every other case tripTimeText stays as it
  // is and the result is true.
  if (scenario(ev).tripBreakerCount != 0 || !rowsExist(ev, h, 2) || table(ev).typeOf(h) != BUS) return true;
  float tripAt = 0.0f;
  float entryAt = 0.0f;
  if (!elementValue(ev, h, 1, 7, tripAt) || !elementValue(ev, h, 1, 3, entryAt)) return false;
  // For example, a trip at 0.150 and an entry at 0.050 give a trip interval of "0.100", which
  // overwrites tripTimeText.
  return spanText(ev, tripAt - entryAt, scenario(ev).tripTimeText);
}

int runSteps(DisturbanceEvents& ev, const std::vector<Step>& steps, std::int16_t poleMode) {
  const bool rail = railway(ev);
  for (const Step& st : steps) {
    IntervalText interval = st.interval;  // the writers may shorten their copy
    switch (st.event) {
      case Event::Entry:
        // Only the entry writers can fail (cancelled dialog, refused railway fault). The run stops
        // there, and cards written so far stay in the sink.
        if ((rail ? FEHLER1B(ev, interval) : FEHLER1(ev, interval)) != 0) return 1;
        break;
      case Event::Sequential:
        if (FFEHLER(ev, interval) != 0) return 1;
        break;
      case Event::Trip:
        // The trip and reclosing writers have no failure result, so the loop goes on after them.
        if (rail)
          AUSSCHALT1B(ev, interval);
        else
          AUSSCHALT1(ev, interval, poleMode);
        break;
      case Event::Reclose:
        if (rail)
          AWE1B(ev, interval);
        else
          AWE1(ev, interval);
        break;
    }
  }
  return 0;
}

std::string reclosingMessage(Language l, bool threePhase) {
  // The wording depends on whether the fault is three-phase or two-phase, the two cases ABSCHALT2
  // refuses for single-pole reclosing.
  switch (l) {
    case Language::German:
      return threePhase ? "Fehler bei St\xF6rungsdaten\r1-polige KU bei 3-poligem\rFehler nicht sinnvoll!"
                        : "Fehler bei St\xF6rungsdaten\r1-polige KU bei 2-poligem\rFehler nicht sinnvoll!";
    case Language::French:
      return threePhase ? "Erreur donn\xE9" "es perturbation\r1-r\xE9" "enclenchement unip\xF4laire ne\r"
                          "convient pas \xE0 un d\xE9" "faut trip\xF4laire!"
                        : "Erreur donn\xE9" "es perturbation\rr\xE9" "enclenchement unip\xF4laire ne\r"
                          "convient pas au bip\xF4laire!";
    default:
      return threePhase ? "Error on disturbance data\r1-single-pole reclosing not\rappropiate to three-pole fault!"
                        : "Error on disturbance data\rsingle-pole reclosing not\rappropiate to two-pole fault!";
  }
}

std::string reclosingCaption(Language l, bool threePhase) {
  switch (l) {
    case Language::German: return "Eingabefehler";
    case Language::French: return threePhase ? "Erreur entr\xE9" "e" : "Erreur ent\xE9" "e";
    default: return "Input error";
  }
}

}  // namespace

// --- cards ------------------------------------------------------------------

void timeCard(DisturbanceEvents& ev, std::string_view letter, std::string_view interval) {
  InputCard c(letter);
  // The interval goes into the ninth field with card code 28.
  c.set(CardField::Value9, interval).cardCode("28");
  ev.sink.card(c);
}

void switchCard(DisturbanceEvents& ev, const Name8& branch, std::string_view code, std::string_view resistance,
                std::string_view voltage, bool last) {
  InputCard c("R");
  // The branch goes into name field 3, the resistance into value 2 and the nominal voltage into
  // value 6.
  c.name(3, branch.view()).code(code).value(2, resistance).value(6, voltage);
  // The end mark replaces the ninth field and the card code, closing the card group.
  if (last) endMark(c);
  ev.sink.card(c);
}

void openingCard(DisturbanceEvents& ev, std::string_view letter, const Name8& first, const Name8& second,
                 std::string_view code, std::string_view interval, std::string_view cardCode, std::string_view mark) {
  InputCard c(letter);
  // `mark` fills value 6; the two names are the poles or breakers the card opens.
  c.name(1, first.view()).name(2, second.view()).code(code).value(6, mark);
  c.set(CardField::Value9, interval).cardCode(cardCode);
  ev.sink.card(c);
}

// An interval the five columns cannot hold: the run stops rather than write
// asterisks that the simulation program would read as a different time.
void refuseInterval(DisturbanceEvents& ev, float seconds) {
  // The span is shown trimmed with three decimals, so the user sees the value that did not fit.
  const std::string v = secondsText(seconds);
  const Language l = language(ev);
  std::string text;
  switch (l) {
    case Language::German:
      text = "Zeitspanne von " + v + " s zwischen zwei Ereignissen\rder St\xF6rungsdatei hat in ihren\r"
             "f\xFCnf Spalten keinen Platz (0 bis 99.99 s)!";
      break;
    case Language::French:
      text = "L'intervalle de " + v + " s entre deux \xE9v\xE9nements\rdu fichier de perturbation ne tient pas\r"
             "dans ses cinq colonnes (0 \xE0 99.99 s)!";
      break;
    default:
      text = "The time span of " + v + " s between two events\rof the disturbance file has no room\r"
             "in its five columns (0 to 99.99 s)!";
  }
  tell(ev.ui, {inputErrorTitle(l), text, MessageIcon::Stop});
}

// --- intervals ---------------------------------------------------------------

std::optional<IntervalText> intervalText(float seconds) {
  // NaN and infinity never fit the field.
  if (!std::isfinite(seconds)) return std::nullopt;
  std::string text;
  // Below 10 s three decimals are tried first, for example 0.1 gives "0.100".
  if (seconds < 10.0f) text = fortran::writeF(seconds, 5, 3);
  // Just below 10 a value may round up to "10.000".
  if ((text.empty() || text[0] == '*') && seconds >= 0.0f) text = fortran::writeF(seconds, 5, 2);
  // Anything that is not exactly five characters without asterisks is refused, for example 100 s,
  // which needs six columns at F5.2.
  if (text.size() != 5 || text.find('*') != std::string::npos) return std::nullopt;
  return IntervalText::truncated(text);
}

// A blank or unreadable interval counts as 0 s.
float intervalValue(const IntervalText& text) { return fortran::readReal(text.view(), 0).value_or(0.0f); }

// --- breakers ----------------------------------------------------------------

int BRK_ON(DisturbanceEvents& ev, std::int32_t breakerRow, float interval) {
  ElementTable& t = table(ev);
  // The dialogs below open on the breaker's row.
  CurrentRow current(t, breakerRow);
  std::string poles;
  float d2 = 0.0f;
  float d3 = 0.0f;
  bool allAtOnce = false;
  for (;;) {
    const Param6& sequence = t.param(breakerRow, 7);
    // The pole sequence uses at most three characters; a longer text reopens the dialog until it
    // fits or the user cancels.
    if (sequence.trimmed().size() > 3) {
      if (TCHECK(ev.state, ev.ui, 0, kParam, 7, 0) != 0) return 1;
      continue;
    }
    // A blank sequence closes all poles at once; the pole delays are then not read.
    if (trimRight(sequence.view().substr(0, 3)).empty()) {
      allAtOnce = true;
      break;
    }
    poles = upper(sequence.view().substr(0, 3));
    // A, B, C are other names of R, S, T: each pole is named once.
    auto pole = [](char c) { return c == 'A' ? 'R' : c == 'B' ? 'S' : c == 'C' ? 'T' : c; };
    auto letter = [](char c) { return std::string_view("RSTABC").find(c) != std::string_view::npos; };
    // Each of the three letters must name a pole, and no pole may appear twice once A, B, C are
    // read as R, S, T. For example, "RBT" passes and "RAS" does not.
    const bool valid = letter(poles[0]) && letter(poles[1]) && letter(poles[2]) && pole(poles[1]) != pole(poles[0]) &&
                       pole(poles[2]) != pole(poles[0]) && pole(poles[2]) != pole(poles[1]);
    if (!valid) {
      if (TCHECK(ev.state, ev.ui, 0, kParam, 7, 0) != 0) return 1;
      continue;
    }
    // The delays of the second and third pole, in milliseconds; blank reads as 0.
    if (RCHECK(ev.state, ev.ui, d2, 0, kParam, 8, kOptional) != 0) return 1;
    if (RCHECK(ev.state, ev.ui, d3, 0, kParam, 9, kOptional) != 0) return 1;
    // A pole cannot close before the switching instant.
    if (d2 < 0.0f || d3 < 0.0f) {
      if (TCHECK(ev.state, ev.ui, 0, kParam, d2 < 0.0f ? 8 : 9, 0) != 0) return 1;
      continue;
    }
    break;
  }

  const Name8& branch = t.name(breakerRow, 3);
  const Param6& voltage = t.param(breakerRow, 6);
  if (allAtOnce) {
    IntervalText text;
    // A negative interval leaves the time card blank, because no event follows.
    if (interval >= 0.0f) {
      // intervalText only checks that the value fits; the text written comes from FORM.
      if (!intervalText(interval)) {
        refuseInterval(ev, interval);
        return 1;
      }
      text = IntervalText::truncated(FORM(interval, 5).text);
    }
    timeCard(ev, "*", text.view());
    switchCard(ev, branch, "  ", kClosed, voltage.view(), true);
    return 0;
  }

  // When the next event comes before a pole would close, the delays are dropped after the warning
  // and all poles close in one group.
  if (interval > 0.0f && (interval < d2 / 1000.0f || interval < d3 / 1000.0f)) {
    const bool german = language(ev) == Language::German;
    ev.ui.messageBox(german ? "Warnung" : "Warning",
                     german ? "Folgezeit f\xFCr 2. Schalter \rinnerhalb des Schaltverzugs \rder Pole des 1. Schalters!"
                              "\rSchaltverzug der Pole \rdes 1. Schalters wird \rnicht ber\xFC" "cksichtigt!"
                            : "Sequence time of 2nd breaker \rwithin time delay \rof poles of 1st breaker!"
                              "\rTime delay of poles \rof 1st breaker \rwill be omitted!",
                     MessageIcon::Exclamation, MessageButtons::Ok);
    d2 = 0.0f;
    d3 = 0.0f;
  }

  const float D2 = d2 / 1000.0f;
  const float D3 = d3 / 1000.0f;
  const float T = interval;
  // Groups: the span each lasts and the poles (1-based) it closes; the last
  // group's span is the interval given, blank when no group follows.
  struct Group {
    float span;
    std::vector<int> poles;
  };
  std::vector<Group> groups;
  // The groups follow the delays in time. For example, d2 = 10 and d3 = 20 ms with T = 0.1 s give
  // pole 1 for 0.010 s, pole 2 for 0.010 s, then pole 3 for 0.080 s.
  if (d2 == 0.0f && d3 == 0.0f)
    groups = {{T, {}}};
  else if (d2 == 0.0f && d3 > 0.0f)
    groups = {{D3, {1, 2}}, {T - D3, {3}}};
  else if (d2 > 0.0f && d3 == 0.0f)
    groups = {{D2, {1, 3}}, {T - D2, {2}}};
  else if (d3 == d2)
    groups = {{D2, {1}}, {T - D2, {2, 3}}};
  else if (d3 < d2)
    groups = {{D3, {1}}, {D2 - D3, {3}}, {T - D2, {2}}};
  else
    groups = {{D2, {1}}, {D3 - D2, {2}}, {T - D3, {3}}};

  std::vector<IntervalText> texts;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    IntervalText text;
    // Only the last group's text may stay blank, when T is negative.
    if (i + 1 < groups.size() || T >= 0.0f) {
      if (!spanText(ev, groups[i].span, text)) return 1;
    }
    texts.push_back(text);
  }
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // A group with no poles closes all of them on one "*" card.
    if (groups[i].poles.empty()) {
      timeCard(ev, "*", texts[i].view());
      switchCard(ev, branch, "  ", kClosed, voltage.view(), true);
      continue;
    }
    timeCard(ev, " ", texts[i].view());
    for (std::size_t p = 0; p < groups[i].poles.size(); ++p) {
      // The phase code is a blank followed by the pole letter as typed, uppercased.
      const char code[2] = {' ', poles[static_cast<std::size_t>(groups[i].poles[p] - 1)]};
      switchCard(ev, branch, std::string_view(code, 2), kClosed, voltage.view(), p + 1 == groups[i].poles.size());
    }
  }
  return 0;
}

int BRK_OFF(DisturbanceEvents& ev, std::int32_t breakerRow, float interval) {
  ElementTable& t = table(ev);
  CurrentRow current(t, breakerRow);
  IntervalText text;
  // A negative interval leaves the opening card's interval blank.
  if (interval >= 0.0f) {
    if (!intervalText(interval)) {
      refuseInterval(ev, interval);
      return 1;
    }
    text = IntervalText::truncated(FORM(interval, 5).text);
  }
  std::string_view letter = "*";
  std::string_view code = "  ";
  const Param6& single = t.param(breakerRow, 5);
  // The first two characters of the single-pole field pick one pole, tried in the order R/A, S/B,
  // T/C. For example, "bt" gives "S ". A single pole switches the card letter from "*" to a blank.
  if (!single.isBlank()) {
    const std::string two = upper(single.view().substr(0, 2));
    auto has = [&](char a, char b) { return two.find(a) != std::string::npos || two.find(b) != std::string::npos; };
    if (has('R', 'A'))
      code = "R ";
    else if (has('S', 'B'))
      code = "S ";
    else if (has('T', 'C'))
      code = "T ";
    if (code != "  ") letter = " ";
  }
  const Name8& branch = t.name(breakerRow, 3);
  openingCard(ev, letter, branch, Name8{}, code, text.view(), "66");
  // The open switch card ends the group, with the breaker's voltage from parameter 6.
  switchCard(ev, branch, "  ", kOpen, t.param(breakerRow, 6).view(), true);
  return 0;
}

// --- fault entry -------------------------------------------------------------

int FEHLER1(DisturbanceEvents& ev, const IntervalText& interval) {
  const std::int32_t h = firstFaultRow(ev);
  // Missing rows write nothing and count as success; only a cancelled dialog returns 1.
  if (!rowsExist(ev, h, 2)) return 0;
  if (!registeredReferenceNode(ev, h, 1)) return 1;
  loadFirstFaultBranch(ev, h);
  FaultScenarioBlock& s = scenario(ev);
  ev.sink.comment(" Eintritt 1. Fehler");
  const bool three = isThreePhase(s.faultType[0]);
  // A three-phase entry uses the "*" card letter, the ST maximum code and no level phase.
  const std::string_view letter = three ? "*" : " ";
  switch (entryKind(s.faultVoltageText[0])) {
    case Entry::Time: timeCard(ev, letter, interval.view()); break;
    case Entry::Maximum:
      maximumCard(ev, letter, s.faultReferenceNode, three ? "ST" : s.faultMaximumPhases[0].view(), interval);
      break;
    case Entry::Level:
      levelCard(ev, letter, s.faultReferenceNode, three ? "  " : s.faultVoltagePhase[0].view(),
                levelValue(table(ev), h + 1), interval);
      break;
  }
  closeFaultBranch(ev, s.faultBranch[0], 0, three);
  return 0;
}

int FEHLER1B(DisturbanceEvents& ev, const IntervalText& interval) {
  const std::int32_t h = firstFaultRow(ev);
  if (!rowsExist(ev, h, 2)) return 0;
  if (!railwayFaultFits(ev)) return 1;
  if (!registeredReferenceNode(ev, h, 1)) return 1;
  loadFirstFaultBranch(ev, h);
  FaultScenarioBlock& s = scenario(ev);
  // Copied by value because the level case below replaces the block's reference node with a
  // conductor.
  const Name8 ref = s.faultReferenceNode;
  const Name8& branch = s.faultBranch[0];
  ev.sink.comment(" Eintritt 1. Fehler");
  switch (entryKind(s.faultVoltageText[0])) {
    case Entry::Time: timeCard(ev, " ", interval.view()); break;
    // The card code 02, the 0. value and the .015 interval are fixed for the railway maximum.
    case Entry::Maximum: {
      // The maximum of the voltage between the two conductors: the U
      // conductor's branch is opened first, then the fault enters.
      InputCard c(" ");
      c.name(1, conductor(ref, 'U').view()).name(2, conductor(ref, 'V').view()).code("RR");
      c.set(CardField::Value7, "0.").set(CardField::Value9, ".015").cardCode("02");
      ev.sink.card(c);
      switchCard(ev, conductor(branch, 'U'), " R", kOpen, s.faultKvText.view(), true);
      timeCard(ev, " ", interval.view());
      break;
    }
    case Entry::Level: {
      const FixedText<2>& phase = s.faultVoltagePhase[0];
      // Phase R refers to conductor U and phase S to conductor V; any other phase keeps the plain
      // node.
      const Name8 node = phase == " R" ? conductor(ref, 'U') : phase == " S" ? conductor(ref, 'V') : ref;
      s.faultReferenceNode = node;
      levelCard(ev, " ", node, "R ", levelValue(table(ev), h + 1), interval);
      break;
    }
  }
  if (!s.faultPhase1[0].isBlank())
    switchCard(ev, railwayConductor(branch, s.faultPhase1[0]), " R", s.closedResistanceText.view(),
               s.faultKvText.view(), false);
  switchCard(ev, railwayConductor(branch, s.faultPhase2[0]), " R", s.closedResistanceText.view(),
             s.faultKvText.view(), true);
  return 0;
}

int FFEHLER(DisturbanceEvents& ev, const IntervalText& interval) {
  // The comment card is written before the row check, so it appears even when the rows are missing
  // and nothing else is written.
  ev.sink.comment(" Eintritt Folgefehler");
  const std::int32_t h2 = seqFaultRow(ev);
  if (!rowsExist(ev, h2, 3)) return 0;
  if (!registeredReferenceNode(ev, h2, 2)) return 1;
  ElementTable& t = table(ev);
  FaultScenarioBlock& s = scenario(ev);
  // The second fault's branch and voltage overwrite the shared block; reclose reloads the first
  // fault's values.
  s.faultBranch[1] = t.name(h2 + 2, 3);
  s.faultKvText = t.param(h2, 6);
  const bool three = isThreePhase(s.faultType[1]);
  const std::string_view letter = three ? "*" : " ";
  const Name8& ref = s.faultReferenceNode;
  switch (entryKind(s.faultVoltageText[1])) {
    case Entry::Time: {
      InputCard c(letter);
      c.name(1, ref.view());
      // A three-phase time entry names the node once and carries no phase code.
      if (!three) c.name(2, ref.view()).code(s.faultMaximumPhases[1].view());
      c.set(CardField::Value9, interval.view()).cardCode("28");
      ev.sink.card(c);
      break;
    }
    case Entry::Maximum:
      maximumCard(ev, letter, ref, three ? "ST" : s.faultMaximumPhases[1].view(), interval);
      break;
    case Entry::Level:
      // The sequential fault's level is on its third row, not its second.
      levelCard(ev, letter, ref, three ? "  " : s.faultVoltagePhase[1].view(), levelValue(t, h2 + 2), interval);
      break;
  }
  closeFaultBranch(ev, s.faultBranch[1], 1, three);
  return 0;
}

// --- trip and reclosing --------------------------------------------------------

void AUSSCHALT1(DisturbanceEvents& ev, IntervalText& interval, std::int16_t poleMode) {
  trip(ev, interval, poleMode, false);
}

// The railway trip always uses pole mode 3, whatever the relay's reclosing kind.
void AUSSCHALT1B(DisturbanceEvents& ev, IntervalText& interval) { trip(ev, interval, 3, true); }

void AWE1(DisturbanceEvents& ev, IntervalText& interval) { reclose(ev, interval, false); }

void AWE1B(DisturbanceEvents& ev, IntervalText& interval) { reclose(ev, interval, true); }

// --- scenarios ---------------------------------------------------------------

int ABSCHALT0(DisturbanceEvents& ev) {
  // ABSCHALT0 writes only fault entries, no trip. The entry's interval is blank without a
  // sequential fault and t2 with one.
  if (railway(ev) && !railwayFaultFits(ev)) return 1;
  std::vector<Step> steps;
  IntervalText a;
  if (hasSequentialFault(ev)) {
    float t2 = 0.0f;
    if (!sequentialDelay(ev, t2, a)) return 1;
  }
  steps.push_back({Event::Entry, a});
  if (hasSequentialFault(ev)) steps.push_back({Event::Sequential, kNoInterval});
  return runSteps(ev, steps, 3);
}

int ABSCHALT1(DisturbanceEvents& ev) {
  if (railway(ev) && !railwayFaultFits(ev)) return 1;
  FaultScenarioBlock& s = scenario(ev);
  if (!busbarTripInterval(ev)) return 1;
  // t1 is the time from entry to trip, possibly just set by busbarTripInterval.
  const float t1 = intervalValue(s.tripTimeText);
  std::vector<Step> steps;
  if (!hasSequentialFault(ev)) {
    steps = {{Event::Entry, s.tripTimeText}, {Event::Trip, kNoInterval}};
  } else {
    float t2 = 0.0f;
    if (!sequentialDelay(ev, t2, s.tripScratchText)) return 1;
    IntervalText between;
    // The events are ordered by time. For example, t1 = 0.1 and t2 = 0.15 give entry 0.100, trip
    // 0.050, then the sequential fault; t2 = 0.06 gives entry 0.060, sequential 0.040, then the
    // trip.
    if (t2 > t1) {
      if (!spanText(ev, t2 - t1, between)) return 1;
      steps = {{Event::Entry, s.tripTimeText}, {Event::Trip, between}, {Event::Sequential, kNoInterval}};
    } else {
      if (!spanText(ev, t1 - t2, between)) return 1;
      steps = {{Event::Entry, s.tripScratchText}, {Event::Sequential, between}, {Event::Trip, kNoInterval}};
    }
  }
  return runSteps(ev, steps, 3);
}

int ABSCHALT2(DisturbanceEvents& ev) {
  if (railway(ev) && !railwayFaultFits(ev)) return 1;
  FaultScenarioBlock& s = scenario(ev);
  ElementTable& t = table(ev);
  std::int16_t poleMode = 0;
  const std::int32_t relay = ev.state.exportWork.relayRow;
  const std::int32_t page = s.protectionPage;
  // The reclosing kind comes from the relay's protection page. Without a relay row, or past the
  // table, the kind stays 0.
  if (relay >= 1 && relay + page <= t.capacity()) {
    float cycle = 0.0f;
    float kind = 0.0f;
    if (!elementValue(ev, relay, page, 4, cycle)) return 1;
    if (!elementValue(ev, relay, page, 2, kind)) return 1;
    // The kind is clamped to the 16-bit range before rounding, so any typed number converts
    // without overflow.
    poleMode = static_cast<std::int16_t>(std::lround(std::clamp(kind, -32768.0f, 32767.0f)));
  }
  // A reclosing kind left blank (or 0) recloses all three poles.
  if (poleMode == 0) poleMode = 3;
  if (poleMode == 1) {
    const bool three = isThreePhase(s.faultType[0]);
    // Single-pole reclosing is refused for a three-phase fault, or for a two-phase one marked "*";
    // the message is shown and all poles reclose instead.
    if (three || s.faultTwoPhase[0] == "*") {
      const Language l = language(ev);
      ev.ui.messageBox(reclosingCaption(l, three), reclosingMessage(l, three), MessageIcon::Stop, MessageButtons::Ok);
      poleMode = 3;
    }
  }
  if (!busbarTripInterval(ev)) return 1;

  const float t1 = intervalValue(s.tripTimeText);
  const float t3 = intervalValue(s.recloseTimeText);
  const std::int32_t h = firstFaultRow(ev);
  const bool clearance = rowsExist(ev, h, 2) && clearanceFlag(t, h);
  // The interval after reclosing: blank when the fault clears, since nothing follows, otherwise
  // the trip time until the final trip.
  const IntervalText r = clearance ? kNoInterval : s.tripTimeText;
  const IntervalText& tit = s.tripTimeText;
  const IntervalText& rct = s.recloseTimeText;

  std::vector<Step> steps;
  // Without clearance the fault is still there after reclosing and trips again, as the last event.
  auto finalTrip = [&] {
    if (!clearance) steps.push_back({Event::Trip, kNoInterval});
  };
  if (!hasSequentialFault(ev)) {
    steps = {{Event::Entry, tit}, {Event::Trip, rct}, {Event::Reclose, r}};
    finalTrip();
  } else {
    float t2 = 0.0f;
    if (!sequentialDelay(ev, t2, s.tripScratchText)) return 1;
    IntervalText a;
    IntervalText b;
    // Cases by when the sequential fault enters: before the trip, during the dead time, after
    // reclosing with clearance, before the final trip, or after it.
    if (t2 <= t1) {
      if (!spanText(ev, t1 - t2, a)) return 1;
      steps = {{Event::Entry, s.tripScratchText}, {Event::Sequential, a}, {Event::Trip, rct}, {Event::Reclose, r}};
      finalTrip();
    } else if (t2 < t1 + t3) {
      // For example, t1 = 0.1, t3 = 0.5 and t2 = 0.3 give entry 0.100, trip 0.200, sequential
      // 0.300, then reclosing at 0.6 s.
      if (!spanText(ev, t2 - t1, a) || !spanText(ev, t1 + t3 - t2, b)) return 1;
      steps = {{Event::Entry, tit}, {Event::Trip, a}, {Event::Sequential, b}, {Event::Reclose, r}};
      finalTrip();
    } else if (clearance) {
      if (!spanText(ev, t2 - t1 - t3, a)) return 1;
      steps = {{Event::Entry, tit}, {Event::Trip, rct}, {Event::Reclose, a}, {Event::Sequential, kNoInterval}};
    } else if (t2 < t3 + 2.0f * t1) {
      // Reclosing comes at t1 + t3 and the final trip t1 later. The sequential fault falls between
      // them, splitting that span into a and b.
      if (!spanText(ev, t2 - t1 - t3, a) || !spanText(ev, t3 + 2.0f * t1 - t2, b)) return 1;
      steps = {{Event::Entry, tit}, {Event::Trip, rct}, {Event::Reclose, a}, {Event::Sequential, b},
               {Event::Trip, kNoInterval}};
    } else {
      // The final trip is written explicitly after reclosing with interval t1, and the sequential
      // fault follows it after a.
      if (!spanText(ev, t2 - t3 - 2.0f * t1, a)) return 1;
      steps = {{Event::Entry, tit}, {Event::Trip, rct}, {Event::Reclose, tit}, {Event::Trip, a},
               {Event::Sequential, kNoInterval}};
    }
  }
  return runSteps(ev, steps, poleMode);
}

int writeFaultScenario(DisturbanceEvents& ev) {
  // Trip modes 0 to 2 pick the scenario. Any other mode writes only a ruler line and counts as
  // success.
  switch (scenario(ev).tripMode) {
    case 0: return ABSCHALT0(ev);
    case 1: return ABSCHALT1(ev);
    case 2: return ABSCHALT2(ev);
    default: ev.sink.ruler(); return 0;
  }
}

}  // namespace kalviro
