#pragma once
// The data of the triangular factorisation tool, kept for the program's
// run: the tool's node list and the node its mode singles out, every
// elimination step of every load-flow iteration, the stepping state of the
// dialog, the short-circuit results and the node voltages of the
// iterations.  The dialog re-initialises what belongs to one opening.
//
// Indices are 1-based as the dialog and the files count them.  Matrices
// and right-hand sides hold 99 iterations of 10 steps of at most 8 rows;
// access outside those bounds throws rather than reading a neighbour.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "text/fixed_text.h"
#include "matrix_tool/complex32.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

inline constexpr std::int32_t kMaxIterations = 99;
inline constexpr std::int32_t kMaxSteps = 10;
inline constexpr std::int32_t kMaxBranches = 250;
// The currents window shows at most this many branches; the results and
// the files keep them all.
inline constexpr std::int32_t kShownBranches = 7;

// The currents of the short-circuit mode: entry 1 is the fault current at
// the fault node, entry k + 1 the current that branch k carries into it.
struct ScResultBlock {
  struct Branch {
    Name8 name;
    Name8 farEnd;  // the fault node itself for a branch to the reference
    Complex32 admittance;
  };
  std::vector<Branch> branches;  // at most kMaxBranches
  std::vector<Complex32> currentPu;
  std::vector<Complex32> currentKa;
  std::vector<float> angle;  // degrees
  std::vector<Complex32> power;  // MVA
  std::array<Complex32, kMaxMatrixNodes> nodeVoltage{};

  std::int32_t branchCount() const { return static_cast<std::int32_t>(branches.size()); }
};

// The node voltages of every load-flow iteration: position k = 1..n' of the
// reduced system, n' + 1 the slack.
struct LfIterationResults {
  std::vector<Complex32> voltage = std::vector<Complex32>(kMaxIterations * kMaxMatrixNodes);
  std::vector<float> magnitude = std::vector<float>(kMaxIterations * kMaxMatrixNodes);

  Complex32& U(std::int32_t it, std::int32_t k) { return voltage.at(index(it, k)); }
  const Complex32& U(std::int32_t it, std::int32_t k) const { return voltage.at(index(it, k)); }
  float& M(std::int32_t k, std::int32_t it) { return magnitude.at(index(it, k)); }
  float M(std::int32_t k, std::int32_t it) const { return magnitude.at(index(it, k)); }

 private:
  static std::size_t index(std::int32_t it, std::int32_t k) {
    if (it < 1 || it > kMaxIterations || k < 1 || k > kMaxMatrixNodes) throw std::out_of_range("iteration result");
    return static_cast<std::size_t>((it - 1) * kMaxMatrixNodes + (k - 1));
  }
};

struct FactorisationStore {
  // --- node list and selection -------------------------------------------------
  std::int32_t toolNodeCount = 0;
  std::array<Name8, kMaxMatrixNodes> toolNodeNames{};
  std::int32_t removedNodeCount = 0;
  Name8 lineFaultNode;
  // The slack node in the load flow, the fault node in the short circuit.
  Name8 slackFaultNode;
  // The short-circuit equivalent's node order: the fault node last.
  std::array<Name8, kMaxMatrixNodes> equivalentOrder{};

  // --- elimination steps ---------------------------------------------------------
  std::vector<Complex32> stepMatrix =
      std::vector<Complex32>(kMaxIterations * kMaxSteps * kMaxMatrixNodes * kMaxMatrixNodes);
  std::vector<Complex32> stepRhs = std::vector<Complex32>(kMaxIterations * kMaxSteps * kMaxMatrixNodes);

  Complex32& Y(std::int32_t it, std::int32_t step, std::int32_t r, std::int32_t c) {
    return stepMatrix.at(matrixIndex(it, step, r, c));
  }
  const Complex32& Y(std::int32_t it, std::int32_t step, std::int32_t r, std::int32_t c) const {
    return stepMatrix.at(matrixIndex(it, step, r, c));
  }
  Complex32& V(std::int32_t it, std::int32_t step, std::int32_t r) { return stepRhs.at(rhsIndex(it, step, r)); }
  const Complex32& V(std::int32_t it, std::int32_t step, std::int32_t r) const {
    return stepRhs.at(rhsIndex(it, step, r));
  }

  // --- stepping -----------------------------------------------------------------
  std::int32_t currentStep = 1;
  std::int32_t prevStepEnabled = 0;
  std::int32_t nextStepEnabled = 1;
  std::int32_t fixedPointFormat = 1;
  std::int32_t floatingPointFormat = 0;

  // --- load-flow run state --------------------------------------------------------
  Complex32 slackVoltage;
  std::int16_t gtypeHintPending = 1;
  std::array<float, kMaxMatrixNodes> gtypeReactivePower{};
  // The last load flow stopped on a voltage out of range.
  std::int16_t iterationAborted = 0;
  // The last computation of the open dialog ran to its end: only then are
  // there results to show or write.
  bool complete = false;
  // The currents window has warned that it shows only some branches.
  bool branchWarningShown = false;

  // --- names and texts --------------------------------------------------------------
  FixedText<30> drawingBaseName;
  Name8 resultFileName;
  FixedText<36> baseVoltageText;
  FixedText<26> powerUnitText;
  FixedText<10> stepText;
  FixedText<20> nodeText;
  FixedText<16> fileMessage;
  // The shown step: the matrix cells and the right-hand side.
  std::array<std::array<DisplayCell, kMaxMatrixNodes>, kMaxMatrixNodes> cells{};
  std::array<DisplayCell, kMaxMatrixNodes> rhsCells{};

  ScResultBlock sc;
  LfIterationResults lf;

  DisplayCell& cell(std::int32_t i, std::int32_t j) {
    return cells.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
  }
  const DisplayCell& cell(std::int32_t i, std::int32_t j) const {
    return cells.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
  }
  DisplayCell& rhsCell(std::int32_t i) { return rhsCells.at(static_cast<std::size_t>(i - 1)); }
  const DisplayCell& rhsCell(std::int32_t i) const { return rhsCells.at(static_cast<std::size_t>(i - 1)); }
  const Name8& toolNode(std::int32_t i) const { return toolNodeNames.at(static_cast<std::size_t>(i - 1)); }

 private:
  static void check(std::int32_t it, std::int32_t step, std::int32_t r) {
    if (it < 1 || it > kMaxIterations || step < 1 || step > kMaxSteps || r < 1 || r > kMaxMatrixNodes)
      throw std::out_of_range("factorisation step");
  }
  static std::size_t rhsIndex(std::int32_t it, std::int32_t step, std::int32_t r) {
    check(it, step, r);
    return static_cast<std::size_t>(((it - 1) * kMaxSteps + (step - 1)) * kMaxMatrixNodes + (r - 1));
  }
  static std::size_t matrixIndex(std::int32_t it, std::int32_t step, std::int32_t r, std::int32_t c) {
    check(it, step, c);
    return rhsIndex(it, step, r) * kMaxMatrixNodes + static_cast<std::size_t>(c - 1);
  }
};

}  // namespace kalviro
