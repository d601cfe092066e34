/*
 * Runs one computation of the admittance-matrix dialog and the steps before and after the
 * assembly. YMAIN checks the element names, gets the base voltage of the mode through UBEZCALC and
 * sets the dialog texts. On the first run only, it builds the short-circuit node lists: YKLIST
 * fills the passive node and element lists, YKSNAH reads them to find the power-station units, and
 * KORRFAKT gives those units correction factors. After YCALC it converts the matrix to siemens
 * when asked and writes the display cells. Element data are read through RCHECK at the table's
 * current row and edit kind, so every reader sets both before a fetch.
 */
#include "matrix_tool/computation.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "core/files/typed_access.h"
#include "matrix_tool/assembly.h"
#include "matrix_tool/display.h"

namespace kalviro {

namespace {

// Head rows of the active elements (live, active for calculation), in
// table order.
std::vector<std::int32_t> activeHeads(const ElementTable& t) {
  std::vector<std::int32_t> heads;
  t.forEachLiveElement([&](std::int32_t h) {
    if (t.attr(h, 8) == 0) heads.push_back(h);
  });
  return heads;
}

const ElementTable& table(const MatrixSession& s) { return std::as_const(s.state.doc.table); }

void errorMessage(MatrixSession& s, std::string_view text) {
  s.ui.messageBox(s.text("Fehlermeldung", "Error Message"), text, MessageIcon::Stop, MessageButtons::Ok);
}
void hintMessage(MatrixSession& s, std::string_view text) {
  s.ui.messageBox(s.text("Hinweis", "Information"), text, MessageIcon::Information, MessageButtons::Ok);
}

// The fields of the element at the current row; true when cancelled.
bool fetch(MatrixSession& s, float& v, std::int32_t rowOffset, std::int32_t column,
           std::int32_t optional = kMandatory) {
  // The field lies rowOffset rows below the table's current row, so callers set the current row
  // and the edit kind to the element first; every nonzero RCHECK result counts as a cancel.
  return RCHECK(s.state, s.ui, v, rowOffset, ElementField::Param, column, optional) != 0;
}
bool refuse(MatrixSession& s, std::int32_t rowOffset, std::int32_t column) {
  // Used where a field's value cannot be computed with: a nonzero TCHECK result is a cancel,
  // otherwise the caller reads the element's data again.
  return TCHECK(s.state, s.ui, rowOffset, ElementField::Param, column, 0) != 0;
}

struct VoltageField {
  std::int32_t rowOffset;
  std::int32_t column;
};

// Where each kind keeps its nominal voltage (or voltages).
std::vector<VoltageField> nominalVoltageFields(std::int32_t kind) {
  // Each pair is a row offset from the head row and a column. A two-winding transformer keeps one
  // voltage on each winding row, and a three-winding one on rows 0, 2 and 4, the rows YKLIST takes
  // its nodes from. Kinds not listed give no voltages and so add nothing to the load-flow tally.
  switch (kind) {
    case GEN: return {{1, 3}};
    case TRF: return {{0, 2}, {1, 2}};
    case TR3: return {{0, 2}, {2, 2}, {4, 2}};
    case LIN: return {{0, 6}};
    case LOD: return {{0, 8}};
    case NET: return {{1, 2}};
    case BRK:
    case SER: return {{0, 6}};
    case WDL: return {{0, 1}};
    case MOT: return {{0, 4}};
    default: return {};
  }
}

bool isThreePhaseFault(std::string_view kind) {
  // A prefix test: a kind shorter than a prefix never matches it, and an empty kind is not a
  // three-phase fault.
  for (std::string_view prefix : {"RST", "rst", "ABC", "abc"})
    if (kind.substr(0, prefix.size()) == prefix) return true;
  return false;
}

std::string_view shortCircuitModel(const MatrixSession& s) {
  // Induction machines and passive branches come from the tool settings, line capacitances from
  // the dialog; each of the eight combinations has its own text.
  const bool motors = s.settings().inductionMachineMarks[1] == 1;
  const bool passive = s.settings().showPassiveSeriesImpedances == 1;
  const bool capacities = s.dialog.lineCapacitances == 1;
  if (!motors) {
    if (passive && capacities)
      return s.text(" mit: pas. Zweigen, Ltg.Kap. - ohne: ASM", " with: pass. branches, line cap. - w/o: IM");
    if (capacities) return s.text(" mit: Ltg.Kap. - ohne: ASM, pas. Zweigen", " with: line cap. - w/o: IM, pass. branches");
    if (passive) return s.text(" mit: pas. Zweigen - ohne: ASM, Ltg.Kap.", " with: pass. branches - w/o: IM, line cap.");
    return s.text(" ohne: ASM, pas. Zweigen, Ltg.Kap.", " w/o: IM, pass. branches, line cap.");
  }
  if (passive && capacities) return s.text(" mit: ASM, pas. Zweigen, Ltg.Kap.", " with: IM, pass. branches, line cap.");
  if (capacities) return s.text(" mit: ASM, Ltg.Kap. - ohne: pas. Zweige", " with: IM, line cap. - w/o: pass. branches");
  if (passive) return s.text(" mit: ASM, pas. Zweigen - ohne: Ltg.Kap.", " with: IM, pass. branches - w/o: line cap.");
  return s.text(" mit: ASM - ohne: pas. Zweige, Ltg.Kap.", " with: IM - w/o: pass. branches, line cap.");
}

bool matrixIsFinite(const MatrixSession& s) {
  // Rows and columns run from 1 to N; a single infinity or NaN anywhere fails the whole matrix.
  for (std::int32_t i = 1; i <= s.nodes.n; ++i)
    for (std::int32_t j = 1; j <= s.nodes.n; ++j)
      if (!cIsFinite(s.matrix.at(i, j))) return false;
  return true;
}

}  // namespace

std::optional<Name8> duplicateElementName(const ElementTable& t) {
  std::unordered_set<std::string> seen;
  std::optional<Name8> duplicate;
  t.forEachLiveElement([&](std::int32_t h) {
    // Inactive elements are skipped entirely, so they neither clash with others nor are clashed
    // with.
    if (t.attr(h, 8) != 0) return;
    const Name8& name = t.name(h, 3);
    // Compared over all eight bytes, so blank names are equal too.
    std::string key(name.view());
    const std::int32_t kind = t.typeOf(h);
    // Busbars, texts and meters are never reported, but they still enter the set, so a later
    // element of another kind with a busbar's name is reported. Each later repeat overwrites the
    // earlier finding, which leaves the last one.
    if (kind != BUS && kind != TXT && kind != MET && seen.count(key) != 0) duplicate = name;
    seen.insert(std::move(key));
  });
  return duplicate;
}

void IDENTNAME(MatrixSession& s, const Name8& name) {
  const std::string text = s.german()
                               ? "Identischer Elementname: " + name.str() + "\r\t(oder Element ohne Namen gefunden)"
                               : "Identical element name: " + name.str() + "\r\t(or element without name found)";
  errorMessage(s, text);
}

double mostFrequentVoltage(const std::vector<std::vector<float>>& voltagesPerElement) {
  std::vector<std::pair<float, std::int32_t>> tally;
  // The first element's voltages are entered once here and counted again in the loop below, which
  // is what puts them one count ahead.
  if (!voltagesPerElement.empty())
    for (float v : voltagesPerElement.front()) tally.emplace_back(v, 1);
  for (const std::vector<float>& voltages : voltagesPerElement) {
    for (float v : voltages) {
      bool counted = false;
      // Every tally entry equal to the voltage is counted. Equal entries exist only among the
      // seeds, when the first element carries one voltage twice, and then they all rise together.
      for (auto& entry : tally)
        if (entry.first == v) {
          ++entry.second;
          counted = true;
        }
      if (!counted) tally.emplace_back(v, 1);
    }
  }
  double best = 0.1;
  std::int32_t bestCount = 0;
  // Ties go to the later entry through >=. Elements {10, 0.4}, {10} and {0.4} give 10 and 0.4 a
  // count of 3 each, and 0.4, entered second, wins. With no voltages at all the 0.1 start stays.
  for (const auto& [v, count] : tally)
    if (count >= bestCount) {
      best = static_cast<double>(v);
      bestCount = count;
    }
  return best;
}

void YKSFEHLT(MatrixSession& s, std::int32_t count) {
  // count is the number of fault locations found; anything but 0 means two or more, since UBEZCALC
  // calls this only when the count is not 1.
  errorMessage(s, count == 0 ? s.text("Kein Fehlerort angegeben!", "Missing short circuit location!")
                             : s.text("Mehr als einen Fehlerort gefunden!",
                                      "More than one short circuit locationion found!"));
}

void YKSRST(MatrixSession& s) {
  hintMessage(s, s.text("Die Admittanzmatriz wird f\xFCr den 3pol. Kurzschluss\r"
                        "bzw. Erdkurzschluss (RST bzw. RSTE) berechnet.",
                        "The admittance matrix is calculated for a 3phase\r"
                        "fault or 3phase-to-ground fault (abc or abcG)"));
  // Cleared so that UBEZCALC, which shows the hint only while the flag is 1, does not show it on
  // the next run.
  s.dialog.threePhaseHintPending = 0;
}

void YKSNAHHINW(MatrixSession& s) {
  hintMessage(s, s.text("Details und Einschr\xE4nkungen bez\xFCglich\r"
                        "der Impedanzkorrekturfaktoren: VDE 0102",
                        "Details and restrictions for impedance\r"
                        "correction factors: IEC 909"));
}

int UBEZCALC(MatrixSession& s, std::int32_t mode) {
  MatrixDialogState& d = s.dialog;
  ElementTable& t = s.state.doc.table;
  if (mode == 0) {
    // Marked done before the fetches, so a cancel below also leaves it set, with the old base
    // voltage in place.
    d.lfBaseVoltageDone = 1;
    std::vector<std::vector<float>> voltages;
    // Every active element gets an entry; a kind without voltage fields keeps its entry empty.
    for (std::int32_t h : activeHeads(t)) {
      // RCHECK reads the element at the current row with the current kind, so both are set for
      // each element.
      t.curRow = h;
      s.state.edit.curType = std::as_const(t).typeOf(h);
      std::vector<float>& element = voltages.emplace_back();
      for (const VoltageField& field : nominalVoltageFields(s.state.edit.curType)) {
        float v = 0.0f;
        if (fetch(s, v, field.rowOffset, field.column)) return 1;
        element.push_back(v);
      }
    }
    d.baseVoltage = mostFrequentVoltage(voltages);
    return 0;
  }

  std::int32_t count = 0;
  // Without any fault locations the loop is skipped and count stays 0, which ends in the
  // missing-location message.
  if (s.state.doc.faults.faultLocationCount != 0) {
    // A short-circuit run overwrites the base voltage, so load flow recomputes its own the next
    // time YMAIN runs in that mode.
    d.lfBaseVoltageDone = 0;
    std::string faultKind;
    for (std::int32_t h : activeHeads(t)) {
      const std::int32_t kind = std::as_const(t).typeOf(h);
      // A fault location is an active line or busbar with a nonblank name in the first field of
      // its second row; other kinds are never counted.
      if ((kind != LIN && kind != BUS) || std::as_const(t).name(h + 1, 1).isBlank()) continue;
      ++count;
      t.curRow = h;
      s.state.edit.curType = kind;
      float v = 0.0f;
      if (fetch(s, v, 0, kind == LIN ? 6 : 1)) return 1;
      // With several locations the last one's voltage and fault kind remain, but that count is
      // refused below.
      d.baseVoltage = static_cast<double>(v);
      // The first five characters of the fault kind are kept for the three-phase prefix test.
      faultKind = std::string(std::as_const(t).param(h + 1, 1).view().substr(0, 5));
    }
    // The hint is shown only for a kind that is not three-phase, and only while
    // threePhaseHintPending is 1; YKSRST clears it.
    if (count > 0 && !isThreePhaseFault(faultKind) && s.settings().showRelatedInformation == 1 &&
        d.threePhaseHintPending == 1)
      YKSRST(s);
  }
  if (count == 1) return 0;
  // Not exactly one location: the dialog falls back to load flow, and its base voltage counts as
  // done there.
  d.lfBaseVoltageDone = 1;
  if (s.settings().showErrorMessages == 1) YKSFEHLT(s, count);
  d.modeLf = 1;
  d.modeSc = 0;
  return 1;
}

void YKLIST(MatrixSession& s) {
  MatrixNodeList& nodes = s.nodes;
  const ElementTable& t = table(s);
  const std::vector<std::int32_t> heads = activeHeads(t);
  // Set first, so later runs of YMAIN skip building the lists while the flag stays 1.
  s.dialog.listsBuilt = 1;
  nodes.faultNode.clear();
  // The fault node is the first-field node of the last active busbar that carries a fault mark; it
  // stays blank when none does.
  for (std::int32_t h : heads)
    if (t.typeOf(h) == BUS && !t.name(h + 1, 1).isBlank()) nodes.faultNode = t.name(h, 1);

  nodes.passiveNodes.clear();
  nodes.passiveElements.clear();
  const bool motorsIncluded = s.settings().inductionMachineMarks[1] == 1;
  // Stubs are pruned until a pass adds no new passive node. A node with exactly one connection
  // becomes passive and its one branch is left out, which can leave the node at that branch's
  // other end with one connection on the next pass.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::int32_t i = 1; i <= nodes.n; ++i) {
      const Name8 x = nodes.at(i);
      // The fault node starts at 1, so a single branch already brings it to 2 and it becomes
      // passive only with no connection at all.
      std::int32_t m = x == nodes.faultNode ? 1 : 0;
      Name8 branch;
      std::int32_t threeWinding = 0;
      // A branch counts while it is not left out already.
      auto connect = [&](const Name8& name) {
        if (containsName(nodes.passiveElements, name)) return;
        ++m;
        branch = name;
      };
      for (std::int32_t h : heads) {
        const std::int32_t kind = t.typeOf(h);
        const Name8& name = t.name(h, 3);
        switch (kind) {
          case LIN:
            if (x == t.name(h, 1) || x == t.name(h, 2)) {
              // A line with a fault mark counts without being recorded as the node's branch and
              // without the passive check, so it is never left out.
              if (t.name(h + 1, 1).isBlank())
                connect(name);
              else
                ++m;
            }
            break;
          case BRK:
          case SER:
          case WDL:
            if (x == t.name(h, 1) || x == t.name(h, 2)) connect(name);
            break;
          case TRF:
            if (x == t.name(h, 1) || x == t.name(h + 1, 1)) connect(name);
            break;
          case TR3: {
            // Counted for every active three-winding transformer, as in the loop at the end, so
            // both give the same transformer the same number.
            ++threeWinding;
            // The winding nodes sit at rows 0, 2 and 4; only the first winding found at the node
            // is connected, through that winding's internal branch.
            for (std::int32_t w = 1; w <= 3; ++w)
              if (x == t.name(h + 2 * (w - 1), 1)) {
                connect(internalBranchName(threeWinding, w));
                break;
              }
            break;
          }
          case GEN:
          case NET:
            // Sources count as connections but are not branches, so they are never left out.
            if (x == t.name(h, 1)) ++m;
            break;
          case MOT:
            if (motorsIncluded) {
              if (x == t.name(h, 1)) ++m;
            } else {
              // Left-out motors and loads never count, so a node that only feeds them can become a
              // stub.
              addName(nodes.passiveElements, name);
            }
            break;
          case LOD:
            if (x == t.name(h, 1)) addName(nodes.passiveElements, name);
            break;
          default: break;
        }
      }
      // A node reached by one unmarked line only gives m = 1, so the line and the node become
      // passive. A node whose one connection is a generator also becomes passive, with no branch
      // left out.
      if (m == 1) {
        if (!branch.isBlank()) addName(nodes.passiveElements, branch);
        // Only a node new to the list makes the pruning run another pass.
        if (addName(nodes.passiveNodes, x)) changed = true;
      }
    }
  }

  // A three-winding transformer with two windings at stubs is a stub of
  // its own.
  std::int32_t threeWinding = 0;
  for (std::int32_t h : heads) {
    if (t.typeOf(h) != TR3) continue;
    ++threeWinding;
    std::int32_t atStubs = 0;
    // Each passive node counts once, however many of the three winding nodes it matches.
    for (const Name8& p : nodes.passiveNodes)
      if (p == t.name(h, 1) || p == t.name(h + 2, 1) || p == t.name(h + 4, 1)) ++atStubs;
    if (atStubs >= 2) {
      addName(nodes.passiveNodes, internalNodeName(threeWinding));
      addName(nodes.passiveElements, t.name(h, 3));
    }
  }
}

