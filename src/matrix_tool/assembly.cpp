/*
 * Assembles the complex admittance matrix of the matrix nodes. YCALC derives the angular frequency
 * from the load-flow control data, zeroes the n×n block and asks an Assembly for every entry. For
 * each entry the Assembly walks all active elements, making each one current in turn. It adds
 * (diagonal) or subtracts (off-diagonal) the result of the matching YCALC_* stamp. The model code
 * decides whether lines split at a fault node and whether passive nodes and elements are left out.
 * The first failing or non-finite stamp stops the whole assembly.
 */
#include "matrix_tool/assembly.h"

#include <cmath>
#include <string>
#include <utility>

#include "text/fortran_number.h"
#include "matrix_tool/active_elements.h"
#include "matrix_tool/stamps.h"

namespace kalviro {

namespace {

// Whether the unordered pair {a, b} is {x, y}.
class Assembly {
 public:
  // model_ is the code from matrixModelCode, with 0 for load flow, and omega_ is the angular
  // frequency in rad/s.
  Assembly(MatrixSession& s, std::int32_t model, float omega)
      : s_(s), table_(s.state.doc.table), t_(std::as_const(table_)), model_(model), omega_(omega) {}

  // Each returns 1 to stop.
  int diagonal(std::int32_t i);
  int offDiagonal(std::int32_t i, std::int32_t j);

 private:
  // Only nonzero models can leave passive parts out, and only while the setting to show passive
  // series impedances is not 1.
  bool leavesPassiveOut() const { return model_ != 0 && s_.settings().showPassiveSeriesImpedances != 1; }
  bool isPassiveNode(const Name8& n) const { return containsName(s_.nodes.passiveNodes, n); }
  const Name8& name(std::int32_t rowOffset, int column) const { return t_.name(t_.curRow + rowOffset, column); }
  // A line counts as split when the row after its head names a node in column 1; the branches
  // below treat that node as the fault point between two sections.
  bool lineIsSplit() const { return model_ != 0 && !name(1, 1).isBlank(); }

  // Calls f(headRow, kind) for every active element; stops at f's first 1.
  template <typename F>
  int scan(F&& f) {
    // The loop is bounded by capacity too, so a rowsInUse above it reads no row past the table.
    for (std::int32_t r = 1; r <= t_.rowsInUse && r <= t_.capacity(); ++r) {
      const ElementRow& row = t_.row(r);
      if (row.attr[1] <= 0 || row.attr[8] != 0) continue;
      table_.curRow = r;
      // The lambda and the stamps it calls take no row argument; they see the element only through
      // the current row and type set here.
      s_.state.edit.curType = row.attr[2];
      if (f(row.attr[2]) != 0) return 1;
    }
    return 0;
  }

  // Adds (sign +1) or subtracts (-1) a stamp's result; 1 to stop.
  int land(int status, const Complex32& result, Complex32& entry, float sign);

