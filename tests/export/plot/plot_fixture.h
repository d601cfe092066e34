#pragma once
// A drawing built row by row for the plot tests: elements with their
// names and parameters on the pages the lookups and lists read, and macro
// description files beside the drawing.

#include <filesystem>
#include <fstream>
#include <string>

#include "core/model/app_state.h"
#include "support/temp_dir.h"

namespace kalviro::testing_support {

class PlotDrawing {
 public:
  PlotDrawing() { state.file.drawingPath = (dir.path() / "net.kvr").string(); }

  // Appends an element of `type` with `pages` rows; returns its head row.
  std::int32_t add(std::int32_t type, int pages = 6) {
    return state.doc.table.appendElement(type, pages);
  }
  void name(std::int32_t head, int page, int k, std::string_view text) {
    state.doc.table.name(head + page - 1, k) = Name8::truncated(text);
  }
  void param(std::int32_t head, int page, int k, std::string_view text) {
    state.doc.table.param(head + page - 1, k) = Param6::truncated(text);
  }
  void inactive(std::int32_t head) { state.doc.table.attr(head, 8) = 1; }
  void deleted(std::int32_t head) { state.doc.table.markDeleted(head); }

  void node(std::string_view n) { state.doc.nodeNames.add(Name8::truncated(n)); }
  void branch(std::string_view b) { state.doc.branchNames.add(Name8::truncated(b)); }

  // A macro description beside the drawing (folder "macro").
  void description(std::string_view macro, std::string_view text, const std::filesystem::path& folder = {}) {
    const std::filesystem::path base = folder.empty() ? dir.path() : folder;
    std::filesystem::create_directories(base / "macro");
    std::ofstream(base / "macro" / (std::string(macro) + ".txt"), std::ios::binary) << text;
  }
  std::int32_t macro(std::string_view macroName) {
    const std::int32_t h = add(10, 5);
    param(h, 1, 1, macroName);
    return h;
  }

  TempDir dir;
  AppState state;
};

}  // namespace kalviro::testing_support
