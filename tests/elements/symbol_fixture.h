#pragma once
// The drawing editor of the editor tests with the real symbols of the
// loads, sources and branch elements, drawing at device factor 1: device
// pixels are nominal pixels, so expected points read straight off the
// symbols' geometry (one grid step is 15 pixels at 1:1).  Recorded shapes
// are compared as text, e.g. "Line (150,150)->(150,165)".

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "elements/element_kinds.h"

namespace kalviro::testing_support {

// The shape of a recorded primitive without the drawing state.
inline std::string shapeText(const Primitive& p) {
  const std::string s = toString(p);
  return s.substr(0, s.find(" | "));
}

struct SymbolFixture : EditorFixture {
  SymbolFixture() {
    registerLoadAndSourceSymbols(symbols);
    view.output().devFac = {1.0f, 1.0f};
    state.edit.editMode = EDIT_INSERTING;
  }

  // A new element of `pages` rows with point 2 at (x, y) in model units;
  // point 1 is left at the origin for the symbol to set.
  std::int32_t place(std::int32_t type, std::int32_t pages, std::int32_t x, std::int32_t y, std::int32_t orient = 0) {
    const std::int32_t h = add(type, 0, 0, x, y, pages);
    state.doc.table.attr(h, 3) = orient;
    return h;
  }

  ElementTable& table() { return state.doc.table; }

  // Draws element h and returns its shapes.
  std::vector<std::string> drawn(std::int32_t h, std::int32_t colour = 1) {
    device.clear();
    plot(h, colour);
    std::vector<std::string> out;
    for (const Primitive& p : device.primitives()) out.push_back(shapeText(p));
    return out;
  }

  // The primitives of the last drawing that are of kind T.
  template <class T>
  std::vector<Primitive> recorded() const {
    std::vector<Primitive> out;
    for (const Primitive& p : device.primitives())
      if (p.as<T>()) out.push_back(p);
    return out;
  }
};

}  // namespace kalviro::testing_support
