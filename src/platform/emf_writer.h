#pragma once
// A drawing device that writes an enhanced metafile: each primitive becomes
// a record, each change of pen, brush or font a created, selected and
// deleted object, each change of text colour, background or alignment its
// own record, written just before the primitive that needs it.  Texts go
// out as UTF-16 with the spacing of every character.
//
// The header describes the fixed 96-dpi reference device; the picture's
// bounds are those of what was drawn, and its frame the same area in
// hundredths of a millimetre on that device.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/metafile_device.h"

namespace kalviro {

class EmfWriter final : public MetafileDevice {
 public:
  // Slot 0 of the handle table is the metafile itself.
  explicit EmfWriter(DrawingDevice* reference = nullptr) : MetafileDevice(reference, 1) {}

  void setMapMode(int mode);
  // Window and viewport extents of the anisotropic mapping; equal ones map
  // a logical unit onto a unit of the reference device.
  void setWindowExtent(Size extent);
  void setViewportExtent(Size extent);

  // What was drawn so far, inclusive device units; nothing before the
  // first primitive.
  std::optional<Rect> drawnBounds() const { return bounds_; }

  // The file: header with the bounds of the drawing (or `emptyBounds` when
  // nothing was drawn), the description (UTF-16, NULs included as given),
  // the records and the end record.
  std::string file(std::u16string_view description, const Rect& emptyBounds) const;

  void polyline(std::span<const Point> points) override;
  void rectangle(const Rect& box) override;
  void ellipse(const Rect& box) override;
  void arc(const Rect& box, Point start, Point end) override;
  void setPixel(Point p, Rgb colour) override;
  void textOut(Point reference, std::string_view text) override;
  void drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) override;

 private:
  class Record;
  void emit(const Record& r);
  void writePen(int slot, const Pen& pen) override;
  void writeBrush(int slot, const Brush& brush) override;
  void writeFont(int slot, const Font& font) override;
  void writeSelect(int slot) override;
  void writeDelete(int slot) override;
  void writeTextColour(Rgb colour) override;
  void writeTextAlign(TextAlign align) override;
  void writeBackgroundMode(BackgroundMode mode) override;
  void writeBackgroundColour(Rgb colour) override;
  void writeMoveTo(Point p) override;
  void writeLineTo(Point p) override;
  void include(Point p, int margin = 0);
  void includeBox(const Rect& box);
  int penMargin() const { return (gdiPenWidth(state().pen) + 1) / 2; }

  LittleEndianBytes records_;
  std::uint32_t recordCount_ = 0;
  std::optional<Rect> bounds_;
};

}  // namespace kalviro
