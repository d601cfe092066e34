/*
 * Moves the ten level voltages and colours between the application state and the dialog's working
 * copies, and supplies the dialog's texts. applyColourSelection writes every slot back, then calls
 * CREATEPENS before GITTER and returns GITTER's result.
 */
#include "editor/colour_selection.h"

#include "text/fortran_number.h"

namespace kalviro {

ColourDialogTexts colourDialogTexts(Language language) {
  switch (language) {
    case Language::German: return {"Farben", "  U [kV]", "Farbauswahl"};
    case Language::French: return {"Selection couleur", "  U [kV]", "Couleur"};
    case Language::Portuguese: return {"Sele\xE7\xE3o de Cor", "  U [kV]", "Cor"};
    default: return {"Colour Selection", "  U [kV]", "Colour"};
  }
}

std::string paletteTitle(double kv) {
  std::string title = "Farbauswahl        kV";
  // Index 12 with length 6 covers the blanks between the word and "kV". The title keeps its length
  // when the number's text is six characters wide.
  title.replace(12, 6, fortran::writeF(static_cast<float>(kv), 6, 1));
  return title;
}

ColourSelection currentColourSelection(const AppState& state) {
  ColourSelection s;
  for (int i = 1; i <= VoltageLevelList::kSlots; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    s.kv[k] = state.doc.levels.slot(i).kv;
    // The configuration stores the colour as int32. It is read as unsigned and written back the
    // same way.
    s.colour[k] = Rgb::fromColourRef(static_cast<std::uint32_t>(state.config.levelColours[k]));
  }
  return s;
}

int applyColourSelection(EditorView& view, const ColourSelection& selection) {
  AppState& s = view.state();
  for (int i = 1; i <= VoltageLevelList::kSlots; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    s.doc.levels.slot(i).kv = static_cast<float>(selection.kv[k]);
    s.config.levelColours[k] = static_cast<std::int32_t>(selection.colour[k].colourRef());
  }
  view.CREATEPENS();
  return view.GITTER();
}

}  // namespace kalviro
