/*
 * Each dialog runs the given modal show callback, if there is one, then recomputes the matrix
 * through YMAIN and returns 2 whatever YMAIN answered.
 */
#include "matrix_tool/settings_dialogs.h"

#include "matrix_tool/computation.h"

namespace kalviro {

int YOPTION(MatrixSession& s, const std::function<void()>& show) {
  if (show) show();
  YMAIN(s);
  return 2;
}

int YLFPARAMETER(MatrixSession& s, const std::function<void()>& show) {
  if (show) show();
  YMAIN(s);
  return 2;
}

int YKSPARAMETER(MatrixSession& s, const std::function<void()>& show) {
  s.dialog.listsBuilt = 0;
  if (show) show();
  YMAIN(s);
  return 2;
}

}  // namespace kalviro
