// The windows of the admittance-matrix tool: the settings dialogs keep
// what their controls changed however they are closed, and the matrix
// dialog shows the session and runs the computation from its controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "matrix_tool/computation.h"
#include "matrix_tool/matrix_fixture.h"
#include "matrix_tool/qt/admittance_dialog.h"
#include "matrix_tool/qt/matrix_commands.h"
#include "matrix_tool/qt/matrix_settings_dialogs.h"
#include "platform/qt/qt_user_interaction.h"
#include "support/counting_help.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

using testing_support::MatrixDrawing;

// Collects the tab captions in order, so that a comparison checks both which pages there are and
// their sequence.
QStringList tabTitles(const QTabWidget* pages) {
  QStringList titles;
  for (int i = 0; i < pages->count(); ++i) titles << pages->tabText(i);
  return titles;
}

// Types into a field and leaves it, as the user does.
void type(QLineEdit* field, const QString& text) {
  // setText alone does not emit editingFinished, so the signal is raised by hand to make the
  // dialog take or refuse the value.
  field->setText(text);
  emit field->editingFinished();
}

TEST(MatrixOptionsDialog, PagesByModeAndEveryChangeKeptWithoutOk) {
  MatrixDrawing d;
  // The export name is preset so that the edited file name starts from NET, which gives NETX after
  // one typed key.
  d.session.dialog.exportName = FixedText<30>::truncated("NET");
  {
    MatrixOptionsDialog dialog(d.session, {});
    EXPECT_EQ(tabTitles(dialog.pages()), (QStringList{"Matrix", "Iteration", "Save", "General"}));
    dialog.floatingPoint()->click();
    dialog.siemens()->click();
    type(dialog.iterationField(), "55");
    type(dialog.convergenceField(), "3.5");
    // Both refused entries must leave the field showing the last accepted text, 55 and 3.5.
    type(dialog.iterationField(), "5");    // below 10: refused
    type(dialog.convergenceField(), "11");  // above 10: refused
    EXPECT_EQ(dialog.iterationField()->text(), "55");
    EXPECT_EQ(dialog.convergenceField()->text(), "3.5");
    // Text format is turned off and table format on, so only the table name stays editable; the
    // marks are checked as {0, 1} below.
    dialog.textFormat()->click();   // off
    dialog.tableFormat()->click();  // on
    EXPECT_FALSE(dialog.textName()->isEnabled());
    EXPECT_TRUE(dialog.tableName()->isEnabled());
    // Typing into the table name also changes the text name, because both show the one shared
    // export name.
    QTest::keyClicks(dialog.tableName(), "X");
    EXPECT_EQ(dialog.textName()->text(), "NETX");
    dialog.showErrors()->click();
    dialog.show();
    // The dialog is destroyed at the end of this block without OK; the checks below show that
    // every change already reached the session and the settings.
    dialog.close();  // the window's own close, not OK
  }
  const MatrixDialogState& g = d.session.dialog;
  const MatrixToolSettings& m = d.state.matrixTool;
  // The floating-point click is stored as formatExponential 1, and the siemens click as
  // unitSiemens 1 with unitPu 0.
  EXPECT_EQ(g.formatExponential, 1);
  EXPECT_EQ(g.formatFixed, 0);
  EXPECT_EQ(g.unitSiemens, 1);
  EXPECT_EQ(g.unitPu, 0);
  EXPECT_EQ(m.iterations, 55);
  EXPECT_EQ(m.convergenceFactor, 3.5);
  EXPECT_EQ(m.exportMarks, (std::array<std::int32_t, 2>{0, 1}));
  EXPECT_EQ(g.exportName.trimmed(), "NETX");
  // The showErrors click leaves error messages off, while related information stays on.
  EXPECT_EQ(m.showErrorMessages, 0);
  EXPECT_EQ(m.showRelatedInformation, 1);

  // In short-circuit mode the iteration page is dropped, leaving three pages.
  d.shortCircuit(2);
  MatrixOptionsDialog inShortCircuit(d.session, {});
  EXPECT_EQ(tabTitles(inShortCircuit.pages()), (QStringList{"Matrix", "Save", "General"}));
}

