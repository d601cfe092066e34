/*
 * Tests `FileBackup::keep(file, backup)`, which makes the backup name a second hard link to the
 * current file and falls back to a byte copy when `byteCopy` is set or linking fails with `EXDEV`,
 * `EPERM`, `EOPNOTSUPP` or `EMLINK`. The `link` and `copy` members can be replaced: `link` returns
 * an errno and `copy` returns an error message, empty when it succeeds, so failures are simulated
 * on any file system. The tests check the outcomes `Kept` and `NothingToKeep` and a failure with
 * its reason. They also check that the old backup survives each failure and that no temporary
 * names remain.
 */
#include "platform/file_backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using Outcome = BackupResult::Outcome;

// Returns 0 when `stat` fails; equal inodes mean the two names are one file, and different inodes
// mean a copy.
ino_t inodeOf(const fs::path& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Sorted, so the comparison with literal lists does not depend on the order the directory lists
// its entries.
std::vector<std::string> entriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FileBackupTest : public ::testing::Test {
 protected:
  // Every path lies inside the per-test `TempDir`, which the fixture owns.
  std::string at(const std::string& name) const { return (dir_.path() / name).string(); }

  TempDir dir_;
};

TEST_F(FileBackupTest, TheBackupIsASecondNameOfThePreviousFile) {
  testing_support::writeBytes(at("plan.kvr"), "second");
  testing_support::writeBytes(at("plan.BAK"), "first");
  const ino_t previous = inodeOf(at("plan.kvr"));

  const BackupResult r = FileBackup{}.keep(at("plan.kvr"), at("plan.BAK"));

  EXPECT_EQ(r.outcome, Outcome::Kept);
  // The backup shares the previous file's inode, which shows it was linked, not copied.
  EXPECT_EQ(inodeOf(at("plan.BAK")), previous) << "no copy: no space";
  EXPECT_EQ(testing_support::readBytes(at("plan.BAK")), "second");
  EXPECT_EQ(entriesOf(dir_.path()), (std::vector<std::string>{"plan.BAK", "plan.kvr"})) << "no temporary name left";

  // Kept again while both names still mean the same file: nothing changes.
  EXPECT_EQ(FileBackup{}.keep(at("plan.kvr"), at("plan.BAK")).outcome, Outcome::Kept);
  // A second keep is a no-op when both names are already one file.
  EXPECT_EQ(entriesOf(dir_.path()), (std::vector<std::string>{"plan.BAK", "plan.kvr"}));
}

TEST_F(FileBackupTest, AByteCopyDoesNotFollowTheFileWrittenInPlace) {
  testing_support::writeBytes(at("KALVIRO.LIB"), "as read");
  // A second name left by an earlier backup is replaced by a copy too.
  ASSERT_EQ(::link(at("KALVIRO.LIB").c_str(), at("KALVIRO.BAK").c_str()), 0);

  // The existing backup is a hard link to the drawing, and `byteCopy` must replace it with an
  // independent file.
  EXPECT_EQ(FileBackup{.byteCopy = true}.keep(at("KALVIRO.LIB"), at("KALVIRO.BAK")).outcome, Outcome::Kept);
  EXPECT_NE(inodeOf(at("KALVIRO.BAK")), inodeOf(at("KALVIRO.LIB")));
  testing_support::writeBytes(at("KALVIRO.LIB"), "edited in place");
  // Only holds if `writeBytes` rewrites the same inode; a separate copy keeps the earlier content.
  EXPECT_EQ(testing_support::readBytes(at("KALVIRO.BAK")), "as read");
}

TEST_F(FileBackupTest, ASymbolicLinkKeepsTheFileItPointsTo) {
  fs::create_directories(at("store"));
  testing_support::writeBytes(at("store/plan.kvr"), "data");
  fs::create_symlink(at("store/plan.kvr"), at("plan.kvr"));
  ASSERT_EQ(FileBackup{}.keep(at("plan.kvr"), at("plan.BAK")).outcome, Outcome::Kept);
  // The link is made to the file the symbolic link points to, so the backup is a plain name of
  // `store/plan.kvr`.
  EXPECT_FALSE(fs::is_symlink(at("plan.BAK")));
  EXPECT_EQ(inodeOf(at("plan.BAK")), inodeOf(at("store/plan.kvr")));
}

TEST_F(FileBackupTest, NothingToKeepLeavesAnOlderBackupAlone) {
  testing_support::writeBytes(at("plan.BAK"), "older");
  fs::create_directories(at("folder.kvr"));
  for (const std::string& file : {at("missing.kvr"), at("folder.kvr")}) {
    SCOPED_TRACE(file);
    // A missing file or a folder gives `NothingToKeep` and leaves the older backup untouched.
    EXPECT_EQ(FileBackup{}.keep(file, at("plan.BAK")).outcome, Outcome::NothingToKeep);
    EXPECT_EQ(testing_support::readBytes(at("plan.BAK")), "older");
  }
  // A drawing whose backup name is its own name keeps nothing.
  testing_support::writeBytes(at("x.kvr.BAK"), "drawing");
  // When the backup name equals the file's own name, linking would replace the drawing with
  // itself, so nothing is kept.
  EXPECT_EQ(FileBackup{}.keep(at("x.kvr.BAK"), at("x.kvr.BAK")).outcome, Outcome::NothingToKeep);
}

TEST_F(FileBackupTest, WhereNoLinkCanBeMadeTheFileIsCopied) {
  for (int code : {EXDEV, EPERM, EOPNOTSUPP, EMLINK}) {
    SCOPED_TRACE(code);
    testing_support::writeBytes(at("plan.kvr"), "current " + std::to_string(code));
    fs::permissions(at("plan.kvr"), fs::perms::owner_read | fs::perms::owner_write);
    testing_support::writeBytes(at("plan.BAK"), "older");
    FileBackup backup;
    // Returning the code makes every link attempt fail with it, which forces the copy path.
    backup.link = [code](const std::string&, const std::string&) { return code; };

    EXPECT_EQ(backup.keep(at("plan.kvr"), at("plan.BAK")).outcome, Outcome::Kept);
    EXPECT_EQ(testing_support::readBytes(at("plan.BAK")), "current " + std::to_string(code));
    EXPECT_NE(inodeOf(at("plan.BAK")), inodeOf(at("plan.kvr")));
    // The copy keeps the source's 0600 mode instead of taking the umask's default.
    EXPECT_EQ(fs::status(at("plan.BAK")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "readable by no one who may not read the drawing";
    EXPECT_EQ(entriesOf(dir_.path()), (std::vector<std::string>{"plan.BAK", "plan.kvr"}));
  }
}

TEST_F(FileBackupTest, AFailureLeavesTheOldBackupAndSaysWhy) {
  const struct {
    const char* what;
    int linkError;
    std::string copyError;  // empty: the copy is not tried
    std::string reason;
  } cases[] = {
      {"disk full while linking", ENOSPC, "", "No space left on device"},
      {"folder not writable", EACCES, "", "Permission denied"},
      {"no link possible and disk full while copying", EXDEV, "No space left on device", "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::writeBytes(at("plan.kvr"), "current");
    testing_support::writeBytes(at("plan.BAK"), "older");
    bool copied = false;
    FileBackup backup;
    // `ENOSPC` and `EACCES` are not among the codes that lead to a copy, so the copy is never
    // called for them.
    backup.link = [&c](const std::string&, const std::string&) { return c.linkError; };
    backup.copy = [&](const std::string&, const std::string&) {
      copied = true;
      return c.copyError;
    };

    const BackupResult r = backup.keep(at("plan.kvr"), at("plan.BAK"));
    EXPECT_TRUE(r.failed());
    // The reason is the system's message for the errno, or the copy's own message when the copy
    // failed.
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_EQ(copied, !c.copyError.empty());
    EXPECT_EQ(testing_support::readBytes(at("plan.BAK")), "older");
    EXPECT_EQ(testing_support::readBytes(at("plan.kvr")), "current");
  }
}

TEST_F(FileBackupTest, ALinkLeftByAKilledSaveIsRemoved) {
  testing_support::writeBytes(at("plan.kvr"), "current");
  // A process id that no running process has: far above the usual limit.
  const std::string leftover = at(".plan.BAK.link-2147483646-0");
  testing_support::writeBytes(leftover, "old version");
  // The parent process is alive for the whole test, so its name must survive the cleanup.
  const std::string ours = at(".plan.BAK.link-" + std::to_string(::getppid()) + "-0");
  testing_support::writeBytes(ours, "a save running in the parent");

  ASSERT_EQ(FileBackup{}.keep(at("plan.kvr"), at("plan.BAK")).outcome, Outcome::Kept);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(ours)) << "a running process's link stays";
}

}  // namespace
}  // namespace kalviro
