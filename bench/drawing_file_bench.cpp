// Saving and opening a drawing of 10,000 elements, as File > Save and
// File > Open do it (file on disk, registries rebuilt on load).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files/drawing_file.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

// A drawing of `elements` elements of the common kinds with their full row
// counts, connected in a chain, each with its own branch name and a few
// values per row.
AppState makeDrawing(int elements) {
  static constexpr std::int32_t kinds[] = {BUS, LIN, BRK, LOD, TRF, GEN, SER, NET};
  static constexpr std::int32_t pages[] = {2, 7, 1, 3, 7, 8, 4, 3};
  static constexpr const char* kv[] = {"110.", "20.", "0.4", "10.", "380.", "15.", "6.", "110."};
  AppState s;
  CLEAR(s);
  DEFAULTS(s);
  ElementTable& t = s.doc.table;
  char buf[16];
  for (int i = 0; i < elements; ++i) {
    const int k = i % 8;
    const std::int32_t h = t.appendElement(kinds[k], pages[k]);
    ++t.typeCounts[static_cast<std::size_t>(kinds[k])];
    for (int c = 3; c <= 7; ++c) t.row(h).attr[static_cast<std::size_t>(c)] = 15 * (i % 300) + c;
    int n = 0;
    for (const NodeCell& c : nodeCellsOf(kinds[k])) {
      std::snprintf(buf, sizeof buf, "K%d", (i + n++) / 2);
      t.name(h + c.rowOffset, c.column) = Name8::truncated(buf);
    }
    std::snprintf(buf, sizeof buf, "Z%d", i);
    t.name(h, 3) = Name8::truncated(buf);
    for (std::int32_t r = h; r < h + pages[k]; ++r)
      for (int p = 1; p <= 9; ++p) t.param(r, p) = Param6::truncated(kv[(k + p) % 8]);
  }
  return s;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kalviro-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_SaveDrawing(benchmark::State& state) {
  AppState s = makeDrawing(static_cast<int>(state.range(0)));
  TempFolder dir;
  const std::string path = (dir.path() / "BENCH.KVR").string();
  ScriptedInteraction ui;
  for (auto _ : state) {
    const SaveResult r = SAVEDATA(s, path, ui);
    if (!r.saved()) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveDrawing)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OpenDrawing(benchmark::State& state) {
  AppState s = makeDrawing(static_cast<int>(state.range(0)));
  TempFolder dir;
  const std::string path = (dir.path() / "BENCH.KVR").string();
  ScriptedInteraction ui;
  if (!SAVEDATA(s, path, ui).saved()) {
    state.SkipWithError("save failed");
    return;
  }
  std::array<std::string, 5> recent;
  for (auto _ : state) {
    AppState target;
    if (!FILELOAD(target, path, {}, recent, ui)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(target.doc.table.rowsInUse);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenDrawing)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalviro
