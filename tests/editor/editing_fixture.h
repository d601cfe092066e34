#pragma once
// The mouse editing on a recording device: an AppState with every element
// kind's real symbols and rotations, a drawing area of 800 x 603 pixels on
// a screen of 4.3 pixels per millimetre, so that the device factor is 1
// and at zoom 1:1 a model unit is a pixel, and the editor's handler.
// The data step can be replaced to watch the hand-offs.

#include <string_view>
#include <vector>

#include "core/shell/menu_model.h"
#include "editor/editing.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"
#include "elements/element_kinds.h"
#include "platform/recording_device.h"
#include "support/placed_element.h"

namespace kalviro::testing_support {

struct EditingFixture {
  AppState state;
  SymbolTable symbols;
  RecordingDevice device{DeviceInfo{{800, 603}, {186, 140}, 109, 109}};
  EditorView view{state, symbols};
  DrawingEditor editor{view};
  // Rows handed to the data step, in order, with the double-click flag.
  struct HandOff {
    std::int32_t row;
    std::int32_t mode;
    std::int32_t doubleClick;
  };
  std::vector<HandOff> handOffs;

  EditingFixture() {
    registerElementSymbols(symbols);
    view.screenResized(&device, {800, 603}, 4.3f);
    device.clear();
  }

  // The data step records what it was given, then does what the default
  // one does.
  void watchHandOffs() {
    editor.services().dataStep = [this](AppState& s, EditorView& v, const FieldRequest& r) {
      handOffs.push_back({s.doc.table.curRow, s.edit.editMode, s.edit.doubleClickFlag});
      return defaultDataStep(s, v, r, {});
    };
  }

  // A live element of `type` with point 2 at p2 (model units, which are
  // pixels here) and the points its kind derives.
  std::int32_t add(std::int32_t type, ModelPoint p2, std::int32_t orient = 0) {
    return placeElement(state, type, p2, orient);
  }
  std::int32_t addLine(ModelPoint p1, ModelPoint p2, std::int32_t shape) {
    ElementTable& t = state.doc.table;
    const std::int32_t h = t.appendElement(LIN, rowsPerElement(state, LIN));
    t.attr(h, 3) = shape;
    t.attr(h, 4) = p1.x;
    t.attr(h, 5) = p1.y;
    t.attr(h, 6) = p2.x;
    t.attr(h, 7) = p2.y;
    ++t.typeCounts[LIN];
    return h;
  }

  void event(int x, int y, int buttons, bool shift = false, bool doubleClick = false) {
    editor.XDRAW({x, y, buttons, shift, doubleClick});
  }
  void press(ModelPoint p, int buttons = kLeftButton) { event(p.x, p.y, buttons); }
  void release(ModelPoint p) { event(p.x, p.y, 0); }
  void click(ModelPoint p) {
    press(p);
    release(p);
  }
  // A press at `from`, moves through `steps` and a release at the last.
  void drag(ModelPoint from, std::initializer_list<ModelPoint> steps) {
    press(from);
    ModelPoint last = from;
    for (ModelPoint p : steps) {
      event(p.x, p.y, kLeftButton);
      last = p;
    }
    release(last);
  }

  // Presses toolbar button `button` as the window does and runs XDRAW0.
  void toolbar(int button) {
    if (toolbarButtonPressed(state.edit, button)) {
      state.edit.toolbarButtons.fill(0);
      editor.modify();
      return;
    }
    pressToolbarButton(state.edit, button);
    editor.xdraw0();
  }

  ElementTable& table() { return state.doc.table; }
  ModelPoint point1(std::int32_t h) { return {table().attr(h, 4), table().attr(h, 5)}; }
  ModelPoint point2(std::int32_t h) { return {table().attr(h, 6), table().attr(h, 7)}; }
};

}  // namespace kalviro::testing_support
