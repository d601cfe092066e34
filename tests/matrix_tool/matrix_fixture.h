#pragma once
// Small drawings for the matrix tool, built field by field as the data
// dialog leaves them: elements with the standard number of rows, their
// texts page by page, the node registry filled as placing fills it, and a
// session of the admittance-matrix dialog over them.

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/document.h"
#include "core/model/field_labels.h"
#include "matrix_tool/admittance_tool.h"
#include "matrix_tool/matrix_session.h"
#include "platform/scripted_interaction.h"

namespace kalviro::testing_support {

// One page of an element as typed: names 1 to 3, parameters 1 to 9, mid
// code and code; missing entries stay blank.
struct PageText {
  std::vector<std::string> names = {};
  std::vector<std::string> params = {};
  std::string mid = {};
  std::string code = {};
};

class MatrixDrawing {
 public:
  AppState state;
  ScriptedInteraction ui;
  MatrixSession session{state, ui};

  explicit MatrixDrawing(std::string_view frequency = "50.") {
    state.doc.control.record(CTL_RIMO_LOADFLOW).param[0] = Param6::fromBytes(frequency).value();
    state.matrixTool.basePower = 100.0;
    state.file.drawingPath = "/nowhere/NET.KVR";
    session.dialog = MatrixDialogState{};
    state.matrixTool.inductionMachineMarks = {0, 1};
  }

  // Appends an element; page i of `pages` fills its row i.  Returns the
  // head row.
  std::int32_t add(std::int32_t type, const std::vector<PageText>& pages) {
    ElementTable& t = state.doc.table;
    const std::int32_t h = t.appendElement(type, kStandardPageCounts[static_cast<std::size_t>(type)]);
    ++t.typeCounts[static_cast<std::size_t>(type)];
    for (std::size_t p = 0; p < pages.size(); ++p) fill(h + static_cast<std::int32_t>(p), pages[p]);
    return h;
  }

  void fill(std::int32_t row, const PageText& page) {
    ElementTable& t = state.doc.table;
    for (std::size_t i = 0; i < page.names.size(); ++i)
      t.name(row, static_cast<int>(i) + 1) = Name8::fromBytes(page.names[i]).value();
    for (std::size_t i = 0; i < page.params.size(); ++i)
      t.param(row, static_cast<int>(i) + 1) = Param6::fromBytes(page.params[i]).value();
    t.midcode(row) = Code2::fromBytes(page.mid).value();
    t.code(row) = Code2::fromBytes(page.code).value();
  }

  void param(std::int32_t row, int column, std::string_view text) {
    state.doc.table.param(row, column) = Param6::fromBytes(text).value();
  }

  // The node names of every live element's node cells, in table order, as
  // placing and the data dialog register them; then the matrix nodes.
  std::int32_t registerNodes() {
    const ElementTable& t = state.doc.table;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
      if (t.row(h).attr[1] <= 0) continue;
      for (const NodeCell& cell : nodeCellsOf(t.typeOf(h))) ADDNAM(state.doc, t.name(h + cell.rowOffset, cell.column).view());
    }
    return buildMatrixNodes(session);
  }

  // Short-circuit mode with the given correction model code (1 to 3).
  void shortCircuit(std::int32_t model) {
    MatrixDialogState& d = session.dialog;
    d.modeLf = 0;
    d.modeSc = 1;
    d.editionNone = model == 1 ? 1 : 0;
    d.editionIec60909_01 = model == 2 ? 1 : 0;
    d.editionIec909_88 = model == 3 ? 1 : 0;
  }

  // Runs a stamp on the element at `head`.
  template <typename Stamp>
  Complex32 stamp(std::int32_t head, Stamp&& call) {
    state.doc.table.curRow = head;
    Complex32 result{123.0f, 456.0f};
    EXPECT_EQ(call(result), 0);
    return result;
  }

  // The entry as an impedance in ohms: the per-unit admittance times the
  // base admittance Sb / U^2 of voltage u, inverted.
  std::complex<double> ohms(const Complex32& y, double u) const {
    const double yb = state.matrixTool.basePower / (u * u);
    return 1.0 / (std::complex<double>(y.re, y.im) * yb);
  }
  std::complex<double> entry(std::int32_t i, std::int32_t j) const {
    const Complex32& y = session.matrix.at(i, j);
    return {y.re, y.im};
  }
};

inline std::complex<double> value(const Complex32& y) { return {y.re, y.im}; }

// Relative closeness of two complex values (both parts against the larger
// magnitude).
inline ::testing::AssertionResult near(std::complex<double> actual, std::complex<double> expected, double relative) {
  const double scale = std::max(std::abs(expected), 1e-30);
  if (std::abs(actual - expected) <= relative * scale) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "actual (" << actual.real() << ", " << actual.imag() << ") expected ("
                                       << expected.real() << ", " << expected.imag() << ")";
}

}  // namespace kalviro::testing_support