  MatrixSession& s_;
  // The current row moves through the table; rows are only read (a
  // writing access would count as a change of the drawing's rows).
  ElementTable& table_;
  const ElementTable& t_;
  std::int32_t model_;
  float omega_;
};

int Assembly::land(int status, const Complex32& result, Complex32& entry, float sign) {
  // A nonzero status means the stamp failed; the entry is left unchanged and the scan stops.
  if (status != 0) return 1;
  if (!cIsFinite(result)) {
    // Data at the edge of the number range (a value near 1E38 squared, a
    // divisor that cancels out) must not put an infinity into the matrix.
    const std::string element(name(0, 3).trimmed());
    const std::string text =
        s_.german() ? "Element " + element + ":\rDie Daten ergeben keinen endlichen Leitwert!"
                    : "Element " + element + ":\rThe data give no finite admittance!";
    s_.ui.messageBox(s_.text("Fehlermeldung", "Error Message"), text, MessageIcon::Stop, MessageButtons::Ok);
    return 1;
  }
  // Diagonal callers pass +1 and off-diagonal callers pass -1.
  entry = sign > 0.0f ? cAdd(entry, result) : cSub(entry, result);
  return 0;
}

int Assembly::diagonal(std::int32_t i) {
  const Name8 ni = s_.nodes.at(i);
  Complex32& entry = s_.matrix.at(i, i);
  // A left-out passive node keeps the zero diagonal that YCALC gave it.
  if (leavesPassiveOut() && isPassiveNode(ni)) return 0;
  // At the fault node, elements listed as passive are skipped, so only the rest feed its diagonal.
  const bool atFault = leavesPassiveOut() && !s_.nodes.faultNode.isBlank() && ni == s_.nodes.faultNode;
  return scan([&](std::int32_t kind) -> int {
    if (atFault && containsName(s_.nodes.passiveElements, name(0, 3))) return 0;
    Complex32 result;
    switch (kind) {
      case LIN: {
        const Name8 t1 = name(0, 1), t2 = name(0, 2), fault = name(1, 1);
        if (!lineIsSplit()) {
          // The second argument is 1 here and 0 in offDiagonal; the last pair 0, 0 is used only
          // for unsplit lines.
          if (ni == t1 || ni == t2) return land(YCALC_LINE(s_, 1, model_, result, omega_, 0, 0), result, entry, 1);
          return 0;
        }
        // A section whose line end is a left-out stub adds nothing.
        auto section = [&](std::int32_t which) -> int {
          const Name8& end = which == 1 ? t1 : t2;
          if (leavesPassiveOut() && isPassiveNode(end)) return 0;
          result = {};
          return land(YCALC_LINE(s_, 1, model_, result, omega_, 1, which), result, entry, 1);
        };
        if (ni == t1) return section(1);
        if (ni == t2) return section(0);
        // The fault node lies on both sections and takes both, the t1 side first; it stops if the
        // first fails.
        if (ni == fault) return section(1) != 0 ? 1 : section(0);
        return 0;
      }
      case SER:
        if (ni == name(0, 1) || ni == name(0, 2)) return land(YCALC_SERIAL(s_, result, omega_), result, entry, 1);
        return 0;
      case NET:
        if (ni == name(0, 1) || ni == name(0, 2)) return land(YCALC_GRID(s_, result, model_), result, entry, 1);
        return 0;
      case BRK:
        if (ni == name(0, 1) || ni == name(0, 2)) return land(YCALC_BREAKER(s_, result), result, entry, 1);
        return 0;
      case WDL:
        if (ni == name(0, 1) || ni == name(0, 2)) return land(YCALC_WANDLER(s_, result), result, entry, 1);
        return 0;
      case TRF: {
        const bool w1 = ni == name(0, 1);
        if (!w1 && !(ni == name(1, 1))) return 0;
        // Side 1 means the node is the head row's column-1 name, and side 0 the next row's.
        std::int32_t side = w1 ? 1 : 0;
        return land(YCALC_TRAFO2(s_, result, model_, side, 1), result, entry, 1);
      }
      case TR3: {
        std::int32_t winding = 0;
        if (ni == name(0, 1)) winding = 1;
        else if (ni == name(2, 1)) winding = 2;
        else if (ni == name(4, 1)) winding = 3;
        else if (ni == name(4, 3)) winding = 4;
        // Rows 0, 2 and 4 hold the winding nodes, and name(4, 3) holds the internal node written
        // by collectMatrixNodeNames. Winding 4 stamps the internal node's own diagonal. When names
        // repeat, the first match wins.
        if (winding == 0) return 0;
        return land(YCALC_TRAFO3(s_, result, winding, 1, 0), result, entry, 1);
      }
      // Generators and motors touch only their column-1 node. offDiagonal has no case for GEN,
      // MOT, NET or LOD, so these enter only the diagonal.
      case GEN:
        if (ni == name(0, 1)) return land(YCALC_GEN(s_, result, model_), result, entry, 1);
        return 0;
      case MOT:
        if (ni == name(0, 1)) return land(YCALC_MOTOR(s_, result, model_), result, entry, 1);
        return 0;
      case LOD:
        if (ni == name(0, 1) || ni == name(0, 2)) return land(YCALC_LAST(s_, result, omega_, model_), result, entry, 1);
        return 0;
      default: return 0;
    }
  });
}

int Assembly::offDiagonal(std::int32_t i, std::int32_t j) {
  const Name8 ni = s_.nodes.at(i);
  const Name8 nj = s_.nodes.at(j);
  Complex32& entry = s_.matrix.at(i, j);
  // Any entry touching a left-out passive node stays zero; the passive-element skip at the fault
  // node applies only on the diagonal.
  if (leavesPassiveOut() && (isPassiveNode(ni) || isPassiveNode(nj))) return 0;
  return scan([&](std::int32_t kind) -> int {
    Complex32 result;
    switch (kind) {
      case LIN: {
        const Name8 t1 = name(0, 1), t2 = name(0, 2), fault = name(1, 1);
        if (!lineIsSplit()) {
          if (samePair(t1, t2, ni, nj)) return land(YCALC_LINE(s_, 0, model_, result, omega_, 0, 0), result, entry, -1);
          return 0;
        }
        // Each section couples one line end with the fault node; result is cleared before the
        // second test.
        if (samePair(t1, fault, ni, nj) && land(YCALC_LINE(s_, 0, model_, result, omega_, 1, 1), result, entry, -1) != 0)
          return 1;
        result = {};
        if (samePair(t2, fault, ni, nj)) return land(YCALC_LINE(s_, 0, model_, result, omega_, 1, 0), result, entry, -1);
        return 0;
      }
      case SER:
        if (samePair(name(0, 1), name(0, 2), ni, nj)) return land(YCALC_SERIAL(s_, result, omega_), result, entry, -1);
        return 0;
      case BRK:
        if (samePair(name(0, 1), name(0, 2), ni, nj)) return land(YCALC_BREAKER(s_, result), result, entry, -1);
        return 0;
      case WDL:
        if (samePair(name(0, 1), name(0, 2), ni, nj)) return land(YCALC_WANDLER(s_, result), result, entry, -1);
        return 0;
      case TRF: {
        if (!samePair(name(0, 1), name(1, 1), ni, nj)) return 0;
        std::int32_t side = ni == name(0, 1) ? 1 : 0;
        return land(YCALC_TRAFO2(s_, result, model_, side, 0), result, entry, -1);
      }
      case TR3: {
        const Name8 internal = name(4, 3);
        // The name is blank when collectMatrixNodeNames gave this transformer no internal node;
        // the transformer then couples nothing off the diagonal.
        if (internal.isBlank()) return 0;
        std::int32_t winding = 0;
        const Name8 windings[3] = {name(0, 1), name(2, 1), name(4, 1)};
        for (std::int32_t w = 0; w < 3 && winding == 0; ++w)
          if (windings[w] == ni || windings[w] == nj) winding = w + 1;
        if (winding == 0) return 0;
        // One of the pair must be a winding node and the other the internal node. With ni internal
        // and nj the winding-2 node, winding is 2, other is ni, and the last argument is 1.
        const Name8& other = windings[winding - 1] == ni ? nj : ni;
        if (!(other == internal)) return 0;
        return land(YCALC_TRAFO3(s_, result, winding, 0, ni == internal ? 1 : 0), result, entry, -1);
      }
      default: return 0;
    }
  });
}

}  // namespace

std::int32_t matrixModelCode(const MatrixDialogState& d) {
  // Load flow gives 0 whatever edition is set. Otherwise the first set edition flag, in this
  // order, gives 1, 2 or 3, and none set falls back to 0.
  if (d.modeLf == 1) return 0;
  if (d.editionNone == 1) return 1;
  if (d.editionIec60909_01 == 1) return 2;
  if (d.editionIec909_88 == 1) return 3;
  return 0;
}

std::optional<float> angularFrequency(const AppState& state) {
  const std::optional<float> f = fortran::readReal(state.doc.control.record(CTL_RIMO_LOADFLOW).param[0].view(), 0);
  // The form !(f > 0) also refuses NaN.
  if (!f || !(*f > 0.0f)) return std::nullopt;
  // 50 Hz gives about 314.16 rad/s; a frequency so large that the product overflows is refused
  // below.
  const float omega = (*f * 3.1415927f) * 2.0f;
  if (!std::isfinite(omega)) return std::nullopt;
  return omega;
}

int YCALC(MatrixSession& s) {
  // Without a frequency every capacitance and inductance would divide by
  // zero or vanish; nothing is computed from such a drawing.
  const std::optional<float> omega = angularFrequency(s.state);
  if (!omega) {
    s.ui.messageBox(s.text("Fehlermeldung", "Error Message"),
                    s.text("Steuerdaten Lastfluss: Netzfrequenz [Hz]\rfehlt oder ist ung\xFCltig!",
                           "Control data load flow: network frequency [Hz]\ris missing or invalid!"),
                    MessageIcon::Stop, MessageButtons::Ok);
    return 1;
  }
  const std::int32_t n = s.nodes.n;
  // Clearing first is needed because every entry only adds or subtracts stamps.
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) s.matrix.at(i, j) = {};
  Assembly assembly(s, matrixModelCode(s.dialog), *omega);
  // Each entry scans the whole table again, so the work grows with n² times the number of rows.
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j)
      if ((i == j ? assembly.diagonal(i) : assembly.offDiagonal(i, j)) != 0) return 1;
  return 0;
}

}  // namespace kalviro
