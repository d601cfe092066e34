/*
 * Drives the Qt macro dialogs on a MacroFixture. A MacroDataDialog is built over a
 * MacroDialogController, a MacroFileDialog offers the file choice, and
 * MacroDialogController::editFiles starts real shell scripts through QtProgramStarter. The
 * description file beside the drawing decides which tabs and fields show and how they are
 * labelled. Keystrokes reach the controller's buffer at once, under per-field length limits. F1,
 * closing the window and the file chooser report what happened. ScriptedPrograms swaps the outside
 * programs for scripts that record their arguments in files, so each start can be checked
 * afterwards.
 */
#include "element_data/macros/qt/macro_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "element_data/macros/macro_fixture.h"
#include "platform/bmp_file.h"
#include "platform/qt/qt_program_starter.h"
#include "support/counting_help.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::MacroFixture;

// Gives the state a help file that exists, for the tests that go through help.
struct QtMacroDialog : MacroFixture {
  QtMacroDialog() {
    state.helpFile = (dir.path() / "help.html").string();
    std::ofstream(dir.path() / "help.html") << "<html></html>";
  }
};

TEST(QtMacroDataDialog, ShowsOnlyTheFieldsTheDescriptionLabels) {
  QtMacroDialog f;
  f.writeTemplate("PUMP");
  // The macro name "Pump" differs in case from the template "PUMP". The tab and label checks below
  // show the description is still found for it.
  const std::int32_t h = f.macro("Pump");
  f.table().name(h, 1) = Name8::truncated("K1");
  MacroDialogController c(f.state, f.ui, h);
  MacroDataDialog d(c, f.state.texts, {});
  EXPECT_EQ(d.windowTitle(), "VASTRON-Macro");
  // The five tabs come from CARDNAME1 to CARDNAME5 of the language-0 section. An empty CARDNAME
  // still gives a tab, with an empty title.
  EXPECT_EQ(d.pages()->count(), 5);
  EXPECT_EQ(d.pages()->tabText(0), "General");
  EXPECT_EQ(d.pages()->tabText(1), "");
  d.show();
  for (int p = 1; p <= 5; ++p) {
    d.pages()->setCurrentIndex(p - 1);
    for (int row : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
      // Only rows 1, 2, 3, 5 and 6 of page 1 are visible and labelled. Every other page and row
      // must be hidden with an empty label. Row 4 is not in the loop, so it is not checked.
      const bool shown = p == 1 && row <= 6 && row != 4;
      EXPECT_EQ(d.field(p, row)->isVisible(), shown) << p << "/" << row;
      EXPECT_EQ(d.label(p, row)->text().isEmpty(), !shown) << p << "/" << row;
    }
  }
  // Row 1 shows the element's first name, and row 5 shows the macro name held in param 1.
  EXPECT_EQ(d.field(1, 1)->text(), "K1");
  EXPECT_EQ(d.field(1, 5)->text(), "Pump");
  // The label comes from NAME3=Branch in the template.
  EXPECT_EQ(d.label(1, 3)->text(), "Branch");
  EXPECT_EQ(d.editButton()->text(), "Edit");
  EXPECT_EQ(d.libraryButton()->text(), "Library");
  EXPECT_EQ(d.activeBox()->text(), "Active for calculation");
}

