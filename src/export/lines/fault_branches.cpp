/*
 * Writes the cards of a fault branch at a fault location on a line through a DeckWriter.
 * lineFaultCards is the entry: it first writes an optional resistance card from the fault node to
 * a derived fault point, then either the closed or the open variant of the branch. The fault code,
 * earthing and phases come from the scenario block at index k-1, so `k` is 1-based.
 * checkFaultResistances is meant to run first on the page's columns 8 and 9, since openResistance
 * falls back silently rather than reporting bad text.
 */
#include "export/lines/fault_branches.h"

#include <optional>

#include "core/files/five_columns.h"
#include "text/fortran_number.h"

namespace kalviro {

namespace {

// Marks a two-phase fault without earth on the resistance card; written
// left-aligned as the peer program's constant.
constexpr std::string_view kTwoPhaseShare = "0.5   ";

// Fault codes "7 ", "8 " and "9 " (two characters, blank-padded) are the two-phase faults without
// earth.
bool twoPhaseWithoutEarth(const FaultScenarioBlock& fs, int k) {
  const std::string_view code = fs.faultCode[static_cast<std::size_t>(k - 1)].view();
  return code == "7 " || code == "8 " || code == "9 ";
}

bool twoPhaseWithEarth(const FaultScenarioBlock& fs, int k) {
  const std::string_view code = fs.faultCode[static_cast<std::size_t>(k - 1)].view();
  return code == "4 " || code == "5 " || code == "6 ";
}

bool earthed(const FaultScenarioBlock& fs, int k) { return fs.faultEarthed[static_cast<std::size_t>(k - 1)] != 0; }

// An R card of a fault branch: fields not given are blank; it ends after
// value field 6.
bool rCard(DeckWriter& w, std::string_view from, std::string_view to, std::string_view branch, std::string_view code,
           std::string_view value1, std::string_view value2, const Param6& voltage) {
  // Value fields 3 to 5 are set blank explicitly so that the voltage lands in field 6.
  InputCard card("R");
  card.name(1, from).name(2, to).name(3, branch).code(code);
  card.value(1, value1).value(2, value2).value(3, "").value(4, "").value(5, "").value(6, voltage.view());
  return w.card(card);
}

// R' of the open variant: the text as typed when it reads as a number above
// zero, else a closed resistance (the texts were checked before).
std::string_view openResistance(const Param6& text) {
  // Unreadable text or a value of zero or below gives kClosedBranch, e.g. "0" or "-2".
  const std::optional<float> v = fortran::readReal(text.view());
  return v && *v > 0.0f ? text.view() : kClosedBranch;
}

void notANumber(DeckWriter& w, std::int32_t page, int column) {
  const std::string line = elementName(w.table(), w.head());
  const std::string typed(trimRight(w.param(page, column).view()));
  const std::string pageNo = std::to_string(page + 1);
  // Column 8 holds R and column 9 holds R2; the page is shown 1-based, so page 0 reads "page 1".
  const std::string label = column == 8 ? "R" : "R2";
  switch (w.language()) {
    case Language::German:
      w.ui().messageBox("Eingabefehler",
                        line + ", Seite " + pageNo + ": Der Fehlerwiderstand " + label + " \"" + typed +
                            "\"\rist keine Zahl!",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    case Language::French:
      w.ui().messageBox("Erreur entr\xE9" "e",
                        line + ", page " + pageNo + ": la r\xE9sistance de d\xE9" "faut " + label + " \"" + typed +
                            "\"\rn'est pas un nombre!",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    default:
      w.ui().messageBox("Input error",
                        line + ", page " + pageNo + ": the fault resistance " + label + " \"" + typed +
                            "\"\ris not a number!",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
  }
}

}  // namespace

bool threePhaseFault(const FaultScenarioBlock& fs, int k) {
  const std::string_view type = fs.faultType[static_cast<std::size_t>(k - 1)].view();
  // Only the first three characters are compared, so "ABCE" also counts as three-phase.
  return type.substr(0, 3) == "ABC" || type.substr(0, 3) == "RST";
}

void sequentialNodeIsFirstNode(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.ui().messageBox("Eingabefehler",
                      "Der Knotenname des Folgefehlers ist\rgleich dem Knotennamen des 1 Fehlerorts!",
                      MessageIcon::Stop, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Input error", "Node name of sequential fault is\requal to node name of 1st fault!",
                      MessageIcon::Stop, MessageButtons::Ok);
  }
}

// Takes the first 6 characters, pads them with blanks to 6, then appends the suffix: "AB" with
// ".F" gives "AB    .F".
Name8 derivedName(std::string_view text, std::string_view suffix) {
  std::string six(text.substr(0, 6));
  six.resize(6, ' ');
  return Name8::truncated(six + std::string(suffix));
}

bool hasFaultResistance(const FaultSite& f) { return !f.resistance.isBlank() || !f.earthResistance.isBlank(); }

// The fault point is a separate node only when a resistance lies between it and the fault node.
Name8 faultPoint(const FaultSite& f) { return hasFaultResistance(f) ? derivedName(f.branch.view(), ".F") : f.node; }

bool checkFaultResistances(DeckWriter& w, std::int32_t page) {
  for (int column : {8, 9}) {
    const Param6& text = w.param(page, column);
    // Blank is accepted; text containing a comma is refused even if it would read as a number.
    // Only the first bad column is reported.
    if (text.isBlank() || (text.view().find(',') == std::string_view::npos && fortran::readReal(text.view()))) continue;
    notANumber(w, page, column);
    return false;
  }
  return true;
}

bool resistanceCard(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f, bool closed) {
  if (!hasFaultResistance(f)) return true;
  // The first value carries the two-phase share only for codes 7 to 9. When closed, R is written
  // as typed; when open, it goes through openResistance.
  return rCard(w, f.node.view(), faultPoint(f).view(), "", "", twoPhaseWithoutEarth(fs, f.k) ? kTwoPhaseShare : "",
               closed ? f.resistance.view() : openResistance(f.resistance), f.voltage);
}

bool closedFaultBranch(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f, const Name8& phaseStar) {
  const Name8 point = faultPoint(f);
  const Name8 star = derivedName(f.branch.view(), ".M");
  const bool toEarth = earthed(fs, f.k);
  // A three-phase fault needs a single closed card, from the point to earth (blank node) when
  // earthed, else to the star node.
  if (threePhaseFault(fs, f.k))
    return rCard(w, point.view(), toEarth ? "" : star.view(), f.branch.view(), "01", "", kClosedBranch, f.voltage);
  InputCard phases("F");
  phases.name(1, derivedName(f.branch.view(), ".R").view())
      .name(2, derivedName(f.branch.view(), ".S").view())
      .name(3, derivedName(f.branch.view(), ".T").view());
  if (!w.card(phases)) return false;
  // Links the fault point to the branch's ".R" node, which is also one of the three nodes on the F
  // card above.
  if (!rCard(w, point.view(), derivedName(f.branch.view(), ".R").view(), f.branch.view(), "", "", kClosedBranch,
             f.voltage))
    return false;
  const std::size_t k = static_cast<std::size_t>(f.k - 1);
  for (const FixedText<2>& phase : {fs.faultPhase1[k], fs.faultPhase2[k]}) {
    const std::string_view p = phase.view();
    // Phase entries other than " R", " S" or " T" (such as blanks) write no card. Each remaining
    // phase is closed to earth or to phaseStar.
    if (p != " R" && p != " S" && p != " T") continue;
    const Name8 node = derivedName(f.branch.view(), std::string{'.', p[1]});
    if (!rCard(w, node.view(), toEarth ? "" : phaseStar.view(), "", "04", "", kClosedBranch, f.voltage)) return false;
  }
  return true;
}

bool openFaultBranch(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f) {
  const Name8 point = faultPoint(f);
  const Name8 star = derivedName(f.branch.view(), ".M");
  // An earthed two-phase fault goes point→star open, then star→earth through R2, which is closed
  // when no fault resistance is given.
  if (earthed(fs, f.k) && twoPhaseWithEarth(fs, f.k)) {
    const std::string_view r2 = hasFaultResistance(f) ? openResistance(f.earthResistance) : kClosedBranch;
    return rCard(w, point.view(), star.view(), f.branch.view(), "01", "", kOpenBranch, f.voltage) &&
           rCard(w, star.view(), "", "", "04", "", r2, f.voltage);
  }
  return rCard(w, point.view(), earthed(fs, f.k) ? "" : star.view(), f.branch.view(), "01", "", kOpenBranch,
               f.voltage);
}

bool lineFaultCards(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f, bool closed) {
  if (!resistanceCard(w, fs, f, closed)) return false;
  // The closed variant uses the same ".M" star name for the phases that openFaultBranch uses.
  return closed ? closedFaultBranch(w, fs, f, derivedName(f.branch.view(), ".M")) : openFaultBranch(w, fs, f);
}

}  // namespace kalviro
