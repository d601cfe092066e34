/*
 * Checks the tap-changer arrow that REGELUNG draws across a winding circle and the tap-position
 * text it adds beside it. The position comes from a load-flow table GRID.LFR stored next to the
 * drawing GRID.KVR. TapFixture controls the ages of the two files and the saved-state stamp, so
 * each test can make the table current or stale. The text appears only when load-flow results are
 * selected, the zoom is above the smallest, the drawing is unchanged since its save, the table is
 * not older than the save and lists the transformer. GETTAP reads the same table for the current
 * row's element.
 */
#include "elements/transformers/tap_changer.h"

#include <fstream>
#include <gtest/gtest.h>

#include "core/files/modified_state.h"
#include "elements/transformers/transformer_fixture.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::shapeText;
using testing_support::TempDir;
using testing_support::TransformerFixture;
using Shapes = std::vector<std::string>;

// A drawing GRID.KVR saved in a temporary folder, its load-flow table
// GRID.LFR (the fixture made from the tap-position section) written
// `tableAge` seconds after the save, and a two-winding transformer named
// `name` as the current element.
struct TapFixture : TransformerFixture {
  TempDir tmp;
  fs::path drawing = tmp.path() / "GRID.KVR";
  fs::path lfr = tmp.path() / "GRID.LFR";
  std::int32_t h = 0;

  explicit TapFixture(std::string_view name = "T1", int tableAge = 0) {
    // Writing the drawing file gives it a modification time that the table's time and the saved
    // stamp are set against.
    std::ofstream(drawing) << "drawing";
    fs::copy_file(fs::path(KALVIRO_TEST_DATA_DIR) / "result_tables" / "tap_positions.lfr", lfr);
    // A positive tableAge makes the table newer than the drawing, and a negative time makes it
    // older.
    fs::last_write_time(lfr, fs::last_write_time(drawing) + std::chrono::seconds(tableAge));
    state.file.drawingPath = drawing.string();
    // Marks the state as saved with the drawing's current stamp. Without this, the test treats the
    // drawing as changed since its save and shows no position.
    markSaved(state, fileResultStamp(drawing.string()).value());
    h = placeTransformer(TRF, 0);
    set(h, TRF_NAME, name);
    // GETTAP reads the element of the current row, so the transformer has to be made current.
    table().curRow = h;
  }

  // REGELUNG at (300, 300) and what it drew.
  Shapes arrow(std::int32_t axis, std::int32_t side, std::int32_t colour = 1) {
    device.clear();
    // REGELUNG takes its colour from the view state, not from an argument.
    state.view.colourIndex = colour;
    REGELUNG(SymbolContext(view), 300, 300, axis, side);
    Shapes out;
    for (const Primitive& p : device.primitives()) out.push_back(shapeText(p));
    return out;
  }
};

TEST(TapChanger, ArrowAcrossTheCircleByAxisAndSide) {
  const struct {
    std::int32_t axis, side;
    Shapes expected;
  } cases[] = {
      {2, -1, {"Line (288,321)->(294,279)", "Line (294,279)->(295,285)", "Line (294,279)->(290,284)"}},
      {2, 1, {"Line (312,321)->(306,279)", "Line (306,279)->(305,285)", "Line (306,279)->(310,284)"}},
      {1, 1, {"Line (279,312)->(321,306)", "Line (321,306)->(315,305)", "Line (321,306)->(316,310)"}},
      {1, -1, {"Line (279,288)->(321,294)", "Line (321,294)->(315,295)", "Line (321,294)->(316,290)"}},
      // Any axis but 1 counts as 2, any side that is not positive as -1.
      {0, 0, {"Line (288,321)->(294,279)", "Line (294,279)->(295,285)", "Line (294,279)->(290,284)"}},
      {7, 5, {"Line (312,321)->(306,279)", "Line (306,279)->(305,285)", "Line (306,279)->(310,284)"}},
  };
  for (const auto& c : cases) {
    TapFixture f("NOTAP");
    EXPECT_EQ(f.arrow(c.axis, c.side), c.expected) << c.axis << ", " << c.side;
  }
}

