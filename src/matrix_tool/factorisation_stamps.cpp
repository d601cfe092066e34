#include "matrix_tool/factorisation_stamps.h"

#include <cmath>
#include <optional>

#include "text/fortran_number.h"
#include "matrix_tool/stamp_fields.h"
#include "matrix_tool/stamps.h"

namespace kalviro {

using namespace stamp_detail;

namespace {

// The short-circuit model code of the dialog's correction edition.
std::int32_t shortCircuitModel(const MatrixDialogState& d) {
  if (d.editionNone == 1) return 1;
  if (d.editionIec60909_01 == 1) return 2;
  if (d.editionIec909_88 == 1) return 3;
  return 1;
}

// P/Sb or Q/Sb: a value over the 64-bit base power, rounded once.
float perUnitPower(const MatrixSession& s, float p) {
  return roundToFloat(static_cast<double>(p) / s.settings().basePower);
}

// A unit transformer stays uncorrected when a generator sits at the fault
// location and one of its windings does too.
bool unitTransformerAtFault(const MatrixSession& s, const Fields& f) {
  const Name8& fault = s.nodes.faultNode;
  if (fault.isBlank() || !(f.name(0, 1) == fault || f.name(1, 1) == fault)) return false;
  bool generatorAtFault = false;
  const ElementTable& t = f.table();
  t.forEachLiveElement([&](std::int32_t h) {
    if (t.typeOf(h) == GEN && t.name(h, 1) == fault) generatorAtFault = true;
  });
  return generatorAtFault;
}

// sin phi of a power factor; nothing when cos phi exceeds 1.
std::optional<float> sinOf(float cosPhi) {
  const float radicand = 1.0f - cosPhi * cosPhi;
  if (radicand < 0.0f) return std::nullopt;
  return std::sqrt(radicand);
}

}  // namespace

// ---- short circuit -------------------------------------------------------------

int YKS_LINE(MatrixSession& s, Complex32& result, float omega, std::int32_t split, std::int32_t section,
             std::int32_t capacitance) {
  return YCALC_LINE(s, capacitance, shortCircuitModel(s.dialog), result, omega, split, section);
}

int YKS_SERIAL(MatrixSession& s, Complex32& result, float omega) { return YCALC_SERIAL(s, result, omega); }
int YKS_BREAKER(MatrixSession& s, Complex32& result) { return YCALC_BREAKER(s, result); }
int YKS_WANDLER(MatrixSession& s, Complex32& result) { return YCALC_WANDLER(s, result); }

int YKS_TRAFO3(MatrixSession& s, Complex32& result, std::int32_t winding, std::int32_t diagonal,
               std::int32_t internalRow) {
  return YCALC_TRAFO3(s, result, winding, diagonal, internalRow);
}

int YKS_GRID(MatrixSession& s, Complex32& result) {
  result = {};
  Fields f(s);
  float urq = 0.0f, skq = 0.0f, rx = 0.0f, c = 0.0f;
  if (f.number(urq, 1, 1) || f.number(skq, 1, 3) || f.number(rx, 1, 4, kOptional) || f.number(c, 1, 7)) return 1;
  const float zq = c * urq * urq / skq;
  const float xq = zq / std::sqrt(1.0f + rx * rx);
  const float rq = rx * xq;
  result = cDivWide(cInverseOrZero({rq, xq}), baseAdmittance(s, urq));
  return 0;
}

int YKS_TRAFO2(MatrixSession& s, Complex32& result, std::int32_t side) {
  Fields f(s);
  const MatrixDialogState& d = s.dialog;
  result = {};
  TransformerImpedance imp;
  if (fetchTransformerImpedance(f, imp)) return 1;
  const auto [sr, urr, ukr, ur1, ur2, un1, un2] = imp.rating;
  const float ur = imp.ur;
  const float ux = imp.ux;
  Complex32 z{ur, ux};
  const float c = voltageFactor(s, ur1 <= 1.0f || ur2 <= 1.0f);
  const float t = side == 1 ? ratioSquared(ur1, un1) : ratioSquared(ur2, un2);
  if (d.editionNone != 1) {
    if (containsName(s.nodes.powerStationUnits, f.name(0, 3))) {
      if (!unitTransformerAtFault(s, f)) z = cScaleWide(z, s.nodes.factorTrf(f.head()));
    } else if (d.editionIec60909_01 == 1) {
      z = cScale(z, transformerCorrection(c, ux));
    }
  }
  if (cIsZero(z)) return 0;
  z = cScaleWide(z, static_cast<double>(t) * (s.settings().basePower / static_cast<double>(sr)));
  result = cInverseOrZero(z);
  return 0;
}

int YKS_GEN(MatrixSession& s, Complex32& result) {
  Fields f(s);
  MatrixDialogState& d = s.dialog;
  for (;;) {
    result = {};
    float srg = 0.0f, urg = 0.0f, un = 0.0f, ra = 0.0f, xdss = 0.0f;
    if (f.number(srg, 1, 1) || f.number(urg, 1, 2) || f.number(un, 1, 3) || f.number(ra, 2, 3) ||
        f.number(xdss, 3, 2))
      return 1;
    Complex32 z{ra, xdss};
    // The machine impedance is always referred to the network's voltage.
    const float t = urg / un;
    z = cScale(z, t * t);
    if (d.editionNone != 1) {
      const float c = voltageFactor(s, urg <= 1.0f);
      const bool unit = containsName(s.nodes.powerStationUnits, f.name(0, 3));
      const bool atFault = !s.nodes.faultNode.isBlank() && f.name(0, 1) == s.nodes.faultNode;
      bool single = !unit;
      if (unit && atFault) {
        if (d.editionIec60909_01 == 1) {
          d.triangularisationEnabled = 0;
          STATION_HINW(s);
          d.statusMessage = FixedText<16>::truncated(s.text("   W A R N U N G", "   W A R N I N G"));
        } else {
          single = true;
        }
      } else if (unit) {
        z = cScaleWide(z, s.nodes.factorGen(f.head()));
      }
      if (single) {
        float cosPhi = 0.0f;
        if (f.number(cosPhi, 1, 4)) return 1;
        const std::optional<float> sinPhi = sinOf(cosPhi);
        if (!sinPhi) {
          if (f.refuseParam(1, 4)) return 1;
          continue;
        }
        const float kg = (un / urg) * c / (1.0f + xdss * *sinPhi);
        z = cScale(z, kg);
      }
    }
    z = cScaleWide(z, s.settings().basePower / static_cast<double>(srg));
    result = cInverseOrZero(z);
    return 0;
  }
}

int YKS_MOTOR(MatrixSession& s, Complex32& result) {
  Fields f(s);
  for (;;) {
    result = {};
    float sr = 0.0f, cosPhi = 0.0f, eta = 0.0f, pr = 0.0f;
    if (f.number(sr, 0, 1, kOptional) || f.number(cosPhi, 0, 5) || f.number(eta, 0, 8)) return 1;
    if (sr == 0.0f) {
      if (f.number(cosPhi, 0, 5) || f.number(eta, 0, 8) || f.number(pr, 0, 2)) return 1;
      sr = pr / cosPhi / eta;
    } else {
      pr = cosPhi * eta * sr;
    }
    float urm = 0.0f, un = 0.0f;
    if (f.number(urm, 0, 3) || f.number(un, 0, 4)) return 1;
    if (s.settings().inductionMachineMarks[1] != 1) return 0;
    Complex32 z;
    if (motorImpedance(f, urm, sr, pr, z)) return 1;
    if (cIsZero(z)) return 0;
    const std::optional<std::int32_t> parallel = fortran::readInt(f.code(0).view());
    if (!parallel) {
      if (f.refuse(0, ElementField::Code, 0)) return 1;
      continue;
    }
    result = cDivWide(cDiv({1.0f, 0.0f}, z), baseAdmittance(s, un));
    if (*parallel != 0) result = cScale(result, static_cast<float>(*parallel));
    return 0;
  }
}

// ---- load flow -------------------------------------------------------------------

int DCALC_LINE(MatrixSession& s, Complex32& shunt, Complex32& series, float omega, std::int32_t diagonal) {
  shunt = {};
  series = {};
  Fields f(s);
  float length = 0.0f, un = 0.0f, rPerKm = 0.0f, xPerKm = 0.0f, cPerKm = 0.0f;
  if (f.number(length, 0, 1) || f.number(un, 0, 6) || f.number(rPerKm, 0, 2, kOptional) ||
      f.number(xPerKm, 0, 3, kOptional) || f.number(cPerKm, 0, 4, kOptional))
    return 1;
  const double yb = baseAdmittance(s, un);
  series = cDivWide(cInverseOrZero({rPerKm * length, xPerKm * length}), yb);
  if (diagonal == 1 && cPerKm > 0.0f) {
    float halfB = omega * cPerKm;
    halfB = halfB * length;
    halfB = halfB * 1.0e-9f;
    halfB = halfB / 2.0f;
    shunt = cDivWide({0.0f, -halfB}, yb);
  }
  return 0;
}

int DCALC_SERIAL(MatrixSession& s, Complex32& result, float omega) { return YCALC_SERIAL(s, result, omega); }
int DCALC_BREAKER(MatrixSession& s, Complex32& result) { return YCALC_BREAKER(s, result); }
int DCALC_WANDLER(MatrixSession& s, Complex32& result) { return YCALC_WANDLER(s, result); }

int DCALC_TRAFO2(MatrixSession& s, Complex32& result, std::int32_t& side, std::int32_t diagonal) {
  Fields f(s);
  for (;;) {
    result = {};
    TransformerRating rating;
    if (fetchTransformerRating(f, rating)) return 1;
    const auto [sr, urr, ukr, ur1, ur2, un1, un2] = rating;
    // Per unit of the base power before the reactance is formed.
    const double toBase = s.settings().basePower / static_cast<double>(sr);
    const float uk = roundToFloat(toBase * static_cast<double>(ukr)) / 100.0f;
    const float ur = roundToFloat(toBase * static_cast<double>(urr)) / 100.0f;
    const float radicand = uk * uk - ur * ur;
    if (radicand < 0.0f) {
      if (f.refuseParam(0, 5)) return 1;
      continue;
    }
    const Complex32 z{ur, std::sqrt(radicand)};
    const int entry = loadFlowTransformerEntry(s, f, z, ur1, un1, ur2, un2, side, diagonal, result);
    if (entry == kFetchAgain) continue;
    return entry;
  }
}

int DCALC_TRAFO3(MatrixSession& s, Complex32& result, std::int32_t winding, std::int32_t diagonal) {
  // At rated voltage: as the internal node's row sees it, and the load
  // flow applies no correction.
  return YCALC_TRAFO3(s, result, winding, diagonal, 1);
}

int DCALC_LAST(MatrixSession& s, Complex32& value, float omega) {
  value = {};
  Fields f(s);
  float p = 0.0f, q = 0.0f, un = 0.0f;
  if (f.number(p, 0, 1, kOptional) || f.number(q, 0, 2, kOptional) || f.number(un, 0, 8)) return 1;
  if (p != 0.0f || q != 0.0f) {
    value = {perUnitPower(s, p), -perUnitPower(s, q)};
  } else {
    float x = 0.0f, r = 0.0f;
    if (loadImpedance(f, omega, r, x)) return 1;
    Complex32 z{r, x};
    const std::string_view circuit = f.code(0).view();
    if ((circuit == "P " || circuit == "p ") && r * x != 0.0f) z = cDiv({0.0f, r * x}, {r, x});
    float connection = 0.0f;
    if (f.midcode(connection, 0)) return 1;
    if (connection == 2.0f) z = cDivReal(z, 3.0f);
    // A load without any data draws nothing rather than dividing by zero.
    if (!cIsZero(z)) {
      const Complex32 sz = cScaleWide(z, s.settings().basePower);
      value = cDiv({-(un * un), 0.0f}, sz);
    }
  }
  // The iteration reads the model from the field: it must say I or V.
  for (;;) {
    if (TCHECK(s.state, s.ui, 0, P, 9, 1) != 0) return 1;
    const std::string_view model = trimRight(f.table().param(f.head(), 9).view());
    if (model == "I" || model == "V") return 0;
    if (f.refuseParam(0, 9)) return 1;
  }
}

int DCALC_GEN(MatrixSession& s, FactorisationStore& store, std::int32_t position, Complex32& value) {
  value = {};
  Fields f(s);
  float u = 0.0f, p = 0.0f, q = 0.0f;
  if (f.number(u, 0, 1, kOptional) || f.number(p, 0, 3, kOptional) || f.number(q, 0, 4, kOptional)) return 1;
  if (isGType(u)) {
    value = {perUnitPower(s, p), 0.0f};
    if (position >= 1 && position <= kMaxMatrixNodes)
      store.gtypeReactivePower[static_cast<std::size_t>(position - 1)] = 0.0f;
  } else {
    value = {perUnitPower(s, p), -perUnitPower(s, q)};
  }
  return 0;
}

int DCALC_MOTOR(MatrixSession& s, Complex32& value) {
  Fields f(s);
  for (;;) {
    value = {};
    float sr = 0.0f, cosPhi = 0.0f, eta = 0.0f, pr = 0.0f;
    if (f.number(sr, 0, 1, kOptional) || f.number(cosPhi, 0, 5) || f.number(eta, 0, 8)) return 1;
    if (sr == 0.0f) {
      if (f.number(pr, 0, 2)) return 1;
      sr = pr / cosPhi;
    } else {
      pr = cosPhi * sr;
    }
    sr = sr / eta;
    pr = pr / eta;
    const float radicand = sr * sr - pr * pr;
    if (radicand < 0.0f) {  // a power factor above 1
      if (f.refuseParam(0, 5)) return 1;
      continue;
    }
    value = {-perUnitPower(s, pr), perUnitPower(s, std::sqrt(radicand))};
    return 0;
  }
}

}  // namespace kalviro