void YKSNAH(MatrixSession& s) {
  MatrixNodeList& nodes = s.nodes;
  const ElementTable& t = table(s);
  const std::vector<std::int32_t> heads = activeHeads(t);
  nodes.powerStationUnits.clear();
  for (std::int32_t i = 1; i <= nodes.n; ++i) {
    const Name8 x = nodes.at(i);
    std::vector<Name8> generators;
    std::vector<Name8> transformers;
    std::int32_t connections = 0;
    for (std::int32_t h : heads) {
      const Name8& name = t.name(h, 3);
      // Left-out elements are not connections, except the two-winding transformers below.
      const bool live = !containsName(nodes.passiveElements, name);
      switch (t.typeOf(h)) {
        case GEN:
          if (x == t.name(h, 1)) generators.push_back(name);
          break;
        // Transformers count whether left out or not.
        case TRF:
          if (x == t.name(h, 1) || x == t.name(h + 1, 1)) {
            transformers.push_back(name);
            ++connections;
          }
          break;
        case BRK:
        case SER:
        case LIN:
        case WDL:
          if (live && (x == t.name(h, 1) || x == t.name(h, 2))) ++connections;
          break;
        case MOT:
          if (live && x == t.name(h, 1)) ++connections;
          break;
        case TR3:
          if (live && (x == t.name(h, 1) || x == t.name(h + 2, 1) || x == t.name(h + 4, 1))) ++connections;
          break;
        default: break;
      }
    }
    // Since every transformer adds a connection, exactly one connection together with a
    // transformer means that transformer is the node's only connection. A second transformer, or
    // any live branch, motor or three-winding transformer, excludes the node.
    if (!generators.empty() && connections == 1 && !transformers.empty()) {
      nodes.powerStationUnits.insert(nodes.powerStationUnits.end(), transformers.begin(), transformers.end());
      nodes.powerStationUnits.insert(nodes.powerStationUnits.end(), generators.begin(), generators.end());
    }
  }
}

