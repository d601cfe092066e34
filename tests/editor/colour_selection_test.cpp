/*
 * Tests the colour selection: the dialog texts chosen by language, a palette title that puts a
 * voltage into a fixed-width field, and the round trip of reading the current levels and colours,
 * changing one, applying it and checking that the document levels, configured colours, pens and
 * element colours follow and that the view is redrawn.
 */
#include "editor/colour_selection.h"

#include <gtest/gtest.h>

#include "editor/editor_fixture.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;

TEST(ColourSelection, DialogTextsByLanguage) {
  EXPECT_EQ(colourDialogTexts(Language::German).caption, "Farben");
  EXPECT_EQ(colourDialogTexts(Language::German).colourHeading, "Farbauswahl");
  EXPECT_EQ(colourDialogTexts(Language::French).caption, "Selection couleur");
  EXPECT_EQ(colourDialogTexts(Language::Portuguese).caption, "Sele\xE7\xE3o de Cor");
  EXPECT_EQ(colourDialogTexts(Language::Polish).caption, "Colour Selection");
  EXPECT_EQ(colourDialogTexts(Language::English).colourHeading, "Colour");
  EXPECT_EQ(colourDialogTexts(Language::French).voltageHeading, "  U [kV]");
}

// After the word and one blank, the voltage fills a six-character field with one decimal; a value
// too wide for the field, such as 123456.0, is shown as six asterisks.
TEST(ColourSelection, PaletteTitleCarriesTheVoltageInCharactersThirteenToEighteen) {
  // 110 kV: two blanks after the word, "110.0", a blank and "kV".
  EXPECT_EQ(paletteTitle(110.0), "Farbauswahl  110.0 kV");
  EXPECT_EQ(paletteTitle(0.4), "Farbauswahl    0.4 kV");
  EXPECT_EQ(paletteTitle(-10.0), "Farbauswahl  -10.0 kV");
  EXPECT_EQ(paletteTitle(123456.0), "Farbauswahl ****** kV");
}

TEST(ColourSelection, OkTakesLevelsAndColoursRemakesThePensAndRedraws) {
  EditorFixture f;
  const std::int32_t bus = f.add(BUS, 30, 30, 90, 30);
  f.state.doc.table.param(bus, 1) = Param6::truncated("15");

  ColourSelection s = currentColourSelection(f.state);
  EXPECT_DOUBLE_EQ(s.kv[0], 380.0);
  EXPECT_DOUBLE_EQ(s.kv[9], 0.4f);
  EXPECT_EQ(s.colour[0], (Rgb{255, 0, 0}));

  s.kv[2] = 15.0;
  s.colour[2] = Rgb{1, 2, 3};
  // Index 2 of the selection is checked against level slot 3 and thin pen 4, and the busbar at 15
  // kV then resolves to colour 4.
  EXPECT_EQ(applyColourSelection(f.view, s), 2);
  EXPECT_EQ(f.state.doc.levels.slot(3).kv, 15.0f);
  EXPECT_EQ(f.state.config.levelColours[2], colourRef(1, 2, 3));
  EXPECT_EQ(f.view.pens().thin(4).colour, (Rgb{1, 2, 3}));
  EXPECT_FALSE(f.device.primitives().empty()) << "redrawn";

  // The new level decides the busbar's colour at once.
  SymbolContext ctx(f.view);
  f.state.doc.table.curRow = bus;
  f.state.view.colourIndex = 1;
  EXPECT_EQ(ctx.elementColour(), 4);

  // Nothing changed still redraws.
  f.device.clear();
  applyColourSelection(f.view, currentColourSelection(f.state));
  EXPECT_FALSE(f.device.primitives().empty());
}

}  // namespace
}  // namespace kalviro
