/*
 * Tests the Qt dialog for the result display settings and the command registry that opens it. The
 * dialog edits only a ResultDisplayDraft built from the settings, never the settings themselves.
 * The registry test runs the ANSI command and then the Results command. Results shows the dialog
 * modally, so its input is queued on a zero-delay timer.
 */
#include "element_data/results/qt/result_display_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "editor/editor_fixture.h"
#include "element_data/results/qt/result_commands.h"

namespace kalviro {
namespace {

// decimalsField takes a quantity index, where index 1 shows currentDecimals. Decimals go up to 3,
// the font size ranges from 1 to 99, and Cancel is the default button.
TEST(ResultDisplaySettingsDialog, FieldsOfTheSettingsInTheInterfaceLanguage) {
  ResultDisplaySettings settings;
  settings.currentDecimals = 1;
  settings.fontSize = 12;
  ResultDisplayDraft draft(settings);
  const UiTexts texts = UiTexts::german();
  ResultDisplaySettingsDialog d(draft, texts);
  EXPECT_EQ(d.windowTitle(), "Darstellung der Messwerte");
  EXPECT_EQ(d.decimalsField(1)->value(), 1);
  EXPECT_EQ(d.decimalsField(0)->maximum(), 3);
  EXPECT_EQ(d.fontSizeField()->value(), 12);
  EXPECT_EQ(d.fontSizeField()->minimum(), 1);
  EXPECT_EQ(d.fontSizeField()->maximum(), 99);
  EXPECT_EQ(d.blackBorder()->text(), "Schwarzer Rahmen");
  EXPECT_TRUE(d.blackBorder()->isChecked());
  EXPECT_FALSE(d.greyBorder()->isChecked());
  EXPECT_EQ(d.cancelButton()->text(), "Abbruch");
  EXPECT_TRUE(d.cancelButton()->isDefault());
  EXPECT_FALSE(d.okButton()->isDefault());
}

// The dialog keeps the two border radio buttons exclusive.
TEST(ResultDisplaySettingsDialog, EditsTheDraftOnly) {
  ResultDisplaySettings settings;
  ResultDisplayDraft draft(settings);
  const UiTexts texts = UiTexts::english();
  ResultDisplaySettingsDialog d(draft, texts);
  d.show();
  d.decimalsField(3)->setValue(3);
  d.fontSizeField()->setValue(14);
  d.greyBorder()->click();
  EXPECT_FALSE(d.blackBorder()->isChecked());
  EXPECT_TRUE(d.greyBorder()->isChecked());
  d.greyBorder()->click();
  EXPECT_TRUE(d.greyBorder()->isChecked()) << "choosing the option that is on keeps it on";
  EXPECT_EQ(draft.decimals(3), 3);
  EXPECT_EQ(draft.fontSize(), 14);
  EXPECT_TRUE(draft.greyBorder());
  // The default settings' font size of 8 stays unchanged, which shows that only the draft was
  // edited.
  EXPECT_EQ(settings.fontSize, 8);
}

TEST(ResultCommands, TheResultsMenuRunsThroughTheRegistry) {
  testing_support::EditorFixture f;
  CommandRegistry registry;
  registerResultCommands(registry, f.view, nullptr);
  // registerResultCommands makes all four commands available, and running Ansi returns 2 and marks
  // ANSI as shown.
  for (Command c : {Command::Lfr, Command::Scr, Command::Ansi, Command::Results}) EXPECT_TRUE(registry.has(c));
  EXPECT_EQ(registry.run(Command::Ansi), 2);
  EXPECT_EQ(f.state.options.resultKindMarks, (std::array<std::int32_t, 3>{0, 0, 1}));

  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<ResultDisplaySettingsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->fontSizeField()->setValue(11);
    d->okButton()->click();
  });
  // Results returns 2 after OK, and the draft's font size reaches the stored settings.
  EXPECT_EQ(registry.run(Command::Results), 2);
  EXPECT_EQ(f.state.resultDisplay.fontSize, 11);
}

}  // namespace
}  // namespace kalviro
