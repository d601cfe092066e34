#include "matrix_tool/lf_factorisation.h"

#include <cmath>
#include <utility>

#include "core/files/typed_access.h"
#include "matrix_tool/active_elements.h"
#include "matrix_tool/assembly.h"
#include "matrix_tool/factorisation_messages.h"
#include "matrix_tool/factorisation_stamps.h"

namespace kalviro {

namespace {

Complex32 conj(Complex32 z) { return {z.re, -z.im}; }
float magnitudeOf(Complex32 z) { return std::sqrt(z.re * z.re + z.im * z.im); }

// A stamp's result lands in an entry; a result that is no finite number
// stops at the node it belongs to.
class Landing {
 public:
  Landing(MatrixSession& s, const Name8& node) : s_(s), node_(node) {}
  int add(int status, const Complex32& value, Complex32& entry, bool subtract = false) {
    if (status != 0) return 1;
    if (!cIsFinite(value)) {
      nodeValueError(s_, node_);
      return 1;
    }
    entry = subtract ? cSub(entry, value) : cAdd(entry, value);
    return 0;
  }

 private:
  MatrixSession& s_;
  const Name8& node_;
};

}  // namespace

std::vector<Name8> reducedNodes(const FactorisationStore& f) {
  std::vector<Name8> names;
  for (std::int32_t i = 1; i <= f.toolNodeCount; ++i) {
    const Name8& n = f.toolNode(i);
    if (n == f.slackFaultNode || n == f.lineFaultNode) continue;
    names.push_back(n);
  }
  return names;
}

int DCALC(MatrixSession& s, FactorisationStore& f) {
  const std::optional<float> omegaOrNone = angularFrequency(s.state);
  if (!omegaOrNone) return 1;  // the admittance matrix has refused such a drawing already
  const float w = *omegaOrNone;
  const std::vector<Name8> names = reducedNodes(f);
  const std::int32_t np = static_cast<std::int32_t>(names.size());
  for (std::int32_t it = 1; it <= s.settings().iterations; ++it)
    for (std::int32_t step = 1; step <= np + 1; ++step)
      for (std::int32_t r = 1; r <= np; ++r) {
        f.V(it, step, r) = {};
        for (std::int32_t c = 1; c <= np; ++c) f.Y(it, step, r, c) = {};
      }

  const ElementTable& t = std::as_const(s.state.doc.table);
  for (std::int32_t r = 1; r <= np; ++r) {
    const Name8& ni = names[static_cast<std::size_t>(r - 1)];
    Landing land(s, ni);
    for (std::int32_t c = 1; c <= np; ++c) {
      const Name8& nj = names[static_cast<std::size_t>(c - 1)];
      Complex32& entry = f.Y(1, 1, r, c);
      Complex32& rhs = f.V(1, 1, r);
      int stopped = 0;
      if (r == c) {
        stopped = visitActiveElements(s, [&](std::int32_t h, std::int32_t kind) -> int {
          Complex32 y, v;
          const Name8 n1 = t.name(h, 1), n2 = t.name(h, 2);
          switch (kind) {
            case LIN:
              if (!(ni == n1 || ni == n2)) return 0;
              if (DCALC_LINE(s, v, y, w, 1) != 0) return 1;
              return land.add(0, y, entry) != 0 ? 1 : land.add(0, v, rhs);
            case SER:
              if (ni == n1 || ni == n2) return land.add(DCALC_SERIAL(s, y, w), y, entry);
              return 0;
            case BRK:
              if (ni == n1 || ni == n2) return land.add(DCALC_BREAKER(s, y), y, entry);
              return 0;
            case WDL:
              if (ni == n1 || ni == n2) return land.add(DCALC_WANDLER(s, y), y, entry);
              return 0;
            case TRF: {
              if (!(ni == n1) && !(ni == t.name(h + 1, 1))) return 0;
              std::int32_t side = ni == n1 ? 1 : 0;
              return land.add(DCALC_TRAFO2(s, y, side, 1), y, entry);
            }
            case TR3: {
              std::int32_t terminal = 0;
              if (ni == n1) terminal = 1;
              else if (ni == t.name(h + 2, 1)) terminal = 2;
              else if (ni == t.name(h + 4, 1)) terminal = 3;
              else if (ni == t.name(h + 4, 3)) terminal = 4;
              if (terminal == 0) return 0;
              return land.add(DCALC_TRAFO3(s, y, terminal, 1), y, entry);
            }
            case GEN:
              if (ni == n1) return land.add(DCALC_GEN(s, f, r, v), v, rhs);
              return 0;
            case MOT:
              if (ni == n1) return land.add(DCALC_MOTOR(s, v), v, rhs);
              return 0;
            case LOD:
              if (ni == n1 || ni == n2) return land.add(DCALC_LAST(s, v, w), v, rhs);
              return 0;
            default: return 0;
          }
        });
      } else {
        stopped = visitActiveElements(s, [&](std::int32_t h, std::int32_t kind) -> int {
          Complex32 y, v;
          const Name8 n1 = t.name(h, 1), n2 = t.name(h, 2);
          switch (kind) {
            case LIN:
              if (!samePair(n1, n2, ni, nj)) return 0;
              return land.add(DCALC_LINE(s, v, y, w, 0), y, entry, true);
            case SER:
              if (samePair(n1, n2, ni, nj)) return land.add(DCALC_SERIAL(s, y, w), y, entry, true);
              return 0;
            case BRK:
              if (samePair(n1, n2, ni, nj)) return land.add(DCALC_BREAKER(s, y), y, entry, true);
              return 0;
            case WDL:
              if (samePair(n1, n2, ni, nj)) return land.add(DCALC_WANDLER(s, y), y, entry, true);
              return 0;
            case TRF: {
              const Name8 w2 = t.name(h + 1, 1);
              if (!samePair(n1, w2, ni, nj)) return 0;
              std::int32_t side = (n1 == ni && w2 == nj) ? 1 : 0;
              return land.add(DCALC_TRAFO2(s, y, side, 0), y, entry, true);
            }
            case TR3: {
              const Name8 star = t.name(h + 4, 3);
              if (star.isBlank() || !(ni == star || nj == star)) return 0;
              const Name8& other = ni == star ? nj : ni;
              const Name8 windings[3] = {n1, t.name(h + 2, 1), t.name(h + 4, 1)};
              for (std::int32_t k = 0; k < 3; ++k)
                if (windings[k] == other) return land.add(DCALC_TRAFO3(s, y, k + 1, 0), y, entry, true);
              return 0;
            }
            default: return 0;
          }
        });
      }
      if (stopped != 0) return 1;
    }
  }
  return 0;
}

int DFAKT(MatrixSession& s, FactorisationStore& f) {
  f.iterationAborted = 0;
  const std::vector<Name8> names = reducedNodes(f);
  const std::int32_t np = static_cast<std::int32_t>(names.size());
  const std::int32_t iterations = s.settings().iterations;
  for (std::int32_t it = 2; it <= iterations; ++it)
    for (std::int32_t r = 1; r <= np; ++r)
      for (std::int32_t c = 1; c <= np; ++c) f.Y(it, 1, r, c) = f.Y(1, 1, r, c);
  const Complex32 us = f.slackVoltage;
  auto nodeAt = [&](std::int32_t k) { return k <= np ? names[static_cast<std::size_t>(k - 1)] : f.slackFaultNode; };
  // A value out of range after iteration 1 leaves its steps to browse, as a
  // divergence does; one within iteration 1 leaves nothing meaningful.
  auto stopAt = [&](std::int32_t it, std::int32_t k) {
    nodeValueError(s, nodeAt(k));
    if (it > 1) f.iterationAborted = 1;
    return 1;
  };

  for (std::int32_t it = 1; it <= iterations; ++it) {
    for (std::int32_t k = 1; k <= np; ++k) {
      const Complex32 p = f.Y(it, k, k, k);
      if (cIsZero(p)) {
        DPIVOTERROR(s);
        return 1;
      }
      for (std::int32_t j = k; j <= np; ++j) f.Y(it, k + 1, k, j) = cDiv(f.Y(it, k, k, j), p);
      f.V(it, k + 1, k) = cDiv(f.V(it, k, k), p);
      for (std::int32_t m = 1; m <= k; ++m) {
        for (std::int32_t j = 1; j <= np; ++j) f.Y(it, k + 2, m, j) = f.Y(it, k + 1, m, j);
        f.V(it, k + 2, m) = f.V(it, k + 1, m);
      }
      for (std::int32_t m = k + 1; m <= np; ++m) {
        const Complex32 factor = f.Y(it, k, m, k);
        for (std::int32_t j = k; j <= np; ++j)
          f.Y(it, k + 1, m, j) = cSub(f.Y(it, k, m, j), cMul(factor, f.Y(it, k + 1, k, j)));
        f.V(it, k + 1, m) = cSub(f.V(it, k, m), cMul(factor, f.V(it, k + 1, k)));
      }
      for (std::int32_t m = k; m <= np; ++m) {
        bool ok = cIsFinite(f.V(it, k + 1, m));
        for (std::int32_t j = k; j <= np && ok; ++j) ok = cIsFinite(f.Y(it, k + 1, m, j));
        if (!ok) return stopAt(it, m);
      }
    }

    for (std::int32_t i = np; i >= 1; --i) {
      Complex32 u = f.V(it, np + 1, i);
      for (std::int32_t m = i + 1; m <= np; ++m) u = cSub(u, cMul(f.Y(it, np + 1, i, m), f.lf.U(it, m)));
      f.lf.U(it, i) = u;
    }
    for (std::int32_t i = 1; i <= np; ++i) f.lf.U(it, i) = cAdd(f.lf.U(it, i), us);
    f.lf.U(it, np + 1) = us;

    for (std::int32_t k = 1; k <= np + 1; ++k) {
      const Complex32 u = f.lf.U(it, k);
      if (!cIsFinite(u)) return stopAt(it == 1 ? 2 : it, k);
      const float m = magnitudeOf(u);
      f.lf.M(k, it) = m;
      if (m > 4.0f || std::isnan(m)) {
        f.iterationAborted = 1;
        DFKT_ABBR(s);
        return 1;
      }
    }
    if (it < iterations && ITERATION(s, f, it) != 0) return 1;
  }
  return 0;
}

int ITERATION(MatrixSession& s, FactorisationStore& f, std::int32_t it) {
  const std::optional<float> omegaOrNone = angularFrequency(s.state);
  if (!omegaOrNone) return 1;
  const float w = *omegaOrNone;
  const std::vector<Name8> names = reducedNodes(f);
  const ElementTable& t = std::as_const(s.state.doc.table);
  const float factor = static_cast<float>(s.settings().convergenceFactor);
  for (std::int32_t r = 1; r <= static_cast<std::int32_t>(names.size()); ++r) {
    const Name8& ni = names[static_cast<std::size_t>(r - 1)];
    const Complex32 u = f.lf.U(it, r);
    Complex32& rhs = f.V(it + 1, 1, r);
    float& q = f.gtypeReactivePower.at(static_cast<std::size_t>(r - 1));
    // A power injection divides by the voltage: none at a node without one.
    auto perVoltage = [&](const Complex32& value, Complex32& current) {
      if (cIsZero(u)) {
        nodeValueError(s, ni);
        f.iterationAborted = 1;
        return false;
      }
      current = cDiv(value, conj(u));
      return true;
    };
    const int stopped = visitActiveElements(s, [&](std::int32_t h, std::int32_t kind) -> int {
      Complex32 current, value, series;
      const Name8 n1 = t.name(h, 1), n2 = t.name(h, 2);
      switch (kind) {
        case GEN: {
          if (!(ni == n1)) return 0;
          float setpoint = 0.0f;
          if (RCHECK(s.state, s.ui, setpoint, 0, ElementField::Param, 1, kOptional) != 0) return 1;
          if (isGType(setpoint)) {
            const float m = magnitudeOf(u);
            if (m == 0.0f) {
              nodeValueError(s, ni);
              f.iterationAborted = 1;
              return 1;
            }
            const Complex32 uc = cScale(cDivReal(u, m), setpoint);
            float p = 0.0f;
            if (RCHECK(s.state, s.ui, p, 0, ElementField::Param, 3, kOptional) != 0) return 1;
            const float ppu = roundToFloat(static_cast<double>(p) / s.settings().basePower);
            const float dq = ppu * cSub(uc, u).im;
            q = q + factor * dq;
            current = cDiv({ppu, -q}, conj(uc));
          } else {
            if (setpoint != 0.0f && it == 1 && s.settings().showRelatedInformation == 1 && f.gtypeHintPending == 1)
              GTYP_HINW(s, f);
            if (DCALC_GEN(s, f, r, value) != 0) return 1;
            if (!perVoltage(value, current)) return 1;
          }
          break;
        }
        case MOT:
          if (!(ni == n1)) return 0;
          if (DCALC_MOTOR(s, value) != 0) return 1;
          if (!perVoltage(value, current)) return 1;
          break;
        case LOD:
          if (!(ni == n1 || ni == n2)) return 0;
          if (DCALC_LAST(s, value, w) != 0) return 1;
          if (t.param(h, 9).view() == "I     ") {
            current = cMul(value, u);
          } else if (!perVoltage(value, current)) {
            return 1;
          }
          break;
        case LIN:
          if (!(ni == n1 || ni == n2)) return 0;
          if (DCALC_LINE(s, value, series, w, 1) != 0) return 1;
          current = cMul(value, u);
          break;
        default: return 0;
      }
      rhs = cAdd(rhs, current);
      if (!cIsFinite(rhs)) {
        nodeValueError(s, ni);
        f.iterationAborted = 1;
        return 1;
      }
      return 0;
    });
    if (stopped != 0) return 1;
  }
  return 0;
}

}  // namespace kalviro
