#pragma once
// The load-flow mode of the triangular factorisation tool: the reduced
// nodal admittance matrix without the slack and the fault-location node of
// a faulted line, with the node injections of a flat start (DCALC), and the
// fixed number of iterations, each eliminated step by step, whose
// injections follow the voltages of the iteration before (DFAKT,
// ITERATION).  Y holds the branch elements; line shunts, loads, motors and
// generators are current injections, and the elimination solves for the
// voltage differences to the slack.

#include <cstdint>
#include <vector>

#include "matrix_tool/factorisation_store.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

// The nodes of the reduced system in list order: every tool node but the
// slack and the line-fault node.
std::vector<Name8> reducedNodes(const FactorisationStore& f);

// 0: step 1 of iteration 1 holds the matrix and the injections.  1: the
// user cancelled a data dialog.
int DCALC(MatrixSession& s, FactorisationStore& f);

// 0: all iterations done.  1: stopped with its message: a zero pivot, a
// voltage above 4 pu (the iteration diverges; iterationAborted is set), a
// division by zero or a value out of range at a node (iterationAborted is
// set when iteration 1's steps are complete); or a cancelled data dialog,
// without a message.
int DFAKT(MatrixSession& s, FactorisationStore& f);

// The injections of iteration it + 1 from the voltages of iteration it.
// 0 done, 1 cancelled or stopped at a node with a voltage of 0.
int ITERATION(MatrixSession& s, FactorisationStore& f, std::int32_t it);

}  // namespace kalviro
