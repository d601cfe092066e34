#pragma once
// The node the factorisation tool's mode singles out, read from the
// drawing's elements: the fault location (DFAULTNAM: the fault node of the
// short circuit, and the fault-location node of a faulted line, which the
// load flow leaves out) and the slack (DSLACKNAM: the one network feeder,
// or else the one generator without active and reactive power, with its
// voltage).  Ambiguous drawings are refused with a message.

#include "matrix_tool/factorisation_store.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

// 0: at most one active fault location (what it names is stored); 1: more
// than one, refused with its message.
int DFAULTNAM(MatrixSession& s, FactorisationStore& f);
// 0: exactly one slack, its node and voltage stored; 1: none or several
// (message shown) or the user cancelled a data dialog (no message).  The
// angle field is typed in degrees.
int DSLACKNAM(MatrixSession& s, FactorisationStore& f);

void DFAULTERROR(MatrixSession& s);
void DSLACKERROR(MatrixSession& s);
void DSLACKHINW(MatrixSession& s);

}  // namespace kalviro
