/*
 * Writes a coupled pair of parallel lines for a simulation run in two steps that must come in this
 * order. PARLINE1 checks both lines, decides how many sections the pair is split into by its fault
 * locations, stores that count in the export work block and writes the macro file that TKOPMAC
 * builds. PARLINE2 later reads both lines again and writes into the network file one call block
 * per section: parameter lines, then the macro's include line. After those blocks come the fault
 * cards. It then marks the pair as done with pairCount -2. The current table row is moved between
 * the two lines throughout, so that each dialog and message refers to the line it concerns.
 */
#include "export/lines/coupled_pair.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "core/files/five_columns.h"
#include "core/files/line_sink.h"
#include "core/files/own_file.h"
#include "core/files/run_folder.h"
#include "text/fortran_number.h"
#include "export/lines/fault_branches.h"
#include "export/lines/line_cards.h"
#include "export/common/simulation_texts.h"
#include "external_runs/deck_writer.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;
constexpr std::int32_t kVariantsPage = 3;
// A section's stem keeps five characters of the branch name and appends the section digit, so
// names up to this length survive whole in every section.
constexpr std::size_t kPairBranchLimit = 5;

// Names of the other system's node at a split point of the pair.
const Name8 kJunction1 = Name8::truncated("xxP1xx");
const Name8 kJunction2 = Name8::truncated("xxP2xx");

// ---- TKOPPEL.MAC ------------------------------------------------------------

// The macro's fields are left-aligned: a text padded to `width`.
std::string left(std::string_view text, std::size_t width) {
  // A text longer than `width` is kept whole, not cut: left("#LEN", 6) gives "#LEN" followed by
  // two blanks.
  std::string s(text);
  s.resize(std::max(width, s.size()), ' ');
  return s;
}

// Always eight characters, the width of a name field: node(2, 'T') is "#A2   .T", with #A1 and #A2
// set by each call block to the section's stem.
std::string node(int system, char letter) { return "#A" + std::to_string(system) + "   ." + letter; }
std::string param(std::string_view stem, int system) { return std::string(stem) + std::to_string(system); }

InputCard macroCard(std::string_view letter, std::string_view n1, std::string_view n2, std::string_view n3) {
  InputCard card(letter);
  card.name(1, left(n1, 8)).name(2, left(n2, 8)).name(3, left(n3, 8)).code("  ");
  return card;
}

// R card joining an outside node to a system's begin or end point.
std::string joiningCard(std::string_view from, std::string_view to, std::string_view branch, int system) {
  // The resistance of 1.0E-6 sits in value field 2; the voltage is the system's #UN parameter.
  InputCard card = macroCard("R", from, to, branch);
  card.value(1, left("", 6)).value(2, "1.0E-6").value(3, left("", 6)).value(4, left("", 6)).value(5, left("", 6));
  card.value(6, left(param("#UN", system), 6));
  return card.line();
}

// A card of one half of a phase conductor.
std::string halfCard(int system, char from, char to, char branch) {
  // Code "04"; the length is the call's #LEN, and fields 2 to 5 stay blank.
  InputCard card = macroCard("A", node(system, from), node(system, to), node(system, branch));
  card.code("04").value(1, left("#LEN", 6));
  for (int v = 2; v <= 5; ++v) card.value(v, left("", 6));
  card.value(6, left(param("#UN", system), 6));
  return card.line();
}

// One entry of a 6 x 6 matrix: factor and two values.
using Entry = std::array<std::string, 3>;

// Rows and columns 0-2 belong to system 1 and 3-5 to system 2. An entry between the systems takes
// the coupling #RK/#XK, a diagonal entry #RD/#XD of its system, and any other entry #RQ/#XQ.
// Example: (4,4) gives #RD2/#XD2, (3,5) gives #RQ2/#XQ2, and (1,4) gives #RK/#XK.
Entry impedanceEntry(int row, int column) {
  const int system = row < 3 ? 1 : 2;
  if ((row < 3) != (column < 3)) return {"0.5", "#RK", "#XK"};
  if (row == column) return {"0.5", param("#RD", system), param("#XD", system)};
  return {"0.5", param("#RQ", system), param("#XQ", system)};
}

// Same blocks as impedanceEntry, with factor 1.0 and a blank second field; #CD and #CQ are defined
// from #C0 and #CB at the top of the macro.
Entry capacitanceEntry(int row, int column) {
  const int system = row < 3 ? 1 : 2;
  if ((row < 3) != (column < 3)) return {"1.0", "", "#CK"};
  if (row == column) return {"1.0", "", param("#CD", system)};
  return {"1.0", "", param("#CQ", system)};
}

// Rows R1, S1, T1, R2, S2, T2, each a row card and a continuation card.
template <typename EntryOf>
void matrix(std::vector<std::string>& out, std::string_view letter, std::array<char, 3> rowNodes, EntryOf entry) {
  // Each row takes two cards: part 0 holds columns 0-2 and part 1 holds columns 3-5. Only the
  // first row card names #LEN.
  for (int row = 0; row < 6; ++row) {
    const int system = row < 3 ? 1 : 2;
    for (int part = 0; part < 2; ++part) {
      InputCard card(matrixCardLetter(letter, row, part));
      if (part == 0) {
        card.name(1, node(system, rowNodes[static_cast<std::size_t>(row % 3)]))
            .name(2, left(row == 0 ? "#LEN" : "", 8))
            .name(3, left(param("#UN", system), 8));
      } else {
        card.name(1, left("", 8)).name(2, left("", 8)).name(3, left("", 8));
      }
      card.code("  ");
      for (int c = 0; c < 3; ++c) {
        // Nine fields per card, three per entry. Example: entry c=1, f=2 lands in field 6; fields
        // 7-9 are five wide, the rest six.
        const Entry e = entry(row, part * 3 + c);
        for (int f = 0; f < 3; ++f) {
          const int field = c * 3 + f + 1;
          card.value(field, left(e[static_cast<std::size_t>(f)], field <= 6 ? 6 : 5));
        }
      }
      out.push_back(card.line());
    }
  }
}

// ---- Messages -----------------------------------------------------------------

void pairBranchTooLong(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.ui().messageBox("Eingabefehler", "Der Zweigname paralleler Leitungen\rdarf max. 5 Zeichen lang sein!",
                      MessageIcon::Stop, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Input error", "Branch name of parallel lines\rmust not have more than 5 characters!",
                      MessageIcon::Stop, MessageButtons::Ok);
  }
}

void pairLengthsDiffer(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.ui().messageBox("Eingabefehler", "Die Leitungsl\xE4ngen der parallelen\rLeitungen sind unterschiedlich!",
                      MessageIcon::Stop, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Input error", "Line lengths of parallel\rlines are different!", MessageIcon::Stop,
                      MessageButtons::Ok);
  }
}

// A warning only: writePair goes on and writes the pair with the macro's T circuit.
void alwaysTCircuit(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.ui().messageBox("Warnung", "Gekoppelte Leitungen werden immer\rals T-Ersatzschaltung nachgebildet!",
                      MessageIcon::Exclamation, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Warning", "Coupled lines are modelled\ralways as T-equivalent circuit!",
                      MessageIcon::Exclamation, MessageButtons::Ok);
  }
}

// writePair stops the run after this message.
void noVariantsOnPair(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.ui().messageBox("Warnung", "Variantenrechungen werden bei gekoppelten\rLeitungen noch nicht unterst\xFCtzt!",
                      MessageIcon::Exclamation, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Warning", "Variant calculations are not yet\rsupported with coupled lines!",
                      MessageIcon::Exclamation, MessageButtons::Ok);
  }
}

// A per-kilometre value of the pair beyond the 8 columns of its call line.
void pairValueTooWide(DeckWriter& w, std::string_view parameter, float value) {
  // callBlock sets the table row to the offending line first, so `line` names that line of the
  // pair.
  const std::string line = elementName(w.table(), w.head());
  const std::string shown = fortran::writeE(value, 14, 6);
  switch (w.language()) {
    case Language::German:
      w.refuse(line + ": Der Wert " + std::string(parameter) + " =" + shown +
               " passt nicht in 8 Zeichen mit 3 Dezimalen!\rDer Lauf wurde beendet.");
      break;
    case Language::French:
      w.refuse(line + ": la valeur " + std::string(parameter) + " =" + shown +
               " ne tient pas dans 8 caract\xE8res avec 3 d\xE9" "cimales!\rLe calcul a \xE9t\xE9 arr\xEAt\xE9.");
      break;
    default:
      w.refuse(line + ": the value " + std::string(parameter) + " =" + shown +
               " does not fit 8 characters with 3 decimals!\rThe run was stopped.");
      break;
  }
}