TEST(QtMacroDataDialog, ButtonsBoxAndHintSpeakTheInterfaceLanguageTabsSayPageOrSeite) {
  const struct {
    Language language;
    const char* active;
    const char* cancel;
    const char* hint;
    const char* edit;
    const char* library;
    const char* tab;
    const char* node1;
  } cases[] = {
      {Language::English, "Active for calculation", "Cancel", "F1 for help", "Edit", "Library", "Page 1",
       "Node name 1"},
      {Language::German, "Aktiv f\xC3\xBCr Berechnung", "Abbruch", "F1 f\xC3\xBCr Hilfe", "\xC3\x84ndern",
       "Bibliothek", "Seite 1", "Knotenname 1"},
      {Language::French, "Active for calculation", "Annuler", "F1 pour aide", "Editer", "Biblioth\xC3\xA8que",
       "Page 1", "Nom noeud 1"},
      {Language::Portuguese, "Active for calculation", "Cancelar", "F1 for help", "Edit", "Library", "Page 1",
       "Node name 1"},
      {Language::Polish, "Gotowy do obliczen", "Anuluj", "F1 - pomoc", "Edytuj", "Biblioteka", "Page 1",
       "Nazwa wezla 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    // No description file is written here, so the tabs and row labels come from the interface
    // texts of each language. The table shows that some texts stay English, for example the active
    // box in French and Portuguese.
    MacroFixture f(c.language);
    const std::int32_t h = f.macro("M");
    MacroDialogController controller(f.state, f.ui, h);
    MacroDataDialog d(controller, f.state.texts, {});
    EXPECT_EQ(d.windowTitle(), "VASTRON-Macro");
    EXPECT_EQ(d.okButton()->text(), "OK");
    EXPECT_EQ(d.activeBox()->text(), QString::fromUtf8(c.active));
    EXPECT_EQ(d.cancelButton()->text(), QString::fromUtf8(c.cancel));
    EXPECT_EQ(d.editButton()->text(), QString::fromUtf8(c.edit));
    EXPECT_EQ(d.libraryButton()->text(), QString::fromUtf8(c.library));
    bool hint = false;
    // The hint is not reachable through an accessor, so every QLabel child is searched for its
    // text.
    for (const QLabel* l : d.findChildren<QLabel*>()) hint = hint || l->text() == QString::fromUtf8(c.hint);
    EXPECT_TRUE(hint);
    EXPECT_EQ(d.pages()->tabText(0), QString::fromUtf8(c.tab));
    EXPECT_EQ(d.label(1, 1)->text(), QString::fromUtf8(c.node1));
  }
}

TEST(QtMacroDataDialog, TypingTheMacroNameChangesTheDialogAtEveryKeystroke) {
  QtMacroDialog f;
  f.writeTemplate("PUMP");
  const std::int32_t h = f.macro("");
  MacroDialogController c(f.state, f.ui, h);
  MacroDataDialog d(c, f.state.texts, {});
  d.show();
  QLineEdit* name = d.field(1, 5);
  // "pum" matches no description, so the default tab title shows and row 9 stays visible.
  QTest::keyClicks(name, "pum");
  EXPECT_EQ(d.pages()->tabText(0), "Page 1");
  EXPECT_FALSE(d.field(1, 9)->isHidden());
  // The fourth key completes "pump", which finds PUMP.txt. The tabs and hidden rows switch at
  // once, while the field keeps the input.
  QTest::keyClicks(name, "p");
  EXPECT_EQ(d.pages()->tabText(0), "General");
  EXPECT_TRUE(d.field(1, 9)->isHidden());
  // Fields map to buffer values four rows up. Field (1, 5) is value (1, 1), field (2, 7) is value
  // (2, 3), and so on.
  EXPECT_EQ(c.value(1, 1).trimmed(), "pump");

  name->clear();
  f.ui.queueAnswer(MessageAnswer::Ok);
  // Typing "con" into the cleared field ends with the field empty and one message, answered with
  // the queued Ok.
  QTest::keyClicks(name, "con");
  EXPECT_EQ(name->text(), "");
  EXPECT_EQ(f.ui.records().size(), 1u);
}

TEST(QtMacroDataDialog, TextWithoutAWindows1252FormKeepsOKDisabled) {
  QtMacroDialog f;
  const std::int32_t h = f.macro("M");
  MacroDialogController c(f.state, f.ui, h);
  MacroDataDialog d(c, f.state.texts, {});
  d.show();
  QLineEdit* value = d.field(2, 7);
  value->setFocus();
  // "Ł" has no key of its own in QTest's key table: typed as text.
  QTest::sendKeyEvent(QTest::Click, value, Qt::Key_unknown, QString::fromUtf8("\xC5\x81"), Qt::NoModifier);
  QTest::keyClicks(value, "a");
  // Any character without a Windows-1252 form in the field disables OK, even with a valid "a"
  // after it.
  EXPECT_FALSE(d.okButton()->isEnabled());
  QTest::keyClick(value, Qt::Key_Home);
  // Home then Delete removes that first character, which leaves "a" and enables OK again.
  QTest::keyClick(value, Qt::Key_Delete);
  EXPECT_TRUE(d.okButton()->isEnabled());
  EXPECT_EQ(c.value(2, 3).trimmed(), "a");
  // The check box writes into the controller's buffer at once, without OK.
  d.activeBox()->setChecked(false);
  EXPECT_FALSE(c.buffer().active);
}

TEST(QtMacroDataDialog, ValuesSevenToNineTakeTheFiveCharactersTheDrawingFileHolds) {
  QtMacroDialog f;
  const std::int32_t h = f.macro("M");
  MacroDialogController c(f.state, f.ui, h);
  MacroDataDialog d(c, f.state.texts, {});
  d.show();
  for (int j = 2; j <= 9; ++j) {
    // Fields (2, 6) to (2, 13) are values 2 to 9. Each gets "1234567": values 7 to 9 keep five
    // characters, so field (2, 11) leaves "12345", and values 2 to 6 keep six.
    QLineEdit* value = d.field(2, j + 4);
    QTest::keyClicks(value, "1234567");
    const std::size_t kept = j >= 7 ? 5 : 6;
    EXPECT_EQ(c.value(2, j).trimmed(), std::string("1234567").substr(0, kept)) << j;
  }
  // Name fields take eight characters.
  EXPECT_EQ(d.field(1, 1)->maxLength(), 8);
}

TEST(QtMacroDataDialog, F1OpensTheTopicOfTheSheetAndClosingTheWindowCancels) {
  QtMacroDialog f;
  const std::int32_t h = f.macro("M");
  f.state.edit.editMode = EDIT_MODIFY;
  testing_support::CountingHelp help;
  MacroDialogServices services;
  int rounds = 0;
  // MACRODATEN runs the dialog modally and only returns when it closes. So the script is queued on
  // the event loop and finds the dialog as the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<MacroDataDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    QTest::keyClick(d, Qt::Key_F1);
    d->pages()->setCurrentIndex(3);
    // Each F1 records one help topic. The expected list shows that the first sheet and the fourth
    // sheet give different topics.
    QTest::keyClick(d, Qt::Key_F1);
    // A change made in the dialog, which closing must throw away.
    d->findChild<QLineEdit*>()->setText("changed");
    ++rounds;
    d->close();
  });
  // Closing the window returns -1, as Cancel does. The table keeps param 1 as "M".
  EXPECT_EQ(MACRODATEN(f.view, f.ui, help, nullptr, {}, services), -1);
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(help.topics, (std::vector<int>{100, 101}));
  EXPECT_EQ(f.table().param(h, 1).trimmed(), "M");
}

