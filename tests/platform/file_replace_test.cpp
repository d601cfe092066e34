#include "platform/file_replace.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using fs::perms;

class AtomicFileWriterTest : public testing::Test {
 protected:

  void put(const fs::path& p, const std::string& content) { std::ofstream(p, std::ios::binary) << content; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Every name below the folder: shows any temporary file left behind.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      names.insert(e.path().lexically_relative(dir_).string());
    return names;
  }

  testing_support::TempDir tmp_;
  fs::path dir_ = tmp_.path();
};

TEST_F(AtomicFileWriterTest, CreatesANewFileWithTheUsualPermissions) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const fs::path target = dir_ / "NEW.KVR";
  std::string error;
  ASSERT_TRUE(replaceFileAtomically(target, std::string("A\0\x80\r\n", 5), &error)) << error;
  EXPECT_EQ(read(target), std::string("A\0\x80\r\n", 5));
  EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), 0666u & ~mask);
  EXPECT_EQ(entries(), (std::set<std::string>{"NEW.KVR"}));
}

TEST_F(AtomicFileWriterTest, ReplacesContentAndKeepsThePermissions) {
  const fs::path target = dir_ / "PLAN.KVR";
  put(target, "old content that is longer than the new one");
  const perms mode = perms::owner_read | perms::owner_write | perms::group_read;  // 0640
  fs::permissions(target, mode);

  ASSERT_TRUE(replaceFileAtomically(target, "new"));
  EXPECT_EQ(read(target), "new");
  EXPECT_EQ(fs::status(target).permissions(), mode);
  EXPECT_EQ(entries(), (std::set<std::string>{"PLAN.KVR"}));

  ASSERT_TRUE(replaceFileAtomically(target, ""));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(AtomicFileWriterTest, WritesPiecesOfAnySizeInOrder) {
  const fs::path target = dir_ / "BIG.KVR";
  std::string expected;
  AtomicFileWriter writer(target);
  // Small pieces, pieces around the buffer size and one far larger.
  for (std::size_t size : {1u, 100u, 65535u, 1u, 65536u, 200000u, 7u, 0u, 3u}) {
    std::string piece(size, '\0');
    for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (expected.size() + i) % 26);
    expected += piece;
    ASSERT_TRUE(writer.write(piece)) << writer.error();
  }
  EXPECT_FALSE(fs::exists(target));  // nothing visible before commit
  ASSERT_TRUE(writer.commit()) << writer.error();
  EXPECT_EQ(read(target), expected);
  EXPECT_FALSE(writer.write("late"));
  EXPECT_EQ(entries(), (std::set<std::string>{"BIG.KVR"}));
}

// The drawing the user opened through a link is written where it points.
TEST_F(AtomicFileWriterTest, ReplacesTheFileBehindASymbolicLinkWhenAskedTo) {
  FileReplaceOptions throughLinks;
  throughLinks.followLinks = true;
  fs::create_directory(dir_ / "data");
  put(dir_ / "data" / "REAL.KVR", "old");
  fs::create_symlink("data/REAL.KVR", dir_ / "LINK.KVR");
  fs::create_symlink(dir_ / "LINK.KVR", dir_ / "CHAIN.KVR");

  ASSERT_TRUE(replaceFileAtomically(dir_ / "LINK.KVR", "new", nullptr, throughLinks));
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.KVR"));
  EXPECT_EQ(read(dir_ / "data" / "REAL.KVR"), "new");
  ASSERT_TRUE(replaceFileAtomically(dir_ / "CHAIN.KVR", "newer", nullptr, throughLinks));
  EXPECT_TRUE(fs::is_symlink(dir_ / "CHAIN.KVR"));
  EXPECT_EQ(read(dir_ / "data" / "REAL.KVR"), "newer");
  EXPECT_EQ(entries(), (std::set<std::string>{"CHAIN.KVR", "LINK.KVR", "data", "data/REAL.KVR"}));
}

