/*
 * Implements the shared symbol steps: every coordinate passes through ctx.at, fields read through
 * the Fortran number readers with blanks and bad text falling back, and turning goes through
 * currentHeadRow so a missing element is skipped.
 */
#include "elements/symbol_helpers.h"

#include <algorithm>

#include "text/fortran_number.h"
#include "drawing/editor_view.h"

namespace kalviro {

void drawLine(const SymbolContext& ctx, NominalPoint a, NominalPoint b) {
  ctx.device().moveTo(ctx.at(a.x, a.y));
  ctx.device().lineTo(ctx.at(b.x, b.y));
}

void drawOutline(const SymbolContext& ctx, std::initializer_list<NominalPoint> corners) {
  // Fewer than two corners draw nothing; the final lineTo closes the outline back to the first
  // corner.
  if (corners.size() < 2) return;
  const NominalPoint first = *corners.begin();
  ctx.device().moveTo(ctx.at(first.x, first.y));
  for (auto it = corners.begin() + 1; it != corners.end(); ++it) ctx.device().lineTo(ctx.at(it->x, it->y));
  ctx.device().lineTo(ctx.at(first.x, first.y));
}

void drawFilledBox(const SymbolContext& ctx, NominalPoint a, NominalPoint b, std::int32_t c) {
  ctx.useFill(c);
  // Taking min and max lets the two corners come in either order.
  const Point p = ctx.at(std::min(a.x, b.x), std::min(a.y, b.y));
  const Point q = ctx.at(std::max(a.x, b.x), std::max(a.y, b.y));
  ctx.device().rectangle({p.x, p.y, q.x, q.y});
}

void drawEarthBars(const SymbolContext& ctx, double x, double y) {
  const double g = ctx.gridPitch();
  for (const auto& [halfWidth, below] : {std::pair{0.5, 0.0}, std::pair{0.3, 0.2}, std::pair{0.1, 0.4}})
    drawLine(ctx, {x - halfWidth * g, y + below * g}, {x + halfWidth * g, y + below * g});
}

// Reading failures and blanks both become 0, so callers cannot tell them apart.
float fieldValue(const Param6& field) { return fortran::readReal(field.view(), 0).value_or(0.0f); }

std::optional<std::int32_t> fieldInteger(std::string_view field) { return fortran::readInt(field); }

SourceLayout drawSourceLead(const SymbolContext& ctx, const SymbolCall& call, std::int32_t lastOrientation,
                            std::int32_t c) {
  SourceLayout l;
  // Orientations beyond lastOrientation or below 0 draw as 0, and the returned orientation says
  // so.
  l.orientation = call.orient >= 0 && call.orient <= lastOrientation ? call.orient : 0;
  const double g = ctx.gridPitch();
  const double x2 = call.x2;
  const double y2 = call.y2;
  // The lead points opposite to the sign convention of point 1's direction: orientation 0 gives dx
  // = -g, so the body centre lies two steps left, at x2 - 2g.
  l.dx = l.orientation == 0 ? -g : (l.orientation == 2 ? g : 0);
  l.dy = l.orientation == 1 ? g : (l.orientation == 3 ? -g : 0);
  l.cx = x2 + 2 * l.dx;
  l.cy = y2 + 2 * l.dy;
  ctx.terminalDot(x2, y2, c);
  drawLine(ctx, {x2, y2}, {x2 + l.dx, y2 + l.dy});
  return l;
}

void writeElementName(const SymbolContext& ctx, double x, double y, HAlign align, std::string_view name,
                      bool upwards) {
  if (!ctx.namesShown()) return;
  // The font is put back after writing, so later text keeps the caller's font.
  const Font kept = ctx.device().state().font;
  if (upwards) ctx.device().setFont(ctx.upwardsFont());
  ctx.writeName(x, y, align, name);
  ctx.device().setFont(kept);
}

void storePoint1(const SymbolContext& ctx, ModelPoint p1) {
  ctx.storePoint(4, p1);
}

std::int32_t currentHeadRow(const ElementTable& table) {
  const std::int32_t r = table.curRow;
  // Rows count from 1, so 0 is free to mean no current element.
  return r >= 1 && r <= table.capacity() ? r : 0;
}

void turnToNextOrientation(EditorView& view, std::int32_t last) {
  ElementTable& table = view.state().doc.table;
  if (const std::int32_t r = currentHeadRow(table)) table.attr(r, 3) = nextOrientation(table.attr(r, 3), last);
}

bool dinOrIecSymbols(const SymbolContext& ctx) {
  const auto& marks = ctx.state().options.symbolStandard;
  // Either of the two standard marks set to 1 is enough.
  return marks[1] == 1 || marks[2] == 1;
}

}  // namespace kalviro
