// Mouse editing in a drawing of 10,000 elements, drawn into a Qt image as
// the drawing area does: one pointer step while an element is dragged
// (background put back, element moved, background saved, element drawn),
// the drop that ends a drag and the OK of a data dialog (each repaints
// what it changed from the element table), and the hit test of a click.
// None may depend on the size of the drawing beyond a scan of the element
// table.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "bench_support.h"
#include "editor/editing.h"
#include "editor/hit_test.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"
#include "element_data/dialog/data_dialog.h"
#include "elements/element_kinds.h"
#include "platform/qt/qt_painter_device.h"

namespace kalviro {
namespace {

using bench::ensureApplication;
using bench::Silent;
using bench::YesUser;

constexpr int kElements = 10000;
constexpr Size kArea{1280, 960};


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
  EditorView& view() { return *view_; }

  Point pixel(ModelPoint m) const { return bench::areaPixel(*view_, m); }
  void event(ModelPoint at, int buttons) { bench::pointerEvent(*editor_, *view_, at, buttons); }

  // The first element of `type` in the visible part, away from the edges.
  std::int32_t visible(std::int32_t type) const {
    const ElementTable& t = state_.doc.table;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h)
      if (t.isLiveHead(h) && t.typeOf(h) == type && t.attr(h, 7) >= 300 && t.attr(h, 6) >= 300) return h;
    return 0;
  }

  // Presses on the first element of `type` in the visible part and drags
  // it one step: the editor is then in moving mode.
  void startDrag(std::int32_t type) {
    const std::int32_t h = visible(type);
    if (h == 0) return;
    const ElementTable& t = state_.doc.table;
    const ModelPoint at{t.attr(h, 6), t.attr(h, 7)};
    event(at, 0);
    event(at, kLeftButton);
    event({at.x + kGridStepUnits, at.y}, kLeftButton);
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

double secondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The drop that ends a drag of one grid step: the element handed to its
// data step (no dialog, no connection) and what the move changed
// repainted, the element in its place among the others.  Only the release
// is timed; the press and the step before it are not.
void BM_Drop(benchmark::State& st) {
  EditingScene scene;
  const auto type = static_cast<std::int32_t>(st.range(0));
  scene.state().options.openDialogBox = 0;
  const std::int32_t h = scene.visible(type);
  if (h == 0) {
    st.SkipWithError("no element");
    return;
  }
  const ElementTable& t = scene.state().doc.table;
  const ModelPoint home{t.attr(h, 6), t.attr(h, 7)};
  bool away = false;
  for (auto _ : st) {
    const ModelPoint from = away ? ModelPoint{home.x + 2 * kGridStepUnits, home.y} : home;
    const ModelPoint to = away ? home : ModelPoint{home.x + 2 * kGridStepUnits, home.y};
    scene.event(from, 0);
    scene.event(from, kLeftButton);
    scene.event(to, kLeftButton);
    st.SetIterationTime(secondsOf([&] { scene.event(to, 0); }));
    away = !away;
  }
  if (scene.state().edit.editMode != EDIT_MODIFY) st.SkipWithError("no drop");
  st.SetLabel(std::string(elementShortName(type)));
}
BENCHMARK(BM_Drop)->Arg(GEN)->Arg(LIN)->Arg(BRK)->Arg(TRF)->Arg(BUS)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A data dialog that switches a breaker between power breaker and
// disconnector, or renames another element, and closes with OK.
struct ChangingDialog : DataDialogView {
  std::int32_t type = 0;
  bool flip = false;
  DialogClose run(DataDialogController& c) override {
    flip = !flip;
    if (type == BRK)
      c.edit(1, 6, flip ? "1" : "0");
    else
      c.edit(1, 3, flip ? "NEWNAME" : "E");
    return c.accept() == DataDialogController::kClose ? DialogClose::Ok : DialogClose::Cancel;
  }
};

// A click on an element, its data dialog changed and closed with OK: the
// confirmation repaints the element's old look and its new one.  Only the
// release, which opens the dialog, is timed.
void BM_DialogOk(benchmark::State& st) {
  EditingScene scene;
  const auto type = static_cast<std::int32_t>(st.range(0));
  ChangingDialog dialog;
  dialog.type = type;
  DataStepServices services;
  services.dialog = &dialog;
  scene.editor().services().dataStep = [&services](AppState&, EditorView& v, const FieldRequest& r) {
    return DATEN(v, services, r);
  };
  const std::int32_t h = scene.visible(type);
  if (h == 0) {
    st.SkipWithError("no element");
    return;
  }
  const ElementTable& t = scene.state().doc.table;
  const ModelPoint at{t.attr(h, 6), t.attr(h, 7)};
  for (auto _ : st) {
    scene.event(at, 0);
    scene.event(at, kLeftButton);
    st.SetIterationTime(secondsOf([&] { scene.event(at, 0); }));
  }
  st.SetLabel(std::string(elementShortName(type)));
}
BENCHMARK(BM_DialogOk)->Arg(GEN)->Arg(LIN)->Arg(BRK)->Arg(TRF)->Arg(BUS)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
