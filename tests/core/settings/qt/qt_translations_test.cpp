/*
 * Checks that installing the Qt translation for an interface language changes the standard button
 * texts of message boxes built by makeMessageBox, and that English or a folder without
 * translations yields no translator.
 */
#include "core/settings/qt/qt_translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLibraryInfo>

#include "platform/qt/qt_user_interaction.h"

namespace kalviro {
namespace {

// Reads a standard button's caption without its '&' accelerator markers; a box without that button
// gives an empty string, which then fails the comparison.
QString buttonText(QMessageBox& box, QMessageBox::StandardButton which) {
  QAbstractButton* b = box.button(which);
  return b != nullptr ? b->text().remove('&') : QString();
}

// The translations come with the Qt installation (Debian's
// qt6-translations-l10n, installed by tools/install-deps.sh).
TEST(QtTranslations, QuestionButtonsFollowTheInterfaceLanguage) {
  const struct {
    Language language;
    QString yes, no, cancel;
  } cases[] = {
      {Language::German, "Ja", "Nein", "Abbrechen"},
      {Language::French, "Oui", "Non", "Annuler"},
      {Language::Polish, "Tak", "Nie", "Anuluj"},
      {Language::Portuguese, "Sim", QString::fromUtf8("Não"), "Cancelar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    // The translator lives only for this iteration; the English check after the loop relies on
    // none being in force once the last one goes out of scope.
    const auto translator = installQtTranslation(c.language);
    ASSERT_NE(translator, nullptr) << "no Qt translation in "
                                   << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    const auto box = makeMessageBox(nullptr, "t", "x", MessageIcon::Question, MessageButtons::YesNoCancel);
    EXPECT_EQ(buttonText(*box, QMessageBox::Yes), c.yes);
    EXPECT_EQ(buttonText(*box, QMessageBox::No), c.no);
    EXPECT_EQ(buttonText(*box, QMessageBox::Cancel), c.cancel);
  }
  // Without a translator in force, Qt speaks English again.
  const auto box = makeMessageBox(nullptr, "t", "x", MessageIcon::Question, MessageButtons::OkCancel);
  EXPECT_EQ(buttonText(*box, QMessageBox::Ok), "OK");
  EXPECT_EQ(buttonText(*box, QMessageBox::Cancel), "Cancel");
}

TEST(QtTranslations, EnglishAndMissingTranslationsLoadNothing) {
  EXPECT_EQ(installQtTranslation(Language::English), nullptr);
  // A folder holding no translation files yields nullptr, just as English does.
  EXPECT_EQ(loadQtTranslation(Language::German, "/nonexistent"), nullptr);
}

}  // namespace
}  // namespace kalviro
