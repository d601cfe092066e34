#pragma once
// The short-circuit mode of the triangular factorisation tool: the branches
// that end at the fault node (SEARCH_BRANCH), the short-circuit equivalent
// with the fault node moved last and a unit current injected there
// (KSCALC), and its elimination step by step with the initial
// short-circuit current at the fault node and in every branch (KSFAKT).

#include <cstdint>

#include "matrix_tool/factorisation_store.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

// The name of a line section towards `node`: "$", the node's first
// characters and "_KS" (German) or "_SC".
Name8 sectionName(const Name8& node, bool german);
// The name of the k-th line capacitance of a search: "$", the line's first
// characters, "_C" and k.
Name8 capacitanceName(const Name8& line, std::int32_t k);

// 0: the branch list is complete.  1: the user cancelled a data dialog, or
// more than kMaxBranches branches end at the fault node (message shown);
// the list is then empty.
int SEARCH_BRANCH(MatrixSession& s, FactorisationStore& f);

// 0: iteration 1, step 1 holds the equivalent.  1: stopped: a cancelled data
// dialog, or no tool node is the fault node (message shown).
int KSCALC(MatrixSession& s, FactorisationStore& f);

// 0: every step and the currents are computed.  1: a zero pivot or a value
// that is no finite number stopped it, with its message.
int KSFAKT(MatrixSession& s, FactorisationStore& f);

}  // namespace kalviro
