// Saving and opening drawings of 10,000, 20,000 and 40,000 elements, as
// File > Save and File > Open do it (file on disk, registries rebuilt on
// load), and opening drawings of an old version whose conversions add rows
// to almost every element.  Each doubling of the drawing should cost about
// twice the time: nothing here may grow quadratically.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <array>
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

// The allocator serves every size the same way.  Left alone, glibc hands
// blocks above a threshold, which moves with the sizes it has seen, to
// fresh pages of the system: one size of drawing then reuses warm memory
// and the next, larger one pays for new pages, and the growth measured from
// one size to the next shows that switch rather than the program's work.
void steadyAllocator() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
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

// File > Open of `path` into a program that had no drawing, as often as the
// benchmark asks.
void loadRepeatedly(benchmark::State& state, const std::string& path) {
  ScriptedInteraction ui;
  std::array<std::string, 5> recent;
  for (auto _ : state) {
    AppState target;
    if (!FILELOAD(target, path, {}, recent, ui)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(target.doc.table.rowsInUse);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveDrawing(benchmark::State& state) {
  steadyAllocator();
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
BENCHMARK(BM_SaveDrawing)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_OpenDrawing(benchmark::State& state) {
  steadyAllocator();
  AppState s = makeDrawing(static_cast<int>(state.range(0)));
  TempFolder dir;
  const std::string path = (dir.path() / "BENCH.KVR").string();
  ScriptedInteraction ui;
  if (!SAVEDATA(s, path, ui).saved()) {
    state.SkipWithError("save failed");
    return;
  }
  loadRepeatedly(state, path);
}
BENCHMARK(BM_OpenDrawing)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

void elementLine(RecordWriter& w, const std::array<std::int32_t, 8>& attr, const std::array<const char*, 3>& names,
                 const std::array<const char*, 9>& params) {
  for (std::int32_t a : attr) w.integer(a, 8);
  for (const char* n : names) w.text(n, 8);
  w.text("", 2);
  for (int p = 0; p < 9; ++p) w.text(params[static_cast<std::size_t>(p)], p < 6 ? 6 : 5);
  w.text("", 2);
  w.endLine();
}

// A drawing of version 4.10 of `elements` elements, written as that version
// wrote them: network feeders and loads of one row (three rows each once
// converted), breakers, and lines of four rows (seven once converted).
std::string oldDrawing(int elements) {
  std::string rows;
  RecordWriter w(rows);
  std::int32_t lines = 0;
  char a[16], b[16], z[16];
  for (int i = 0; i < elements; ++i) {
    std::snprintf(a, sizeof a, "K%d", i / 2);
    std::snprintf(b, sizeof b, "K%d", i / 2 + 1);
    std::snprintf(z, sizeof z, "Z%d", i);
    const std::int32_t x = 15 * (i % 300);
    switch (i % 4) {
      case 0:
        elementLine(w, {i + 1, NET, 0, x, 30, x + 30, 30, 0}, {a, "", z},
                    {"1.1", "110.", "3.3", "4.4", "5.5", "6.6", "7.7", "8.8", "9.9"});
        ++lines;
        break;
      case 1:
        elementLine(w, {i + 1, LOD, 0, x, 60, x + 30, 60, 0}, {a, "", z}, {"1.", "0.5", "", "", "", "", "", "20.", ""});
        ++lines;
        break;
      case 2:
        elementLine(w, {i + 1, BRK, 0, x, 90, x + 30, 90, 0}, {a, b, z}, {"", "", "", "", "", "20.", "", "", ""});
        ++lines;
        break;
      default:
        elementLine(w, {i + 1, LIN, 0, x, 120, x + 30, 120, 0}, {a, b, z}, {"0.1", "0.4", "", "", "", "20.", "", "", ""});
        elementLine(w, {0, 0, 0, 0, 0, 0, 0, 0}, {"", "", ""}, {"", "", "", "", "", "", "", "0.1", "0.2"});
        elementLine(w, {0, 0, 0, 0, 0, 0, 0, 0}, {"", "", ""}, {"1", "2", "3", "4", "", "", "", "", ""});
        elementLine(w, {0, 0, 0, 0, 0, 0, 0, 0}, {"", "", ""}, {"R4", "", "", "", "", "", "", "", ""});
        lines += 4;
        break;
    }
  }

  // Records 1 to 16 of that version: five blank control-data records, 36
  // blank curves and two blank locus axes; records 9 to 15 did not exist.
  std::string out;
  RecordWriter head(out);
  head.text("KALVIRO V4.10 - OBJEKTLISTE", 27);
  head.endLine();
  head.integer(5, 8);
  head.endLine();
  for (int i = 0; i < 5; ++i) head.endLine();
  head.integer(0, 8);
  head.endLine();
  head.integer(36, 8);
  head.endLine();
  for (int i = 0; i < 3 + 36 + 2; ++i) head.endLine();
  head.integer(lines, 8);
  head.endLine();
  return out + rows;
}

void BM_OpenOldDrawing(benchmark::State& state) {
  steadyAllocator();
  const std::string bytes = oldDrawing(static_cast<int>(state.range(0)));
  TempFolder dir;
  const std::string path = (dir.path() / "OLD.KVR").string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    state.SkipWithError("cannot write the old drawing");
    if (f != nullptr) std::fclose(f);
    return;
  }
  std::fclose(f);
  loadRepeatedly(state, path);
}
BENCHMARK(BM_OpenOldDrawing)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalviro
