#include "elements/text_element.h"

#include <algorithm>
#include <cmath>

#include "drawing/editor_view.h"
#include "drawing/symbol_context.h"
#include "elements/symbol_helpers.h"

namespace kalviro {

namespace {

constexpr std::size_t kEndMarkReach = 75;  // the last byte holds the border digit

// The character height in device units of a text of `size` points for the
// output: on the screen at its resolution and the zoom, in metafiles in
// their 600 units per inch, on paper in the printer's own units at the
// print's scale (its device factors hold both), so that the text keeps to
// the box its element was given on the screen.
std::int32_t textFontHeight(std::int32_t size, const OutputState& out, std::int32_t g) {
  const double s = out.screenPxPerMm;
  double h = 0;
  switch (out.kind) {
    case OutputKind::Screen:
      h = size / 72.0 * g * s * 25.4 / 15.0;
      break;
    case OutputKind::Metafile:
    case OutputKind::Clipboard:
      h = size / 72.0 * 600.0 / 1440.0 * s * double(kPrinterUnitsPerMm) * 25.4 / double(kNominalPxPerMm) * g / 15.0;
      break;
    case OutputKind::Printer:
      h = size / 72.0 * 25.4 * std::abs(double(out.devFac.y)) * double(kNominalPxPerMm) * g / 15.0;
      break;
  }
  return -static_cast<std::int32_t>(std::clamp(std::trunc(h), -1e6, 1e6));
}

// The box was made for the lines as the screen measured them, in a font
// of whole screen pixels; the printer's font, true to the point size, may
// come out a little wider.  There the font is made just small enough for
// the widest line to keep to the box, so that the frame still holds it.
void keepToBox(DrawingDevice& d, const std::vector<std::string>& lines, int boxWidth) {
  if (boxWidth <= 0) return;
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, d.textExtent(line).width);
  if (widest <= boxWidth) return;
  Font font = d.state().font;
  const double shrunk = std::trunc(std::abs(double(font.height)) * boxWidth / widest);
  font.height = -static_cast<std::int32_t>(std::max(shrunk, 1.0));
  d.setFont(font);
}

}  // namespace

std::array<char, kTextElementBytes> packedText(const ElementRow& head) {
  std::array<char, kTextElementBytes> text{};
  auto out = text.begin();
  for (const Name8& n : head.name) out = std::copy_n(n.data(), 8, out);
  for (std::size_t k = 0; k < 6; ++k) out = std::copy_n(head.param[k].data(), 6, out);
  for (std::size_t k = 6; k < 9; ++k) out = std::copy_n(head.param[k].data(), 5, out);
  *out = head.code[0];
  return text;
}

std::vector<std::string> textElementLines(const ElementRow& head) {
  const std::array<char, kTextElementBytes> text = packedText(head);
  const std::size_t end =
      static_cast<std::size_t>(std::find(text.begin(), text.begin() + kEndMarkReach, '\0') - text.begin());
  if (end == 0 || end == kEndMarkReach) return {};
  // Each byte 1 ends a line; the next line starts two bytes on, past the 2
  // of the pair (or past the end mark: an empty line).
  std::vector<std::string> lines;
  std::size_t start = 0;
  const auto take = [&](std::size_t stop) {
    return start < stop ? std::string(text.data() + start, stop - start) : std::string();
  };
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] != '\1') continue;
    lines.push_back(take(i));
    start = i + 2;
  }
  lines.push_back(take(end));
  return lines;
}

TextAlignment textAlignment(const ElementRow& head) {
  switch (fieldInteger(head.code.view().substr(1, 1)).value_or(0)) {
    case 6:
      return TextAlignment::Centre;
    case 2:
      return TextAlignment::Right;
    default:
      return TextAlignment::Left;
  }
}

std::int32_t textPointSize(const ElementRow& head) { return fieldInteger(head.midcode.view()).value_or(10); }

bool textFramed(const ElementRow& head) { return fieldInteger(head.code.view().substr(0, 1)).value_or(0) != 0; }

void PLTXT(SymbolContext& ctx, const SymbolCall& call) {
  const ElementRow& head = ctx.table().row(ctx.row());
  DrawingDevice& d = ctx.device();
  const OutputState& out = ctx.view().output();
  const std::int32_t g = ctx.gridPitch();
  // Text and frame in the colour asked for: no level colour, no grey.
  const std::int32_t c = ctx.colourRequest();
  const double x1 = call.x1;  // lower right corner of the box
  const double y1 = call.y1;
  const double x2 = call.x2;  // upper left corner
  const double y2 = call.y2;

  const std::vector<std::string> lines = textElementLines(head);
  if (!lines.empty()) {
    const std::int32_t size = textPointSize(head);
    const TextAlignment alignment = textAlignment(head);
    Point anchor = ctx.at(x2, y2);
    switch (alignment) {
      case TextAlignment::Left:
        d.setTextAlign({HAlign::Left, VAlign::Top});
        break;
      case TextAlignment::Right:
        d.setTextAlign({HAlign::Right, VAlign::Top});
        anchor.x = ctx.dx(x1);
        break;
      case TextAlignment::Centre:
        d.setTextAlign({HAlign::Centre, VAlign::Top});
        anchor.x = ctx.dx((x1 + x2) * 0.5);
        break;
    }
    Font font;
    font.face = "Arial";
    font.height = textFontHeight(size, out, g);
    font.weight = kFontWeightNormal;
    d.setFont(font);
    if (out.kind == OutputKind::Printer) keepToBox(d, lines, std::abs(ctx.dx(x1) - ctx.dx(x2)));
    d.setTextColour(ctx.pens().textColour(c));
    d.setBackgroundMode(BackgroundMode::Transparent);
    // 1.5 model units per point and line, scaled like every coordinate;
    // the offset keeps its fraction and each line drops it.
    const double pitch = size * g * 1.5 / 15.0 * double(out.devFac.y);
    double offset = 0;
    for (const std::string& line : lines) {
      d.textOut({anchor.x, anchor.y + static_cast<int>(std::clamp(std::trunc(offset), -1e6, 1e6))}, line);
      offset += pitch;
    }
    d.setBackgroundMode(BackgroundMode::Opaque);
  }

  // The frame stands 3 pixels beside the box and 5 below it and runs along
  // its top, where the first line's top lies.
  if (textFramed(head)) {
    ctx.useThickPen(c);
    const Point frame[] = {ctx.at(x1 + 3, y1 + 5), ctx.at(x2 - 3, y1 + 5), ctx.at(x2 - 3, y2), ctx.at(x1 + 3, y2),
                           ctx.at(x1 + 3, y1 + 5)};
    d.polyline(frame);
  }

  ctx.setUpdateRect(x2 - g, y2 - g, x1 + g, y1 + g);
}

}  // namespace kalviro
