/*
 * Drives the step-by-step display of the triangular factorisation. DREIFKT collects the matrix
 * nodes, resets the FactorisationStore and finds the slack or fault node. It then calls DMAIN,
 * which computes all elimination steps once and fills the matrix cells of the current step through
 * DPLOT. DNEXT and DPREV move currentStep through the stored steps and the button flags. Past the
 * last matrix step, DNEXT hands over to the node-voltage or branch-current view and DVEND steps
 * the counter back. KSPLOT and DVPLOT give the texts of one result row or cell, and ITVERLAUF
 * draws the voltage magnitudes of every load-flow iteration.
 */
#include "matrix_tool/triangularisation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "text/fortran_number.h"
#include "matrix_tool/admittance_tool.h"
#include "matrix_tool/display.h"
#include "matrix_tool/factorisation_messages.h"
#include "matrix_tool/lf_factorisation.h"
#include "matrix_tool/node_selection.h"
#include "matrix_tool/sc_factorisation.h"
#include "plotlib/plot_library.h"

namespace kalviro {

namespace {

// A number field with its leading and trailing blanks removed.
std::string trimmedField(const std::string& field) {
  // A field of blanks only, or an empty one, gives an empty string.
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return std::string(trimRight(std::string_view(field).substr(first)));
}

std::string realText(const std::string& t, bool exponential) {
  // A non-negative value gets two leading blanks and a negative one a single blank. In exponential
  // form a 0 is put after the minus sign.
  if (t.empty() || t[0] != '-') return "  " + t;
  return exponential ? " -0" + t.substr(1) : " " + t;
}

std::string imagText(const std::string& t, bool exponential) {
  // The imaginary part is written with +j or −j in place of its own sign. In exponential form −j
  // is followed by a 0 as well.
  if (t.empty() || t[0] != '-') return "+j" + t;
  return (exponential ? "-j0" : "-j") + t.substr(1);
}

// A zero is no negative value, whatever its sign bit.
float unsignedZero(float v) { return v + 0.0f; }
// Under the default rounding −0.0 + 0.0 is +0.0, so a negative zero is never printed as "-0".
Complex32 unsignedZeros(const Complex32& z) { return {unsignedZero(z.re), unsignedZero(z.im)}; }

std::string fixedOrE(float v, int decimals, bool exponential) {
  v = unsignedZero(v);
  // Both forms are written 8 characters wide and then trimmed. The exponential form ignores the
  // decimals asked for.
  return trimmedField(exponential ? fortran::writeE(v, 8, 2) : fortran::writeF(v, 8, decimals));
}

float magnitudeOf(const Complex32& z) { return std::sqrt(z.re * z.re + z.im * z.im); }

}  // namespace

std::int32_t Triangularisation::size() const {
  // The load flow shows only the reduced nodes; the short circuit shows every tool node.
  return loadFlow() ? static_cast<std::int32_t>(reducedNodes(f).size()) : f.toolNodeCount;
}

std::vector<Name8> Triangularisation::rowNames() const {
  if (loadFlow()) return reducedNodes(f);
  std::vector<Name8> names;
  // The fault node is moved to the end. Example: tool nodes A, F, B with fault node F give rows A,
  // B, F.
  for (std::int32_t i = 1; i <= f.toolNodeCount; ++i)
    if (!(f.toolNode(i) == f.slackFaultNode)) names.push_back(f.toolNode(i));
  names.push_back(f.slackFaultNode);
  return names;
}

// The load flow has one more matrix step than the short circuit, so its result view follows one
// step later.
std::int32_t resultStep(const Triangularisation& t) { return t.loadFlow() ? t.size() + 2 : t.size() + 1; }

int DREIFKT(MatrixSession& s, FactorisationStore& f, const TriangularisationViews& views) {
  const std::int32_t registered = s.state.doc.nodeNames.count();
  // Outside 1 to kMaxMatrixNodes the factorisation is not opened. The answer 2 is returned on
  // every path.
  if (registered < 1 || registered > kMaxMatrixNodes) return 2;
  std::int32_t threeWinding = 0;
  const std::vector<Name8> names = collectMatrixNodeNames(s.state, threeWinding);
  const std::int32_t count = static_cast<std::int32_t>(names.size());
  if (count < 1 || count > kMaxMatrixNodes) return 2;
  f.toolNodeCount = count;
  f.toolNodeNames = {};
  for (std::int32_t i = 0; i < count; ++i) f.toolNodeNames.at(static_cast<std::size_t>(i)) = names[static_cast<std::size_t>(i)];

  // Each opening starts at step 1 with Previous disabled, fixed-point format and no warning yet
  // shown.
  f.prevStepEnabled = 0;
  f.nextStepEnabled = 1;
  f.currentStep = 1;
  f.removedNodeCount = 0;
  f.fixedPointFormat = 1;
  f.floatingPointFormat = 0;
  f.stepText.clear();
  f.nodeText.clear();
  f.fileMessage.clear();
  f.lineFaultNode.clear();
  // A fault node of an earlier opening must not stand in for a missing one.
  f.slackFaultNode.clear();
  f.sc = ScResultBlock{};
  f.gtypeHintPending = 1;
  f.iterationAborted = 0;
  f.complete = false;
  f.branchWarningShown = false;
  f.drawingBaseName = drawingBaseName(s.state.file.drawingPath);
  f.resultFileName = Name8::truncated(f.drawingBaseName.view().substr(0, 8));

  const bool loadFlow = s.dialog.modeLf == 1;
  if (s.state.doc.faults.faultLocationCount > 0) {
    if (DFAULTNAM(s, f) != 0) return 2;
    // In the short circuit the branch search runs only once a fault node was found.
    // removedNodeCount is then reset, because no node is dropped from the short-circuit equations.
    if (!loadFlow && !f.slackFaultNode.isBlank() && SEARCH_BRANCH(s, f) != 0) return 2;
    if (!loadFlow) f.removedNodeCount = 0;
  }
  if (loadFlow) {
    if (DSLACKNAM(s, f) != 0) return 2;
    // A feeder at a transformer's star point feeds no node of the equations.
    if (std::find(names.begin(), names.end(), f.slackFaultNode) == names.end()) {
      DSLACKERROR(s);
      return 2;
    }
  } else if (f.slackFaultNode.isBlank() ||
             std::find(names.begin(), names.end(), f.slackFaultNode) == names.end()) {
    missingFaultNode(s);
    return 2;
  }
  // The slack may share its node with the fault location: what is left
  // out is what the equations lack.
  Triangularisation t{s, f, views};
  // Example: 12 matrix nodes of which the equations keep 10 give 2 removed nodes.
  if (loadFlow) f.removedNodeCount = count - t.size();

  DMAIN(t);
  // A failure other than a diverged iteration has already shown its message, so the dialog does
  // not open.
  if (!f.complete && f.iterationAborted == 0) return 2;
  if (views.dialog) views.dialog(t);
  return 2;
}

int DMAIN(Triangularisation& t) {
  FactorisationStore& f = t.f;
  MatrixSession& s = t.s;
  f.baseVoltageText = FixedText<36>::truncated(s.text("Ur des Elements", "Vr of Element"));
  f.powerUnitText = FixedText<26>::truncated("[MVA]   (1 MVA - 100 GVA) ");
  const std::string number = std::to_string(f.currentStep);
  f.stepText = FixedText<10>::truncated(s.german() ? number + ". Schritt" : " Step " + number);
  std::string node(t.loadFlow() ? s.text("Slack-Knoten: ", "Slack node: ") : s.text("Fehler-Knoten: ", "Fault node: "));
  node += f.slackFaultNode.view();
  f.nodeText = FixedText<20>::truncated(node);
  f.fileMessage.clear();
  f.complete = false;
  int failed = 0;
  // The elimination runs only when the equivalent was built without error.
  if (t.loadFlow())
    failed = DCALC(s, f) != 0 || DFAKT(s, f) != 0;
  else
    failed = KSCALC(s, f) != 0 || KSFAKT(s, f) != 0;
  if (failed != 0) {
    // A diverged load flow has every step of its first iteration.
    if (f.iterationAborted == 1) DPLOT(t);
    return 0;
  }
  f.complete = true;
  DPLOT(t);
  return 2;
}

void DPLOT(Triangularisation& t) {
  FactorisationStore& f = t.f;
  const std::int32_t n = t.size();
  // Never beyond the steps the elimination stores.
  const std::int32_t step = std::clamp(f.currentStep, 1, std::min(n + 2, kMaxSteps));
  const bool exponential = t.exponential();
  for (std::int32_t i = 1; i <= n; ++i) {
    // Every step shown is taken from iteration 1.
    for (std::int32_t j = 1; j <= n; ++j) f.cell(i, j) = formatEntry(unsignedZeros(f.Y(1, step, i, j)), exponential);
    f.rhsCell(i) = formatEntry(unsignedZeros(f.V(1, step, i)), exponential);
  }
}

static void setStepText(Triangularisation& t) {
  const std::string number = std::to_string(t.f.currentStep);
  t.f.stepText = FixedText<10>::truncated(t.s.german() ? number + ". Schritt" : " Step " + number);
}

int DNEXT(Triangularisation& t) {
  FactorisationStore& f = t.f;
  const std::int32_t n = t.size();
  // currentStep never passes n + 2. Reaching n + 2 disables Next.
  if (f.currentStep < n + 2) ++f.currentStep;
  if (f.currentStep > 1) f.prevStepEnabled = 1;
  if (f.currentStep == n + 2) f.nextStepEnabled = 0;
  setStepText(t);
  const std::int32_t lastMatrixStep = t.loadFlow() ? n + 1 : n;
  if (f.currentStep <= lastMatrixStep) {
    DPLOT(t);
    return 2;
  }
  // An incomplete computation has no results to show. DVEND moves back, e.g. in a short circuit
  // with n = 3, from step 4 to step 3.
  if (f.iterationAborted == 1 || !f.complete) {
    if (f.iterationAborted == 1) DFKT_ABBR(t.s);
    DVEND(t);
    return 0;
  }
  // DVOLT and KSAMP step one further for their view and DVEND takes that back, so the counter ends
  // where DNEXT left it, with Next enabled.
  if (t.loadFlow())
    DVOLT(t);
  else
    KSAMP(t);
  return 2;
}

int DPREV(Triangularisation& t) {
  FactorisationStore& f = t.f;
  if (f.currentStep > 1) --f.currentStep;
  if (f.currentStep == 1) f.prevStepEnabled = 0;
  // Any step up to n enables Next again.
  if (f.currentStep <= t.size()) f.nextStepEnabled = 1;
  setStepText(t);
  DPLOT(t);
  return 2;
}

int DVEND(Triangularisation& t) {
  FactorisationStore& f = t.f;
  if (f.currentStep > 1) --f.currentStep;
  f.nextStepEnabled = 1;
  setStepText(t);
  return 0;
}

int DOPTION(Triangularisation& t, const std::function<void()>& show) {
  if (show) show();
  DMAIN(t);
  return 2;
}

// ---- short-circuit results ---------------------------------------------------------

std::int32_t shownBranchCount(const Triangularisation& t) {
  return std::min(t.f.sc.branchCount(), kShownBranches);
}

void KSAMP(Triangularisation& t) {
  // The branch warning appears at most once per opening, because DREIFKT clears
  // branchWarningShown.
  if (t.f.sc.branchCount() > kShownBranches && !t.f.branchWarningShown) {
    KS7_HW(t.s);
    t.f.branchWarningShown = true;
  }
  ++t.f.currentStep;
  if (t.views.currents) t.views.currents(t);
  DVEND(t);
}

CurrentTexts KSPLOT(const Triangularisation& t, std::int32_t i) {
  const ScResultBlock& sc = t.f.sc;
  // i counts branches from 1. at() throws for an index beyond the stored arrays.
  const std::size_t k = static_cast<std::size_t>(i - 1);
  const bool e = t.exponential();
  CurrentTexts texts;
  const Complex32 pu = sc.currentPu.at(k);
  texts.real = realText(fixedOrE(pu.re, 4, e), e);
  texts.imag = imagText(fixedOrE(pu.im, 4, e), e);
  texts.kiloAmperes = realText(fixedOrE(magnitudeOf(sc.currentKa.at(k)), 3, e), e);
  // The angle is always written in fixed-point form with three decimals.
  texts.angle = realText(fixedOrE(sc.angle.at(k), 3, false), false);
  texts.power = realText(fixedOrE(magnitudeOf(sc.power.at(k)), 1, e), e);
  return texts;
}

std::vector<PowerStationRow> powerStationRows(const MatrixSession& s) {
  const std::vector<Name8>& units = s.nodes.powerStationUnits;
  std::vector<PowerStationRow> rows;
  // Names are stored in pairs. Row u shows the second name of pair u before the first; e.g. four
  // names give rows (1: units[1], units[0]) and (2: units[3], units[2]). An odd last name is not
  // shown.
  for (std::size_t u = 1; 2 * u <= units.size(); ++u)
    rows.push_back({static_cast<std::int32_t>(u), units[2 * u - 1], units[2 * u - 2]});
  return rows;
}

// ---- load-flow results -------------------------------------------------------------

void DVOLT(Triangularisation& t) {
  ++t.f.currentStep;
  if (t.views.nodeVoltages) t.views.nodeVoltages(t);
  DVEND(t);
}

DisplayCell DVPLOT(const Triangularisation& t, std::int32_t it, std::int32_t k) {
  return formatEntry(unsignedZeros(t.f.lf.U(it, k)), t.exponential());
}

int ITOPT(Triangularisation& t, const std::function<void()>& show) {
  if (show) show();
  t.f.complete = false;
  // Only the load flow is recomputed. On a failure complete stays false and the answer is 0.
  if (DCALC(t.s, t.f) != 0 || DFAKT(t.s, t.f) != 0) return 0;
  t.f.complete = true;
  return 2;
}

void ITVERLAUF(const Triangularisation& t, PlotLibrary& plot) {
  const FactorisationStore& f = t.f;
  std::vector<Name8> names = reducedNodes(f);
  const std::int32_t np = static_cast<std::int32_t>(names.size());
  names.push_back(f.slackFaultNode);
  // One curve is drawn per reduced node, plus the slack node as the last curve.
  const std::int32_t curves = np + 1;
  const std::int32_t iterations = t.s.settings().iterations;
  const bool german = t.s.german();

  plot.GRAFSYS(0, german ? 1 : 2);
  int device = 1;
  plot.GINIT1(device);
  // When no output device is opened, nothing is drawn.
  if (device < 0) return;

  float low = f.lf.M(1, 1), high = f.lf.M(1, 1);
  for (std::int32_t k = 1; k <= curves; ++k)
    for (std::int32_t it = 1; it <= iterations; ++it) {
      low = std::min(low, f.lf.M(k, it));
      high = std::max(high, f.lf.M(k, it));
    }
  // The axis is widened to whole tenths plus a tenth on each side. Example: voltages from 0.953 to
  // 1.04 give 0.8 to 1.1.
  const float yLow = std::trunc(10.0f * low) / 10.0f - 0.1f;
  const float yHigh = std::trunc(10.0f * high) / 10.0f + 0.1f;

  float w = 0.0f, h = 0.0f;
  plot.WKSIZE(w, h);
  // The 20 by 13 drawing is scaled to fit the device's work area.
  plot.FACTOR(std::min(w / 20.0f, h / 13.0f) - 0.01f);
  plot.RAHMEN(0.0f, 0.0f, 20.0f, 13.0f);
  plot.SETFNT("ARIAL");
  plot.SETCHR(-0.5f, 999.0f, 0.0f, 0.0f, -999.0f);
  plot.OFFSET(3.0f, 2.0f);

  // The 16 cm x axis spans iterations − 1. Example: 17 iterations give one iteration per cm.
  const float perCmX = static_cast<float>(iterations - 1) / 16.0f;
  const float tenths = std::trunc(static_cast<float>(iterations) / 10.0f);
  // From 10 iterations on, ticks fall every trunc(iterations/10) iterations, converted to cm.
  // Example: 25 iterations give a tick every 2 iterations, that is every 1.333 cm.
  const float tickX = tenths >= 1.0f ? 16.0f * tenths / static_cast<float>(iterations - 1) : 1.0f;
  const float span = yHigh - yLow;
  const std::array<float, 6> xAxis{0.0f, 0.0f, 16.0f, 1.0f, perCmX, tickX};
  const std::array<float, 6> yAxis{0.0f, 0.0f, 10.0f, yLow, span / 10.0f, 10.0f / (span * 10.0f)};
  if (german) {
    plot.LINAX(1, xAxis, "Iterations Nr.", 14, 1);
    plot.LINAX(2, yAxis, "Knotenspg. (pu)", 15, -1);
  } else {
    plot.LINAX(1, xAxis, "Iteration No.", 13, 1);
    plot.LINAX(2, yAxis, "Nodevoltage (pu)", 16, -1);
  }
  const std::string letter = german ? "U" : "V";

  int colours = -1;
  plot.NEWPEN(colours);
  int pen = 1;
  float legendX = 3.0f, legendY = 1.0f;
  bool secondLine = false;
  std::vector<float> x(static_cast<std::size_t>(iterations)), y(static_cast<std::size_t>(iterations));
  for (std::int32_t it = 1; it <= iterations; ++it) x[static_cast<std::size_t>(it - 1)] = static_cast<float>(it - 1) / perCmX;
  for (std::int32_t k = 1; k <= curves; ++k) {
    int p = pen;
    plot.NEWPEN(p);
    for (std::int32_t it = 1; it <= iterations; ++it) {
      const std::size_t i = static_cast<std::size_t>(it - 1);
      // Voltages are mapped onto the 10 cm y axis from yLow: y = (M − yLow)/(span/10).
      y[i] = (f.lf.M(k, it) - yLow) / (span / 10.0f);
      plot.SYMBOL(x[i], y[i], 0.6f, "4", 0.0f, -1);
    }
    plot.LINES(x, y, iterations);
    const std::string_view name = names[static_cast<std::size_t>(k - 1)].trimmed();
    // The legend reads, e.g., "U3, name" for node 3 and "US, name" for the slack node; the English
    // text uses V.
    const std::string legend =
        letter + (k <= np ? fortran::writeI(k, 1) : std::string("S")) + ", " + std::string(name);
    plot.SYMBOL(legendX, legendY, 0.4f, legend, 0.0f, 4 + static_cast<int>(name.size()));
    legendX += 3.0f;
    if (k >= curves / 2 && !secondLine) {
      legendX = 3.0f;
      legendY = 0.5f;
      secondLine = true;
    }
    // Pens cycle from 1 up to the count NEWPEN left in colours.
    if (++pen > colours) pen = 1;
  }
  plot.ENDE();
}

}  // namespace kalviro
