/*
 * Drives the Qt window of the element data dialog with simulated typing, clicks and keys, and
 * checks what reaches the element table and the scene's recorded actions. Each test adds an
 * element to the scene, builds a controller from a plan for that element, wraps it in a
 * DataDialogWindow with the scene's texts and actions, and shows the window before acting on it.
 * Fields and labels are addressed by sheet and value number. The controller collects the edits:
 * the tests expect the table to change after OK and to stay untouched after the close box.
 */
#include "element_data/dialog/qt/data_dialog_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "element_data/dialog/data_dialog_fixture.h"

namespace kalviro {
namespace {

using testing_support::DataDialogFixture;

// The window over the controller of element h, with the actions it reached.
struct DialogWindowScene : DataDialogFixture {
  // Help topics in the order F1 was pressed; the two counters below tally the calculator and
  // library actions so a test can see each one was reached.
  std::vector<int> topics;
  int calculatorRuns = 0;
  int libraryRuns = 0;

  // Every callback captures this, so the scene must outlive any window built from these actions.
  DataDialogActions actions() {
    DataDialogActions a;
    a.help = [this](int topic) { topics.push_back(topic); };
    a.calculator = [this] { ++calculatorRuns; };
    a.library = [this](LibraryElement&, QWidget*) { ++libraryRuns; };
    return a;
  }
  // The current row is set to h before planning; a three-winding transformer gets its own plan and
  // every other type the general one. With the default empty request no field is asked for.
  DataDialogController controllerOf(std::int32_t h, const FieldRequest& request = {}) {
    table().curRow = h;
    DialogPlan plan = table().typeOf(h) == TR3 ? planThreeWindingDialog(state, h, request)
                                                : planDataDialog(state, h, request);
    return DataDialogController(state, &ui, h, std::move(plan), request);
  }
};

// "K1" is typed into sheet 1, value 1, yet after the close box the controller is not accepted and
// the stored name stays blank.
TEST(DataDialogWindow, TheCloseBoxCountsAsCancelAndStoresNothing) {
  DialogWindowScene scene;
  const std::int32_t h = scene.add(GEN, {300, 300});
  DataDialogController c = scene.controllerOf(h);
  DataDialogWindow w(c, scene.state.texts, scene.actions());
  w.show();
  QTest::keyClicks(w.field(1, 1), "K1");
  w.close();
  EXPECT_EQ(w.closing(), DialogClose::CloseBox);
  EXPECT_FALSE(c.accepted());
  EXPECT_TRUE(scene.table().name(h, 1).isBlank());
}

TEST(DataDialogWindow, OkStoresWhatWasTypedAndTheActiveBox) {
  DialogWindowScene scene;
  const std::int32_t h = scene.add(BRK, {300, 300});
  DataDialogController c = scene.controllerOf(h);
  DataDialogWindow w(c, scene.state.texts, scene.actions());
  w.show();
  EXPECT_EQ(w.tabs(), nullptr);  // a breaker has one page
  // Value 3 of the single sheet is the name that OK stores; the table keeps it padded, hence the
  // trim when comparing.
  QTest::keyClicks(w.field(1, 3), "Q1");
  w.activeBox()->setChecked(false);
  w.okButton()->click();
  EXPECT_EQ(w.closing(), DialogClose::Ok);
  EXPECT_EQ(scene.table().name(h, 3).trimmed(), "Q1");
  EXPECT_FALSE(c.active());
}

TEST(DataDialogWindow, TheRequestedFieldIsYellowAndFocused) {
  DialogWindowScene scene;
  const std::int32_t h = scene.add(GEN, {300, 300});
  // Page 2, value 3.
  DataDialogController c = scene.controllerOf(h, {1, 3, 3});
  DataDialogWindow w(c, scene.state.texts, scene.actions());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The request names page 2, value 3, which is field 7 of sheet 2 and tab index 1. QTRY_COMPARE
  // retries, since the focus can arrive after the window is first exposed.
  QTRY_COMPARE(QApplication::focusWidget(), w.field(2, 7));
  EXPECT_EQ(w.tabs()->currentIndex(), 1);
  EXPECT_TRUE(w.field(2, 7)->styleSheet().contains("yellow"));
  EXPECT_FALSE(w.field(2, 6)->styleSheet().contains("yellow"));
}

TEST(DataDialogWindow, F1CalculatorAndLibraryReachTheirServices) {
  DialogWindowScene scene;
  const std::int32_t g = scene.add(GEN, {300, 300});
  DataDialogController c = scene.controllerOf(g);
  DataDialogWindow w(c, scene.state.texts, scene.actions());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // Tab index 6 is the seventh sheet, so one F1 press there must record topic 15.
  w.tabs()->setCurrentIndex(6);
  QTest::keyClick(&w, Qt::Key_F1);
  w.calculatorButton()->click();
  ASSERT_NE(w.libraryButton(), nullptr);
  w.libraryButton()->click();
  // The generator's seventh sheet shares the topic of the sixth.
  EXPECT_EQ(scene.topics, std::vector<int>{15});
  EXPECT_EQ(scene.calculatorRuns, 1);
  EXPECT_EQ(scene.libraryRuns, 1);

  const std::int32_t b = scene.add(BUS, {600, 300});
  DataDialogController busbar = scene.controllerOf(b);
  DataDialogWindow bw(busbar, scene.state.texts, scene.actions());
  // A busbar's window has no library button at all, so callers must check for null before clicking
  // it.
  EXPECT_EQ(bw.libraryButton(), nullptr);
}

TEST(DataDialogWindow, TheCurveFollowsTypingAndLeavesItsLabelsReadable) {
  DialogWindowScene scene;
  const std::int32_t h = scene.add(TRF, {300, 300});
  DataDialogController c = scene.controllerOf(h);
  DataDialogWindow w(c, scene.state.texts, scene.actions());
  w.show();
  ASSERT_NE(w.curvePicture(6), nullptr);
  const QImage empty = w.curvePicture(6)->pixmap().toImage();
  // For k = 1 sheet 5 field 5 gets "1" and sheet 6 field 5 gets "3"; for k = 2 fields 6 get "2"
  // and "6". The picture on sheet 6 must then differ from its empty state.
  for (int k = 1; k <= 2; ++k) {
    QTest::keyClicks(w.field(5, 4 + k), QString::number(k));
    QTest::keyClicks(w.field(6, 4 + k), QString::number(k * 3));
  }
  EXPECT_NE(w.curvePicture(6)->pixmap().toImage(), empty);
  // The "phi/phib(n) [pu]" labels end before the picture begins.
  QLabel* label = w.label(6, 5);
  EXPECT_TRUE(label->text().startsWith(QString::fromUtf8("\u03C6/\u03C6b(1)")));
  EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(label->text()), w.curvePicture(6)->x());
}

TEST(DataDialogWindow, ARelabelledRowIsShownWhole) {
  DialogWindowScene scene;
  const std::int32_t h = scene.add(TR3, {300, 300});
  DataDialogController c = scene.controllerOf(h);
  DataDialogWindow w(c, scene.state.texts, scene.actions());
  w.show();
  // Winding 2 (sheet 3) becomes the highest: its clock-number label gains
  // the autotransformer hint.
  QTest::keyClicks(w.field(1, 6), "10");
  // Voltages 10, 110 and 20 on sheets 1, 3 and 5 make winding 2 the highest.
  QTest::keyClicks(w.field(3, 6), "110");
  QTest::keyClicks(w.field(5, 6), "20");
  QLabel* clock = w.label(3, 13);
  EXPECT_TRUE(clock->text().contains("11,SPAR)"));
  // The relabelled text is longer than before, so the label must have grown to show it whole.
  EXPECT_GE(clock->width(), clock->fontMetrics().horizontalAdvance(clock->text()));
}

}  // namespace
}  // namespace kalviro
