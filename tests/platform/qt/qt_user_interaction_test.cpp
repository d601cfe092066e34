/*
 * Tests the Qt helpers behind user interaction: Windows-1252 text conversion, file filter patterns
 * and file dialog setup, message boxes and the mapping of their answers, and the element dialog
 * hook of QtUserInteraction. Most tests call free functions and compare the results with Qt
 * values. The file dialog tests configure QFileDialog objects that are never shown.
 * RecordingQtInteraction overrides messageBox, so the element dialog's message can be checked
 * without opening a window.
 */
#include "platform/qt/qt_user_interaction.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace kalviro {
namespace {

// The text form decodes 0xFC as ü and 0x80 as €, and turns both a lone CR and a CRLF into LF.
TEST(QtTextConversion, Windows1252ToQStringAndBack) {
  EXPECT_EQ(cp1252TextToQString("Datei f\xFCr \x80\rzweite\r\ndritte"),
            QString::fromUtf8("Datei für €\nzweite\ndritte"));
  EXPECT_EQ(cp1252ToQString("a\rb"), QStringLiteral("a\rb"));  // raw form keeps the CR

  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  // All 256 byte values must survive the trip to QString and back unchanged.
  const Cp1252Result back = qStringToCp1252(cp1252ToQString(all));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, all);

  // Ł has no Windows-1252 byte, so the conversion fails and reports position 0 along with the
  // character.
  const Cp1252Result refused = qStringToCp1252(QString::fromUtf8("Łódź"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().position, 0u);
  EXPECT_EQ(refused.error().character, U'Ł');
}

// Letters in the pattern get a second, bracketed any-case form, while digits stay as they are.
// "*.*" and an empty pattern become "*", semicolons split patterns, and empty entries are dropped.
// "*.123" has no letters, so it needs no second form.
TEST(QtFileFilters, PatternsBecomeCaseInsensitiveQtPatterns) {
  // Each pattern as written, then in any case.
  const struct {
    const char* pattern;
    const char* qt;
  } cases[] = {
      {"*.KVR", "*.KVR *.[kK][vV][rR]"},
      {"*.*", "*"},
      {"*", "*"},
      {"", "*"},
      {"*.kvr;*.KVA", "*.kvr *.[kK][vV][rR] *.KVA *.[kK][vV][aA]"},
      {"*.kvr; *.bak;", "*.kvr *.[kK][vV][rR] *.bak *.[bB][aA][kK]"},
      {"NET?.[0-9]*", "NET?.[0-9]* [nN][eE][tT]?.[0-9]*"},
      {"*.TX1", "*.TX1 *.[tT][xX]1"},
      {"*.123", "*.123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(qtFilePattern(c.pattern), QString::fromLatin1(c.qt));
  }
}

TEST(QtFileFilters, BuiltPatternsMatchNamesInAnyCaseButNothingElse) {
  // A name matches when any space-separated pattern, turned into a regular expression, matches it.
  const auto matches = [](std::string_view pattern, const char* name) {
    for (const QString& p : qtFilePattern(pattern).split(QLatin1Char(' ')))
      if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(QLatin1String(name)).hasMatch())
        return true;
    return false;
  };
  for (const char* name : {"PLAN.KVR", "plan.kvr", "Plan.KvR"}) EXPECT_TRUE(matches("*.KVR", name)) << name;
  for (const char* name : {"plan.kvrx", "plan.kv", "plan_kvr"}) EXPECT_FALSE(matches("*.KVR", name)) << name;
  // "*.*x" also matches a capital X.
  EXPECT_TRUE(matches("*.*x", "a.X"));
}

// The non-native dialog is used so that selectedFiles() reflects the typed name. Switching to the
// second filter must turn substation.wmf into substation.emf and move the selected index to 1.
TEST(QtFileDialog, ChangingTheTypeOfASaveDialogGivesTheTypedNameItsExtension) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::vector<FileFilter> filters = {{"*.wmf", "Windows-Metafile (*.wmf)"},
                                           {"*.emf", "Enh.Windows-Metafile (*.emf)"}};
  QFileDialog save;
  save.setOption(QFileDialog::DontUseNativeDialog, true);
  configureFileDialog(save, FileDialogMode::Save, "Metafile", filters, QFile::encodeName(folder.path()).toStdString(),
                      "substation.wmf");
  EXPECT_EQ(selectedFilterIndex(save, filters), std::optional<std::size_t>(0));
  save.selectNameFilter(qtNameFilters(filters)[1]);
  ASSERT_FALSE(save.selectedFiles().isEmpty());
  EXPECT_EQ(QFileInfo(save.selectedFiles().front()).fileName(), QStringLiteral("substation.emf"));
  EXPECT_EQ(selectedFilterIndex(save, filters), std::optional<std::size_t>(1));
}

// The description is decoded from Windows-1252, and the Qt patterns are appended in parentheses
// even when the description already shows patterns.
TEST(QtFileFilters, DescriptionsAreDecodedAndFollowedByThePatterns) {
  const std::vector<FileFilter> filters = {{"*.KVR", "KALVIRO Dateien f\xFCr Netze"},
                                           {"*.*", "All files (*.*)"}};
  EXPECT_EQ(qtNameFilters(filters),
            (QStringList{QString::fromUtf8("KALVIRO Dateien für Netze (*.KVR *.[kK][vV][rR])"),
                         QStringLiteral("All files (*.*) (*)")}));
}