int KORRFAKT(MatrixSession& s) {
  MatrixNodeList& nodes = s.nodes;
  ElementTable& t = s.state.doc.table;
  const ElementTable& ct = std::as_const(t);
  // Both factor arrays are indexed by an element's head row, so rowsInUse + 1 entries cover every
  // head; 0 means no factor.
  const std::size_t rows = static_cast<std::size_t>(std::max(ct.rowsInUse, 0)) + 1;
  nodes.unitFactorGen.assign(rows, 0.0);
  nodes.unitFactorTrf.assign(rows, 0.0);
  const std::vector<std::int32_t> heads = activeHeads(ct);
  for (std::int32_t g : heads) {
    if (ct.typeOf(g) != GEN || !containsName(nodes.powerStationUnits, ct.name(g, 3))) continue;
    const Name8 node = ct.name(g, 1);
    // The generator's data are read again whenever a field was refused below, until every value is
    // usable or the user cancels.
    for (bool again = true; again;) {
      again = false;
      t.curRow = g;
      s.state.edit.curType = GEN;
      float srg = 0.0f, urg = 0.0f, un = 0.0f, xdss = 0.0f, cosPhi = 0.0f, pg = 0.0f;
      if (fetch(s, srg, 1, 1) || fetch(s, urg, 1, 2) || fetch(s, un, 1, 3) || fetch(s, xdss, 3, 2) ||
          fetch(s, cosPhi, 1, 4) || fetch(s, pg, 1, 5, kOptional))
        return 1;
      // Negative only for a cos phi beyond ±1, whose sine would be no number.
      const float sinRadicand = 1.0f - cosPhi * cosPhi;
      if (sinRadicand < 0.0f) {
        if (refuse(s, 1, 4)) return 1;
        again = true;
        continue;
      }
      const float sinPhi = std::sqrt(sinRadicand);
      for (std::int32_t tr : heads) {
        if (ct.typeOf(tr) != TRF || !containsName(nodes.powerStationUnits, ct.name(tr, 3))) continue;
        if (!(ct.name(tr, 1) == node) && !(ct.name(tr + 1, 1) == node)) continue;
        t.curRow = tr;
        s.state.edit.curType = TRF;
        float srt = 0.0f, urr = 0.0f, ukr = 0.0f, ur1 = 0.0f, ur2 = 0.0f, un1 = 0.0f, un2 = 0.0f;
        if (fetch(s, srt, 0, 3) || fetch(s, urr, 0, 4, kOptional) || fetch(s, ukr, 0, 5) || fetch(s, ur1, 0, 1) ||
            fetch(s, ur2, 1, 1) || fetch(s, un1, 0, 2) || fetch(s, un2, 1, 2))
          return 1;
        // A tap changer is marked by the text 1 in the third name field three rows below the
        // transformer's head.
        const bool tapChanger = ct.name(tr + 3, 3) == "1";
        const float pt = 0.0f;
        // The windings are ordered by rated voltage: lv is the lower, hv the higher, and unq the
        // nominal voltage stored with the higher one.
        const bool exchanged = ur2 < ur1;
        const float lv = exchanged ? ur2 : ur1;
        const float hv = exchanged ? ur1 : ur2;
        const float unq = exchanged ? un1 : un2;
        const float uR = urr / 100.0f;
        const float uK = ukr / 100.0f;
        const float xtRadicand = uK * uK - uR * uR;
        // A resistive part larger than the short-circuit voltage leaves no reactance; the ukr
        // field is refused and the whole unit is read again.
        if (xtRadicand < 0.0f) {
          if (refuse(s, 0, 5)) return 1;
          again = true;
          break;
        }
        const float xt = std::sqrt(xtRadicand);
        // A lower rated voltage above 1 takes the high-voltage cmax, otherwise the low-voltage
        // one.
        const float c = static_cast<float>(lv > 1.0f ? s.dialog.cmaxHv : s.dialog.cmaxLv);
        float k = 0.0f;
        // With a tap changer or no pg: K = c (unq/urg)^2 (lv/hv)^2 / (1 + |xdss - xt| sin phi).
        // For example, c 1.1, unq 110, urg 10, lv 10, hv 110, xdss 0.2, xt 0.1 and sin phi 0.6
        // give 1.1 · 121 · (1/121) / 1.06 ≈ 1.038.
        if (tapChanger || pg == 0.0f) {
          const float q = unq / urg;
          const float r = lv / hv;
          k = c * (q * q);
          k = k * (r * r);
          k = k / (1.0f + std::fabs(xdss - xt) * sinPhi);
        } else {
          k = c * (1.0f + pt);
          k = k * unq;
          k = k / (urg * (1.0f + pg));
          k = k * (lv / hv);
          k = k / (1.0f + xdss * sinPhi);
        }
        if (!std::isfinite(k)) {
          // Only the generator's data can cancel a denominator here.
          t.curRow = g;
          s.state.edit.curType = GEN;
          // A pg of -1 zeroes 1 + pg, so its field is refused; otherwise the field xdss came from
          // is.
          if (refuse(s, pg == -1.0f ? 1 : 3, pg == -1.0f ? 5 : 2)) return 1;
          again = true;
          break;
        }
        // A generator with several unit transformers keeps the factor of the last one examined.
        nodes.unitFactorTrf[static_cast<std::size_t>(tr)] = static_cast<double>(k);
        nodes.unitFactorGen[static_cast<std::size_t>(g)] = static_cast<double>(k);
      }
    }
  }
  return 0;
}

