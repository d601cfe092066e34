#pragma once
// The element routines of the triangular factorisation tool, twins of the
// admittance-matrix stamps (stamps.h) with the same conventions: the
// element whose head row is the table's current row, every field fetched
// through RCHECK, the result per unit of the base power on the element's
// own voltage, 0 done and 1 when the user cancelled a data dialog.
//
// YKS_*: the three-phase short-circuit equivalent, with the correction
// edition the dialog's settings choose.  DCALC_*: the load flow, whose
// branch elements give admittances and whose loads, generators and motors
// give injection values conj(S)/Sb (the current they inject at 1 pu).

#include <cstdint>

#include "matrix_tool/complex32.h"
#include "matrix_tool/factorisation_store.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

// --- short circuit ---------------------------------------------------------
// split 1: only the section from terminal 1 to the fault location
// (section 1) or from there to terminal 2 (section 0); capacitance 1: half
// the shunt susceptance counts too, while line capacitances are on.
int YKS_LINE(MatrixSession& s, Complex32& result, float omega, std::int32_t split, std::int32_t section,
             std::int32_t capacitance);
int YKS_SERIAL(MatrixSession& s, Complex32& result, float omega);
// side 1: the node concerned is winding 1's.
int YKS_TRAFO2(MatrixSession& s, Complex32& result, std::int32_t side);
int YKS_TRAFO3(MatrixSession& s, Complex32& result, std::int32_t winding, std::int32_t diagonal,
               std::int32_t internalRow);
int YKS_BREAKER(MatrixSession& s, Complex32& result);
int YKS_GEN(MatrixSession& s, Complex32& result);
int YKS_MOTOR(MatrixSession& s, Complex32& result);
int YKS_WANDLER(MatrixSession& s, Complex32& result);
int YKS_GRID(MatrixSession& s, Complex32& result);

// --- load flow ---------------------------------------------------------------
// The line's series admittance; with diagonal 1 also its shunt value
// -j(B/2)/Yb, which the caller carries on the right-hand side.
int DCALC_LINE(MatrixSession& s, Complex32& shunt, Complex32& series, float omega, std::int32_t diagonal);
int DCALC_SERIAL(MatrixSession& s, Complex32& result, float omega);
int DCALC_TRAFO2(MatrixSession& s, Complex32& result, std::int32_t& side, std::int32_t diagonal);
int DCALC_TRAFO3(MatrixSession& s, Complex32& result, std::int32_t winding, std::int32_t diagonal);
// The load's injection value from its power or its impedance data; then
// its load model must read "I" or "V".
int DCALC_LAST(MatrixSession& s, Complex32& value, float omega);
int DCALC_BREAKER(MatrixSession& s, Complex32& result);
// A generator with a voltage value from 0.8 to 1.2 is of G type: its
// value is P/Sb and the G-type reactive power of its position restarts at 0.
int DCALC_GEN(MatrixSession& s, FactorisationStore& f, std::int32_t position, Complex32& value);
int DCALC_MOTOR(MatrixSession& s, Complex32& value);
int DCALC_WANDLER(MatrixSession& s, Complex32& result);

// Whether a generator's voltage value makes it a G-type generator.
inline bool isGType(float u) { return u >= 0.8f && u <= 1.2f; }

}  // namespace kalviro
