#include "text/fortran_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kalviro::fortran {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

std::string rightJustified(std::string_view s, int w) {
  std::string out(static_cast<std::size_t>(w) - s.size(), ' ');
  out += s;
  return out;
}

// The Fortran runtime spells out infinities when the field is wide enough,
// abbreviates them otherwise, and never signs a NaN.
std::string nonFinite(float x, int w) {
  if (std::isnan(x)) return w >= 3 ? rightJustified("NaN", w) : stars(w);
  if (std::signbit(x)) {
    if (w >= 9) return rightJustified("-Infinity", w);
    if (w >= 4) return rightJustified("-Inf", w);
    return stars(w);
  }
  if (w >= 8) return rightJustified("Infinity", w);
  if (w >= 3) return rightJustified("Inf", w);
  return stars(w);
}

// Exponent digits beyond this only push the value further out of the float
// range; capping keeps the arithmetic below from overflowing.
constexpr long long kExponentCap = 100'000'000;

}  // namespace

std::optional<float> readReal(std::string_view field, int impliedDecimals) {
  std::string s;
  s.reserve(field.size());
  for (char c : field)
    if (c != ' ') s.push_back(c);
  if (s.empty()) return 0.0f;

  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';

  // Mantissa: keep the digits from the first non-zero one, so that the
  // significant digits and the power of ten describe the value exactly.
  std::string digits;
  long long digitCount = 0;
  long long decimals = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (isDigit(c)) {
      ++digitCount;
      if (point) ++decimals;
      if (c != '0' || !digits.empty()) digits.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digitCount == 0) return std::nullopt;

  long long exponent = 0;
  if (i < s.size()) {
    const char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
    } else if (c != '+' && c != '-') {
      return std::nullopt;
    }
    bool negativeExponent = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
    if (i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
      if (!isDigit(s[i])) return std::nullopt;
      exponent = std::min(exponent * 10 + (s[i] - '0'), kExponentCap);
    }
    if (negativeExponent) exponent = -exponent;
  }

  const float zero = negative ? -0.0f : 0.0f;
  if (digits.empty()) return zero;

  const long long scale = exponent - (point ? decimals : std::max(impliedDecimals, 0));
  std::string text = digits;
  text += 'e';
  text += std::to_string(scale);
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // The value lies in [10^(m-1), 10^m) with m = scale + number of digits.
    const long long magnitude = scale + static_cast<long long>(digits.size());
    if (magnitude > 0) return std::nullopt;  // beyond the largest float
    return zero;
  }
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::int32_t> readInt(std::string_view field) {
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < field.size() && field[i] == ' ') ++i;
  };
  skipBlanks();
  if (i == field.size()) return 0;

  bool negative = false;
  if (field[i] == '+' || field[i] == '-') negative = field[i++] == '-';
  // |INT32_MIN| is one more than INT32_MAX.
  const long long limit = negative ? 2147483648LL : 2147483647LL;
  long long value = 0;
  bool anyDigit = false;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c == ' ') continue;
    if (!isDigit(c)) return std::nullopt;
    anyDigit = true;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  if (!anyDigit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::string writeF(float x, int w, int d) {
  if (w < 1) return {};
  if (d < 0) return stars(w);
  if (!std::isfinite(x)) return nonFinite(x, w);
  if (d >= w) return stars(w);  // the point and d decimals alone need d + 1

  // std::to_chars gives the exact binary value rounded to d decimals with
  // ties to even, in the "C" conventions.  Its largest output is 39 integer
  // digits, the point and d decimals.
  std::string buffer(static_cast<std::size_t>(d) + 48, '\0');
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                               std::fabs(static_cast<double>(x)), std::chars_format::fixed, d);
  const std::string_view number(buffer.data(), static_cast<std::size_t>(r.ptr - buffer.data()));
  const std::string_view integer = number.substr(0, number.find('.'));
  const std::string_view fraction = d > 0 ? number.substr(integer.size() + 1) : std::string_view();

  const bool negative = std::signbit(x);
  const bool zeroInteger = integer == "0";
  std::size_t length = (negative ? 1 : 0) + (zeroInteger ? 0 : integer.size()) + 1 + fraction.size();
  // The zero before the point is optional except in "0.", which would
  // otherwise be a bare point.
  const bool leadingZero = zeroInteger && (d == 0 || length < static_cast<std::size_t>(w));
  if (leadingZero) ++length;
  if (length > static_cast<std::size_t>(w)) return stars(w);

  std::string text;
  if (negative) text += '-';
  if (!zeroInteger || leadingZero) text += integer;
  text += '.';
  text += fraction;
  return rightJustified(text, w);
}

std::string writeE(float x, int w, int d) {
  if (w < 1) return {};
  if (d < 1) return stars(w);
  if (!std::isfinite(x)) return nonFinite(x, w);

  std::string mantissa;
  int exponent = 0;
  if (x == 0.0f) {
    mantissa.assign(static_cast<std::size_t>(d), '0');
  } else {
    // d significant digits "D.DDDe+XX"; the Fortran form is 0.DDDD * 10^(XX+1).
    std::string buffer(static_cast<std::size_t>(d) + 16, '\0');
    const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                 std::fabs(static_cast<double>(x)), std::chars_format::scientific,
                                 d - 1);
    const std::string_view number(buffer.data(), static_cast<std::size_t>(r.ptr - buffer.data()));
    const std::size_t e = number.find('e');
    for (char c : number.substr(0, e))
      if (c != '.') mantissa += c;
    exponent = std::atoi(std::string(number.substr(e + 1)).c_str()) + 1;
  }

  const int magnitude = std::abs(exponent);
  if (magnitude > 999) return stars(w);
  std::string exponentText = magnitude > 99 ? "" : "E";
  exponentText += exponent < 0 ? '-' : '+';
  const std::string expDigits = std::to_string(magnitude);
  exponentText.append((magnitude > 99 ? 3 : 2) - expDigits.size(), '0');
  exponentText += expDigits;

  const bool negative = std::signbit(x);
  const std::size_t length = (negative ? 1 : 0) + 1 + mantissa.size() + exponentText.size();
  if (length > static_cast<std::size_t>(w)) return stars(w);
  std::string text;
  if (negative) text += '-';
  if (length < static_cast<std::size_t>(w)) text += '0';
  text += '.';
  text += mantissa;
  text += exponentText;
  return rightJustified(text, w);
}

std::string writeI(std::int64_t v, int w) {
  if (w < 1) return {};
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  const std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
  if (text.size() > static_cast<std::size_t>(w)) return stars(w);
  return rightJustified(text, w);
}

}  // namespace kalviro::fortran
