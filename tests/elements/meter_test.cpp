#include "elements/meter.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "core/files/modified_state.h"
#include "editor/drawing_output.h"
#include "editor/metafile_output.h"
#include "editor/printing.h"
#include "core/results/meter_fields.h"
#include "elements/element_kinds.h"
#include "elements/meter_kind.h"
#include "elements/switchgear_fixture.h"
#include "platform/metafile_device.h"
#include "platform/scripted_interaction.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using Shapes = std::vector<std::string>;
using testing_support::describe;

// The screen of the symbol tests: 4.3 pixels per millimetre, so a nominal
// pixel is a device pixel and the box's text of 8 points at 1:1 is
// INT(8/72 * 15 * 4.3 * 25.4 / 15) = 12 pixels high, lines 1.2 * 12
// apart.  The recorder measures each byte of it round(0.6 * 12) = 7 wide.
struct MeterFixture : testing_support::SwitchgearFixture {
  testing_support::TempDir tmp;
  fs::path drawing = tmp.path() / "GRID.KVR";

  MeterFixture() {
    registerMeterSymbols(symbols);
    state.file.drawingPath = drawing.string();
    std::ofstream(drawing) << "drawing";
    state.file.stamp = fileResultStamp(drawing.string()).value();
  }

  // A meter with its connection point at (x, y) model units.
  std::int32_t meter(std::int32_t x, std::int32_t y, std::int32_t orient, const char* node = "",
                     const char* branch = "") {
    const std::int32_t h = add(MET, 0, 0, x, y, kMeterPages);
    setMeterInsertionDefaults(table(), h);
    table().attr(h, 3) = orient;
    table().name(h, 1) = Name8::truncated(node);
    table().name(h, 3) = Name8::truncated(branch);
    return h;
  }
  void selectFlow(std::int32_t h, std::initializer_list<int> quantities) {
    for (int q : quantities) table().param(h, q) = Param6::truncated("1");
  }

  // The result table `name` of the fixtures beside the drawing, written
  // ten seconds after the drawing's last save.
  void tableBeside(const char* name, const char* extension) {
    const fs::path to = tmp.path() / (std::string("GRID.") + extension);
    fs::copy_file(fs::path(KALVIRO_TEST_DATA_DIR) / "result_tables" / name, to, fs::copy_options::overwrite_existing);
    fs::last_write_time(to, fs::last_write_time(drawing) + std::chrono::seconds(10));
  }

  ModelPoint point1(std::int32_t h) { return {table().attr(h, 4), table().attr(h, 5)}; }
};

TEST(MeterBox, ANewMeterShowsAnEmptyBoxFourStepsWideAndOneHighWithItsLeader) {
  MeterFixture f;
  const std::int32_t h = f.meter(300, 300, 0);
  const Shapes expected = {// the dotted leader from the anchor one step right and up
                           "L 300,300 315,285",
                           // the frame: one step high (0.2 h is less), four steps wide
                           "L 315,285 315,270", "L 315,270 375,270", "L 375,270 375,285", "L 375,285 315,285"};
  EXPECT_EQ(f.draw(h), expected);
  const auto& p = f.device.primitives();
  EXPECT_EQ(p[0].state.pen, f.view.pens().dotted(1));
  EXPECT_EQ(p[1].state.pen, f.view.pens().thin(1));
  EXPECT_EQ(f.point1(h), (ModelPoint{375, 270})) << "the far corner, in whole grid steps";
  EXPECT_EQ(f.view.updateRect(), (Rect{285, 255, 391, 316})) << "one step around anchor and box";
}

