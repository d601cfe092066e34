#pragma once
// The message windows of the triangular factorisation tool, German with a
// German interface and English otherwise.

#include "text/fixed_text.h"
#include "matrix_tool/factorisation_store.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

// A pivot of exactly 0 + j0: the equations cannot be eliminated.
void DPIVOTERROR(MatrixSession& s);
// A node voltage above 4 pu: the iteration diverges.
void DFKT_ABBR(MatrixSession& s);
// A generator whose voltage value lies outside the G-type band is computed
// as V type; once per opening.
void GTYP_HINW(MatrixSession& s, FactorisationStore& f);
// The currents window shows only the first branches.
void KS7_HW(MatrixSession& s);
// A value at `node` would be a division by zero or leave the number range:
// the computation stops rather than show or write it.
void nodeValueError(MatrixSession& s, const Name8& node);
// The short circuit has no fault node among the tool's nodes.
void missingFaultNode(MatrixSession& s);
// More branches end at the fault node than the results hold.
void tooManyBranches(MatrixSession& s);

}  // namespace kalviro