// ---- PARLINE1 ----------------------------------------------------------------

bool slotHolds(const AppState& s, int k, std::int32_t head) {
  // Slot 1 is the first fault location and slot 2 the sequential one; slot 2 counts only when
  // exactly two locations exist.
  const FaultScenarioLists& f = s.doc.faults;
  return k == 1 ? f.faultLocationCount >= 1 && f.faultedElement[0] == head
                : f.faultLocationCount == 2 && f.faultedElement[1] == head;
}

// The branch name of the line at CUR_ROW: filled, at most 5 characters
// counted to its last non-blank one.
bool pairBranchName(DeckWriter& w) {
  for (;;) {
    if (!w.requireText(0, kName, 3)) return false;
    // Leading blanks count towards the limit; trailing ones do not.
    if (trimRight(w.name(0, 3).view()).size() <= kPairBranchLimit) return true;
    pairBranchTooLong(w);
    if (!w.askText(0, kName, 3)) return false;
  }
}

// ---- PARLINE2 ----------------------------------------------------------------

// One line of the pair as its calls need it.
struct PairLine {
  std::int32_t row = 0;
  Name8 node1;
  Name8 node2;
  Name8 branch;
  Param6 voltage;  // as typed
  std::array<float, 6> values{};  // RD, RQ, XD, XQ, CB, C0 per km
  bool notT = false;
  bool variants = false;
};

// The order matches PairLine::values; callBlock appends the system digit, as in #RD1.
constexpr std::array<std::string_view, 6> kValueNames = {"#RD", "#RQ", "#XD", "#XQ", "#CB", "#C0"};

bool readPairLine(DeckWriter& w, PairLine& l) {
  // The row is moved first so that every dialog below opens on this line.
  w.table().curRow = l.row;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.requireText(0, kName, 3)) return false;
  float r = 0;
  float x = 0;
  if (!w.optionalValue(r, 0, kParam, 2) || !w.optionalValue(x, 0, kParam, 3)) return false;
  // Same rule as a single line: R' and X' may not both be zero, and -0 counts as zero.
  while (r == 0.0f && x == 0.0f) {
    if (!w.requiredValue(r, 0, kParam, 2)) return false;
    if (!w.optionalValue(r, 0, kParam, 2) || !w.optionalValue(x, 0, kParam, 3)) return false;
  }
  float cb = 0;
  float co = 0;
  float un = 0;
  float r0 = 0;
  float x0 = 0;
  // The voltage must read as a number, but the text as typed is what the call block passes on.
  if (!w.optionalValue(cb, 0, kParam, 4) || !w.optionalValue(co, 0, kParam, 5) ||
      !w.requiredValue(un, 0, kParam, 6) || !w.optionalValue(r0, 0, kParam, 7) || !w.optionalValue(x0, 0, kParam, 8))
    return false;
  l.node1 = w.name(0, 1);
  l.node2 = w.name(0, 2);
  l.branch = w.name(0, 3);
  l.voltage = w.param(0, 6);
  l.notT = w.code(0).view() != "T ";
  l.variants = !w.param(kVariantsPage, 1).isBlank() || !w.param(kVariantsPage, 2).isBlank();
  // A ratio left blank or zero is 1: no mutual part.
  if (r0 == 0.0f) r0 = 1.0f;
  if (x0 == 0.0f) x0 = 1.0f;
  // With R0 = r0·R1 this makes RD = (R0 + 2·R1)/3 and RQ = (R0 − R1)/3. Example: R'=0.1 and r0=4
  // give RQ 0.1 and RD 0.2; a ratio of 1 gives RQ 0.
  const float rq = (r0 * r - r) / 3.0f;
  const float xq = (x0 * x - x) / 3.0f;
  l.values = {r + rq, rq, x + xq, xq, cb, co};
  return true;
}

// One end of a section of one system.
struct SystemSection {
  Name8 from;
  Name8 to;
  std::string stem;  // six characters
};

