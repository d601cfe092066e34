/*
 * Computes a short circuit at the fault node. SEARCH_BRANCH lists the branches that meet the fault
 * node with their admittances, KSCALC builds the node admittance matrix and reorders it so the
 * fault node comes last with a unit right-hand side there, and KSFAKT eliminates that matrix step
 * by step, back-substitutes, and scales the result into node voltages and fault and branch
 * currents. The store f carries the matrices per iteration and step, the reduced node order and
 * the result block from one routine to the next, so KSFAKT relies on both others having run. Each
 * returns 0 on success and 1 when it stops early.
 */
#include "matrix_tool/sc_factorisation.h"

#include <cmath>
#include <string>
#include <utility>

#include "matrix_tool/active_elements.h"
#include "matrix_tool/assembly.h"
#include "matrix_tool/factorisation_messages.h"
#include "matrix_tool/factorisation_stamps.h"

namespace kalviro {

namespace {

// Returns "$" plus the name's first seven characters, with trailing blanks trimmed and cut to at
// most keep characters. For example, "AB" with keep 5 gives "$AB", and "ABCDEFG" with keep 5 gives
// "$ABCD".
std::string paddedName(const Name8& name, std::size_t keep) {
  std::string text = "$" + std::string(name.view().substr(0, 7));
  text.resize(8, ' ');
  std::size_t p = trimRight(text).size();
  if (p > keep) p = keep;
  text.resize(p);
  return text;
}

// Appends the tail, then refills any positions the result doesn't reach from the padded
// eight-character original, so the result is never shorter than the original.
std::string withTail(std::string head, std::string_view tail, const std::string& original) {
  head += tail;
  // Later positions keep what the eight characters held there.
  if (head.size() < original.size()) head += original.substr(head.size());
  return head;
}

bool finite(float v) { return std::isfinite(v); }

}  // namespace

// Names a line section that ends at the fault node. The name is shortened to five characters so
// the three-character suffix fits in eight. For example, "ABCDEFG" gives "$ABCD_SC", and "AB"
// gives "$AB_SC" followed by the original's two trailing blanks.
Name8 sectionName(const Name8& node, bool german) {
  std::string original = "$" + std::string(node.view().substr(0, 7));
  original.resize(8, ' ');
  return Name8::truncated(withTail(paddedName(node, 5), german ? "_KS" : "_SC", original));
}

// Names a line's capacitance entry. Only the last two digits of the counter are used, so counters
// 3 and 103 give the same suffix. For example, line "LINE12" with counter 12 gives "$LIN_C12".
Name8 capacitanceName(const Name8& line, std::int32_t k) {
  std::string original = "$" + std::string(line.view().substr(0, 7));
  original.resize(8, ' ');
  std::string tail = "_C" + std::to_string(k % 100);
  return Name8::truncated(withTail(paddedName(line, 4), tail, original));
}

int SEARCH_BRANCH(MatrixSession& s, FactorisationStore& f) {
  // Without a frequency, omega falls back to 0 here, whereas KSCALC refuses to run in that case.
  const std::optional<float> omegaOrNone = angularFrequency(s.state);
  const float omega = omegaOrNone.value_or(0.0f);
  const ElementTable& t = std::as_const(s.state.doc.table);
  const Name8 fault = f.slackFaultNode;
  std::vector<ScResultBlock::Branch> found;
  std::int32_t k = 1;
  const bool capacities = s.dialog.lineCapacitances == 1;
  // Capacitance entries are numbered by k across all lines, in visiting order.
  auto add = [&](const Name8& name, const Name8& farEnd, const Complex32& y) {
    found.push_back({name, farEnd, y});
  };
  // Adds the line's series admittance toward its far end. When line capacitances are on, it also
  // adds the difference between the whole admittance (last flag 1) and the series one as a
  // separate entry from the fault node to itself. It returns 1 as soon as a stamping routine
  // fails.
  auto lineEntry = [&](std::int32_t h, const Name8& name, const Name8& farEnd, std::int32_t split,
                       std::int32_t section) -> int {
    Complex32 series;
    if (YKS_LINE(s, series, omega, split, section, 0) != 0) return 1;
    add(name, farEnd, series);
    if (!capacities) return 0;
    Complex32 whole;
    if (YKS_LINE(s, whole, omega, split, section, 1) != 0) return 1;
    add(capacitanceName(t.name(h, 3), k++), fault, cSub(whole, series));
    return 0;
  };
  // Any nonzero return from the visitor stops the walk, and the whole search then fails without
  // touching f.sc.branches.
  const int stopped = visitActiveElements(s, [&](std::int32_t h, std::int32_t kind) -> int {
    Complex32 y;
    const Name8 n1 = t.name(h, 1), n2 = t.name(h, 2), name = t.name(h, 3);
    switch (kind) {
      case SER:
      case BRK:
      case WDL: {
        if (!(n1 == fault) && !(n2 == fault)) return 0;
        const int r = kind == SER ? YKS_SERIAL(s, y, omega) : kind == BRK ? YKS_BREAKER(s, y) : YKS_WANDLER(s, y);
        if (r != 0) return 1;
        add(name, n1 == fault ? n2 : n1, y);
        return 0;
      }
      // For a grid element, the far end recorded is the fault node itself when n1 is the fault
      // node, and otherwise n1.
      case NET:
        if (n1 == fault || n2 == fault) {
          if (YKS_GRID(s, y) != 0) return 1;
          add(name, n1 == fault ? fault : n1, y);
        }
        return 0;
      case TRF: {
        // The second winding's node sits in the row after the element's head row. The flag tells
        // YKS_TRAFO2 which winding faces the fault.
        const Name8 w2 = t.name(h + 1, 1);
        if (!(n1 == fault) && !(w2 == fault)) return 0;
        const bool first = n1 == fault;
        if (YKS_TRAFO2(s, y, first ? 1 : 0) != 0) return 1;
        add(name, first ? w2 : n1, y);
        return 0;
      }
      case TR3: {
        // The three winding nodes sit in rows h, h+2 and h+4. Whichever winding meets the fault,
        // the far end is the node in column 3 of row h+4, which KSCALC treats as the internal star
        // node.
        const Name8 windings[3] = {n1, t.name(h + 2, 1), t.name(h + 4, 1)};
        for (std::int32_t w = 0; w < 3; ++w)
          if (windings[w] == fault) {
            if (YKS_TRAFO3(s, y, w + 1, 0, 0) != 0) return 1;
            add(name, t.name(h + 4, 3), y);
            return 0;
          }
        return 0;
      }
      // Machines connect the fault node to itself, so KSFAKT later gives them the fault node's own
      // voltage times their admittance.
      case GEN:
      case MOT:
        if (!(n1 == fault)) return 0;
        if ((kind == GEN ? YKS_GEN(s, y) : YKS_MOTOR(s, y)) != 0) return 1;
        add(name, fault, y);
        return 0;
      case LIN:
        if (n1 == fault) return lineEntry(h, name, n2, 0, 1);
        if (n2 == fault) return lineEntry(h, name, n1, 0, 1);
        // A line split at the fault node yields two sections, each named after its outer end. Flag
        // 1 picks the n1 side and flag 0 picks the n2 side, matching the diagonal stamps in
        // KSCALC.
        if (t.name(h + 1, 1) == fault) {
          if (lineEntry(h, sectionName(n1, s.german()), n1, 1, 1) != 0) return 1;
          return lineEntry(h, sectionName(n2, s.german()), n2, 1, 0);
        }
        return 0;
      default: return 0;
    }
  });
  if (stopped != 0) return 1;
  // The limit is checked only after the walk, so the message covers the full count.
  if (static_cast<std::int32_t>(found.size()) > kMaxBranches) {
    tooManyBranches(s);
    return 1;
  }
  f.sc.branches = std::move(found);
  return 0;
}

int KSCALC(MatrixSession& s, FactorisationStore& f) {
  const std::optional<float> omega = angularFrequency(s.state);
  if (!omega) return 1;  // the admittance matrix has refused such a drawing already
  const std::int32_t n = f.toolNodeCount;
  // Every iteration's matrices and right-hand sides are cleared up to step n+2, the last step
  // KSFAKT writes.
  const std::int32_t iterations = s.settings().iterations;
  for (std::int32_t it = 1; it <= iterations; ++it)
    for (std::int32_t step = 1; step <= n + 2 && step <= kMaxSteps; ++step)
      for (std::int32_t r = 1; r <= n; ++r) {
        f.V(it, step, r) = {};
        for (std::int32_t c = 1; c <= n; ++c) f.Y(it, step, r, c) = {};
      }

  std::int32_t fault = 0;
  // If a node name appears more than once, the last match wins. A blank fault name is refused even
  // when it matches a node.
  for (std::int32_t i = 1; i <= n; ++i)
    if (f.toolNode(i) == f.slackFaultNode) fault = i;
  if (fault == 0 || f.slackFaultNode.isBlank()) {
    missingFaultNode(s);
    return 1;
  }

  const ElementTable& t = std::as_const(s.state.doc.table);
  const float w = *omega;
  for (std::int32_t i = 1; i <= n; ++i) {
    const Name8 ni = f.toolNode(i);
    for (std::int32_t j = 1; j <= n; ++j) {
      const Name8 nj = f.toolNode(j);
      Complex32& entry = f.Y(1, 1, i, j);
      // Diagonal entries sum every admittance touching the node, and off-diagonal entries subtract
      // the admittance joining the pair. The first failing stamp routine aborts the build.
      auto addIf = [&](int status, const Complex32& y, bool diagonal) {
        if (status != 0) return 1;
        entry = diagonal ? cAdd(entry, y) : cSub(entry, y);
        return 0;
      };
      int stopped = 0;
      if (i == j) {
        stopped = visitActiveElements(s, [&](std::int32_t h, std::int32_t kind) -> int {
          Complex32 y;
          const Name8 n1 = t.name(h, 1), n2 = t.name(h, 2);
          switch (kind) {
            // A line with a split location is stamped as two sections. n1 and n2 each take their
            // own section, and the location node takes both.
            case LIN: {
              const Name8 location = t.name(h + 1, 1);
              if (location.isBlank()) {
                if (ni == n1 || ni == n2) return addIf(YKS_LINE(s, y, w, 0, 1, 1), y, true);
                return 0;
              }
              if (ni == n1) return addIf(YKS_LINE(s, y, w, 1, 1, 1), y, true);
              if (ni == n2) return addIf(YKS_LINE(s, y, w, 1, 0, 1), y, true);
              if (ni == location) {
                if (addIf(YKS_LINE(s, y, w, 1, 1, 1), y, true) != 0) return 1;
                y = {};
                return addIf(YKS_LINE(s, y, w, 1, 0, 1), y, true);
              }
              return 0;
            }
            case SER:
              if (ni == n1 || ni == n2) return addIf(YKS_SERIAL(s, y, w), y, true);
              return 0;
            case NET:
              if (ni == n1 || ni == n2) return addIf(YKS_GRID(s, y), y, true);
              return 0;
            case BRK:
              if (ni == n1 || ni == n2) return addIf(YKS_BREAKER(s, y), y, true);
              return 0;
            case WDL:
              if (ni == n1 || ni == n2) return addIf(YKS_WANDLER(s, y), y, true);
              return 0;
            case TRF:
              if (ni == n1) return addIf(YKS_TRAFO2(s, y, 1), y, true);
              if (ni == t.name(h + 1, 1)) return addIf(YKS_TRAFO2(s, y, 0), y, true);
              return 0;
            case TR3: {
              std::int32_t winding = 0;
              if (ni == n1) winding = 1;
              else if (ni == t.name(h + 2, 1)) winding = 2;
              else if (ni == t.name(h + 4, 1)) winding = 3;
              else if (ni == t.name(h + 4, 3)) winding = 4;
              if (winding == 0) return 0;
              return addIf(YKS_TRAFO3(s, y, winding, 1, 0), y, true);
            }
            case GEN:
              if (ni == n1) return addIf(YKS_GEN(s, y), y, true);
              return 0;
            case MOT:
              if (ni == n1) return addIf(YKS_MOTOR(s, y), y, true);
              return 0;
            default: return 0;
          }
        });
      } else {
        stopped = visitActiveElements(s, [&](std::int32_t h, std::int32_t kind) -> int {
          Complex32 y;
          const Name8 n1 = t.name(h, 1), n2 = t.name(h, 2);
          switch (kind) {
            case LIN: {
              const Name8 location = t.name(h + 1, 1);
              if (location.isBlank()) {
                if (samePair(n1, n2, ni, nj)) return addIf(YKS_LINE(s, y, w, 0, 1, 0), y, false);
                return 0;
              }
              // The && means a failed stamp aborts only if the pair matched. Otherwise the code
              // goes on to check the n2 section with y reset.
              if (samePair(n1, location, ni, nj) && addIf(YKS_LINE(s, y, w, 1, 1, 0), y, false) != 0) return 1;
              y = {};
              if (samePair(n2, location, ni, nj)) return addIf(YKS_LINE(s, y, w, 1, 0, 0), y, false);
              return 0;
            }
            case SER:
              if (samePair(n1, n2, ni, nj)) return addIf(YKS_SERIAL(s, y, w), y, false);
              return 0;
            case BRK:
              if (samePair(n1, n2, ni, nj)) return addIf(YKS_BREAKER(s, y), y, false);
              return 0;
            case WDL:
              if (samePair(n1, n2, ni, nj)) return addIf(YKS_WANDLER(s, y), y, false);
              return 0;
            case TRF:
              if (!samePair(n1, t.name(h + 1, 1), ni, nj)) return 0;
              return addIf(YKS_TRAFO2(s, y, ni == n1 ? 1 : 0), y, false);
            // Off-diagonal terms of a three-winding transformer exist only between one winding and
            // its internal node. If there is no internal node, nothing is stamped.
            case TR3: {
              const Name8 internal = t.name(h + 4, 3);
              if (internal.isBlank()) return 0;
              const Name8 windings[3] = {n1, t.name(h + 2, 1), t.name(h + 4, 1)};
              std::int32_t winding = 0;
              for (std::int32_t k = 0; k < 3 && winding == 0; ++k)
                if (windings[k] == ni || windings[k] == nj) winding = k + 1;
              if (winding == 0) return 0;
              const Name8& other = windings[winding - 1] == ni ? nj : ni;
              if (!(other == internal)) return 0;
              return addIf(YKS_TRAFO3(s, y, winding, 0, ni == internal ? 1 : 0), y, false);
            }
            default: return 0;
          }
        });
      }
      if (stopped != 0) return 1;
    }
  }

  // The unit right-hand side goes to position n, which is where the fault node ends up after the
  // reordering below. The fault node sits at position n only once the copy back from the scratch
  // slot is done.
  f.V(1, 1, n) = {1.0f, 0.0f};
  // The fault node moves last; the others keep their order.
  const std::int32_t work = iterations;
  // For example, with n = 4 and fault = 2, nodes 1, 3 and 4 move to positions 1, 2 and 3, and the
  // fault node moves to position 4.
  auto moved = [&](std::int32_t k) { return k < fault ? k : k - 1; };
  for (std::int32_t i = 1; i <= n; ++i) {
    if (i == fault) continue;
    f.equivalentOrder.at(static_cast<std::size_t>(moved(i) - 1)) = f.toolNode(i);
    for (std::int32_t j = 1; j <= n; ++j)
      if (j != fault) f.Y(work, 1, moved(i), moved(j)) = f.Y(1, 1, i, j);
  }
  f.Y(work, 1, n, n) = f.Y(1, 1, fault, fault);
  for (std::int32_t k = 1; k <= n; ++k) {
    if (k == fault) continue;
    f.Y(work, 1, n, moved(k)) = f.Y(1, 1, fault, k);
    f.Y(work, 1, moved(k), n) = f.Y(1, 1, k, fault);
  }
  f.equivalentOrder.at(static_cast<std::size_t>(n - 1)) = f.slackFaultNode;
  // Copies the reordered matrix back into iteration 1, step 1, which KSFAKT takes as its starting
  // point.
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) f.Y(1, 1, i, j) = f.Y(work, 1, i, j);
  return 0;
}

