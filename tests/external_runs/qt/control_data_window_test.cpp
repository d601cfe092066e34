// The control data dialog on the screen: a tab per record, a box where a
// label shows a field, headings without one, the highlighted field, typing,
// F1 and the way out.

#include "external_runs/qt/control_data_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "external_runs/control_data_labels.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

struct Scene {
  Scene() {
    LabelRoutines routines = LabelRoutines::pageCountsOnly();
    routines.bySlot[CONTROL_DATA_SLOT] = controlDataLabelRoutine();
    INITTEXT(state.labels, routines, Language::English, ui);
    DEFAULTS(state);
  }
  AppState state;
  ScriptedInteraction ui;
  std::vector<int> topics;
};

TEST(ControlDataWindow, ShowsTheRecordsOfItsSheetWithTheirFieldsAndHeadings) {
  Scene scene;
  ControlDataSheet sheet(scene.state, CONTROL_SHEET_SIMULATION, 1, 0, 0);
  ASSERT_TRUE(sheet.prepare(scene.ui));
  ControlDataWindow w(sheet, scene.state.texts, [&](int topic) { scene.topics.push_back(topic); });
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.windowTitle(), "VASTRON control data");
  ASSERT_EQ(w.tabs()->count(), 3);
  EXPECT_EQ(w.tabs()->tabText(1), "IEC short circuit");
  EXPECT_EQ(w.tabs()->currentIndex(), 1);
  // The IEC page: a heading without a box above the c-factors of low
  // voltage networks; the frequency's box holds its text.
  EXPECT_EQ(w.field(2, controlParamLine(3)), nullptr);
  ASSERT_NE(w.label(2, controlParamLine(3)), nullptr);
  EXPECT_EQ(w.label(2, controlParamLine(3))->text(), " LV network (Un < 1 kV): ");
  ASSERT_NE(w.field(2, controlParamLine(1)), nullptr);
  EXPECT_EQ(w.field(2, controlParamLine(1))->text(), "50.");
  EXPECT_EQ(w.field(2, controlParamLine(2)), nullptr);  // no label: no field
  EXPECT_EQ(w.field(2, controlParamLine(4))->maxLength(), 6);

  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_EQ(scene.topics, std::vector<int>{71});
}

TEST(ControlDataWindow, TypingGoesIntoTheSheetAndOkAcceptsIt) {
  Scene scene;
  scene.state.file.savedFlag = 1;
  ControlDataSheet sheet(scene.state, CONTROL_SHEET_SIMULATION, 0, kControlFieldParam, 4);
  ASSERT_TRUE(sheet.prepare(scene.ui));
  ControlDataWindow w(sheet, scene.state.texts, {});
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QLineEdit* endTime = w.field(1, controlParamLine(4));
  ASSERT_NE(endTime, nullptr);
  EXPECT_TRUE(endTime->hasFocus());
  EXPECT_EQ(endTime->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_NE(w.field(1, controlParamLine(5))->palette().color(QPalette::Base), QColor(Qt::yellow));
  QTest::keyClicks(endTime, "0.5");
  // Text without a Windows-1252 form is not taken.
  for (const char* typed : {"\xE2\x82\xAC", "\xE4\xB8\x80"}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(typed));
    QApplication::sendEvent(w.field(1, controlParamLine(5)), &press);
  }
  EXPECT_EQ(sheet.text(1, controlParamLine(4)), "0.5   ");
  w.okButton()->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  sheet.accept();
  EXPECT_EQ(scene.state.doc.control.record(CTL_SIMULATION).param[3], "0.5");
  EXPECT_EQ(scene.state.doc.control.record(CTL_SIMULATION).param[4].view(), "\x80     ");
}

}  // namespace
}  // namespace kalviro