TEST(QtMacroFileDialog, OffersTheDrawingOrTheModelThenTheDescriptionAndTheSymbol) {
  for (bool drawing : {false, true}) {
    MacroFileChoiceSetup setup{"VASTRON-Macro", "Select file Pump.*", drawing, "F1 for help", "Cancel"};
    MacroFileDialog d(setup, {});
    // The drawing flag decides whether the Drawing button or the Model button exists. One of them
    // always exists, never both.
    EXPECT_EQ(d.button(MacroFile::Drawing) != nullptr, drawing);
    EXPECT_EQ(d.button(MacroFile::Model) != nullptr, !drawing);
    EXPECT_EQ(d.button(drawing ? MacroFile::Drawing : MacroFile::Model)->text(), drawing ? "*.kvr" : "*.mac");
    EXPECT_EQ(d.windowTitle(), "VASTRON-Macro");
    // Clicking the symbol button records the choice and accepts the dialog.
    d.button(MacroFile::Symbol)->click();
    EXPECT_EQ(d.chosen(), MacroFile::Symbol);
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  MacroFileDialog d({"c", "t", false, "h", "Cancel"}, {});
  // Cancel leaves no choice.
  d.cancelButton()->click();
  EXPECT_FALSE(d.chosen());
}

// The outside programs as shell scripts: each writes its arguments into
// "<name>.args" beside itself; the editor also rewrites the file it gets.
struct ScriptedPrograms : QtMacroDialog {
  fs::path bin;
  QtProgramStarter starter;

  ScriptedPrograms() {
    bin = dir.path() / "bin";
    fs::create_directories(bin);
    // The editor script overwrites the file it gets with a minimal description that has one tab
    // title, so a reread can be seen.
    state.config.paths.editor = script("editor", "printf '[Language=0]\\r\\nCARDNAME1=Edited\\r\\n' > \"$1\"\n");
    state.config.paths.paintProgram = script("paint", "");
    script("kalviro", "");
    // The program folder points at bin, so the third script is what receives a drawing start.
    state.programFolder = bin.string() + "/";
  }
  std::string script(const std::string& name, const std::string& body) {
    const fs::path p = bin / name;
    // The script writes its arguments one per line into "<name>.args", replacing that file on each
    // run, and then runs the body.
    std::ofstream(p) << "#!/bin/sh\n"
                     << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (bin / (name + ".args")).string()
                     << "'\n"
                     << body;
    // owner_all makes the script executable, so it can be started directly.
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  std::string argsOf(const std::string& name) { return testing_support::readText(bin / (name + ".args")); }
};

// Answers the file choice with a fixed pick and shows no dialog.
struct Picking : MacroFileChooser {
  MacroFile pick;
  explicit Picking(MacroFile p) : pick(p) {}
  std::optional<MacroFile> choose(const MacroFileChoiceSetup&) override { return pick; }
};

TEST(QtMacroFileEditor, TheOutsideProgramsGetTheirFilesAndTheEditedDescriptionShowsAtOnce) {
  ScriptedPrograms f;
  const std::int32_t h = f.macro("Pump");
  MacroDialogController c(f.state, f.ui, h);
  MacroDataDialog d(c, f.state.texts, {});

  Picking description(MacroFile::Description);
  ASSERT_TRUE(c.editFiles(description, f.starter));
  const fs::path txt = f.dir.path() / "macro" / "Pump.txt";
  // The editor gets one argument: macro/Pump.txt beside the drawing.
  EXPECT_EQ(f.argsOf("editor"), txt.string() + "\n");
  // showTexts rereads the description, so the tab title written by the editor script shows without
  // reopening the dialog.
  d.showTexts();
  EXPECT_EQ(d.pages()->tabText(0), "Edited");

  Picking symbol(MacroFile::Symbol);
  c.editFiles(symbol, f.starter);
  const fs::path bmp = f.dir.path() / "macro" / "Pump.bmp";
  EXPECT_EQ(f.argsOf("paint"), bmp.string() + "\n");
  // The paint script writes nothing, yet a 30 x 30 bitmap exists at macro/Pump.bmp after the call.
  // So editFiles itself leaves it there.
  EXPECT_EQ(GET_BMP_SIZE(bmp), (BmpSize{30, 30}));

  // Pump.kvr is written beside the current drawing before the drawing choice.
  std::ofstream(f.dir.path() / "Pump.kvr") << "drawing";
  Picking drawing(MacroFile::Drawing);
  c.editFiles(drawing, f.starter);
  EXPECT_EQ(f.argsOf("kalviro"), (f.dir.path() / "Pump.kvr").string() + "\n");
  // None of the three starts shows a message.
  EXPECT_TRUE(f.ui.records().empty());
}

}  // namespace
}  // namespace kalviro
