#pragma once
// A drawing of tests/data/rimo loaded from a folder of its own, the
// external program path configured, a recording program starter and a
// scripted user: what a run of the external program needs, without
// starting anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/files/drawing_file.h"
#include "core/shell/file_commands.h"
#include "external_runs/rimo_run.h"
#include "platform/program_starter.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro::testing_support {

// Records each start; a waited start runs `during` as the wait would run
// commands, and answers `result`.
class RunStarter : public ProgramStarter {
 public:
  struct Call {
    std::string program;
    std::vector<std::string> args;
    std::string folder;
    bool wait = false;
  };
  std::vector<Call> calls;
  std::function<void()> during;
  StartResult result{true};

  StartResult start(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingFolder, bool wait) override {
    calls.push_back({program, args, workingFolder, wait});
    if (wait && during) {
      WaitScope awaited(*this, program);
      during();
    }
    return result;
  }
};

inline std::filesystem::path rimoFixture(const std::string& name) {
  return std::filesystem::path(KALVIRO_TEST_DATA_DIR) / "rimo" / name;
}

class RunFixture {
 public:
  RunFixture() { state.config.paths.rimo = "/opt/rimo/rimo32"; }

  // Copies the fixture drawing `name` into `subfolder` of the temporary
  // folder and opens it; the drawing counts as saved.
  void open(const std::string& name, const std::string& subfolder = "") {
    const std::filesystem::path folder = dir.path() / subfolder;
    std::filesystem::create_directories(folder);
    drawing = (folder / name).string();
    std::filesystem::copy_file(rimoFixture(name), drawing, std::filesystem::copy_options::overwrite_existing);
    std::array<std::string, 5> recent;
    ASSERT_TRUE(FILELOAD(state, drawing, {}, recent, ui));
    state.file.savedFlag = 1;
    state.file.untitledFlag = 0;
  }

  // The path of a file beside the drawing.
  std::string beside(const std::string& name) const {
    return (std::filesystem::path(drawing).parent_path() / name).string();
  }

  AppState state;
  ScriptedInteraction ui;
  RunStarter starter;
  FileCommandServices files{ui, &starter};
  RimoRunServices services{ui, starter, files};
  TempDir dir;
  std::string drawing;
};

// The head row of the live element whose name field 3 holds `name`.
inline std::int32_t headOf(const AppState& s, std::string_view name) {
  std::int32_t found = 0;
  s.doc.table.forEachLiveElement([&](std::int32_t h) {
    if (found == 0 && s.doc.table.name(h, 3) == name) found = h;
  });
  EXPECT_NE(found, 0) << name;
  return found;
}

// Messages shown, as "title|text".
inline std::vector<std::string> messages(const ScriptedInteraction& ui) {
  std::vector<std::string> out;
  for (const auto& r : ui.records())
    if (r.kind == ScriptedInteraction::Kind::Message) out.push_back(r.title + "|" + r.text);
  return out;
}

}  // namespace kalviro::testing_support