int KSFAKT(MatrixSession& s, FactorisationStore& f) {
  ScResultBlock& sc = f.sc;
  const std::int32_t n = f.toolNodeCount;
  const std::size_t entries = sc.branches.size() + 1;
  sc.currentPu.assign(entries, {});
  sc.currentKa.assign(entries, {});
  sc.power.assign(entries, {});
  sc.angle.resize(entries, 0.0f);

  auto nodeAt = [&](std::int32_t r) { return f.equivalentOrder.at(static_cast<std::size_t>(r - 1)); };
  // Step j turns stage j into stage j+1. Row j is divided by its pivot, and the rows below have
  // the pivot row's multiple removed. Rows 1 to j are also copied into stage j+2, so every stage
  // holds a complete matrix for the stepping dialog.
  for (std::int32_t j = 1; j <= n; ++j) {
    const Complex32 p = f.Y(1, j, j, j);
    if (cIsZero(p)) {
      DPIVOTERROR(s);
      return 1;
    }
    for (std::int32_t c = j; c <= n; ++c) f.Y(1, j + 1, j, c) = cDiv(f.Y(1, j, j, c), p);
    f.V(1, j + 1, j) = cDiv(f.V(1, j, j), p);
    for (std::int32_t r = 1; r <= j; ++r) {
      for (std::int32_t c = 1; c <= n; ++c) f.Y(1, j + 2, r, c) = f.Y(1, j + 1, r, c);
      f.V(1, j + 2, r) = f.V(1, j + 1, r);
    }
    for (std::int32_t r = j + 1; r <= n; ++r) {
      const Complex32 factor = f.Y(1, j, r, j);
      for (std::int32_t c = j; c <= n; ++c) f.Y(1, j + 1, r, c) = cSub(f.Y(1, j, r, c), cMul(factor, f.Y(1, j + 1, j, c)));
      f.V(1, j + 1, r) = cSub(f.V(1, j, r), cMul(factor, f.V(1, j + 1, j)));
    }
    for (std::int32_t r = j; r <= n; ++r) {
      // After each step the new rows are checked. The first row holding an infinite or NaN value
      // is reported under the node at that reduced position.
      bool ok = cIsFinite(f.V(1, j + 1, r));
      for (std::int32_t c = j; c <= n && ok; ++c) ok = cIsFinite(f.Y(1, j + 1, r, c));
      if (!ok) {
        nodeValueError(s, nodeAt(r));
        return 1;
      }
    }
  }

  std::array<Complex32, kMaxMatrixNodes + 1> x{};
  // Stage n+1 is upper triangular with unit diagonal, so each unknown is the right-hand side minus
  // the already solved terms. The result is the response to a unit injection at the fault node.
  for (std::int32_t r = n; r >= 1; --r) {
    Complex32 sum = f.V(1, n + 1, r);
    for (std::int32_t c = r + 1; c <= n; ++c) sum = cSub(sum, cMul(f.Y(1, n + 1, r, c), x[static_cast<std::size_t>(c)]));
    x[static_cast<std::size_t>(r)] = sum;
  }

  const double ub = s.dialog.baseVoltage;
  // A base voltage above 1 selects the high-voltage voltage factor, and any other value selects
  // the low-voltage one.
  const float c = static_cast<float>(ub > 1.0 ? s.dialog.cmaxHv : s.dialog.cmaxLv);
  const Complex32 xn = x[static_cast<std::size_t>(n)];
  if (cIsZero(xn)) {
    nodeValueError(s, nodeAt(n));
    return 1;
  }
  for (std::int32_t r = 1; r < n; ++r) {
    // Scales every node so the fault node carries exactly c. For example, with c = 1.1, x_r = 0.2
    // and x_n = 0.4, node r gets 0.55.
    const Complex32 u = cDiv(cScale(x[static_cast<std::size_t>(r)], c), xn);
    if (!cIsFinite(u)) {
      nodeValueError(s, nodeAt(r));
      return 1;
    }
    sc.nodeVoltage.at(static_cast<std::size_t>(r - 1)) = u;
  }
  sc.nodeVoltage.at(static_cast<std::size_t>(n - 1)) = {c, 0.0f};

  // Y(1, n, n, n) is the fault node's entry after the other n−1 nodes have been eliminated, that
  // is, its reduced admittance. The fault current is that entry times c.
  sc.currentPu[0] = cScale(f.Y(1, n, n, n), c);
  const Complex32 un = sc.nodeVoltage.at(static_cast<std::size_t>(n - 1));
  for (std::size_t k = 0; k < sc.branches.size(); ++k) {
    const ScResultBlock::Branch& b = sc.branches[k];
    Complex32 current;
    bool matched = false;
    // A branch's current is the voltage difference from the fault node to its far end times its
    // admittance. A far end that is the fault node itself uses the fault voltage alone. A far end
    // matching neither keeps the default-constructed value.
    for (std::int32_t m = 1; m < n && !matched; ++m)
      if (b.farEnd == nodeAt(m)) {
        current = cMul(cSub(un, sc.nodeVoltage.at(static_cast<std::size_t>(m - 1))), b.admittance);
        matched = true;
      }
    if (!matched && b.farEnd == f.slackFaultNode) current = cMul(un, b.admittance);
    sc.currentPu[k + 1] = current;
  }

  // For example, a base power of 100 and a base voltage of 10 give a base current of about 5.77.
  const double baseCurrent = s.settings().basePower / (static_cast<double>(1.7320508f) * ub);
  for (std::size_t i = 0; i < entries; ++i) {
    const Complex32 pu = sc.currentPu[i];
    sc.currentKa[i] = cScaleWide(pu, baseCurrent);
    const float magnitude = std::sqrt(pu.re * pu.re + pu.im * pu.im);
    float angle = 0.0f;
    if (magnitude >= 0.00001f) {
      // Rounding may put the quotient a hair beyond the cosine's range.
      const float cosine = std::fmax(-1.0f, std::fmin(1.0f, pu.re / magnitude));
      // acos yields 0 to 180 degrees, and the sign of the imaginary part extends this to −180 to
      // 180. For example, pu = (0, −2) gives −90. Below a magnitude of 0.00001, the angle stays 0.
      angle = std::acos(cosine) * 180.0f / 3.1415927f;
      if (pu.im < 0.0f) angle = -angle;
    }
    sc.angle[i] = angle;
    sc.power[i] = cScaleWide(pu, s.settings().basePower);
    if (!cIsFinite(pu) || !cIsFinite(sc.currentKa[i]) || !cIsFinite(sc.power[i]) || !finite(angle)) {
      // Entry 0 is the fault current, so it is reported under the fault node. Entry i is reported
      // under the far end of branch i−1.
      nodeValueError(s, i == 0 ? f.slackFaultNode : sc.branches[i - 1].farEnd);
      return 1;
    }
  }
  return 0;
}

}  // namespace kalviro