// A link whose file does not exist yet is written through, as a plain
// write would: the file is created where the link points, the link stays.
TEST_F(AtomicFileWriterTest, ADanglingLinkGetsItsFileWhenLinksAreFollowed) {
  FileReplaceOptions throughLinks;
  throughLinks.followLinks = true;
  fs::create_directory(dir_ / "data");
  fs::create_symlink("data/NEW.KVR", dir_ / "LINK.KVR");
  std::string error;
  ASSERT_TRUE(replaceFileAtomically(dir_ / "LINK.KVR", "new", &error, throughLinks)) << error;
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.KVR"));
  EXPECT_EQ(read(dir_ / "data" / "NEW.KVR"), "new");
  EXPECT_EQ(entries(), (std::set<std::string>{"LINK.KVR", "data", "data/NEW.KVR"}));

  // A link into a folder that does not exist, and a loop, cannot be
  // written; nothing is created.
  fs::create_symlink("gone/NEW.KVR", dir_ / "NOWHERE.KVR");
  fs::create_symlink("LOOP2.KVR", dir_ / "LOOP1.KVR");
  fs::create_symlink("LOOP1.KVR", dir_ / "LOOP2.KVR");
  const std::set<std::string> before = entries();
  for (const char* name : {"NOWHERE.KVR", "LOOP1.KVR"}) {
    AtomicFileWriter writer(dir_ / name, throughLinks);
    EXPECT_FALSE(writer.ok()) << name;
    EXPECT_NE(writer.errorNumber(), 0) << name;
  }
  EXPECT_EQ(entries(), before);
}

// By default a file is written only as a regular file of its own: a link
// in its place, dangling or not, or anything else that is no regular file,
// is refused and names what it found; nothing is written anywhere.
TEST_F(AtomicFileWriterTest, ALinkOrOtherEntryInTheTargetsPlaceIsRefused) {
  testing_support::TempDir outside;
  put(outside.path() / "passwd", "the system's");
  fs::create_symlink(outside.path() / "passwd", dir_ / "LINK.NET");
  fs::create_symlink(outside.path() / "gone", dir_ / "DANGLING.NET");
  fs::create_symlink(outside.path(), dir_ / "FOLDERLINK.NET");
  fs::create_directory(dir_ / "FOLDER.NET");
  ASSERT_EQ(::mkfifo((dir_ / "PIPE.NET").c_str(), 0600), 0);
  const std::set<std::string> before = entries();
  for (const char* name : {"LINK.NET", "DANGLING.NET", "FOLDERLINK.NET", "FOLDER.NET", "PIPE.NET"}) {
    SCOPED_TRACE(name);
    AtomicFileWriter writer(dir_ / name);
    writer.write("new");
    EXPECT_FALSE(writer.commit());
    EXPECT_TRUE(writer.refused());
    EXPECT_EQ(writer.refusedPath(), dir_ / name);
    EXPECT_NE(writer.error().find(name), std::string::npos) << writer.error();
  }
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(read(outside.path() / "passwd"), "the system's");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
}