TEST(QtFileDialog, ConfiguredForOpenAndSaveWithoutOverwriteQuestion) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string start = QFile::encodeName(folder.path()).toStdString();
  const std::vector<FileFilter> filters = {{"*.KVR", "Networks"}, {"*.*", "All"}};

  QFileDialog save;
  configureFileDialog(save, FileDialogMode::Save, "Save KALVIRO file as", filters, start, "NEW.KVR");
  EXPECT_EQ(save.windowTitle(), QStringLiteral("Save KALVIRO file as"));
  EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(save.nameFilters(), qtNameFilters(filters));
  // Directories are compared canonically, because the temporary path may pass through links.
  EXPECT_EQ(QDir(save.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());

  QFileDialog open;
  // Open mode accepts no filters and an empty start folder, and allows only an existing file.
  configureFileDialog(open, FileDialogMode::Open, "Open", {}, "", "");
  EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open.fileMode(), QFileDialog::ExistingFile);
}

TEST(QtMessageBox, ButtonsTextAndDefaultFollowTheRequest) {
  const struct {
    MessageButtons buttons;
    QMessageBox::StandardButtons expected;
    QMessageBox::StandardButton first;
  } cases[] = {
      {MessageButtons::Ok, QMessageBox::Ok, QMessageBox::Ok},
      {MessageButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
      {MessageButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Yes},
      {MessageButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.buttons));
    // The \r in the text must become \n, and plain-text format keeps <b> literal. The first button
    // of each set is the default.
    auto box = makeMessageBox(nullptr, "Save data", "File is write-protected!\r\r<b>Remove</b>?",
                              MessageIcon::Question, c.buttons);
    EXPECT_EQ(box->standardButtons(), c.expected);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), c.first);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Save data"));
    EXPECT_EQ(box->text(), QStringLiteral("File is write-protected!\n\n<b>Remove</b>?"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
  }
  EXPECT_EQ(makeMessageBox(nullptr, "", "", MessageIcon::Stop, MessageButtons::Ok)->icon(),
            QMessageBox::Critical);
  EXPECT_EQ(makeMessageBox(nullptr, "", "", MessageIcon::Exclamation, MessageButtons::Ok)->icon(),
            QMessageBox::Warning);
}

// A box closed without a button (NoButton) answers Cancel when it has Cancel, and No otherwise. An
// unknown code of -1 on an Ok box answers Ok.
TEST(QtMessageBox, ClosingWithoutAButtonGivesTheSafeAnswer) {
  const struct {
    int clicked;
    MessageButtons buttons;
    MessageAnswer answer;
  } cases[] = {
      {QMessageBox::Yes, MessageButtons::YesNoCancel, MessageAnswer::Yes},
      {QMessageBox::No, MessageButtons::YesNo, MessageAnswer::No},
      {QMessageBox::Cancel, MessageButtons::OkCancel, MessageAnswer::Cancel},
      {QMessageBox::Ok, MessageButtons::Ok, MessageAnswer::Ok},
      {QMessageBox::NoButton, MessageButtons::YesNoCancel, MessageAnswer::Cancel},
      {QMessageBox::NoButton, MessageButtons::OkCancel, MessageAnswer::Cancel},
      {QMessageBox::NoButton, MessageButtons::YesNo, MessageAnswer::No},
      {-1, MessageButtons::Ok, MessageAnswer::Ok},
      // A button the box does not have is never reported as such.
      {QMessageBox::Yes, MessageButtons::OkCancel, MessageAnswer::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clicked << "/" << int(c.buttons));
    EXPECT_EQ(messageAnswerFromQt(c.clicked, c.buttons), c.answer);
  }
}

// Records message boxes instead of showing them.
class RecordingQtInteraction : public QtUserInteraction {
 public:
  // Records the text and icon instead of showing a window, and always answers Ok.
  MessageAnswer messageBox(std::string_view title, std::string_view text, MessageIcon icon,
                           MessageButtons buttons) override {
    shown.emplace_back(text);
    lastIcon = icon;
    return MessageAnswer::Ok;
  }
  std::vector<std::string> shown;
  MessageIcon lastIcon = MessageIcon::None;
};

// Without a handler, openElementDialog shows exactly one information message and returns
// Cancelled.
TEST(QtElementDialog, WithoutHandlerSaysSoAndCancels) {
  RecordingQtInteraction ui;
  EXPECT_EQ(ui.openElementDialog(12, {1, 2, ElementField::Code}), DialogResult::Cancelled);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0], "The element data dialog is not available.");
  EXPECT_EQ(ui.lastIcon, MessageIcon::Information);
}

TEST(QtElementDialog, HandlerReceivesElementAndFieldAndDecides) {
  RecordingQtInteraction ui;
  std::int32_t seenRow = 0;
  ElementField seenField;
  ui.setElementDialogHandler([&](std::int32_t row, const ElementField& f) {
    seenRow = row;
    seenField = f;
    return DialogResult::Ok;
  });
  const ElementField field{3, 9, ElementField::MidCode};
  // The handler gets the row and field unchanged, its result is returned, and no message is shown.
  EXPECT_EQ(ui.openElementDialog(77, field), DialogResult::Ok);
  EXPECT_EQ(seenRow, 77);
  EXPECT_EQ(seenField, field);
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
}  // namespace kalviro
