// The first start of a new user: the example that comes with the program is
// opened as a copy in the user's data folder, never where it was shipped.

#include "core/shell/example_drawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/files/modified_state.h"
#include "core/settings/configuration.h"
#include "core/shell/file_commands.h"
#include "core/shell/startup.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::writeBytes;

// Every file below `folder` with its bytes, links by their target.
std::map<std::string, std::string> treeOf(const fs::path& folder) {
  // Walks the folder recursively and keys each entry by its path relative to `folder`, so two
  // calls can be compared as maps: any added, removed or changed entry makes them unequal. The
  // iterator does not follow links to folders, so a linked folder is recorded as a link and its
  // contents are not walked.
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    // The link test comes first because is_regular_file follows links; without it a link to a file
    // would be recorded as that file's bytes, and a changed link target would go unnoticed.
    if (e.is_symlink()) {
      tree[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      tree[name] = readBytes(e.path());
    } else {
      // Anything neither a link nor a regular file, such as a directory, is recorded as "folder";
      // only its presence is compared.
      tree[name] = "folder";
    }
  }
  return tree;
}

// Each test gets its own temporary home, configuration and data folders, and a program folder
// holding the shipped example, so a start reads and writes only inside the temporary folder.
class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override {
    // HOME and both XDG folders point into the temporary folder; copy_ below expects the example's
    // copy at data/kalviro/examples inside it.
    env_.set("HOME", tmp_.path().string());
    env_.set("XDG_CONFIG_HOME", (tmp_.path() / "config").string());
    env_.set("XDG_DATA_HOME", (tmp_.path() / "data").string());
    // The program folder as the build lays it out: the example with a file
    // of its macro folder, and a link that is no file of the example.
    const fs::path shipped = program_ / "examples";
    fs::create_directories(shipped / "MACRO");
    // KALVIRO_TEST_DATA_DIR is a string literal joined to the relative part at compile time, so
    // the test uses the example file kept in the source tree.
    fs::copy_file(KALVIRO_TEST_DATA_DIR "/../../examples/example.kvr", shipped / "example.kvr");
    writeBytes(shipped / "MACRO" / "PUMP.TXT", "pump\r\n");
    // The link points outside the example, and the tests expect it not to be reproduced in the
    // copy.
    fs::create_symlink("/etc/hostname", shipped / "elsewhere");
  }

  // A start of the program: a fresh state, the configuration read.
  void start(const std::string& argument = {}) {
    // A fresh AppState for each start, so nothing of a previous start within the same test
    // survives into the next one.
    s_ = AppState{};
    s_.programFolder = program_.string() + "/";
    // The configuration is read before INITDRAW; the third test writes a configuration file to
    // turn a start into a later start that opens no example.
    LOADCFG(s_);
    INITDRAW(s_, sv_, argument);
  }

  testing_support::TempDir tmp_;
  testing_support::ScopedEnv env_;
  // program_ and copy_ are built from tmp_, so tmp_ must stay declared before them: members are
  // initialised in declaration order.
  fs::path program_ = tmp_.path() / "program";
  fs::path copy_ = tmp_.path() / "data" / "kalviro" / "examples";
  AppState s_;
  ScriptedInteraction ui_;
  // Built from ui_, which is declared before it, so every dialog the start shows is recorded in
  // ui_.
  LifecycleServices sv_{FileCommandServices{ui_}};
};

TEST_F(FirstStart, OpensACopyInTheDataFolderAndSavingLeavesTheProgramsExampleAlone) {
  // The whole program folder is recorded before the start so the test can show afterwards that
  // neither the copy nor the save touched it.
  const auto shipped = treeOf(program_);
  start();

  EXPECT_EQ(s_.file.drawingPath, (copy_ / "example.kvr").string());
  EXPECT_GT(s_.doc.table.rowsInUse, 0);
  EXPECT_EQ(s_.file.untitledFlag, 0);
  EXPECT_EQ(readBytes(copy_ / "example.kvr"), readBytes(program_ / "examples" / "example.kvr"));
  EXPECT_EQ(readBytes(copy_ / "MACRO" / "PUMP.TXT"), "pump\r\n");
  // symlink_status does not follow the link, so even a dangling link named "elsewhere" in the copy
  // would count as present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(copy_ / "elsewhere"))) << "a link is no file of the example";
  EXPECT_EQ(trimRight(s_.config.recentFiles[0]), (copy_ / "example.kvr").string());

  // Marking the drawing modified gives SAVEDAT something to write; the save goes to the copy,
  // since that is the drawing's path.
  UNSAVED(s_);
  SAVEDAT(s_, sv_.files);
  EXPECT_EQ(s_.file.savedFlag, 1);
  EXPECT_EQ(treeOf(program_), shipped);
  EXPECT_TRUE(ui_.records().empty());
}