// Confined to a folder, a file may lie in its subfolders, but not behind a
// link among them, nor outside the folder; the folder itself may be reached
// through a link.
TEST_F(AtomicFileWriterTest, AFileConfinedToAFolderStaysBelowItThroughNoLink) {
  testing_support::TempDir outside;
  fs::create_directories(outside.path() / "CTL");
  put(outside.path() / "CTL" / "PLAN.CTL", "elsewhere");
  fs::create_directory(dir_ / "net");
  fs::create_directory(dir_ / "net" / "DIS");
  fs::create_symlink(outside.path() / "CTL", dir_ / "net" / "CTL");
  fs::create_symlink(dir_ / "net", dir_ / "alias");
  const struct {
    fs::path target;
    fs::path within;
    std::optional<fs::path> refused;
  } cases[] = {
      {dir_ / "net" / "DIS" / "PLAN.DIS", dir_ / "net", std::nullopt},
      {dir_ / "net" / "PLAN.NET", dir_ / "net" / "", std::nullopt},
      {dir_ / "alias" / "DIS" / "PLAN.DIS", dir_ / "alias", std::nullopt},
      {dir_ / "net" / "CTL" / "PLAN.CTL", dir_ / "net", dir_ / "net" / "CTL"},
      {dir_ / "net" / ".." / "PLAN.NET", dir_ / "net", dir_ / "net" / ".." / "PLAN.NET"},
      {dir_ / "PLAN.NET", dir_ / "net", dir_ / "PLAN.NET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    FileReplaceOptions options;
    options.within = c.within;
    EXPECT_EQ(foreignEntry(c.target, c.within), c.refused);
    AtomicFileWriter writer(c.target, options);
    writer.write("new");
    EXPECT_EQ(writer.commit(), !c.refused);
    EXPECT_EQ(writer.refused(), c.refused.has_value());
    if (c.refused) {
      EXPECT_EQ(writer.refusedPath(), *c.refused);
    } else {
      EXPECT_EQ(read(c.target), "new");
    }
  }
  EXPECT_EQ(read(outside.path() / "CTL" / "PLAN.CTL"), "elsewhere");
  EXPECT_FALSE(fs::exists(dir_ / "PLAN.NET"));
}

TEST_F(AtomicFileWriterTest, FailureLeavesTheOldFileAndNoTemporaryFile) {
  put(dir_ / "OLD.KVR", "old");
  put(dir_ / "plain", "a regular file");
  fs::create_directory(dir_ / "folder");
  put(dir_ / "folder" / "inside", "x");
  put(dir_ / "LOCKED.KVR", "locked");
  fs::permissions(dir_ / "LOCKED.KVR", perms::owner_read | perms::group_read);
  const std::set<std::string> before = entries();

  const struct {
    const char* name;
    fs::path target;
  } cases[] = {
      {"folder missing", dir_ / "missing" / "OLD.KVR"},
      {"folder is a regular file", dir_ / "plain" / "OLD.KVR"},
      // The temporary file is written completely; only the rename fails.
      {"target is a folder", dir_ / "folder"},
      {"target is write-protected", dir_ / "LOCKED.KVR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(replaceFileAtomically(c.target, "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(entries(), before);
  }
  EXPECT_EQ(read(dir_ / "OLD.KVR"), "old");
  EXPECT_EQ(read(dir_ / "LOCKED.KVR"), "locked");
  EXPECT_EQ(read(dir_ / "folder" / "inside"), "x");
}

TEST_F(AtomicFileWriterTest, AfterAFailureEveryCallFailsAndTheFirstReasonStays) {
  AtomicFileWriter writer(dir_ / "missing" / "X.KVR");
  EXPECT_FALSE(writer.ok());
  const std::string first = writer.error();
  EXPECT_NE(first.find("missing"), std::string::npos) << first;
  EXPECT_FALSE(writer.write("data"));
  EXPECT_FALSE(writer.commit());
  EXPECT_EQ(writer.error(), first);
}

TEST_F(AtomicFileWriterTest, WithoutCommitTheTargetStaysUntouched) {
  const fs::path target = dir_ / "PLAN.KVR";
  put(target, "old");
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
    {
      AtomicFileWriter writer(target, {.write = {}, .unnamedTemporary = unnamed, .within = {}});
      ASSERT_TRUE(writer.write(std::string(100000, 'x')));
      EXPECT_EQ(writer.unnamed(), unnamed) << "this file system offers unnamed files";
      // Only a named temporary file is seen meanwhile.
      EXPECT_EQ(entries().size(), unnamed ? 1u : 2u);
    }
    {
      AtomicFileWriter writer(target, {.write = {}, .unnamedTemporary = unnamed, .within = {}});
      writer.write("new");
      writer.discard();
      EXPECT_FALSE(writer.commit());
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), (std::set<std::string>{"PLAN.KVR"}));
  }
}