std::string stemOf(const Name8& branch, int section) {
  std::string stem(branch.view().substr(0, 6));
  // Example: "PAIRA" for section 2 gives "PAIRA2"; section 0 takes the first six characters
  // unchanged.
  if (section > 0) stem = stem.substr(0, 5) + std::to_string(section);
  return stem;
}

std::string quote(std::string_view text) { return "'" + std::string(text) + "'"; }

// The call block of one section: the parameter lines of both systems, then
// the macro's include line.
bool callBlock(DeckWriter& w, const std::array<PairLine, 2>& lines, const std::array<SystemSection, 2>& s,
               const Param6& length) {
  // The block is gathered first and written only once every value fits, so a refused value leaves
  // no part of it in the network file.
  std::vector<std::string> block;
  block.push_back("@ #KA1=" + quote(s[0].from.view()) + ", #KA2=" + quote(s[1].from.view()));
  block.push_back("@ #ZA1=" + quote(s[0].stem + "-1") + ", #ZA2=" + quote(s[1].stem + "-1"));
  block.push_back("@ #KE1=" + quote(s[0].to.view()) + ", #KE2=" + quote(s[1].to.view()));
  block.push_back("@ #ZE1=" + quote(s[0].stem + "-2") + ", #ZE2=" + quote(s[1].stem + "-2"));
  block.push_back("@ #A1=" + quote(s[0].stem) + ", #A2=" + quote(s[1].stem));
  block.push_back("@ #UN1=" + std::string(lines[0].voltage.view()) + ", #UN2=" + std::string(lines[1].voltage.view()));
  block.push_back("@ #LEN=" + std::string(length.view()));
  for (std::size_t system = 0; system < 2; ++system) {
    for (std::size_t v = 0; v < kValueNames.size(); ++v) {
      const std::string name = std::string(kValueNames[v]) + std::to_string(system + 1);
      // F8.3 leaves four digits before the point; 12345.678 needs nine characters and comes out as
      // stars, which stops the run.
      const std::string text = fortran::writeF(lines[system].values[v], 8, 3);
      if (text.find('*') != std::string::npos) {
        w.table().curRow = lines[system].row;
        pairValueTooWide(w, name, lines[system].values[v]);
        return false;
      }
      block.push_back("@ " + name + "=" + text);
    }
  }
  block.push_back("#TKOPPEL.MAC");
  for (const std::string& l : block) w.line(l);
  return true;
}

// The distance of the fault on page k+1 of the line at CUR_ROW and its
// length; a fault beyond the line's end is asked for until it fits.
bool pairFaultDistance(DeckWriter& w, int k, float& d, float& length) {
  // Both values are read again after a dialog, since the user may have changed either field.
  for (;;) {
    if (!w.optionalValue(d, k, kParam, 2) || !w.requiredValue(length, 0, kParam, 1)) return false;
    if (d <= length) return true;
    faultDistanceTooLarge(w);
    if (!w.askText(k, kParam, 2)) return false;
  }
}

Param6 firstLength(const DeckWriter& w, int k, float d) {
  // A zero distance would give a section of zero length, so the first section gets 1.0E-6 instead
  // of the typed text.
  return d == 0.0f ? Param6::truncated("1.0E-6") : w.param(k, 2);
}

// A fault location on line `line` of the pair, page k+1.
struct PairFault {
  int k = 0;
  std::size_t line = 0;
};

// Page k+1 of a line is table row line.row + k: its fault node, resistance and earth resistance
// are read there, with the line's own voltage.
FaultSite pairSite(const AppState& s, const PairLine& line, int k) {
  const ElementTable& t = s.doc.table;
  FaultSite f;
  f.k = k;
  f.node = t.name(line.row + k, 1);
  f.branch = s.faultScenario.faultBranch[static_cast<std::size_t>(k - 1)];
  f.resistance = t.param(line.row + k, 8);
  f.earthResistance = t.param(line.row + k, 9);
  f.voltage = line.voltage;
  return f;
}

// The phase node of `point` for phase letter `phase` ("R", "S", "T", or
// "A", "B", "C" for the same): the point itself for R.
Name8 phaseNode(const Name8& point, char phase) {
  if (phase == 'S' || phase == 'B') return derivedName(point.view(), ".S");
  if (phase == 'T' || phase == 'C') return derivedName(point.view(), ".T");
  return point;
}