TEST(MeterBox, ACurrentTableGivesTheValuesAndTheBoxGrowsWithThem) {
  MeterFixture f;
  f.tableBeside("GRID.LFR", "LFR");
  const std::int32_t h = f.meter(300, 300, 2, "K110", "LINE1");
  f.selectFlow(h, {1, 3});
  f.state.resultDisplay.powerDecimals = 1;
  // "U=1.023" is 7 * 7 = 49 wide: w = INT(49 * 4.73 / 4.3) = 53; two lines
  // give hb = INT((2.4 + 0.2) * 12) = 31.  Position 2: the box lies down
  // and left, its top right corner one step left of and below the anchor;
  // the text starts 0.2 G inside its left edge at 300 - 15 - 53.
  const Shapes expected = {"T 235,315 U=1.023", "T 235,329 P=12.3",  "L 300,300 285,315", "L 285,315 285,346",
                           "L 285,346 232,346", "L 232,346 232,315", "L 232,315 285,315"};
  EXPECT_EQ(f.draw(h), expected);
  const Primitive& text = f.device.primitives().front();
  EXPECT_EQ(text.state.font.height, -12);
  EXPECT_EQ(text.state.font.face, "Arial");
  EXPECT_EQ(text.state.textAlign, (TextAlign{HAlign::Left, VAlign::Top}));
  EXPECT_EQ(text.state.backgroundMode, BackgroundMode::Transparent);
  EXPECT_EQ(text.state.textColour, colours::kBlack);
  EXPECT_EQ(f.point1(h), (ModelPoint{225, 345}));

  // Position 0 turns the same box up and to the right.
  f.table().attr(h, 3) = 0;
  EXPECT_EQ(f.draw(h), (Shapes{"T 318,254 U=1.023", "T 318,268 P=12.3", "L 300,300 315,285", "L 315,285 315,254",
                               "L 315,254 368,254", "L 368,254 368,285", "L 368,285 315,285"}));
  EXPECT_EQ(f.point1(h), (ModelPoint{375, 255}));
}

TEST(MeterBox, AStaleTableShowsTheLabelsOnly) {
  MeterFixture f;
  f.tableBeside("GRID.LFR", "LFR");
  const std::int32_t h = f.meter(300, 300, 3, "K110", "LINE1");
  f.selectFlow(h, {1, 3});
  UNSAVED(f.state);  // a change: no table counts until the next save
  // "U=" is 14 wide: w = INT(14 * 4.73 / 4.3) = 15.
  EXPECT_EQ(f.draw(h), (Shapes{"T 318,315 U=", "T 318,329 P=", "L 300,300 315,315", "L 315,315 315,346",
                               "L 315,346 330,346", "L 330,346 330,315", "L 330,315 315,315"}));

  // A table older than the save counts neither.
  f.state.file.stamp = fileResultStamp(f.drawing.string()).value();
  fs::last_write_time(f.tmp.path() / "GRID.LFR", fs::last_write_time(f.drawing) - std::chrono::seconds(1));
  EXPECT_EQ(f.draw(h).front(), "T 318,315 U=");
  fs::last_write_time(f.tmp.path() / "GRID.LFR", fs::last_write_time(f.drawing));
  EXPECT_EQ(f.draw(h).front(), "T 318,315 U=1.023");
}

TEST(MeterBox, TheMarkMovesTheAnchorByWholeNominalPixels) {
  MeterFixture f;
  const std::int32_t h = f.meter(300, 300, 0);
  f.table().name(h, 2) = Name8::truncated("+0.5-1.0");
  // INT(15 * 0.5) = 7 right, 15 up.
  EXPECT_EQ(f.draw(h).front(), "L 307,285 322,270");
  EXPECT_EQ(f.point1(h), (ModelPoint{375, 270})) << "point 1 is measured from the connection point";
  f.table().name(h, 2) = Name8::truncated("xx  +0.5");
  EXPECT_EQ(f.draw(h).front(), "L 300,307 315,292") << "a field that does not read counts as 0";
}

TEST(MeterBox, SelectionsOfAnotherKindOnlyDrawNothingButSetPointOne) {
  MeterFixture f;
  const std::int32_t h = f.meter(300, 300, 0, "K110");
  f.selectFlow(h, {1});
  f.state.options.resultKindMarks = {0, 1, 0};
  EXPECT_TRUE(f.draw(h).empty());
  EXPECT_EQ(f.point1(h), (ModelPoint{375, 270})) << "from a box 4 G by G";

  // Without node and branch the box is drawn, empty.
  f.table().name(h, 1).clear();
  EXPECT_EQ(f.draw(h).size(), 5u);

  // ANSI selections do not count as selections: an empty box with its
  // leader while load flow is shown.
  const std::int32_t ansiOnly = f.meter(600, 300, 0, "K110");
  f.table().param(ansiOnly, 5) = Param6::truncated("111111");
  f.state.options.resultKindMarks = {1, 0, 0};
  EXPECT_EQ(f.draw(ansiOnly).size(), 5u);
}