TEST(MatrixOptionsDialog, SaveWritesTheFilesAndTellsTheMatrixDialog) {
  testing_support::TempDir dir;
  MatrixDrawing d;
  // Saving writes into this folder, where NET.adm is expected under the export name.
  d.state.file.currentFolder = dir.path().string() + "/";
  d.session.dialog.exportName = FixedText<30>::truncated("NET");
  d.session.nodes.n = 1;
  int told = 0;
  // The callback counts how many times the matrix dialog is told; a save must tell it exactly
  // once.
  MatrixOptionsDialog dialog(d.session, [&] { ++told; });
  dialog.saveButton()->click();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "NET.adm"));
  EXPECT_EQ(d.session.dialog.statusMessage.trimmed(), "Data saved!");
  EXPECT_EQ(told, 1);
}

TEST(ShortCircuitParameterDialog, EveryChangeKeptAndTheVoltageFactorsGreyUntilAShortCircuitRan) {
  MatrixDrawing d;
  d.shortCircuit(2);
  {
    ShortCircuitParameterDialog dialog(d.session);
    // cmaxEnabled is still unset, so both voltage-factor fields are grey but already show 1.05 and
    // 1.1.
    EXPECT_FALSE(dialog.cmaxLow()->isEnabled());
    EXPECT_EQ(dialog.cmaxLow()->text(), "1.05");
    EXPECT_EQ(dialog.cmaxHigh()->text(), "1.1");
    // Choosing the 1988 edition switches editionIec909_88 on and the other two edition flags off.
    dialog.edition(1)->click();  // 1988 edition
    dialog.showPassive()->click();
    dialog.lineCapacities()->click();
    // Excluding motors turns the fixture's induction-machine marks {0, 1} into {1, 0}.
    dialog.motorsExcluded()->click();
    // Rejecting the dialog still keeps these changes, as the checks after the second dialog show.
    dialog.reject();
  }
  d.session.dialog.cmaxEnabled = 1;
  {
    ShortCircuitParameterDialog dialog(d.session);
    ASSERT_TRUE(dialog.cmaxLow()->isEnabled());
    type(dialog.cmaxLow(), "1.0");
    // The value "x" is refused and cmaxHv keeps 1.1. It is held in single precision, so the check
    // compares against 1.1f widened to double.
    type(dialog.cmaxHigh(), "x");  // no number: the old value stays
    dialog.okButton()->click();
  }
  const MatrixDialogState& g = d.session.dialog;
  EXPECT_EQ(g.editionIec909_88, 1);
  EXPECT_EQ(g.editionIec60909_01, 0);
  EXPECT_EQ(g.editionNone, 0);
  EXPECT_EQ(d.state.matrixTool.showPassiveSeriesImpedances, 1);
  EXPECT_EQ(g.lineCapacitances, 1);
  EXPECT_EQ(d.state.matrixTool.inductionMachineMarks, (std::array<std::int32_t, 2>{1, 0}));
  EXPECT_EQ(g.cmaxLv, 1.0);
  EXPECT_EQ(g.cmaxHv, static_cast<double>(1.1f));
}

TEST(LoadFlowModelDialog, OneOfThreeTransformerModels) {
  MatrixDrawing d;
  LoadFlowModelDialog dialog(d.session);
  // The first transformer model starts checked.
  EXPECT_TRUE(dialog.model(0)->isChecked());
  dialog.model(2)->click();
  EXPECT_EQ(d.state.matrixTool.transformerModelMarks, (std::array<std::int32_t, 3>{0, 0, 1}));
  // The models act as exclusive radio buttons, so a second click on the checked one does not clear
  // it.
  dialog.model(2)->click();  // clicking the one that is on keeps it on
  EXPECT_EQ(d.state.matrixTool.transformerModelMarks, (std::array<std::int32_t, 3>{0, 0, 1}));
}

// Breakers A-B and B-C: the entry between A and C is zero.
struct MatrixScene {
  MatrixDrawing d;
  MatrixScene() {
    d.add(BRK, {{{"A", "B", "Q1"}, {"1", "", "", "", "", "20"}}});
    d.add(BRK, {{{"B", "C", "Q2"}, {"1", "", "", "", "", "20"}}});
    // This fills the node registry for A, B and C and builds the matrix nodes; YMAIN must then
    // return 2, the same value the tool's other runs return.
    d.registerNodes();
    resetMatrixDialog(d.session);
    EXPECT_EQ(YMAIN(d.session), 2);
  }
};

