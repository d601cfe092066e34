#pragma once
// The three settings dialogs of the admittance-matrix dialog: options,
// load-flow model and short-circuit parameters.  Their controls edit the
// settings in place and they have no Cancel, so whatever was changed stays
// when they close; then the matrix is computed again.  A recomputation
// that fails shows its message, and the admittance-matrix dialog stays
// open with the texts it showed before.

#include <functional>

#include "matrix_tool/matrix_session.h"

namespace kalviro {

// `show` shows the dialog modally and returns when it is closed.  Each
// returns 2: the admittance-matrix dialog stays open.
int YOPTION(MatrixSession& s, const std::function<void()>& show);
int YLFPARAMETER(MatrixSession& s, const std::function<void()>& show);
// Opening the short-circuit parameters makes the next computation derive
// the node lists and the correction factors again, changed or not.
int YKSPARAMETER(MatrixSession& s, const std::function<void()>& show);

}  // namespace kalviro
