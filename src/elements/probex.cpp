/*
 * Draws the protection relay: a box with a caption band, a caption in the program's language and
 * the protection name, plus dotted links to the breakers named in the relay's first two name
 * fields. relayBreakerLinks finds those breakers by scanning the table, and PRBLINE hands them to
 * drawBreakerLinks in the relay's colour. PLPRB draws the box, calls PRBLINE, writes the texts,
 * stores point 1 and sets the update rectangle from BRK2PRB.
 */
#include "elements/probex.h"

#include <algorithm>

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/symbol_helpers.h"
#include "elements/terminal_points.h"

namespace kalviro {

namespace {

// The relay is never drawn in a level colour.
std::int32_t relayColour(const SymbolContext& ctx, std::int32_t relayRow) {
  // An explicit request, such as erasing, is returned unchanged; only the normal request 1 turns
  // grey, when attribute 8 is non-zero.
  const std::int32_t request = ctx.colourRequest();
  if (request != 1) return request;
  return ctx.table().attr(relayRow, 8) != 0 ? PenSet::kInactive : 1;
}

// A text in the colour of index c on a transparent background.
void writeText(const SymbolContext& ctx, Point at, std::string_view text, std::int32_t c) {
  if (text.empty()) return;
  DrawingDevice& d = ctx.device();
  d.setTextColour(ctx.pens().textColour(c));
  d.setBackgroundMode(BackgroundMode::Transparent);
  d.textOut(at, text);
  d.setBackgroundMode(BackgroundMode::Opaque);
}

std::string_view captionOf(Language language) {
  switch (language) {
    case Language::German:
      return "SCHUTZ";
    case Language::French:
      return "RELAIS";
    default:
      return "RELAY";
  }
}

}  // namespace

std::array<BreakerLink, 2> relayBreakerLinks(const ElementTable& table, std::int32_t relayRow, std::int32_t gridPitch,
                                             std::int32_t xoff, std::int32_t yoff) {
  std::array<BreakerLink, 2> links;
  // The scan stops at the smaller of the rows in use and the capacity, so it never reads past the
  // table. Each matching row overwrites the earlier one, so the last breaker with a given name
  // wins.
  const std::int32_t last = std::min(table.rowsInUse, table.capacity());
  for (std::int32_t r = 1; r <= last; ++r) {
    if (!table.isLiveHead(r) || table.typeOf(r) != BRK || table.name(r, 3).isBlank()) continue;
    for (int i = 0; i < 2; ++i) {
      if (table.name(r, 3).view() != table.name(relayRow, i + 1).view()) continue;
      links[static_cast<std::size_t>(i)] = {true, double(modelToNominal(table.attr(r, 6), gridPitch, xoff)),
                                            double(modelToNominal(table.attr(r, 7), gridPitch, yoff)),
                                            table.attr(r, 3)};
    }
  }
  return links;
}

void PRBLINE(SymbolContext& ctx, std::int32_t relayRow, std::int16_t x2, std::int16_t y2, std::int16_t xoff,
             std::int16_t yoff) {
  const std::array<BreakerLink, 2> links = relayBreakerLinks(ctx.table(), relayRow, ctx.gridPitch(), xoff, yoff);
  drawBreakerLinks(ctx, x2, y2, links, relayColour(ctx, relayRow));
}

void PLPRB(SymbolContext& ctx, const SymbolCall& call) {
  const ElementTable& table = ctx.table();
  const std::int32_t h = ctx.row();
  const double g = ctx.gridPitch();
  const double x2 = call.x2;
  const double y2 = call.y2;
  const std::int32_t c = relayColour(ctx, h);

  ctx.useThinPen(c);
  // With g = 20 the box runs from x2 - 30 to x2 + 50 and from y2 to y2 + 60. The name's top sits
  // at its middle, (x2 + 10, y2 + 30), below the 20-pixel caption band.
  const Point label = ctx.at(x2 + 0.5 * g, y2 + 1.5 * g);
  drawOutline(ctx, {{x2 - 1.5 * g, y2}, {x2 + 2.5 * g, y2}, {x2 + 2.5 * g, y2 + 3 * g}, {x2 - 1.5 * g, y2 + 3 * g}});
  drawLine(ctx, {x2 - 1.5 * g, y2 + g}, {x2 + 2.5 * g, y2 + g});
  ctx.device().setTextAlign({HAlign::Centre, VAlign::Top});

  PRBLINE(ctx, h, call.x2, call.y2, call.xoff, call.yoff);

  // The relay writes its texts at every zoom, names shown or not.  The
  // protection name; an empty field (a NUL followed by blanks) shows
  // nothing.
  if (h + 1 <= table.capacity()) {
    const Name8& name = table.name(h + 1, 3);
    if (name.view() != std::string_view("\0       ", 8)) writeText(ctx, label, name.trimmed(), c);
  }
  writeText(ctx, ctx.at(x2 + 0.5 * g, y2), captionOf(ctx.state().language()), c);

  storePoint1(ctx, relayPoint1({table.attr(h, 6), table.attr(h, 7)}));
  setLinkUpdateRect(ctx, BRK2PRB(ctx.view()));
}

}  // namespace kalviro