TEST(AdmittanceMatrixDialog, ShowsTheCellsAndGreysTheZeroOnes) {
  MatrixScene scene;
  AdmittanceMatrixDialog dialog(scene.d.session, {});
  // The A-C cell is exactly zero, so both of its labels are disabled and the real part shows a
  // padded 0.0000.
  EXPECT_EQ(dialog.realLabel(1, 3)->text(), "  0.0000  ");
  EXPECT_FALSE(dialog.realLabel(1, 3)->isEnabled());
  EXPECT_FALSE(dialog.imagLabel(1, 3)->isEnabled());
  EXPECT_TRUE(dialog.realLabel(1, 2)->isEnabled());
  // The A-B label shows the first 10 characters of the session's own formatted text, so the dialog
  // does no formatting of its own.
  EXPECT_EQ(dialog.realLabel(1, 2)->text(), QString::fromLatin1(scene.d.session.dialog.cell(1, 2).realText.view().data(), 10));
  EXPECT_FALSE(dialog.baseVoltageField()->isEnabled());
  EXPECT_EQ(dialog.baseVoltageNote()->text(), "Vn of Element");
  EXPECT_FALSE(dialog.shortCircuitParameterButton()->isEnabled());
  // No triangular factorisation is installed: its button stays grey.
  EXPECT_FALSE(dialog.triangularisationButton()->isEnabled());
  // Status pane 1 names the load-flow mode.
  EXPECT_EQ(dialog.statusPane(1)->text(), " LF                 ");
}

TEST(AdmittanceMatrixDialog, ShortCircuitWithoutAFaultLocationClosesTheDialog) {
  MatrixScene scene;
  // The queued Ok answers the one message box. The dialog closes afterwards, and the message text
  // is the only recorded message.
  scene.d.ui.queueAnswer(MessageAnswer::Ok);
  AdmittanceMatrixDialog dialog(scene.d.session, {});
  dialog.show();
  dialog.shortCircuitButton()->click();
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_EQ(scene.d.ui.records().size(), 1u);
  EXPECT_EQ(scene.d.ui.records()[0].text, "Missing short circuit location!");
}

TEST(AdmittanceMatrixDialog, TheOptionsRecomputeWhenTheyClose) {
  MatrixScene scene;
  AdmittanceMatrixDialog::Actions actions;
  // The options button runs this action in place of the options dialog; the matrix dialog then
  // rereads the session.
  actions.options = [&] {
    // The user picks siemens in the options, then the matrix is computed
    // again.
    scene.d.session.dialog.unitPu = 0;
    scene.d.session.dialog.unitSiemens = 1;
    YMAIN(scene.d.session);
  };
  AdmittanceMatrixDialog dialog(scene.d.session, actions);
  dialog.show();
  dialog.optionsButton()->click();
  // After the options the dialog stays open and follows the new unit: base voltage is enabled,
  // base power is grey, and the status shows siemens.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.baseVoltageField()->isEnabled());
  EXPECT_FALSE(dialog.basePowerField()->isEnabled());
  EXPECT_EQ(dialog.statusPane(0)->text(), " Yad [S]  ");
}

TEST(MatrixCommands, TheMenuItemShowsTheMatrixOfTheDrawingAndKeepsTheCurrentElement) {
  MatrixScene scene;
  AppState& state = scene.d.state;
  // Row 2 is made current so the test can check that running the command leaves it unchanged.
  state.doc.table.curRow = 2;
  QtUserInteraction ui;
  testing_support::CountingHelp help;
  CommandRegistry registry;
  registerMatrixCommands(registry, state, ui, help, nullptr);
  QString shownEntry;
  // registry.run blocks in the modal dialog's event loop, so this zero-delay timer fires inside
  // that loop. It finds the dialog, reads the A-B cell and closes it; an ASSERT here only leaves
  // the lambda.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<AdmittanceMatrixDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownEntry = dialog->realLabel(1, 2)->text();
    dialog->closeButton()->click();
  });
  // The command returns 2 once the dialog has been closed from the timer.
  EXPECT_EQ(registry.run(Command::Amatrix), 2);
  EXPECT_EQ(shownEntry, QString::fromLatin1(scene.d.session.dialog.cell(1, 2).realText.view().data(), 10));
  EXPECT_EQ(state.doc.table.curRow, 2);
}

}  // namespace
}  // namespace kalviro
