/*
 * Drives the Qt side of the library: the icons, the main LibraryDialog built over a
 * LibraryController opened from a fixture, the small add, rename and folder dialogs, the import
 * dialog and the LIBRARY entry point. Each check clicks buttons or changes the tree's current
 * item, then looks at both the widgets and the controller's item list, so the link is covered in
 * both directions. Answers to questions are queued on the fixture's ui beforehand and counted
 * afterwards. Modal dialogs are driven from a zero-delay timer, which fires only once the dialog's
 * own event loop is running.
 */
#include "element_data/library/qt/library_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "element_data/library/library_fixture.h"
#include "element_data/library/qt/library_import_dialog.h"
#include "element_data/library/qt/library_small_dialogs.h"
#include "element_data/library/qt/library_widgets.h"

namespace kalviro {
namespace {

using testing_support::FakeElement;
using testing_support::fixtureBytes;
using testing_support::LibraryBytes;
using testing_support::LibraryFixture;
using testing_support::texts;

// Searches the whole tree by exact display text and returns the first match, or nullptr once the
// name is gone.
QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& name) {
  const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

// The loads of tree.lib in the library dialog.
struct TreeDialog {
  // Members are built in declaration order, and that order is needed: the controller uses the
  // fixture and the element, and the dialog uses the controller.
  LibraryFixture f;
  FakeElement e{LOD, 3};
  std::unique_ptr<LibraryController> c = f.open("tree.lib", e);
  LibraryDialog d{*c, f.state.texts};
};

TEST(LibraryIcons, ThreeDifferentPictures) {
  const QImage closed = paintLibraryIcon(LibraryIcon::ClosedBook, 16).toImage();
  const QImage open = paintLibraryIcon(LibraryIcon::OpenBook, 16).toImage();
  const QImage leaf = paintLibraryIcon(LibraryIcon::Leaf, 16).toImage();
  EXPECT_NE(closed, open);
  EXPECT_NE(open, leaf);
  EXPECT_NE(closed, leaf);
  // Only the centre pixel is checked for being drawn; the three pictures may differ anywhere.
  for (const QImage* image : {&closed, &open, &leaf}) {
    EXPECT_EQ(image->size(), QSize(16, 16));
    EXPECT_NE(image->pixelColor(8, 8).alpha(), 0) << "something is drawn in the middle";
  }
  // In these cases the third code letter picks the picture: 'A' gives the closed book, 'B' the
  // open book and 'C' the leaf.
  EXPECT_EQ(libraryIconOf(LibraryItem::truncated("ACAFolder")), LibraryIcon::ClosedBook);
  EXPECT_EQ(libraryIconOf(LibraryItem::truncated("BEBFolder")), LibraryIcon::OpenBook);
  EXPECT_EQ(libraryIconOf(LibraryItem::truncated("AECEntry")), LibraryIcon::Leaf);
}

TEST(LibraryDialog, ShowsTheKindsTreeButtonsAndStatus) {
  LibraryFixture f;
  f.install("tree.lib");
  FakeElement e(LOD, 3);
  auto c = f.open(e);
  ASSERT_TRUE(c);
  LibraryDialog d(*c, f.state.texts);
  EXPECT_EQ(d.windowTitle(), "Library - Loads");
  QTreeWidget* tree = d.tree();
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Households");
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
  // tree.lib stores this folder with an expanded 'E' code, but the listing collapses it before the
  // view is built.
  EXPECT_FALSE(tree->topLevelItem(0)->isExpanded()) << "every opening shows the folders collapsed";
  QTreeWidgetItem* pumps = tree->topLevelItem(1)->child(0);
  EXPECT_EQ(pumps->text(0), "Pumps");
  EXPECT_EQ(pumps->child(0)->text(0), "Pump 55 kW");
  // Item data keeps the item's 1-based slot in the controller's list: Households 1, Flat 2, House
  // 3, Industry 4, Pumps 5, Pump 55 kW 6.
  EXPECT_EQ(librarySlotOf(pumps->child(0)), 6);
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

  // The captions follow the Button enum's order, because the loop casts each index to a Button.
  const char* captions[] = {"Load",          "Save",          "Add",
                            "Delete",        "Element cut",   "Element paste",
                            "Directory insert", "Directory delete", "Rename object",
                            "Import",        "Exit",          "Abort-recovery"};
  for (int b = 0; b < LibraryDialog::kButtonCount; ++b)
    EXPECT_EQ(d.button(static_cast<LibraryDialog::Button>(b))->text(), captions[b]);
  EXPECT_TRUE(d.button(LibraryDialog::Cut)->isEnabled());
  // With nothing on the clipboard, Paste and Restore start disabled while Cut is available.
  EXPECT_FALSE(d.button(LibraryDialog::Paste)->isEnabled());
  EXPECT_FALSE(d.button(LibraryDialog::Restore)->isEnabled());
  EXPECT_EQ(d.fileValue()->text(), QString::fromStdString(f.path().string()));
  EXPECT_TRUE(d.clipboardValue()->text().isEmpty());
}

TEST(LibraryDialog, ButtonsActOnTheSelectedItemAndTheWindowFollows) {
  TreeDialog t;
  // The structured binding gives the aggregate's four members by reference.
  auto& [f, e, c, d] = t;
  d.tree()->setCurrentItem(findItem(d.tree(), "Flat 3 kW"));
  // Changing the view's current item moves the controller's selection, and Flat 3 kW is slot 2.
  EXPECT_EQ(c->selection(), 2);
  d.button(LibraryDialog::Cut)->click();
  EXPECT_EQ(findItem(d.tree(), "Flat 3 kW"), nullptr);
  EXPECT_EQ(d.clipboardValue()->text(), "Flat 3 kW");
  EXPECT_FALSE(d.button(LibraryDialog::Cut)->isEnabled());
  EXPECT_TRUE(d.button(LibraryDialog::Paste)->isEnabled());
  EXPECT_TRUE(d.button(LibraryDialog::Restore)->isEnabled());

  d.tree()->setCurrentItem(findItem(d.tree(), "Street lights"));
  // Pasting behind a top-level entry puts the item on the top level, and the selection stays on
  // the entry it was pasted behind.
  d.button(LibraryDialog::Paste)->click();
  QTreeWidgetItem* pasted = findItem(d.tree(), "Flat 3 kW");
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->parent(), nullptr) << "behind Street lights, on the top level";
  EXPECT_EQ(d.tree()->currentItem(), findItem(d.tree(), "Street lights"));
  EXPECT_TRUE(d.clipboardValue()->text().isEmpty());
}

TEST(LibraryDialog, OpeningAFolderInTheViewOpensItInTheTree) {
  TreeDialog t;
  auto& [f, e, c, d] = t;
  d.show();
  // Expanding in the view rewrites the item's code in the controller from "ACA" to "AEB" and swaps
  // the icon; collapsing turns the code back.
  d.tree()->expandItem(d.tree()->topLevelItem(0));
  EXPECT_EQ(c->items()[0].trimmed(), "AEBHouseholds");
  EXPECT_EQ(d.tree()->topLevelItem(0)->icon(0).pixmap(16).toImage(),
            libraryIcon(LibraryIcon::OpenBook).pixmap(16).toImage());
  d.tree()->collapseItem(d.tree()->topLevelItem(0));
  EXPECT_EQ(c->items()[0].trimmed(), "ACAHouseholds");
}

TEST(LibraryDialog, LoadClosesTheWindowAndTheClosingRunsOnce) {
  TreeDialog t;
  auto& [f, e, c, d] = t;
  d.show();
  d.tree()->setCurrentItem(findItem(d.tree(), "House 8 kW"));
  d.button(LibraryDialog::Cut)->click();
  d.tree()->setCurrentItem(findItem(d.tree(), "Flat 3 kW"));
  // Load with an entry on the clipboard asks one question, and the queued No answers it.
  f.ui.queueAnswer(MessageAnswer::No);  // the cut entry stays in its file
  d.button(LibraryDialog::Load)->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(e.loaded, (std::vector<int>{1, 2, 3}));
  // Rejecting the already accepted dialog must not run the closing again, so no queued answer is
  // used and no second message appears.
  d.reject();
  EXPECT_EQ(f.ui.pendingAnswers(), 0u);
  EXPECT_EQ(f.messages().size(), 1u) << "asked once about the cut entry";
}

TEST(LibraryDialog, SmallDialogsTakeNamesOfTheFile) {
  AppState s;
  s.texts = UiTexts::german();
  LibraryAddDialog add(s.texts, LibraryItem::truncated("BECFlat 3 kW"), true);
  EXPECT_EQ(add.windowTitle(), "Bibliothek");
  EXPECT_EQ(add.beforeButton()->text(), "vor");
  EXPECT_TRUE(add.behindButton()->isChecked());
  EXPECT_EQ(add.nameField()->maxLength(), 33);
  // The name is typed as UTF-8 and comes back with one byte per character, the single-byte form a
  // library stores.
  add.nameField()->setText(QString::fromUtf8("M\xC3\xBChle"));
  add.beforeButton()->setChecked(true);
  EXPECT_EQ(add.request().name, "M\xFChle");
  EXPECT_FALSE(add.request().behind);
  add.nameField()->setText(QString::fromUtf8("\xC5\x81" "odz"));
  // A character that has no single-byte form disables OK.
  EXPECT_FALSE(add.okButton()->isEnabled()) << "a name that no library can hold";

  LibraryRenameDialog rename(s.texts, LibraryItem::truncated("BECFlat 3 kW"));
  EXPECT_EQ(rename.nameField()->text(), "Flat 3 kW");

  LibraryFolderDialog above(s.texts, {FolderDialogKind::AboveEntry, LibraryItem::truncated("BECFlat 3 kW")});
  // A folder above an entry has no inside or outside choice, so no inside button is built.
  EXPECT_EQ(above.insideButton(), nullptr);
  LibraryFolderDialog below(s.texts, {FolderDialogKind::BelowFolder, LibraryItem::truncated("ACAPumps")});
  ASSERT_NE(below.insideButton(), nullptr);
  EXPECT_TRUE(below.outsideButton()->isChecked());
  EXPECT_EQ(below.insideButton()->text(), "im Ordner");
  below.nameField()->setText("Neu");
  below.insideButton()->setChecked(true);
  EXPECT_EQ(below.request().name, "Neu");
  EXPECT_TRUE(below.request().inside);
}

TEST(LibraryDialog, TheAddDialogOnQtGivesWhatWasTyped) {
  const UiTexts t = UiTexts::english();
  QtLibraryDialogs dialogs(t);
  // askNewEntry blocks in the dialog's own loop, and this zero-delay shot runs inside that loop,
  // types the name and clicks OK; an ASSERT here only leaves the lambda.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<LibraryAddDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->nameField(), "Drive 2");
    d->okButton()->click();
  });
  const std::optional<NewEntryRequest> r = dialogs.askNewEntry(LibraryItem::truncated("AECDrive 1"), true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "Drive 2");
  EXPECT_TRUE(r->behind);
}

