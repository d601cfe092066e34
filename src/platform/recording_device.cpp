/*
 * Turns every drawing call into a Primitive that pairs the shape with a copy of state() taken at
 * the call, and appends it to primitives_ in call order. Bitmaps it hands out are RecordedBitmap
 * objects with rising ids, so CopyRect and DrawBitmap records can be matched to each other. Text
 * sizes follow the fixed rule in the header, not a real font. toString and the stream operators
 * turn one record into a single line for test failure messages.
 */
#include "platform/recording_device.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace kalviro {

namespace {

// A negative font height counts by its size, so -16 and 16 both give a 16-unit cell.
int cellHeight(const Font& f) { return f.height == 0 ? Font::kDefaultCellHeight : std::abs(f.height); }

// Reads little-endian: the loop starts at the last byte, which ends up highest, so the bytes 0x34
// 0x12 read as 0x1234.
std::uint32_t readLe(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::ostream& operator<<(std::ostream& os, Point p) { return os << '(' << p.x << ',' << p.y << ')'; }
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << '[' << r.left << ',' << r.top << ' ' << r.right << ',' << r.bottom << ')';
}
std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "rgb(" << int{c.r} << ',' << int{c.g} << ',' << int{c.b} << ')';
}

struct ShapePrinter {
  std::ostream& os;
  void operator()(const Primitive::Line& s) { os << "Line " << s.from << "->" << s.to; }
  void operator()(const Primitive::Polyline& s) {
    os << "Polyline";
    for (Point p : s.points) os << ' ' << p;
  }
  void operator()(const Primitive::Rectangle& s) { os << "Rectangle " << s.box; }
  void operator()(const Primitive::Ellipse& s) { os << "Ellipse " << s.box; }
  void operator()(const Primitive::Arc& s) { os << "Arc " << s.box << " from " << s.start << " to " << s.end; }
  void operator()(const Primitive::Pixel& s) { os << "Pixel " << s.at << ' ' << s.colour; }
  void operator()(const Primitive::Text& s) { os << "Text " << s.reference << " \"" << s.text << '"'; }
  void operator()(const Primitive::CopyRect& s) { os << "CopyRect " << s.area << " -> #" << s.bitmapId; }
  void operator()(const Primitive::DrawBitmap& s) {
    os << "DrawBitmap #" << s.bitmapId << ' ' << s.source << " -> " << s.dest;
    if (s.op == RasterOp::Whiteness) os << " whiteness";
    if (s.op == RasterOp::BrushOrSource) os << " brush-or-source";
  }
};

}  // namespace

std::string toString(const Primitive& p) {
  std::ostringstream os;
  std::visit(ShapePrinter{os}, p.shape);
  const DrawState& s = p.state;
  // Indexed by the pen style's numeric value, so entry n names the style whose value is n.
  static constexpr std::array kPenStyles{"solid", "dotted", "null"};
  os << " | pen " << kPenStyles[static_cast<int>(s.pen.style)] << ' ' << s.pen.width << ' ' << s.pen.colour;
  os << " brush " << (s.brush.style == BrushStyle::Hollow ? "hollow" : "solid") << ' ' << s.brush.colour;
  // Font, text colour, alignment and background matter only for text, so they are printed only for
  // Text records.
  if (p.as<Primitive::Text>()) {
    os << " font " << s.font.face << ' ' << s.font.height << " esc " << s.font.escapement << " w "
       << s.font.weight << (s.font.italic ? " italic" : "") << " text " << s.textColour << " align "
       << static_cast<int>(s.textAlign.horizontal) << '/' << static_cast<int>(s.textAlign.vertical)
       << (s.backgroundMode == BackgroundMode::Opaque ? " opaque " : " transparent ") << s.backgroundColour;
  }
  return os.str();
}

std::ostream& operator<<(std::ostream& os, const Primitive& p) { return os << toString(p); }

// state() is copied when the shape is recorded, so later changes to the drawing state leave
// earlier records as they were.
void RecordingDevice::record(Primitive::Shape shape) { primitives_.push_back({std::move(shape), state()}); }

