#pragma once
// YCALC: the nodal admittance matrix of the matrix nodes, per unit, in the
// model the dialog's settings select.  Every entry is one scan of the
// element table over the active elements: a diagonal entry adds what every
// element with a terminal at the node contributes, an off-diagonal entry
// subtracts the transfer admittance of every branch between the two nodes.
// Y(i, j) and Y(j, i) are formed separately.

#include <cstdint>
#include <optional>

#include "matrix_tool/matrix_session.h"

namespace kalviro {

// The model code of the settings: 0 load flow, 1 to 3 short circuit
// without correction, with the 2001 factors, with the 1988 factors.
std::int32_t matrixModelCode(const MatrixDialogState& d);

// The angular frequency from the load-flow control data's frequency text;
// nothing when the text is blank, zero, negative or no number.
std::optional<float> angularFrequency(const AppState& state);

// 0: the matrix is complete.  1: stopped, with the message shown: the user
// cancelled a data dialog, the network frequency is unusable (nothing is
// computed then), or an element's data give no finite admittance.  The
// entries formed before a stop stay.  The table's current row and kind are
// left at the last element examined.
int YCALC(MatrixSession& s);

}  // namespace kalviro
