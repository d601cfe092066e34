/*
 * Tests the statistics dialog: its heading and summary counts, and a tree with the drawing's file
 * name at the root, one group per element kind and the element names below each group. It also
 * checks that a double click on an element opens its data dialog. STATISTIK runs modally through a
 * zero-delay timer and must redraw the drawing without moving the current element.
 */
#include "editor/qt/statistics_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "editor/editor_fixture.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;

struct StatisticsDialogFixture : EditorFixture {
  ScriptedInteraction ui;
  StatisticsDialogFixture() { state.file.drawingPath = "/nets/NORTH.KVR"; }
  // Adds an element, names it in column 3 of its head row, and raises the table's count for its
  // type.
  std::int32_t element(std::int32_t type, std::string_view name) {
    const std::int32_t h = add(type, 300, 300, 300, 300);
    state.doc.table.name(h, 3) = Name8::truncated(name);
    ++state.doc.table.typeCounts[static_cast<std::size_t>(type)];
    return h;
  }
};

TEST(StatisticsDialog, ShowsTheCountsAndTheTreeByKind) {
  StatisticsDialogFixture f;
  f.element(GEN, "G1");
  f.element(LOD, "L1");
  f.element(GEN, "G2");
  f.element(BUS, "B1");
  // One node name gives the summary's node count; no branches are added.
  f.state.doc.nodeNames.add(Name8::truncated("K1"));
  StatisticsDialog d(f.state, f.ui);
  EXPECT_EQ(d.windowTitle(), "Statistics");
  EXPECT_EQ(d.headingLabel()->text(), "The network contains");
  EXPECT_TRUE(d.headingLabel()->font().bold());
  EXPECT_EQ(d.summaryLabel()->text(), "  1 node(s) and 0 branch(es)");
  ASSERT_EQ(d.tree()->topLevelItemCount(), 1);
  const QTreeWidgetItem* drawing = d.tree()->topLevelItem(0);
  EXPECT_EQ(drawing->text(0), "NORTH.KVR");
  // Only generators and loads get groups here, each listing its elements in the order they were
  // added; the bus gets no group.
  ASSERT_EQ(drawing->childCount(), 2);
  EXPECT_EQ(drawing->child(0)->text(0), "2 generator(s)");
  ASSERT_EQ(drawing->child(0)->childCount(), 2);
  EXPECT_EQ(drawing->child(0)->child(0)->text(0), "G1");
  EXPECT_EQ(drawing->child(0)->child(1)->text(0), "G2");
  EXPECT_EQ(drawing->child(1)->text(0), "1 load(s)");
  EXPECT_EQ(drawing->child(1)->child(0)->text(0), "L1");
}

TEST(StatisticsDialog, ADoubleClickOnAnElementOpensItsDataDialog) {
  StatisticsDialogFixture f;
  f.element(GEN, "G1");
  const std::int32_t l1 = f.element(LOD, "L1");
  StatisticsDialog d(f.state, f.ui);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // Items are addressed by the dialog's own treeItem index.
  const auto doubleClick = [&](int item) {
    QTreeWidgetItem* i = d.treeItem(item);
    ASSERT_NE(i, nullptr);
    const QPoint at = d.tree()->visualItemRect(i).center();
    // Item views take a double click after the press that selects.
    QTest::mousePress(d.tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(d.tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(d.tree()->viewport(), Qt::LeftButton, {}, at);
    // Waiting past the double-click interval keeps the next press from joining this one.
    QTest::qWait(QApplication::doubleClickInterval() + 10);
  };
  // A group item opens nothing. An element item opens its data dialog, which the queued Ok answers
  // and which records the element's head row.
  doubleClick(2);  // the generators' group
  EXPECT_TRUE(f.ui.records().empty());
  f.ui.queueElementDialog(DialogResult::Ok);
  doubleClick(5);  // L1
  ASSERT_EQ(f.ui.records().size(), 1u);
  EXPECT_EQ(f.ui.records()[0].headRow, l1);
}

TEST(Statistik, RedrawsAfterwardsAndKeepsTheCurrentElement) {
  StatisticsDialogFixture f;
  f.element(GEN, "G1");
  f.element(GEN, "G2");
  f.state.doc.table.curRow = 1;
  // Clearing the recording device leaves only what STATISTIK draws.
  f.device.clear();
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<StatisticsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->okButton()->click();
  });
  EXPECT_EQ(STATISTIK(f.view, f.ui, nullptr), 2);
  EXPECT_EQ(f.state.doc.table.curRow, 1);
  EXPECT_EQ(testing_support::recordedCalls(f.device).size(), 2u) << "the whole drawing is drawn again";
}

}  // namespace
}  // namespace kalviro