// Without any result table each kind shows its own selections as bare
// labels; a meter that names a node and has selections of another kind
// only shows nothing, one that names no node an empty box.
TEST(MeterBox, WithoutATableEachKindShowsItsLabelsOrNothingAsTheSelectionsSay) {
  struct Case {
    const char* node;
    std::array<std::int32_t, 3> marks;
    std::vector<std::string> texts;
    bool box;
  };
  const Case cases[] = {
      {"K110", {0, 1, 0}, {"Ik\"="}, true},
      {"", {0, 1, 0}, {"Ik\"="}, true},
      {"K110", {1, 0, 0}, {}, false},
      {"", {1, 0, 0}, {}, true},
  };
  for (const Case& c : cases) {
    MeterFixture f;
    const std::int32_t h = f.meter(300, 300, 0, c.node);
    f.table().param(h, 6) = Param6::truncated("100000");
    f.state.options.resultKindMarks = c.marks;
    const Shapes shapes = f.draw(h);
    std::vector<std::string> texts;
    for (const auto& t : f.device.shapes<Primitive::Text>()) texts.push_back(t.text);
    EXPECT_EQ(texts, c.texts) << c.node << " " << c.marks[0];
    EXPECT_EQ(shapes.size(), c.texts.size() + (c.box ? 5u : 0u)) << c.node << " " << c.marks[0];
  }
}

TEST(MeterBox, BorderSettingsChooseFrameAndColour) {
  MeterFixture f;
  const std::int32_t h = f.meter(300, 300, 0);
  f.selectFlow(h, {1});
  const Rgb grey = f.view.pens().thin(12).colour;

  f.state.resultDisplay.blackBorder = 0;
  f.state.resultDisplay.greyBorder = 1;
  f.draw(h);
  const auto& p = f.device.primitives();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0].state.textColour, colours::kBlack) << "the text keeps the colour of COLOUR_IDX";
  EXPECT_EQ(p[1].state.pen, f.view.pens().dotted(12));
  EXPECT_EQ(p[2].state.pen.colour, grey);

  f.state.resultDisplay.greyBorder = 0;
  f.draw(h);
  ASSERT_EQ(f.device.primitives().size(), 2u) << "no frame: text and leader";
  EXPECT_EQ(f.device.primitives()[1].state.pen, f.view.pens().dotted(1));

  f.state.resultDisplay.blackBorder = 1;
  f.state.resultDisplay.greyBorder = 1;
  f.draw(h);
  EXPECT_EQ(f.device.primitives()[2].state.pen, f.view.pens().thin(1)) << "black wins";

  EXPECT_TRUE((f.draw(h, 0), f.allWhite())) << "erasing draws everything in white";
}

TEST(MeterBox, FontSizeFollowsTheSettingsAndTheZoom) {
  MeterFixture f;
  const std::int32_t h = f.meter(300, 300, 3);
  f.selectFlow(h, {1});
  f.state.resultDisplay.fontSize = 0;
  f.draw(h);
  EXPECT_EQ(f.device.primitives().front().state.font.height, -12) << "0 points draw as 8";
  f.state.resultDisplay.fontSize = 16;
  f.draw(h);
  EXPECT_EQ(f.device.primitives().front().state.font.height, -24);

  // At 1:3 (G = 5) the text is a third as high, INT(4.05) = 4, and the
  // box one grid step high at least.
  f.state.resultDisplay.fontSize = 8;
  f.state.view.gridPitch = 5;
  f.table().param(h, 1) = Param6::truncated("0");
  EXPECT_EQ(f.draw(h), (Shapes{"L 100,100 105,105", "L 105,105 105,110", "L 105,110 125,110", "L 125,110 125,105",
                               "L 125,105 105,105"}));
  EXPECT_EQ(f.point1(h), (ModelPoint{375, 330})) << "the empty box has the same corner at every zoom";
  f.table().param(h, 1) = Param6::truncated("1");
  f.draw(h);
  EXPECT_EQ(f.device.primitives().front().state.font.height, -4);
}

TEST(MeterBox, SixAnsiSelectionsGiveSixLines) {
  MeterFixture f;
  f.tableBeside("GRID.SCA", "SCA");
  f.state.options.resultKindMarks = {0, 0, 1};
  const std::int32_t h = f.meter(300, 300, 3, "K110", "LINE1");
  f.table().param(h, 5) = Param6::truncated("111111");
  f.draw(h);
  std::vector<std::string> texts;
  for (const auto& t : f.device.shapes<Primitive::Text>()) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Sk\"=2345.60", "Isym=4.10", "Iint=4.40", "Ipeek=31.50", "Isym=4.10",
                                             "Iint=4.40"}));
}

TEST(MeterBox, UnknownPositionsDrawAsPositionZero) {
  MeterFixture f;
  const std::int32_t h = f.meter(300, 300, 7);
  EXPECT_EQ(f.draw(h).front(), "L 300,300 315,285");
}

TEST(MeterBox, TheUpdateRectangleStaysInsideTheDrawingArea) {
  MeterFixture f;
  const std::int32_t h = f.meter(300, 0, 2);
  f.draw(h);
  EXPECT_EQ(f.view.updateRect().top, 0);
  const std::int32_t left = f.meter(0, 300, 1);
  f.draw(left);
  EXPECT_EQ(f.view.updateRect().left, 0);
}

TEST(MeterRotation, FourTurnsBringTheBoxBackAndNoneDraws) {
  MeterFixture f;
  const std::int32_t h = f.meter(300, 300, 0);
  for (std::int32_t expected : {1, 2, 3, 0}) {
    f.device.clear();
    f.state.doc.table.curRow = h;
    ROTMET(f.view);
    EXPECT_EQ(f.table().attr(h, 3), expected);
    EXPECT_TRUE(f.device.primitives().empty()) << "the caller shows the turned box";
  }
  f.table().attr(h, 3) = 9;
  ROTMET(f.view);
  EXPECT_EQ(f.table().attr(h, 3), 0);
}

TEST(MeterOutput, PrintsAndMetafilesCarryTheBoxes) {
  MeterFixture f;
  f.tableBeside("GRID.LFR", "LFR");
  const std::int32_t h = f.meter(300, 300, 2, "K110", "LINE1");
  f.selectFlow(h, {1, 3});

  // A metafile: 5 units per nominal pixel, texts measured and laid out
  // for the 96-dpi reference screen (3.78 px/mm): a measuring height of
  // INT(8/72 * 15 * 3.78 * 25.4 / 15) = 10, so "U=1.023" is 42 wide and
  // w = INT(42 * 4.73 / 3.78) = 52; the drawing font is
  // INT(8/72 * 600/1440 * 3.78 * 56.69 * 25.4 / 4.3) = 58 units high.
  {
    RecordingDevice metafile(kMetafileReferenceDevice);
    const OutputSwitch output(f.view, OutputKind::Metafile, metafile, metafileFactors(), metafileFonts());
    drawEveryElement(f.view);
    std::vector<std::string> shapes;
    for (const Primitive& p : metafile.primitives()) shapes.push_back(describe(p));
    EXPECT_EQ(shapes,
              (Shapes{"T 1180,1575 U=1.023", "T 1180,1635 P=12.3", "L 1500,1500 1425,1575", "L 1425,1575 1425,1705",
                      "L 1425,1705 1165,1705", "L 1165,1705 1165,1575", "L 1165,1575 1425,1575"}));
    EXPECT_EQ(metafile.primitives().front().state.font.height, -58);
  }
  const std::optional<std::string> wmf = windowsMetafile(f.view);
  ASSERT_TRUE(wmf);
  EXPECT_NE(wmf->find("U=1.023"), std::string::npos);
  EXPECT_NE(wmf->find("P=12.3"), std::string::npos);

  // A print at 10 units per millimetre: texts of 8 points are
  // INT(8/72 * 15 * 10 * 25.4 / 15) = 28 units high, as high as the
  // printer's names.  The units per millimetre are the page's, whatever
  // the device reports of itself.
  struct OneSheet : PrintTarget {
    RecordingDevice sheet{DeviceInfo{{2000, 2870}, {200, 287}, 96, 96}};
    DeviceInfo page() const override { return {{2000, 2870}, {200, 287}, 254, 254}; }
    DrawingDevice* beginSheet(std::string_view) override { return &sheet; }
    bool endSheet() override { return true; }
    bool finish() override { return true; }
  } printer;
  ScriptedInteraction ui;
  printDrawing(f.view, ui, PrintLayout::FitToPage, printer);
  const auto texts = printer.sheet.shapes<Primitive::Text>();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "U=1.023");
  EXPECT_EQ(texts[1].text, "P=12.3");
  EXPECT_EQ(printer.sheet.primitives().front().state.font.height, -28);
  EXPECT_EQ(printer.sheet.shapes<Primitive::Line>().size(), 5u) << "leader and frame";
}

