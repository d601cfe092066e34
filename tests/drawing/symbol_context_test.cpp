/*
 * Checks SymbolContext, the interface symbol routines draw through, on a fixture view. It covers
 * the colour index the current element gets and how terminal dots, names and the update rectangle
 * map model points to device pixels. It also covers which font each output writes with. A request
 * of 0 means erasing and yields 0, 1 is black, 12 is grey for an inactive element, and level
 * colours come from the kind's own voltage field. Each test sets the current row and the requested
 * colour index before asking the context.
 */
#include "drawing/symbol_context.h"

#include <gtest/gtest.h>

#include "editor/editor_fixture.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;

// Sets the voltage field of a kind and asks the contract for the colour.
std::int32_t colourOf(EditorFixture& f, std::int32_t type, std::int32_t rowOffset, int column, std::string_view kv,
                      std::int32_t request = 1, std::int32_t inactive = 0) {
  // rowOffset picks the row of the element that holds the field; GEN and NET keep it one row below
  // the head.
  const std::int32_t h = f.add(type, 30, 30, 30, 30, 2);
  f.state.doc.table.param(h + rowOffset, column) = Param6::truncated(kv);
  // A non-zero column 8 on the head marks the element inactive.
  f.state.doc.table.attr(h, 8) = inactive;
  f.state.doc.table.curRow = h;
  // The requested colour: 0 erases, 1 asks for the element's own colour.
  f.state.view.colourIndex = request;
  return SymbolContext(f.view).elementColour();
}

TEST(SymbolContract, EachKindTakesItsLevelColourFromItsOwnVoltageField) {
  struct Case {
    std::int32_t type, rowOffset;
    int column;
  };
  const Case cases[] = {{GEN, 1, 3}, {BUS, 0, 1}, {LIN, 0, 6}, {LOD, 0, 8}, {NET, 1, 2},
                        {BRK, 0, 6}, {MOT, 0, 4}, {WDL, 0, 1}, {SER, 0, 6}};
  for (const Case& c : cases) {
    EditorFixture f;
    // 110 kV is the third default level, which gives 4.
    EXPECT_EQ(colourOf(f, c.type, c.rowOffset, c.column, "110"), 4) << c.type;  // 110 kV: slot 3
    // The same value one column over must leave the element black.
    EXPECT_EQ(colourOf(f, c.type, c.rowOffset, c.column == 9 ? 8 : c.column + 1, "110"), 1)
        << c.type << ": another field does not count";
  }
  // Kinds without a level colour.
  for (std::int32_t type : {MAC, TXT, PRB, MET}) {
    EditorFixture f;
    EXPECT_EQ(colourOf(f, type, 0, 1, "110"), 1) << type;
  }
}

TEST(SymbolContract, ErasingIsWhiteInactiveIsGreyAndAnUnreadableVoltageIsBlack) {
  EditorFixture f;
  // A request of 0 answers 0 whatever the voltage.
  EXPECT_EQ(colourOf(f, BUS, 0, 1, "110", 0), 0);
  EXPECT_EQ(colourOf(f, BUS, 0, 1, "110", 0, 1), 0) << "erasing ignores the element's state";
  EXPECT_EQ(colourOf(f, BUS, 0, 1, "110", 1, 1), 12) << "grey even with level colours on";
  EXPECT_EQ(colourOf(f, BUS, 0, 1, "abc"), 1);
  EXPECT_EQ(colourOf(f, BUS, 0, 1, ""), 1) << "a blank field is 0 kV: no level";
  EXPECT_EQ(colourOf(f, BUS, 0, 1, "0.4"), 11);
  // With level colours off, an active element is black and an inactive one still grey.
  f.state.options.levelsColoured = 0;
  EXPECT_EQ(colourOf(f, BUS, 0, 1, "110"), 1);
  EXPECT_EQ(colourOf(f, BUS, 0, 1, "110", 1, 1), 12);

  // A voltage field of the caller's choice (a transformer winding).
  f.state.options.levelsColoured = 1;
  // The previous call left the current element inactive; clearing column 8 lets the level colour
  // through, and 380 kV, the first level, gives 2.
  f.state.doc.table.attr(f.state.doc.table.curRow, 8) = 0;
  EXPECT_EQ(SymbolContext(f.view).colourForVoltage("380   "), 2);
}

