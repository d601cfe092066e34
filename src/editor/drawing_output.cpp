/*
 * Computes the bounding box of the live elements, temporarily redirects the editor's drawing state
 * to an output device, and draws every live element through the editor's own routine. OutputSwitch
 * saves the screen's settings when it is built and restores them when it is destroyed, so
 * drawEveryElement is meant to run while one is alive.
 */
#include "editor/drawing_output.h"

#include <algorithm>

namespace kalviro {

std::optional<DrawingExtent> drawingExtent(const ElementTable& table) {
  std::optional<DrawingExtent> e;
  table.forEachLiveElement([&](std::int32_t r) {
    const ElementRow& row = table.row(r);
    // A line's two ends may lie in either order, so each axis is sorted first: attr 4 = 30 and
    // attr 6 = 10 give x1 = 10 and x2 = 30.
    const auto [x1, x2] = std::minmax(row.attr[4], row.attr[6]);
    const auto [y1, y2] = std::minmax(row.attr[5], row.attr[7]);
    // The first live element sets the extent; with none, the result stays empty.
    if (!e) {
      e = DrawingExtent{x1, y1, x2, y2};
      return;
    }
    e->xmin = std::min(e->xmin, x1);
    e->ymin = std::min(e->ymin, y1);
    e->xmax = std::max(e->xmax, x2);
    e->ymax = std::max(e->ymax, y2);
  });
  return e;
}

// The initialisers copy the screen's values before the body overwrites them.
OutputSwitch::OutputSwitch(EditorView& view, OutputKind kind, DrawingDevice& device, DeviceFactors factors,
                           const FontSet& fonts)
    : view_(view),
      output_(view.output()),
      gridPitch_(view.state().view.gridPitch),
      dotRadius_(view.state().view.dotRadius),
      scrollX_(view.state().view.scrollX),
      scrollY_(view.state().view.scrollY),
      curRow_(view.state().doc.table.curRow) {
  OutputState& o = view.output();
  o.kind = kind;
  o.device = &device;
  o.devFac = factors;
  ViewState& v = view.state().view;
  v.gridPitch = 15;
  v.dotRadius = 3;
  view.CREATEPENS();
  view.setFonts(fonts);
}

OutputSwitch::~OutputSwitch() {
  view_.output() = output_;
  ViewState& v = view_.state().view;
  v.gridPitch = gridPitch_;
  v.dotRadius = dotRadius_;
  v.scrollX = scrollX_;
  v.scrollY = scrollY_;
  view_.state().doc.table.curRow = curRow_;
  view_.CREATEPENS();
  view_.CREATEFONTS();
}

void drawEveryElement(EditorView& view) {
  DrawingDevice* device = view.output().device;
  if (device == nullptr) return;
  device->setFont(outputFont(view.fonts(), view.output().kind, false));
  ElementTable& t = view.state().doc.table;
  t.forEachLiveElement([&](std::int32_t r) {
    // NETPLOT draws the element of curRow, so each element becomes current in turn; an enclosing
    // OutputSwitch restores the old row afterwards.
    t.curRow = r;
    view.state().view.colourIndex = 1;
    view.NETPLOT();
  });
}

}  // namespace kalviro
