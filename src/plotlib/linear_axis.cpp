// LINAX: one straight, linearly divided axis in a single call.
//
// ir:   |ir| 1 horizontal, 2 vertical; 10 and 20 the same but the number
//       that reads 0 is left out.  A negative ir turns the numbers (and the
//       label, unless nint < 0) by 180 degrees.
// axp:  origin x and y (>= 0), length (|length| >= 1, its sign the
//       direction), value at the origin, value per cm (!= 0), tick
//       spacing in cm (> 0).
// nc:   |nc| label characters of `text` (at most 30); nc >= 0 puts ticks,
//       numbers and label below a horizontal axis or left of a vertical
//       one, nc < 0 above or to the right.
// nint: a number at the first tick and then at every |nint|-th tick, none
//       for 0; nint > 0 writes them along the axis, nint < 0 across it.
//
// Numbers and label are 0.5 cm high, the exponent 0.25 cm, ticks 0.1 cm
// long; 0.2 cm lie between axis and numbers and 0.1 cm between numbers and
// label.  Very large or small numbers are divided by a power of ten that is
// a multiple of three, and the label gets "*10" and that exponent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/fortran_number.h"
#include "plotlib/plot_library.h"

namespace kalviro {

namespace {

constexpr float kNumberHeight = 0.5f;
constexpr float kExponentHeight = 0.25f;
constexpr float kTickLength = 0.1f;
constexpr std::size_t kLongestLabel = 30;
// More ticks than any page can show; a hostile spacing must not make the
// axis run for ever.
constexpr std::int64_t kMostTicks = 100000;

// The decimal exponent of v written with one digit before and two after
// the point (99 960 is 1.00E5, 99 940 is 9.99E4); 0 for zero.
int scientificExponent(float v) {
  if (v == 0.0f || !std::isfinite(v)) return 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2e", static_cast<double>(v));
  const char* e = std::strchr(buf, 'e');
  return e != nullptr ? std::atoi(e + 1) : 0;
}

// The number as written with `decimals` decimals, without leading blanks,
// wide enough for every value (a value never turns into asterisks here).
std::string numberText(float v, int decimals) {
  std::string t = fortran::writeF(v, 40, decimals);
  t.erase(0, t.find_first_not_of(' '));
  if (decimals == 0 && !t.empty() && t.back() == '.') t.pop_back();
  if (t == ".00" || t == ".0") t = "0";
  return t;
}

bool endsInZeros(float v, int zeros) {
  const std::string t = fortran::writeF(v, 40, 2);
  if (t.size() < static_cast<std::size_t>(zeros)) return false;
  return std::all_of(t.end() - zeros, t.end(), [](char c) { return c == '0'; });
}

struct Placement {
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
};

}  // namespace

void PlotLibrary::LINAX(int ir, const std::array<float, 6>& axp, std::string_view text, int nc, int nint) {
  const int kind = std::abs(ir);
  if (kind != 1 && kind != 2 && kind != 10 && kind != 20) {
    report(" FEHLER IN LINAX: IR IST UNGLEICH 1,2,10 ODER 20", " ERROR IN LINAX: IR NOT EQUAL TO 1,2,10 OR 20");
    return;
  }
  if (std::abs(axp[2]) < 1.0f) {
    report(" FEHLER IN LINAX: ABS(AXP(3)) KLEINER 1.0", " ERROR IN LINAX: ABS(AXP(3)) LESS THEN 1.0");
    return;
  }
  if (axp[4] == 0.0f) {
    report(" FEHLER IN LINAX: AXP(5) GLEICH 0.0", " ERROR IN LINAX: AXP(5) EQUAL 0.0");
    return;
  }
  if (axp[5] <= 0.0f) {
    report(" FEHLER IN LINAX: AXP(6) KLEINER GLEICH 0.0", " ERROR IN LINAX: AXP(6) LESS EQUAL 0.0");
    return;
  }
  if (axp[1] < 0.0f || axp[0] < 0.0f) {
    report(" FEHLER IN LINAX: AXP(1) UND/ODER AXP(2) KLEINER 0.0",
           " ERROR IN LINAX: AXP(1) AND/OR AXP(2) LESS THEN 0.0");
    return;
  }

  const PlotState& s = state_;
  const bool horizontal = kind == 1 || kind == 10;
  const bool leaveOutZero = kind == 10 || kind == 20;
  const bool below = nc >= 0;  // below a horizontal axis, left of a vertical one
  const bool turned = ir < 0;
  const float x0 = axp[0];
  const float y0 = axp[1];
  const float length = axp[2];
  const float spacing = length > 0.0f ? axp[5] : -axp[5];
  const double tickCount = std::trunc(std::abs(length) / axp[5] + 0.000001) + 1.0;
  const int n = std::isfinite(tickCount) ? static_cast<int>(std::clamp<double>(tickCount, 1.0, kMostTicks)) : 1;
  const int every = std::abs(nint);
  const float h = kNumberHeight * s.charHeightFactor;
  const float w = kNumberHeight * s.charWidthFactor;
  const float sigma = std::tan(s.charSlant) * s.charHeightFactor;
  const float a = w * sigma / 2.0f;

  // Axis line and ticks.
  PLOT(x0, y0, 3);
  if (horizontal)
    PLOT(x0 + length, y0, 2);
  else
    PLOT(x0, y0 + length, 2);
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i - 1) * spacing;
    if (horizontal) {
      PLOT(x0 + t, y0, 3);
      PLOT(x0 + t, below ? y0 - kTickLength : y0 + kTickLength, 2);
    } else {
      PLOT(x0, y0 + t, 3);
      PLOT(below ? x0 - kTickLength : x0 + kTickLength, y0 + t, 2);
    }
  }

  // The scale of the numbers.
  const float dv = static_cast<float>(every) * axp[5] * axp[4];
  float vmax = std::max(std::abs(axp[3]), std::abs(axp[3] + static_cast<float>(n - 1) * dv));
  if (std::abs(dv) < 0.01f) vmax = std::min(vmax, std::abs(dv));
  const int e = scientificExponent(vmax);
  const bool scaled = nint != 0 && (e <= -3 || e >= 5);
  const int exponent = scaled ? (e < 0 ? -3 * (-e / 3) : 3 * (e / 3)) : 0;
  const float scale = scaled ? static_cast<float>(std::pow(10.0, -exponent)) : 1.0f;

  std::string lastNumber;
  std::size_t longestNumber = 0;
  if (nint != 0) {
    const float step = dv * scale;
    const float origin = axp[3] * scale;
    const int decimals = endsInZeros(step, 2) && endsInZeros(origin, 2)   ? 0
                         : endsInZeros(step, 1) && endsInZeros(origin, 1) ? 1
                                                                          : 2;
    for (int m = 0;; ++m) {
      const std::int64_t tick = 1 + static_cast<std::int64_t>(m) * every;
      if (tick > n) break;
      float v = (axp[3] + static_cast<float>(m) * dv) * scale;
      const std::string number = numberText(v, decimals);
      // The value the text shows decides whether it reads 0.
      if (const auto shown = fortran::readReal(number)) v = *shown;
      if (leaveOutZero && v == 0.0f) continue;
      float l = 0.0f;
      TXTLEN(number, static_cast<int>(number.size()), kNumberHeight, l);
      const float t = static_cast<float>(tick - 1) * spacing;
      Placement p;
      if (horizontal) {
        const float xt = x0 + t;
        if (nint > 0) {
          if (below)
            p = turned ? Placement{xt + l / 2 + a, y0 - 0.2f, 180} : Placement{xt - l / 2 - a, y0 - h - 0.2f, 0};
          else
            p = turned ? Placement{xt + l / 2 + a, y0 + h + 0.2f, 180} : Placement{xt - l / 2 - a, y0 + 0.2f, 0};
        } else {
          if (below)
            p = turned ? Placement{xt - h / 2, y0 - 0.2f, -90} : Placement{xt + h / 2, y0 - 2 * a - l - 0.2f, 90};
          else
            p = turned ? Placement{xt - h / 2, y0 + 2 * a + l + 0.2f, -90} : Placement{xt + h / 2, y0 + 0.2f, 90};
        }
      } else {
        const float yt = y0 + t;
        if (nint > 0) {
          if (below)
            p = turned ? Placement{x0 - h - 0.2f, yt + l / 2 + a, -90} : Placement{x0 - 0.2f, yt - l / 2 - a, 90};
          else
            p = turned ? Placement{x0 + 0.2f, yt + l / 2 + a, -90} : Placement{x0 + h + 0.2f, yt - l / 2 - a, 90};
        } else {
          if (below)
            p = turned ? Placement{x0 - 0.2f, yt + h / 2, 180} : Placement{x0 - 2 * a - l - 0.2f, yt - h / 2, 0};
          else
            p = turned ? Placement{x0 + 2 * a + l + 0.2f, yt + h / 2, 180} : Placement{x0 + 0.2f, yt - h / 2, 0};
        }
      }
      SYMBOL(p.x, p.y, kNumberHeight, number, p.angle, static_cast<int>(number.size()));
      lastNumber = number;
      longestNumber = std::max(longestNumber, number.size());
    }
  }

  // The label.
  const bool blankText = trimmedLength(text) == 0;
  if (blankText && !scaled) return;
  std::size_t nt = 0;
  if (!blankText) {
    nt = static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(nc)));
    if (nt > kLongestLabel) {
      report(" WARNUNG IN LINAX: TEXT AUF 30 ZEICHEN GEKUERZT", " WARNING IN LINAX: TEXT CLIPPED TO 30 CHARACTERS");
      nt = kLongestLabel;
    }
  }
  std::string label(text.substr(0, std::min(nt, text.size())));
  label.resize(nt, ' ');
  float lt = 0.0f;
  if (nt > 0) TXTLEN(label, static_cast<int>(nt), kNumberHeight, lt);
  if (std::abs(length) < w * sigma + lt) {
    report(" WARNUNG IN LINAX: TEXT AUF ACHSENLAENGE GEKUERZT", " WARNING IN LINAX: TEXT CLIPPED TO LENGTH OF AXIS");
    nt = std::min(nt, static_cast<std::size_t>(std::max(0.0f, std::trunc(std::abs(length) / w))));
    label.resize(nt);
    lt = 0.0f;
    if (nt > 0) TXTLEN(label, static_cast<int>(nt), kNumberHeight, lt);
  }
  float half = (w * sigma + lt) / 2.0f;
  std::string times;
  std::string exponentText;
  if (scaled) {
    times = nt > 0 ? " *10" : "*10";
    exponentText = (exponent < 0 ? "-" : "+") + fortran::writeI(std::abs(exponent), 2);
    if (exponentText[1] == ' ') exponentText[1] = '0';
    float l3 = 0.0f;
    float le = 0.0f;
    TXTLEN(times, static_cast<int>(times.size()), kNumberHeight, l3);
    TXTLEN(exponentText, static_cast<int>(exponentText.size()), kExponentHeight, le);
    half += (w * sigma + l3) / 2.0f + (w * sigma + le) / 2.0f;
  }
  float ln = 0.0f;
  if (!lastNumber.empty()) {
    std::string widest = lastNumber;
    widest.resize(longestNumber, ' ');
    TXTLEN(widest, static_cast<int>(widest.size()), kNumberHeight, ln);
  }
  const float across = w * sigma + ln;
  const float middle = length / 2.0f;
  Placement p;
  if (horizontal) {
    if (nint < 0)
      p = below ? Placement{x0 - half + middle, y0 - h - across - 0.3f, 0}
                : Placement{x0 - half + middle, y0 + across + 0.3f, 0};
    else if (below)
      p = turned ? Placement{x0 + half + middle, y0 - h - 0.3f, 180}
                 : Placement{x0 - half + middle, y0 - 2 * h - 0.3f, 0};
    else
      p = turned ? Placement{x0 + half + middle, y0 + 2 * h + 0.3f, 180}
                 : Placement{x0 - half + middle, y0 + h + 0.3f, 0};
  } else {
    if (nint < 0)
      p = below ? Placement{x0 - across - 0.3f, y0 - half + middle, 90}
                : Placement{x0 + h + across + 0.3f, y0 - half + middle, 90};
    else if (below)
      p = turned ? Placement{x0 - 2 * h - 0.3f, y0 + half + middle, 270}
                 : Placement{x0 - h - 0.3f, y0 - half + middle, 90};
    else
      p = turned ? Placement{x0 + h + 0.3f, y0 + half + middle, 270}
                 : Placement{x0 + 2 * h + 0.3f, y0 - half + middle, 90};
  }
  if (!scaled) {
    if (nt > 0) SYMBOL(p.x, p.y, kNumberHeight, label, p.angle, static_cast<int>(nt));
    return;
  }
  const std::string withTimes = label + times;
  SYMBOL(p.x, p.y, kNumberHeight, withTimes, p.angle, static_cast<int>(withTimes.size()));
  float xe = 0.0f;
  float ye = 0.0f;
  POS(xe, ye);
  if (p.angle == 0)
    ye += h / 2;
  else if (p.angle == 90)
    xe -= h / 2;
  else if (p.angle == 180)
    ye -= h / 2;
  else
    xe += h / 2;
  SYMBOL(xe, ye, kExponentHeight, exponentText, p.angle, static_cast<int>(exponentText.size()));
}

}  // namespace kalviro
