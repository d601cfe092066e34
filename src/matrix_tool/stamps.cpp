/*
 * Computes the admittance stamps, one element family per routine. Each routine first writes 0 into
 * the result. It then fetches the element's fields through Fields in a fixed order and builds the
 * element's impedance in ohms or per unit. It inverts that impedance and divides it by the base
 * admittance Sb/U², which expresses it per unit on the element's own voltage. Where a refused
 * value has been corrected, the transformer, generator and motor routines loop and fetch
 * everything again. The fault node, the power-station unit list and their correction factors come
 * from s.nodes, and the model marks and standard edition come from the settings and the dialog
 * state.
 */
#include "matrix_tool/stamps.h"

#include <cmath>
#include <optional>
#include <string>

#include "text/fortran_number.h"
#include "matrix_tool/stamp_fields.h"

namespace kalviro {

using namespace stamp_detail;

int YCALC_LINE(MatrixSession& s, std::int32_t capacitance, std::int32_t model, Complex32& result, float omega,
               std::int32_t split, std::int32_t section) {
  result = {};
  Fields f(s);
  float length = 0.0f, un = 0.0f;
  if (f.number(length, 0, 1) || f.number(un, 0, 6)) return 1;
  // With a fault location on the line, row 1 column 2 holds its distance from terminal 1. For
  // example, a 10 km line with the fault 4 km from terminal 1 gives 4 km for section 1 and 6 km
  // for section 0.
  if (split == 1) {
    float distance = 0.0f;
    if (f.number(distance, 1, 2)) return 1;
    length = section == 1 ? distance : length - distance;
  }
  float rPerKm = 0.0f, xPerKm = 0.0f;
  if (f.number(rPerKm, 0, 2, kOptional) || f.number(xPerKm, 0, 3, kOptional)) return 1;
  // The series admittance is formed from the whole length, so R and X per km are multiplied by the
  // section's length before the inversion.
  const Complex32 series = cInverseOrZero({rPerKm * length, xPerKm * length});

  float cPerKm = 0.0f;
  // The capacitance per km is read only on diagonal calls. It is read for the load-flow model, or
  // in the short circuit when the dialog's line-capacitance switch is on; otherwise cPerKm stays 0
  // and no shunt term is added.
  if (capacitance == 1) {
    if (model == 0 && f.number(cPerKm, 0, 4, kOptional)) return 1;
    if (s.dialog.modeLf != 1 && s.dialog.lineCapacitances == 1 && f.number(cPerKm, 0, 4, kOptional)) return 1;
  }
  float halfB = 0.0f;
  // The capacitance is in nF per km, hence the 1e-9 factor. Example: ω = 314.16, 10 nF/km and 10
  // km give B = 3.14e-5 S, of which half, 1.57e-5 S, goes to each end.
  if (cPerKm > 0.0f) {
    halfB = omega * cPerKm;
    halfB = halfB * length;
    halfB = halfB * 1.0e-9f;
    halfB = halfB / 2.0f;
  }
  // The shunt susceptance adds to the imaginary part of the series admittance in siemens. Dividing
  // the sum by Sb/Un² then expresses it per unit.
  result = cDivWide({series.re, series.im + halfB}, baseAdmittance(s, un));
  return 0;
}

int YCALC_SERIAL(MatrixSession& s, Complex32& result, float omega) {
  result = {};
  Fields f(s);
  float r = 0.0f, x = 0.0f, c = 0.0f, un = 0.0f, ur = 0.0f;
  if (f.number(r, 0, 1, kOptional) || f.number(x, 0, 2, kOptional) || f.number(c, 0, 4, kOptional) ||
      f.number(un, 0, 6) || f.number(ur, 1, 1, kOptional))
    return 1;
  // The rated voltage on row 1 wins when it is positive; otherwise the nominal voltage sets the
  // base admittance.
  const float u = ur > 0.0f ? ur : un;
  float xc = 0.0f;
  // The series capacitance, in nF, acts against the reactance: X − 1/(ω·C·1e-9). For example, 1000
  // nF at ω = 314.16 takes off about 3183 ohm.
  if (c > 0.0f) {
    float t = omega * c;
    t = t * 1.0e-9f;
    xc = 1.0f / t;
  }
  result = cDivWide(cInverseOrZero({r, x - xc}), baseAdmittance(s, u));
  return 0;
}

int YCALC_GRID(MatrixSession& s, Complex32& result, std::int32_t model) {
  result = {};
  Fields f(s);
  float urq = 0.0f, skq = 0.0f, rx = 0.0f, c = 0.0f;
  if (f.number(urq, 1, 1) || f.number(skq, 1, 3) || f.number(rx, 1, 4, kOptional)) return 1;
  // The voltage factor c is read from row 0 column 1 for the load-flow model and from row 1 column
  // 7 for the short-circuit models.
  if (model == 0 ? f.number(c, 0, 1) : f.number(c, 1, 7)) return 1;
  // Zq = c·U²/Sk'', split by R/X so that |R + jX| = Zq. Example: c = 1.1, U = 110 and Sk'' = 5000
  // give Zq = 2.662. With R/X = 0.1 that gives Xq = 2.662/1.005 = 2.649 and Rq = 0.265.
  const float zq = c * urq * urq / skq;
  const float xq = std::sqrt(zq * zq / (1.0f + rx * rx));
  const float rq = rx * xq;
  result = cDivWide(cInverseOrZero({rq, xq}), baseAdmittance(s, urq));
  return 0;
}

int YCALC_BREAKER(MatrixSession& s, Complex32& result) {
  result = {};
  Fields f(s);
  float position = 0.0f, un = 0.0f;
  if (f.number(position, 0, 1, kOptional) || f.number(un, 0, 6)) return 1;
  // A position of 0 gives the open breaker's 1e6 ohm; any other value gives the closed 1e-6 ohm.
  const float z = position == 0.0f ? 1.0e6f : 1.0e-6f;
  result = cDivWide(cInverseOrZero({z, 0.0f}), baseAdmittance(s, un));
  return 0;
}

int YCALC_WANDLER(MatrixSession& s, Complex32& result) {
  Fields f(s);
  float un = 0.0f;
  if (f.number(un, 0, 1)) {
    result = {};
    return 1;
  }
  result = cDivWide({1.0e6f, 0.0f}, baseAdmittance(s, un));
  return 0;
}

int YCALC_TRAFO2(MatrixSession& s, Complex32& result, std::int32_t model, std::int32_t& side, std::int32_t diagonal) {
  Fields f(s);
  for (;;) {
    result = {};
    TransformerImpedance imp;
    if (fetchTransformerImpedance(f, imp)) return 1;
    const auto [sr, urr, ukr, ur1, ur2, un1, un2] = imp.rating;
    const float ur = imp.ur;
    const float ux = imp.ux;
    // (uR + j·uX) is relative to the transformer's own rating, and Sb/Sr rescales it to the base
    // power. Example: uk 10 %, ur 0.5 %, Sr = 40 and Sb = 100 give about 0.0125 + j0.2499.
    Complex32 z = cScaleWide({ur, ux}, s.settings().basePower / static_cast<double>(sr));
    const float t1 = ratioSquared(ur1, un1);
    const float t2 = ratioSquared(ur2, un2);

    if (model != 0) {
      // The short-circuit models refer the impedance to the side the entry concerns through
      // (Ur/Un)² of that winding.
      z = cScale(z, side == 1 ? t1 : t2);
      if (model == 2 || model == 3) {
        const Name8& fault = s.nodes.faultNode;
        // A transformer named in the power-station unit list takes the unit's correction factor
        // instead of KT. The list is checked against the name in row 0, column 3.
        if (containsName(s.nodes.powerStationUnits, f.name(0, 3))) {
          bool generatorAtFault = false;
          if (!fault.isBlank()) {
            const ElementTable& t = f.table();
            // The unit factor is left out only when a generator stands at the fault node and this
            // transformer also touches it. Every live element is scanned for such a generator.
            t.forEachLiveElement([&](std::int32_t h) {
              if (t.typeOf(h) == GEN && t.name(h, 1) == fault) generatorAtFault = true;
            });
          }
          const bool atFault = !fault.isBlank() && (f.name(0, 1) == fault || f.name(1, 1) == fault);
          // factorTrf is looked up by the element's head row.
          if (!(generatorAtFault && atFault)) z = cScaleWide(z, s.nodes.factorTrf(f.head()));
        } else if (model == 2) {
          // Without a unit, only the 2001 edition applies KT = 0.95·c/(1 + 0.6·xT). Its c is the
          // low-voltage one when either rated voltage is at most 1.
          const float c = voltageFactor(s, ur1 <= 1.0f || ur2 <= 1.0f);
          z = cScale(z, transformerCorrection(c, ux));
        }
      }
      result = cInverseOrZero(z);
      return 0;
    }

    const int entry = loadFlowTransformerEntry(s, f, z, ur1, un1, ur2, un2, side, diagonal, result);
    // A refused clock figure has been corrected, so the whole transformer is fetched again.
    if (entry == kFetchAgain) continue;
    return entry;
  }
}

int YCALC_TRAFO3(MatrixSession& s, Complex32& result, std::int32_t winding, std::int32_t diagonal,
                 std::int32_t internalRow) {
  Fields f(s);
  // Pages 1, 3, 5 hold windings 1, 2, 3 and the pairs 1-2, 2-3, 1-3.
  constexpr std::int32_t kRows[3] = {0, 2, 4};
  for (;;) {
    result = {};
    // The fields are fetched column by column across the three pages, so the dialogs ask for all
    // three rated voltages before any nominal voltage.
    float urt[3]{}, un[3]{}, sr[3]{}, urr[3]{}, ukr[3]{};
    for (int i = 0; i < 3; ++i)
      if (f.number(urt[i], kRows[i], 1)) return 1;
    for (int i = 0; i < 3; ++i)
      if (f.number(un[i], kRows[i], 2)) return 1;
    for (int i = 0; i < 3; ++i)
      if (f.number(sr[i], kRows[i], 3)) return 1;
    for (int i = 0; i < 3; ++i)
      if (f.number(urr[i], kRows[i], 4, kOptional)) return 1;
    for (int i = 0; i < 3; ++i)
      if (f.number(ukr[i], kRows[i], 5)) return 1;

    // Pair impedances 12, 23, 13 per unit of the base power.
    Complex32 z[3];
    float ux[3]{};
    int refused = -1;
    for (int i = 0; i < 3 && refused < 0; ++i) {
      const float uk = ukr[i] / 100.0f;
      const float ur = urr[i] / 100.0f;
      const float radicand = uk * uk - ur * ur;
      // The first pair whose uR exceeds its uk stops the loop. The dialog then opens on that
      // pair's uk, and after a correction everything is fetched again.
      if (radicand < 0.0f) {
        refused = i;
        break;
      }
      ux[i] = std::sqrt(radicand);
      z[i] = cScaleWide(cDivReal({ur, ux[i]}, sr[i]), s.settings().basePower);
    }
    if (refused >= 0) {
      if (f.refuseParam(kRows[refused], 5)) return 1;
      continue;
    }

    // Off the internal node's row, all three pair impedances are referred to the concerned winding
    // through its (Ur/Un)².
    if (internalRow == 0 && winding >= 1 && winding <= 3) {
      const int k = winding - 1;
      const float t = ratioSquared(urt[k], un[k]);
      for (Complex32& zi : z) zi = cScale(zi, t);
    }
    // The 2001 edition's KT applies to each pair with that pair's own uX. The voltage factor is
    // the low-voltage one when any winding is rated at most 1.
    if (s.dialog.editionIec60909_01 == 1 && s.dialog.modeLf != 1) {
      const float c = voltageFactor(s, urt[0] <= 1.0f || urt[1] <= 1.0f || urt[2] <= 1.0f);
      for (int i = 0; i < 3; ++i) z[i] = cScale(z[i], transformerCorrection(c, ux[i]));
    }

    const Complex32& z12 = z[0];
    const Complex32& z23 = z[1];
    const Complex32& z13 = z[2];
    // If any pair impedance is zero, the transformer contributes nothing.
    if (cIsZero(cMul(cMul(z12, z23), z13))) return 0;
    // Delta to star: Z1 = (Z12 + Z13 − Z23)/2 and so on. Example: j0.1, j0.2 and j0.15 give
    // j0.025, j0.125 and j0.075.
    const Complex32 star[3] = {cDivReal(cSub(cAdd(z12, z13), z23), 2.0f),
                               cDivReal(cSub(cAdd(z12, z23), z13), 2.0f),
                               cDivReal(cSub(cAdd(z13, z23), z12), 2.0f)};
    // A star branch of zero impedance would short its winding to the
    // internal node; the ukr opposite to it is the one to change.  Zero
    // means zero up to the rounding of the three sums: a branch a millionth
    // of the pair impedances is no transformer's.
    constexpr std::int32_t kOppositeRow[3] = {2, 4, 0};
    // The internal node's diagonal uses all three branches, every other
    // entry the one of its winding; towards the internal node from itself
    // there is nothing.
    const bool all = winding == 4 && diagonal == 1;
    // An off-diagonal call for winding 4 is the internal node towards itself and gets 0.
    if (winding == 4 && !all) return 0;
    const float pairs = magnitude(z12) + magnitude(z23) + magnitude(z13);
    int zeroBranch = -1;
    for (int i = 0; i < 3; ++i)
      if ((all || winding == i + 1) && magnitude(star[i]) <= 1.0e-6f * pairs) zeroBranch = i;
    if (zeroBranch >= 0) {
      if (f.refuseParam(kOppositeRow[zeroBranch], 5)) return 1;
      continue;
    }
    // The internal node's diagonal is the sum of the three branch admittances; every other entry
    // is its winding's branch admittance alone.
    if (all)
      result = cAdd(cAdd(cDiv({1.0f, 0.0f}, star[0]), cDiv({1.0f, 0.0f}, star[1])), cDiv({1.0f, 0.0f}, star[2]));
    else if (winding >= 1 && winding <= 3)
      result = cDiv({1.0f, 0.0f}, star[winding - 1]);
    return 0;
  }
}

int YCALC_LAST(MatrixSession& s, Complex32& result, float omega, std::int32_t model) {
  result = {};
  // Loads enter only the load-flow model.
  if (model != 0) return 0;
  Fields f(s);
  float p = 0.0f, q = 0.0f, un = 0.0f;
  if (f.number(p, 0, 1, kOptional) || f.number(q, 0, 2, kOptional) || f.number(un, 0, 8)) return 1;
  Complex32 z;
  // From P and Q the impedance is −P·U²/(P²+Q²) for a negative P and −Q·U²/(P²+Q²). Example: P =
  // −10, Q = 0 and Un = 10 give 10 ohm. A non-negative P adds no resistance.
  if (p != 0.0f || q != 0.0f) {
    const float un2 = un * un;
    const float sum = p * p + q * q;
    z.re = p < 0.0f ? -p * un2 / sum : 0.0f;
    z.im = q != 0.0f ? -q * un2 / sum : 0.0f;
  } else {
    float x = 0.0f, r = 0.0f;
    if (loadImpedance(f, omega, r, x)) return 1;
    const std::string_view circuit = f.code(0).view();
    // The circuit code "P " (in either case) puts R and X in parallel: jRX/(R + jX). Any other
    // code, or a product of zero, keeps R + jX in series.
    if ((circuit == "P " || circuit == "p ") && r * x != 0.0f)
      z = cDiv({0.0f, r * x}, {r, x});
    else
      z = {r, x};
    float connection = 0.0f;
    if (f.midcode(connection, 0)) return 1;
    // Connection code 2 divides the impedance by three.
    if (connection == 2.0f) z = cDivReal(z, 3.0f);
  }
  result = cDivWide(cInverseOrZero(z), baseAdmittance(s, un));
  return 0;
}

int YCALC_GEN(MatrixSession& s, Complex32& result, std::int32_t model) {
  Fields f(s);
  MatrixDialogState& d = s.dialog;
  for (;;) {
    result = {};
    float srg = 0.0f, urg = 0.0f, un = 0.0f, ra = 0.0f;
    if (f.number(srg, 1, 1) || f.number(urg, 1, 2) || f.number(un, 1, 3) || f.number(ra, 2, 3)) return 1;
    Complex32 z;
    if (model == 0) {
      float xd = 0.0f;
      if (f.number(xd, 3, 5)) return 1;
      z = {ra, xd};
      // The operating data are not used here, but a generator without any
      // would stop the load flow later: its voltage value is asked for now.
      float u = 0.0f, p = 0.0f, q = 0.0f;
      if (f.number(u, 0, 1, kOptional) || f.number(p, 0, 3, kOptional) || f.number(q, 0, 4, kOptional)) return 1;
      // Without a voltage inside (0.5, 1.5) and with P and Q both zero, the voltage is fetched
      // again as mandatory, so the dialog opens on it.
      if (!(u > 0.5f && u < 1.5f) && p == 0.0f && q == 0.0f && f.number(u, 0, 1)) return 1;
      d.statusMessage.clear();
    } else {
      float xdss = 0.0f;
      if (f.number(xdss, 3, 2)) return 1;
      z = {ra, xdss};
      if (model == 1) {
        d.statusMessage.clear();
      } else {
        // The voltage factor is the low-voltage one when the generator is rated at most 1.
        const float c = voltageFactor(s, urg <= 1.0f);
        const bool unit = containsName(s.nodes.powerStationUnits, f.name(0, 3));
        const bool atFault = !s.nodes.faultNode.isBlank() && f.name(0, 1) == s.nodes.faultNode;
        bool single = !unit;
        // A unit generator at the fault node disables the triangularisation under the 2001 edition
        // (model 2) and shows the warning. Under the 1988 edition (model 3) it is corrected as a
        // single generator.
        if (unit && atFault) {
          if (model == 2) {
            d.triangularisationEnabled = 0;
            STATION_HINW(s);
            d.statusMessage = FixedText<16>::truncated(s.text("   W A R N U N G", "   W A R N I N G"));
          } else {
            single = true;
          }
        } else if (unit) {
          // A unit generator away from the fault node takes the unit factor looked up by its head
          // row.
          z = cScaleWide(z, s.nodes.factorGen(f.head()));
        }
        if (single) {
          float cosPhi = 0.0f;
          if (f.number(cosPhi, 1, 4)) return 1;
          const float radicand = 1.0f - cosPhi * cosPhi;
          // cos φ above 1 leaves no sine, so the dialog opens on it and the generator is fetched
          // again.
          if (radicand < 0.0f) {
            if (f.refuseParam(1, 4)) return 1;
            continue;
          }
          const float sinPhi = std::sqrt(radicand);
          // KG = (Un/Urg)·c/(1 + xd''·sin φ), and the impedance is scaled by KG·Urg²/Un². Example:
          // Un = Urg, c = 1.1, xd'' = 0.15 and cos φ = 0.8 give KG = 1.1/1.09 = 1.009.
          const float kg = (un / urg) * c / (1.0f + xdss * sinPhi);
          z = cScale(z, kg * urg * urg);
          z = cDiv(z, {un, 0.0f});
          z = cDiv(z, {un, 0.0f});
        }
      }
    }
    // The relative impedance is rescaled from the generator's rating to the base power.
    z = cScaleWide(z, s.settings().basePower / static_cast<double>(srg));
    result = cInverseOrZero(z);
    return 0;
  }
}

int YCALC_MOTOR(MatrixSession& s, Complex32& result, std::int32_t model) {
  Fields f(s);
  for (;;) {
    result = {};
    float sr = 0.0f, cosPhi = 0.0f, eta = 0.0f, pr = 0.0f;
    if (f.number(sr, 0, 1, kOptional) || f.number(cosPhi, 0, 5) || f.number(eta, 0, 8)) return 1;
    // Without an apparent power it is derived from the active power as P/cos φ; otherwise P is cos
    // φ·S. Both are then divided by η.
    if (sr == 0.0f) {
      if (f.number(pr, 0, 2)) return 1;
      sr = pr / cosPhi;
    } else {
      pr = cosPhi * sr;
    }
    sr = sr / eta;
    pr = pr / eta;
    float urm = 0.0f;
    if (f.number(urm, 0, 3) || f.number(urm, 0, 3)) return 1;

    Complex32 z;
    if (model == 0) {
      // In the load flow, R = P·U²/S² and |Z| = U²/S, so X = √(|Z|² − R²).
      const float zrm = urm * urm / sr;
      const float r = pr * urm * urm / (sr * sr);
      const float radicand = zrm * zrm - r * r;
      if (radicand < 0.0f) {  // more active power than apparent power
        if (f.refuseParam(0, 5)) return 1;
        continue;
      }
      z = {r, std::sqrt(radicand)};
    } else {
      // In the short circuit a motor counts only when the second induction-machine mark is set;
      // otherwise it contributes 0.
      if (s.settings().inductionMachineMarks[1] != 1) return 0;
      if (motorImpedance(f, urm, sr, pr, z)) return 1;
    }
    if (cIsZero(z)) return 0;
    // The code field holds the number of motors in parallel. When it is no integer, the dialog
    // opens on it and the motor is fetched again.
    const std::optional<std::int32_t> parallel = fortran::readInt(f.code(0).view());
    if (!parallel) {
      if (f.refuse(0, ElementField::Code, 0)) return 1;
      continue;
    }
    result = cDivWide(cDiv({1.0f, 0.0f}, z), baseAdmittance(s, urm));
    // A count of 0 is taken as a single motor; any other count multiplies the admittance.
    if (*parallel != 0) result = cScale(result, static_cast<float>(*parallel));
    return 0;
  }
}

void STATION_HINW(MatrixSession& s) {
  // editionNone set means no correction factors are used, so no warning is shown.
  if (s.dialog.editionNone == 1) return;
  const std::string_view text =
      s.german() ? "\r\r\tGen. und Transformator werden als eine Einheit betrachtet.\r"
                   "\t=> Kurzschluss an diesem Knoten erfordert gesondertes\r"
                   "\tVorgehen (siehe Norm)!\r"
                 : "\r\r\tGenerator and Transformer are treated as one unit.\r"
                   "\t=> Short circuit at this node requires different way\r"
                   "\tof solving (see IEC for details)!\r";
  s.ui.messageBox(s.text("Warnung", "Warning"), text, MessageIcon::Exclamation, MessageButtons::Ok);
}

}  // namespace kalviro