void RecordingDevice::drawLine(Point from, Point to) { record(Primitive::Line{from, to}); }

void RecordingDevice::polyline(std::span<const Point> points) {
  // Fewer than two points give no segment, so nothing is recorded.
  if (points.size() < 2) return;
  record(Primitive::Polyline{{points.begin(), points.end()}});
}

void RecordingDevice::rectangle(const Rect& box) { record(Primitive::Rectangle{box}); }

void RecordingDevice::ellipse(const Rect& box) { record(Primitive::Ellipse{box}); }

void RecordingDevice::arc(const Rect& box, Point start, Point end) { record(Primitive::Arc{box, start, end}); }

void RecordingDevice::setPixel(Point p, Rgb colour) { record(Primitive::Pixel{p, colour}); }

void RecordingDevice::textOut(Point reference, std::string_view text) {
  record(Primitive::Text{reference, std::string(text)});
}

Size RecordingDevice::textExtent(std::string_view text) const {
  const int h = cellHeight(state().font);
  // Rounds 0.6 of the height. A 20-unit cell gives (120 + 5) / 10 = 12, so "abc" measures 36 by
  // 20.
  const int charWidth = (h * 6 + 5) / 10;
  return {static_cast<int>(text.size()) * charWidth, h};
}

FontMetrics RecordingDevice::fontMetrics() const {
  const int h = cellHeight(state().font);
  // Rounds 4/5 of the height. A 13-unit cell gives an ascent of (52 + 2) / 5 = 10 and a descent of
  // 3.
  const int ascent = (h * 4 + 2) / 5;
  return {ascent, h - ascent, h};
}

// Ids start at 1 and only grow, so 0 never names a recorded bitmap and can mark a bitmap from
// elsewhere.
Bitmap RecordingDevice::newBitmap(Size size) { return Bitmap(std::make_shared<RecordedBitmap>(++lastBitmapId_, size)); }

Bitmap RecordingDevice::loadBitmap(const std::filesystem::path& file) {
  // File header (14 bytes), then the info header: its size, then width and
  // height as 16-bit fields in the old 12-byte form, 32-bit ones otherwise.
  std::array<unsigned char, 26> h{};
  std::ifstream in(file, std::ios::binary);
  // The 26 bytes reach the end of the 32-bit height field at offset 22. A short file, or one that
  // does not start with "BM", gives a null bitmap.
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size()) || h[0] != 'B' || h[1] != 'M') return {};
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Any info header size other than 12 reads both fields as signed 32-bit values, so a height
  // stored as -100 comes back as 100.
  if (readLe(&h[14], 4) == 12) {
    width = readLe(&h[18], 2);
    height = readLe(&h[20], 2);
  } else {
    width = static_cast<std::int32_t>(readLe(&h[18], 4));
    height = static_cast<std::int32_t>(readLe(&h[22], 4));
    if (height < 0) height = -height;  // stored top-down
  }
  // A zero or negative width, or a zero height, gives a null bitmap. Loading only takes an id and
  // records no primitive.
  if (width <= 0 || height <= 0) return {};
  return newBitmap({static_cast<int>(width), static_cast<int>(height)});
}

Bitmap RecordingDevice::copyRect(const Rect& area) {
  // newBitmap raises lastBitmapId_, so the record made next carries the id of the bitmap returned.
  Bitmap b = newBitmap(area.size());
  record(Primitive::CopyRect{area, lastBitmapId_});
  return b;
}

void RecordingDevice::drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  if (bitmap.isNull()) return;
  // A null bitmap records nothing. A bitmap that is not a RecordedBitmap is recorded with id 0.
  const auto* own = bitmap.as<RecordedBitmap>();
  record(Primitive::DrawBitmap{own ? own->id() : 0, dest, source});
}

void RecordingDevice::stretchBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source, RasterOp op) {
  if (bitmap.isNull()) return;
  const auto* own = bitmap.as<RecordedBitmap>();
  // Records the same as drawBitmap, except that op replaces the default SourceCopy.
  record(Primitive::DrawBitmap{own ? own->id() : 0, dest, source, op});
}

}  // namespace kalviro