// A fault between system 1 (the fault's line, line 1) and system 2 (the
// junction of line 2 at the same place): the phase nodes of both points and
// the open branch between the two faulted phases.
bool intersystemBranch(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f) {
  // type[0] picks the faulted phase at this line's fault point and type[1] the one at kJunction1.
  // Example: "RSP" joins the point itself to kJunction1's ".S" node through the open branch.
  const Name8 point = faultPoint(f);
  const std::string_view type = fs.faultType[static_cast<std::size_t>(f.k - 1)].view();
  InputCard own("F");
  own.name(1, point.view())
      .name(2, derivedName(point.view(), ".S").view())
      .name(3, derivedName(point.view(), ".T").view());
  InputCard other("F");
  other.name(1, kJunction1.view())
      .name(2, derivedName(kJunction1.view(), ".S").view())
      .name(3, derivedName(kJunction1.view(), ".T").view());
  InputCard branch("R");
  branch.name(1, phaseNode(point, type[0]).view())
      .name(2, phaseNode(kJunction1, type[1]).view())
      .name(3, f.branch.view())
      .code("04");
  branch.value(1, "").value(2, kOpenBranch).value(3, "").value(4, "").value(5, "").value(6, f.voltage.view());
  return w.card(own) && w.card(other) && w.card(branch);
}

bool pairFaultCards(ExportRun& run, const std::array<PairLine, 2>& lines, const std::vector<PairFault>& faults,
                    bool twoSections) {
  DeckWriter& w = run.writer;
  const FaultScenarioBlock& fs = run.state.faultScenario;
  for (const PairFault& pf : faults) {
    const PairLine& line = lines[pf.line];
    // The row is set so that the card helpers and their messages refer to the line carrying this
    // fault.
    w.table().curRow = line.row;
    const FaultSite site = pairSite(run.state, line, pf.k);
    // Only the first fault can exist from the start; the sequential fault
    // waits for its delay and is written open.
    const bool closed = pf.k == 1 && run.state.exportWork.faultAtStart != 0;
    if (!resistanceCard(w, fs, site, closed)) return false;
    if (closed) {
      // With two sections the star node is derived from the fault branch; with three it is derived
      // from the fault node.
      const Name8 star = derivedName(twoSections ? site.branch.view() : site.node.view(), ".M");
      if (!closedFaultBranch(w, fs, site, star)) return false;
      continue;
    }
    const std::string_view type = fs.faultType[static_cast<std::size_t>(pf.k - 1)].view();
    if (twoSections && pf.line == 0 && type.size() >= 3 && type[2] == 'P') {
      if (!intersystemBranch(w, fs, site)) return false;
      continue;
    }
    if (!openFaultBranch(w, fs, site)) return false;
  }
  return true;
}

// Again means a dialog changed the data: writePair reads both lines anew and splits once more.
enum class Outcome { Written, Stopped, Again };

