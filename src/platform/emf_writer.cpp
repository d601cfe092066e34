/*
 * Turns drawing calls into enhanced-metafile records in a byte buffer and assembles the whole file
 * on request. Each primitive or state change fills a Record with its parameters, and emit frames
 * it with type and size, pads it to four bytes, appends it to records_ and counts it. Drawing
 * calls first call usePen, useBrush or useTextState, so the object records they need are emitted
 * before the primitive. Drawing calls also grow bounds_ by the points they touch, widened by half
 * the pen width. file() builds the header from the record count, total size and bounds, then adds
 * the description, the records and the end record, without changing the writer.
 */
#include "platform/emf_writer.h"

#include <algorithm>
#include <cmath>

#include "text/cp1252.h"

namespace kalviro {

namespace {

// Record types of the format.
enum : std::uint32_t {
  kHeader = 1,
  kPolyline = 4,
  kEof = 14,
  kSetWindowExt = 9,
  kSetViewportExt = 11,
  kSetPixel = 15,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveTo = 27,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrush = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kArc = 45,
  kLineTo = 54,
  kStretchDiBits = 81,
  kCreateFont = 82,
  kTextOut = 84,
};

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kHeaderSize = 108;           // with both header extensions
constexpr std::size_t kFaceNameChars = 32;
constexpr std::size_t kFullNameChars = 64;
constexpr std::size_t kStyleChars = 32;
// Offset of the string from the start of the text record: 8 bytes of type and size plus 68 bytes
// of parameters (box 16, mode 4, two scales 8, reference 8, count 4, string offset 4, options 4,
// rectangle 16, advances offset 4).
constexpr std::size_t kTextRecordFixed = 76;
// Offset of the bitmap header from the record start: 8 bytes of type and size plus 72 bytes of
// fixed parameters written in drawBitmap.
constexpr std::size_t kStretchFixed = 80;
// Hundredths of a millimetre per unit of the 96-dpi reference device.
constexpr double kFramePerUnit = 2540.0 / 96.0;

void rectL(LittleEndianBytes& b, const Rect& r) {
  b.i32(r.left);
  b.i32(r.top);
  b.i32(r.right);
  b.i32(r.bottom);
}

void pointL(LittleEndianBytes& b, Point p) {
  b.i32(p.x);
  b.i32(p.y);
}

// Writes exactly `chars` code units, filling with NULs or cutting the text short; "Arial" with 32
// gives 5 units and 27 NULs, 64 bytes.
void utf16(LittleEndianBytes& b, std::u16string_view text, std::size_t chars) {
  for (std::size_t i = 0; i < chars; ++i) b.u16(i < text.size() ? text[i] : u'\0');
}

}  // namespace

// One record's type and unframed parameters; emit adds the type and size words and the padding.
class EmfWriter::Record {
 public:
  explicit Record(std::uint32_t type) : type_(type) {}
  LittleEndianBytes& params() { return params_; }
  const LittleEndianBytes& params() const { return params_; }
  std::uint32_t type() const { return type_; }

