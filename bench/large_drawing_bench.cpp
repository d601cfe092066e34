// What the user waits for in drawings of 10,000, 20,000 and 40,000 elements
// drawn with the real symbols: a full redraw at 1:1 and 1:3, one pointer
// step while a named breaker is dragged, its drop (connection and repaint),
// a hit test that finds nothing, and opening the drawing in a fresh
// process.  The drawing grows downwards while its top left corner, the part
// on the screen, stays the same: with what is visible unchanged, a doubling
// of the drawing should cost little more.
//
// The drawing is the layout of generated_drawing.h: about a third of the
// elements are busbar pieces (rows of five that carry one node name), a
// quarter named breakers, and the rest lines, transformers, loads,
// generators and serial impedances; one protection relay names two
// breakers on the screen.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <malloc.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "generated_drawing.h"
#include "core/files/drawing_file.h"
#include "editor/connection/node_connection.h"
#include "editor/editing.h"
#include "editor/hit_test.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"
#include "editor/view_commands.h"
#include "elements/element_kinds.h"
#include "platform/qt/qt_painter_device.h"
#include "platform/scripted_interaction.h"
#include "platform/sound_player.h"

namespace kalviro {
namespace {

using bench::ensureApplication;
using bench::fillDrawing;
using bench::Silent;
using bench::YesUser;

constexpr Size kArea{1280, 960};
constexpr std::int32_t G = kGridStepUnits;

class Scene {
 public:
  explicit Scene(int elements) {
    ensureApplication();
    registerElementSymbols(symbols_);
    CLEAR(state_);
    DEFAULTS(state_);
    state_.options.grid = 1;
    state_.options.showNames = 1;
    state_.options.openDialogBox = 0;
    state_.view.sheetSize = 360;
    fillDrawing(state_, elements);
    image_ = QImage(kArea.width, kArea.height, QImage::Format_RGB32);
    image_.fill(Qt::white);
    device_ = std::make_unique<QtPainterDevice>(&image_);
    view_ = std::make_unique<EditorView>(state_, symbols_);
    view_->screenResized(device_.get(), kArea, 96.0f / 25.4f);
    editor_ = std::make_unique<DrawingEditor>(*view_);
    editor_->services().connect = [this](AppState&, EditorView&) { return connection_.connectCurrentElement(); };
    connection_.KNOTEN10();
  }

  AppState& state() { return state_; }
  EditorView& view() { return *view_; }
  DrawingEditor& editor() { return *editor_; }

  Point pixel(ModelPoint m) const { return bench::areaPixel(*view_, m); }
  void event(ModelPoint at, int buttons) { bench::pointerEvent(*editor_, *view_, at, buttons); }
  // The head row of the breaker named `name`.
  std::int32_t breaker(const char* name) const {
    const ElementTable& t = state_.doc.table;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h)
      if (t.isLiveHead(h) && t.typeOf(h) == BRK && t.name(h, 3).view() == Name8::truncated(name).view()) return h;
    return 0;
  }

 private:
  AppState state_;
  SymbolTable symbols_;
  QImage image_;
  std::unique_ptr<QtPainterDevice> device_;
  std::unique_ptr<EditorView> view_;
  std::unique_ptr<DrawingEditor> editor_;
  YesUser ui_;
  Silent sound_;
  NodeConnection connection_{state_, ui_, sound_};
};

void sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {10000, 20000, 40000}) b->Arg(n);
}

// GITTER at zoom 1:1 (argument 2: 1) or 1:3 (3).
void BM_FullRedraw(benchmark::State& st) {
  Scene scene(static_cast<int>(st.range(0)));
  ZOOM_LEVEL(scene.view(), static_cast<int>(st.range(1)));
  for (auto _ : st) scene.view().GITTER();
}
BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{10000, 20000, 40000}, {1, 3}})
    ->Unit(benchmark::kMillisecond);

