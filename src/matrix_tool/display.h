#pragma once
// The end of a computation run: YOHM turns the per-unit matrix into
// siemens referred to the one base voltage, YPLOT writes the two texts of
// every entry that the dialog shows and the text export writes.

#include "matrix_tool/matrix_session.h"

namespace kalviro {

// The texts of one matrix entry, 10 characters each, the number beginning
// at the third: fixed point with 4 decimals or a two-digit mantissa with
// exponent, the real part behind a blank and its sign, the imaginary part
// behind its sign and "j".  A part too large for its 8 places shows as 8
// asterisks.
DisplayCell formatEntry(const Complex32& y, bool exponential);

// Every entry times Sb / Ub^2, in double precision.
void YOHM(MatrixSession& s);

// The display cells of rows and columns 1 to N; an entry that is exactly
// zero is greyed.  Cells outside stay as they are.
void YPLOT(MatrixSession& s);

}  // namespace kalviro
