#include "elements/probex_links.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"

namespace kalviro {

namespace {

bool sameName(const Name8& a, const Name8& b) { return a.view() == b.view(); }

// A point of the element table (model units) as a pixel of the drawing
// area: its grid step's position, truncated.  The screen's scroll origin and
// factors count even while another output is drawn.
Point areaPixel(const EditorView& view, std::int32_t mx, std::int32_t my) {
  const ViewState& v = view.state().view;
  const DeviceFactors f = view.output().devFac;
  const double x = static_cast<double>(v.gridPitch) * (mx / kGridStepUnits - v.scrollX) * f.x;
  const double y = static_cast<double>(v.gridPitch) * (my / kGridStepUnits - v.scrollY) * f.y;
  // A damaged file may hold coordinates far off the sheet.
  auto pixel = [](double v) { return static_cast<int>(std::clamp(std::trunc(v), -2.0e9, 2.0e9)); };
  return {pixel(x), pixel(y)};
}

Point point2Pixel(const EditorView& view, std::int32_t row) {
  const ElementTable& t = view.state().doc.table;
  return areaPixel(view, t.attr(row, 6), t.attr(row, 7));
}

PixelBox boxAround(Point first, std::initializer_list<std::optional<Point>> others) {
  PixelBox b{first.x, first.y, first.x, first.y};
  for (const auto& p : others) {
    if (!p) continue;
    b.xmin = std::min(b.xmin, p->x);
    b.ymin = std::min(b.ymin, p->y);
    b.xmax = std::max(b.xmax, p->x);
    b.ymax = std::max(b.ymax, p->y);
  }
  return b;
}

// Where a link's stub ends, in nominal pixels.
struct StubEnd {
  double x = 0;
  double y = 0;
};

// Whether the straight lines from the two stub ends to their default
// attachments (link 1 the lower, link 2 the upper) cross within the figure;
// the links then swap heights.  Whole pixels, truncated; parallel lines and
// a line straight down to the edge do not cross.
bool linksCross(StubEnd s1, StubEnd s2, double edgeX, double bendX, double upper, double lower) {
  if (edgeX == s1.x || edgeX == s2.x) return false;
  const double m1 = (lower - s1.y) / (edgeX - s1.x);
  const double m2 = (upper - s2.y) / (edgeX - s2.x);
  if (m1 == m2) return false;
  const double c1 = s1.y - m1 * s1.x;
  const double c2 = s2.y - m2 * s2.x;
  const double px = std::trunc((c1 - c2) / (m2 - m1));
  const double py = std::trunc((c1 * m2 - c2 * m1) / (m2 - m1));
  const double xlo = std::min({std::trunc(bendX), std::trunc(edgeX), std::trunc(s1.x), std::trunc(s2.x)});
  const double xhi = std::max({std::trunc(bendX), std::trunc(edgeX), std::trunc(s1.x), std::trunc(s2.x)});
  const double ylo = std::min({std::trunc(upper), std::trunc(s1.y), std::trunc(s2.y)});
  const double yhi = std::max({std::trunc(lower), std::trunc(s1.y), std::trunc(s2.y)});
  return xlo < px && px < xhi && ylo < py && py < yhi;
}

}  // namespace

void drawBreakerLinks(SymbolContext& ctx, double px, double py, const std::array<BreakerLink, 2>& links,
                      std::int32_t colour) {
  if (!links[0].present && !links[1].present) return;
  DrawingDevice& d = ctx.device();
  const double g = ctx.gridPitch();
  ctx.useDottedPen(colour);

  // Stubs: from half a step off the breaker's middle, one step across its
  // axis towards the relay's box.
  std::array<StubEnd, 2> stubEnd;
  for (std::size_t i = 0; i < 2; ++i) {
    const BreakerLink& l = links[i];
    if (!l.present) continue;
    double x = l.x;
    double y = l.y;
    const int o = l.orient >= 0 && l.orient <= 3 ? l.orient : 0;
    switch (o) {
      case 1: y -= 1.5 * g; break;
      case 2: x -= 1.5 * g; break;
      case 3: y += 1.5 * g; break;
      default: x += 1.5 * g; break;
    }
    StubEnd from;
    if (o == 0 || o == 2) {
      const double dir = y >= py + 1.5 * g ? -1 : 1;
      from = {x, y + dir * 0.5 * g};
      stubEnd[i] = {x, y + dir * 1.5 * g};
    } else {
      const double dir = x >= px ? -1 : 1;
      from = {x + dir * 0.5 * g, y};
      stubEnd[i] = {x + dir * 1.5 * g, y};
    }
    d.moveTo(ctx.at(from.x, from.y));
    d.lineTo(ctx.at(stubEnd[i].x, stubEnd[i].y));
  }

  // Attachments: the side of the box the stub end lies on (a stub end right
  // below the anchor counts as right), at the middle height; two links on
  // the same side strictly take the heights G and 2 G below the anchor.
  struct Attachment {
    double bendX, edgeX, y;
  };
  std::array<Attachment, 2> at;
  for (std::size_t i = 0; i < 2; ++i) {
    const bool right = stubEnd[i].x >= px;
    at[i] = {right ? px + 3.3 * g : px - 2.3 * g, right ? px + 2.5 * g : px - 1.5 * g, py + 1.5 * g};
  }
  const bool bothLeft = stubEnd[0].x < px && stubEnd[1].x < px;
  const bool bothRight = stubEnd[0].x > px && stubEnd[1].x > px;
  if (links[0].present && links[1].present && (bothLeft || bothRight)) {
    const double upper = py + g;
    const double lower = py + 2 * g;
    const bool cross = linksCross(stubEnd[0], stubEnd[1], at[0].edgeX, at[0].bendX, upper, lower);
    at[0].y = cross ? upper : lower;
    at[1].y = cross ? lower : upper;
  }

  for (std::size_t i = 0; i < 2; ++i) {
    if (!links[i].present) continue;
    d.moveTo(ctx.at(stubEnd[i].x, stubEnd[i].y));
    d.lineTo(ctx.at(at[i].bendX, at[i].y));
    d.lineTo(ctx.at(at[i].edgeX, at[i].y));
  }
}

void setLinkUpdateRect(SymbolContext& ctx, const PixelBox& box) {
  const double g = ctx.gridPitch();
  const DeviceFactors f = ctx.view().output().devFac;
  const Rect wanted = Rect{roundHalfAway(box.xmin - 4 * g * f.x), roundHalfAway(box.ymin - 4 * g * f.y),
                           roundHalfAway(box.xmax + 4 * g * f.x), roundHalfAway(box.ymax + 6 * g * f.y)}
                          .normalized();
  const Rect& s = ctx.view().output().surface;
  // One more pixel on the far sides, as for every update rectangle: the
  // rectangle is half-open.
  ctx.view().updateRect() = {std::max(wanted.left, s.left), std::max(wanted.top, s.top),
                             std::min(wanted.right, s.right - 1) + 1, std::min(wanted.bottom, s.bottom - 1) + 1};
}

void BRKLINE(SymbolContext& ctx, std::int16_t x, std::int16_t y, std::int16_t xoff, std::int16_t yoff) {
  const ElementTable& t = ctx.table();
  const std::int32_t h = ctx.row();
  const Name8& own = t.name(h, 3);
  if (own.isBlank()) return;
  const std::int32_t g = ctx.gridPitch();
  ElementLookup& lookup = ctx.view().lookup();
  std::array<BreakerLink, 2> links;
  double px = 0;
  double py = 0;
  for (const std::int32_t r : lookup.relaysNaming(t, own)) {
    std::size_t other;
    const Name8* partner;
    if (sameName(t.name(r, 1), own)) {
      links[0] = {true, double(x), double(y), t.attr(h, 3)};
      partner = &t.name(r, 2);
      other = 1;
    } else {
      links[1] = {true, double(x), double(y), t.attr(h, 3)};
      partner = &t.name(r, 1);
      other = 0;
    }
    px = modelToNominal(t.attr(r, 6), g, xoff);
    py = modelToNominal(t.attr(r, 7), g, yoff);
    if (partner->isBlank()) continue;
    // The last breaker of that name counts.
    if (const std::int32_t b = lookup.lastBreakerNamed(t, *partner); b != 0)
      links[other] = {true, double(modelToNominal(t.attr(b, 6), g, xoff)), double(modelToNominal(t.attr(b, 7), g, yoff)),
                      t.attr(b, 3)};
  }
  if (!links[0].present && !links[1].present) return;
  drawBreakerLinks(ctx, px, py, links, ctx.colourRequest());
}

PixelBox PRB2BRK(const EditorView& view) {
  const ElementTable& t = view.state().doc.table;
  const std::int32_t h = t.curRow;
  if (h < 1 || h > t.capacity()) return {};
  const Point own = point2Pixel(view, h);
  const Name8& name = t.name(h, 3);
  if (name.isBlank()) return boxAround(own, {});

  std::optional<Point> relay;
  Name8 partner;
  ElementLookup& lookup = view.lookup();
  // The last relay naming the breaker counts.
  for (const std::int32_t r : lookup.relaysNaming(t, name)) {
    partner = sameName(t.name(r, 1), name) ? t.name(r, 2) : t.name(r, 1);
    relay = point2Pixel(view, r);
  }
  std::optional<Point> partnerPoint;
  if (relay && !partner.isBlank()) {
    if (const std::int32_t b = lookup.firstBreakerNamed(t, partner); b != 0) partnerPoint = point2Pixel(view, b);
  }
  return boxAround(own, {relay, partnerPoint});
}

PixelBox BRK2PRB(const EditorView& view) {
  const ElementTable& t = view.state().doc.table;
  const std::int32_t h = t.curRow;
  if (h < 1 || h > t.capacity()) return {};
  std::array<std::optional<Point>, 2> breaker;
  for (int i = 0; i < 2; ++i) {
    const Name8& name = t.name(h, i + 1);
    if (name.isBlank()) continue;
    // The last breaker of each name counts.
    if (const std::int32_t b = view.lookup().lastBreakerNamed(t, name); b != 0)
      breaker[static_cast<std::size_t>(i)] = point2Pixel(view, b);
  }
  return boxAround(point2Pixel(view, h), {breaker[0], breaker[1]});
}

}  // namespace kalviro
