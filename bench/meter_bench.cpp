// The values of the meter boxes as every repaint asks for them: a load-flow
// table of a large network beside the drawing and many meters, each with
// its four quantities.  Once read, the table is kept while its file is
// unchanged; what a repaint costs is the look-up of the lines.

#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/modified_state.h"
#include "core/model/app_state.h"
#include "core/results/meter_fields.h"
#include "core/results/meter_result.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

constexpr int kNodes = 20000;
constexpr int kMeters = 2000;

std::string column(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

class Scene {
 public:
  Scene() {
    dir_ = fs::temp_directory_path() / ("kalviro-meter-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const fs::path drawing = dir_ / "BIG.KVR";
    std::ofstream(drawing) << "drawing";
    {
      std::ofstream table(dir_ / "BIG.LFR", std::ios::binary);
      table << " Load flow\r\n\r\n\r\n Node U < Branch P Q\r\n";
      for (int i = 0; i < kNodes; ++i) {
        const std::string node = "  " + column("N" + std::to_string(i), 13);
        table << node << "    1.0123    -12.345\r\n";
        for (int b = 0; b < 3; ++b)
          table << node << std::string(26, ' ') << column("B" + std::to_string(i) + "_" + std::to_string(b), 13)
                << "    12.345     -3.210\r\n";
        table << std::string(90, '-') << "\r\n";
      }
    }
    fs::last_write_time(dir_ / "BIG.LFR", fs::last_write_time(drawing) + std::chrono::seconds(5));
    state_.file.drawingPath = drawing.string();
    state_.file.stamp = fileResultStamp(drawing.string()).value();

    ElementTable& t = state_.doc.table;
    for (int m = 0; m < kMeters; ++m) {
      const std::int32_t h = t.appendElement(MET, kMeterPages);
      setMeterInsertionDefaults(t, h);
      const int node = m * (kNodes / kMeters);
      t.name(h, 1) = Name8::truncated("N" + std::to_string(node));
      t.name(h, 3) = Name8::truncated("B" + std::to_string(node) + "_2");
      for (int q = 1; q <= 4; ++q) t.param(h, q) = Param6::truncated("1");
    }
  }
  ~Scene() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The lines of every meter's box.
  std::size_t allBoxes() {
    std::size_t n = 0;
    state_.doc.table.forEachLiveElement([&](std::int32_t h) { n += meterBoxLines(state_, h).size(); });
    return n;
  }
  void forgetTables() { state_.resultTables = ResultTables(); }

 private:
  fs::path dir_;
  AppState state_;
};

void BM_MeterBoxesOfARepaint(benchmark::State& st) {
  Scene scene;
  scene.allBoxes();
  for (auto _ : st) benchmark::DoNotOptimize(scene.allBoxes());
}
BENCHMARK(BM_MeterBoxesOfARepaint)->Unit(benchmark::kMillisecond);

void BM_MeterBoxesAfterTheTableChanged(benchmark::State& st) {
  Scene scene;
  for (auto _ : st) {
    scene.forgetTables();
    benchmark::DoNotOptimize(scene.allBoxes());
  }
}
BENCHMARK(BM_MeterBoxesAfterTheTableChanged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalviro
