#pragma once
// The triangular factorisation tool (DREIFKT), opened from the
// admittance-matrix dialog in its mode: it shows the Gauss elimination of
// the network equations step by step, in the load flow (the slack taken
// out, a fixed number of iterations) or in the three-phase short circuit
// (the fault node last), and after the last step the results: the node
// voltages with their iteration plot, or the short-circuit currents.
//
// The windows are shown through TriangularisationViews; everything they
// show and every answer to their buttons is here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "matrix_tool/factorisation_store.h"
#include "matrix_tool/matrix_session.h"

namespace kalviro {

class PlotLibrary;
struct Triangularisation;

struct TriangularisationViews {
  // Each shows its window modally and returns when it is closed.
  std::function<void(Triangularisation&)> dialog;
  std::function<void(Triangularisation&)> currents;
  std::function<void(Triangularisation&)> nodeVoltages;
};

struct Triangularisation {
  MatrixSession& s;
  FactorisationStore& f;
  TriangularisationViews views;

  bool loadFlow() const { return s.dialog.modeLf == 1; }
  // The size of the equations: the tool's nodes without the removed ones.
  std::int32_t size() const;
  // The equations' nodes in row order: without the slack and the line-fault
  // node in the load flow, with the fault node last in the short circuit.
  std::vector<Name8> rowNames() const;
  bool exponential() const { return f.fixedPointFormat != 1; }
};

// Returns 2.  The dialog opens only for 1 to 8 nodes (internal star nodes
// included) and a node its mode needs (slack, or fault node), and when the
// first computation gave steps to show.
int DREIFKT(MatrixSession& s, FactorisationStore& f, const TriangularisationViews& views);

// Computes the mode's steps and shows the current step: 2, or 0 after a
// failure (its message shown).  A diverged load flow still shows its step.
int DMAIN(Triangularisation& t);
// One step forward; after the last matrix step the results (or, for a
// diverged load flow, its message, and 0: the dialog closes).  The step
// never rises above the one that shows the results.
int DNEXT(Triangularisation& t);
int DPREV(Triangularisation& t);
// The close of a result window: one step back (never below 1), Next on.
int DVEND(Triangularisation& t);
// The texts of the current step.
void DPLOT(Triangularisation& t);
// The options dialog, then a recomputation at the step on screen.
int DOPTION(Triangularisation& t, const std::function<void()>& show);

// The step after the last matrix step, which opens the results.
std::int32_t resultStep(const Triangularisation& t);

// --- short-circuit results -------------------------------------------------------
// The currents window: a warning when it cannot show every branch, then the
// window.
void KSAMP(Triangularisation& t);
// What the currents window shows of entry i (1 the fault node, k + 1
// branch k): the per-unit current's real and imaginary part, the kA
// magnitude, the angle in degrees and the power's magnitude.
struct CurrentTexts {
  std::string real, imag, kiloAmperes, angle, power;
};
CurrentTexts KSPLOT(const Triangularisation& t, std::int32_t i);
std::int32_t shownBranchCount(const Triangularisation& t);
// The rows of the power-station units window: number, generator,
// transformer; empty for no unit.
struct PowerStationRow {
  std::int32_t number;
  Name8 generator;
  Name8 transformer;
};
std::vector<PowerStationRow> powerStationRows(const MatrixSession& s);

// --- load-flow results --------------------------------------------------------------
void DVOLT(Triangularisation& t);
// The texts of voltage U(it, k).
DisplayCell DVPLOT(const Triangularisation& t, std::int32_t it, std::int32_t k);
// The iteration options, then the computation again: 2, or 0 when it
// failed and the node-voltage window closes.
int ITOPT(Triangularisation& t, const std::function<void()>& show);
// The node-voltage magnitudes of every iteration, plotted on the monitor
// device; returns when the plot window is closed.
void ITVERLAUF(const Triangularisation& t, PlotLibrary& plot);

}  // namespace kalviro
