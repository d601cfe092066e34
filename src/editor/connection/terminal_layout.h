#pragma once
// Where the terminals of every element kind lie and which cells of its rows
// name them.  There is no node object: two terminals are connected when
// their node cells hold the same 8-character name.  The finder, the
// connection of a new or moved element and the renaming of a node all take
// the positions from here.
//
// Positions come from the element's point 2 and orientation through the
// same geometry the symbols use to store point 1 and the three-winding
// transformer's winding terminals, so they are right before the element has
// ever been drawn.  A line keeps both its points (point 2 straightened for
// the straight routing shape); a macro's terminals come from its
// description file, relative to point 2.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/files/macro_description.h"
#include "core/model/element_table.h"
#include "text/fixed_text.h"
#include "elements/element_geometry.h"

namespace kalviro {

// A cell of the element table: a NAME cell or a PARAM text in an absolute
// row, or no cell at all.
struct CellRef {
  enum Kind : std::uint8_t { None, Name, Param };
  Kind kind = None;
  std::uint8_t column = 0;
  std::int32_t row = 0;

  bool isNone() const { return kind == None; }
  friend bool operator==(const CellRef&, const CellRef&) = default;
};

CellRef nameCell(std::int32_t row, int column);
CellRef paramCell(std::int32_t row, int column);
// The cell a macro description names, for the macro with head row h.
CellRef macroCell(std::int32_t h, const MacroCell& cell);

// The content of a cell as a node name: a NAME cell as it is, a PARAM text
// padded with two blanks.  No cell, or a row beyond the table, reads as
// blanks.
Name8 nodeNameIn(const ElementTable& table, CellRef cell);
// A PARAM text (the voltage of a terminal); blanks for anything else.
Param6 paramTextIn(const ElementTable& table, CellRef cell);
// Writes a node name: all 8 characters into a NAME cell, the first 6 into a
// PARAM text.  Nothing for no cell or a row beyond the table.
void setNodeName(ElementTable& table, CellRef cell, const Name8& name);
// Writes a PARAM text; nothing for anything else.
void setParamText(ElementTable& table, CellRef cell, const Param6& text);

// The points an element's terminals lie at (model units).
struct ElementPoints {
  ModelPoint p1;
  ModelPoint p2;
  ModelPoint winding2;  // three-winding transformer only
  ModelPoint winding3;
};
ElementPoints elementPoints(const ElementTable& table, std::int32_t headRow);

enum class TerminalPoint : std::uint8_t { Point2, Point1, Winding2, Winding3 };
ModelPoint pointOf(const ElementPoints& points, TerminalPoint which);

// How a connected terminal treats the nominal voltage found beside it:
// fill a blank field, or (branches between two nodes) check both ends.
enum class VoltageRule : std::uint8_t { Fill, Check };

// A cell relative to the head row; column 0 is no cell.
struct RelativeCell {
  std::int8_t rowOffset = 0;
  std::int8_t column = 0;
};

// One terminal of a kind with fixed terminals (every kind but the macro),
// in the order in which the finder tries them and the connection takes
// them.
struct FixedTerminal {
  TerminalPoint point;
  RelativeCell node;           // NAME cell
  RelativeCell foundVoltage;   // PARAM cell the finder reports
  RelativeCell ownVoltage;     // PARAM cell the connection fills or checks
  std::int32_t digit;          // terminal number in the automatic branch name
  RelativeCell branch;         // NAME cell that receives the branch name; column 0: none
  VoltageRule rule;
};
// Empty for the macro and for kinds without terminals (text, protection
// relay, meter) and unknown kinds.
std::span<const FixedTerminal> fixedTerminalsOf(std::int32_t kind);

// Whether terminal `order` (its place in fixedTerminalsOf) of a two-terminal
// kind is the one at point 1: the renaming and the macro's node adoption
// try that one first.
bool isAtPoint1(std::int32_t kind, std::int32_t order);

// The rows below the head row that hold node cells, at most.
inline constexpr std::int32_t kMaxNodeCellRowOffset = 4;
// The last row below the head row with a node cell of the kind (a macro's
// may be any up to kMaxNodeCellRowOffset).
std::int32_t lastNodeCellRow(std::int32_t kind);

// p moved by (dx, dy) model units; nothing when that lies beyond the
// coordinates a drawing can hold.
std::optional<ModelPoint> offsetPoint(ModelPoint p, std::int64_t dx, std::int64_t dy);

// A macro terminal's point from the macro's point 2; nothing when it lies
// beyond the coordinates a drawing can hold.
std::optional<ModelPoint> macroTerminalPoint(ModelPoint point2, const MacroTerminal& terminal);

}  // namespace kalviro
