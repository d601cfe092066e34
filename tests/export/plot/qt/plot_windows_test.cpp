// The plot-data dialogs on the screen: the rows show the controller's
// lists through one model per list, a kind chosen in a row's list
// refills it, F1 opens the dialog's topic, and the caption box hands its
// lines over with CR LF.

#include "export/plot/qt/plot_windows.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>

#include "export/plot/plot_kinds.h"
#include "platform/scripted_interaction.h"

namespace kalviro::plot {
namespace {

struct Scene {
  Scene() {
    CLEAR(state);
    DEFAULTS(state);
    for (int i = 0; i < 2000; ++i) state.doc.nodeNames.add(Name8::truncated("N" + std::to_string(i)));
  }
  AppState state;
  ScriptedInteraction ui;
  std::vector<int> topics;
};

TEST(TimeCurveWindow, RowsShareTheListModelsAndFollowTheKindList) {
  Scene scene;
  for (int n = 1; n <= 36; ++n) {
    scene.state.doc.plot.curve(n).kind = 2;
    scene.state.doc.plot.curve(n).firstName = Name8::truncated("N" + std::to_string(n));
  }
  TimeCurveDialog dialog(scene.state);
  TimeCurveWindow w(dialog, scene.ui, [&](int topic) { scene.topics.push_back(topic); }, nullptr);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), "VASTRON time curve");
  EXPECT_EQ(w.tabs()->tabText(5), "Plot  6");
  CurveRowWidgets& rows = w.rowWidgets();
  EXPECT_EQ(rows.row(1).list1->model(), rows.row(36).list2->model());
  EXPECT_EQ(rows.row(1).list1->count(), 2001);
  EXPECT_EQ(rows.row(7).list1->currentText(), "N7");
  EXPECT_EQ(rows.row(7).unit->text(), "[kV]");

  // Row 2 becomes a speed governor: its boxes stand where the lists were.
  rows.row(2).kind->setCurrentIndex(7);
  EXPECT_EQ(dialog.rows().row(2).kind, 8);
  EXPECT_FALSE(rows.row(2).list1->isVisibleTo(&w));
  EXPECT_TRUE(rows.row(2).edit1->isVisibleTo(&w));
  QTest::keyClicks(rows.row(2).edit1, "AVR1");
  EXPECT_EQ(dialog.rows().row(2).typed1.trimmed(), "AVR1");

  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_EQ(scene.topics, std::vector<int>{kHelpTimeCurves});
}

TEST(CaptionWindow, LinesGoOverWithCrLfAndCharactersWithoutCodeAreRefused) {
  Scene scene;
  scene.state.doc.plot.caption[0] = FixedText<70>::truncated("A");
  scene.state.doc.plot.caption[2] = FixedText<70>::truncated("C");
  CaptionDialog dialog(scene.state);
  CaptionWindow w(dialog, scene.state.texts, {}, nullptr);
  EXPECT_EQ(w.editor()->toPlainText(), "A\nC");
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.editor()->moveCursor(QTextCursor::End);
  QTest::keyClick(w.editor(), Qt::Key_Return);
  w.editor()->insertPlainText(QString::fromUtf8("\xC3\xBC"));
  w.editor()->insertPlainText(QString::fromUtf8("\xE2\x9C\x93"));  // a check mark has no code
  EXPECT_EQ(w.editor()->toPlainText(), QString::fromUtf8("A\nC\n\xC3\xBC"));
  w.accept();
  EXPECT_EQ(dialog.text, "A\r\nC\r\n\xFC");
}

}  // namespace
}  // namespace kalviro::plot
