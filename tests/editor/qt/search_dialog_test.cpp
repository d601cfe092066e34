/*
 * Tests the search dialog's texts, the eight-byte name it returns, and the KNSEARCH command built
 * on it. The dialog returns the untouched mark when the field was never modified and the typed
 * text otherwise, and it refuses text that has no Windows-1252 form. KNSEARCH passes the name to
 * the element search and keeps it as the edit state's search text.
 */
#include "editor/qt/search_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "editor/editor_fixture.h"
#include "editor/search.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;

TEST(SearchDialog, TextsOfTheInterfaceLanguage) {
  AppState s;
  s.texts = UiTexts::french();
  SearchDialog d(s);
  EXPECT_TRUE(d.windowTitle().startsWith(QString::fromUtf8("Rechercher \xC3\xA9l\xC3\xA9ment")));
  EXPECT_EQ(d.cancelButton()->text(), "Annuler");
  // The limit matches the eight bytes of a Name8.
  EXPECT_EQ(d.nameField()->maxLength(), 8);
  EXPECT_TRUE(d.okButton()->isDefault());
}

TEST(SearchDialog, TheNameAsTypedOrTheUntouchedMark) {
  AppState s;
  {
    SearchDialog d(s);
    d.accept();
    EXPECT_EQ(d.name().view(), std::string_view("\0       ", 8)) << "left untouched";
  }
  {
    SearchDialog d(s);
    d.show();
    // As typed: the field is the user's.
    d.nameField()->setText(QString::fromUtf8(" b\xC3\xA4"));
    // QLineEdit::setText clears the modified flag, so the flag is set here to stand in for typing.
    d.nameField()->setModified(true);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.name().view(), " b\xE4     ") << "leading blank and case kept, Windows-1252";
  }
  {
    SearchDialog d(s);
    d.show();
    // Typing and then deleting leaves the field modified but empty.
    QTest::keyClicks(d.nameField(), "B1");
    d.nameField()->selectAll();
    QTest::keyClick(d.nameField(), Qt::Key_Delete);
    d.accept();
    EXPECT_TRUE(d.name().isBlank()) << "a field emptied by the user is blank";
  }
}

TEST(SearchDialog, RefusesTextWithoutAWindows1252Form) {
  AppState s;
  SearchDialog d(s);
  d.show();
  d.nameField()->setText(QString::fromUtf8("\xC5\x81" "ODZ"));  // Polish L with stroke
  d.nameField()->setModified(true);
  // A character outside Windows-1252 disables OK and is explained in a tooltip; accept() then does
  // not accept.
  EXPECT_FALSE(d.okButton()->isEnabled());
  EXPECT_FALSE(d.nameField()->toolTip().isEmpty());
  d.accept();
  EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST(Knsearch, FindsTheTypedNameAndKeepsIt) {
  EditorFixture f;
  ScriptedInteraction ui;
  const std::int32_t b = f.add(BUS, 600, 600, 600, 600, 2);
  f.state.doc.table.name(b, 1) = Name8::truncated("B7");
  // With curRow 0 the search starts before every element; the name sits in the bus's head row,
  // column 1.
  f.state.doc.table.curRow = 0;
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->nameField(), "B7");
    d->okButton()->click();
  });
  EXPECT_EQ(KNSEARCH(f.view, ui, nullptr), 2);
  EXPECT_EQ(f.state.doc.table.curRow, b);
  EXPECT_EQ(f.state.edit.searchText, Name8::truncated("B7"));
  EXPECT_TRUE(ui.records().empty());
}

}  // namespace
}  // namespace kalviro
