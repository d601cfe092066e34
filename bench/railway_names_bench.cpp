// The check of a railway export that no two conductor names merge when cut
// to six characters, made for every name the network file writes, in a
// railway drawing of 10,000, 20,000 and 40,000 elements: feeders, breakers,
// busbars, lines and loads with names of their own.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/files/line_sink.h"
#include "export/railway/railway_names.h"
#include "export/simulation_run.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

void fill(AppState& s, int elements) {
  static constexpr std::int32_t kinds[] = {BUS, BRK, LIN, BRK, LOD, NET};
  static constexpr std::int32_t pages[] = {2, 1, 3, 1, 1, 1};
  ElementTable& t = s.doc.table;
  char buf[16];
  for (int i = 0; i < elements; ++i) {
    const int k = i % 6;
    const std::int32_t h = t.appendElement(kinds[k], pages[k]);
    std::snprintf(buf, sizeof buf, "K%d", i / 2);
    t.name(h, 1) = Name8::truncated(buf);
    std::snprintf(buf, sizeof buf, "K%d", i / 2 + 1);
    t.name(h, 2) = Name8::truncated(buf);
    std::snprintf(buf, sizeof buf, "Z%d", i);
    t.name(h, 3) = Name8::truncated(buf);
  }
}

void BM_RailwayNameChecks(benchmark::State& st) {
  AppState s;
  s.doc.threePhaseFlag = 0;
  fill(s, static_cast<int>(st.range(0)));
  ScriptedInteraction ui;
  LineSink sink{"unused"};
  DeckWriter writer(s, ui, sink, "VASTRON simulation");
  ElementTable& t = s.doc.table;
  for (auto _ : st) {
    // A run takes its index afresh.
    RailwayNameIndex index;
    ExportRun run{s, ui, writer, SIM_FILES_ONLY, KIND_DYNAMIC, 0, &index};
    bool own = true;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
      if (!t.isLiveHead(h)) continue;
      t.curRow = h;
      own = ownRailwayNames(run, {{0, 1, RailwayNameRole::Node},
                                  {0, 2, RailwayNameRole::Node},
                                  {0, 3, RailwayNameRole::Branch}}) &&
            own;
    }
    if (!own) st.SkipWithError("a name clashed");
    benchmark::DoNotOptimize(own);
  }
}
BENCHMARK(BM_RailwayNameChecks)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalviro
