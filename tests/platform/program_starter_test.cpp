/*
 * Tests lookUpProgram, which resolves a program name against a working folder and a
 * colon-separated search path. It reports a StartError, an errno-style code and, only on success,
 * the resolved path. The tests also check the helpers that turn a system message or errno value
 * back into those codes. Before each test, the fixture builds a temporary tree of small scripts,
 * some executable and some not, plus a plain file.
 */
#include "platform/program_starter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Writes a tiny shell script with exactly the given permissions, so the owner's execute bit alone
// decides whether the lookup accepts it.
void writeFile(const fs::path& p, fs::perms perms) {
  std::ofstream(p) << "#!/bin/sh\nexit 0\n";
  fs::permissions(p, perms);
}

class LookUpProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "bin");
    fs::create_directories(dir.path() / "work");
    fs::create_directories(dir.path() / "other");
    // "bin/plain" lacks execute permission while "other/plain" has it, so a search for "plain"
    // must pass over the first folder on the path. "afile" is an ordinary file, used where a
    // folder is expected.
    writeFile(dir.path() / "bin" / "tool", fs::perms::owner_all);
    writeFile(dir.path() / "bin" / "plain", fs::perms::owner_read | fs::perms::owner_write);
    writeFile(dir.path() / "other" / "plain", fs::perms::owner_all);
    writeFile(dir.path() / "afile", fs::perms::owner_read | fs::perms::owner_write);
  }
  std::string at(const std::string& relative) const { return (dir.path() / relative).string(); }

  TempDir dir;
};

TEST_F(LookUpProgram, FindsPathsAndNamesOrSaysWhyNot) {
  // A symlink that points at itself, so resolving it fails with ELOOP.
  fs::create_symlink(dir.path() / "loop", dir.path() / "loop");
  const std::string tooLong(300, 'x');
  const std::string work = at("work");
  // The leading colon makes the first search-path entry empty; even with an empty working folder,
  // the "plain" case still resolves through the later entries.
  const std::string searchPath = ":" + at("bin") + ":" + at("other");
  const struct {
    std::string program;
    std::string folder;
    StartError error;
    int code;
    std::string path;
  } cases[] = {
      {at("bin/tool"), work, StartError::None, 0, at("bin/tool")},
      {"../bin/tool", work, StartError::None, 0, at("work/../bin/tool")},  // relative to the working folder
      {"tool", work, StartError::None, 0, at("bin/tool")},                 // on the search path
      {"plain", "", StartError::None, 0, at("other/plain")},               // a non-executable one is passed over
      {"", work, StartError::InvalidParameter, EINVAL, ""},
      {at("bin/tool"), at("missing"), StartError::FolderNotFound, ENOENT, ""},
      {at("bin/tool"), at("afile"), StartError::FolderNotFound, ENOTDIR, ""},
      {at("bin/missing"), work, StartError::ProgramNotFound, ENOENT, ""},
      {"missing", work, StartError::ProgramNotFound, ENOENT, ""},
      {at("nofolder/tool"), work, StartError::PathNotFound, ENOENT, ""},
      {at("afile/tool"), work, StartError::PathNotFound, ENOTDIR, ""},
      {at(tooLong), work, StartError::BadPathName, ENAMETOOLONG, ""},
      {at("loop"), work, StartError::BadPathName, ELOOP, ""},
      {at("bin"), work, StartError::Other, EACCES, ""},        // a folder
      {at("bin/plain"), work, StartError::Other, EACCES, ""},  // not executable
  };
  // Every case checks all three outputs together; in each failing case the path is expected to
  // stay empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const ProgramLookup found = lookUpProgram(c.program, c.folder, searchPath);
    EXPECT_EQ(found.error, c.error);
    EXPECT_EQ(found.systemError, c.code);
    EXPECT_EQ(found.path, c.path);
  }
}

TEST(StartErrorText, SystemTextsGiveTheirErrorCodeBack) {
  for (int code : {ENOENT, EACCES, ENOEXEC, E2BIG}) {
    // The code's system text follows a fixed prefix, so errnoFromMessage has to recover the code
    // from the strerror text at the end.
    const std::string message = std::string("Child process set up failed: execve: ") + std::strerror(code);
    EXPECT_EQ(errnoFromMessage(message), code) << message;
  }
  // A message with no known system text, including an empty one, gives 0.
  EXPECT_EQ(errnoFromMessage("Process failed to start"), 0);
  EXPECT_EQ(errnoFromMessage(""), 0);

  // ENOEXEC has no category of its own and falls under Other, while ENOENT maps to
  // ProgramNotFound.
  EXPECT_EQ(startErrorFromErrno(ENOEXEC), StartError::Other);
  EXPECT_EQ(startErrorFromErrno(ENOENT), StartError::ProgramNotFound);
}

}  // namespace
}  // namespace kalviro
