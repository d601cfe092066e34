/*
 * Tests the meter data dialog and the controller behind it. Each test builds a scene from the
 * switchgear fixture in which a generator and a line share node K1 and a meter is attached there.
 * It then creates a MeterDialogController over the editor state and the meter's row, and a
 * MeterDataDialog over that controller. Widget changes go through the controller, which holds one
 * branch selection shared by all three result pages. The last test calls the meterDialog entry
 * point, which runs the dialog modally, so its clicks are queued on a zero-delay timer before the
 * call blocks.
 */
#include "element_data/results/qt/meter_data_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/results/meter_fields.h"
#include "elements/element_kinds.h"
#include "elements/meter_kind.h"
#include "elements/switchgear_fixture.h"
#include "platform/scripted_interaction.h"
#include "support/counting_help.h"

namespace kalviro {
namespace {

// A meter on generator G1's terminal at node K1, with a line L1 also at K1,
// labels of the language given.
struct MeterDialogScene : testing_support::SwitchgearFixture {
  // Scripted interaction passed both to INITTEXT and to meterDialog.
  ScriptedInteraction ui;
  // Table row of the meter; it stays 0 until the constructor adds the meter last.
  std::int32_t h = 0;

  // The language sets both the current-language index and the UiTexts. Language 1 gives the German
  // texts the first test checks, and the other tests use the default 0.
  explicit MeterDialogScene(std::int32_t language = 0) {
    registerMeterSymbols(symbols);
    state.currentLanguage = language;
    state.texts = UiTexts::forLanguage(language);
    // The label routines start with page counts only and get the meter labels added before
    // INITTEXT loads them into the state.
    LabelRoutines routines = LabelRoutines::pageCountsOnly();
    addMeterLabels(routines);
    INITTEXT(state.labels, routines, state.language(), ui);
    // Name slot 1 holds the element's node and slot 3 its own name, so the generator G1 sits at
    // K1.
    const std::int32_t g = add(GEN, 0, 0, 300, 300, kStandardPageCounts[GEN]);
    table().name(g, 1) = Name8::truncated("K1");
    table().name(g, 3) = Name8::truncated("G1");
    // The line runs from K1 (slot 1) to K2 (slot 2). This makes G1 and L1 the two branches at K1,
    // listed after a blank first row.
    const std::int32_t l = add(LIN, 300, 300, 600, 300, kStandardPageCounts[LIN]);
    table().name(l, 1) = Name8::truncated("K1");
    table().name(l, 2) = Name8::truncated("K2");
    table().name(l, 3) = Name8::truncated("L1");
    // The meter shares the generator's corners. After the insertion defaults, slot 3 names the
    // branch L1 and param 3 is "1", which the second test sees as list row 2 selected and
    // load-flow box 3 ticked.
    h = add(MET, 0, 0, 300, 300, kMeterPages);
    setMeterInsertionDefaults(table(), h);
    table().name(h, 3) = Name8::truncated("L1");
    table().param(h, 3) = Param6::truncated("1");
  }
};

// Marks {0, 0, 1} make ANSI the shown result kind, so the dialog opens on tab 2.
TEST(MeterDataDialog, ShowsTheNodeThePagesAndTheTextsOfTheLanguage) {
  MeterDialogScene s(1);
  s.state.options.resultKindMarks = {0, 0, 1};
  MeterDialogController c(s.state, s.h);
  MeterDataDialog d(c, s.state.texts, {});
  EXPECT_EQ(d.windowTitle(), "Messung");
  ASSERT_EQ(d.pages()->count(), 3);
  EXPECT_EQ(d.pages()->tabText(0), "Lastfluss");
  EXPECT_EQ(d.pages()->tabText(1), "Kurzschluss IEC");
  EXPECT_EQ(d.pages()->tabText(2), "Kurzschluss ANSI");
  EXPECT_EQ(d.pages()->currentIndex(), 2) << "opens on the kind shown";
  EXPECT_EQ(d.findChild<QLabel*>("node")->text(), "K1");
  EXPECT_EQ(d.cancelButton()->text(), "Abbruch");
  EXPECT_TRUE(d.okButton()->isDefault());
  EXPECT_EQ(d.box(MeterPage::LoadFlow, 1)->text(), "Spannungsbetrag [pu]");
  EXPECT_EQ(d.box(MeterPage::Iec, 5)->text(), "Ika\" [kA]");
  EXPECT_EQ(d.box(MeterPage::Ansi, 6)->text(), "Iint [kA]");
  // Boxes are numbered per page: load flow has no box 5, so box() returns null for it.
  EXPECT_EQ(d.box(MeterPage::LoadFlow, 5), nullptr);
  bool hint = false;
  // The hint is searched among all labels. It is built from UTF-8 bytes so that the non-ASCII
  // character compares equal under QString.
  for (const QLabel* l : d.findChildren<QLabel*>())
    hint = hint || l->text() == QString::fromUtf8("F1 f\xC3\xBCr Hilfe");
  EXPECT_TRUE(hint);
}

// Row 0 of each branch list is the blank entry and row 2 is L1. Changing the row in one list moves
// the other two.
TEST(MeterDataDialog, TheThreeListsShowOneChoiceAndGreyTheBranchQuantities) {
  MeterDialogScene s;
  MeterDialogController c(s.state, s.h);
  MeterDataDialog d(c, s.state.texts, {});
  QListWidget* flow = d.branchList(MeterPage::LoadFlow);
  ASSERT_EQ(flow->count(), 3);
  EXPECT_EQ(flow->item(0)->text(), "");
  EXPECT_EQ(flow->item(2)->text(), "L1");
  for (MeterPage p : {MeterPage::LoadFlow, MeterPage::Iec, MeterPage::Ansi})
    EXPECT_EQ(d.branchList(p)->currentRow(), 2);
  EXPECT_TRUE(d.box(MeterPage::LoadFlow, 3)->isChecked());
  EXPECT_TRUE(d.box(MeterPage::LoadFlow, 3)->isEnabled());

  d.branchList(MeterPage::Iec)->setCurrentRow(0);
  // The controller takes the list row as its selected index.
  EXPECT_EQ(c.state().selected, 0u);
  for (MeterPage p : {MeterPage::LoadFlow, MeterPage::Iec, MeterPage::Ansi}) {
    EXPECT_EQ(d.branchList(p)->currentRow(), 0);
    // Branch quantities start at box 3 on the load-flow page and at box 5 on the short-circuit
    // pages. With the blank row they are greyed out, while box 1 stays enabled.
    const int first = p == MeterPage::LoadFlow ? 3 : 5;
    EXPECT_FALSE(d.box(p, first)->isEnabled());
    EXPECT_FALSE(d.box(p, first + 1)->isEnabled());
    EXPECT_TRUE(d.box(p, 1)->isEnabled());
  }
  EXPECT_TRUE(d.box(MeterPage::LoadFlow, 3)->isChecked()) << "greyed boxes keep their tick";

  // Choosing a branch row again re-enables the branch boxes on every page.
  d.branchList(MeterPage::Ansi)->setCurrentRow(1);
  EXPECT_EQ(d.branchList(MeterPage::LoadFlow)->currentRow(), 1);
  EXPECT_TRUE(d.box(MeterPage::Iec, 6)->isEnabled());

  d.box(MeterPage::Iec, 2)->setChecked(true);
  // A tick made in the widget is visible through the controller's ticked().
  EXPECT_TRUE(c.ticked(MeterPage::Iec, 2));
}

// The third constructor argument is the help callback. The dialog is shown and exposed first so
// that the key press reaches it.
TEST(MeterDataDialog, F1AsksForHelp) {
  MeterDialogScene s;
  MeterDialogController c(s.state, s.h);
  int asked = 0;
  MeterDataDialog d(c, s.state.texts, [&asked] { ++asked; });
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  QTest::keyClick(&d, Qt::Key_F1);
  EXPECT_EQ(asked, 1);
}

using testing_support::CountingHelp;

// Edit mode plus curRow make meterDialog edit the existing meter row. The dialog is found through
// activeModalWidget once the modal loop is running.
TEST(MeterDataDialog, TheEntryPointStoresWhatOkConfirms) {
  MeterDialogScene s;
  CountingHelp help;
  s.state.edit.editMode = EDIT_MODIFY;
  s.table().curRow = s.h;
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<MeterDataDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->box(MeterPage::LoadFlow, 1)->setChecked(true);
    d->branchList(MeterPage::LoadFlow)->setCurrentRow(1);
    d->okButton()->click();
  });
  // OK returns 0. Row 1 of the list selects G1, so G1 is stored in slot 3, and ticking box 1
  // stores "1" in param 1.
  EXPECT_EQ(meterDialog(s.view, s.ui, help, nullptr), 0);
  EXPECT_EQ(s.table().name(s.h, 1).trimmed(), "K1");
  EXPECT_EQ(s.table().name(s.h, 3).trimmed(), "G1");
  // Param6 values are six characters wide and padded with spaces.
  EXPECT_EQ(s.table().param(s.h, 1).view(), "1     ");

  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<MeterDataDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->box(MeterPage::LoadFlow, 2)->setChecked(true);
    d->cancelButton()->click();
  });
  // Cancel returns -1 and leaves param 2 at its padded zero, even though box 2 was ticked.
  EXPECT_EQ(meterDialog(s.view, s.ui, help, nullptr), -1);
  EXPECT_EQ(s.table().param(s.h, 2).view(), "0     ");
}

}  // namespace
}  // namespace kalviro
