// Full redraws (GITTER) of a large drawing into the drawing area's backing
// image: the grid, the dispatch over every row and the culling.  Until the
// element kinds bring their own symbols, a stand-in symbol of similar
// weight is drawn: an outline, a line, a terminal dot and a name.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_support.h"
#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "editor/view_commands.h"
#include "platform/qt/qt_painter_device.h"

namespace kalviro {
namespace {

using bench::ensureApplication;
using bench::Silent;
using bench::YesUser;

constexpr int kElements = 10000;
constexpr Size kArea{1280, 960};


void standInSymbol(SymbolContext& ctx, const SymbolCall& c) {
  const std::int32_t colour = ctx.elementColour();
  const double g = ctx.gridPitch();
  ctx.useThinPen(colour);
  ctx.useHollow();
  ctx.device().ellipse(ctx.circleBox(c.x2, c.y2 + g, g));
  ctx.device().moveTo(ctx.at(c.x2, c.y2));
  ctx.device().lineTo(ctx.at(c.x2, c.y2 - g));
  ctx.terminalDot(c.x2, c.y2 - g, colour);
  ctx.writeName(c.x2 + 1.2 * g, c.y2, HAlign::Left, ctx.table().name(ctx.row(), 3).view());
  ctx.setUpdateRectAround(c.x2, c.y2, c.x2, c.y2, 3);
}

// A drawing of kElements elements on a grid of positions `spacing` steps
// apart, with names and voltages, drawn into a white backing image.
class Scene {
 public:
  explicit Scene(std::int32_t spacing) {
    ensureApplication();
    symbols_.set(GEN, {standInSymbol, nullptr});
    state_.options.grid = 1;
    state_.options.showNames = 1;
    ElementTable& t = state_.doc.table;
    const int perRow = 100;
    for (int i = 0; i < kElements; ++i) {
      const std::int32_t h = t.appendElement(GEN, 2);
      const std::int32_t x = (1 + (i % perRow) * spacing) * kGridStepUnits;
      const std::int32_t y = (2 + (i / perRow) * spacing) * kGridStepUnits;
      for (int c : {4, 6}) t.attr(h, c) = x;
      for (int c : {5, 7}) t.attr(h, c) = y;
      t.name(h, 3) = Name8::truncated("G" + std::to_string(i));
      t.param(h + 1, 3) = Param6::truncated(i % 3 == 0 ? "110" : "20");
    }
    t.curRow = 0;
    state_.view.sheetSize = 360;
    image_ = QImage(kArea.width, kArea.height, QImage::Format_RGB32);
    image_.fill(Qt::white);
    device_ = std::make_unique<QtPainterDevice>(&image_);
    view_ = std::make_unique<EditorView>(state_, symbols_);
    view_->screenResized(device_.get(), kArea, 96.0f / 25.4f);
  }

  EditorView& view() { return *view_; }
  AppState& state() { return state_; }

  // Elements whose points lie in the visible area.
  int visibleCount() const {
    const ElementTable& t = state_.doc.table;
    const NominalRect r = surfaceInNominal(view_->output().surface, view_->output().devFac);
    const std::int32_t g = state_.view.gridPitch;
    int n = 0;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
      if (!t.isLiveHead(h)) continue;
      const std::int32_t x = modelToNominal(t.attr(h, 6), g, g * state_.view.scrollX);
      const std::int32_t y = modelToNominal(t.attr(h, 7), g, g * state_.view.scrollY);
      if (!outside(r, x, y, x, y)) ++n;
    }
    return n;
  }

 private:
  AppState state_;
  SymbolTable symbols_;
  QImage image_;
  std::unique_ptr<QtPainterDevice> device_;
  std::unique_ptr<EditorView> view_;
};

void report(benchmark::State& st, Scene& scene) {
  const int visible = scene.visibleCount();
  st.counters["visible"] = visible;
  // Microseconds per visible element and redraw.
  st.counters["us_per_visible"] = benchmark::Counter(
      static_cast<double>(visible) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A drawing of 10,000 elements spread over an A0 sheet (three grid steps
// apart), at each zoom level from the top left corner.
void BM_GitterA0Sheet(benchmark::State& st) {
  Scene scene(3);
  ZOOM_LEVEL(scene.view(), static_cast<int>(st.range(0)));
  for (auto _ : st) scene.view().GITTER();
  report(st, scene);
}
BENCHMARK(BM_GitterA0Sheet)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The worst case: all 10,000 elements on the visible part at 1:1 (one grid
// step apart, 100 by 100 positions).
void BM_GitterAllVisible(benchmark::State& st) {
  Scene scene(1);
  for (auto _ : st) scene.view().GITTER();
  report(st, scene);
}
BENCHMARK(BM_GitterAllVisible)->Unit(benchmark::kMillisecond);

// The same A0 drawing scrolled so that ever fewer elements are visible: the
// cost follows what is visible, not the size of the drawing.
void BM_GitterScrolled(benchmark::State& st) {
  Scene scene(3);
  scene.state().view.scrollX = static_cast<std::int32_t>(st.range(0));
  scene.state().view.scrollY = static_cast<std::int32_t>(st.range(0));
  for (auto _ : st) scene.view().GITTER();
  report(st, scene);
}
BENCHMARK(BM_GitterScrolled)->Arg(0)->Arg(150)->Arg(250)->Arg(300)->Arg(360)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalviro
