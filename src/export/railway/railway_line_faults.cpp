#include "export/railway/railway_line_faults.h"

#include <algorithm>
#include <string>

#include "core/files/five_columns.h"
#include "export/network_file/network_fields.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;

// A fault card: letter, two nodes, branch name, code, value fields 2 and 3,
// the nominal voltage in value field 6; it ends there.
bool faultCard(DeckWriter& w, std::string_view letter, std::string_view from, std::string_view to,
               std::string_view branch, std::string_view code, std::string_view value2, std::string_view value3,
               const Param6& voltage) {
  InputCard card(letter);
  card.name(1, from).name(2, to).name(3, branch).code(code);
  card.value(1, "").value(2, value2).value(3, value3).value(4, "").value(5, "").value(6, voltage.view());
  return w.card(card);
}

// The section of a railway line from `from` to `to`, numbered `u` on
// conductor U and `v` on conductor V.
RailwaySection section(const Name8& branch, LineModel model, const Name8& from, const Name8& to, int u, int v,
                       const Param6& length) {
  return {from, to, {sectionName(branch, model, u), sectionName(branch, model, v)}, length, {}};
}

}  // namespace

FaultSite railwayFaultSite(const DeckWriter& w, int k) {
  FaultSite f;
  f.k = k;
  f.node = w.name(k, 1);
  f.branch = w.name(k, 3);
  f.resistance = w.param(k, 8);
  f.earthResistance = w.param(k, 9);
  f.voltage = w.param(0, 6);
  return f;
}

bool railwayFaultCards(DeckWriter& w, const FaultScenarioBlock& fs, const FaultSite& f, bool closed,
                       bool oneLocation) {
  const std::size_t k = static_cast<std::size_t>(f.k - 1);
  const bool startForm = oneLocation && closed;
  const std::string_view node = f.node.view();
  const std::string_view branch = f.branch.view();
  std::array<std::string, 2> points;
  bool resistances = true;
  if (startForm) {
    points = {suffixedName(node, ".G"), suffixedName(node, ".H")};
  } else if (hasFaultResistance(f)) {
    points = {suffixedName(branch, ".G"), suffixedName(branch, ".H")};
  } else {
    points = {suffixedName(node, ".U"), suffixedName(node, ".V")};
    resistances = false;
  }
  const std::string_view auxiliary = startForm ? node : branch;
  const std::string i = suffixedName(auxiliary, ".I");
  const std::string j = suffixedName(auxiliary, ".J");
  const std::string m = suffixedName(auxiliary, ".M");
  const std::string_view rv = closed ? kClosedBranch : kOpenBranch;
  const bool earth = fs.faultEarthed[k] != 0;

  if (resistances) {
    for (std::size_t c = 0; c < 2; ++c)
      if (!faultCard(w, "A", suffixedName(node, kRailwayConductors[c]), points[c], "", "04", f.resistance.view(),
                     f.earthResistance.view(), f.voltage))
        return false;
  }
  if (!closed || threePhaseFault(fs, f.k)) {
    for (std::size_t c = 0; c < 2; ++c)
      if (!faultCard(w, "R", points[c], earth ? "" : m, suffixedName(branch, kRailwayConductors[c]), "04", rv, "",
                     f.voltage))
        return false;
    return true;
  }
  // One conductor after the other: the branches to I and J, then the
  // faulted phases from there.
  const std::string_view code = oneLocation ? "" : "04";
  if (!faultCard(w, "R", points[0], i, suffixedName(branch, ".U"), code, rv, "", f.voltage) ||
      !faultCard(w, "R", points[1], j, suffixedName(branch, ".V"), code, rv, "", f.voltage))
    return false;
  const std::string_view to = earth ? std::string_view() : std::string_view(m);
  // The scenario keeps a one-phase fault's phase in faultPhase2 (faultPhase1
  // blank) and a two-phase fault's phases in order: faultPhase1 first.
  for (const FixedText<2>& phase : {fs.faultPhase1[k], fs.faultPhase2[k]}) {
    if (phase.view() == " R" && !faultCard(w, "R", i, to, "", "04", rv, "", f.voltage)) return false;
    if (phase.view() == " S" && !faultCard(w, "R", j, to, "", "04", rv, "", f.voltage)) return false;
  }
  return true;
}

LineCheck planTwoFaultLocations(ExportRun& run, LineModel model, std::vector<RailwaySection>& sections,
                                std::vector<FaultSite>& sites) {
  DeckWriter& w = run.writer;
  // Both faults need their node and their branch: the disturbance events
  // switch the branch by its name, and the sections meet in the nodes.
  for (int k : {1, 2}) {
    if (!w.requireText(k, kName, 1) || !w.requireText(k, kName, 3)) return LineCheck::Cancelled;
    run.state.faultScenario.faultBranch[static_cast<std::size_t>(k - 1)] = w.name(k, 3);
    if (run.mode >= 0 && !checkFaultResistances(w, k)) return LineCheck::Cancelled;
  }
  float d1 = 0;
  float d2 = 0;
  float length = 0;
  if (const LineCheck c = checkFaultDistance(w, 1, d1, length); c != LineCheck::Passed) return c;
  if (const LineCheck c = checkFaultDistance(w, 2, d2, length); c != LineCheck::Passed) return c;

  const auto [nearer, farther, dNear, dFar, sameNode] = orderedFaults(w, d1, d2);
  if (sameNode && dNear != dFar) {
    sequentialNodeIsFirstNode(w);
    return w.askText(2, kName, 1) ? LineCheck::Asked : LineCheck::Cancelled;
  }
  if (!w.requireText(0, kName, 3)) return LineCheck::Cancelled;

  const Name8& branch = w.name(0, 3);
  const Name8& nearNode = w.name(nearer, 1);
  const Name8& farNode = w.name(farther, 1);
  Param6 last;
  if (!sectionLength(w, length - dFar, last)) return LineCheck::Cancelled;
  sections = {section(branch, model, w.name(0, 1), nearNode, 1, 4, firstSectionLength(w, nearer, dNear))};
  // One node at one distance (compared as numbers: "5" and "5.0" are one
  // place) is one fault point: no section of no length from the node to
  // itself.
  if (sameNode) {
    sections.push_back(section(branch, model, farNode, w.name(0, 2), 2, 5, last));
  } else {
    Param6 middle;
    if (!sectionLength(w, dFar - dNear, middle)) return LineCheck::Cancelled;
    sections.push_back(section(branch, model, nearNode, farNode, 2, 5, middle));
    sections.push_back(section(branch, model, farNode, w.name(0, 2), 3, 6, last));
  }
  sites = {railwayFaultSite(w, 1), railwayFaultSite(w, 2)};
  return LineCheck::Passed;
}

}  // namespace kalviro
