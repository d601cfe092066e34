/*
 * Checks the path helpers: replacing an extension, splitting paths read from data files on both
 * separators but native paths on the slash only, and matching names on disk without regard to
 * ASCII case. The lookup tests run in a fresh directory tree that the fixture builds for each
 * test.
 */
#include "text/paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// Only the extension of the file name changes: the dot in NETS.OLD belongs to a folder, and a name
// that starts with a dot gets the new extension appended.
TEST(Paths, AnotherExtensionReplacesOnlyThatOfTheFileName) {
  const struct {
    const char* path;
    const char* result;
  } cases[] = {
      {"/nets/GRID.KVR", "/nets/GRID.dlf"},       {"/nets/NETS.OLD/PLAN", "/nets/NETS.OLD/PLAN.dlf"},
      {"PLAN", "PLAN.dlf"},                       {"/a.b/c.d.kvr", "/a.b/c.d.dlf"},
      {"/nets/.plan", "/nets/.plan.dlf"},         {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(withExtension(c.path, "dlf", PathSource::Native), c.result) << c.path;
}

TEST(Paths, SplitsStoredPathsOnBothSeparatorsAndNativeOnesOnSlashOnly) {
  struct Case {
    std::string path;
    PathSource src;
    std::size_t separator;
    std::string name;
    std::string folder;
  };
  constexpr auto npos = std::string_view::npos;
  // The separator is a 0-based index, or npos when there is none; the folder keeps its trailing
  // separator, and a native path treats a backslash as part of the name.
  const Case cases[] = {
      {"C:\\DATA\\NET1.DAT", PathSource::FromFile, 7, "NET1.DAT", "C:\\DATA\\"},
      {"C:\\DATA\\NET1.DAT", PathSource::Native, npos, "C:\\DATA\\NET1.DAT", ""},
      {"/home/u/a\\b.dat", PathSource::Native, 7, "a\\b.dat", "/home/u/"},
      {"/home/u/a\\b.dat", PathSource::FromFile, 9, "b.dat", "/home/u/a\\"},
      {"macro/sub\\x.txt", PathSource::FromFile, 9, "x.txt", "macro/sub\\"},
      {"sub\\dir/x.txt", PathSource::FromFile, 7, "x.txt", "sub\\dir/"},
      {"dir/", PathSource::Native, 3, "", "dir/"},
      {"/", PathSource::Native, 0, "", "/"},
      {"name.dat", PathSource::FromFile, npos, "name.dat", ""},
      {"", PathSource::FromFile, npos, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.src == PathSource::Native ? " native" : " from file"));
    EXPECT_EQ(lastSeparator(c.path, c.src), c.separator);
    EXPECT_EQ(fileName(c.path, c.src), c.name);
    EXPECT_EQ(folderOf(c.path, c.src), c.folder);
  }
  // toNative turns backslashes into slashes and keeps the letter case.
  EXPECT_EQ(toNative("MACRO\\Sub\\x.TXT"), "MACRO/Sub/x.TXT");
  EXPECT_EQ(toNative("/already/native"), "/already/native");
}

class CaseInsensitiveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The pid and the test name keep concurrent runs and tests from sharing a directory;
    // remove_all first clears whatever an aborted earlier run left behind.
    root_ = fs::temp_directory_path() /
            ("kalviro_paths_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "Macro" / "Sub");
    touch(root_ / "Net1.DAT");
    touch(root_ / "a.txt");
    // a.txt and A.TXT must exist side by side, which needs a case-sensitive file system.
    touch(root_ / "A.TXT");
    touch(root_ / "Macro" / "X.txt");
    touch(root_ / "Macro" / "Sub" / "deep.DAT");
    touch(root_ / "\xC4rger.txt");  // Windows-1252 capital A umlaut
  }
  void TearDown() override { fs::remove_all(root_); }

  // Writes one byte, so the file exists and has content.
  static void touch(const fs::path& p) { std::ofstream(p) << "x"; }

  fs::path root_;
};

TEST_F(CaseInsensitiveFiles, FindsEntriesIgnoringAsciiCaseAndPrefersExactNames) {
  struct Case {
    std::string name;
    std::optional<std::string> found;
  };
  // For "A.txt" both a.txt and A.TXT match; 'A' (0x41) sorts before 'a' (0x61), so A.TXT is
  // returned.
  const Case cases[] = {
      {"net1.dat", "Net1.DAT"},  // the name on disk, never a changed case
      {"NET1.DAT", "Net1.DAT"},
      {"Net1.DAT", "Net1.DAT"},
      {"a.txt", "a.txt"},        // exact names win over case variants
      {"A.TXT", "A.TXT"},
      {"A.txt", "A.TXT"},        // several variants: byte-wise smallest
      {"MACRO", "Macro"},
      {"\xC4rger.txt", "\xC4rger.txt"},
      {"\xE4rger.txt", std::nullopt},  // only ASCII letters fold
      {"net1.da", std::nullopt},
      {"", std::nullopt},
      {"Macro/X.txt", std::nullopt},  // one segment only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = findCaseInsensitive(root_, c.name);
    ASSERT_EQ(got.has_value(), c.found.has_value());
    if (got) {
      EXPECT_EQ(*got, root_ / *c.found);
    }
  }
  // A missing base, or a base that is a file, finds nothing.
  EXPECT_FALSE(findCaseInsensitive(root_ / "missing", "x").has_value());
  EXPECT_FALSE(findCaseInsensitive(root_ / "Net1.DAT", "x").has_value());
}

TEST_F(CaseInsensitiveFiles, ResolvesStoredRelativePathsSegmentBySegment) {
  struct Case {
    std::string relative;
    std::optional<fs::path> found;
  };
  // Segments split on both separators, empty and "." segments are skipped, ".." is kept as
  // written, and an empty path yields the base itself.
  const Case cases[] = {
      {"MACRO\\X.TXT", fs::path("Macro") / "X.txt"},
      {"macro/x.txt", fs::path("Macro") / "X.txt"},
      {"MACRO\\SUB\\DEEP.dat", fs::path("Macro") / "Sub" / "deep.DAT"},
      {".\\MACRO\\\\X.TXT", fs::path("Macro") / "X.txt"},
      {"\\MACRO\\X.TXT", fs::path("Macro") / "X.txt"},  // still below the base
      {"MACRO\\..\\NET1.DAT", fs::path("Macro") / ".." / "Net1.DAT"},
      {"MACRO\\", fs::path("Macro")},
      {"", fs::path()},
      {"MACRO\\Y.TXT", std::nullopt},
      {"NOPE\\X.TXT", std::nullopt},
      {"NET1.DAT\\X", std::nullopt},  // a file is no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    const auto got = resolveCaseInsensitive(root_, c.relative);
    ASSERT_EQ(got.has_value(), c.found.has_value());
    if (got) {
      // Both sides are made canonical because a result may contain "..".
      EXPECT_EQ(fs::canonical(*got), fs::canonical(root_ / *c.found));
    }
  }
  // Even an empty relative path fails when the base does not exist.
  EXPECT_FALSE(resolveCaseInsensitive(root_ / "missing", "").has_value());
}

}  // namespace
}  // namespace kalviro
