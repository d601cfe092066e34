/*
 * Writes drawing calls as Windows Metafile records into one byte buffer and frames them as a
 * complete metafile. Each method fills a Record with its parameters in the format's order and
 * hands it to emit, which prefixes the record's size in 16-bit words and its function number and
 * remembers the largest record. metafile() puts the header before the buffer and the end record
 * after it. Drawing methods call usePen, useBrush or useTextState ahead of their own record, and
 * the write methods emit the create, select, delete and state records. placeableHeader builds the
 * separate placeable header with its checksum.
 */
#include "platform/wmf_writer.h"

#include <algorithm>

namespace kalviro {

namespace {

// Record functions of the format.
enum : std::uint16_t {
  // Each value is written unchanged by emit as the function word of a record.
  kEof = 0x0000,
  kSetBkColor = 0x0201,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetTextColor = 0x0209,
  kSetTextAlign = 0x012E,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kTextOut = 0x0521,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kPolyline = 0x0325,
  kArc = 0x0817,
  kStretchDib = 0x0F43,
  kSelectObject = 0x012D,
  kDeleteObject = 0x01F0,
  kCreatePen = 0x02FA,
  kCreateFont = 0x02FB,
  kCreateBrush = 0x02FC,
};

// The first field of the placeable header, written ahead of the handle and the box.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// The fixed width of the face-name field in a font record.
constexpr std::size_t kFaceNameBytes = 32;

}  // namespace

// Collects a record's parameters before emit, so their size is known when the record's length word
// is written.
class WmfWriter::Record {
 public:
  explicit Record(std::uint16_t function) : function_(function) {}
  LittleEndianBytes& params() { return params_; }
  const LittleEndianBytes& params() const { return params_; }
  std::uint16_t function() const { return function_; }
  void point(Point p) {  // y before x, as the format stores points
    params_.i16(clampToInt16(p.y));
    params_.i16(clampToInt16(p.x));
  }
  void box(const Rect& r) {  // bottom, right, top, left
    params_.i16(clampToInt16(r.bottom));
    params_.i16(clampToInt16(r.right));
    params_.i16(clampToInt16(r.top));
    params_.i16(clampToInt16(r.left));
  }

 private:
  std::uint16_t function_;
  LittleEndianBytes params_;
};

// nullopt when a corner does not fit a signed 16-bit value or unitsPerInch lies outside 1 to
// 65535, since the header stores them in 16 bits.
std::optional<std::string> placeableHeader(const Rect& box, int unitsPerInch) {
  const auto fits = [](std::int64_t v) { return v >= -32768 && v <= 32767; };
  if (!fits(box.left) || !fits(box.top) || !fits(box.right) || !fits(box.bottom) || unitsPerInch <= 0 ||
      unitsPerInch > 0xFFFF)
    return std::nullopt;
  LittleEndianBytes b;
  b.u32(kPlaceableKey);
  b.u16(0);  // metafile handle
  b.i16(static_cast<std::int16_t>(box.left));
  b.i16(static_cast<std::int16_t>(box.top));
  b.i16(static_cast<std::int16_t>(box.right));
  b.i16(static_cast<std::int16_t>(box.bottom));
  b.u16(static_cast<std::uint16_t>(unitsPerInch));
  b.u32(0);  // reserved
  // The checksum XORs the ten 16-bit words written so far (20 bytes: key, handle, box, units,
  // reserved), each read low byte first.
  std::uint16_t checksum = 0;
  const std::string& bytes = b.bytes();
  for (std::size_t i = 0; i < bytes.size(); i += 2)
    checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8));
  b.u16(checksum);
  return b.release();
}

// The parameters are padded to an even length. The record then counts 3 words for its 4-byte size
// and 2-byte function, plus the parameter words; a map-mode record with one 2-byte parameter is 4
// words.
void WmfWriter::emit(const Record& r) {
  LittleEndianBytes params = r.params();
  params.padTo(2);
  const auto words = static_cast<std::uint32_t>(3 + params.size() / 2);
  records_.u32(words);
  records_.u16(r.function());
  records_.append(params.bytes());
  // metafile() writes this maximum into the header.
  largestRecordWords_ = std::max(largestRecordWords_, words);
}

