#pragma once
// Short field texts for values in fixed-column input files and for the
// element data shown on drawings, and the search for the last separator or
// extension point in a blank-padded path.

#include <string>
#include <string_view>

namespace kalviro {

struct FormResult {
  std::string text;  // exactly `width` characters, left-aligned
  bool fits;         // false: the value cannot be written, text is asterisks
};

// A real as a field of `width` characters (5, 6 or 8 in the files) with as
// many decimals as fit, trailing zeros of the decimals dropped, left-aligned:
//   0.5 -> ".5    ", -0.5 -> "-.5   ", 100.0 -> "100.  ", 12345.6 -> "12346."
// (width 6).  The number of decimals is width minus the position of the
// decimal point in the value written with 5 decimals; values below 1 leave
// out the zero before the point.  A value too small to show any non-zero
// digit gives a blank field, and so do 0.0 and -0.0.  A negative value that
// rounds to zero keeps its sign: -0.000001 gives "-." and blanks.
// When rounding adds a digit in front (9.99999 -> "10."), one decimal
// fewer is written as long as there is one to drop.  A value whose integer
// part does not fit, infinities and NaN give asterisks and fits == false.
// width < 1 gives an empty text and fits == false.
FormResult FORM(float value, int width);

// 1-based position of the last occurrence of `pattern` in `text`, both
// without their trailing blanks; 0 when there is none, when text is blank,
// when the pattern is blank, or when the pattern is at least as long as
// the text (so a text never matches itself).
int INDEX2(std::string_view text, std::string_view pattern);

}  // namespace kalviro
