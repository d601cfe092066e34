#pragma once
// Measures text in one font for layouts computed outside the widgets (the
// width of the labels of a dialog in character units).  The Qt backend
// measures with a real font; tests use a fixed rule.

#include <string_view>

namespace kalviro {

class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Advance width in pixels of Windows-1252 text.
  virtual int textWidth(std::string_view text) const = 0;
  // The font's average character width in pixels (0 when unknown).
  virtual int averageCharWidth() const = 0;
};

}  // namespace kalviro
