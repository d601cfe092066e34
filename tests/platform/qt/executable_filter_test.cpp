// A file-type entry that lists executable files only (programs on Linux
// have no extension to filter by).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include "platform/qt/qt_user_interaction.h"

namespace kalviro {
namespace {

// An entry whose third field is true makes the dialog use Qt's own widget and list executable
// files while that entry is selected.
TEST(ExecutableFilter, FollowsTheEntryTheUserPicks) {
  QFileDialog dialog;
  const std::vector<FileFilter> filters = {{"*", "Programs", true}, {"*.*", "All files"}};
  configureFileDialog(dialog, FileDialogMode::Open, "Path", filters, "", "");
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(dialog.filter().testFlag(QDir::Executable));

  const QStringList names = qtNameFilters(filters);
  // Emitting filterSelected imitates the user's choice; "All files" drops the Executable flag but
  // keeps Files.
  emit dialog.filterSelected(names[1]);
  EXPECT_FALSE(dialog.filter().testFlag(QDir::Executable));
  EXPECT_TRUE(dialog.filter().testFlag(QDir::Files));
  emit dialog.filterSelected(names[0]);
  EXPECT_TRUE(dialog.filter().testFlag(QDir::Executable));
}

// A list without the executable flag leaves both the filter flags and the native-dialog option
// unchanged.
TEST(ExecutableFilter, OrdinaryPatternsLeaveTheDialogAsItWas) {
  QFileDialog dialog;
  const QDir::Filters before = dialog.filter();
  configureFileDialog(dialog, FileDialogMode::Open, "Open", {{"*.kvr", "Drawings"}}, "", "");
  EXPECT_EQ(dialog.filter(), before);
  EXPECT_FALSE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

}  // namespace
}  // namespace kalviro
