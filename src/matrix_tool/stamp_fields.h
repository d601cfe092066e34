#pragma once
// What the element routines of the matrix tool share: the fields of the
// current element fetched through RCHECK (a dialog opens on a missing or
// invalid one), the base admittance of an element's own voltage, the
// voltage factor and the small formulas every family uses.

#include <cmath>
#include <optional>
#include <string_view>

#include "core/files/typed_access.h"
#include "matrix_tool/complex32.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro::stamp_detail {

constexpr std::int32_t P = ElementField::Param;

// The fields of the current element; every fetch answers true when the user
// cancelled the data dialog.
class Fields {
 public:
  explicit Fields(MatrixSession& s) : s_(s) {}

  bool number(float& v, std::int32_t rowOffset, std::int32_t column, std::int32_t optional = kMandatory) {
    return RCHECK(s_.state, s_.ui, v, rowOffset, P, column, optional) != 0;
  }
  bool midcode(float& v, std::int32_t rowOffset) {
    return RCHECK(s_.state, s_.ui, v, rowOffset, ElementField::MidCode, 0, kOptional) != 0;
  }
  // The data give a meaningless value: the dialog opens once on the field
  // the user should change.  true when cancelled.
  bool refuse(std::int32_t rowOffset, std::int32_t kind, std::int32_t column) {
    return TCHECK(s_.state, s_.ui, rowOffset, kind, column, 0) != 0;
  }
  bool refuseParam(std::int32_t rowOffset, std::int32_t column) { return refuse(rowOffset, P, column); }

  const ElementTable& table() const { return s_.state.doc.table; }
  std::int32_t head() const { return table().curRow; }
  const Name8& name(std::int32_t rowOffset, int column) const { return table().name(head() + rowOffset, column); }
  const Code2& code(std::int32_t rowOffset) const { return table().code(head() + rowOffset); }
  const Code2& midcodeText(std::int32_t rowOffset) const { return table().midcode(head() + rowOffset); }

 private:
  MatrixSession& s_;
};

// The rated data of a two-winding transformer, as its two pages hold them.
struct TransformerRating {
  float sr = 0.0f, urr = 0.0f, ukr = 0.0f, ur1 = 0.0f, ur2 = 0.0f, un1 = 0.0f, un2 = 0.0f;
};

// True when the user cancelled; uRr is optional, every other field is not.
inline bool fetchTransformerRating(Fields& f, TransformerRating& v) {
  return f.number(v.sr, 0, 3) || f.number(v.urr, 0, 4, kOptional) || f.number(v.ukr, 0, 5) ||
         f.number(v.ur1, 0, 1) || f.number(v.ur2, 1, 1) || f.number(v.un1, 0, 2) || f.number(v.un2, 1, 2);
}

// A two-winding transformer's rating with its relative resistance and
// reactance (ux from uk and ur).  While uRr exceeds ukr the dialog opens on
// ukr and the fields are fetched again.  True when the user cancelled.
struct TransformerImpedance {
  TransformerRating rating;
  float ur = 0.0f, ux = 0.0f;
};

inline bool fetchTransformerImpedance(Fields& f, TransformerImpedance& v) {
  for (;;) {
    if (fetchTransformerRating(f, v.rating)) return true;
    const float uk = v.rating.ukr / 100.0f;
    v.ur = v.rating.urr / 100.0f;
    const float radicand = uk * uk - v.ur * v.ur;
    if (radicand >= 0.0f) {
      v.ux = std::sqrt(radicand);
      return false;
    }
    if (f.refuseParam(0, 5)) return true;
  }
}

// An induction motor's short-circuit impedance in ohms: from its R/X when
// that lies between 0 and 1, otherwise from the rated power per pole pair
// (MW) by the usual R/X of 0.10, 0.15 or 0.42.  True when the user
// cancelled.
inline bool motorImpedance(Fields& f, float urm, float sr, float pr, Complex32& z) {
  float rx = 0.0f, ilr = 0.0f;
  if (f.number(rx, 1, 9, kOptional)) return true;
  float xm = 0.0f, rm = 0.0f;
  if (rx > 0.0f && rx < 1.0f) {
    if (f.number(ilr, 0, 9)) return true;
    const float zm = (1.0f / ilr) * urm * urm / sr;
    xm = zm / std::sqrt(1.0f + rx * rx);
    rm = rx * xm;
  } else {
    float polePairs = 0.0f;
    if (f.number(polePairs, 0, 6) || f.number(ilr, 0, 9)) return true;
    const float zm = (1.0f / ilr) * urm * urm / sr;
    const float perPolePair = pr / polePairs;
    if (urm > 1.0f && perPolePair >= 1.0f) {
      xm = zm / 1.0049876f;
      rm = 0.10f * xm;
    } else if (urm > 1.0f) {
      xm = zm / 1.0111874f;
      rm = 0.15f * xm;
    } else {
      xm = zm / 1.0846198f;
      rm = 0.42f * xm;
    }
  }
  z = {rm, xm};
  return false;
}