 private:
  std::uint32_t type_;
  LittleEndianBytes params_;
};

void EmfWriter::emit(const Record& r) {
  // A copy, because padding changes the buffer and the record is const.
  LittleEndianBytes params = r.params();
  params.padTo(4);
  records_.u32(r.type());
  // The size counts the 8 bytes of type and size; 6 parameter bytes pad to 8, giving 16.
  records_.u32(static_cast<std::uint32_t>(8 + params.size()));
  records_.append(params.bytes());
  ++recordCount_;
}

// The first call sets the bounds to the point's square; later calls only widen them. For example,
// (10,20) with margin 2 gives (8,18,12,22).
void EmfWriter::include(Point p, int margin) {
  const Rect box{p.x - margin, p.y - margin, p.x + margin, p.y + margin};
  if (!bounds_) {
    bounds_ = box;
    return;
  }
  bounds_->left = std::min(bounds_->left, box.left);
  bounds_->top = std::min(bounds_->top, box.top);
  bounds_->right = std::max(bounds_->right, box.right);
  bounds_->bottom = std::max(bounds_->bottom, box.bottom);
}

void EmfWriter::includeBox(const Rect& box) {
  // Normalizing lets boxes given with swapped corners yield the same bounds; (0,0,10,5) includes
  // (0,0) and (9,4), each with the pen margin.
  const Rect r = box.normalized();
  include({r.left, r.top}, penMargin());
  // The far edges are not part of a box.
  include({std::max(r.left, r.right - 1), std::max(r.top, r.bottom - 1)}, penMargin());
}

void EmfWriter::setMapMode(int mode) {
  Record r(kSetMapMode);
  r.params().u32(static_cast<std::uint32_t>(mode));
  emit(r);
}

void EmfWriter::setWindowExtent(Size extent) {
  Record r(kSetWindowExt);
  pointL(r.params(), {extent.width, extent.height});
  emit(r);
}

void EmfWriter::setViewportExtent(Size extent) {
  Record r(kSetViewportExt);
  pointL(r.params(), {extent.width, extent.height});
  emit(r);
}

// Const, so it can be called at any time and again after more drawing.
std::string EmfWriter::file(std::u16string_view description, const Rect& emptyBounds) const {
  const Rect bounds = bounds_.value_or(emptyBounds);
  LittleEndianBytes d;
  // The description is written at its own length with nothing added, then padded so the records
  // start on a four-byte boundary.
  utf16(d, description, description.size());
  d.padTo(4);

  LittleEndianBytes b;
  b.u32(kHeader);
  // The header's own size takes in the description, so a reader finds the first record right after
  // it.
  b.u32(static_cast<std::uint32_t>(kHeaderSize + d.size()));
  rectL(b, bounds);
  // The frame is the bounds scaled to hundredths of a millimetre; a right edge of 96 becomes 2540.
  rectL(b, {static_cast<int>(std::lround(bounds.left * kFramePerUnit)),
            static_cast<int>(std::lround(bounds.top * kFramePerUnit)),
            static_cast<int>(std::lround(bounds.right * kFramePerUnit)),
            static_cast<int>(std::lround(bounds.bottom * kFramePerUnit))});
  b.u32(kSignature);
  b.u32(0x00010000);  // version
  // Header, description, records and the 20-byte end record.
  const std::size_t total = kHeaderSize + d.size() + records_.size() + 20;
  b.u32(static_cast<std::uint32_t>(total));
  b.u32(recordCount_ + 2);  // with the header and the end record
  // At least 1 because slot 0 is the metafile itself; at most what the 16-bit field holds.
  b.u16(static_cast<std::uint16_t>(std::clamp(objectTableSize(), 1, 0xFFFF)));
  b.u16(0);
  b.u32(static_cast<std::uint32_t>(description.size()));
  // The description follows the header directly; an empty one has offset 0.
  b.u32(description.empty() ? 0 : static_cast<std::uint32_t>(kHeaderSize));
  b.u32(0);  // no palette
  b.i32(kMetafileReferenceDevice.pixels.width);
  b.i32(kMetafileReferenceDevice.pixels.height);
  b.i32(kMetafileReferenceDevice.millimetres.width);
  b.i32(kMetafileReferenceDevice.millimetres.height);
  b.u32(0);  // no pixel format
  b.u32(0);
  b.u32(0);  // no OpenGL records
  b.u32(kMetafileReferenceMicrometresX);
  b.u32(kMetafileReferenceMicrometresY);
  b.append(d.bytes());
  b.append(records_.bytes());
  // The end record: five 32-bit values, hence its size of 20.
  b.u32(kEof);
  b.u32(20);
  b.u32(0);   // no palette entries
  b.u32(16);  // where they would begin
  b.u32(20);  // size of this record, again
  return b.release();
}

void EmfWriter::writePen(int slot, const Pen& pen) {
  Record r(kCreatePen);
  r.params().u32(static_cast<std::uint32_t>(slot));
  r.params().u32(gdiPenStyle(pen.style));
  // The width goes out as a point whose y is 0.
  pointL(r.params(), {gdiPenWidth(pen), 0});
  r.params().u32(pen.colour.colourRef());
  emit(r);
}

void EmfWriter::writeBrush(int slot, const Brush& brush) {
  Record r(kCreateBrush);
  r.params().u32(static_cast<std::uint32_t>(slot));
  r.params().u32(gdiBrushStyle(brush.style));
  r.params().u32(brush.colour.colourRef());
  r.params().u32(0);  // no hatch
  emit(r);
}

void EmfWriter::writeFont(int slot, const Font& font) {
  Record r(kCreateFont);
  LittleEndianBytes& p = r.params();
  p.u32(static_cast<std::uint32_t>(slot));
  // Height, then width 0, then escapement and orientation both set from the font's escapement,
  // then weight.
  p.i32(font.height);
  p.i32(0);
  p.i32(font.escapement);
  p.i32(font.escapement);
  p.i32(font.weight);
  p.u8(font.italic ? 1 : 0);
  p.u8(0);
  p.u8(0);
  p.u8(kFontCharSet);
  p.u8(kFontOutPrecision);
  p.u8(kFontClipPrecision);
  p.u8(kFontQuality);
  p.u8(gdiPitchAndFamily(font));
  // Cut to 31 single-byte characters, each becoming one UTF-16 unit, so the 32-unit field always
  // keeps a closing NUL.
  const std::u16string face = cp1252ToUtf16(std::string_view(font.face).substr(0, kFaceNameChars - 1));
  utf16(p, face, kFaceNameChars);
  utf16(p, {}, kFullNameChars);
  utf16(p, {}, kStyleChars);
  for (int i = 0; i < 6; ++i) p.u32(0);  // version, style size, match, reserved, vendor, culture
  for (int i = 0; i < 10; ++i) p.u8(0);  // no panose classification
  p.u16(0);
  emit(r);
}

void EmfWriter::writeSelect(int slot) {
  Record r(kSelectObject);
  r.params().u32(static_cast<std::uint32_t>(slot));
  emit(r);
}

void EmfWriter::writeDelete(int slot) {
  Record r(kDeleteObject);
  r.params().u32(static_cast<std::uint32_t>(slot));
  emit(r);
}

void EmfWriter::writeTextColour(Rgb colour) {
  Record r(kSetTextColor);
  r.params().u32(colour.colourRef());
  emit(r);
}

void EmfWriter::writeTextAlign(TextAlign align) {
  Record r(kSetTextAlign);
  r.params().u32(gdiTextAlign(align));
  emit(r);
}

void EmfWriter::writeBackgroundMode(BackgroundMode mode) {
  Record r(kSetBkMode);
  r.params().u32(gdiBackgroundMode(mode));
  emit(r);
}

void EmfWriter::writeBackgroundColour(Rgb colour) {
  Record r(kSetBkColor);
  r.params().u32(colour.colourRef());
  emit(r);
}

// Every line begins where the last one ended or at a move, so including
// the ends of both takes in every point of the lines.
void EmfWriter::writeMoveTo(Point p) {
  Record r(kMoveTo);
  pointL(r.params(), p);
  emit(r);
  include(p, penMargin());
}

void EmfWriter::writeLineTo(Point p) {
  Record r(kLineTo);
  pointL(r.params(), p);
  emit(r);
  include(p, penMargin());
}

void EmfWriter::polyline(std::span<const Point> points) {
  // Fewer than two points emit nothing, not even the pen.
  if (points.size() < 2) return;
  usePen();
  // The record's box holds the bare points, while bounds_ gets the pen margin added.
  Rect box{points.front().x, points.front().y, points.front().x, points.front().y};
  for (Point p : points) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
    include(p, penMargin());
  }
  Record r(kPolyline);
  rectL(r.params(), box);
  r.params().u32(static_cast<std::uint32_t>(points.size()));
  for (Point p : points) pointL(r.params(), p);
  emit(r);
}

