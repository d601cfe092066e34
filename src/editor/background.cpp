/*
 * Works out and keeps the pixel block under the element that follows the pointer. backgroundArea
 * chooses a rectangle from the current kind and row, the pointer and the view's zoom and scroll,
 * then cuts it at the surface. STORE_BMP widens that rectangle with the box the view measures for
 * the current row and copies it from the output device into the view's BackgroundSave. RESTORE_BMP
 * paints the block back at its top-left corner and marks it for showing. discardBackground drops
 * the block without painting it.
 */
#include "editor/background.h"

#include <algorithm>
#include <cmath>

#include "core/files/macro_description.h"
#include "text/cp1252.h"
#include "text/fixed_text.h"
#include "text/paths.h"
#include "elements/macro.h"
#include "elements/probex_links.h"

namespace kalviro {

namespace {

// Margins of the saved rectangle in grid steps around the pointer: left,
// top, right, bottom.
struct PointerMargins {
  double left, top, right, bottom;
};

// Kinds drawn around the pointer get a fixed box. nullopt sends backgroundArea to its branches for
// lines, texts, relays, breakers and everything else.
std::optional<PointerMargins> pointerMargins(std::int32_t type) {
  switch (type) {
    case GEN:
    case NET:
    case MOT:
    case SER: return PointerMargins{6, 6, 6, 6};
    case TRF: return PointerMargins{7, 7, 7, 7};
    case TR3: return PointerMargins{8, 8, 8, 8};
    case BUS: return PointerMargins{5, 5, 7, 5};
    case LOD: return PointerMargins{6, 2, 6, 6};
    case WDL: return PointerMargins{5, 5, 5, 5};
    // With a grid pitch of 10 and device factors of 1, MET gives px - 100 to px + 100 across and
    // py - 60 to py + 60 down.
    case MET: return PointerMargins{10, 6, 10, 6};
    default: return std::nullopt;
  }
}

// Holds copies of the grid pitch, the scroll position and the device factors, taken at
// construction, and maps model coordinates to drawing-area pixels with them.
class AreaGeometry {
 public:
  explicit AreaGeometry(const EditorView& view)
      : g_(view.state().view.gridPitch),
        scrollX_(view.state().view.scrollX),
        scrollY_(view.state().view.scrollY),
        f_(view.output().devFac) {}

  // A model coordinate's grid step as an area pixel, truncated.
  int x(std::int32_t v) const { return pixel((v / kGridStepUnits - scrollX_) * double(g_) * f_.x); }
  int y(std::int32_t v) const { return pixel((v / kGridStepUnits - scrollY_) * double(g_) * f_.y); }
  // m grid steps in pixels along each axis.
  double mx(double m) const { return m * g_ * f_.x; }
  double my(double m) const { return m * g_ * f_.y; }

  // Truncates toward zero and clamps to ±2e9, so the cast fits a 32-bit int even at extreme zoom
  // or scroll.
  static int pixel(double v) { return static_cast<int>(std::clamp(std::trunc(v), -2.0e9, 2.0e9)); }

