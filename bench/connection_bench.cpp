// Connecting one element in a large drawing: what every placement, move and
// data request costs.  The drawing is a sheet of busbar pieces with
// generators, loads, lines, breakers, transformers and macros around them,
// every terminal named.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "bench_support.h"
#include "core/model/app_state.h"
#include "editor/connection/node_connection.h"
#include "platform/sound_player.h"
#include "platform/user_interaction.h"

namespace kalviro {
namespace {

using bench::ensureApplication;
using bench::Silent;
using bench::YesUser;

constexpr std::int32_t G = 15;



struct Drawing {
  AppState state;
  YesUser ui;
  Silent sound;
  NodeConnection connection{state, ui, sound};
  std::vector<std::int32_t> busbars;
  std::filesystem::path folder;

  ~Drawing() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }

  std::int32_t add(std::int32_t kind, std::int32_t rows, std::int32_t x, std::int32_t y, std::int32_t orient,
                   const char* node) {
    ElementTable& t = state.doc.table;
    const std::int32_t h = t.appendElement(kind, rows);
    t.attr(h, 3) = orient;
    t.attr(h, 4) = t.attr(h, 6) = x * G;
    t.attr(h, 5) = t.attr(h, 7) = y * G;
    t.name(h, 1) = Name8::truncated(node);
    t.param(h, 1) = Param6::truncated("110");
    return h;
  }
};

// `elements` elements over the width of an A0 sheet (360 grid steps), as
// many rows down as they need: rows of busbar pieces two steps apart, each piece with one element hanging off it; a
// few dozen macros of five kinds whose descriptions lie in "macro/".
std::unique_ptr<Drawing> makeDrawing(int elements) {
  auto d = std::make_unique<Drawing>();
  char name[16];
  std::snprintf(name, sizeof name, "kvbench%d", static_cast<int>(::getpid()));
  d->folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(d->folder / "macro");
  for (int m = 0; m < 5; ++m) {
    std::ofstream(d->folder / "macro" / ("M" + std::to_string(m) + ".txt"))
        << "[NODES]\nNAME1=0,0\nNAME2=4,0,PARAM2\nSTRING3=0,-4\n";
  }
  d->state.file.drawingPath = (d->folder / "bench.kvr").string();
  d->state.options.autoNames = 1;

  std::mt19937 rng(7);
  int placed = 0;
  for (std::int32_t y = 4; placed < elements; y += 8) {
    for (std::int32_t x = 2; placed < elements && x < 358; x += 2) {
      std::snprintf(name, sizeof name, "K%d", placed);
      d->busbars.push_back(d->add(BUS, 2, x, y, 1, name));
      ++placed;
      switch (rng() % 8) {
        case 0: d->add(GEN, 3, x, y, 3, name); break;
        case 1: d->add(LOD, 2, x, y, 0, name); break;
        case 2: d->add(BRK, 1, x, y, 3, name); break;
        case 3: {
          const std::int32_t l = d->add(LIN, 7, x, y + 4, 0, "");
          d->state.doc.table.attr(l, 5) = y * G;
          d->state.doc.table.name(l, 1) = Name8::truncated(name);
          break;
        }
        case 4: d->add(TRF, 4, x, y, 1, name); break;
        case 5: {
          if (rng() % 16 != 0) continue;
          const std::int32_t m = d->add(MAC, 5, x, y, 0, name);
          d->state.doc.table.param(m, 1) = Param6::truncated("M" + std::to_string(rng() % 5));
          break;
        }
        default: continue;
      }
      ++placed;
    }
  }
  return d;
}

// A generator moved onto another busbar and connected, as after a move:
// the table changed in the generator's rows only.
void BM_ConnectMovedElement(benchmark::State& state) {
  auto d = makeDrawing(static_cast<int>(state.range(0)));
  ElementTable& t = d->state.doc.table;
  const std::int32_t gen = d->add(GEN, 3, 0, 0, 0, "");
  d->connection.KNOTEN10();  // the index is built once
  std::mt19937 rng(11);
  for (auto _ : state) {
    const std::int32_t bus = d->busbars[rng() % d->busbars.size()];
    t.curRow = gen;
    t.attr(gen, 6) = t.attr(bus, 6);
    t.attr(gen, 7) = t.attr(bus, 7);
    t.name(gen, 1) = Name8{};
    benchmark::DoNotOptimize(d->connection.KNOTEN10());
  }
  state.counters["rows"] = t.rowsInUse;
}
BENCHMARK(BM_ConnectMovedElement)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A new busbar piece placed beside another and connected: the table grows
// by one element each time.
void BM_ConnectNewBusbar(benchmark::State& state) {
  auto d = makeDrawing(static_cast<int>(state.range(0)));
  ElementTable& t = d->state.doc.table;
  d->connection.KNOTEN10();
  std::mt19937 rng(13);
  for (auto _ : state) {
    const std::int32_t next = d->busbars[rng() % d->busbars.size()];
    const std::int32_t h = d->add(BUS, 2, t.attr(next, 6) / G, t.attr(next, 7) / G + 2, 0, "");
    t.curRow = h;
    benchmark::DoNotOptimize(d->connection.KNOTEN10());
  }
  state.counters["rows"] = t.rowsInUse;
}
BENCHMARK(BM_ConnectNewBusbar)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The worst case: the whole table counts as changed (a drawing opened, a
// full redraw), so the index is built anew before the connection.
void BM_ConnectAfterEveryRowChanged(benchmark::State& state) {
  auto d = makeDrawing(static_cast<int>(state.range(0)));
  ElementTable& t = d->state.doc.table;
  const std::int32_t gen = d->add(GEN, 3, 0, 0, 0, "");
  d->connection.KNOTEN10();
  for (auto _ : state) {
    state.PauseTiming();
    t = ElementTable(t);  // replaced content: every row counts as changed
    t.curRow = gen;
    t.name(gen, 1) = Name8{};
    state.ResumeTiming();
    benchmark::DoNotOptimize(d->connection.KNOTEN10());
  }
  state.counters["rebuilds"] = static_cast<double>(d->connection.index().rebuilds());
}
BENCHMARK(BM_ConnectAfterEveryRowChanged)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// A node renamed at a busbar piece: the name runs along its chain of about
// 180 pieces and reaches every terminal on them.
void BM_RenameAlongAChain(benchmark::State& state) {
  auto d = makeDrawing(static_cast<int>(state.range(0)));
  ElementTable& t = d->state.doc.table;
  const std::int32_t bus = d->busbars[d->busbars.size() / 2];
  int n = 0;
  for (auto _ : state) {
    char name[16];
    std::snprintf(name, sizeof name, "R%d", n++ % 1000);
    t.name(bus, 1) = Name8::truncated(name);
    t.curRow = bus;
    d->connection.KNOTEN2(1, nullptr);
  }
}
BENCHMARK(BM_RenameAlongAChain)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kalviro