void EmfWriter::rectangle(const Rect& box) {
  usePen();
  useBrush();
  Record r(kRectangle);
  rectL(r.params(), box);
  emit(r);
  // An ellipse or rectangle adds its whole box to the bounds.
  includeBox(box);
}

void EmfWriter::ellipse(const Rect& box) {
  usePen();
  useBrush();
  Record r(kEllipse);
  rectL(r.params(), box);
  emit(r);
  includeBox(box);
}

void EmfWriter::arc(const Rect& box, Point start, Point end) {
  usePen();
  Record r(kArc);
  rectL(r.params(), box);
  pointL(r.params(), start);
  pointL(r.params(), end);
  emit(r);
  // The bounds take the whole box of the ellipse, whatever part of it the arc covers.
  includeBox(box);
}

void EmfWriter::setPixel(Point p, Rgb colour) {
  Record r(kSetPixel);
  pointL(r.params(), p);
  r.params().u32(colour.colourRef());
  emit(r);
  // No margin: a pixel is not drawn with the pen.
  include(p);
}

void EmfWriter::textOut(Point reference, std::string_view text) {
  // Empty text emits no record and no text state.
  if (text.empty()) return;
  useTextState();
  const std::u16string chars = cp1252ToUtf16(text);
  const std::vector<int> advances = characterAdvances(text);
  const std::vector<Point> corners = textCorners(reference, text);
  // The record's box spans the text's corners without margin, and bounds_ takes the same corners.
  Rect box{corners.front().x, corners.front().y, corners.front().x, corners.front().y};
  for (Point p : corners) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
    include(p);
  }

  LittleEndianBytes s;
  utf16(s, chars, chars.size());
  // Padded so the advances that follow start on a four-byte boundary.
  s.padTo(4);

  Record r(kTextOut);
  LittleEndianBytes& p = r.params();
  rectL(p, box);
  p.u32(1);  // compatible graphics mode
  p.f32(static_cast<float>(kFramePerUnit));
  p.f32(static_cast<float>(kFramePerUnit));
  pointL(p, reference);
  p.u32(static_cast<std::uint32_t>(chars.size()));
  p.u32(static_cast<std::uint32_t>(kTextRecordFixed));
  p.u32(0);                  // no clipping, no opaque box of its own
  rectL(p, {0, 0, -1, -1});  // no rectangle
  // Offset of the advances; "Hi" takes 4 bytes of string, so they start at 80.
  p.u32(static_cast<std::uint32_t>(kTextRecordFixed + s.size()));
  p.append(s.bytes());
  for (int advance : advances) p.i32(advance);
  emit(r);
}

void EmfWriter::drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  const std::optional<BitmapArea> area = bitmapArea(bitmap, source);
  // An area that gives nothing leaves records and bounds untouched.
  if (!area) return;
  const std::string dib = deviceIndependentBitmap(area->size, area->pixels);
  Record r(kStretchDiBits);
  LittleEndianBytes& p = r.params();
  // The bounds go out normalized, while the destination origin and size below keep dest as given.
  rectL(p, dest.normalized());
  p.i32(dest.left);
  p.i32(dest.top);
  // The source origin is 0,0 because the DIB already holds only the chosen area.
  p.i32(0);
  p.i32(0);
  p.i32(area->size.width);
  p.i32(area->size.height);
  p.u32(static_cast<std::uint32_t>(kStretchFixed));
  p.u32(static_cast<std::uint32_t>(kBitmapInfoHeaderSize));
  p.u32(static_cast<std::uint32_t>(kStretchFixed + kBitmapInfoHeaderSize));
  // The bits follow the bitmap header, so their size is the DIB minus that header.
  p.u32(static_cast<std::uint32_t>(dib.size() - kBitmapInfoHeaderSize));
  p.u32(0);  // colours are RGB values
  p.u32(kRasterCopy);
  p.i32(dest.width());
  p.i32(dest.height());
  p.append(dib);
  emit(r);
  // The bounds take the destination box, whatever the source size.
  includeBox(dest);
}

}  // namespace kalviro
