#pragma once
// A drawing "net.kvr" in a temporary folder, with a library folder of its
// own, the macro's label pages in the field-label table, an editor view on
// a recording device and a scripted user, for the macro's dialog and file
// editor.  Description files are written from lines (CRLF, as an editor on
// the peer platform leaves them).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/line_sink.h"
#include "editor/editor_fixture.h"
#include "element_data/macros/macro_templates.h"
#include "elements/macro.h"
#include "elements/macro_kind.h"
#include "platform/program_starter.h"
#include "platform/scripted_interaction.h"
#include "support/temp_dir.h"

namespace kalviro::testing_support {

inline std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records each start and answers with a prepared result; `during` runs while
// the program "runs" (an editor changing the file, say).
class RecordingStarter : public ProgramStarter {
 public:
  struct Call {
    std::string program;
    std::vector<std::string> args;
    bool wait = false;
  };
  std::vector<Call> calls;
  std::function<void(const Call&)> during;
  StartResult result{true};

  StartResult start(const std::string& program, const std::vector<std::string>& args, const std::string&,
                    bool wait) override {
    calls.push_back({program, args, wait});
    if (during) during(calls.back());
    return result;
  }
};

struct MacroFixture : EditorFixture {
  TempDir dir;
  TempDir library;
  ScriptedInteraction ui;

  MacroFixture(Language language = Language::English) {
    registerMacroSymbols(symbols);
    view.output().devFac = {1.0f, 1.0f};
    state.currentLanguage = static_cast<std::int32_t>(language);
    state.texts = UiTexts::forLanguage(state.currentLanguage);
    int pages = 0;
    TXMAC(state.labels, 1, pages, language);
    state.labels.firstPage[MAC] = 1;
    state.labels.pagesPerType[MAC] = pages;
    state.file.drawingPath = drawingPath();
    state.config.paths.libraryFolder = library.path().string() + "/";
    state.config.paths.editor = "/usr/bin/texteditor";
    state.config.paths.paintProgram = "/usr/bin/paint";
    state.programFolder = "/opt/kalviro/";
  }

  std::string drawingPath() const { return (dir.path() / "net.kvr").string(); }
  ElementTable& table() { return state.doc.table; }

  // "<folder>/<sub>/<file>" holding the lines, CRLF after each.
  static std::filesystem::path writeLines(const std::filesystem::path& folder, std::string_view file,
                                          std::initializer_list<std::string_view> lines,
                                          std::string_view sub = "macro") {
    const std::filesystem::path dirPath = folder / std::string(sub);
    std::filesystem::create_directories(dirPath);
    const std::filesystem::path p = dirPath / std::string(file);
    std::ofstream out(p, std::ios::binary);
    for (std::string_view l : lines) out << l << "\r\n";
    return p;
  }
  // The description template as "macro/<name>.txt" beside the drawing.
  std::filesystem::path writeTemplate(std::string_view name) {
    LineSink sink((dir.path() / "macro" / (std::string(name) + ".txt")).string());
    BUILDTXT(sink);
    std::filesystem::create_directories(dir.path() / "macro");
    ScriptedInteraction quiet;
    sink.commit(quiet, state.texts);
    return sink.path();
  }

  // A macro with point 2 at (x, y) in model units, its five rows.
  std::int32_t macro(std::string_view name, std::int32_t x = 150, std::int32_t y = 150) {
    const std::int32_t h = add(MAC, x, y, x, y, 5);
    table().param(h, 1) = Param6::truncated(name);
    return h;
  }
};

}  // namespace kalviro::testing_support
