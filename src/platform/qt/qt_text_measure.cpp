/*
 * Measures text with the QFontMetrics of one font, converting the Windows-1252 bytes into a
 * QString before Qt measures them.
 */
#include "platform/qt/qt_text_measure.h"

#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

QtTextMeasure::QtTextMeasure(const QFont& font) : metrics_(font) {}

int QtTextMeasure::textWidth(std::string_view text) const { return metrics_.horizontalAdvance(cp1252ToQString(text)); }

int QtTextMeasure::averageCharWidth() const { return metrics_.averageCharWidth(); }

}  // namespace kalviro
