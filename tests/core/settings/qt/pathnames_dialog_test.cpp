/*
 * Tests for the pathnames dialog, built on a fixture AppState holding seven configured paths and a
 * scripted interaction that answers file choices and messages in queue order. Each test edits
 * fields or clicks Search buttons, then ends the dialog by OK, Cancel, window close, Esc or
 * accept(). It then checks which paths reach state_.config and whether state_.file.currentFolder
 * follows the drawings folder. Edits stay inside the dialog until it is accepted, and a path the
 * settings cannot store keeps OK disabled and blocks acceptance.
 */
#include "core/settings/qt/pathnames_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

// Turns a field's text back into the local file-name bytes QFile uses, so it can be compared with
// the std::string paths held in the configuration.
std::string native(const QString& s) { return QFile::encodeName(s).toStdString(); }

class PathnamesDialogTest : public testing::Test {
 protected:
  PathnamesDialogTest() {
    state_.programFolder = "/opt/kalviro/";
    ConfigPaths& p = state_.config.paths;
    p.drawingsFolder = "/home/\xC5\x82ukasz/sieci/";  // "ł": no Windows-1252 form
    p.libraryFolder = "/lib/";
    p.vastron = "/opt/sim/vastron";
    p.rimo = "/opt/rimo/rimo32";
    p.zonaris = "/opt/z/zona";
    p.editor = "/usr/bin/kate";
    p.paintProgram = "/usr/bin/pinta";
    // Kept apart from the drawings folder so the tests can see whether accepting the dialog moves
    // the current folder to it.
    state_.file.currentFolder = "/elsewhere/";
  }

  AppState state_;
  ScriptedInteraction ui_;
};

TEST_F(PathnamesDialogTest, ShowsTheSevenPathsUnderTheirLabels) {
  PathnamesDialog dialog(state_, ui_);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search pathes"));
  QStringList labels;
  for (const QLabel* l : dialog.findChildren<QLabel*>()) labels << l->text();
  // The labels are compared as an ordered list, so they must be created in this order; the
  // expected strings keep their spelling, so changing "progam" here or "pathes" in the title fails
  // this test.
  EXPECT_EQ(labels, (QStringList{"KALVIRO files:", "KALVIRO library", "VASTRON program:", "RIMO program:",
                                 "ZONARIS program:", "Editor for MACRO files:", "Paint progam for MACRO bitmaps:"}));
  // Every field starts from the stored configuration, in the order pathnameValues gives.
  EXPECT_EQ(dialog.values(), pathnameValues(state_.config));
  // The stored bytes come back as the single Unicode letter, so the field shows the decoded path,
  // not its raw bytes.
  EXPECT_EQ(dialog.field(kPathDrawings)->text(), QStringLiteral("/home/\u0142ukasz/sieci/"));
  EXPECT_EQ(dialog.searchButton(kPathPaint)->text(), QStringLiteral("Search"));
  EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
  EXPECT_TRUE(dialog.okButton()->isEnabled());
}

TEST_F(PathnamesDialogTest, OkStoresTypedAndSearchedPaths) {
  PathnamesDialog dialog(state_, ui_);
  dialog.field(kPathEditor)->setText(QStringLiteral("/usr/bin/mousepad"));
  ui_.queueOpenFile("/data/nets/A.KVR");
  // The queued file answers this click: the drawings field takes the folder of the chosen file
  // with its trailing slash, so /data/nets/A.KVR gives /data/nets/.
  dialog.searchButton(kPathDrawings)->click();
  EXPECT_EQ(dialog.field(kPathDrawings)->text(), QStringLiteral("/data/nets/"));
  EXPECT_EQ(state_.config.paths.drawingsFolder, "/home/\xC5\x82ukasz/sieci/");  // not before OK

  // OK writes every field, the untouched VASTRON path included, and sets the current folder to the
  // new drawings folder.
  dialog.okButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(state_.config.paths.drawingsFolder, "/data/nets/");
  EXPECT_EQ(state_.config.paths.editor, "/usr/bin/mousepad");
  EXPECT_EQ(state_.config.paths.vastron, "/opt/sim/vastron");
  EXPECT_EQ(state_.file.currentFolder, "/data/nets/");
}

