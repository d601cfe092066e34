/*
 * Checks macro elements. A macro named in parameter 1 is drawn as "<name>.bmp" from a "macro"
 * folder beside the drawing or in the library folder, and as a frame with both names when no
 * bitmap is found. Point 1 then follows from the bitmap size, or from the frame and orientation,
 * as macroPoint1 computes. MacroSymbolFixture registers the macro symbols, draws at device factor
 * 1, places the drawing in a temporary folder and starts in insert mode. The tests place macros,
 * write bitmaps and read primitives through its helpers, and also cover ROTMAC, the TXMAC label
 * pages and the registration shared with the text element.
 */
#include "elements/macro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_fixture.h"
#include "elements/element_kinds.h"
#include "elements/label_pages.h"
#include "elements/macro_kind.h"
#include "platform/bmp_file.h"
#include "support/bmp_builder.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Macros drawn at device factor 1 (device pixels are nominal pixels), in a
// drawing saved in a temporary folder.
struct MacroSymbolFixture : testing_support::EditorFixture {
  // The drawing path lies in this folder, so bitmaps written under it count as beside the drawing.
  TempDir dir;

  // Macro symbols must be registered before plot can draw a MAC row.
  MacroSymbolFixture() {
    registerMacroSymbols(symbols);
    view.output().devFac = {1.0f, 1.0f};
    state.file.drawingPath = (dir.path() / "net.kvr").string();
    // Insert mode is the default here; one test switches to modify mode.
    state.edit.editMode = EDIT_INSERTING;
  }

  ElementTable& table() { return state.doc.table; }

  // A macro with point 2 at (x, y) in model units.
  std::int32_t macro(const char* name, std::int32_t x, std::int32_t y, std::int32_t orient = 0,
                     const char* branch = "B1") {
    // Point 1 starts at (0, 0); drawing replaces it with the point derived from point 2.
    const std::int32_t h = add(MAC, 0, 0, x, y, 5);
    table().attr(h, 3) = orient;
    table().param(h, 1) = Param6::truncated(name);
    table().name(h, 3) = Name8::truncated(branch);
    return h;
  }

  // A white bitmap of w x h pixels as "<folder>/macro/<name>.bmp".
  static void bitmap(const fs::path& folder, const std::string& name, int w, int h) {
    fs::create_directories(folder / "macro");
    testing_support::BmpSpec spec;
    spec.width = w;
    spec.height = h;
    spec.picture.assign(static_cast<std::size_t>(w * h), 0xFFFFFFFF);
    testing_support::writeBmpFile(folder / "macro" / (name + ".bmp"), testing_support::buildBmp(spec));
  }

  // Each primitive's text is cut at " | ", keeping the shape and geometry and dropping what
  // follows; the state is checked through device.primitives() instead.
  std::vector<std::string> shapes(std::int32_t h, std::int32_t colour = 1) {
    device.clear();
    plot(h, colour);
    std::vector<std::string> out;
    for (const Primitive& p : device.primitives()) {
      const std::string s = toString(p);
      out.push_back(s.substr(0, s.find(" | ")));
    }
    return out;
  }
  ModelPoint point1(std::int32_t h) { return {table().attr(h, 4), table().attr(h, 5)}; }
  // Returns the first primitive whose text starts with kind; the throw makes the test fail when
  // nothing of that kind was drawn.
  const Primitive& only(const char* kind) {
    for (const Primitive& p : device.primitives())
      if (toString(p).starts_with(kind)) return p;
    throw std::runtime_error("nothing drawn of that kind");
  }
};

