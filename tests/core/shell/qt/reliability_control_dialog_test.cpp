/*
 * Tests the reliability control dialog built by makeReliabilityControlDialog. Its title and its
 * Cancel text follow the interface language, its OK button is the default, and either button
 * closes it with the matching result while leaving the reliability option as it was.
 */
#include "core/shell/qt/reliability_control_dialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>

namespace kalviro {
namespace {

TEST(ReliabilityControlDialog, CancelIsTheInterfaceTextOfTheLanguage) {
  const struct {
    std::int32_t language;
    QString title;
    QString cancel;
  } cases[] = {
      {0, "Control data reliability", "Cancel"},
      {1, QString::fromUtf8("Steuerdaten Zuverlässigkeit"), "Abbruch"},
      {2, "Control data reliability", "Annuler"},
      {3, "Control data reliability", "Cancelar"},
      {4, "Control data reliability", "Anuluj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    AppState s;
    s.currentLanguage = c.language;
    s.texts = UiTexts::forLanguage(c.language);
    const auto dialog = makeReliabilityControlDialog(s, nullptr);
    EXPECT_EQ(dialog->windowTitle(), c.title);
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    // The dialog has exactly two push buttons, OK and Cancel.
    ASSERT_EQ(buttons.size(), 2);
    QStringList texts;
    for (QPushButton* b : buttons) texts << b->text();
    EXPECT_TRUE(texts.contains("OK"));
    EXPECT_TRUE(texts.contains(c.cancel)) << texts.join('|').toStdString();
    // OK is the default button and Cancel is not.
    for (QPushButton* b : buttons) EXPECT_EQ(b->isDefault(), b->text() == "OK");
  }
}

TEST(ReliabilityControlDialog, BothButtonsCloseItWithoutStoringAnything) {
  AppState s;
  // A copy of the state to compare against after both dialogs are closed.
  const AppState before = s;
  for (QDialogButtonBox::ButtonRole role : {QDialogButtonBox::AcceptRole, QDialogButtonBox::RejectRole}) {
    const auto dialog = makeReliabilityControlDialog(s, nullptr);
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    dialog->show();
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == role) b->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), role == QDialogButtonBox::AcceptRole ? QDialog::Accepted : QDialog::Rejected);
  }
  // Neither button writes the reliability option.
  EXPECT_EQ(s.options.inputReliabilityData, before.options.inputReliabilityData);
}

}  // namespace
}  // namespace kalviro