TEST(TapChanger, TapPositionBesideTheArrowFromTheCurrentLoadFlowTable) {
  const struct {
    std::int32_t axis, side;
    std::string_view text;  // the arrow's three lines come first
    HAlign align;
  } cases[] = {
      {2, -1, "Text (291,323) \"(-3)\"", HAlign::Right},
      {2, 1, "Text (312,323) \"(-3)\"", HAlign::Left},
      {1, 1, "Text (276,305) \"(-3)\"", HAlign::Right},
      {1, -1, "Text (276,281) \"(-3)\"", HAlign::Right},
  };
  for (const auto& c : cases) {
    TapFixture f("T1");
    const Shapes s = f.arrow(c.axis, c.side);
    ASSERT_EQ(s.size(), 4u);
    // The text is the fourth primitive. It is right-aligned beside the arrow except for axis 2,
    // side 1, where it is left-aligned to the right of the shaft.
    EXPECT_EQ(s[3], c.text);
    const Primitive& text = f.device.primitives()[3];
    EXPECT_EQ(text.state.textAlign, (TextAlign{c.align, VAlign::Top}));
    EXPECT_EQ(text.state.textColour, f.view.pens().textColour(1));
    EXPECT_EQ(text.state.backgroundMode, BackgroundMode::Transparent);
    // The background goes transparent for the text and then back to opaque.
    EXPECT_EQ(f.device.state().backgroundMode, BackgroundMode::Opaque) << "opaque again afterwards";
  }
}

TEST(TapChanger, TextAnchorIsCutNotRoundedToDeviceUnits) {
  TapFixture f("T1");
  f.view.output().devFac = screenFactors(testing_support::kPerMm96);  // 0.87896
  const Shapes s = f.arrow(2, -1);
  ASSERT_EQ(s.size(), 4u);
  // (291, 323) nominal: 255.78 and 283.9 device units.
  EXPECT_EQ(s[3], "Text (255,283) \"(-3)\"");
}

TEST(TapChanger, OnlyTheArrowWithoutCurrentLoadFlowResultsOrAtTheSmallestZoom) {
  struct Case {
    const char* what;
    void (*change)(TapFixture&);
  };
  // Each case removes one condition for showing the position, so only the arrow's three lines
  // remain.
  const Case cases[] = {
      {"short-circuit results shown", [](TapFixture& f) { f.state.options.resultKindMarks = {0, 1, 0}; }},
      {"zoom 1:3", [](TapFixture& f) { f.state.view.gridPitch = 5; }},
      {"the drawing changed since its save", [](TapFixture& f) { UNSAVED(f.state); }},
      {"a table older than the save",
       [](TapFixture& f) { fs::last_write_time(f.lfr, fs::last_write_time(f.drawing) - std::chrono::seconds(1)); }},
      {"no table", [](TapFixture& f) { fs::remove(f.lfr); }},
      {"not listed", [](TapFixture& f) { f.set(f.h, TRF_NAME, "T7"); }},
  };
  for (const Case& c : cases) {
    TapFixture f("T1");
    c.change(f);
    EXPECT_EQ(f.arrow(2, -1).size(), 3u) << c.what;
  }
}

TEST(TapChanger, ErasingWritesTheTextInWhite) {
  TapFixture f("T1");
  f.arrow(2, -1, 0);
  const auto texts = f.recorded<Primitive::Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].state.textColour, f.view.pens().textColour(0));
}

TEST(TapChanger, GettapGivesThePositionInParentheses) {
  const struct {
    std::string_view name;
    std::string_view text;
  } cases[] = {
      {"T1", "(-3)"}, {"T2", "(1234)"}, {"T10", "(+2)"}, {"TX", "()"}, {"T5", ""}, {"T9", "(7)"}, {"T3", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    // The table is 3 seconds newer than the save. Names the table does not give a position for,
    // including the empty name, yield an empty string rather than empty parentheses.
    TapFixture f(c.name, 3);
    EXPECT_EQ(GETTAP(f.state), c.text) << c.name;
  }
  TapFixture none("T1");
  // Row 0 is no element, so there is no name to look up.
  none.table().curRow = 0;
  EXPECT_EQ(GETTAP(none.state), "");
}

}  // namespace
}  // namespace kalviro