// A copy already in the data folder holds a different drawing (the LFNET fixture); the start must
// open it unchanged and only add the macro file it lacks.
TEST_F(FirstStart, TheUsersCopyIsKeptAndGetsOnlyWhatItLacks) {
  fs::create_directories(copy_);
  const fs::path own = fs::path(KALVIRO_TEST_DATA_DIR) / "rimo" / "LFNET.KVR";
  fs::copy_file(own, copy_ / "example.kvr");
  start();

  EXPECT_EQ(s_.file.drawingPath, (copy_ / "example.kvr").string());
  EXPECT_EQ(readBytes(copy_ / "example.kvr"), readBytes(own));
  EXPECT_GT(s_.doc.table.typeCounts[MET], 0) << "the user's drawing, not the example";
  EXPECT_EQ(readBytes(copy_ / "MACRO" / "PUMP.TXT"), "pump\r\n");
}

TEST_F(FirstStart, OnlyTheFirstStartWithoutArgumentOpensTheExample) {
  // A later start: the configuration is there (and names no recent file).
  fs::create_directories(tmp_.path() / "config" / "kalviro");
  // An empty ConfigRecords written to the configuration file is enough to make the start count as
  // a later one.
  writeBytes(tmp_.path() / "config" / "kalviro" / "kalviro.cfg", formatConfiguration(ConfigRecords{}));
  start();
  EXPECT_EQ(s_.file.untitledFlag, 1);
  EXPECT_EQ(s_.doc.table.rowsInUse, 0);
  EXPECT_FALSE(fs::exists(copy_));

  // A first start with a drawing named.
  fs::remove_all(tmp_.path() / "config");
  const fs::path plan = tmp_.path() / "plan.kvr";
  fs::copy_file(program_ / "examples" / "example.kvr", plan);
  start(plan.string());
  EXPECT_EQ(s_.file.drawingPath, plan.string());
  EXPECT_FALSE(fs::exists(copy_));

  // A program without an example opens nothing.
  fs::remove_all(program_ / "examples");
  start();
  EXPECT_EQ(s_.doc.table.rowsInUse, 0);
  EXPECT_FALSE(fs::exists(copy_));
  EXPECT_TRUE(ui_.records().empty());
}

// Each failure case builds its own state, interaction and services, so the recorded messages start
// empty and the fixture's ui_ is not used.
TEST_F(FirstStart, ACopyThatCannotBeMadeIsToldAndNothingIsOpened) {
  const fs::path data = tmp_.path() / "data";
  const fs::path elsewhere = tmp_.path() / "elsewhere";
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::string text;
    MessageIcon icon;
  } cases[] = {
      {"a file where the data folder belongs", [&] { writeBytes(data, "x"); },
       "The example drawing could not be copied to " + copy_.string() + ".\r" + copy_.string() +
           ":\rNot a directory",
       MessageIcon::Exclamation},
      {"the copy's folder a link out of the data folder",
       [&] {
         // copy_ itself becomes a link to a folder outside the data folder; the start must refuse
         // it and write nothing through it.
         fs::create_directories(data / "kalviro");
         fs::create_directories(elsewhere);
         fs::create_directory_symlink(elsewhere, copy_);
       },
       copy_.string() + "\ris a link or no ordinary file:\rit is neither opened nor replaced.", MessageIcon::Stop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all does not follow links, so removing the data folder deletes the link made by the
    // previous case and not the folder it points to.
    fs::remove_all(data);
    fs::remove_all(elsewhere);
    c.arrange();
    const auto shipped = treeOf(program_);
    AppState s;
    s.programFolder = program_.string() + "/";
    ScriptedInteraction ui;
    // The single Ok answers the one message the start is expected to show.
    ui.queueAnswer(MessageAnswer::Ok);
    LifecycleServices sv{FileCommandServices{ui}};
    LOADCFG(s);
    INITDRAW(s, sv, "");

    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].text, c.text);
    EXPECT_EQ(ui.records()[0].icon, c.icon);
    EXPECT_EQ(s.file.untitledFlag, 1);
    EXPECT_EQ(s.doc.table.rowsInUse, 0);
    EXPECT_EQ(treeOf(program_), shipped);
    // The target folder of the link stays without an example file, showing that nothing was
    // written through the link.
    EXPECT_FALSE(fs::exists(elsewhere / "example.kvr"));
  }
}

}  // namespace
}  // namespace kalviro