// The pair split at the one distance of its fault locations.
Outcome twoSections(ExportRun& run, std::array<PairLine, 2>& lines) {
  DeckWriter& w = run.writer;
  FaultScenarioBlock& fs = run.state.faultScenario;
  // A line without a fault location is split at the junction name; only the line carrying a fault
  // gets its own node there.
  std::array<Name8, 2> split{kJunction1, kJunction1};
  std::vector<PairFault> faults;
  Param6 first;
  float d = 0;
  float length = 0;
  bool sequentialTaken = false;
  for (std::size_t i = 0; i < 2; ++i) {
    w.table().curRow = lines[i].row;
    // Only the first slot a line holds is taken; PARLINE1 gives a line with both slots three
    // sections instead.
    for (int k : {1, 2}) {
      if (!slotHolds(run.state, k, lines[i].row)) continue;
      split[i] = w.name(k, 1);
      if (!w.requireText(k, kName, 3)) return Outcome::Stopped;
      fs.faultBranch[static_cast<std::size_t>(k - 1)] = w.name(k, 3);
      if (!pairFaultDistance(w, k, d, length)) return Outcome::Stopped;
      // Fault resistances are checked only for runs whose mode is not negative; the same runs are
      // the only ones that get fault cards.
      if (run.mode >= 0 && !checkFaultResistances(w, k)) return Outcome::Stopped;
      first = firstLength(w, k, d);
      faults.push_back({k, i});
      sequentialTaken = sequentialTaken || k == 2;
      break;
    }
  }
  // Without a sequential fault its stored branch name is cleared, so no name from an earlier run
  // lingers.
  if (!sequentialTaken) fs.faultBranch[1] = Name8{};
  Param6 second;
  // The second section is the rest of the line. Example: length 10 and distance 3.5 give " 6.500",
  // while the first section keeps "3.5" as typed.
  if (!sectionLength(w, length - d, second)) return Outcome::Stopped;
  const std::array<SystemSection, 2> one{SystemSection{lines[0].node1, split[0], stemOf(lines[0].branch, 1)},
                                         SystemSection{lines[1].node1, split[1], stemOf(lines[1].branch, 1)}};
  const std::array<SystemSection, 2> two{SystemSection{split[0], lines[0].node2, stemOf(lines[0].branch, 2)},
                                         SystemSection{split[1], lines[1].node2, stemOf(lines[1].branch, 2)}};
  if (!callBlock(w, lines, one, first) || !callBlock(w, lines, two, second)) return Outcome::Stopped;
  if (run.mode < 0) return Outcome::Written;
  return pairFaultCards(run, lines, faults, true) ? Outcome::Written : Outcome::Stopped;
}

// The pair split at two distances.  The same fault node at two places would
// give one system a section from a node to itself, or join the systems at
// two places: the sequential fault's node is asked for again.
Outcome threeSections(ExportRun& run, std::array<PairLine, 2>& lines) {
  DeckWriter& w = run.writer;
  FaultScenarioBlock& fs = run.state.faultScenario;
  std::array<std::array<Name8, 2>, 2> split{};  // [point][line]
  std::array<float, 2> d{};
  std::array<Param6, 2> text{};
  std::array<Name8, 2> faultNode{};
  std::array<std::size_t, 2> carrier{};
  float length = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    w.table().curRow = lines[i].row;
    for (int k : {1, 2}) {
      const std::size_t at = static_cast<std::size_t>(k - 1);
      if (!slotHolds(run.state, k, lines[i].row)) {
        // A line not carrying fault k is split at kJunction2 for the first point and at kJunction1
        // for the sequential one.
        split[at][i] = k == 1 ? kJunction2 : kJunction1;
        continue;
      }
      split[at][i] = w.name(k, 1);
      faultNode[at] = w.name(k, 1);
      carrier[at] = i;
      if (!w.requireText(k, kName, 3)) return Outcome::Stopped;
      fs.faultBranch[at] = w.name(k, 3);
      if (!pairFaultDistance(w, k, d[at], length)) return Outcome::Stopped;
      if (run.mode >= 0 && !checkFaultResistances(w, k)) return Outcome::Stopped;
      text[at] = firstLength(w, k, d[at]);
    }
  }
  // Two points on one node would give a section from that node to itself or join the systems
  // twice, so the sequential node is asked for again on its line.
  if (faultNode[0].view() == faultNode[1].view()) {
    w.table().curRow = lines[carrier[1]].row;
    sequentialNodeIsFirstNode(w);
    return w.askText(2, kName, 1) ? Outcome::Again : Outcome::Stopped;
  }
  // Sections in ascending distance: the nearer split point first.
  const std::size_t nearer = d[0] > d[1] ? 1 : 0;
  const std::size_t farther = 1 - nearer;
  Param6 middle;
  Param6 last;
  if (!sectionLength(w, d[farther] - d[nearer], middle) || !sectionLength(w, length - d[farther], last))
    return Outcome::Stopped;
  std::array<SystemSection, 2> s1{};
  std::array<SystemSection, 2> s2{};
  std::array<SystemSection, 2> s3{};
  for (std::size_t i = 0; i < 2; ++i) {
    s1[i] = {lines[i].node1, split[nearer][i], stemOf(lines[i].branch, 1)};
    s2[i] = {split[nearer][i], split[farther][i], stemOf(lines[i].branch, 2)};
    s3[i] = {split[farther][i], lines[i].node2, stemOf(lines[i].branch, 3)};
  }
  if (!callBlock(w, lines, s1, text[nearer]) || !callBlock(w, lines, s2, middle) || !callBlock(w, lines, s3, last))
    return Outcome::Stopped;
  if (run.mode < 0) return Outcome::Written;
  const std::vector<PairFault> faults{{1, carrier[0]}, {2, carrier[1]}};
  return pairFaultCards(run, lines, faults, false) ? Outcome::Written : Outcome::Stopped;
}