TEST(SymbolContract, GeneratorOnTheLastRowsOfTheTableReadsNoSecondRow) {
  EditorFixture f;
  ElementTable& t = f.state.doc.table;
  // With one row left, the generator's head lands on the table's last row.
  t.rowsInUse = t.capacity() - 1;
  const std::int32_t h = t.appendElement(GEN, 1);  // its second row would lie beyond the table
  ASSERT_EQ(h, t.capacity());
  t.curRow = h;
  EXPECT_EQ(SymbolContext(f.view).elementColour(), 1);
}

TEST(SymbolContract, TerminalDotsAreFilledCirclesOfTheDotRadiusMappedCornerByCorner) {
  EditorFixture f;  // factor 0.87896
  f.plot(f.add(GEN, 30, 30, 30, 30));
  f.device.clear();
  SymbolContext ctx(f.view);
  // Corners are mapped one by one and rounded: 27 × 0.87896 = 23.73 gives 24, and 33 × 0.87896 =
  // 29.01 gives 29.
  ctx.terminalDot(30, 15, 4);
  const auto& p = f.device.primitives();
  ASSERT_EQ(p.size(), 1u);
  // (27, 12) to (33, 18) nominal: 23.7, 10.5, 29.0, 15.8 device.
  EXPECT_EQ(p[0].as<Primitive::Ellipse>()->box, (Rect{24, 11, 29, 16}));
  EXPECT_EQ(p[0].state.pen, f.view.pens().thin(4));
  EXPECT_EQ(p[0].state.brush, f.view.pens().brush(4));
  // The erase brush is selected again once the dot is filled.
  EXPECT_EQ(f.device.state().brush, f.view.pens().brush(0)) << "the erase brush again after filling";
}

// One writeName case: zoom, name option, the always flag, edit mode, output, the name shown
// before, the name to write, and the texts expected with their colours.
struct NameCase {
  const char* what;
  std::int32_t gridPitch;
  std::int32_t showNames;
  bool always;
  std::int32_t editMode;
  OutputKind output;
  const char* previous;
  std::string_view name;
  std::vector<std::pair<std::string, Rgb>> written;
};

TEST(SymbolContract, NamesFollowZoomOptionModeAndOutput) {
  const Rgb black = colours::kBlack;
  const NameCase cases[] = {
      {"insert mode writes the name", 15, 1, false, EDIT_INSERTING, OutputKind::Screen, "OLD", "BUS 1", {{"BUS 1", black}}},
      {"modify mode writes the name alone: nothing is wiped in white", 15, 1, false, EDIT_MODIFY,
       OutputKind::Screen, "OLD NAME", "NEW", {{"NEW", black}}},
      {"at 1:1.5 alike", 10, 1, false, EDIT_MODIFY, OutputKind::Screen, "ABCDEFGH", "X", {{"X", black}}},
      {"on paper alike", 15, 1, false, EDIT_MODIFY, OutputKind::Printer, "OLD", "NEW", {{"NEW", black}}},
      {"no names at 1:3", 5, 1, false, EDIT_INSERTING, OutputKind::Screen, "", "NEW", {}},
      {"not while names are hidden", 15, 0, false, EDIT_INSERTING, OutputKind::Screen, "", "NEW", {}},
      {"the busbar's node name ignores the option", 15, 0, true, EDIT_INSERTING, OutputKind::Screen, "", "K1",
       {{"K1", black}}},
      {"but not the zoom", 5, 0, true, EDIT_INSERTING, OutputKind::Screen, "", "K1", {}},
      {"a blank name writes nothing", 15, 1, false, EDIT_INSERTING, OutputKind::Screen, "", "        ", {}},
      {"nor an empty text's NUL", 15, 1, false, EDIT_MODIFY, OutputKind::Screen, "", std::string_view("\0       ", 8),
       {}},
  };
  for (const NameCase& c : cases) {
    EditorFixture f;
    f.state.view.gridPitch = c.gridPitch;
    f.state.options.showNames = c.showNames;
    f.state.edit.editMode = c.editMode;
    f.state.edit.previousName = Name8::truncated(c.previous);
    f.view.output().kind = c.output;
    f.state.doc.table.curRow = f.add(BUS, 30, 30, 60, 30);
    f.state.view.colourIndex = 1;
    SymbolContext ctx(f.view);
    ctx.writeName(30, 15, HAlign::Centre, c.name, c.always);
    std::vector<std::pair<std::string, Rgb>> written;
    for (const auto& p : f.device.primitives()) {
      const auto* t = p.as<Primitive::Text>();
      ASSERT_NE(t, nullptr);
      written.emplace_back(t->text, p.state.textColour);
      // 30 and 15 map to 26.4 and 13.2 device pixels.
      EXPECT_EQ(t->reference, (Point{26, 13})) << c.what;
      EXPECT_EQ(p.state.textAlign, (TextAlign{HAlign::Centre, VAlign::Top})) << c.what;
      EXPECT_EQ(p.state.backgroundMode, BackgroundMode::Transparent) << c.what;
    }
    EXPECT_EQ(written, c.written) << c.what;
    // Text is written transparently, and the background mode is opaque again after every call,
    // even one that writes nothing.
    EXPECT_EQ(f.device.state().backgroundMode, BackgroundMode::Opaque) << c.what;
  }
}

