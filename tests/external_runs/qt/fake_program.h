#pragma once
// A stand-in for the external load-flow and short-circuit program: a shell
// script the test writes into its own folder.  When started it records its
// arguments (one per line) and its working folder, checks that the deck
// named by its first argument is complete (its last line "ENDE") and that
// the process that started it no longer has it open, writes a load-flow
// result table beside it (node K1 at 1.05 pu, -2.5 degrees), and stays a
// moment so that the wait can be watched.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/drawing_files.h"

namespace kalviro::testing_support {

class FakeProgram {
 public:
  explicit FakeProgram(const std::filesystem::path& folder, double seconds = 0.3)
      : folder_(folder), program_(folder / "fake-rimo") {
    std::filesystem::create_directories(folder);
    std::ofstream(program_, std::ios::binary)
        << "#!/bin/sh\n"
           "record=\"$(dirname \"$0\")/record\"\n"
           "pwd > \"$record.cwd\"\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$record.args\"\n"
           "deck=\"${1#/}\"\n"
           "state=complete\n"
           "printf 'ENDE\\r\\n' > \"$record.end\"\n"
           "tail -c 6 \"$deck\" | cmp -s - \"$record.end\" || state=incomplete\n"
           // Only the starting process could still hold the deck open.
           "ls -l /proc/$PPID/fd 2>/dev/null | grep -qF -- \"-> $deck\" && state=open\n"
           "echo $state > \"$record.deck\"\n"
           "table=\"${deck%.*}.LFR\"\n"
           // Four header lines, then the node's line.
           "printf ' Load-flow results\\r\\n\\r\\n  Node           U [pu]       Angle\\r\\n\\r\\n' > \"$table\"\n"
           "printf '  K1             1.0500       -2.500\\r\\n' >> \"$table\"\n"
           "sleep "
        << seconds << "\n";
    std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
  }

  const std::filesystem::path& path() const { return program_; }
  bool started() const { return std::filesystem::exists(folder_ / "record.args"); }
  std::vector<std::string> arguments() const { return lines(folder_ / "record.args"); }
  std::string folder() const {
    const auto l = lines(folder_ / "record.cwd");
    return l.empty() ? std::string() : l.front();
  }
  std::string deckState() const {
    const auto l = lines(folder_ / "record.deck");
    return l.empty() ? std::string() : l.front();
  }

 private:
  static std::vector<std::string> lines(const std::filesystem::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  std::filesystem::path folder_;
  std::filesystem::path program_;
};

}  // namespace kalviro::testing_support
