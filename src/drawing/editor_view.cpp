#include "drawing/editor_view.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/shell/menu_model.h"
#include "drawing/symbol_context.h"

namespace kalviro {

namespace {

std::int16_t clamp16(std::int64_t v) {
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// Puts CUR_ROW back when a loop over the elements ends, however it ends.
class CurrentRowKeeper {
 public:
  explicit CurrentRowKeeper(ElementTable& t) : table_(t), kept_(t.curRow) {}
  ~CurrentRowKeeper() { table_.curRow = kept_; }
  CurrentRowKeeper(const CurrentRowKeeper&) = delete;
  CurrentRowKeeper& operator=(const CurrentRowKeeper&) = delete;
  std::int32_t kept() const { return kept_; }

 private:
  ElementTable& table_;
  std::int32_t kept_;
};

}  // namespace

EditorView::EditorView(AppState& state, const SymbolTable& symbols)
    : state_(state),
      symbols_(symbols),
      pens_(makePenSet(state.config.levelColours,
                       penWidths(OutputKind::Screen, kDefaultScreenPxPerMm, state.view.gridPitch))),
      fonts_(makeFontSet(kDefaultScreenPxPerMm, state.view.gridPitch)) {}

void EditorView::invalidate(const Rect& area) {
  if (invalidate_ && !area.isEmpty()) invalidate_(area);
}

void EditorView::refresh() { invalidate(updateRect_); }

void EditorView::screenResized(DrawingDevice* device, Size area, float pxPerMm) {
  output_.kind = OutputKind::Screen;
  output_.device = device;
  output_.screenPxPerMm = pxPerMm > 0.0f ? pxPerMm : kDefaultScreenPxPerMm;
  output_.devFac = screenFactors(output_.screenPxPerMm);
  output_.area = area;
  // The bottom three pixel rows are not part of the usable surface.
  output_.surface = {0, 0, area.width, std::max(area.height - 3, 0)};
  updateScrollRange();
  CREATEPENS();
  CREATEFONTS();
  GITTER();
}

void EditorView::detachScreen() {
  if (output_.kind == OutputKind::Screen) output_.device = nullptr;
  background_.bitmap = Bitmap();
}

void EditorView::CREATEPENS() {
  const std::int32_t g = state_.view.gridPitch;
  double r = output_.screenPxPerMm;
  if (output_.kind != OutputKind::Screen) r = output_.device ? devicePxPerMm(output_.device->deviceInfo()) : 25.4;
  pens_ = makePenSet(state_.config.levelColours, penWidths(output_.kind, r, g));
}

void EditorView::CREATEFONTS() {
  fonts_ = makeFontSet(output_.screenPxPerMm, state_.view.gridPitch);
  if (output_.device) output_.device->setFont(fonts_.screen);
}

void EditorView::updateScrollRange() {
  ViewState& v = state_.view;
  v.rangeX = scrollRange(v.sheetSize, output_.surface.right - output_.surface.left, v.gridPitch);
  v.rangeY = scrollRange(v.sheetSize, output_.surface.bottom - output_.surface.top, v.gridPitch);
  rangeSheet_ = v.sheetSize;
  rangePitch_ = v.gridPitch;
}

void EditorView::NETPLOT() {
  ElementTable& t = state_.doc.table;
  const std::int32_t r = t.curRow;
  if (r <= 0 || r > t.capacity() || output_.device == nullptr) return;
  const ElementRow& row = t.row(r);
  const std::int32_t g = state_.view.gridPitch;

  std::int64_t xoff = 0;
  std::int64_t yoff = 0;
  std::optional<NominalRect> visible;
  switch (output_.kind) {
    case OutputKind::Screen:
      xoff = std::int64_t{g} * state_.view.scrollX;
      yoff = std::int64_t{g} * state_.view.scrollY;
      visible = surfaceInNominal(output_.surface, output_.devFac);
      break;
    case OutputKind::Printer:
      xoff = std::int64_t{g} * state_.view.scrollX + std::int64_t{g} * output_.printOrigin.x / kGridStepUnits;
      yoff = std::int64_t{g} * state_.view.scrollY + std::int64_t{g} * output_.printOrigin.y / kGridStepUnits;
      visible = sheetInNominal(output_.pageExtent, g);
      break;
    case OutputKind::Metafile:
    case OutputKind::Clipboard:
      break;
  }

  SymbolCall call;
  call.xoff = clamp16(xoff);
  call.yoff = clamp16(yoff);
  call.x1 = modelToNominal(row.attr[4], g, call.xoff);
  call.y1 = modelToNominal(row.attr[5], g, call.yoff);
  call.x2 = modelToNominal(row.attr[6], g, call.xoff);
  call.y2 = modelToNominal(row.attr[7], g, call.yoff);
  if (visible && outside(*visible, call.x1, call.y1, call.x2, call.y2)) return;

  const SymbolKind* kind = symbols_.find(row.attr[2]);
  if (kind == nullptr || kind->draw == nullptr) return;
  call.type = static_cast<std::int16_t>(row.attr[2]);
  call.orient = clamp16(row.attr[3]);

  SymbolContext ctx(*this);
  const StateSaver keepState(*output_.device);
  kind->draw(ctx, call);
}

void EditorView::REDRAW_ALL_BUT_ACTIVE() {
  ElementTable& t = state_.doc.table;
  const CurrentRowKeeper keep(t);
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  for (std::int32_t r = 1; r <= last; ++r) {
    if (r == keep.kept() || !t.isLiveHead(r)) continue;
    t.curRow = r;
    state_.view.colourIndex = 1;
    NETPLOT();
  }
}

void EditorView::redrawOthersAfterErase() {
  REDRAW_ALL_BUT_ACTIVE();
  updateRect_ = output_.surface;
  refresh();
}

void EditorView::drawGrid(DrawingDevice& d) {
  const std::int32_t g = state_.view.gridPitch;
  if (g <= 0) return;
  const Rect& s = output_.surface;
  const DeviceFactors f = output_.devFac;
  d.setPen(Pen::thin(kGridGrey));
  // The scroll origin is a whole number of grid steps, so lines every G
  // nominal pixels from the surface's edge pass through the grid points.
  const std::int32_t left = deviceToNominal(s.left, f.x);
  const std::int32_t right = deviceToNominal(s.right, f.x);
  for (std::int32_t i = 0, n = (g - left + right) / g; i < n; ++i) {
    const std::int32_t x = nominalToDevice(left + i * g, f.x);
    d.moveTo({x, s.top});
    d.lineTo({x, s.bottom});
  }
  const std::int32_t top = deviceToNominal(s.top, f.y);
  const std::int32_t bottom = deviceToNominal(s.bottom, f.y);
  for (std::int32_t i = 0, n = (g - top + bottom) / g; i < n; ++i) {
    const std::int32_t y = nominalToDevice(top + i * g, f.y);
    d.moveTo({s.left, y});
    d.lineTo({s.right, y});
  }
}

int EditorView::GITTER() {
  if (output_.kind != OutputKind::Screen || output_.device == nullptr) return kStayOpen;
  DrawingDevice& d = *output_.device;
  {
    const StateSaver keepState(d);
    // The whole area, the three rows below the usable surface included.  A
    // box without outline fills up to one pixel short of its far edges.
    d.setPen(Pen::null());
    d.setBrush(Brush::solid(colours::kWhite));
    d.rectangle({0, 0, output_.area.width + 1, output_.area.height + 1});
    if (state_.options.grid == 1 && state_.view.gridPitch != 5) drawGrid(d);
  }

  state_.view.colourIndex = 1;
  REDRAW_ALL_BUT_ACTIVE();

  updateRect_ = output_.surface;
  invalidate(Rect::fromPointSize({0, 0}, output_.area));

  // The snapshot under the current element holds what lies under it before
  // it is drawn on top.
  if (!background_.area.normalized().isEmpty()) background_.bitmap = d.copyRect(background_.area);

  state_.view.colourIndex = 1;
  NETPLOT();
  refresh();
  return kStayOpen;
}

void EditorView::redrawAll() {
  CREATEPENS();
  CREATEFONTS();
  if (rangeSheet_ != state_.view.sheetSize || rangePitch_ != state_.view.gridPitch) updateScrollRange();
  GITTER();
}

}  // namespace kalviro
