/*
 * Turns the drawing state and bitmaps into the byte fields that two metafile writers share, and
 * provides the base writer that derived formats build on. Helper functions map pens, brushes,
 * alignment and background to numeric codes and write values little-endian, while ObjectSlots
 * hands out object numbers the way a player reuses them. MetafileDevice remembers what it last
 * wrote for pen, brush, font, colours, alignment, background and current position, so each use
 * call emits records through the derived write hooks only on change. Text is measured on the
 * reference device or on a recorder created on first need.
 */
#include "platform/metafile_device.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "text/paths.h"
#include "platform/recording_device.h"

namespace kalviro {

// Low byte first: 0x1234 is stored as 0x34 then 0x12.
void LittleEndianBytes::u16(std::uint16_t v) {
  bytes_.push_back(static_cast<char>(v & 0xFFu));
  bytes_.push_back(static_cast<char>(v >> 8));
}

void LittleEndianBytes::u32(std::uint32_t v) {
  // Shifts by 0, 8, 16 and 24 bits, so 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// Writes the float's bit pattern unchanged as a 32-bit word.
void LittleEndianBytes::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void LittleEndianBytes::padTo(std::size_t multiple) {
  while (bytes_.size() % multiple != 0) bytes_.push_back('\0');
}

// Overwrites four bytes already written, such as a size known only after the body; at() throws
// std::out_of_range past the end.
void LittleEndianBytes::patchU32(std::size_t offset, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

std::uint16_t gdiPenStyle(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return 0;
    case PenStyle::Dotted: return 2;
    // Null leaves the switch and takes the value below.
    case PenStyle::Null: break;
  }
  return 5;
}

int gdiPenWidth(const Pen& pen) {
  if (pen.style == PenStyle::Dotted) return 1;
  // Other pens are at least one unit wide, while a null pen may stay zero: solid width 0 gives 1,
  // null width 0 gives 0, width 3 stays 3.
  return std::max(pen.width, pen.style == PenStyle::Null ? 0 : 1);
}

std::uint16_t gdiBrushStyle(BrushStyle style) { return style == BrushStyle::Hollow ? 1 : 0; }

std::uint16_t gdiTextAlign(TextAlign align) {
  // The horizontal and vertical codes are ORed together: centre with baseline gives 6 | 24 = 30,
  // and left with top gives 0.
  std::uint16_t flags = 0;
  switch (align.horizontal) {
    case HAlign::Left: break;
    case HAlign::Centre: flags |= 6; break;
    case HAlign::Right: flags |= 2; break;
  }
  switch (align.vertical) {
    case VAlign::Top: break;
    case VAlign::Baseline: flags |= 24; break;
    case VAlign::Bottom: flags |= 8; break;
  }
  return flags;
}

std::uint16_t gdiBackgroundMode(BackgroundMode mode) { return mode == BackgroundMode::Transparent ? 1 : 2; }

std::uint8_t gdiPitchAndFamily(const Font& font) {
  // The face is compared without regard to ASCII case, so "arial" matches too.
  return sameIgnoringAsciiCase(font.face, "Arial") ? 0x20 : 0x00;
}

std::int16_t clampToInt16(std::int64_t v) {
  // For example, 40000 becomes 32767 and -40000 becomes -32768.
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

int ObjectSlots::take() {
  // Finds the lowest free index: with used_ = {true, false, true} and first_ 0, slot 1 is reused.
  auto free = std::find(used_.begin(), used_.end(), false);
  const int index = static_cast<int>(free - used_.begin());
  // With no gap, the table grows by one entry at its end.
  if (free == used_.end())
    used_.push_back(true);
  else
    *free = true;
  // Never shrinks, so it keeps the highest slot ever handed out plus one, even after releases.
  tableSize_ = std::max(tableSize_, first_ + index + 1);
  return first_ + index;
}

void ObjectSlots::release(int slot) {
  const int index = slot - first_;
  // Slots below first_ or never taken are ignored.
  if (index >= 0 && index < static_cast<int>(used_.size())) used_[static_cast<std::size_t>(index)] = false;
}

std::string deviceIndependentBitmap(Size size, const std::vector<Rgb>& pixels) {
  // Negative sizes count as zero, which gives a header with no rows.
  const auto width = static_cast<std::size_t>(std::max(size.width, 0));
  const auto height = static_cast<std::size_t>(std::max(size.height, 0));
  // Three bytes per pixel, rounded up to a multiple of four: width 5 gives 15 bytes, padded to 16.
  const std::size_t stride = (width * 3 + 3) / 4 * 4;
  LittleEndianBytes b;
  b.u32(kBitmapInfoHeaderSize);
  b.i32(size.width);
  b.i32(size.height);  // positive: rows from the bottom up
  b.u16(1);            // planes
  b.u16(24);           // bits per pixel
  b.u32(0);            // no compression
  // Stride times height, for example 16 * 3 = 48 for a 5 x 3 bitmap.
  b.u32(static_cast<std::uint32_t>(stride * height));
  b.i32(0);  // no resolution given
  b.i32(0);
  b.u32(0);  // no colour table
  b.u32(0);
  // Counts row down from height - 1 to 0, so the bottom row of the top-first input is written
  // first; testing before the decrement stops before the unsigned index wraps.
  for (std::size_t row = height; row-- > 0;) {
    for (std::size_t x = 0; x < width; ++x) {
      // Expects pixels to hold width * height entries.
      const Rgb c = pixels[row * width + x];
      // Stored in blue, green, red order.
      b.u8(c.b);
      b.u8(c.g);
      b.u8(c.r);
    }
    b.padTo(4);
  }
  return b.release();
}

std::optional<BitmapArea> bitmapArea(const Bitmap& bitmap, const Rect& source) {
  if (bitmap.isNull()) return std::nullopt;
  const Size size = bitmap.size();
  std::vector<Rgb> all = bitmap.image()->pixels();
  // Only images whose pixels match their size (no device pixel ratio).
  if (all.empty() || all.size() != static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height))
    return std::nullopt;
  // Clipped to the bitmap: source (-5, -5, 10, 10) on an 8 x 6 bitmap leaves (0, 0, 8, 6).
  const Rect s = source.normalized();
  const Rect area{std::max(s.left, 0), std::max(s.top, 0), std::min(s.right, size.width),
                  std::min(s.bottom, size.height)};
  // A source lying wholly outside the bitmap ends here.
  if (area.isEmpty()) return std::nullopt;
  BitmapArea out;
  out.size = area.size();
  out.pixels.reserve(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()));
  // Copies row by row from the top, the order that deviceIndependentBitmap expects.
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      out.pixels.push_back(all[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                               static_cast<std::size_t>(x)]);
  return out;
}

MetafileDevice::MetafileDevice(DrawingDevice* reference, int firstSlot) : reference_(reference), slots_(firstSlot) {}

MetafileDevice::~MetafileDevice() = default;

DrawingDevice& MetafileDevice::measurer() const {
  if (reference_ != nullptr) return *reference_;
  // Created once and kept for later measurements; it is mutable so that const measuring can create
  // it.
  if (!fallback_) fallback_ = std::make_unique<RecordingDevice>(kMetafileReferenceDevice);
  return *fallback_;
}

Size MetafileDevice::textExtent(std::string_view text) const {
  DrawingDevice& m = measurer();
  const StateSaver keep(m);
  // Measures in the metafile's current font, not in the font the reference device holds.
  m.setFont(state().font);
  return m.textExtent(text);
}

FontMetrics MetafileDevice::fontMetrics() const {
  DrawingDevice& m = measurer();
  const StateSaver keep(m);
  m.setFont(state().font);
  return m.fontMetrics();
}

Bitmap MetafileDevice::loadBitmap(const std::filesystem::path& file) { return measurer().loadBitmap(file); }

void MetafileDevice::selectReplacing(int& slot, int created) {
  writeSelect(created);
  // A negative slot means nothing was selected yet, so the first pen, brush or font is only
  // selected.
  if (slot >= 0) {
    writeDelete(slot);
    // Released after its delete record, so the next take reuses this slot.
    slots_.release(slot);
  }
  slot = created;
}

void MetafileDevice::usePen() {
  const Pen& pen = state().pen;
  // pen_ is empty until the first call, so the first primitive always writes a pen.
  if (pen_ == pen) return;
  const int created = slots_.take();
  writePen(created, pen);
  selectReplacing(penSlot_, created);
  pen_ = pen;
  // The gaps of a dotted line show the background in opaque mode.
  if (pen.style == PenStyle::Dotted) useBackground();
}

void MetafileDevice::useBrush() {
  const Brush& brush = state().brush;
  if (brush_ == brush) return;
  const int created = slots_.take();
  writeBrush(created, brush);
  selectReplacing(brushSlot_, created);
  brush_ = brush;
}

void MetafileDevice::useBackground() {
  // Mode and colour are compared separately, so a change in either writes only its own record.
  if (backgroundMode_ != state().backgroundMode) {
    writeBackgroundMode(state().backgroundMode);
    backgroundMode_ = state().backgroundMode;
  }
  if (backgroundColour_ != state().backgroundColour) {
    writeBackgroundColour(state().backgroundColour);
    backgroundColour_ = state().backgroundColour;
  }
}

void MetafileDevice::useTextState() {
  if (font_ != state().font) {
    const int created = slots_.take();
    writeFont(created, state().font);
    selectReplacing(fontSlot_, created);
    font_ = state().font;
  }
  if (textColour_ != state().textColour) {
    writeTextColour(state().textColour);
    textColour_ = state().textColour;
  }
  if (textAlign_ != state().textAlign) {
    writeTextAlign(state().textAlign);
    textAlign_ = state().textAlign;
  }
  useBackground();
}

void MetafileDevice::drawLine(Point from, Point to) {
  usePen();
  // position_ starts empty, so the first line always moves: (0,0)-(5,5) then (5,5)-(9,2) writes
  // move, line, line.
  if (position_ != from) writeMoveTo(from);
  writeLineTo(to);
  position_ = to;
}

std::vector<int> MetafileDevice::characterAdvances(std::string_view text) const {
  std::vector<int> advances;
  advances.reserve(text.size());
  int before = 0;
  // Each advance is the growth of the prefix width: if "a" measures 7 and "ab" 15, the advances
  // are 7 and 8. A text of n bytes takes n measurements, and an empty text gives an empty list.
  for (std::size_t i = 1; i <= text.size(); ++i) {
    const int upTo = textExtent(text.substr(0, i)).width;
    advances.push_back(upTo - before);
    before = upTo;
  }
  return advances;
}

std::vector<Point> MetafileDevice::textCorners(Point reference, std::string_view text) const {
  const std::array<Point, 4> corners =
      textBoxCorners(reference, textExtent(text).width, fontMetrics(), state().textAlign, state().font.escapement);
  return {corners.begin(), corners.end()};
}

}  // namespace kalviro
