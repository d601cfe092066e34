#pragma once
// Calculate > Admittance matrix (AMATRIX): the matrix nodes of the drawing,
// the dialog's settings reset for a new opening, the first computation,
// and the modal dialog, which the caller shows.

#include <functional>
#include <string_view>
#include <vector>

#include "matrix_tool/matrix_session.h"

namespace kalviro {

// Shows the admittance-matrix dialog for an opening whose first
// computation succeeded, and returns when it is closed.
using MatrixDialogRunner = std::function<void(MatrixSession&)>;

// The drawing's name without folder and its last 4 characters (point and
// extension), in Windows-1252 and cut to 30 characters.
FixedText<30> drawingBaseName(std::string_view drawingPath);

// The matrix nodes: the node registry in its order without the star points
// of active two-winding transformers, then the internal node of every
// active three-winding transformer, whose name is written into the spare
// name cell of the transformer's winding-3 page.  Returns the number of
// nodes, internal ones included; at most 8 are kept.
std::int32_t buildMatrixNodes(MatrixSession& s);
// The same names, every one of them, for any tool that works on them.
std::vector<Name8> collectMatrixNodeNames(AppState& state, std::int32_t& threeWindingCount);

// The dialog's fields as a new opening has them, the export name and the
// drawing's info file.
void resetMatrixDialog(MatrixSession& s);

// Returns 2.  Nothing happens unless the drawing has 1 to 8 nodes, before
// and after the internal nodes are counted.  The current row of the
// element table is the same afterwards.
int AMATRIX(AppState& state, UserInteraction& ui, const MatrixToolHooks& hooks, const MatrixDialogRunner& showDialog);

}  // namespace kalviro
