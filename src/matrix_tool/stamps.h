#pragma once
// The element stamps of the admittance matrix: for the element whose head
// row is the table's current row, the complex per-unit admittance that the
// assembly adds to a diagonal entry or subtracts from an off-diagonal one.
//
// Model codes: 0 load-flow equivalent; three-phase short circuit 1 without
// correction factors, 2 with the impedance correction factors of the 2001
// edition of the short-circuit standard, 3 with those of the 1988 edition.
//
// Every stamp fetches the element's fields itself through RCHECK, in a
// fixed order, so that a missing or invalid value opens the element's data
// dialog on that very field.  Values that would make the result
// meaningless (a square root of a negative number, a star branch of zero
// impedance, a clock figure that names no vector group) open the dialog on
// the field to change as well, and the element is fetched again from its
// first field.  The result is per unit of the base power on the element's
// own voltage.  Each stamp writes its result (0 when the element
// contributes nothing) and returns 0, or 1 when the user cancelled a data
// dialog.

#include <cstdint>

#include "matrix_tool/complex32.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

// Line or cable.  capacitance 1 on diagonal calls: the line's half shunt
// susceptance counts (always in the load flow, in the short circuit only
// with line capacitances); split 1: only the section from terminal 1 to
// the fault location (section 1) or from there to terminal 2 (section 0).
int YCALC_LINE(MatrixSession& s, std::int32_t capacitance, std::int32_t model, Complex32& result, float omega,
               std::int32_t split, std::int32_t section);
// Serial impedance or reactor, with its series capacitance.
int YCALC_SERIAL(MatrixSession& s, Complex32& result, float omega);
// Network feeder.
int YCALC_GRID(MatrixSession& s, Complex32& result, std::int32_t model);
// Breaker: 1e-6 ohm closed, 1e6 ohm open.
int YCALC_BREAKER(MatrixSession& s, Complex32& result);
// Instrument transformer: a fixed 1e6 S.
int YCALC_WANDLER(MatrixSession& s, Complex32& result);
// Two-winding transformer.  side 1: the matrix row's node is winding 1's
// (for the diagonal) or the entry runs from winding 1 to winding 2; the PI
// models of the load flow turn it to mean the higher rated voltage's side
// and write it back.
int YCALC_TRAFO2(MatrixSession& s, Complex32& result, std::int32_t model, std::int32_t& side, std::int32_t diagonal);
// Three-winding transformer as a star of three branches.  winding 1 to 3:
// the winding whose node is concerned, 4: the internal node; internalRow 1
// when the matrix row is the internal node's (off the diagonal).
int YCALC_TRAFO3(MatrixSession& s, Complex32& result, std::int32_t winding, std::int32_t diagonal,
                 std::int32_t internalRow);
// Generator.
int YCALC_GEN(MatrixSession& s, Complex32& result, std::int32_t model);
// Induction motor.
int YCALC_MOTOR(MatrixSession& s, Complex32& result, std::int32_t model);
// Load (nothing in the short-circuit models).
int YCALC_LAST(MatrixSession& s, Complex32& result, float omega, std::int32_t model);

// The warning that a generator and its unit transformer are treated as one
// unit, so a short circuit at their node needs another way of solving;
// nothing without correction factors.
void STATION_HINW(MatrixSession& s);

}  // namespace kalviro
