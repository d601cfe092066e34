// Registering every name of a large drawing, as the drawing-file reader does
// after a load: node cells, branch names and nominal voltages, row by row.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/model/document.h"

namespace kalviro {
namespace {

// A drawing of `elements` elements: busbars, lines, breakers, loads and
// transformers connected in a long chain, with unique branch names.
Document makeDrawing(int elements) {
  static constexpr std::int32_t kinds[] = {BUS, LIN, BRK, LOD, TRF, GEN, SER};
  static constexpr std::int32_t pages[] = {2, 7, 1, 3, 7, 8, 4};
  static constexpr const char* kv[] = {"110.", "20.", "0.4", "10.", "380.", "15.", "6."};
  Document d;
  char buf[16];
  for (int i = 0; i < elements; ++i) {
    const int k = i % 7;
    const std::int32_t h = d.table.appendElement(kinds[k], pages[k]);
    ++d.table.typeCounts[static_cast<std::size_t>(kinds[k])];
    int n = 0;
    for (const NodeCell& c : nodeCellsOf(kinds[k])) {
      std::snprintf(buf, sizeof buf, "K%d", (i + n++) / 2);
      d.table.name(h + c.rowOffset, c.column) = Name8::truncated(buf);
    }
    std::snprintf(buf, sizeof buf, "Z%d", i);
    d.table.name(h, 3) = Name8::truncated(buf);
    d.table.param(h, 1) = Param6::truncated(kv[k]);
  }
  return d;
}

void registerAll(Document& d) {
  const ElementTable& t = d.table;
  t.forEachLiveElement([&](std::int32_t h) {
    for (const NodeCell& c : nodeCellsOf(t.typeOf(h))) ADDNAM(d, t.name(h + c.rowOffset, c.column).view());
    ADDZWG(d, t.name(h, 3).view());
    ADDSPG(d, t.param(h, 1).view());
  });
}

void BM_RegisterAllNames(benchmark::State& state) {
  Document d = makeDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    d.nodeNames.clear();
    d.branchNames.clear();
    d.levels.clearMarks();
    registerAll(d);
    benchmark::DoNotOptimize(d.nodeNames.count());
  }
  state.counters["nodes"] = d.nodeNames.count();
  state.counters["branches"] = d.branchNames.count();
}
BENCHMARK(BM_RegisterAllNames)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalviro
