// The windows of the factorisation tool: the stepping dialog shows the step
// of the store and follows its buttons, the options have their pages by
// mode, the currents window shows at most seven branches, and the node
// voltages show the first and the last iteration.

#include "matrix_tool/qt/triangularisation_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "matrix_tool/computation.h"
#include "matrix_tool/matrix_fixture.h"

namespace kalviro {
namespace {

using testing_support::MatrixDrawing;

// Collects the tab captions in order, so a page set is compared with its sequence.
QStringList tabTitles(const QTabWidget* pages) {
  QStringList titles;
  for (int i = 0; i < pages->count(); ++i) titles << pages->tabText(i);
  return titles;
}

// Builds a network feeder at A, lines A-B and B-C, and a model-V load at C, then registers the
// nodes for a load-flow matrix.
void buildLoadFlow(MatrixDrawing& d) {
  d.add(NET, {{{"A", "", "Q1"}, {"1.0", "0"}}, {{}, {"10", "10", "110", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"1", "1", "1", "", "", "10"}}});
  d.add(LIN, {{{"B", "C", "L2"}, {"1", "1", "2", "", "", "10"}}});
  d.add(LOD, {{{"C", "", "LD2"}, {"-1", "-0.5", "", "", "", "", "", "10", "V"}}});
  d.registerNodes();
}

// What a label shows, without the blanks that pad its fixed-width text.
QString shown(const QLabel* label) {
  // Only trailing blanks are removed, so expected strings keep the leading blanks of the
  // fixed-width text, as in "  0.7000".
  QString t = label->text();
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t;
}

// Opens the tool on the drawing and runs `body` in place of its dialog.
void withTool(MatrixDrawing& d, const std::function<void(Triangularisation&)>& body) {
  // resetMatrixDialog overwrites the dialog state. The mode and edition flags are copied back from
  // the saved state so that a prior shortCircuit call still holds.
  const MatrixDialogState saved = d.session.dialog;
  resetMatrixDialog(d.session);
  d.session.dialog.modeLf = saved.modeLf;
  d.session.dialog.modeSc = saved.modeSc;
  d.session.dialog.editionNone = saved.editionNone;
  d.session.dialog.editionIec60909_01 = saved.editionIec60909_01;
  d.session.dialog.editionIec909_88 = saved.editionIec909_88;
  ASSERT_EQ(YMAIN(d.session), 2);
  FactorisationStore store;
  TriangularisationViews views;
  int opened = 0;
  // The view hook replaces the real window with the test body, and the counter checks that DREIFKT
  // opened it exactly once.
  views.dialog = [&](Triangularisation& t) {
    ++opened;
    body(t);
  };
  DREIFKT(d.session, store, views);
  EXPECT_EQ(opened, 1);
}

TEST(TriangularisationDialog, ShowsTheStepAndFollowsItsButtons) {
  MatrixDrawing d;
  buildLoadFlow(d);
  withTool(d, [&](Triangularisation& t) {
    TriangularisationDialog dialog(t, {});
    EXPECT_EQ(dialog.windowTitle(), "Triangularization (pu)");
    // On step 1 there is nothing to go back to, so only the next button is enabled.
    EXPECT_FALSE(dialog.previousButton()->isEnabled());
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    EXPECT_EQ(shown(dialog.realLabel(1, 1)), "  0.7000");
    EXPECT_EQ(shown(dialog.imagLabel(1, 1)), "-j0.9000");
    EXPECT_EQ(shown(dialog.rhsRealLabel(2)), " -0.0100");
    EXPECT_EQ(shown(dialog.statusPane(0)), " Step 1");
    // The slack node is A, where the network feeder is placed.
    EXPECT_EQ(shown(dialog.statusPane(1)), "Slack node: A");
    dialog.nextButton()->click();
    EXPECT_EQ(shown(dialog.statusPane(0)), " Step 2");
    EXPECT_TRUE(dialog.previousButton()->isEnabled());
    // Step 2 shows a changed matrix: cell (1,1) now reads 1.0000 and cell (2,1) is exactly zero.
    EXPECT_EQ(shown(dialog.realLabel(1, 1)), "  1.0000");
    // A cell that is exactly zero is grey.
    EXPECT_FALSE(dialog.realLabel(2, 1)->isEnabled());
    EXPECT_TRUE(dialog.realLabel(2, 2)->isEnabled());
    dialog.previousButton()->click();
    EXPECT_EQ(shown(dialog.realLabel(1, 1)), "  0.7000");

    // Enter recomputes with the new base power at the step on screen.
    dialog.basePowerField()->setText("1000");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(t.s.settings().basePower, 1000.0);
    EXPECT_EQ(shown(dialog.realLabel(1, 1)), "  0.0700");
  });
}

TEST(FactorisationOptionsDialog, PagesByModeAndTheFormatRedrawsTheStep) {
  MatrixDrawing d;
  buildLoadFlow(d);
  withTool(d, [&](Triangularisation& t) {
    {
      // In load-flow mode the options have the iteration page first. The text name shows NET, the
      // name of the fixture's drawing file NET.KVR.
      FactorisationOptionsDialog options(t, {});
      EXPECT_EQ(tabTitles(options.pages()), (QStringList{"Iteration", "Matrix", "Save"}));
      EXPECT_EQ(options.textName()->text(), "NET");
      options.floatingPoint()->click();
      // Text format is switched off, which greys its name, and then switched back on, so only the
      // number format is changed when the dialog closes.
      options.textFormat()->click();  // off
      EXPECT_FALSE(options.textName()->isEnabled());
      options.textFormat()->click();
    }
    // Applying the options redraws the current step in floating point, so the same 0.7 now reads
    // 0.70E+00.
    DOPTION(t, {});
    EXPECT_EQ(t.f.cell(1, 1).realText.trimmed(), "  0.70E+00");
  });
  MatrixDrawing sc;
  // The short-circuit drawing places a feeder at B and a busbar at B with fault location F1, and
  // one fault location is counted.
  sc.add(NET, {{{"B", "", "Q1"}, {"1.0"}}, {{}, {"10", "10", "110", "", "", "", "1.1"}}});
  sc.add(BUS, {{{"B", "", "BB"}, {"10"}}, {{"F1"}, {"RST"}}});
  sc.state.doc.faults.faultLocationCount = 1;
  sc.registerNodes();
  // Model 1 applies no correction factor, which is why the power-stations button stays grey.
  sc.shortCircuit(1);
  withTool(sc, [&](Triangularisation& t) {
    FactorisationOptionsDialog options(t, {});
    // In short-circuit mode the iteration page is dropped.
    EXPECT_EQ(tabTitles(options.pages()), (QStringList{"Matrix", "Save"}));
    CurrentsWindow currents(t, {});
    EXPECT_EQ(currents.valueColumns(), 2);
    EXPECT_EQ(shown(currents.valueLabel(1, 1)), "-j1.1000");
    EXPECT_FALSE(currents.powerStationsButton()->isEnabled());  // without correction factors
  });
}

TEST(NodeVoltagesWindow, TheFirstAndTheLastIterationAndTheirOptions) {
  MatrixDrawing d;
  buildLoadFlow(d);
  withTool(d, [&](Triangularisation& t) {
    NodeVoltagesWindow window(t, {});
    EXPECT_EQ(window.windowTitle(), "Node Voltages (pu)");
    EXPECT_EQ(shown(window.lastIterationLabel()), "37");
    const DisplayCell first = DVPLOT(t, 1, 1);
    // Column 0 must show the same text that DVPLOT gives for the first iteration at node 1.
    EXPECT_EQ(shown(window.voltageLabel(0, 1)), QString::fromLatin1(first.realText.trimmed().data(), static_cast<int>(first.realText.trimmed().size())));
    EXPECT_EQ(shown(window.voltageLabel(0, 3)), "  1.0000");  // the slack
    t.s.settings().iterations = 12;
    // ITOPT returns 2 after the rerun, and refresh makes the window read the new last iteration.
    EXPECT_EQ(ITOPT(t, {}), 2);
    window.refresh();
    EXPECT_EQ(shown(window.lastIterationLabel()), "12");
  });
}

}  // namespace
}  // namespace kalviro