bool writePair(ExportRun& run) {
  DeckWriter& w = run.writer;
  ExportWorkBlock& work = run.state.exportWork;
  std::array<PairLine, 2> lines{};
  lines[0].row = work.pairRow[0];
  lines[1].row = work.pairRow[1];
  for (;;) {
    // Both lines are read on every pass, because an Again outcome may follow a dialog that changed
    // them.
    for (PairLine& l : lines)
      if (!readPairLine(w, l)) return false;
    if (lines[0].notT || lines[1].notT) alwaysTCircuit(w);
    if (lines[0].variants || lines[1].variants) {
      noVariantsOnPair(w);
      return false;
    }
    // pairSectionCount comes from PARLINE1, which must have run for this pair.
    if (work.pairSectionCount == 2) {
      const Outcome o = twoSections(run, lines);
      if (o != Outcome::Again) return o == Outcome::Written;
      continue;
    }
    if (work.pairSectionCount == 3) {
      const Outcome o = threeSections(run, lines);
      if (o != Outcome::Again) return o == Outcome::Written;
      continue;
    }
    w.table().curRow = lines[0].row;
    float length = 0;
    if (!w.requiredValue(length, 0, kParam, 1)) return false;
    const std::array<SystemSection, 2> whole{SystemSection{lines[0].node1, lines[0].node2, stemOf(lines[0].branch, 0)},
                                             SystemSection{lines[1].node1, lines[1].node2, stemOf(lines[1].branch, 0)}};
    return callBlock(w, lines, whole, w.param(0, 1));
  }
}

}  // namespace

std::vector<std::string> TKOPMAC(bool capacitances) {
  // The coupling parameters default to zero. #CD is the system's Co' and #CQ is (Cb' − Co')/3
  // minus the coupling capacitance.
  std::vector<std::string> out = {"@DEFAULT@ #RK=0.",         "@DEFAULT@ #XK=0.", "@DEFAULT@ #CK=0.", "@#CD1=#C01",
                                  "@#CQ1=(#CB1-#C01)/3.-#CK", "@#CD2=#C02",       "@#CQ2=(#CB2-#C02)/3.-#CK"};
  // Each system has three points: Begin R/S/T, Middle X/Y/Z and End U/V/W, which the F cards list.
  const std::array<const char*, 3> points = {"Begin", "Middle", "End"};
  const std::array<std::array<char, 3>, 3> letters = {{{'R', 'S', 'T'}, {'X', 'Y', 'Z'}, {'U', 'V', 'W'}}};
  for (int system = 1; system <= 2; ++system) {
    for (std::size_t p = 0; p < 3; ++p) {
      InputCard card = macroCard("F", node(system, letters[p][0]), node(system, letters[p][1]),
                                 node(system, letters[p][2]));
      card.value(1, left("", 6)).comment(CardField::Value2, "! System " + std::to_string(system) + " " + points[p]);
      out.push_back(card.line());
    }
  }
  for (int system = 1; system <= 2; ++system)
    out.push_back(joiningCard(param("#KA", system), node(system, 'R'), param("#ZA", system), system));
  // Each half card names its branch by its begin letter, or by its end letter for the second
  // halves; the rows of the M matrix after it carry those same names.
  for (int system = 1; system <= 2; ++system)
    for (std::size_t c = 0; c < 3; ++c) out.push_back(halfCard(system, letters[0][c], letters[1][c], letters[0][c]));
  matrix(out, "M", letters[0], impedanceEntry);
  for (std::size_t c = 0; c < 3; ++c) out.push_back(halfCard(1, letters[1][c], letters[2][c], letters[2][c]));
  // The capacitance matrix, on the middle nodes, is written only when some line of the pair has a
  // Cb' or Co' other than zero.
  if (capacitances) matrix(out, "Z", letters[1], capacitanceEntry);
  for (std::size_t c = 0; c < 3; ++c) out.push_back(halfCard(2, letters[1][c], letters[2][c], letters[2][c]));
  matrix(out, "M", letters[2], impedanceEntry);
  for (int system = 1; system <= 2; ++system)
    out.push_back(joiningCard(node(system, 'U'), param("#KE", system), param("#ZE", system), system));
  return out;
}