// Making a new file only: where the name is free the file appears whole;
// an existing file, or one that appears while the content is written, is
// never touched.
TEST_F(AtomicFileWriterTest, ANewFileOnlyNeverReplacesOne) {
  const FileReplaceOptions newOnly{.write = {}, .unnamedTemporary = true, .keepExisting = true, .within = {}};
  const fs::path target = dir_ / "KALVIRO.LIB";
  std::string error;
  ASSERT_TRUE(replaceFileAtomically(target, "first", &error, newOnly)) << error;
  EXPECT_EQ(read(target), "first");

  EXPECT_FALSE(replaceFileAtomically(target, "second", &error, newOnly));
  EXPECT_EQ(read(target), "first");

  const fs::path late = dir_ / "LATE.LIB";
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
    fs::remove(late);
    AtomicFileWriter writer(late, {.write = {}, .unnamedTemporary = unnamed, .keepExisting = true, .within = {}});
    writer.write("mine");
    put(late, "theirs");
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(writer.errorNumber(), EEXIST);
    EXPECT_EQ(read(late), "theirs");
  }
  EXPECT_EQ(entries(), (std::set<std::string>{"KALVIRO.LIB", "LATE.LIB"}));
}

// A new file that follows no link: a link with the target's name, dangling
// or not, and one made while the content is written, count as existing
// files; nothing is written where they point.
TEST_F(AtomicFileWriterTest, ANewFileThatFollowsNoLinkNeverWritesThroughOne) {
  const FileReplaceOptions ownName{
      .write = {}, .unnamedTemporary = true, .keepExisting = true, .followLinks = false, .within = {}};
  testing_support::TempDir outside;
  const fs::path away = outside.path() / "autostart.txt";
  const fs::path existing = outside.path() / "notes.txt";
  put(existing, "the user's notes");
  const struct {
    const char* name;
    fs::path pointsTo;
  } cases[] = {{"dangling link", away}, {"link to a file", existing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / "PUMP.txt";
    fs::remove(target);
    fs::create_symlink(c.pointsTo, target);
    std::string error;
    EXPECT_FALSE(replaceFileAtomically(target, "template", &error, ownName));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target)));
  }
  const fs::path late = dir_ / "LATE.txt";
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
    fs::remove(late);
    AtomicFileWriter writer(
        late, {.write = {}, .unnamedTemporary = unnamed, .keepExisting = true, .followLinks = false, .within = {}});
    writer.write("template");
    fs::create_symlink(away, late);
    EXPECT_FALSE(writer.commit());
    EXPECT_EQ(writer.errorNumber(), EEXIST);
  }
  EXPECT_FALSE(fs::exists(away));
  EXPECT_EQ(read(existing), "the user's notes");

  // Where the name is free, the file is made as usual.
  std::string error;
  EXPECT_TRUE(replaceFileAtomically(dir_ / "NEW.txt", "template", &error, ownName)) << error;
  EXPECT_EQ(read(dir_ / "NEW.txt"), "template");
}

// The permissions of a file of this folder that is open for writing.
std::optional<unsigned> openFileMode(const fs::path& folder) {
  const fs::path real = fs::canonical(folder);
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const fs::path to = fs::read_symlink(e.path(), ec);
    if (ec || to.parent_path() != real) continue;
    struct stat st {};
    if (::stat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  }
  return std::nullopt;
}

// Nobody may read the new content who may not read the file: the temporary
// file has the target's permissions from its creation on, whatever the
// umask, named or not.
TEST_F(AtomicFileWriterTest, TheTemporaryFileHasTheTargetsPermissionsFromTheStart) {
  const fs::path target = dir_ / "PRIVATE.KVR";
  const mode_t old = ::umask(0);
  for (const unsigned mode : {0600u, 0640u, 0666u}) {
    for (const bool unnamed : {true, false}) {
      SCOPED_TRACE(std::to_string(mode) + (unnamed ? " unnamed" : " named"));
      put(target, "old");
      fs::permissions(target, static_cast<perms>(mode));
      ::umask(mode == 0666u ? 077 : 0);
      AtomicFileWriter writer(target, {.write = {}, .unnamedTemporary = unnamed, .within = {}});
      ASSERT_TRUE(writer.ok()) << writer.error();
      EXPECT_EQ(openFileMode(dir_), mode);
      ASSERT_TRUE(writer.write("new"));
      ASSERT_TRUE(writer.commit()) << writer.error();
      EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), mode);
    }
  }
  ::umask(old);
}

