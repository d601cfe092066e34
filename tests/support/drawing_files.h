#pragma once
// Helpers for the drawing-file tests: the fixtures of tests/data/drawings
// and short views of rows and registries for readable expectations.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/drawing_file.h"
#include "platform/scripted_interaction.h"
#include "support/temp_dir.h"

namespace kalviro::testing_support {

inline std::filesystem::path drawingFixture(const std::string& name) {
  return std::filesystem::path(KALVIRO_TEST_DATA_DIR) / "drawings" / name;
}

inline std::string readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The lines of a file written with CRLF (or LF), trailing blanks dropped.
inline std::vector<std::string> fileLines(const std::filesystem::path& file) {
  std::vector<std::string> out;
  const std::string bytes = readBytes(file);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line = std::string_view(bytes).substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.emplace_back(trimRight(line));
    pos = end + 1;
  }
  return out;
}

// A fixture read as if it lay at `drawingPath` (no point: no macro files).
inline LoadResult parseFixture(const std::string& name, const LoadOptions& options = {},
                               std::string_view drawingPath = "fixture") {
  return parseDrawing(readBytes(drawingFixture(name)), drawingPath, options);
}

// The program's state after a drawing was loaded, as far as saving goes.
inline AppState stateOf(const LoadResult& r) {
  AppState s;
  s.doc = r.doc;
  s.options.showNames = r.showNames;
  s.options.resultKindMarks = r.resultKindMarks;
  selectSheetFormat(s.view, r.sheetFormat);
  return s;
}

// The file of a loaded drawing as File > Save writes it: through SAVEDATA,
// with all its checks, into a file of its own.  A refusal fails the test;
// so does any question or notice (ScriptedInteraction throws on it).
inline std::string rewrite(const LoadResult& r) {
  AppState s = stateOf(r);
  TempDir dir;
  ScriptedInteraction ui;
  const std::string path = (dir.path() / "REWRITE.KVR").string();
  const SaveResult saved = SAVEDATA(s, path, ui);
  EXPECT_TRUE(saved.saved()) << saved.message;
  return readBytes(path);
}

// Registry entries without their trailing blanks, in registration order.
inline std::vector<std::string> entries(const NameList& list) {
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= list.count(); ++i) out.emplace_back(list.entry(i).trimmed());
  return out;
}

// The nine parameters of a row, trimmed.
inline std::vector<std::string> params(const ElementTable& t, std::int32_t r) {
  std::vector<std::string> out;
  for (int i = 1; i <= 9; ++i) out.emplace_back(t.param(r, i).trimmed());
  return out;
}

inline std::vector<std::string> names(const ElementTable& t, std::int32_t r) {
  std::vector<std::string> out;
  for (int i = 1; i <= 3; ++i) out.emplace_back(t.name(r, i).trimmed());
  return out;
}

// Whether a row holds nothing at all.
inline bool isEmptyRow(const ElementTable& t, std::int32_t r) {
  const ElementRow& row = t.row(r);
  for (int c = 1; c <= 10; ++c)
    if (row.attr[static_cast<std::size_t>(c)] != 0) return false;
  for (const auto& n : row.name)
    if (!n.isBlank()) return false;
  for (const auto& p : row.param)
    if (!p.isBlank()) return false;
  return row.midcode.isBlank() && row.code.isBlank();
}

// The kinds of the live elements in row order, with their head rows.
inline std::vector<std::pair<std::int32_t, std::int32_t>> heads(const ElementTable& t) {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  t.forEachLiveElement([&](std::int32_t h) { out.emplace_back(h, t.typeOf(h)); });
  return out;
}

}  // namespace kalviro::testing_support