TEST(LibraryDialog, ImportDialogCopiesIntoTheLibraryUnderneath) {
  LibraryFixture f;
  // The destination holds only a header, so it starts with no items.
  f.install(LibraryBytes().header());
  FakeElement e(LOD, 3);
  auto c = f.open(e);
  LibraryImport import;
  import.path = "/elsewhere/Suppliers.lib";
  import.items = {LibraryItem::truncated("AEAFolder"), LibraryItem::truncated("BECPump")};
  LibraryRecord pump{LOD, import.items[1], {testing_support::taggedRow("P", 1)}};
  import.records = {LibraryRecord{LOD, import.items[0], {}}, pump};
  int refreshed = 0;
  // The callback counts how often the dialog asks its caller to refresh after a copy.
  LibraryImportDialog d(*c, import, f.state.texts, [&] { ++refreshed; });
  EXPECT_EQ(d.windowTitle(), "Library - Loads");
  EXPECT_EQ(d.fileValue()->text(), "/elsewhere/Suppliers.lib");
  QStringList labels;
  for (const QLabel* l : d.findChildren<QLabel*>()) labels << l->text();
  EXPECT_TRUE(labels.contains("Insert behind the selection:")) << labels.join('|').toStdString();
  EXPECT_TRUE(labels.contains("  in destination library.")) << labels.join('|').toStdString();
  d.tree()->setCurrentItem(findItem(d.tree(), "Pump"));
  // Selecting in the dialog's tree writes the slot into the import object; Pump is slot 2, after
  // the folder.
  EXPECT_EQ(import.selection, 2);
  d.copyButton()->click();
  EXPECT_EQ(refreshed, 1);
  // Copied into an empty list, the pump gets the top-level entry code "AECPump" in place of its
  // own "BEC".
  EXPECT_EQ(texts(c->items()), std::vector<std::string>{"AECPump"});
}

TEST(LibraryDialog, AMissingLibraryOpensNoWindow) {
  LibraryFixture f;
  FakeElement e(LOD, 3);
  f.ui.queueAnswer(MessageAnswer::Ok);
  // With no library file installed, LIBRARY shows one message, which the queued Ok answers, and
  // opens no modal window.
  EXPECT_EQ(LIBRARY(f.state, f.ui, e, nullptr), 2);
  EXPECT_EQ(f.messages().size(), 1u);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(LibraryDialog, LibraryRunsTheDialogUntilExit) {
  LibraryFixture f;
  f.install("tree.lib");
  FakeElement e(BRK, 1);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<LibraryDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    shown = true;
    EXPECT_EQ(d->windowTitle(), "Library - Breakers");
    d->button(LibraryDialog::Exit)->click();
  });
  // Exit ends the modal run, and the file on disk must be unchanged byte for byte.
  EXPECT_EQ(LIBRARY(f.state, f.ui, e, nullptr), 2);
  EXPECT_TRUE(shown);
  EXPECT_EQ(f.bytes(), fixtureBytes("tree.lib"));
}

}  // namespace
}  // namespace kalviro