TEST_F(AtomicFileWriterTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
  const fs::path target = dir_ / "PLAN.KVR";
  const std::string old(300000, 'o');
  put(target, old);
  // Failing in the first buffer, at its end, and deep into the content.
  for (const std::size_t budget : {0u, 10u, 65536u, 200000u}) {
    for (const bool unnamed : {true, false}) {
      SCOPED_TRACE(std::to_string(budget) + (unnamed ? " unnamed" : " named"));
      AtomicFileWriter writer(target, testing_support::diskFullAfter(budget, unnamed));
      for (int i = 0; i < 40; ++i) writer.write(std::string(10000, 'n'));
      EXPECT_FALSE(writer.commit());
      EXPECT_EQ(writer.errorNumber(), ENOSPC);
      EXPECT_NE(writer.error().find("No space left on device"), std::string::npos) << writer.error();
      EXPECT_EQ(read(target), old);
      EXPECT_EQ(entries(), (std::set<std::string>{"PLAN.KVR"}));
    }
  }
}

// A process killed in mid-save leaves the old file.  An unnamed temporary
// file vanishes with the process; a named one stays until the next save of
// the same file takes it away.
TEST_F(AtomicFileWriterTest, AKillInMidSaveKeepsTheOldFileAndLeavesNothingForGood) {
  const fs::path target = dir_ / "PLAN.KVR";
  put(target, "old");
  put(dir_ / "OTHER.KVR", "other");
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    const int status = testing_support::inChildProcess([&] {
      AtomicFileWriter writer(target, testing_support::killedAfter(70000, unnamed));
      for (int i = 0; i < 20; ++i) writer.write(std::string(10000, 'n'));
      writer.commit();
      return 0;
    });
    ASSERT_TRUE(testing_support::wasKilled(status)) << status;
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries().size(), unnamed ? 2u : 3u);

    // The next save of another file leaves it alone; the next save of the
    // same file takes it away.
    ASSERT_TRUE(replaceFileAtomically(dir_ / "OTHER.KVR", "other 2"));
    EXPECT_EQ(entries().size(), unnamed ? 2u : 3u);
    ASSERT_TRUE(replaceFileAtomically(target, "new", nullptr, {.write = {}, .unnamedTemporary = unnamed, .within = {}}));
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(entries(), (std::set<std::string>{"OTHER.KVR", "PLAN.KVR"}));
    put(target, "old");
  }
}

// The temporary file of a save still running is not taken for stale.
TEST_F(AtomicFileWriterTest, ASaveStillRunningKeepsItsTemporaryFile) {
  const fs::path target = dir_ / "PLAN.KVR";
  AtomicFileWriter first(target, {.write = {}, .unnamedTemporary = false, .within = {}});
  first.write("first");
  AtomicFileWriter second(target, {.write = {}, .unnamedTemporary = false, .within = {}});
  second.write("second");
  EXPECT_EQ(entries().size(), 2u);
  ASSERT_TRUE(first.commit()) << first.error();
  EXPECT_EQ(read(target), "first");
  ASSERT_TRUE(second.commit()) << second.error();
  EXPECT_EQ(read(target), "second");
  EXPECT_EQ(entries(), (std::set<std::string>{"PLAN.KVR"}));
}

// A user who may not write a file may not replace it either, although the
// folder lets him create files: the owner's write bit alone does not say
// that he may write.
TEST_F(AtomicFileWriterTest, AFileTheUserMayNotWriteIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: run as the administrator";
  fs::permissions(dir_, perms::all);
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  fs::permissions(shared, perms::all);  // anyone may create files here
  const fs::path target = shared / "FOREIGN.KVR";
  put(target, "theirs");
  fs::permissions(target, static_cast<perms>(0644));

  const int status = testing_support::inChildProcess([&] {
    if (!testing_support::becomeOtherUser()) return 2;
    AtomicFileWriter writer(target);
    if (writer.ok() || writer.errorNumber() != EACCES) return 3;
    if (replaceFileAtomically(shared / "MINE.KVR", "mine")) return 0;  // and a file of his own is fine
    return 4;
  });
  EXPECT_TRUE(testing_support::exitedWith(status, 0)) << status;
  EXPECT_EQ(read(target), "theirs");
  EXPECT_EQ(read(shared / "MINE.KVR"), "mine");
}

}  // namespace
}  // namespace kalviro