// Point 1 lies three steps, 45, along the orientation: (195, 150) for 0, (150, 195) for 1, (105,
// 150) for 2 and (150, 105) for 3.
TEST(MacroSymbol, WithoutBitmapAFrameFollowsTheOrientationWithBothNames) {
  // Point 2 at (150, 150); G = 15.  The frame runs from (X2 - b, Y2 - a)
  // four steps along (a, b); the names stand by the table of positions.
  const struct {
    std::int32_t orient;
    std::vector<std::string> shapes;
    ModelPoint p1;
  } cases[] = {
      {0,
       {"Line (150,135)->(210,135)", "Line (210,135)->(210,165)", "Line (210,165)->(150,165)",
        "Line (150,165)->(150,135)", "Text (180,143) \"MYMAC\"", "Text (180,166) \"B1\""},
       {195, 150}},
      {1,
       {"Line (135,150)->(135,210)", "Line (135,210)->(165,210)", "Line (165,210)->(165,150)",
        "Line (165,150)->(135,150)", "Text (143,180) \"MYMAC\"", "Text (150,211) \"B1\""},
       {150, 195}},
      {2,
       {"Line (150,165)->(90,165)", "Line (90,165)->(90,135)", "Line (90,135)->(150,135)",
        "Line (150,135)->(150,165)", "Text (120,143) \"MYMAC\"", "Text (120,166) \"B1\""},
       {105, 150}},
      {3,
       {"Line (165,150)->(165,90)", "Line (165,90)->(135,90)", "Line (135,90)->(135,150)",
        "Line (135,150)->(165,150)", "Text (143,120) \"MYMAC\"", "Text (150,75) \"B1\""},
       {150, 105}},
      // Unknown orientations are drawn as 0.
      {7,
       {"Line (150,135)->(210,135)", "Line (210,135)->(210,165)", "Line (210,165)->(150,165)",
        "Line (150,165)->(150,135)", "Text (180,143) \"MYMAC\"", "Text (180,166) \"B1\""},
       {195, 150}},
  };
  for (const auto& c : cases) {
    MacroSymbolFixture f;
    const std::int32_t h = f.macro("MYMAC", 150, 150, c.orient);
    EXPECT_EQ(f.shapes(h), c.shapes) << "orientation " << c.orient;
    EXPECT_EQ(f.point1(h), c.p1) << "orientation " << c.orient;
    // The macro name is written along the frame: upwards when it stands.
    const Primitive& name = f.device.primitives()[4];
    // The name turns by 900 only for orientations 1 and 3.
    EXPECT_EQ(name.state.font.escapement, (c.orient == 1 || c.orient == 3) ? 900 : 0);
    EXPECT_EQ(name.state.textAlign, (TextAlign{HAlign::Centre, VAlign::Top}));
    EXPECT_EQ(name.state.backgroundMode, BackgroundMode::Transparent);
    // The update rectangle is the same 75 around point 2 for every orientation.
    EXPECT_EQ(f.view.updateRect(), (Rect{75, 75, 226, 226}));
  }
}

// The 30 by 30 bitmap is drawn the same way whatever the orientation, here 2.
TEST(MacroSymbol, ABitmapStandsOnPoint2PixelForPixelAtOneToOneAndShrinksWithTheZoom) {
  const struct {
    std::int32_t pitch;
    DeviceFactors factors;
    std::vector<std::string> shapes;
  } cases[] = {
      // W = H = INT(30 G f / 15); left NINT(X2 f), top NINT(Y2 f - H); the
      // branch name NINT((X2 + 30 G / 30) f), NINT((Y2 + 2) f).
      {15, {1, 1}, {"DrawBitmap #0 [0,0 30,30) -> [150,120 180,150)", "Text (165,152) \"B1\""}},
      {10, {1, 1}, {"DrawBitmap #0 [0,0 30,30) -> [100,80 120,100)", "Text (110,102) \"B1\""}},
      {15, {2, 2}, {"DrawBitmap #0 [0,0 30,30) -> [300,240 360,300)", "Text (330,304) \"B1\""}},
      // At 1:3 no name is written.
      {5, {1, 1}, {"DrawBitmap #0 [0,0 30,30) -> [50,40 60,50)"}},
  };
  for (const auto& c : cases) {
    MacroSymbolFixture f;
    MacroSymbolFixture::bitmap(f.dir.path(), "pump", 30, 30);
    f.state.view.gridPitch = c.pitch;
    f.view.output().devFac = c.factors;
    const std::int32_t h = f.macro("pump", 150, 150, 2);
    EXPECT_EQ(f.shapes(h), c.shapes) << "G " << c.pitch << " f " << c.factors.x;
    // One bitmap pixel is one model unit, whatever the zoom or orientation.
    EXPECT_EQ(f.point1(h), (ModelPoint{180, 120}));
  }
}