// A load given by its impedance (no power): R and X in ohms, X taken from
// the inductance (mH) or else the capacitance (nF) when X itself is 0.
// True when the user cancelled.
inline bool loadImpedance(Fields& f, float omega, float& r, float& x) {
  if (f.number(x, 0, 5, kOptional) || f.number(r, 0, 4, kOptional)) return true;
  if (x != 0.0f) return false;
  float l = 0.0f, c = 0.0f;
  if (f.number(l, 0, 6, kOptional) || f.number(c, 0, 7, kOptional)) return true;
  if (l != 0.0f) {
    x = omega * l;
    x = x * 0.001f;
  } else if (c != 0.0f) {
    float t = omega * c;
    t = t * 1.0e-9f;
    x = -1.0f / t;
  }
  return false;
}

// The base admittance Sb / U^2 of an element's own voltage.
inline double baseAdmittance(const MatrixSession& s, float u) { return s.settings().basePower / static_cast<double>(u * u); }

// (Ur/Un)^2, formed as Ur*Ur/Un/Un.
inline float ratioSquared(float ur, float un) { return ur * ur / un / un; }

inline float voltageFactor(const MatrixSession& s, bool lowVoltage) {
  return static_cast<float>(lowVoltage ? s.dialog.cmaxLv : s.dialog.cmaxHv);
}

// Impedance correction factor of a network transformer, from its relative
// reactance.
inline float transformerCorrection(float c, float ux) { return 0.95f * c / (1.0f + 0.6f * ux); }

// The clock figure's phase angle in steps of 30 degrees; nothing for a
// figure that names no vector group of the list the dialog offers.
inline std::optional<int> clockFigure(const Code2& code) {
  const std::string_view t = code.view();
  if (t == "00") return 0;
  if (t == "05") return 5;
  if (t == "06") return 6;
  if (t == "11") return 11;
  return std::nullopt;
}

constexpr float kPi = 3.1415927f;

inline float magnitude(const Complex32& z) { return std::hypot(z.re, z.im); }


// A routine's answer that the user corrected a field it refused: the
// element is fetched again from its first field.
constexpr int kFetchAgain = 2;

// A two-winding transformer's entry in the load-flow model from its
// impedance z per unit of the base power: the serial model divides by the
// side's ratio factor, the PI models apply the off-nominal ratio (complex
// with the clock figure) from the side of the higher rated voltage, whose
// flag they write back.  0 done, 1 cancelled, kFetchAgain after a clock
// figure was refused and corrected.
inline int loadFlowTransformerEntry(MatrixSession& s, Fields& f, Complex32 z, float ur1, float un1, float ur2,
                                    float un2, std::int32_t& side, std::int32_t diagonal, Complex32& result) {
  result = {};
  if (cIsZero(z)) return 0;
  const Complex32 y = cDiv({1.0f, 0.0f}, z);
  const MatrixToolSettings& m = s.settings();
  const bool piReal = m.transformerModelMarks[1] == 1;
  const bool piComplex = m.transformerModelMarks[2] == 1;
  if (m.transformerModelMarks[0] == 1) {
    result = cDivReal(y, side == 1 ? ratioSquared(ur1, un1) : ratioSquared(ur2, un2));
    return 0;
  }
  if (!piReal && !piComplex) {
    result = y;
    return 0;
  }
  float n = (ur1 / un1) / (ur2 / un2);
  if (ur1 < ur2) {
    n = 1.0f / n;
    side = side == 1 ? 0 : 1;
  }
  Complex32 t1c{n, 0.0f};
  Complex32 t2c{n, 0.0f};
  if (piComplex) {
    const std::optional<int> k = clockFigure(f.midcodeText(1));
    if (!k) return f.refuse(1, ElementField::MidCode, 0) ? 1 : kFetchAgain;
    const float phi = static_cast<float>(*k * 30) * kPi / 180.0f;
    const float cosPhi = std::cos(phi);
    const float sinPhi = std::sin(phi);
    t1c = {n * cosPhi, n * sinPhi};
    t2c = {n * cosPhi, -(n * sinPhi)};
  }
  if (side == 1)
    result = diagonal == 1 ? y : cMul(y, t2c);
  else
    result = diagonal == 1 ? cMul(cMul(y, t2c), t1c) : cMul(y, t1c);
  return 0;
}

}  // namespace kalviro::stamp_detail
