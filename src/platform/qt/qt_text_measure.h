#pragma once
// Text measurement with a Qt font, at the size it has on the screen.

#include <QFont>
#include <QFontMetrics>

#include "platform/text_measure.h"

namespace kalviro {

class QtTextMeasure : public TextMeasure {
 public:
  // The font of the dialog whose labels are measured.
  explicit QtTextMeasure(const QFont& font);
  int textWidth(std::string_view text) const override;
  int averageCharWidth() const override;

 private:
  QFontMetrics metrics_;
};

}  // namespace kalviro