void setDialogTexts(MatrixSession& s) {
  MatrixDialogState& d = s.dialog;
  const bool lf = d.modeLf == 1;
  // Triangularisation is offered except for a load-flow matrix of at most one node.
  d.triangularisationEnabled = (lf && s.nodes.n <= 1) ? 0 : 1;

  // In per unit every element uses its own nominal voltage and the base power is entered. In
  // siemens there is one base voltage: entered in load flow, taken from the fault location in
  // short circuit.
  if (d.unitSiemens != 1) {
    d.baseVoltageNote = FixedText<30>::truncated(s.text("Un des Elements", "Vn of Element"));
    d.baseVoltageEnabled = 0;
    d.basePowerNote = FixedText<26>::truncated("[MVA]   (1 MVA - 100 GVA)");
    d.basePowerEnabled = 1;
  } else {
    d.baseVoltageNote = FixedText<30>::truncated(
        lf ? "[kV]   (0.1 kV - 1000 kV)" : s.text("[kV]   (Fehlerstelle)", "[kV]  (short circuit location)"));
    d.baseVoltageEnabled = 1;
    d.basePowerNote.clear();
    d.basePowerEnabled = 0;
  }

  d.statusModelTrailer.clear();
  if (lf) {
    d.statusMode = FixedText<20>::truncated(" LF");
    const auto& marks = s.settings().transformerModelMarks;
    std::string_view model = s.text(" 2-W Trafo: L\xE4ngsimp.", " 2-W Trans. Serial Imp.");
    // The later mark wins: mark 2 overrides mark 1, and with neither the series impedance model
    // stays.
    if (marks[1] == 1) model = s.text(" 2-W Trafo: PI-Glied, reelles \xFC", " 2-W Trans. PI-Equ. real ratio");
    if (marks[2] == 1) model = s.text(" 2-W Trafo: PI-Glied, komp. \xFC", " 2-W Trans. PI-Equ. comp. ratio");
    d.statusModel = FixedText<44>::truncated(model);
  } else {
    std::string_view mode = s.text("KS (ohne Korr.)", "SC (without corr.)");
    // editionNone overrides both editions, and the 2001 edition wins over 1988.
    if (d.editionNone != 1 && d.editionIec60909_01 == 1)
      mode = s.text("VDE0102-02 (mit Korr.)", "IEC60909-01 (with corr.)");
    else if (d.editionNone != 1 && d.editionIec909_88 == 1)
      mode = s.text("VDE0102-90 (mit Korr.)", "IEC909-88 (with corr.)");
    d.statusMode = FixedText<20>::truncated(mode);
    d.statusModel = FixedText<44>::truncated(shortCircuitModel(s));
  }
  d.statusUnit = FixedText<10>::truncated(d.unitSiemens == 1 ? " Yad [S]  " : " Yad [pu] ");
  d.statusMessage.clear();
}

int YMAIN(MatrixSession& s) {
  MatrixDialogState& d = s.dialog;
  // A repeated name stops the run before any element data are read.
  if (const std::optional<Name8> duplicate = duplicateElementName(table(s))) {
    IDENTNAME(s, *duplicate);
    return 0;
  }

  if (d.modeLf == 1) {
    // Load flow reads its base voltage only when it is not done yet. Short circuit reads the fault
    // location on every run, and a failure there also switches the dialog back to load flow.
    if (d.lfBaseVoltageDone == 0 && UBEZCALC(s, 0) != 0) return 0;
    d.lfParameterEnabled = 1;
    d.scParameterEnabled = 0;
  } else {
    if (UBEZCALC(s, 1) != 0) return 0;
    d.lfParameterEnabled = 0;
    d.scParameterEnabled = 1;
  }
  setDialogTexts(s);

  // cmax becomes editable on the first short-circuit run only.
  if (d.modeLf != 1 && d.scSeen == 0) {
    d.cmaxEnabled = 1;
    d.scSeen = 1;
  }
  // The lists are built on the first run only, in a fixed order: YKSNAH needs YKLIST's passive
  // elements, and KORRFAKT needs YKSNAH's units.
  if (d.listsBuilt == 0) {
    YKLIST(s);
    YKSNAH(s);
    if (KORRFAKT(s) != 0) return 0;
  }
  if (YCALC(s) != 0) return 0;
  if (d.modeLf != 1 && d.editionIec60909_01 == 1 && s.settings().showRelatedInformation == 1 &&
      d.correctionHintShown == 0) {
    YKSNAHHINW(s);
    d.correctionHintShown = 1;
  }
  if (d.unitSiemens == 1) {
    YOHM(s);
    // A base voltage of 0 or an extreme factor leaves infinities or NaN in the scaled matrix,
    // which is refused rather than shown.
    if (!matrixIsFinite(s)) {
      errorMessage(s, s.text("Die Admittanzmatrix ist in [S] nicht darstellbar!",
                             "The admittance matrix cannot be shown in [S]!"));
      return 0;
    }
  }
  YPLOT(s);
  return 2;
}

}  // namespace kalviro
