#include "text/form.h"

#include <algorithm>
#include <cmath>

#include "text/fixed_text.h"
#include "text/fortran_number.h"

namespace kalviro {
namespace {

bool allStars(const std::string& s) { return s.find_first_not_of('*') == std::string::npos; }

std::string leftAligned(std::string_view s, std::size_t width) {
  const std::size_t start = std::min(s.find_first_not_of(' '), s.size());
  std::string out(s.substr(start));
  out.resize(width, ' ');
  return out;
}

}  // namespace

FormResult FORM(float value, int width) {
  if (width < 1) return {std::string(), false};
  const auto w = static_cast<std::size_t>(width);
  const std::string blanks(w, ' ');
  const std::string overflow(w, '*');
  if (!std::isfinite(value)) return {overflow, false};
  if (value == 0.0f) return {blanks, true};

  // The position of the point with 5 decimals decides how many decimals fit.
  // The field is wide enough for any float, so that large values which still
  // fit the target width without decimals get their point position too.
  const std::string s = leftAligned(fortran::writeF(value, 50, 5), 50);
  int decimals;
  if (s.starts_with("-0.")) {
    decimals = width - 2;  // "-.ddd": the minus sign takes the place of the zero
  } else if (s.starts_with("0.")) {
    decimals = width - 1;  // ".dddd"
  } else {
    decimals = width - static_cast<int>(s.find('.') + 1);
  }
  if (decimals < 0) return {overflow, false};

  std::string text = fortran::writeF(value, width, decimals);
  // Rounding may carry into a new leading digit (9.99999 -> 10.0000), which
  // no longer fits; give up one decimal for it.
  while (allStars(text) && decimals > 0) text = fortran::writeF(value, width, --decimals);
  if (allStars(text)) return {overflow, false};

  // A value that shows only zeros is left blank.  A negative one keeps its
  // minus sign ("-.0000", so never equal to the zero text) and stays.
  if (text == fortran::writeF(0.0f, width, decimals)) return {blanks, true};

  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '0') --end;
  return {leftAligned(std::string_view(text).substr(0, end), w), true};
}

int INDEX2(std::string_view text, std::string_view pattern) {
  const std::string_view t = trimRight(text);
  const std::string_view p = trimRight(pattern);
  if (t.empty() || p.empty() || p.size() >= t.size()) return 0;
  const std::size_t pos = t.rfind(p);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

}  // namespace kalviro
