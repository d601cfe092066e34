#pragma once
// The drawing editor of the editor tests with the breaker, busbar,
// generator and line symbols registered, on a screen whose device factor is
// exactly 1 (4.3 pixels per millimetre), so that device points are the
// nominal points of the formulas rounded half away from zero.  Shapes are
// compared as short texts:
//   "L x,y x,y"        a line
//   "P x,y x,y ..."    a polyline
//   "E l,t r,b"        an ellipse in its box
//   "T x,y text"       a text at its reference point

#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "elements/element_kinds.h"

namespace kalviro::testing_support {

inline std::string describe(const Primitive& p) {
  auto pt = [](Point q) { return std::to_string(q.x) + "," + std::to_string(q.y); };
  if (const auto* l = p.as<Primitive::Line>()) return "L " + pt(l->from) + " " + pt(l->to);
  if (const auto* e = p.as<Primitive::Ellipse>())
    return "E " + pt(e->box.topLeft()) + " " + pt({e->box.right, e->box.bottom});
  if (const auto* t = p.as<Primitive::Text>()) return "T " + pt(t->reference) + " " + t->text;
  if (const auto* pl = p.as<Primitive::Polyline>()) {
    std::string s = "P";
    for (Point q : pl->points) s += " " + pt(q);
    return s;
  }
  return toString(p);
}

struct SwitchgearFixture : EditorFixture {
  SwitchgearFixture() {
    registerSwitchgearAndLineSymbols(symbols);
    view.screenResized(&device, {800, 603}, 4.3f);
    device.clear();
    invalidated.clear();
    state.edit.editMode = EDIT_INSERTING;  // no old names to wipe unless a test asks
  }

  // Every shape drawn so far, described.
  std::vector<std::string> drawn() const {
    std::vector<std::string> out;
    for (const auto& p : device.primitives()) out.push_back(describe(p));
    return out;
  }

  // Draws row r afresh and returns its shapes.
  std::vector<std::string> draw(std::int32_t r, std::int32_t colour = 1) {
    device.clear();
    plot(r, colour);
    return drawn();
  }

  ElementTable& table() { return state.doc.table; }

  // Whether everything drawn so far is white: lines in white pens, texts in
  // white, as an erasing draw leaves them.
  bool allWhite() const {
    for (const auto& p : device.primitives()) {
      const Rgb c = p.as<Primitive::Text>() ? p.state.textColour : p.state.pen.colour;
      if (c != colours::kWhite) return false;
    }
    return !device.primitives().empty();
  }
};

}  // namespace kalviro::testing_support
