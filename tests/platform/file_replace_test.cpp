#include "platform/file_replace.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

TEST_F(AtomicFileWriterTest, ReplacesTheFileBehindASymbolicLink) {
  fs::create_directory(dir_ / "data");
  put(dir_ / "data" / "REAL.KVR", "old");
  fs::create_symlink("data/REAL.KVR", dir_ / "LINK.KVR");

  ASSERT_TRUE(replaceFileAtomically(dir_ / "LINK.KVR", "new"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.KVR"));
  EXPECT_EQ(read(dir_ / "data" / "REAL.KVR"), "new");
  EXPECT_EQ(entries(), (std::set<std::string>{"LINK.KVR", "data", "data/REAL.KVR"}));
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
  {
    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.write(std::string(100000, 'x')));
    EXPECT_EQ(entries().size(), 2u);  // the temporary file exists meanwhile
  }
  {
    AtomicFileWriter writer(target);
    writer.write("new");
    writer.discard();
    EXPECT_FALSE(writer.commit());
  }
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(entries(), (std::set<std::string>{"PLAN.KVR"}));
}

}  // namespace
}  // namespace kalviro