TEST(MacroSymbol, ErasingWhitensTheBitmapsRectangleAndInactiveMacrosAreMergedWithGrey) {
  MacroSymbolFixture f;
  MacroSymbolFixture::bitmap(f.dir.path(), "pump", 40, 20);
  const std::int32_t h = f.macro("pump", 150, 150);

  // Erasing draws the bitmap with Whiteness over its rectangle: 40 by 20 above point 2 gives (150,
  // 130) to (190, 150).
  f.shapes(h, PenSet::kErase);
  const Primitive& erased = f.only("DrawBitmap");
  EXPECT_EQ(erased.as<Primitive::DrawBitmap>()->op, RasterOp::Whiteness);
  EXPECT_EQ(erased.as<Primitive::DrawBitmap>()->dest, (Rect{150, 130, 190, 150}));
  EXPECT_EQ(f.only("Text").state.textColour, colours::kWhite);

  // Attribute 8 = 1 marks the macro inactive. It is drawn with BrushOrSource using the inactive
  // brush, and the name uses the inactive text colour.
  f.table().attr(h, 8) = 1;
  f.shapes(h);
  const Primitive& grey = f.only("DrawBitmap");
  EXPECT_EQ(grey.as<Primitive::DrawBitmap>()->op, RasterOp::BrushOrSource);
  EXPECT_EQ(grey.state.brush, f.view.pens().brush(PenSet::kInactive));
  EXPECT_EQ(f.only("Text").state.textColour, f.view.pens().textColour(PenSet::kInactive));
  // The brush of the symbols is back afterwards.
  EXPECT_EQ(f.device.state().brush, f.view.pens().brush(PenSet::kErase));

  // An active macro copies its bitmap with SourceCopy and writes its name in black.
  f.table().attr(h, 8) = 0;
  f.shapes(h);
  EXPECT_EQ(f.only("DrawBitmap").as<Primitive::DrawBitmap>()->op, RasterOp::SourceCopy);
  EXPECT_EQ(f.only("Text").state.textColour, colours::kBlack);
  // The bitmap's rectangle and a grid step below it for the name.
  EXPECT_EQ(f.view.updateRect(), (Rect{150, 130, 190, 165}));
}

// The branch name is written even with showNames at 0, and modify mode with a previous name adds
// no wiping primitive.
TEST(MacroSymbol, TheBranchNameShowsWhateverTheNameOptionSaysAndNothingIsWipedWhenModified) {
  MacroSymbolFixture f;
  const std::int32_t h = f.macro("", 150, 150, 0, "NEW");
  f.state.options.showNames = 0;
  const std::vector<std::string> inserting = f.shapes(h);
  EXPECT_EQ(inserting.back(), "Text (180,166) \"NEW\"");
  EXPECT_EQ(inserting.size(), 5u);  // a blank macro name is not written

  f.state.edit.editMode = EDIT_MODIFY;
  f.state.edit.previousName = Name8::truncated("OLD NAME");
  EXPECT_EQ(f.shapes(h), inserting);
}

// The file "Lib.bmp" is found for the name "LIB", and three draws decode it only once.
TEST(MacroSymbol, TheBitmapIsLookedForBesideTheDrawingThenInTheLibraryAndReadOnce) {
  MacroSymbolFixture f;
  TempDir library;
  MacroSymbolFixture::bitmap(library.path(), "Lib", 15, 45);
  f.state.config.paths.libraryFolder = library.path().string() + "/";
  const std::int32_t h = f.macro("LIB", 150, 150);  // the file's name is "Lib.bmp"
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.shapes(h).front(), "DrawBitmap #0 [0,0 15,45) -> [150,105 165,150)");
  EXPECT_EQ(f.view.bitmaps().decodes(), 1u);

  // Beside the drawing it takes precedence, in any letter case of the folder.
  fs::create_directories(f.dir.path() / "MACRO");
  testing_support::BmpSpec spec;
  spec.width = 10;
  spec.height = 10;
  spec.picture.assign(100, 0xFF000000);
  testing_support::writeBmpFile(f.dir.path() / "MACRO" / "LIB.BMP", testing_support::buildBmp(spec));
  EXPECT_EQ(f.shapes(h).front(), "DrawBitmap #0 [0,0 10,10) -> [150,140 160,150)");

  // A drawing path without a point looks nowhere, not even in the library:
  // the placeholder frame.
  f.state.file.drawingPath = "untitled";
  EXPECT_EQ(f.shapes(h).front(), "Line (150,135)->(210,135)");
  EXPECT_EQ(f.point1(h), (ModelPoint{195, 150}));
}

