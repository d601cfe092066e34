#pragma once
// What printing, metafiles and the clipboard picture share: the extent of
// the drawing, the switch of the editor's output to another device and
// back, and the pass that draws every element once.

#include <cstdint>
#include <optional>

#include "drawing/editor_view.h"

namespace kalviro {

// The smallest and largest x and y (ATTR columns 4-7) over the live
// elements; nothing for a drawing without any.
struct DrawingExtent {
  std::int32_t xmin = 0;
  std::int32_t ymin = 0;
  std::int32_t xmax = 0;
  std::int32_t ymax = 0;
};
std::optional<DrawingExtent> drawingExtent(const ElementTable& table);

// Points the editor at an output device for its lifetime: output kind,
// device and device factors, the grid pitch 15 and the dot radius of 1:1
// (output looks the same at every zoom), pens made for the device, the
// given fonts.  On leaving it puts back what the screen had (output,
// grid pitch, dot radius, scroll origin, CUR_ROW) and makes the screen's
// pens and fonts again, whatever happened in between.
class OutputSwitch {
 public:
  OutputSwitch(EditorView& view, OutputKind kind, DrawingDevice& device, DeviceFactors factors,
               const FontSet& fonts);
  ~OutputSwitch();
  OutputSwitch(const OutputSwitch&) = delete;
  OutputSwitch& operator=(const OutputSwitch&) = delete;

 private:
  EditorView& view_;
  OutputState output_;
  std::int32_t gridPitch_;
  std::int32_t dotRadius_;
  std::int32_t scrollX_;
  std::int32_t scrollY_;
  std::int32_t curRow_;
};

// Draws every live element once in row order with COLOUR_IDX 1, the
// normal font of the output selected first.
void drawEveryElement(EditorView& view);

}  // namespace kalviro
