/*
 * Paints the drawing's elements on the screen and other outputs and keeps the screen current with
 * little repainting. GITTER clears the area, draws the grid and traces each live element into
 * shown_, a per-row record of painted box and fingerprint; markScreenCurrent notes the table
 * revision and a hash of all other drawing inputs. repaintChanges traces the changed, touched and
 * pending elements again and lets paint redo only the region they cover, calling GITTER when that
 * cannot be done. The element being inserted or moved is kept out of these passes.
 */
#include "drawing/editor_view.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <limits>
#include <optional>

#include "core/shell/menu_model.h"
#include "drawing/symbol_context.h"
#include "platform/tracing_device.h"

namespace kalviro {

namespace {

// Clamps to the 16-bit range of a symbol call: 40000 becomes 32767.
std::int16_t clamp16(std::int64_t v) {
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// Puts CUR_ROW back when a loop over the elements ends, however it ends.
class CurrentRowKeeper {
 public:
  // Copies curRow on construction; the destructor writes it back, also when drawing throws.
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

// Pens and fonts start at the default screen scale until screenResized gives the real one.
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

// Makes the given device the screen output, with the default scale when pxPerMm is not positive,
// then rebuilds ranges, pens, fonts and the whole picture.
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

// Only a screen output loses its device; with the traces dropped and the screen marked stale, the
// next repaintChanges redraws in full.
void EditorView::detachScreen() {
  if (output_.kind == OutputKind::Screen) output_.device = nullptr;
  background_.bitmap = Bitmap();
  shown_.clear();
  screenValid_ = false;
}

void EditorView::CREATEPENS() {
  const std::int32_t g = state_.view.gridPitch;
  double r = output_.screenPxPerMm;
  // Other outputs take their scale from the device's resolution, or 25.4 without a device.
  if (output_.kind != OutputKind::Screen) r = output_.device ? devicePxPerMm(output_.device->deviceInfo()) : 25.4;
  pens_ = makePenSet(state_.config.levelColours, penWidths(output_.kind, r, g));
}

void EditorView::CREATEFONTS() {
  fonts_ = makeFontSet(output_.screenPxPerMm, state_.view.gridPitch);
  if (output_.device) output_.device->setFont(fonts_.screen);
}

// Remembers the sheet size and pitch these ranges fit, so redrawAll rebuilds them only after a
// change.
void EditorView::updateScrollRange() {
  ViewState& v = state_.view;
  v.rangeX = scrollRange(v.sheetSize, output_.surface.right - output_.surface.left, v.gridPitch);
  v.rangeY = scrollRange(v.sheetSize, output_.surface.bottom - output_.surface.top, v.gridPitch);
  rangeSheet_ = v.sheetSize;
  rangePitch_ = v.gridPitch;
}

// On the screen, with colour index 1 and a curRow within the table's capacity, the element is
// traced and its box recorded for later repaints; otherwise it is drawn unrecorded.
void EditorView::NETPLOT() {
  ElementTable& t = state_.doc.table;
  const std::int32_t r = t.curRow;
  if (output_.kind == OutputKind::Screen && output_.device != nullptr && state_.view.colourIndex == 1 && r >= 1 &&
      r <= t.capacity()) {
    shown(r) = trace(r, output_.device);
    return;
  }
  plot();
}

// Builds the symbol call for row curRow: column 2 picks the symbol, 3 the orientation, 4 to 7 the
// two corner points. None when the row is out of range, there is no device, the element lies
// outside the visible part or its symbol has no drawing routine.
std::optional<EditorView::Dispatch> EditorView::dispatch() const {
  const ElementTable& t = state_.doc.table;
  const std::int32_t r = t.curRow;
  if (r <= 0 || r > t.capacity() || output_.device == nullptr) return std::nullopt;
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
      // The printer adds the page origin, scaled from grid-step units to the pitch and truncated,
      // to the scroll offset.
      xoff = std::int64_t{g} * state_.view.scrollX + std::int64_t{g} * output_.printOrigin.x / kGridStepUnits;
      yoff = std::int64_t{g} * state_.view.scrollY + std::int64_t{g} * output_.printOrigin.y / kGridStepUnits;
      visible = sheetInNominal(output_.pageExtent, g);
      break;
    // Metafile and clipboard output use no offset and cull nothing.
    case OutputKind::Metafile:
    case OutputKind::Clipboard:
      break;
  }

  Dispatch out;
  SymbolCall& call = out.call;
  call.xoff = clamp16(xoff);
  call.yoff = clamp16(yoff);
  call.x1 = modelToNominal(row.attr[4], g, call.xoff);
  call.y1 = modelToNominal(row.attr[5], g, call.yoff);
  call.x2 = modelToNominal(row.attr[6], g, call.xoff);
  call.y2 = modelToNominal(row.attr[7], g, call.yoff);
  if (visible && outside(*visible, call.x1, call.y1, call.x2, call.y2)) return std::nullopt;

  out.kind = symbols_.find(row.attr[2]);
  if (out.kind == nullptr || out.kind->draw == nullptr) return std::nullopt;
  call.type = static_cast<std::int16_t>(row.attr[2]);
  call.orient = clamp16(row.attr[3]);
  return out;
}

void EditorView::plot() {
  if (const std::optional<Dispatch> d = dispatch()) draw(*d);
}

void EditorView::draw(const Dispatch& d) {
  SymbolContext ctx(*this);
  const StateSaver keepState(*output_.device);
  d.kind->draw(ctx, d.call);
}

// Draws one element through a TracingDevice built on target, which is null when only measuring,
// and returns the box and fingerprint of what was drawn. colourIndex is left at 1; curRow comes
// back on every exit, and the screen device even when drawing throws.
EditorView::Trace EditorView::trace(std::int32_t row, DrawingDevice* target) {
  ElementTable& t = state_.doc.table;
  const CurrentRowKeeper keep(t);
  t.curRow = row;
  state_.view.colourIndex = 1;
  // An element the dispatch skips draws nothing: no device is needed.
  const std::optional<Dispatch> dispatched = dispatch();
  if (!dispatched) return {};
  DrawingDevice* const screen = output_.device;
  TracingDevice tracer(target, screen);
  // The symbol starts from the state the screen device is in and leaves it
  // so, as NETPLOT does.
  tracer.setState(screen->state());
  std::optional<StateSaver> keepTarget;
  if (target != nullptr) keepTarget.emplace(*target);
  output_.device = &tracer;
  try {
    draw(*dispatched);
  } catch (...) {
    output_.device = screen;
    throw;
  }
  output_.device = screen;
  Trace result;
  // No bounds means the symbol drew nothing, and the Trace stays undrawn.
  if (const std::optional<Rect> box = tracer.bounds()) {
    result.drawn = true;
    result.extent = *box;
  }
  result.fingerprint = tracer.fingerprint();
  return result;
}

// Grows the record to one past the table's capacity, so rows index it directly and index 0 stays
// unused.
EditorView::Trace& EditorView::shown(std::int32_t row) {
  const auto i = static_cast<std::size_t>(row);
  if (i >= shown_.size()) shown_.resize(std::max<std::size_t>(i + 1, state_.doc.table.capacity() + std::size_t{1}));
  return shown_[i];
}

std::optional<Rect> EditorView::shownExtent(std::int32_t row) const {
  const auto i = static_cast<std::size_t>(row);
  if (row < 1 || i >= shown_.size() || !shown_[i].drawn) return std::nullopt;
  return shown_[i].extent;
}

// Measures without painting; a device is still needed, as the tracer starts from its state.
std::optional<Rect> EditorView::measure(std::int32_t row) {
  const ElementTable& t = state_.doc.table;
  if (output_.device == nullptr || row < 1 || row > t.capacity()) return std::nullopt;
  const Trace m = trace(row, nullptr);
  if (!m.drawn) return std::nullopt;
  return m.extent;
}

// The row being inserted or moved, when dialogGuard is 0; 0 otherwise, or when that row is not a
// live head among the rows in use.
std::int32_t EditorView::followingRow() const {
  const EditState& e = state_.edit;
  if (e.dialogGuard != 0) return 0;
  const std::int32_t row = e.editMode == EDIT_INSERTING ? e.insertingRow
                           : e.editMode == EDIT_MOVING  ? e.moveUndo.row
                                                        : 0;
  const ElementTable& t = state_.doc.table;
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  return row >= 1 && row <= last && t.isLiveHead(row) ? row : 0;
}

// Lines fall only where the usable surface meets within; an empty overlap or a non-positive pitch
// draws none.
void EditorView::drawGrid(DrawingDevice& d, const Rect& within) {
  const std::int32_t g = state_.view.gridPitch;
  if (g <= 0) return;
  const Rect& s = output_.surface;
  const DeviceFactors f = output_.devFac;
  // Lines run over the usable surface only; a line cut to `within` keeps
  // the pixels it has there, as the lines are straight along an axis.
  const int top = std::max(s.top, within.top);
  const int bottom = std::min(s.bottom, within.bottom);
  const int left = std::max(s.left, within.left);
  const int right = std::min(s.right, within.right);
  if (top >= bottom || left >= right) return;
  d.setPen(Pen::thin(kGridGrey));
  // The scroll origin is a whole number of grid steps, so lines every G
  // nominal pixels from the surface's edge pass through the grid points.
  const std::int32_t nl = deviceToNominal(s.left, f.x);
  const std::int32_t nr = deviceToNominal(s.right, f.x);
  // With nl 0, nr 1000 and pitch 10, n is (10 + 1000) / 10 = 101 lines at 0, 10, ..., 1000; those
  // outside the overlap are skipped.
  for (std::int32_t i = 0, n = (g - nl + nr) / g; i < n; ++i) {
    const std::int32_t x = nominalToDevice(nl + i * g, f.x);
    if (x < left || x >= right) continue;
    d.moveTo({x, top});
    d.lineTo({x, bottom});
  }
  const std::int32_t nt = deviceToNominal(s.top, f.y);
  const std::int32_t nb = deviceToNominal(s.bottom, f.y);
  for (std::int32_t i = 0, n = (g - nt + nb) / g; i < n; ++i) {
    const std::int32_t y = nominalToDevice(nt + i * g, f.y);
    if (y < top || y >= bottom) continue;
    d.moveTo({left, y});
    d.lineTo({right, y});
  }
}

// Hashes every value outside the element table that changes how elements are drawn, so
// repaintChanges can tell when the whole screen must be redrawn.
std::uint64_t EditorView::drawingInputs() const {
  std::uint64_t h = 14695981039346656037ull;
  // Each value goes in as eight bytes, low byte first, each xored in and then multiplied.
  const auto mix = [&h](std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
      h ^= u & 0xFFu;
      h *= 1099511628211ull;
      u >>= 8;
    }
  };
  // The length comes first, so texts split at another place hash differently.
  const auto mixText = [&](std::string_view text) {
    mix(static_cast<std::int64_t>(text.size()));
    for (const char c : text) mix(static_cast<unsigned char>(c));
  };
  const OptionFlags& o = state_.options;
  const ViewState& v = state_.view;
  for (const std::int32_t x : {o.grid, o.showNames, o.levelsColoured, v.gridPitch, v.scrollX, v.scrollY, v.dotRadius})
    mix(x);
  for (const std::int32_t x : o.symbolStandard) mix(x);
  for (const std::int32_t x : o.resultKindMarks) mix(x);
  for (int i = 1; i <= VoltageLevelList::kSlots; ++i) {
    // Floats enter by their bit patterns, so any change of a stored value changes the hash.
    float kv = state_.doc.levels.slot(i).kv;
    std::int32_t bits = 0;
    std::memcpy(&bits, &kv, sizeof bits);
    mix(bits);
  }
  for (const std::int32_t x : state_.config.levelPalette) mix(x);
  for (const std::int32_t x : state_.config.levelColours) mix(x);
  const ResultDisplaySettings& rd = state_.resultDisplay;
  for (const std::int32_t x : {rd.voltageDecimals, rd.currentDecimals, rd.angleDecimals, rd.powerDecimals,
                               rd.fontSize, rd.blackBorder, rd.greyBorder})
    mix(x);
  // A line shows its fault mark by the fault locations.
  mix(state_.doc.faults.faultLocationCount);
  for (const std::int32_t x : state_.doc.faults.faultedElement) mix(x);
  mix(state_.currentLanguage);
  mixText(state_.file.drawingPath);
  mixText(state_.config.paths.libraryFolder);
  mix(state_.file.stamp.date);
  mix(state_.file.stamp.time);
  mix(output_.area.width);
  mix(output_.area.height);
  std::int32_t fx = 0;
  std::int32_t fy = 0;
  std::memcpy(&fx, &output_.devFac.x, sizeof fx);
  std::memcpy(&fy, &output_.devFac.y, sizeof fy);
  mix(fx);
  mix(fy);
  return h;
}

// From here on repaintChanges counts only rows changed after this revision and compares the inputs
// with this hash.
void EditorView::markScreenCurrent() {
  seenRevision_ = state_.doc.table.revision();
  seenInputs_ = drawingInputs();
  screenValid_ = true;
  touched_.clear();
}

int EditorView::GITTER() {
  if (output_.kind != OutputKind::Screen || output_.device == nullptr) return kStayOpen;
  DrawingDevice& d = *output_.device;
  {
    const StateSaver keepState(d);
    d.setClip({});
    // The whole area, the three rows below the usable surface included.  A
    // box without outline fills up to one pixel short of its far edges.
    d.setPen(Pen::null());
    d.setBrush(Brush::solid(colours::kWhite));
    d.rectangle({0, 0, output_.area.width + 1, output_.area.height + 1});
    // The grid lies under the elements and needs option grid 1 and a pitch other than 5.
    if (state_.options.grid == 1 && state_.view.gridPitch != 5) drawGrid(d, output_.surface);
  }

  // Old traces go first, so rows not painted now, dead ones too, keep no stale extent.
  for (Trace& s : shown_) s = Trace{};
  const std::int32_t following = followingRow();
  ElementTable& t = state_.doc.table;
  state_.view.colourIndex = 1;
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  // Table order puts later rows on top of earlier ones; the following row is left for later.
  for (std::int32_t r = 1; r <= last; ++r) {
    if (r == following || !t.isLiveHead(r)) continue;
    shown(r) = trace(r, &d);
  }

  updateRect_ = output_.surface;
  invalidate(Rect::fromPointSize({0, 0}, output_.area));
  pending_.clear();
  // With a saved background the following element is drawn on top at once; otherwise it waits in
  // pending_ for the next repaintChanges.
  if (following != 0) {
    pending_.push_back(following);
    if (!background_.bitmap.isNull()) drawFollowingOnTop(following);
  }
  markScreenCurrent();
  return kStayOpen;
}

// Draws the element that follows the pointer over the rest of the picture and asks to show both
// its background area and its new box.
void EditorView::drawFollowingOnTop(std::int32_t row) {
  DrawingDevice& d = *output_.device;
  // The copy holds what lies under the element before it is drawn on top.
  if (!background_.area.normalized().isEmpty()) background_.bitmap = d.copyRect(background_.area);
  shown(row) = trace(row, &d);
  invalidate(background_.area);
  if (shown(row).drawn) invalidate(shown(row).extent);
}

void EditorView::touch(std::int32_t row) {
  if (row >= 1) touched_.push_back(row);
}

namespace {

// The head row of the element a changed row belongs to: further rows carry
// 0 in ATTR column 1.  An element has at most a handful of rows.
std::int32_t headOf(const ElementTable& t, std::int32_t r) {
  // Looks back at most 12 rows, not past row 1: with row 18 a head and rows 19 and 20 carrying 0,
  // r 20 gives 18; no head found gives r.
  for (std::int32_t i = r, stop = std::max(1, r - 12); i >= stop; --i)
    if (t.row(i).attr[1] != 0) return i;
  return r;
}

}  // namespace

// Repaints only what changed since seenRevision_: changed table rows, touched rows and pending
// rows, each taken with its element's head. A non-zero leaveOut takes the place of the following
// row.
void EditorView::repaintChanges(std::int32_t leaveOut) {
  ElementTable& t = state_.doc.table;
  if (output_.kind != OutputKind::Screen || output_.device == nullptr) {
    // Nothing is shown; the next screen starts with a full redraw.
    screenValid_ = false;
    touched_.clear();
    return;
  }
  // A stale screen or any changed input outside the table means a full redraw.
  if (!screenValid_ || drawingInputs() != seenInputs_) {
    GITTER();
    return;
  }
  std::vector<std::int32_t> changed;
  // When the change list gives false, the full redraw takes over.
  if (!t.forEachRowChangedSince(seenRevision_, [&](std::int32_t r) { changed.push_back(r); })) {
    GITTER();
    return;
  }
  // An element kept pending was drawn out of table order (on top, while it
  // followed the pointer) or left off: it is painted in its place now.
  std::vector<std::int32_t> explicitly = std::move(touched_);
  touched_.clear();
  explicitly.insert(explicitly.end(), pending_.begin(), pending_.end());
  pending_.clear();

  // Each element once, explicit touches first so that they win.
  std::vector<std::pair<std::int32_t, bool>> heads;
  // Notes a row and its head, each at most once, keeping the flag of the first noting; rows past
  // the capacity are ignored.
  const auto note = [&](std::int32_t r, bool touched) {
    if (r < 1 || r > t.capacity()) return;
    for (const std::int32_t h : {r, headOf(t, r)}) {
      if (std::none_of(heads.begin(), heads.end(), [h](const auto& e) { return e.first == h; }))
        heads.emplace_back(h, touched);
    }
  };
  for (const std::int32_t r : explicitly) note(r, true);
  for (const std::int32_t r : changed) note(r, false);

  const std::int32_t following = leaveOut != 0 ? leaveOut : followingRow();
  // Only a row found by followingRow can lie on a saved background; a row the caller leaves out
  // never does.
  const bool followingOnTop = leaveOut == 0 && following != 0 && !background_.bitmap.isNull();
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  RepaintRegion region;
  std::vector<std::int32_t> forced;
  for (const auto& [h, touched] : heads) {
    Trace& old = shown(h);
    if (h == following) {
      // Its changes wait until it is put down; off the screen unless it
      // is drawn over a saved background.
      pending_.push_back(h);
      if (!followingOnTop && old.drawn) {
        region.add(old.extent);
        old = Trace{};
      }
      continue;
    }
    const bool live = h <= last && t.isLiveHead(h);
    if (!live) {
      if (old.drawn) region.add(old.extent);
      old = Trace{};
      continue;
    }
    // Traced without painting, to compare with what the screen shows; an untouched element that
    // draws the same is skipped.
    const Trace now = trace(h, nullptr);
    if (!touched && now == old) continue;
    if (old.drawn) region.add(old.extent);
    if (now.drawn) region.add(now.extent);
    // Forced elements are repainted in paint's first pass even where their old box misses the
    // region.
    if (old.drawn || now.drawn) forced.push_back(h);
  }
  // Repainting under the element on top makes its saved copy stale, so its background area and box
  // join the region.
  if (followingOnTop && !region.isEmpty()) {
    region.add(background_.area);
    if (shown(following).drawn) region.add(shown(following).extent);
  }
  region.limitTo(Rect::fromPointSize({0, 0}, output_.area));
  if (!region.isEmpty()) {
    std::sort(forced.begin(), forced.end());
    // Forced rows are sorted for paint's binary search; passes that do not settle mean a full
    // redraw.
    if (!paint(region, std::move(forced), following)) {
      GITTER();
      return;
    }
    updateRect_ = region.bounds();
    if (followingOnTop) drawFollowingOnTop(following);
  }
  seenRevision_ = t.revision();
}

// Each pass fills the region white, redraws the grid where enabled and traces again, in table
// order, every live element that is forced or whose recorded box meets the region. Elements whose
// drawing changed unforced widen the next pass's region. Gives false when six passes still leave a
// region.
bool EditorView::paint(RepaintRegion region, std::vector<std::int32_t> forced, std::int32_t excluded) {
  // Each pass settles the drawings that changed in the one before; a chain
  // longer than this is not worth following element by element.
  constexpr int kMostPasses = 6;
  ElementTable& t = state_.doc.table;
  DrawingDevice& d = *output_.device;
  const Rect area = Rect::fromPointSize({0, 0}, output_.area);
  for (int pass = 0; !region.isEmpty(); ++pass) {
    if (pass == kMostPasses) return false;
    RepaintRegion wider;
    {
      const StateSaver keepState(d);
      d.setClip(region.rects());
      d.setPen(Pen::null());
      d.setBrush(Brush::solid(colours::kWhite));
      for (const Rect& r : region.rects()) d.rectangle({r.left, r.top, r.right + 1, r.bottom + 1});
      if (state_.options.grid == 1 && state_.view.gridPitch != 5) drawGrid(d, region.bounds());
      const std::int32_t last = std::min(t.rowsInUse, t.capacity());
      for (std::int32_t r = 1; r <= last; ++r) {
        // The excluded row is painted in no pass.
        if (r == excluded || !t.isLiveHead(r)) continue;
        Trace& old = shown(r);
        const bool isForced = std::binary_search(forced.begin(), forced.end(), r);
        if (!isForced && !(old.drawn && region.meets(old.extent))) continue;
        const Trace now = trace(r, &d);
        if (!isForced && !(now == old)) {
          // Its drawing changed with another element's: what it showed
          // and what it shows now, in full.
          if (old.drawn) wider.add(old.extent);
          if (now.drawn) wider.add(now.extent);
        }
        old = now;
      }
      d.setClip({});
    }
    for (const Rect& r : region.rects()) invalidate(r);
    // Forcing holds for the first pass only; later passes follow the widened region.
    forced.clear();
    wider.limitTo(area);
    region = std::move(wider);
  }
  return true;
}

// Rebuilds pens and fonts, the scroll ranges only if sheet size or pitch changed, then the whole
// screen.
void EditorView::redrawAll() {
  CREATEPENS();
  CREATEFONTS();
  if (rangeSheet_ != state_.view.sheetSize || rangePitch_ != state_.view.gridPitch) updateScrollRange();
  GITTER();
}

}  // namespace kalviro
