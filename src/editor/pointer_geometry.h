#pragma once
// How an element's points follow the pointer while it is inserted or
// dragged, in model units.  The pointer is always a grid point.
//
// A line being inserted first carries end 1 with the pointer, end 2 four
// grid steps to its right; once end 1 is fixed, end 2 follows.  A line
// being dragged moves the end nearer to where the drag began.  With Shift
// held a line is made horizontal or vertical (a diagonal counts as
// vertical).  A text element's box keeps its size, its reference corner
// following the pointer by the text's alignment.  Every other kind puts
// both points on the pointer; the points its symbol derives from point 2
// are then stored at once (storeDerivedPoints), so the table is right for
// hit testing and connection before anything is drawn.

#include <cstdint>

#include "core/model/element_table.h"
#include "elements/element_geometry.h"

namespace kalviro {

// Which end of a line follows the pointer (MOVING_END_FLAG): end 1 while
// it is 1, end 2 while it is 0.
inline constexpr std::int32_t kEnd1Moves = 1;
inline constexpr std::int32_t kEnd2Moves = 0;

// The straight-shape rule after an end has moved without Shift: a
// straight shape (1, 4, 5) becomes the direct one (0); then a vertical
// line takes shape 1, and a horizontal one too unless it sags (10).
std::int32_t straightShapeAfterMove(std::int32_t shape, ModelPoint p1, ModelPoint p2);

// A line being inserted (head row of a line).
void followLineInsertion(ElementRow& head, ModelPoint pointer, std::int32_t movingEnd, bool shift);
// A line being dragged: the moving end follows, the other stays.
void followLineDrag(ElementRow& head, ModelPoint pointer, std::int32_t movingEnd, bool shift);
// Which end a drag that began at `press` moves: end 1 only when end 2 is
// farther from the press (a press midway moves end 2).
std::int32_t lineEndForDrag(const ElementRow& head, ModelPoint press);
// A text element: its box by the alignment digit of its code (0 left,
// 2 right, 6 centre, blank as 0; any other keeps x).
void followText(ElementRow& head, ModelPoint pointer);

// The points of the element of head row `row` after the pointer moved to
// `pointer` while inserting (`dragging` false) or dragging: the rules
// above by kind, both points on the pointer for every other kind; then the
// derived points.
void followPointer(ElementTable& table, std::int32_t row, ModelPoint pointer, std::int32_t movingEnd, bool shift,
                   bool dragging);

// Stores the points that the symbol of the element's kind derives from its
// point 2 and orientation (point 1 of generator, breaker, load, motor,
// feeder, serial impedance, instrument transformer, relay; the terminals
// of the transformers; a straight line's point 2).  Other kinds are left
// alone.
void storeDerivedPoints(ElementTable& table, std::int32_t row);

}  // namespace kalviro