// Bitmaps are written where each of the names would lead. None is drawn or decoded, and each macro
// falls back to the frame.
TEST(MacroSymbol, NamesThatWouldLeaveTheMacroFolderNameNoBitmap) {
  MacroSymbolFixture f;
  // Bitmaps where such names would lead from "<drawing folder>/macro/".
  const fs::path drawing = f.dir.path() / "sub";
  fs::create_directories(drawing / "macro" / "a");
  for (const fs::path& p : {drawing / "macro" / "a" / "x.bmp", drawing / "macro" / "\x01x.bmp", drawing / "x.bmp"})
    ASSERT_TRUE(writeBlankBitmap(p));
  f.state.file.drawingPath = (drawing / "net.kvr").string();
  for (const char* name : {"../x", "a/x", "\x01x"}) {
    const std::int32_t h = f.macro(name, 150, 150);
    EXPECT_EQ(f.shapes(h).front(), "Line (150,135)->(210,135)") << name;
  }
  EXPECT_EQ(f.view.bitmaps().decodes(), 0u);
}

// Orientations 0 to 3 advance by one and 3 wraps to 0; any other value gives 0. Point 1's x and
// both coordinates of point 2 stay as set.
TEST(MacroSymbol, RotationCyclesTheOrientationAndKeepsThePoints) {
  const struct {
    std::int32_t before, after;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 0}, {-1, 0}};
  for (const auto& c : cases) {
    MacroSymbolFixture f;
    const std::int32_t h = f.macro("M", 150, 165, c.before);
    f.table().attr(h, 4) = 195;
    ROTMAC(f.view);
    EXPECT_EQ(f.table().attr(h, 3), c.after) << c.before;
    EXPECT_EQ(f.table().attr(h, 4), 195);
    EXPECT_EQ(f.table().attr(h, 6), 150);
    EXPECT_EQ(f.table().attr(h, 7), 165);
  }
}

// With a nonzero size, point 1 is (X2 + width, Y2 - height) for any orientation. With no size it
// is 45 along the orientation: +x, +y, -x, -y. A zero width counts as no size, and orientation 9
// as 0.
TEST(MacroPoint1, IsTheBitmapsCornerOrThreeStepsAlongTheFrame) {
  EXPECT_EQ(macroPoint1(0, {300, 300}, {30, 30}), (ModelPoint{330, 270}));
  EXPECT_EQ(macroPoint1(3, {300, 300}, {17, 4}), (ModelPoint{317, 296}));
  EXPECT_EQ(macroPoint1(0, {300, 300}, {}), (ModelPoint{345, 300}));
  EXPECT_EQ(macroPoint1(1, {300, 300}, {}), (ModelPoint{300, 345}));
  EXPECT_EQ(macroPoint1(2, {300, 300}, {}), (ModelPoint{255, 300}));
  EXPECT_EQ(macroPoint1(3, {300, 300}, {}), (ModelPoint{300, 255}));
  EXPECT_EQ(macroPoint1(9, {300, 300}, {0, 30}), (ModelPoint{345, 300}));
}

// The label pages, spot-checked per language.
std::string labelOf(const FieldLabelTable& t, int page, int line) { return std::string(t.line(page, line).trimmed()); }

