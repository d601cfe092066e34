// Mouse editing in a drawing of 10,000 elements, drawn into a Qt image as
// the drawing area does: one pointer step while an element is dragged
// (background put back, element moved, background saved, element drawn),
// and the hit test of a click.  Neither may depend on the size of the
// drawing beyond a scan of the element table.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/editing.h"
#include "editor/hit_test.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"
#include "elements/element_kinds.h"
#include "platform/qt/qt_painter_device.h"

namespace kalviro {
namespace {

constexpr int kElements = 10000;
constexpr Size kArea{1280, 960};

// Fonts need a GUI application; the bench has no window.  Another bench of
// this program may have made one already.
void ensureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "kalviro_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

// 10,000 elements of the common kinds with names and voltages, three grid
// steps apart over an A0 sheet, at zoom 1:1 on a 96-dpi screen.
class EditingScene {
 public:
  EditingScene() {
    ensureApplication();
    registerElementSymbols(symbols_);
    state_.options.showNames = 1;
    state_.view.sheetSize = 360;
    ElementTable& t = state_.doc.table;
    constexpr std::array<std::int32_t, 8> kKinds = {GEN, BUS, LIN, BRK, LOD, TRF, MOT, SER};
    for (int i = 0; i < kElements; ++i) {
      const std::int32_t type = kKinds[static_cast<std::size_t>(i) % kKinds.size()];
      const std::int32_t h = t.appendElement(type, rowsPerElement(state_, type));
      const std::int32_t x = (2 + (i % 100) * 3) * kGridStepUnits;
      const std::int32_t y = (2 + (i / 100) * 3) * kGridStepUnits;
      t.attr(h, 3) = i % 2;
      t.attr(h, 4) = t.attr(h, 6) = x;
      t.attr(h, 5) = t.attr(h, 7) = y;
      if (type == LIN) t.attr(h, 6) = x + 2 * kGridStepUnits;
      storeDerivedPoints(t, h);
      t.name(h, 1) = Name8::truncated("K" + std::to_string(i));
      t.name(h, 3) = Name8::truncated("E" + std::to_string(i));
      t.param(h, 1) = Param6::truncated("110");
      t.param(h, 6) = Param6::truncated("20");
    }
    t.curRow = 1;
    image_ = QImage(kArea.width, kArea.height, QImage::Format_RGB32);
    image_.fill(Qt::white);
    device_ = std::make_unique<QtPainterDevice>(&image_);
    view_ = std::make_unique<EditorView>(state_, symbols_);
    view_->screenResized(device_.get(), kArea, 96.0f / 25.4f);
    editor_ = std::make_unique<DrawingEditor>(*view_);
  }

  AppState& state() { return state_; }
  DrawingEditor& editor() { return *editor_; }

  // The area pixel of a grid point (the inverse of the pointer's snapping).
  Point pixel(ModelPoint m) const {
    const float f = view_->output().devFac.x;
    return {static_cast<int>(m.x * f + 0.5f), static_cast<int>(m.y * f + 0.5f)};
  }
  void event(ModelPoint at, int buttons) {
    const Point p = pixel(at);
    editor_->XDRAW({p.x, p.y, buttons, false, false});
  }

  // Presses on the first element of `type` in the visible part and drags
  // it one step: the editor is then in moving mode.
  void startDrag(std::int32_t type) {
    const ElementTable& t = state_.doc.table;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
      if (!t.isLiveHead(h) || t.typeOf(h) != type || t.attr(h, 7) < 300 || t.attr(h, 6) < 300) continue;
      const ModelPoint at{t.attr(h, 6), t.attr(h, 7)};
      event(at, 0);
      event(at, kLeftButton);
      event({at.x + kGridStepUnits, at.y}, kLeftButton);
      return;
    }
  }

 private:
  AppState state_;
  SymbolTable symbols_;
  QImage image_;
  std::unique_ptr<QtPainterDevice> device_;
  std::unique_ptr<EditorView> view_;
  std::unique_ptr<DrawingEditor> editor_;
};

// One pointer step of a drag, back and forth between two grid points.
void BM_DragStep(benchmark::State& st) {
  EditingScene scene;
  const auto type = static_cast<std::int32_t>(st.range(0));
  scene.startDrag(type);
  if (scene.state().edit.editMode != EDIT_MOVING) {
    st.SkipWithError("no drag");
    return;
  }
  const ModelPoint a{450, 450};
  const ModelPoint b{480, 465};
  bool flip = false;
  for (auto _ : st) {
    scene.event(flip ? a : b, kLeftButton);
    flip = !flip;
  }
  st.SetLabel(std::string(elementShortName(type)));
}
BENCHMARK(BM_DragStep)->Arg(GEN)->Arg(LIN)->Arg(BRK)->Arg(TRF)->Arg(BUS)->Unit(benchmark::kMicrosecond);

// SEARCH for a point that hits nothing: both passes over every row.
void BM_HitTestMiss(benchmark::State& st) {
  EditingScene scene;
  const ElementTable& t = scene.state().doc.table;
  for (auto _ : st) benchmark::DoNotOptimize(SEARCH(t, {5385, 5385}));
}
BENCHMARK(BM_HitTestMiss)->Unit(benchmark::kMicrosecond);

// SEARCH for the last element from the first row.
void BM_HitTestLastElement(benchmark::State& st) {
  EditingScene scene;
  ElementTable& t = scene.state().doc.table;
  std::int32_t last = t.rowsInUse;
  while (!t.isLiveHead(last)) --last;
  const ModelPoint at{t.attr(last, 6), t.attr(last, 7)};
  for (auto _ : st) {
    t.curRow = 1;
    benchmark::DoNotOptimize(SEARCH(t, at));
  }
}
BENCHMARK(BM_HitTestLastElement)->Unit(benchmark::kMicrosecond);

// A whole click on empty space in modify mode: press, release, the hit
// test of the hand-off finding nothing.
void BM_ClickOnEmptySpace(benchmark::State& st) {
  EditingScene scene;
  const ModelPoint at{1215, 5010};
  for (auto _ : st) {
    scene.event(at, kLeftButton);
    scene.event(at, 0);
  }
}
BENCHMARK(BM_ClickOnEmptySpace)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kalviro
