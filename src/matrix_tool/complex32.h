#pragma once
// Complex values of the network matrix tool: a pair of 32-bit floats, real
// part first, with the tool's own operations.  Every operation rounds each
// intermediate result to a 32-bit float, so that the matrices come out the
// same on every compiler and machine; the folder is compiled without
// floating-point contraction for that reason (a fused multiply-add would
// skip a rounding).  Scaling by a factor taken from a 64-bit setting is
// done in double precision and rounded once at the end.

#include <cmath>
#include <limits>

namespace kalviro {

struct Complex32 {
  float re = 0.0f;
  float im = 0.0f;

  friend bool operator==(const Complex32&, const Complex32&) = default;
};

inline Complex32 cAdd(Complex32 a, Complex32 b) { return {a.re + b.re, a.im + b.im}; }
inline Complex32 cSub(Complex32 a, Complex32 b) { return {a.re - b.re, a.im - b.im}; }

inline Complex32 cMul(Complex32 a, Complex32 b) {
  const float rr = a.re * b.re;
  const float ii = a.im * b.im;
  const float ri = a.re * b.im;
  const float ir = a.im * b.re;
  return {rr - ii, ri + ir};
}

// Division with range reduction (Smith's method): the quotient of the
// larger over the smaller part of the divisor never leaves the float range
// where the textbook form would square tiny or huge parts.  The caller
// makes sure the divisor is not zero.
inline Complex32 cDiv(Complex32 a, Complex32 b) {
  if (std::fabs(b.re) >= std::fabs(b.im)) {
    const float r = b.im / b.re;
    const float d = b.re + b.im * r;
    return {(a.re + a.im * r) / d, (a.im - a.re * r) / d};
  }
  const float r = b.re / b.im;
  const float d = b.re * r + b.im;
  return {(a.re * r + a.im) / d, (a.im * r - a.re) / d};
}

// A complex value times a 32-bit real.
inline Complex32 cScale(Complex32 a, float f) { return {a.re * f, a.im * f}; }
// A complex value divided by a 32-bit real.
inline Complex32 cDivReal(Complex32 a, float f) { return {a.re / f, a.im / f}; }

// A double rounded to a float; beyond the float range it becomes an
// infinity of its sign (which the callers refuse) rather than whatever an
// out-of-range conversion gives.
inline float roundToFloat(double v) {
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()) && std::isfinite(v))
    return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// A complex value times (or over) a factor from a 64-bit setting: formed in
// double precision, rounded to 32 bits.
inline Complex32 cScaleWide(Complex32 a, double f) {
  return {roundToFloat(static_cast<double>(a.re) * f), roundToFloat(static_cast<double>(a.im) * f)};
}
inline Complex32 cDivWide(Complex32 a, double f) {
  return {roundToFloat(static_cast<double>(a.re) / f), roundToFloat(static_cast<double>(a.im) / f)};
}

inline bool cIsZero(Complex32 a) { return a.re == 0.0f && a.im == 0.0f; }
inline bool cIsFinite(Complex32 a) { return std::isfinite(a.re) && std::isfinite(a.im); }

// 1/z, or 0 for a zero impedance: an element without impedance data adds
// nothing rather than dividing by zero.
inline Complex32 cInverseOrZero(Complex32 z) { return cIsZero(z) ? Complex32{} : cDiv({1.0f, 0.0f}, z); }

}  // namespace kalviro
