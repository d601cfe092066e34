/*
 * Builds the names of the internal star nodes and branches of three-winding transformers, keeps
 * name lists free of repeats, and looks up node positions and per-row correction factors, with 0
 * meaning not found.
 */
#include "matrix_tool/matrix_session.h"

#include <algorithm>

namespace kalviro {

namespace {

// Counts from 0 to 9 give their digit; any other count, negatives included, gives '*'.
char countDigit(std::int32_t k) { return (k >= 0 && k <= 9) ? static_cast<char>('0' + k) : '*'; }

}  // namespace

Name8 internalNodeName(std::int32_t k) {
  std::string name = "$TRAF3_";
  name += countDigit(k);
  return Name8::truncated(name);
}

// Transformer 3, winding 2 gives "$TRAF332"; the node of transformer 3 is "$TRAF3_3".
Name8 internalBranchName(std::int32_t k, std::int32_t winding) {
  std::string name = "$TRAF3";
  name += countDigit(k);
  name += countDigit(winding);
  return Name8::truncated(name);
}

bool containsName(const std::vector<Name8>& list, const Name8& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool addName(std::vector<Name8>& list, const Name8& name) {
  if (containsName(list, name)) return false;
  list.push_back(name);
  return true;
}

std::int32_t MatrixNodeList::position(const Name8& name) const {
  // A blank name returns 0 before the scan, even if a blank entry sits in the list.
  if (name.isBlank()) return 0;
  for (std::int32_t i = 1; i <= n; ++i)
    if (at(i) == name) return i;
  return 0;
}

double MatrixNodeList::factorGen(std::int32_t row) const {
  // Rows outside the vector, negative ones included, read as factor 0 instead of failing.
  return (row >= 0 && static_cast<std::size_t>(row) < unitFactorGen.size())
             ? unitFactorGen[static_cast<std::size_t>(row)]
             : 0.0;
}

double MatrixNodeList::factorTrf(std::int32_t row) const {
  return (row >= 0 && static_cast<std::size_t>(row) < unitFactorTrf.size())
             ? unitFactorTrf[static_cast<std::size_t>(row)]
             : 0.0;
}

}  // namespace kalviro
