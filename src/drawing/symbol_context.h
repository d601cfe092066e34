#pragma once
// What a symbol routine draws with, and the rules every symbol follows:
// - colour: COLOUR_IDX 0 erases in white; 1 becomes grey for an element not
//   active for calculation, else its voltage level's colour when level
//   colouring is on (elementColour);
// - outlines with the thin pen of the colour (the busbar bar with the
//   thick one), filled parts with its brush, unfilled circles hollow; after
//   filling, the brush of index 0 again;
// - every coordinate through the device factors, halves away from zero
//   (at, dx, dy);
// - terminal dots of DOT_RADIUS filled in the colour (terminalDot);
// - names only at the two larger zooms and while names are shown, always
//   black (white when erasing) (writeName);
// - UPDATE_RECT set to the symbol's neighbourhood (setUpdateRect).
// NETPLOT puts the drawing state back after each symbol, so a routine may
// select what it needs without restoring it.

#include <cstdint>
#include <string_view>

#include "core/model/app_state.h"
#include "core/model/model_point.h"
#include "drawing/pens_fonts.h"
#include "drawing/symbol_table.h"
#include "platform/drawing_device.h"

namespace kalviro {

class EditorView;

class SymbolContext {
 public:
  explicit SymbolContext(EditorView& view);

  EditorView& view() const { return view_; }
  AppState& state() const { return state_; }
  // The element table, for reading: a symbol changes nothing in it but
  // the points it derives (storePoint).
  const ElementTable& table() const { return state_.doc.table; }
  // Writes a point the symbol derives into ATTR columns `column` and
  // `column` + 1 of CUR_ROW.  A point already there is not written again,
  // so that drawing an element does not count as a change of its row.
  void storePoint(int column, ModelPoint p) const;
  // CUR_ROW: the head row of the element being drawn.
  std::int32_t row() const { return state_.doc.table.curRow; }
  DrawingDevice& device() const { return device_; }
  const PenSet& pens() const;
  OutputKind output() const;
  std::int32_t gridPitch() const { return state_.view.gridPitch; }
  std::int32_t dotRadius() const { return state_.view.dotRadius; }
  // COLOUR_IDX as the caller set it: 0 erase, 1 draw.
  std::int32_t colourRequest() const { return state_.view.colourIndex; }

  // The colour index of the element of CUR_ROW by its kind's voltage field
  // (generator PARAM 3 of its second row, busbar PARAM 1, line PARAM 6,
  // load PARAM 8, feeder PARAM 2 of its second row, breaker PARAM 6, motor
  // PARAM 4, instrument transformer PARAM 1, serial impedance PARAM 6);
  // kinds without a level colour get 0, 12 or 1 only.
  std::int32_t elementColour() const;
  // The same rule with a voltage field of the caller's choice (one per
  // winding of a transformer).
  std::int32_t colourForVoltage(std::string_view voltageField) const;

  // Nominal pixels to device units.
  std::int32_t dx(double nx) const;
  std::int32_t dy(double ny) const;
  Point at(double nx, double ny) const { return {dx(nx), dy(ny)}; }
  // The box of a circle of radius r (nominal) about (nx, ny), each corner
  // mapped on its own.
  Rect circleBox(double nx, double ny, double r) const;

  void useThinPen(std::int32_t c) const;
  void useThickPen(std::int32_t c) const;
  // Dotted lines exist for indices 0 (solid: wiping), 1 and 12.
  void useDottedPen(std::int32_t c) const;
  void useFill(std::int32_t c) const;
  void useHollow() const;

  // A terminal dot at (nx, ny): radius DOT_RADIUS, thin pen and brush of c.
  void terminalDot(double nx, double ny, std::int32_t c) const;

  // Whether names are drawn: not at 1:3, and only while names are shown
  // unless `always` (the busbar's node name).
  bool namesShown(bool always = false) const;
  // Writes an element's name below the anchor (nominal), aligned left,
  // centred or right of it, when namesShown(always).  A blank name, or a
  // NUL followed by blanks, writes nothing.  The text is
  // in the text colour of COLOUR_IDX with a transparent background, in the
  // font selected on the device.
  void writeName(double nx, double ny, HAlign align, std::string_view name, bool always = false) const;

  // The upwards font of the current output (for text written upwards).
  const Font& upwardsFont() const;
  const Font& normalFont() const;

  // UPDATE_RECT: the rectangle with the given nominal corners, mapped to
  // device units and kept inside the drawing area.
  void setUpdateRect(double left, double top, double right, double bottom) const;
  // The box around two points with a margin of whole grid steps.
  void setUpdateRectAround(double nx1, double ny1, double nx2, double ny2, double marginSteps) const;

 private:
  EditorView& view_;
  AppState& state_;
  DrawingDevice& device_;
};

}  // namespace kalviro