TEST(SymbolContract, NamesAreBlackWhateverTheSymbolsColourAndWhiteWhenErasing) {
  EditorFixture f;
  const std::int32_t h = f.add(BUS, 30, 30, 60, 30);
  f.state.doc.table.param(h, 1) = Param6::truncated("110");
  f.state.doc.table.curRow = h;
  f.state.view.colourIndex = 1;
  SymbolContext ctx(f.view);
  // The element's level colour is 4, yet its name below is written black.
  EXPECT_EQ(ctx.elementColour(), 4);
  ctx.writeName(0, 0, HAlign::Left, "B1");
  f.state.view.colourIndex = 0;
  ctx.writeName(0, 0, HAlign::Left, "B1");
  const auto& p = f.device.primitives();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].state.textColour, colours::kBlack);
  EXPECT_EQ(p[1].state.textColour, colours::kWhite);
}

TEST(SymbolContract, UpdateRectIsTheNeighbourhoodKeptInsideTheArea) {
  EditorFixture f;  // surface 800 x 600, factor 0.87896
  f.state.doc.table.curRow = f.add(GEN, 30, 30, 30, 30);
  SymbolContext ctx(f.view);
  ctx.setUpdateRectAround(100, 100, 200, 120, 2);  // (70, 70) to (230, 150) nominal
  // Each side is widened by 30 nominal for an argument of 2 before mapping to pixels.
  EXPECT_EQ(f.view.updateRect(), (Rect{62, 62, 203, 133}));
  ctx.setUpdateRectAround(10, 10, 900, 700, 6);
  // The wider margin pushes the box past every edge, so it is clipped to the 800 × 600 surface.
  EXPECT_EQ(f.view.updateRect(), (Rect{0, 0, 800, 600}));
}

TEST(SymbolContract, UpwardsTextTakesTheRotatedFontOfTheOutput) {
  EditorFixture f;
  f.state.doc.table.curRow = f.add(MOT, 30, 30, 30, 30);
  SymbolContext ctx(f.view);
  EXPECT_EQ(ctx.upwardsFont(), f.view.fonts().screenRotated);
  f.view.output().kind = OutputKind::Clipboard;
  // Clipboard output uses the metafile's rotated font.
  EXPECT_EQ(ctx.upwardsFont(), f.view.fonts().metafileRotated);
  f.view.output().kind = OutputKind::Printer;
  EXPECT_EQ(ctx.upwardsFont(), f.view.fonts().printerRotated);
  EXPECT_EQ(ctx.normalFont(), f.view.fonts().printer);
}

}  // namespace
}  // namespace kalviro