TEST_F(PathnamesDialogTest, CancelKeepsEveryPathAndTheCurrentFolder) {
  const Configuration before = state_.config;
  PathnamesDialog dialog(state_, ui_);
  dialog.field(kPathRimo)->setText(QStringLiteral("/x"));
  dialog.field(kPathZonaris)->setText(QStringLiteral("/y"));
  dialog.field(kPathLibrary)->setText(QStringLiteral("/z/"));
  ui_.queueOpenFile("/opt/other/vastron");
  ui_.queueAnswer(MessageAnswer::Ok);  // the notice after choosing the simulation program
  dialog.searchButton(kPathVastron)->click();
  ui_.queueOpenFile("/usr/bin/gimp");
  dialog.searchButton(kPathPaint)->click();
  // Compared through native() because the field holds a QString and the queued choice was given as
  // bytes.
  EXPECT_EQ(native(dialog.field(kPathVastron)->text()), "/opt/other/vastron");

  dialog.cancelButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(state_.config.paths, before.paths);
  EXPECT_EQ(state_.file.currentFolder, "/elsewhere/");
  // Searching the VASTRON path takes a file answer and then a message answer; none left over shows
  // the notice consumed the queued Ok.
  EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

TEST_F(PathnamesDialogTest, ClosingTheWindowKeepsTheEditsLikeOk) {
  PathnamesDialog dialog(state_, ui_);
  dialog.show();
  dialog.field(kPathRimo)->setText(QStringLiteral("/opt/rimo/new"));
  EXPECT_TRUE(dialog.close());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(state_.config.paths.rimo, "/opt/rimo/new");
  // The drawings folder was not changed, so closing moves the current folder from /elsewhere/ back
  // to it.
  EXPECT_EQ(state_.file.currentFolder, state_.config.paths.drawingsFolder);

  // A path the file cannot hold keeps the window open, as it keeps OK off.
  PathnamesDialog again(state_, ui_);
  again.show();
  again.field(kPathRimo)->setText(QStringLiteral("/opt/a\\b"));
  // close() returns false and nothing reaches the configuration, so rimo keeps the value the first
  // dialog stored.
  EXPECT_FALSE(again.close());
  EXPECT_TRUE(again.isVisible());
  EXPECT_EQ(state_.config.paths.rimo, "/opt/rimo/new");
  again.cancelButton()->click();
  EXPECT_FALSE(again.isVisible());

  // Esc stays Cancel.
  PathnamesDialog escaped(state_, ui_);
  escaped.show();
  escaped.field(kPathRimo)->setText(QStringLiteral("/opt/rimo/other"));
  // The key event is sent straight to the dialog; unlike closing the window it rejects, so the
  // typed rimo path is dropped.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&escaped, &esc);
  EXPECT_EQ(escaped.result(), QDialog::Rejected);
  EXPECT_EQ(state_.config.paths.rimo, "/opt/rimo/new");
}

TEST_F(PathnamesDialogTest, OkStaysDisabledWhileAPathCannotBeStored) {
  PathnamesDialog dialog(state_, ui_);
  dialog.field(kPathVastron)->setText(QStringLiteral("/opt/a\\b"));
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  // accept() is called directly, past the disabled button, and still stores nothing.
  dialog.accept();  // Enter on the form
  EXPECT_EQ(state_.config.paths.vastron, "/opt/sim/vastron");

  // A text of 201 characters is refused as well; the last two checks show OK comes back once the
  // text can be stored again.
  dialog.field(kPathVastron)->setText(QString(201, QLatin1Char('v')));
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  dialog.field(kPathVastron)->setText(QStringLiteral("/opt/a/b"));
  EXPECT_TRUE(dialog.okButton()->isEnabled());
}

}  // namespace
}  // namespace kalviro
