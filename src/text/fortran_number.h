#pragma once
// Number texts as the Fortran calculation programs read and write them.
//
// The input files we produce and the result files we read are handled on the
// other side by formatted Fortran I/O on REAL(4) and INTEGER(4) items, so a
// value must survive the round trip bit for bit: reading gives the float that
// a Fortran READ gives, writing gives the characters a Fortran WRITE gives.
// Everything here works in the "C" conventions (point as decimal separator)
// whatever the process locale is.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalviro::fortran {

// Reads a real field like the Fortran edit descriptor F<w>.<impliedDecimals>
// with blanks ignored (BN):
//  - blanks anywhere in the field are skipped; an all-blank field is 0;
//  - optional sign, then digits with at most one decimal point;
//  - without a point the last impliedDecimals digits are decimals
//    ("1234" with 2 gives 12.34); a point in the text overrides them;
//  - optional exponent: E, D (either case) with optional sign, or a sign
//    alone ("1.5-3" is 1.5E-3), followed by at least one digit.
// The result is the correctly rounded float of the decimal value (ties to
// even), as the Fortran runtime reads it; a value that underflows reads as a
// zero of its sign.  nullopt for anything else, including forms some Fortran
// runtimes accept leniently (a lone sign or point, a mantissa without digits,
// INF/NAN, other exponent letters) and values beyond the float range.
// A negative impliedDecimals counts as 0.
std::optional<float> readReal(std::string_view field, int impliedDecimals = 0);

// Reads an integer field like the edit descriptor Iw with blanks ignored:
// an all-blank field is 0, otherwise an optional sign and at least one digit.
// nullopt for anything else and for values outside the 32-bit range.
std::optional<std::int32_t> readInt(std::string_view field);

// Fw.d: the exact binary value of x rounded to d decimals (ties to even),
// right-justified in w characters.  A negative value keeps its minus sign
// even when it rounds to zero ("-0.00"), the zero before the point is left
// out only when the field has no room for it, and a value that does not fit
// gives w asterisks.  Infinities are written "Infinity"/"Inf" and NaN "NaN"
// as far as the width allows.  w < 1 gives an empty text; d < 0 gives w
// asterisks.
std::string writeF(float x, int w, int d);

// Ew.d: 0.<d digits>E+xx, the mantissa rounded like writeF, the zero before
// the point only when there is room, an exponent of three digits written
// without its letter (+xxx), w asterisks when the text does not fit.
// d < 1 gives w asterisks (there is no such Fortran output).
std::string writeE(float x, int w, int d);

// Iw: the integer right-justified in w characters, w asterisks when it does
// not fit; w < 1 gives an empty text.
std::string writeI(std::int64_t v, int w);

}  // namespace kalviro::fortran