// One pointer step of a drag of the breaker the relay names first (its
// links follow it), back and forth between two grid points.
void BM_BreakerDragStep(benchmark::State& st) {
  Scene scene(static_cast<int>(st.range(0)));
  const std::int32_t h = scene.breaker("Q5");
  const ElementTable& t = scene.state().doc.table;
  const ModelPoint at{t.attr(h, 6), t.attr(h, 7)};
  scene.event(at, 0);
  scene.event(at, kLeftButton);
  scene.event({at.x, at.y + G}, kLeftButton);
  if (scene.state().edit.editMode != EDIT_MOVING) {
    st.SkipWithError("no drag");
    return;
  }
  bool flip = false;
  for (auto _ : st) {
    scene.event({at.x + (flip ? 0 : G), at.y + 2 * G}, kLeftButton);
    flip = !flip;
  }
}
BENCHMARK(BM_BreakerDragStep)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// The drop of a named breaker two steps away and back: its connection, the
// data step without a dialog and the repaint of what it changed.  Only the
// release is timed.
void BM_BreakerDrop(benchmark::State& st) {
  Scene scene(static_cast<int>(st.range(0)));
  const std::int32_t h = scene.breaker("Q5");
  const ElementTable& t = scene.state().doc.table;
  const ModelPoint home{t.attr(h, 6), t.attr(h, 7)};
  bool away = false;
  for (auto _ : st) {
    st.PauseTiming();
    const ModelPoint there{home.x, home.y + 2 * G};
    const ModelPoint from = away ? there : home;
    const ModelPoint to = away ? home : there;
    scene.event(from, 0);
    scene.event(from, kLeftButton);
    scene.event(to, kLeftButton);
    st.ResumeTiming();
    scene.event(to, 0);
    away = !away;
  }
  if (scene.state().edit.editMode != EDIT_MODIFY) st.SkipWithError("no drop");
}
BENCHMARK(BM_BreakerDrop)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// A click where nothing lies, as the editor makes it.
void BM_HitTestMissLarge(benchmark::State& st) {
  Scene scene(static_cast<int>(st.range(0)));
  const ModelPoint nowhere{G * 11, G * 1};
  for (auto _ : st) benchmark::DoNotOptimize(SEARCH(scene.state().doc.table, scene.view().lookup(), nowhere));
}
BENCHMARK(BM_HitTestMissLarge)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// ---- Opening in a fresh process -------------------------------------------------

constexpr const char* kColdOpenVariable = "KALVIRO_BENCH_COLD_OPEN";

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}
double wallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// The child: opens the drawing the variable names, writes its wall and CPU
// seconds and ends before the benchmarks start.
const bool kColdOpenChild = [] {
  const char* path = std::getenv(kColdOpenVariable);
  if (path == nullptr) return false;
  AppState s;
  ScriptedInteraction ui;
  std::array<std::string, 5> recent;
  const double w0 = wallSeconds();
  const double c0 = cpuSeconds();
  const bool ok = FILELOAD(s, path, {}, recent, ui);
  const double c1 = cpuSeconds();
  const double w1 = wallSeconds();
  std::printf("%d %.9f %.9f\n", ok ? 1 : 0, w1 - w0, c1 - c0);
  std::fflush(stdout);
  _exit(0);
}();

void BM_OpenColdProcess(benchmark::State& st) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kvcold" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "COLD.KVR").string();
  {
    AppState s;
    CLEAR(s);
    DEFAULTS(s);
    fillDrawing(s, static_cast<int>(st.range(0)));
    ScriptedInteraction ui;
    if (!SAVEDATA(s, path, ui).saved()) {
      st.SkipWithError("save failed");
      return;
    }
  }
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    st.SkipWithError("no program path");
    return;
  }
  const std::string command = std::string(kColdOpenVariable) + "='" + path + "' '" + self + "'";
  double cpu = 0;
  for (auto _ : st) {
    FILE* child = ::popen(command.c_str(), "r");
    int ok = 0;
    double wall = 0;
    double c = 0;
    if (child == nullptr || std::fscanf(child, "%d %lf %lf", &ok, &wall, &c) != 3 || ok != 1) {
      if (child != nullptr) ::pclose(child);
      st.SkipWithError("the child did not open the drawing");
      break;
    }
    ::pclose(child);
    st.SetIterationTime(wall);
    cpu += c;
  }
  st.counters["child_cpu_ms"] = benchmark::Counter(1e3 * cpu / static_cast<double>(std::max<benchmark::IterationCount>(st.iterations(), 1)));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_OpenColdProcess)->Apply(sizes)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalviro
