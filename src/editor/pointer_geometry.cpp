/*
 * Moves the points stored in an element's head row so they follow the pointer. Point 1 sits in
 * attr[4..5], point 2 in attr[6..7], the kind in attr[2], and attr[3] holds the shape of a line or
 * the orientation of a symbol. followPointer picks the rule by kind, and straightShapeAfterMove
 * fixes the line shape after a free move. It then calls storeDerivedPoints, so the derived points
 * are rewritten after every move.
 */
#include "editor/pointer_geometry.h"

#include <cmath>
#include <cstdlib>

#include "drawing/view_mapping.h"
#include "elements/terminal_points.h"
#include "elements/transformers/transformer_geometry.h"

namespace kalviro {

namespace {

bool isStraightShape(std::int32_t shape) { return shape == 1 || shape == 4 || shape == 5; }

ModelPoint point1(const ElementRow& h) { return {h.attr[4], h.attr[5]}; }
ModelPoint point2(const ElementRow& h) { return {h.attr[6], h.attr[7]}; }
void setPoint1(ElementRow& h, ModelPoint p) {
  h.attr[4] = p.x;
  h.attr[5] = p.y;
}
void setPoint2(ElementRow& h, ModelPoint p) {
  h.attr[6] = p.x;
  h.attr[7] = p.y;
}

// Shift makes the moving end line up with the fixed one: vertical when the
// pointer is at least as far off vertically as horizontally.
ModelPoint alignedWith(ModelPoint fixed, ModelPoint pointer) {
  // Ties count as vertical: with the fixed end at (0, 0) and the pointer at (30, 30) the result is
  // (0, 30).
  if (std::abs(fixed.y - pointer.y) >= std::abs(fixed.x - pointer.x)) return {fixed.x, pointer.y};
  return {pointer.x, fixed.y};
}

float distance(ModelPoint a, ModelPoint b) {
  // Only used to compare two distances, so float precision is enough.
  const float dx = static_cast<float>(a.x - b.x);
  const float dy = static_cast<float>(a.y - b.y);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

std::int32_t straightShapeAfterMove(std::int32_t shape, ModelPoint p1, ModelPoint p2) {
  // Example: shape 4 from (0, 0) to (0, 60) first becomes 0, then 1 as vertical; a horizontal line
  // of shape 10 keeps 10.
  if (isStraightShape(shape)) shape = 0;
  if (p2.x == p1.x) return 1;
  if (p2.y == p1.y && shape != 10) return 1;
  return shape;
}

void followLineInsertion(ElementRow& head, ModelPoint pointer, std::int32_t movingEnd, bool shift) {
  std::int32_t& shape = head.attr[3];
  if (movingEnd == kEnd1Moves) {
    setPoint1(head, pointer);
    setPoint2(head, {pointer.x + 4 * kGridStepUnits, pointer.y});
    return;
  }
  if (shift) {
    setPoint2(head, alignedWith(point1(head), pointer));
    // A sagging line keeps sagging while it is drawn.
    if (!isStraightShape(shape) && shape != 10) shape = 1;
    return;
  }
  setPoint2(head, pointer);
  shape = straightShapeAfterMove(shape, point1(head), point2(head));
}

void followLineDrag(ElementRow& head, ModelPoint pointer, std::int32_t movingEnd, bool shift) {
  std::int32_t& shape = head.attr[3];
  // The end that does not move stays where it is and is the reference for Shift.
  const ModelPoint fixed = movingEnd == kEnd1Moves ? point2(head) : point1(head);
  const ModelPoint moved = shift ? alignedWith(fixed, pointer) : pointer;
  if (movingEnd == kEnd1Moves)
    setPoint1(head, moved);
  else
    setPoint2(head, moved);
  if (shift) {
    // Unlike insertion, a drag with Shift turns a sagging shape 10 into 1 as well.
    if (!isStraightShape(shape)) shape = 1;
    return;
  }
  shape = straightShapeAfterMove(shape, point1(head), point2(head));
}

std::int32_t lineEndForDrag(const ElementRow& head, ModelPoint press) {
  // On equal distances end 2 moves.
  return distance(point2(head), press) > distance(point1(head), press) ? kEnd1Moves : kEnd2Moves;
}

void followText(ElementRow& head, ModelPoint pointer) {
  const char a = head.code[1];
  // Width and height come from the current box, so the box keeps its size wherever it is moved.
  const std::int32_t w = head.attr[4] - head.attr[6];
  const std::int32_t height = head.attr[5] - head.attr[7];
  switch (a) {
    case ' ':
    case '0':
      head.attr[6] = pointer.x;
      head.attr[4] = pointer.x + w;
      break;
    case '2':
      head.attr[4] = pointer.x;
      head.attr[6] = pointer.x - w;
      break;
    case '6': {
      // Integer halves, truncated toward zero.
      const std::int32_t half = w / 2;
      head.attr[4] = pointer.x + half;
      head.attr[6] = pointer.x - half;
      break;
    }
    // Any other alignment digit leaves x as it was; only y follows.
    default: break;
  }
  // Point 2's y takes the pointer, and point 1 keeps the same height above or below it.
  head.attr[7] = pointer.y;
  head.attr[5] = pointer.y + height;
}

void followPointer(ElementTable& table, std::int32_t row, ModelPoint pointer, std::int32_t movingEnd, bool shift,
                   bool dragging) {
  ElementRow& head = table.row(row);
  switch (head.attr[2]) {
    case LIN:
      if (dragging)
        followLineDrag(head, pointer, movingEnd, shift);
      else
        followLineInsertion(head, pointer, movingEnd, shift);
      break;
    case TXT: followText(head, pointer); break;
    default:
      // For symbol kinds, storeDerivedPoints then overwrites point 1 from point 2 and the
      // orientation.
      setPoint1(head, pointer);
      setPoint2(head, pointer);
      break;
  }
  storeDerivedPoints(table, row);
}

void storeDerivedPoints(ElementTable& table, std::int32_t row) {
  ElementRow& head = table.row(row);
  // Read as orientation for symbols and as shape for a line.
  const std::int32_t o = head.attr[3];
  const ModelPoint p2 = point2(head);
  switch (head.attr[2]) {
    case GEN: setPoint1(head, generatorPoint1(o, p2)); break;
    case BRK: setPoint1(head, breakerPoint1(o, p2)); break;
    case LOD: setPoint1(head, loadPoint1(o, p2)); break;
    case MOT: setPoint1(head, motorPoint1(o, p2)); break;
    case NET: setPoint1(head, feederPoint1(o, p2)); break;
    case SER: setPoint1(head, serialPoint1(o, p2)); break;
    case WDL: setPoint1(head, instrumentPoint1(o, p2)); break;
    case PRB: setPoint1(head, relayPoint1(p2)); break;
    case TRF:
    case TR3: storeTransformerPoints(table, row); break;
    case LIN: setPoint2(head, straightenedLinePoint2(o, point1(head), p2)); break;
    default: break;
  }
}

}  // namespace kalviro