void WmfWriter::setMapMode(int mode) {
  Record r(kSetMapMode);
  r.params().u16(static_cast<std::uint16_t>(mode));
  emit(r);
}

void WmfWriter::setWindowOrigin(Point origin) {
  Record r(kSetWindowOrg);
  r.point(origin);
  emit(r);
}

void WmfWriter::setWindowExtent(Size extent) {
  Record r(kSetWindowExt);
  // Width and height travel as a point, so the height is written first, like every y.
  r.point({extent.width, extent.height});
  emit(r);
}

std::string WmfWriter::metafile() const {
  // Total bytes are the header, the records and the 6-byte end record; the header stores the total
  // in words, hence total / 2.
  const std::size_t total = kWmfHeaderSize + records_.size() + 6;
  LittleEndianBytes b;
  b.u16(1);       // a metafile in memory or on disk alike
  b.u16(9);       // header words
  b.u16(0x0300);  // version with device-independent bitmaps
  b.u32(static_cast<std::uint32_t>(total / 2));
  // The object count is clamped to fit its 16-bit field.
  b.u16(static_cast<std::uint16_t>(std::min(objectTableSize(), 0xFFFF)));
  b.u32(largestRecordWords_);
  b.u16(0);
  b.append(records_.bytes());
  // The end record: 3 words, function zero, no parameters.
  b.u32(3);
  b.u16(kEof);
  return b.release();
}

// The create records carry no slot: the player puts a new object into the
// lowest free one, as the base class counts.
void WmfWriter::writePen(int, const Pen& pen) {
  // Pen record: the style, then the width as a point's x with a zero y, then the colour.
  Record r(kCreatePen);
  r.params().u16(gdiPenStyle(pen.style));
  r.params().i16(clampToInt16(gdiPenWidth(pen)));
  r.params().i16(0);
  r.params().u32(pen.colour.colourRef());
  emit(r);
}

void WmfWriter::writeBrush(int, const Brush& brush) {
  Record r(kCreateBrush);
  // Brush record: the style, the colour and a zero hatch word.
  r.params().u16(gdiBrushStyle(brush.style));
  r.params().u32(brush.colour.colourRef());
  r.params().u16(0);  // no hatch
  emit(r);
}

void WmfWriter::writeFont(int, const Font& font) {
  Record r(kCreateFont);
  LittleEndianBytes& p = r.params();
  // Height, width, escapement, orientation and weight come first, then one byte each for the
  // flags, charset, precisions, quality and pitch, then the name.
  p.i16(clampToInt16(font.height));
  p.i16(0);  // width: the face's own
  p.i16(clampToInt16(font.escapement));
  p.i16(clampToInt16(font.escapement));  // orientation follows the baseline
  p.i16(clampToInt16(font.weight));
  p.u8(font.italic ? 1 : 0);
  p.u8(0);  // underline
  p.u8(0);  // strike-out
  p.u8(kFontCharSet);
  p.u8(kFontOutPrecision);
  p.u8(kFontClipPrecision);
  p.u8(kFontQuality);
  p.u8(gdiPitchAndFamily(font));
  // At most 31 name bytes, padded with NUL to 32, so the name is always terminated; "Arial" gets
  // 27 NULs.
  std::string face = font.face.substr(0, kFaceNameBytes - 1);
  face.resize(kFaceNameBytes, '\0');
  p.append(face);
  emit(r);
}

void WmfWriter::writeSelect(int slot) {
  Record r(kSelectObject);
  r.params().u16(static_cast<std::uint16_t>(slot));
  emit(r);
}

void WmfWriter::writeDelete(int slot) {
  Record r(kDeleteObject);
  r.params().u16(static_cast<std::uint16_t>(slot));
  emit(r);
}

void WmfWriter::writeTextColour(Rgb colour) {
  Record r(kSetTextColor);
  r.params().u32(colour.colourRef());
  emit(r);
}

void WmfWriter::writeTextAlign(TextAlign align) {
  Record r(kSetTextAlign);
  r.params().u16(gdiTextAlign(align));
  r.params().u16(0);
  emit(r);
}

void WmfWriter::writeBackgroundMode(BackgroundMode mode) {
  Record r(kSetBkMode);
  r.params().u16(gdiBackgroundMode(mode));
  r.params().u16(0);
  emit(r);
}

void WmfWriter::writeBackgroundColour(Rgb colour) {
  Record r(kSetBkColor);
  r.params().u32(colour.colourRef());
  emit(r);
}

void WmfWriter::writeMoveTo(Point p) {
  Record r(kMoveTo);
  r.point(p);
  emit(r);
}

void WmfWriter::writeLineTo(Point p) {
  Record r(kLineTo);
  r.point(p);
  emit(r);
}

void WmfWriter::polyline(std::span<const Point> points) {
  // Fewer than two points make no line, so nothing is written, not even the pen.
  if (points.size() < 2) return;
  usePen();
  // A record holds at most 32767 points; longer lines go in pieces that
  // share their end points.
  constexpr std::size_t kMaxPoints = 32767;
  // With 70000 points the pieces start at 0, 32766 and 65532 and hold 32767, 32767 and 4468
  // points, each sharing its first point with the previous piece's last.
  for (std::size_t first = 0; first + 1 < points.size(); first += kMaxPoints - 1) {
    const std::size_t count = std::min(kMaxPoints, points.size() - first);
    Record r(kPolyline);
    // The count comes first, then x before y for each point, unlike the y-first single-point
    // records.
    r.params().i16(static_cast<std::int16_t>(count));
    for (std::size_t i = first; i < first + count; ++i) {
      r.params().i16(clampToInt16(points[i].x));
      r.params().i16(clampToInt16(points[i].y));
    }
    emit(r);
  }
}

void WmfWriter::rectangle(const Rect& box) {
  usePen();
  useBrush();
  Record r(kRectangle);
  r.box(box);
  emit(r);
}

void WmfWriter::ellipse(const Rect& box) {
  usePen();
  useBrush();
  Record r(kEllipse);
  r.box(box);
  emit(r);
}

void WmfWriter::arc(const Rect& box, Point start, Point end) {
  usePen();
  Record r(kArc);
  // End point, then start point, then the box: the reverse of the argument order.
  r.point(end);
  r.point(start);
  r.box(box);
  emit(r);
}

void WmfWriter::setPixel(Point p, Rgb colour) {
  Record r(kSetPixel);
  // The colour comes first, then the point; no pen or brush is selected.
  r.params().u32(colour.colourRef());
  r.point(p);
  emit(r);
}

void WmfWriter::textOut(Point reference, std::string_view text) {
  // An empty text writes nothing, so no text state is selected either.
  if (text.empty()) return;
  useTextState();
  // At most 32767 bytes, the largest count the signed 16-bit length can hold.
  const std::string_view shown = text.substr(0, 32767);
  Record r(kTextOut);
  r.params().i16(static_cast<std::int16_t>(shown.size()));
  r.params().append(shown);
  // Padding the bytes to an even length puts the reference point on a word boundary, where the
  // format reads it.
  r.params().padTo(2);
  r.point(reference);
  emit(r);
}

void WmfWriter::drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  const std::optional<BitmapArea> area = bitmapArea(bitmap, source);
  // Nothing is written when bitmapArea finds no area for source; unlike the shapes, no pen or
  // brush is selected first.
  if (!area) return;
  Record r(kStretchDib);
  LittleEndianBytes& p = r.params();
  // The stretch record: raster op, colour usage, source height and width, a source y and x of zero
  // because only the area's pixels are stored, then the destination height, width, y and x, then
  // the bitmap.
  p.u32(kRasterCopy);
  p.u16(0);  // colours are RGB values
  p.i16(clampToInt16(area->size.height));
  p.i16(clampToInt16(area->size.width));
  p.i16(0);
  p.i16(0);
  p.i16(clampToInt16(dest.height()));
  p.i16(clampToInt16(dest.width()));
  p.i16(clampToInt16(dest.top));
  p.i16(clampToInt16(dest.left));
  p.append(deviceIndependentBitmap(area->size, area->pixels));
  emit(r);
}

}  // namespace kalviro