// TXMAC is given first page 11 and reports five pages, 11 to 15. Parameter 1 holds the macro name,
// so parameter #1 is on line param(2) and #40 on page 5 line param(9).
TEST(MacroLabels, FivePagesOfNodesParametersAndTheMacroName) {
  using namespace label_line;
  const struct {
    Language language;
    const char* caption1;
    const char* node1;
    const char* branch;
    const char* macroName;
    const char* node5;
    const char* parameter1;
    const char* parameter40;
  } cases[] = {
      {Language::English, "Page 1", "Node name 1", "Branch name", "Macro name", "Node name 5", "Parameter #1",
       "Parameter #40"},
      {Language::German, "Seite 1", "Knotenname 1", "Zweigname", "Macroname", "Knotenname 5", "Parameter #1",
       "Parameter #40"},
      {Language::French, "Page 1", "Nom noeud 1", "Nom ligne", "macronom", "Nom noeud 5", "Param\xE8tre #1",
       "Param\xE8tre #40"},
      {Language::Portuguese, "Page 1", "Node name 1", "Branch name", "Macro name", "Node name 5", "Parameter #1",
       "Parameter #40"},
      {Language::Polish, "Strona 1", "Nazwa wezla 1", "Nazwa galezi", "Nazwa makra", "Nazwa wezla 5",
       "Parametr #1", "Parametr #40"},
  };
  for (const auto& c : cases) {
    FieldLabelTable t;
    int pages = 0;
    TXMAC(t, 11, pages, c.language);
    EXPECT_EQ(pages, 5);
    EXPECT_EQ(labelOf(t, 11, kCaption), c.caption1);
    EXPECT_EQ(labelOf(t, 11, kName1), c.node1);
    EXPECT_EQ(labelOf(t, 11, kName3), c.branch);
    EXPECT_EQ(labelOf(t, 11, param(1)), c.macroName);
    EXPECT_EQ(labelOf(t, 11, param(2)), c.parameter1);
    EXPECT_EQ(labelOf(t, 15, param(9)), c.parameter40);
    // Pages 2 to 5 repeat their third node as value label 1.
    EXPECT_EQ(labelOf(t, 12, kName3), c.node5);
    // On pages 2 to 5 the third name line and value label 1 carry the same text.
    for (int p = 12; p <= 15; ++p) EXPECT_EQ(labelOf(t, p, param(1)), labelOf(t, p, kName3));
    // The page 5 node label ends in 14 where the page 2 label ends in 5.
    EXPECT_EQ(labelOf(t, 15, kName3), std::string(c.node5).substr(0, std::string(c.node5).size() - 1) + "14");
    for (int p = 11; p <= 15; ++p) {
      EXPECT_TRUE(t.line(p, kMidcode).isBlank());
      EXPECT_TRUE(t.line(p, kCode).isBlank());
    }
    // The neighbouring pages 10 and 16 are left untouched.
    EXPECT_TRUE(t.line(10, kCaption).isBlank());
    EXPECT_TRUE(t.line(16, kCaption).isBlank());
  }
}

// Through the program's own registration of every kind.
TEST(MacroLabels, TheTextElementSharesTheMacrosPages) {
  // registerElementSymbols registers every kind, and the MAC entry draws with PLMAC.
  SymbolTable symbols;
  registerElementSymbols(symbols);
  const SymbolKind* macro = symbols.find(MAC);
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->draw, &PLMAC);
  const LabelRoutines routines = elementLabelRoutines();
  ASSERT_TRUE(routines.bySlot[MAC]);
  ASSERT_TRUE(routines.bySlot[TXT]);
  FieldLabelTable a, b;
  int pa = 0, pb = 0;
  // The MAC and TXT label routines fill the same page count and identical lines on pages 1 to 5.
  routines.bySlot[MAC](a, 1, pa, Language::German);
  routines.bySlot[TXT](b, 1, pb, Language::German);
  EXPECT_EQ(pa, pb);
  for (int p = 1; p <= 5; ++p)
    for (int l = 0; l < FieldLabelTable::kLines; ++l) EXPECT_EQ(a.line(p, l), b.line(p, l));
}

}  // namespace
}  // namespace kalviro