TEST(MeterLabels, ThreePagesInEveryLanguage) {
  FieldLabelTable t;
  int pages = 0;
  const auto line = [&](int page, int l) { return std::string(t.line(page, l).trimmed()); };

  TXMET(t, 10, pages, Language::English);
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(line(10, 0), "Loadflow");
  EXPECT_EQ(line(11, 0), "Short circuit IEC");
  EXPECT_EQ(line(12, 0), "Short circuit ANSI");
  EXPECT_EQ(line(12, 1), "Node name");
  EXPECT_EQ(line(12, 3), "Branch name");
  EXPECT_EQ(line(10, 6), "Voltage value [pu]");
  EXPECT_EQ(line(10, 7), "Voltage phase angle [\xB0]");
  EXPECT_EQ(line(11, 6), "Ik\" [kA]");
  EXPECT_EQ(line(12, 6), "Sk\" [MVA]");
  EXPECT_EQ(line(12, 11), "Iint [kA]");
  EXPECT_FALSE(t.declaresField(10, 2)) << "name 2 is not a field of the meter";
  EXPECT_FALSE(t.declaresField(10, 5)) << "no value 1";

  TXMET(t, 10, pages, Language::German);
  EXPECT_EQ(line(10, 0), "Lastfluss");
  EXPECT_EQ(line(10, 7), "Spannungswinkel [\xB0]");
  EXPECT_EQ(line(11, 3), "Zweigname");
  EXPECT_EQ(line(11, 6), "Ik\" [kA]");

  TXMET(t, 10, pages, Language::Polish);
  EXPECT_EQ(line(10, 0), "Rozplyw mocy");
  EXPECT_EQ(line(10, 1), "Nazwa wezla");
  EXPECT_EQ(line(10, 6), "Wartosc napiecia [pu]");
  EXPECT_EQ(line(11, 0), "Zwarcie IEC");

  for (Language l : {Language::French, Language::Portuguese}) {
    TXMET(t, 10, pages, l);
    EXPECT_EQ(line(10, 0), "Loadflow");
    EXPECT_EQ(line(10, 9), "Reactive power [Mvar]");
  }
}

TEST(MeterKind, RegistersItsSymbolRotationAndLabels) {
  SymbolTable table;
  registerMeterSymbols(table);
  ASSERT_NE(table.find(MET), nullptr);
  EXPECT_EQ(table.find(MET)->draw, &PLMET);
  EXPECT_EQ(table.find(MET)->rotate, &ROTMET);
  LabelRoutines routines = LabelRoutines::pageCountsOnly();
  addMeterLabels(routines);
  FieldLabelTable labels;
  int pages = 0;
  routines.bySlot[MET](labels, 1, pages, Language::English);
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(labels.line(1, 0).trimmed(), "Loadflow");
}

}  // namespace
}  // namespace kalviro
