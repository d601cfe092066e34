#include "drawing/symbol_context.h"

#include <algorithm>

#include "core/model/model_point.h"
#include "drawing/editor_view.h"
#include "drawing/level_colours.h"

namespace kalviro {

namespace {

struct VoltageField {
  std::int32_t rowOffset = 0;
  int column = 0;  // PARAM column; 0: the kind has no level colour
};

VoltageField voltageFieldOf(std::int32_t type) {
  switch (type) {
    case GEN: return {1, 3};
    case BUS: return {0, 1};
    case LIN: return {0, 6};
    case LOD: return {0, 8};
    case NET: return {1, 2};
    case BRK: return {0, 6};
    case MOT: return {0, 4};
    case WDL: return {0, 1};
    case SER: return {0, 6};
    default: return {};
  }
}

// The name as written: up to its trailing blanks; nothing for a blank
// name or an empty one (a NUL followed by blanks, as a new text element).
std::string_view nameText(std::string_view name) {
  const std::string_view t = trimRight(name);
  if (t.empty() || t == std::string_view("\0", 1)) return {};
  return t;
}

}  // namespace

SymbolContext::SymbolContext(EditorView& view)
    : view_(view), state_(view.state()), device_(*view.output().device) {}

const PenSet& SymbolContext::pens() const { return view_.pens(); }

void SymbolContext::storePoint(int column, ModelPoint p) const {
  ElementTable& t = state_.doc.table;
  const std::int32_t r = row();
  if (r < 1 || r > t.capacity()) return;
  // A point far outside the sheet must not be moved out of what its
  // eight columns in the drawing file hold.
  const ModelPoint stored = storablePoint(p);
  const ElementTable& read = t;
  if (read.attr(r, column) != stored.x) t.attr(r, column) = stored.x;
  if (read.attr(r, column + 1) != stored.y) t.attr(r, column + 1) = stored.y;
}

OutputKind SymbolContext::output() const { return view_.output().kind; }

std::int32_t SymbolContext::colourForVoltage(std::string_view voltageField) const {
  const std::int32_t requested = colourRequest();
  if (requested != 1) return requested;
  const std::int32_t r = row();
  if (r >= 1 && r <= table().capacity() && table().attr(r, 8) != 0) return PenSet::kInactive;
  if (state_.options.levelsColoured != 1) return 1;
  const std::optional<float> u = readVoltageField(voltageField);
  if (!u) return 1;
  return SETCOL(*u, state_.doc.levels, state_.config.levelPalette);
}

std::int32_t SymbolContext::elementColour() const {
  const std::int32_t r = row();
  const ElementTable& t = table();
  if (r < 1 || r > t.capacity()) return colourRequest();
  const VoltageField f = voltageFieldOf(t.typeOf(r));
  const std::int32_t fieldRow = r + f.rowOffset;
  // A kind without a level colour, or a field beyond the table, reads as
  // no number: grey or black only.
  const std::string_view text =
      f.column > 0 && fieldRow <= t.capacity() ? t.param(fieldRow, f.column).view() : std::string_view("x");
  return colourForVoltage(text);
}

std::int32_t SymbolContext::dx(double nx) const { return nominalToDevice(nx, view_.output().devFac.x); }

std::int32_t SymbolContext::dy(double ny) const { return nominalToDevice(ny, view_.output().devFac.y); }

Rect SymbolContext::circleBox(double nx, double ny, double r) const {
  return {dx(nx - r), dy(ny - r), dx(nx + r), dy(ny + r)};
}

void SymbolContext::useThinPen(std::int32_t c) const { device_.setPen(pens().thin(c)); }
void SymbolContext::useThickPen(std::int32_t c) const { device_.setPen(pens().thick(c)); }
void SymbolContext::useDottedPen(std::int32_t c) const { device_.setPen(pens().dotted(c)); }
void SymbolContext::useFill(std::int32_t c) const { device_.setBrush(pens().brush(c)); }
void SymbolContext::useHollow() const { device_.setBrush(Brush::hollow()); }

void SymbolContext::terminalDot(double nx, double ny, std::int32_t c) const {
  useThinPen(c);
  useFill(c);
  device_.ellipse(circleBox(nx, ny, dotRadius()));
  useFill(PenSet::kErase);
}

bool SymbolContext::namesShown(bool always) const {
  return gridPitch() != 5 && (always || state_.options.showNames == 1);
}

void SymbolContext::writeName(double nx, double ny, HAlign align, std::string_view name, bool always) const {
  if (!namesShown(always)) return;
  const Point anchor = at(nx, ny);
  device_.setTextAlign({align, VAlign::Top});
  device_.setBackgroundMode(BackgroundMode::Transparent);
  const std::string_view text = nameText(name);
  if (!text.empty()) {
    device_.setTextColour(pens().textColour(colourRequest()));
    device_.textOut(anchor, text);
  }
  device_.setBackgroundMode(BackgroundMode::Opaque);
}

const Font& SymbolContext::upwardsFont() const { return outputFont(view_.fonts(), output(), true); }

const Font& SymbolContext::normalFont() const { return outputFont(view_.fonts(), output(), false); }

void SymbolContext::setUpdateRect(double left, double top, double right, double bottom) const {
  const Rect& s = view_.output().surface;
  // Device corners may come out swapped (the printer's y runs upwards).
  const Rect box = Rect{dx(left), dy(top), dx(right), dy(bottom)}.normalized();
  // One more pixel on the far sides: the outline of a box covers its right
  // and bottom edge.
  view_.updateRect() = {std::max(box.left, s.left), std::max(box.top, s.top), std::min(box.right + 1, s.right),
                        std::min(box.bottom + 1, s.bottom)};
}

void SymbolContext::setUpdateRectAround(double nx1, double ny1, double nx2, double ny2, double marginSteps) const {
  const double m = marginSteps * gridPitch();
  setUpdateRect(std::min(nx1, nx2) - m, std::min(ny1, ny2) - m, std::max(nx1, nx2) + m, std::max(ny1, ny2) + m);
}

}  // namespace kalviro
