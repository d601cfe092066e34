#pragma once
// Parameters > Colour selection: the ten nominal voltages of the levels and
// the ten level colours, edited as working copies that reach the drawing
// only on OK.  This is the logic; the dialog is editor/qt/colour_dialog.

#include <array>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "drawing/editor_view.h"
#include "platform/drawing_device.h"

namespace kalviro {

// Caption and column headings of the dialog (Windows-1252).
struct ColourDialogTexts {
  std::string_view caption;
  std::string_view voltageHeading;
  std::string_view colourHeading;
};
ColourDialogTexts colourDialogTexts(Language language);

// Caption of a row's colour chooser, in every language: "Farbauswahl",
// the voltage six wide with one decimal in characters 13 to 18, " kV".
std::string paletteTitle(double kv);

// The dialog's working copies: row i holds level i's voltage and the
// colour of slot i + 1.
struct ColourSelection {
  std::array<double, 10> kv{};
  std::array<Rgb, 10> colour{};
};

ColourSelection currentColourSelection(const AppState& state);

// OK: the levels and colours take the copies, the pens are made again and
// everything is redrawn (also when nothing changed).  The configuration
// file is not written and the drawing is not marked modified.
int applyColourSelection(EditorView& view, const ColourSelection& selection);

}  // namespace kalviro