 private:
  std::int32_t g_;
  std::int32_t scrollX_;
  std::int32_t scrollY_;
  DeviceFactors f_;
};

}  // namespace

// At most the first six characters are looked up, the width of the PARAM text the name comes from.
BmpSize macroBitmapSize(std::string_view macroName, std::string_view drawingPath,
                        const std::filesystem::path& libraryFolder, const BitmapSizeLookup& sizeOf) {
  const std::string_view stored = macroName.substr(0, std::min<std::size_t>(macroName.size(), 6));
  const auto bitmap = findMacroBitmap(stored, drawingPath, libraryFolder, sizeOf);
  return bitmap ? bitmap->size : BmpSize{};
}

Rect backgroundArea(const EditorView& view, Point pointer, const BitmapSizeLookup& sizeOf) {
  const AppState& s = view.state();
  const ElementTable& t = s.doc.table;
  const std::int32_t h = t.curRow;
  const Rect& surface = view.output().surface;
  if (h < 1 || h > t.capacity()) return {};
  const ElementRow& head = t.row(h);
  const AreaGeometry a(view);
  const double px = pointer.x;
  const double py = pointer.y;

  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  const std::int32_t type = s.edit.curType;
  if (const auto m = pointerMargins(type)) {
    left = px - a.mx(m->left);
    top = py - a.my(m->top);
    right = px + a.mx(m->right);
    bottom = py + a.my(m->bottom);
  } else if (type == LIN) {
    // The fixed end and the pointer, the pointer's side a step wider.
    const bool end1Moves = s.edit.twoPointEndFlag == 1;
    // With twoPointEndFlag 1 the fixed end is read from attributes 6 and 7; otherwise it is read
    // from 4 and 5.
    const double fx = a.x(end1Moves ? head.attr[6] : head.attr[4]);
    const double fy = a.y(end1Moves ? head.attr[7] : head.attr[5]);
    // For example, fx = 100 and px = 150 with pitch 10 and factor 1 give left 50 and right 210.
    if (px > fx) {
      left = fx - a.mx(5);
      right = px + a.mx(6);
    } else {
      left = px - a.mx(6);
      right = fx + a.mx(5);
    }
    if (py > fy) {
      top = fy - a.my(5);
      bottom = py + a.my(5);
    } else {
      top = py - a.my(5);
      bottom = fy + a.my(5);
    }
  } else if (type == TXT) {
    left = a.x(head.attr[6]) - a.mx(2);
    top = a.y(head.attr[7]) - a.my(3);
    right = a.x(head.attr[4]) + a.mx(5);
    bottom = a.y(head.attr[5]) + a.my(5);
  } else if (type == PRB || type == BRK) {
    // The element with its partners, for the dotted links between them.
    const PixelBox box = type == PRB ? BRK2PRB(view) : PRB2BRK(view);
    const double m = type == PRB ? 4 : 10;
    left = box.xmin - a.mx(m);
    top = box.ymin - a.my(m);
    right = box.xmax + a.mx(m);
    bottom = box.ymax + a.my(type == PRB ? 6 : 10);
  } else {
    const double ax = a.x(head.attr[6]);
    const double ay = a.y(head.attr[7]);
    const BmpSize bitmap = type == MAC ? macroBitmapSize(t.param(h, 1).view(), s.file.drawingPath,
                                                         s.config.paths.libraryFolder, sizeOf)
                                       : BmpSize{};
    if (bitmap.width > 0 && bitmap.height > 0) {
      // The bitmap stands on point 2, scaled with the zoom.
      const double bw = std::trunc(bitmap.width * a.mx(1) / kGridStepUnits);
      const double bh = std::trunc(bitmap.height * a.my(1) / kGridStepUnits);
      left = ax - a.mx(2);
      top = ay - bh - a.my(5);
      right = ax + bw + a.mx(2);
      bottom = ay + a.my(2);
    } else {
      left = ax - a.mx(7);
      top = ay - a.my(9);
      right = ax + a.mx(8);
      bottom = ay + a.my(6);
    }
  }
  Rect r{AreaGeometry::pixel(left), AreaGeometry::pixel(top), AreaGeometry::pixel(right),
         AreaGeometry::pixel(bottom)};
  // A rectangle lying wholly outside the surface ends up crossed (left above right) and counts as
  // empty from then on.
  r.left = std::max(r.left, surface.left);
  r.top = std::max(r.top, surface.top);
  r.right = std::min(r.right, surface.right);
  r.bottom = std::min(r.bottom, surface.bottom);
  return r;
}

void STORE_BMP(EditorView& view, Point pointer, const BitmapSizeLookup& sizeOf) {
  Rect area = backgroundArea(view, pointer, sizeOf);
  // The rectangle of the kind, widened to all the element will draw (its
  // name or a turned shape may reach further), so that putting it back
  // leaves nothing of the element behind.
  if (const std::optional<Rect> drawn = view.measure(view.state().doc.table.curRow)) {
    const Rect whole = Rect::fromPointSize({0, 0}, view.output().area);
    const Rect cut{std::max(drawn->left, whole.left), std::max(drawn->top, whole.top),
                   std::min(drawn->right, whole.right), std::min(drawn->bottom, whole.bottom)};
    // An empty piece is passed as a default Rect rather than with its crossed coordinates.
    area = unite(area.isEmpty() ? Rect{} : area, cut.isEmpty() ? Rect{} : cut);
  }
  BackgroundSave& save = view.background();
  // Cleared first, so that when nothing is copied no earlier block is left to be painted back.
  save.bitmap = Bitmap();
  // A rectangle wholly off the surface saves nothing.
  save.area = area.isEmpty() ? Rect{} : area;
  if (!save.area.isEmpty() && view.output().device != nullptr) save.bitmap = view.output().device->copyRect(save.area);
  view.updateRect() = area;
}

void RESTORE_BMP(EditorView& view) {
  BackgroundSave& save = view.background();
  if (save.bitmap.isNull()) return;
  // Without a device nothing is painted, but the block is still dropped and its rectangle
  // invalidated.
  if (view.output().device != nullptr) view.output().device->blit(save.bitmap, save.area.topLeft());
  save.bitmap = Bitmap();
  view.updateRect() = save.area;
  view.invalidate(save.area);
}

void discardBackground(EditorView& view) { view.background().bitmap = Bitmap(); }

}  // namespace kalviro
