#pragma once
// Small steps shared by the symbols of loads, sources and branch elements:
// drawing in nominal pixels (mapped through the symbol context), reading
// their fields, turning them.

#include <initializer_list>
#include <optional>
#include <string_view>

#include "drawing/symbol_context.h"
#include "elements/element_geometry.h"

namespace kalviro {

struct NominalPoint {
  double x = 0;
  double y = 0;
};

// A line from a to b with the pen selected.
void drawLine(const SymbolContext& ctx, NominalPoint a, NominalPoint b);
// The closed outline through the corners, drawn as one line per side.
void drawOutline(const SymbolContext& ctx, std::initializer_list<NominalPoint> corners);
// The box between two corners as a rectangle filled with the brush of c,
// outlined with the pen selected.
void drawFilledBox(const SymbolContext& ctx, NominalPoint a, NominalPoint b, std::int32_t c);
// The three bars of an earth mark centred on x: half a grid step wide on
// each side at y, 0.3 of a step 0.2 steps lower, 0.1 of a step 0.4 steps
// lower.
void drawEarthBars(const SymbolContext& ctx, double x, double y);

// A value field as the symbols read it: a real number from its six
// characters; 0 when blank or when it does not read as a number.
float fieldValue(const Param6& field);
// An integer field (a middle code, one digit of a code); nothing when it
// does not read as an integer, 0 when blank.
std::optional<std::int32_t> fieldInteger(std::string_view field);

// Whether the symbols follow the DIN or IEC standard rather than the
// program's own.
bool dinOrIecSymbols(const SymbolContext& ctx);

// The start of the symbol of a source at one node (motor, feeder): the
// terminal dot and a lead of one grid step towards the body, whose centre
// lies two steps from the terminal in the direction of the orientation
// (0 left, 1 down, 2 right, 3 up; beyond `lastOrientation` as 0).
struct SourceLayout {
  double dx = 0;  // one grid step towards the body
  double dy = 0;
  double cx = 0;  // the body's centre
  double cy = 0;
  std::int32_t orientation = 0;  // as drawn
};
SourceLayout drawSourceLead(const SymbolContext& ctx, const SymbolCall& call, std::int32_t lastOrientation,
                            std::int32_t c);

// SymbolContext::writeName, in the upwards name font of the output when
// `upwards`; the device keeps the font it had.
void writeElementName(const SymbolContext& ctx, double x, double y, HAlign align, std::string_view name,
                      bool upwards);

// Writes point 1 of the element being drawn, within what the drawing file
// holds (storablePoint): an element far off the sheet must not become one
// that cannot be saved by being drawn.
void storePoint1(const SymbolContext& ctx, ModelPoint p1);

// The next orientation of a kind whose orientations run 0..last: one up,
// and after the last (or from a value the kind does not know) 0.
constexpr std::int32_t nextOrientation(std::int32_t orientation, std::int32_t last) {
  return orientation >= 0 && orientation < last ? orientation + 1 : 0;
}

// CUR_ROW when it is a row of the table, else 0 (nothing to turn).
std::int32_t currentHeadRow(const ElementTable& table);

// Turns the element of CUR_ROW to nextOrientation(its orientation, last);
// nothing without a current element.
void turnToNextOrientation(EditorView& view, std::int32_t last);

}  // namespace kalviro
