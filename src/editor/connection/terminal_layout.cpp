/*
 * Places each element kind's terminals and node cells relative to its head row, and reads and
 * writes those cells. Fixed terminals come from constant tables by kind; elementPoints derives an
 * element's points from its head row, recomputing one point from the kind's geometry; the cell
 * helpers stay within the table's rows, and a name stored in a parameter cell is truncated both
 * ways. A macro's terminal points are offsets from its point 2 in grid steps.
 */
#include "editor/connection/terminal_layout.h"

#include <algorithm>
#include <limits>

#include "drawing/view_mapping.h"
#include "elements/terminal_points.h"
#include "elements/transformers/transformer_geometry.h"

namespace kalviro {

namespace {

// Used in the branch position of terminals that propose no branch name.
constexpr RelativeCell kNone{0, 0};
constexpr RelativeCell name(int row, int column) { return {static_cast<std::int8_t>(row), static_cast<std::int8_t>(column)}; }
// Parameter cells share the row and column form of name cells; the field a cell fills decides
// which kind it is.
constexpr RelativeCell param(int row, int column) { return name(row, column); }

using TP = TerminalPoint;
using VR = VoltageRule;

// One-terminal kinds: the terminal at point 2, its voltage field, the
// element name as branch name.
constexpr FixedTerminal oneTerminal(RelativeCell voltage, RelativeCell branch) {
  // Node name in column 1 of the head row, digit 1; the one voltage field serves as both voltage
  // cells, filled by rule.
  return {TP::Point2, name(0, 1), voltage, voltage, 1, branch, VR::Fill};
}

constexpr FixedTerminal kGenerator[] = {oneTerminal(param(1, 3), name(0, 3))};
constexpr FixedTerminal kBusbar[] = {oneTerminal(param(0, 1), kNone)};
constexpr FixedTerminal kLoad[] = {oneTerminal(param(0, 8), name(0, 3))};
constexpr FixedTerminal kMotor[] = {oneTerminal(param(0, 4), name(0, 3))};
constexpr FixedTerminal kFeeder[] = {oneTerminal(param(1, 2), name(0, 3))};
// Breaker and serial impedance: point 2 first; both ends checked against
// the one voltage field.
constexpr FixedTerminal kBreaker[] = {
    {TP::Point2, name(0, 1), param(0, 6), param(0, 6), 1, name(0, 3), VR::Check},
    {TP::Point1, name(0, 2), param(0, 6), param(0, 6), 2, kNone, VR::Check},
};
// Unlike the breaker, a line starts at point 1, so its order 0 is point 1, as isAtPoint1 expects.
constexpr FixedTerminal kLine[] = {
    {TP::Point1, name(0, 1), param(0, 6), param(0, 6), 1, name(0, 3), VR::Check},
    {TP::Point2, name(0, 2), param(0, 6), param(0, 6), 2, kNone, VR::Check},
};
// The second winding's branch name goes to the neutral earthing reactor's
// page.
constexpr FixedTerminal kTransformer2[] = {
    {TP::Point2, name(0, 1), param(0, 2), param(0, 2), 1, name(0, 3), VR::Fill},
    {TP::Point1, name(1, 1), param(1, 2), param(1, 2), 2, name(2, 3), VR::Fill},
};
// The node cells lie on rows 0, 2 and 4, so lastNodeCellRow gives 4 for this kind.
constexpr FixedTerminal kTransformer3[] = {
    {TP::Point2, name(0, 1), param(0, 2), param(0, 2), 1, name(0, 3), VR::Fill},
    {TP::Winding2, name(2, 1), param(2, 2), param(2, 2), 2, kNone, VR::Fill},
    {TP::Winding3, name(4, 1), param(4, 2), param(4, 2), 3, kNone, VR::Fill},
};
// The instrument transformer shows one voltage to its neighbours; its own
// second terminal takes the voltage-transformer page's field.
constexpr FixedTerminal kInstrument[] = {
    {TP::Point2, name(0, 1), param(0, 1), param(0, 1), 1, name(0, 3), VR::Fill},
    {TP::Point1, name(0, 2), param(0, 1), param(1, 1), 2, name(1, 3), VR::Fill},
};

// Rows from 1 to capacity; row 0 and rows beyond are rejected, so the helpers below never touch a
// row the table lacks.
bool rowInTable(const ElementTable& t, std::int32_t row) { return row >= 1 && row <= t.capacity(); }

}  // namespace

CellRef nameCell(std::int32_t row, int column) { return {CellRef::Name, static_cast<std::uint8_t>(column), row}; }
CellRef paramCell(std::int32_t row, int column) { return {CellRef::Param, static_cast<std::uint8_t>(column), row}; }

CellRef macroCell(std::int32_t h, const MacroCell& cell) {
  return cell.kind == MacroCell::Name ? nameCell(h + cell.rowOffset, cell.column)
                                      : paramCell(h + cell.rowOffset, cell.column);
}

// A none cell or a row outside the table reads as a blank name; a parameter cell is truncated to
// name length.
Name8 nodeNameIn(const ElementTable& table, CellRef cell) {
  if (cell.isNone() || !rowInTable(table, cell.row)) return {};
  if (cell.kind == CellRef::Name) return table.name(cell.row, cell.column);
  return Name8::truncated(table.param(cell.row, cell.column).view());
}

// Name cells and none cells read as blank voltage text.
Param6 paramTextIn(const ElementTable& table, CellRef cell) {
  if (cell.kind != CellRef::Param || !rowInTable(table, cell.row)) return {};
  return table.param(cell.row, cell.column);
}

// Writes to a none cell or an out-of-range row are ignored; into a parameter cell the name is
// truncated to parameter length.
void setNodeName(ElementTable& table, CellRef cell, const Name8& name) {
  if (cell.isNone() || !rowInTable(table, cell.row)) return;
  if (cell.kind == CellRef::Name)
    table.name(cell.row, cell.column) = name;
  else
    table.param(cell.row, cell.column) = Param6::truncated(name.view());
}

void setParamText(ElementTable& table, CellRef cell, const Param6& text) {
  if (cell.kind == CellRef::Param && rowInTable(table, cell.row)) table.param(cell.row, cell.column) = text;
}

// attr[2] is the kind, attr[3] the orientation, attr[4..7] points 1 and 2. For the listed kinds
// point 1 is recomputed from point 2 and orientation; a line instead gets its point 2 straightened
// from point 1; only a three-winding transformer sets the winding points.
ElementPoints elementPoints(const ElementTable& t, std::int32_t h) {
  const ElementRow& head = t.row(h);
  const std::int32_t orient = head.attr[3];
  ElementPoints p;
  p.p1 = {head.attr[4], head.attr[5]};
  p.p2 = {head.attr[6], head.attr[7]};
  switch (head.attr[2]) {
    case BRK: p.p1 = breakerPoint1(orient, p.p2); break;
    case SER: p.p1 = serialPoint1(orient, p.p2); break;
    case WDL: p.p1 = instrumentPoint1(orient, p.p2); break;
    case PRB: p.p1 = relayPoint1(p.p2); break;
    case TRF: p.p1 = trfPoint1(orient, p.p2); break;
    case TR3: {
      const Tr3Terminals w = tr3Terminals(orient, p.p2);
      p.p1 = w.p1;
      p.winding2 = w.t2;
      p.winding3 = w.t3;
      break;
    }
    case LIN: p.p2 = straightenedLinePoint2(orient, p.p1, p.p2); break;
    default: break;
  }
  return p;
}

// Point2 and any value outside the switch give point 2.
ModelPoint pointOf(const ElementPoints& points, TerminalPoint which) {
  switch (which) {
    case TerminalPoint::Point1: return points.p1;
    case TerminalPoint::Winding2: return points.winding2;
    case TerminalPoint::Winding3: return points.winding3;
    case TerminalPoint::Point2: break;
  }
  return points.p2;
}

std::span<const FixedTerminal> fixedTerminalsOf(std::int32_t kind) {
  switch (kind) {
    case GEN: return kGenerator;
    case BUS: return kBusbar;
    case LOD: return kLoad;
    case MOT: return kMotor;
    case NET: return kFeeder;
    case BRK: case SER: return kBreaker;
    case LIN: return kLine;
    case TRF: return kTransformer2;
    case TR3: return kTransformer3;
    case WDL: return kInstrument;
    default: return {};
  }
}

// A macro's terminals come from its description and may lie on any row up to the maximum offset;
// for fixed kinds, for example, the transformer gives 1, the three-winding transformer 4, and a
// kind without a table 0.
std::int32_t lastNodeCellRow(std::int32_t kind) {
  if (kind == MAC) return kMaxNodeCellRowOffset;
  std::int32_t last = 0;
  for (const FixedTerminal& f : fixedTerminalsOf(kind)) last = std::max<std::int32_t>(last, f.node.rowOffset);
  return last;
}

// The order is the terminal's place in its kind's table: the line's first terminal lies on point
// 1, while the breaker, serial impedance, transformer and instrument transformer have it second;
// the other kinds have no terminal on point 1.
bool isAtPoint1(std::int32_t kind, std::int32_t order) {
  switch (kind) {
    case LIN: return order == 0;
    case TRF: case BRK: case SER: case WDL: return order == 1;
    default: return false;
  }
}

// Sums in 64 bits, so a result outside the 32-bit range gives nothing instead of wrapping.
std::optional<ModelPoint> offsetPoint(ModelPoint p, std::int64_t dx, std::int64_t dy) {
  const std::int64_t x = p.x + dx;
  const std::int64_t y = p.y + dy;
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  if (x < lo || x > hi || y < lo || y > hi) return std::nullopt;
  return ModelPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

// Each description unit is one grid step: with the step of 15, dx 2 and dy 1 give point 2 plus
// (30, −15).
std::optional<ModelPoint> macroTerminalPoint(ModelPoint point2, const MacroTerminal& terminal) {
  // dy counts upwards, model y downwards.
  return offsetPoint(point2, std::int64_t{kGridStepUnits} * terminal.dx, -std::int64_t{kGridStepUnits} * terminal.dy);
}

}  // namespace kalviro