std::string coupledMacroPath(std::string_view netPath) {
  // For a network file in folder D, the macro is D/MACRO/TKOPPEL.MAC.
  const std::filesystem::path net{std::string(netPath)};
  return (net.parent_path() / "MACRO" / "TKOPPEL.MAC").string();
}

bool PARLINE1(AppState& s, UserInteraction& ui, const FileReplaceOptions& replace) {
  ExportWorkBlock& work = s.exportWork;
  LineSink sink(coupledMacroPath(work.netPath), ownFilesFolder(s.exportWork.netPath));
  DeckWriter w(s, ui, sink, simulationTitle(s.language()));
  ElementTable& t = s.doc.table;
  const std::array<std::int32_t, 2> rows = work.pairRow;

  for (std::int32_t row : rows) {
    t.curRow = row;
    if (!pairBranchName(w)) return false;
  }
  // After a mismatch the length of the second line is asked for, as the current row then points to
  // it; both lengths are read again.
  for (;;) {
    float first = 0;
    float second = 0;
    t.curRow = rows[0];
    if (!w.requiredValue(first, 0, kParam, 1)) return false;
    t.curRow = rows[1];
    if (!w.requiredValue(second, 0, kParam, 1)) return false;
    if (first == second) break;
    pairLengthsDiffer(w);
    if (!w.askText(0, kParam, 1)) return false;
  }

  // Which fault locations lie on the pair, and at which distances.
  std::array<std::int32_t, 2> carrier{};
  std::array<float, 2> distance{};
  for (std::int32_t row : rows) {
    t.curRow = row;
    for (int k : {1, 2}) {
      if (!slotHolds(s, k, row)) continue;
      carrier[static_cast<std::size_t>(k - 1)] = row;
      if (!w.optionalValue(distance[static_cast<std::size_t>(k - 1)], k, kParam, 2)) return false;
    }
  }
  // Example: no fault gives 1 section, and one fault gives 2. Two faults on one line give 3. One
  // fault on each line gives 2 at equal distances and 3 otherwise.
  if (carrier[0] == 0 && carrier[1] == 0) {
    work.pairSectionCount = 1;
  } else if (carrier[0] == 0 || carrier[1] == 0) {
    work.pairSectionCount = 2;
  } else if (carrier[0] == carrier[1]) {
    work.pairSectionCount = 3;
  } else {
    work.pairSectionCount = distance[0] == distance[1] ? 2 : 3;
  }

  bool capacitances = false;
  for (std::int32_t row : rows) {
    t.curRow = row;
    float cb = 0;
    float co = 0;
    if (!w.optionalValue(cb, 0, kParam, 4) || !w.optionalValue(co, 0, kParam, 5)) return false;
    capacitances = capacitances || cb != 0.0f || co != 0.0f;
  }

  // Nothing reaches the disk until every check above has passed and the target can be written.
  if (!sink.checkWriteProtection(ui, s.texts)) return false;
  if (!makeRunFolder(std::filesystem::path(sink.path()).parent_path(), ui, s.texts)) return false;
  for (const std::string& line : TKOPMAC(capacitances)) sink.line(line);
  if (!sink.commit(ui, s.texts, replace)) return false;
  // The macro's path joins the run's record of written files.
  s.exportWork.writtenFiles.push_back(sink.path());
  return true;
}

bool PARLINE2(ExportRun& run) {
  ExportWorkBlock& work = run.state.exportWork;
  // writePair moves the current row across both lines, so the caller's row is put back afterwards.
  const std::int32_t saved = run.state.doc.table.curRow;
  const bool written = writePair(run);
  // Set whether or not the pair was written; with -2 lineSectionCards passes over both rows of the
  // pair.
  work.pairCount = -2;
  run.state.doc.table.curRow = saved;
  return written;
}

}  // namespace kalviro
