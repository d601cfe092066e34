#include "export/railway/railway_lines.h"

#include <string>

#include "core/files/five_columns.h"
#include "text/fortran_number.h"
#include "export/lines/line_cards.h"
#include "export/network_file/network_fields.h"
#include "export/railway/railway_instruments.h"
#include "export/railway/railway_line_faults.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kMidCode = ElementField::MidCode;
constexpr std::int32_t kCode = ElementField::Code;

using Check = LineCheck;

Check asked(bool confirmed) { return confirmed ? Check::Asked : Check::Cancelled; }

// A count of parallel lines that the railway form cannot write: 2 to 9.
// Anything else passes, a text that is no whole number too (that is a
// coupled pair's code, which the run's pass over the lines deals with).
bool parallelLines(const Code2& midcode) {
  const std::optional<std::int32_t> n = fortran::readInt(midcode.view());
  return n && *n >= 2 && *n <= 9;
}

void notForRailways(DeckWriter& w, std::string_view what) {
  w.ui().messageBox("Warnung", std::string(what) + " werden f\xFCr\rBahnstromnetze nicht unterst\xFCtzt!",
                    MessageIcon::Exclamation, MessageButtons::Ok);
}

// Nodes, parallel lines, homogeneous lines, then the values of page 1.
Check entryChecks(DeckWriter& w, LineValues& values) {
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2)) return Check::Cancelled;
  if (parallelLines(w.midcode(0))) {
    notForRailways(w, "Parallele Leitungen");
    return asked(w.askText(0, kMidCode, 0));
  }
  if (lineModel(w.code(0)) == LineModel::Homogeneous) {
    notForRailways(w, "Homogene Leitungen");
    return asked(w.askText(0, kCode, 0));
  }
  return checkLineFields(w, values) ? Check::Passed : Check::Cancelled;
}

// What the cards of one line are made of.
struct RailwayPlan {
  std::vector<RailwaySection> sections;
  FaultSweep sweep;
  std::vector<FaultSite> sites;
  bool oneLocation = false;
};

Check planPlainLine(DeckWriter& w, LineModel model, RailwayPlan& plan) {
  if (model == LineModel::TCircuit && !w.requireText(0, kName, 3)) return Check::Cancelled;
  const Name8& branch = w.name(0, 3);
  plan.sections = {{w.name(0, 1),
                    w.name(0, 2),
                    {Name8::truncated(suffixedName(branch.view(), ".U")), Name8::truncated(suffixedName(branch.view(), ".V"))},
                    w.param(0, 1),
                    {}}};
  return Check::Passed;
}

// One fault location, of page k+1: two sections meeting in its node, and
// the sweep of the location when page 4 asks for it.
Check planOneFaultLocation(ExportRun& run, LineModel model, int k, RailwayPlan& plan) {
  DeckWriter& w = run.writer;
  // The sections meet in the fault node, and the disturbance events switch
  // the fault branch by its name.
  if (!w.requireText(k, kName, 1) || !w.requireText(k, kName, 3)) return Check::Cancelled;
  run.state.faultScenario.faultBranch[static_cast<std::size_t>(k - 1)] = w.name(k, 3);
  if (run.mode >= 0 && !checkFaultResistances(w, k)) return Check::Cancelled;
  float d = 0;
  float length = 0;
  if (const Check c = checkFaultDistance(w, k, d, length); c != Check::Passed) return c;
  if (const Check c = planFaultSweep(run, d, length, plan.sweep); c != Check::Passed) return c;

  Param6 first;
  Param6 second;
  if (plan.sweep.count == 0) {
    first = firstSectionLength(w, k, d);
    if (!sectionLength(w, length - d, second)) return Check::Cancelled;
  }
  if (!w.requireText(0, kName, 3)) return Check::Cancelled;
  const Name8& branch = w.name(0, 3);
  const Name8& node = w.name(k, 1);
  plan.sections = {
      {w.name(0, 1), node, {sectionName(branch, model, 1), sectionName(branch, model, 3)}, first, {}},
      {node, w.name(0, 2), {sectionName(branch, model, 2), sectionName(branch, model, 4)}, second, {}},
  };
  if (plan.sweep.count > 0) {
    plan.sections[0].variants = plan.sweep.lengths[0];
    plan.sections[1].variants = plan.sweep.lengths[1];
  }
  plan.sites = {railwayFaultSite(w, k)};
  plan.oneLocation = true;
  return Check::Passed;
}

// The line carrying the other fault location of the run, when that is
// another line active for calculation: 0 when there is none.
std::int32_t otherFaultedLine(const AppState& s, std::int32_t head, int other) {
  const FaultScenarioLists& f = s.doc.faults;
  if (f.faultLocationCount < other) return 0;
  const std::int32_t h = f.faultedElement[static_cast<std::size_t>(other - 1)];
  const ElementTable& t = s.doc.table;
  if (h == head || h < 1 || h > t.rowsInUse || !t.isLiveHead(h) || t.typeOf(h) != LIN || t.attr(h, 8) != 0) return 0;
  return h;
}

// The section names of a line carrying one fault location alone.
std::array<Name8, 4> oneLocationSectionNames(const Name8& branch, LineModel model) {
  return {sectionName(branch, model, 1), sectionName(branch, model, 2), sectionName(branch, model, 3),
          sectionName(branch, model, 4)};
}

// The names the file derives from the line must stay apart from those of
// the other faulted line and of the instrument transformers: the section
// names (the branch name cut to four or six characters) and the stems of
// the fault cards' nodes and branches (cut to six).
bool derivedNamesApart(ExportRun& run, const RailwayPlan& plan) {
  DeckWriter& w = run.writer;
  const AppState& s = run.state;
  const ElementTable& t = s.doc.table;
  const Name8& branch = w.name(0, 3);
  const LineModel model = lineModel(w.code(0));
  // The line carrying the other fault alone, when this one carries one.
  const int otherK = plan.oneLocation ? 3 - plan.sites[0].k : 0;
  const std::int32_t other = otherK != 0 ? otherFaultedLine(s, w.head(), otherK) : 0;

  if (other != 0) {
    const std::array<Name8, 4> mine = oneLocationSectionNames(branch, model);
    const std::array<Name8, 4> theirs = oneLocationSectionNames(t.name(other, 3), lineModel(t.code(other)));
    for (const Name8& a : mine)
      for (const Name8& b : theirs)
        if (a.view() == b.view())
          return refuseRailwayMerge(w, branch.trimmed(), other, t.name(other, 3).trimmed(),
                                    model == LineModel::TCircuit ? 4 : 6);
  }
  if (run.mode < 0) return true;

  // The stems of the fault cards: the fault branch B, and the fault node F
  // where a first fault from the start names its auxiliary nodes after it.
  struct Stem {
    Name8 name;
    std::int32_t head;
  };
  std::vector<Name8> mine;
  for (const FaultSite& f : plan.sites) {
    mine.push_back(f.branch);
    if (plan.oneLocation && f.k == 1 && s.exportWork.faultAtStart != 0) mine.push_back(f.node);
  }
  std::vector<Stem> others;
  if (other != 0) others.push_back({t.name(other + otherK, 3), other});
  for (const InstrumentStem& is : instrumentStems(s)) others.push_back({is.name, is.head});
  // Both faults on this line: their branches are the same branch when their
  // first six characters agree.
  if (plan.sites.size() == 2 && mine[0].view().substr(0, 6) == mine[1].view().substr(0, 6))
    return refuseRailwayMerge(w, mine[0].trimmed(), w.head(), mine[1].trimmed(), 6);
  for (const Name8& m : mine) {
    for (const Stem& o : others) {
      if (o.name.isBlank() || o.name.view().substr(0, 6) != m.view().substr(0, 6)) continue;
      return refuseRailwayMerge(w, m.trimmed(), o.head, o.name.trimmed(), 6);
    }
  }
  return true;
}

// A line that the railway form cannot write, because a dialog opened by a
// later check changed its code: the run stops rather than leave the line
// out of the network.
bool unwritableLine(DeckWriter& w) {
  const bool homogeneous = lineModel(w.code(0)) == LineModel::Homogeneous;
  if (!homogeneous && !parallelLines(w.midcode(0))) return false;
  if (homogeneous) {
    refuseElement(w, "homogeneous lines have no railway form; the line cannot be written.",
                  "Homogene Leitungen werden f\xFCr Bahnstromnetze nicht unterst\xFCtzt; die Leitung kann nicht "
                  "geschrieben werden.");
  } else {
    refuseElement(w, "parallel lines have no railway form; the line cannot be written.",
                  "Parallele Leitungen werden f\xFCr Bahnstromnetze nicht unterst\xFCtzt; die Leitung kann nicht "
                  "geschrieben werden.");
  }
  return true;
}

bool lCard(DeckWriter& w, bool tCircuit, const RailwaySection& s, std::size_t c) {
  InputCard card("L");
  card.name(1, suffixedName(s.from.view(), kRailwayConductors[c]))
      .name(2, suffixedName(s.to.view(), kRailwayConductors[c]))
      .name(3, s.names[c].view())
      .code("E ");
  card.value(1, s.length.view());
  for (int p = 2; p <= 6; ++p) card.value(p, w.param(0, p).view());
  if (tCircuit) card.value(7, "").value(8, "").value(9, "").cardCode(" T");
  return w.card(card);
}

}  // namespace

bool railwaySectionCards(DeckWriter& w, bool tCircuit, const std::vector<RailwaySection>& sections) {
  for (const RailwaySection& s : sections) {
    const bool swept = !s.variants.empty();
    if (swept) w.line(":2");
    for (std::size_t c = 0; c < 2; ++c)
      if (!lCard(w, tCircuit, s, c)) return false;
    if (!swept) continue;
    for (const Param6& length : s.variants) {
      InputCard v(" ");
      v.name(1, "").name(2, "").name(3, "").code("").value(1, length.view());
      if (!w.card(v)) return false;
    }
    w.line(":END");
  }
  return true;
}

bool refuseRailwayMerge(DeckWriter& w, std::string_view own, std::int32_t otherHead, std::string_view theirs,
                        std::size_t kept) {
  const ElementTable& t = w.table();
  const std::string self = elementName(t, w.head());
  const std::string of = otherHead == w.head() ? std::string() : elementName(t, otherHead);
  std::string cut(own.substr(0, std::min(kept, own.size())));
  cut.resize(kept, ' ');
  const std::string a = "\"" + std::string(own) + "\"";
  const std::string b = "\"" + std::string(theirs) + "\"";
  const std::string n = std::to_string(kept);
  switch (w.language()) {
    case Language::German:
      w.refuse(self + ": " + a + " und " + b + (of.empty() ? "" : " von " + of) + " stimmen in den ersten " + n +
               " Zeichen \"" + cut +
               "\" \xFC" "berein;\rdie Bahnstrom-Netzdatei w\xFCrde die daraus gebildeten Knoten und Zweige "
               "verbinden.\rDie Berechnung wurde nicht gestartet.");
      break;
    case Language::French:
      w.refuse(self + ": " + a + " et " + b + (of.empty() ? "" : " de " + of) + " ont les m\xEAmes " + n +
               " premiers caract\xE8res \"" + cut +
               "\";\rle fichier du r\xE9seau ferroviaire joindrait les noeuds et branches qui en sont form\xE9s.\r"
               "Le calcul n'a pas \xE9t\xE9 lanc\xE9.");
      break;
    default:
      w.refuse(self + ": " + a + " and " + b + (of.empty() ? "" : " of " + of) + " agree in their first " + n +
               " characters \"" + cut +
               "\";\rthe railway network file would join the nodes and branches built from them.\r"
               "The calculation was not started.");
      break;
  }
  return false;
}

bool railwayLineCards(ExportRun& run, std::int32_t type) {
  if (type != LIN) return true;
  DeckWriter& w = run.writer;
  LineValues values;
  RailwayPlan plan;
  for (;;) {
    // A confirmed dialog may have changed any field: every check again.
    Check c = entryChecks(w, values);
    if (c == Check::Cancelled) return false;
    if (c == Check::Asked) continue;
    plan = RailwayPlan{};
    const LineModel model = lineModel(w.code(0));
    const FaultsCarried faults = faultsCarried(run.state, w.head());
    if (faults.first && faults.sequential) {
      c = planTwoFaultLocations(run, model, plan.sections, plan.sites);
    } else if (faults.any()) {
      c = planOneFaultLocation(run, model, faults.first ? 1 : 2, plan);
    } else {
      c = planPlainLine(w, model, plan);
    }
    if (c == Check::Cancelled) return false;
    if (c == Check::Passed) break;
  }
  if (unwritableLine(w)) return false;
  if (!derivedNamesApart(run, plan)) return false;

  if (!railwaySectionCards(w, lineModel(w.code(0)) == LineModel::TCircuit, plan.sections)) return false;
  // The short circuits (mode below 0) have no fault events.
  if (run.mode >= 0) {
    for (const FaultSite& f : plan.sites) {
      const bool closed = f.k == 1 && run.state.exportWork.faultAtStart != 0;
      if (!railwayFaultCards(w, run.state.faultScenario, f, closed, plan.oneLocation)) return false;
    }
  }
  if (plan.sweep.count > 0 && run.state.exportWork.sweepFlag != 0) sweepValueBlocks(w, plan.sweep);
  return true;
}

}  // namespace kalviro
