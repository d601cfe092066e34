/*
 * Tests the metafile output. metafileBox sizes the picture from the live elements, and
 * windowsMetafile and enhancedMetafile render the drawing through the registered element symbols
 * into byte strings. metafileKindFor and proposedMetafileName pick the format and the default
 * name, and METAFILE runs the whole command through a scripted save dialog and message sequence.
 * The fixture registers a simple line symbol so the drawn records can be predicted exactly, and
 * the command fixture keeps its drawing file in a temporary folder. The checks read bytes with
 * little-endian helpers and compare records, the files left in the folder and the messages the
 * user was shown.
 */
#include "editor/metafile_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "editor/editor_fixture.h"
#include "editor/screen_snapshot.h"
#include "editor/view_commands.h"
#include "platform/metafile_records.h"
#include "platform/scripted_interaction.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::EditorFixture;
using testing_support::hex;
using testing_support::le16;
using testing_support::le32;
using testing_support::readFile;
using testing_support::TempDir;

// A stand-in symbol: a line from point 1 to point 2, a terminal dot at
// point 2 and the element's name beside it.
void lineSymbol(SymbolContext& ctx, const SymbolCall& c) {
  // Draws in the element's colour through the context's pen and device, converting model points
  // with ctx.at, then writes name 3 five units right of and below point 2.
  const std::int32_t colour = ctx.elementColour();
  ctx.useThinPen(colour);
  ctx.device().moveTo(ctx.at(c.x1, c.y1));
  ctx.device().lineTo(ctx.at(c.x2, c.y2));
  ctx.terminalDot(c.x2, c.y2, colour);
  ctx.writeName(c.x2 + 5, c.y2 + 5, HAlign::Left, ctx.table().name(ctx.row(), 3).view());
}

struct MetafileFixture : EditorFixture {
  MetafileFixture() {
    // Only LIN gets a symbol, so every element in these tests is a line; showNames turns on the
    // writeName call.
    symbols.set(LIN, {lineSymbol, nullptr});
    state.options.showNames = 1;
  }
  // Adds a line between two model points and stores the name drawn beside it.
  std::int32_t line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::string_view name) {
    const std::int32_t h = add(LIN, x1, y1, x2, y2);
    state.doc.table.name(h, 3) = Name8::truncated(name);
    return h;
  }
};

TEST(MetafileBox, FiveGridStepsAroundTheDrawingTimesFive) {
  // The box is the elements' extent widened by 75 on each side, clipped at 0 and scaled by 5: for
  // (150, 150)-(300, 150) the left is (150 - 75) x 5 = 375, the right (300 + 75) x 5 = 1875 and
  // the bottom (150 + 75) x 5 = 1125; with no elements it runs from 0 to 75 x 5.
  const struct {
    const char* what;
    std::vector<std::array<std::int32_t, 4>> elements;
    Rect box;
  } cases[] = {
      {"one element", {{150, 150, 300, 150}}, {375, 375, 1875, 1125}},
      {"two elements", {{150, 150, 300, 150}, {600, 30, 600, 900}}, {375, 0, 3375, 4875}},
      {"left of x = 75: left 0", {{60, 300, 90, 300}}, {0, 1125, 825, 1875}},
      {"above y = 75: top 0", {{300, 0, 300, 45}}, {1125, 0, 1875, 600}},
      {"no elements", {}, {0, 0, 375, 375}},
  };
  for (const auto& c : cases) {
    MetafileFixture f;
    for (const auto& e : c.elements) f.line(e[0], e[1], e[2], e[3], "L");
    EXPECT_EQ(metafileBox(f.state.doc.table), c.box) << c.what;
  }
}

TEST(MetafileBox, DeletedElementsDoNotCount) {
  MetafileFixture f;
  f.line(150, 150, 300, 150, "L1");
  // If the deleted line counted, it would push the right edge to (3000 + 75) x 5 = 15375.
  f.state.doc.table.markDeleted(f.line(3000, 3000, 3000, 3000, "L2"));
  EXPECT_EQ(metafileBox(f.state.doc.table), (Rect{375, 375, 1875, 1125}));
}

TEST(WindowsMetafile, StartsWithThePlaceableHeaderAndTheMappingOfItsBox) {
  MetafileFixture f;
  f.line(150, 150, 300, 150, "L1");
  const auto file = windowsMetafile(f.view);
  ASSERT_TRUE(file);
  EXPECT_EQ(hex(file->substr(0, 22)), "D7 CD C6 9A 00 00 77 01 77 01 53 07 65 04 58 02 00 00 00 00 7F 56");
  // Set-mapping-mode 8, set-window-origin (y 375, x 375), set-window-extent
  // (y 750, x 1500).
  EXPECT_EQ(hex(file->substr(40, 28)),
            "04 00 00 00 03 01 08 00 05 00 00 00 0B 02 77 01 77 01 05 00 00 00 0C 02 EE 02 DC 05");
  // The header's size counts the metafile as it is: all but the placeable
  // header, in 16-bit words.
  EXPECT_EQ(2 * le32(*file, 22 + 6), file->size() - 22);
}

TEST(WindowsMetafile, DrawsEveryElementAtFiveUnitsPerModelUnitUnscrolled) {
  MetafileFixture f;
  // The scroll is set only to show that the output ignores it: (150, 150) still becomes (750,
  // 750).
  f.state.view.scrollX = 4;
  f.state.view.scrollY = 7;
  f.line(150, 150, 300, 150, "L1");
  f.line(300, 300, 450, 300, "L2");
  const auto file = windowsMetafile(f.view);
  ASSERT_TRUE(file);
  std::vector<std::string> drawn;
  // Move and line records store y before x, so param(1) is x; a text record's first parameter is
  // the string's length and its characters start two bytes in.
  for (const auto& r : testing_support::wmfRecords(*file)) {
    if (r.function == 0x0214) drawn.push_back("M" + std::to_string(r.param(1)) + "," + std::to_string(r.param(0)));
    if (r.function == 0x0213) drawn.push_back("L" + std::to_string(r.param(1)) + "," + std::to_string(r.param(0)));
    if (r.function == 0x0521) drawn.push_back(r.params.substr(2, static_cast<std::size_t>(r.param(0))));
  }
  EXPECT_EQ(drawn, (std::vector<std::string>{"M750,750", "L1500,750", "L1", "M1500,1500", "L2250,1500", "L2"}));
}

TEST(WindowsMetafile, ADrawingBeyondTheSixteenBitBoxHasNone) {
  MetafileFixture f;
  f.line(6465, 100, 6465, 200, "L1");  // (6465 + 75) x 5 = 32700
  EXPECT_TRUE(windowsMetafile(f.view));
  // 32775 is past 32767, the largest signed 16-bit value, so no metafile is returned.
  f.line(6480, 100, 6480, 200, "L2");  // 32775
  EXPECT_FALSE(windowsMetafile(f.view));
}

TEST(MetafileOutput, DoesNotDependOnTheZoomAndLeavesTheScreenAsItWas) {
  MetafileFixture f;
  f.line(150, 150, 300, 150, "L1");
  const auto atOneToOne = windowsMetafile(f.view);
  const std::string emfAtOneToOne = enhancedMetafile(f.view, "x.emf");

  // The zoom, the scroll, the current row and the device all change before the second rendering;
  // the bytes must still match, and the snapshot and the empty device show that rendering touched
  // neither the view state nor the screen.
  ZOOM_LEVEL(f.view, 3);
  f.state.view.scrollX = 3;
  f.state.doc.table.curRow = 0;
  f.device.clear();
  const testing_support::ScreenSnapshot before(f.view);
  EXPECT_EQ(windowsMetafile(f.view), atOneToOne);
  EXPECT_EQ(enhancedMetafile(f.view, "x.emf"), emfAtOneToOne);
  before.expectUnchanged(f.view);
  EXPECT_TRUE(f.device.primitives().empty()) << "the screen is not drawn on";
}

TEST(MetafileKind, ByTheThreeCharactersAfterTheNamesLastPoint) {
  const struct {
    const char* path;
    MetafileKind kind;
  } cases[] = {
      {"/nets/north.emf", MetafileKind::Enhanced},
      {"/nets/north.EMF", MetafileKind::Enhanced},
      {"/nets/north.Emf", MetafileKind::Enhanced},
      {"/nets/north.wmf", MetafileKind::Windows},
      {"/nets/north.png", MetafileKind::Windows},
      {"/nets/north", MetafileKind::Windows},
      {"/nets.emf/north", MetafileKind::Windows},  // a folder's point is not the name's
      {"/nets/emf", MetafileKind::Windows},
  };
  // The comparison ignores case and looks only at the last point of the final path component; a
  // bare name without a point gives a Windows metafile.
  for (const auto& c : cases) EXPECT_EQ(metafileKindFor(c.path), c.kind) << c.path;
}

TEST(MetafileKind, ProposedNameReplacesTheDrawingsExtension) {
  // Only the last extension is replaced; a name without one, or an empty path, proposes nothing.
  EXPECT_EQ(proposedMetafileName("/home/u/nets/north.kvr"), "/home/u/nets/north.wmf");
  EXPECT_EQ(proposedMetafileName("/home/u/nets/a.b.kvr"), "/home/u/nets/a.b.wmf");
  EXPECT_EQ(proposedMetafileName("/home/u/nets/north"), "");
  EXPECT_EQ(proposedMetafileName(""), "");
}

// Output > Metafile as the user meets it.
struct MetafileCommand : MetafileFixture {
  TempDir dir;
  ScriptedInteraction ui;
  MetafileCommand() {
    // The drawing lives in the temporary folder, so the dialog's proposed name comes from it.
    state.file.drawingPath = (dir.path() / "north.kvr").string();
    line(150, 150, 300, 150, "L1");
  }
};

TEST(MetafileCommand, WritesTheChosenPathAndNothingInTheCurrentFolder) {
  MetafileCommand c;
  const fs::path chosen = c.dir.path() / "out" / "picture.wmf";
  fs::create_directories(chosen.parent_path());
  c.ui.queueSaveFile(chosen.string());
  EXPECT_EQ(METAFILE(c.view, c.ui), 2);
  // A single record means only the save dialog was shown, starting from north.wmf derived from the
  // drawing's name.
  ASSERT_EQ(c.ui.records().size(), 1u);
  EXPECT_EQ(c.ui.records()[0].title, "KALVIRO-Metafile ausw\xE4hlen");
  EXPECT_EQ(c.ui.records()[0].startFile, "north.wmf");
  const std::string written = readFile(chosen);
  EXPECT_EQ(written, *windowsMetafile(c.view));
  // The file goes only to the chosen folder and not to the working directory.
  EXPECT_FALSE(fs::exists(fs::current_path() / "picture.wmf"));
}

TEST(MetafileCommand, AnEmfNameWritesAnEnhancedMetafileDescribedWithTheFileName) {
  MetafileCommand c;
  const fs::path chosen = c.dir.path() / "picture.EMF";
  c.ui.queueSaveFile(chosen.string());
  METAFILE(c.view, c.ui);
  const std::string written = readFile(chosen);
  ASSERT_GT(written.size(), 108u);
  // Byte 40 carries the enhanced metafile's signature; the value at byte 60 is the description's
  // length in 16-bit characters, and the description is read from byte 108.
  EXPECT_EQ(le32(written, 40), 0x464D4520u);
  std::u16string description;
  for (std::size_t i = 0; i < le32(written, 60); ++i) description += static_cast<char16_t>(le16(written, 108 + 2 * i));
  // 27 characters of text, a terminator, the 11-character file name and two terminators make 41.
  EXPECT_EQ(description, std::u16string(u"Metafile written by KALVIRO\0picture.EMF\0\0", 41));
}

TEST(MetafileCommand, CancellingTheDialogWritesNothing) {
  MetafileCommand c;
  c.ui.queueSaveFile(std::nullopt);
  METAFILE(c.view, c.ui);
  // The temporary folder stays empty after a cancel.
  EXPECT_EQ(std::distance(fs::directory_iterator(c.dir.path()), fs::directory_iterator()), 0);
}

TEST(MetafileCommand, KeepingAWriteProtectionLeavesTheFileAlone) {
  MetafileCommand c;
  const fs::path chosen = c.dir.path() / "picture.wmf";
  testing_support::writeFile(chosen, "old");
  fs::permissions(chosen, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  c.ui.queueSaveFile(chosen.string());
  c.ui.queueAnswer(MessageAnswer::Yes);  // replace it
  c.ui.queueAnswer(MessageAnswer::No);   // but keep its write protection
  METAFILE(c.view, c.ui);
  EXPECT_EQ(readFile(chosen), "old");
  // Both answers were used, so both questions were asked before the file was left as it was.
  EXPECT_EQ(c.ui.pendingAnswers(), 0u);
}

TEST(MetafileCommand, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    MetafileCommand c;
    const fs::path chosen = c.dir.path() / "notes.wmf";
    testing_support::writeFile(chosen, "notes");
    c.ui.queueSaveFile(chosen.string());
    c.ui.queueAnswer(answer);
    METAFILE(c.view, c.ui);
    // Two records: the save dialog and the overwrite question.
    ASSERT_EQ(c.ui.records().size(), 2u);
    EXPECT_EQ(c.ui.records()[1].title, "Save data");
    EXPECT_EQ(c.ui.records()[1].text, "Filename already exists!\r\rOverwrite file?");
    EXPECT_EQ(c.ui.records()[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(readFile(chosen), answer == MessageAnswer::Yes ? *windowsMetafile(c.view) : "notes");
  }
}

TEST(MetafileCommand, TheDrawingsOwnFileAndItsBackupAreRefused) {
  // Names are compared without regard to case, so net.bak is refused as the backup and is not
  // created either.
  for (const auto& [name, type] : {std::pair{"NET.KVR", 0}, std::pair{"NET.KVR", 2}, std::pair{"NET.BAK", 1},
                                  std::pair{"net.bak", 2}}) {
    MetafileCommand c;
    c.state.file.drawingPath = (c.dir.path() / "NET.KVR").string();
    testing_support::writeFile(c.state.file.drawingPath, "drawing");
    testing_support::writeFile(c.dir.path() / "NET.BAK", "backup");
    const fs::path chosen = c.dir.path() / name;
    // A typed extension stays, whichever type is chosen.
    c.ui.queueSaveFile(chosen.string(), static_cast<std::size_t>(type));
    c.ui.queueAnswer(MessageAnswer::Ok);
    METAFILE(c.view, c.ui);
    ASSERT_EQ(c.ui.records().size(), 2u) << name;
    EXPECT_EQ(c.ui.records()[1].title, "Metafile output") << name;
    EXPECT_EQ(c.ui.records()[1].icon, MessageIcon::Exclamation) << name;
    EXPECT_EQ(readFile(c.dir.path() / "NET.KVR"), "drawing") << name;
    EXPECT_EQ(readFile(c.dir.path() / "NET.BAK"), "backup") << name;
    EXPECT_FALSE(fs::exists(c.dir.path() / "net.bak")) << name;
  }
}

TEST(MetafileCommand, TheChosenTypeGivesTheExtensionAndTheWriter) {
  // Type 0 adds .wmf and type 1 adds .emf to a bare name, while type 2 adds nothing and writes a
  // Windows metafile; an existing extension decides the writer whatever the type, and a pattern
  // extension is replaced by the type's own.
  const struct {
    const char* typed;
    std::size_t type;
    const char* written;
    MetafileKind kind;
  } cases[] = {
      {"substation", 1, "substation.emf", MetafileKind::Enhanced},
      {"substation", 0, "substation.wmf", MetafileKind::Windows},
      // What a dialog may hand back after the type was changed.
      {"substation.[eE][mM][fF]", 1, "substation.emf", MetafileKind::Enhanced},
      {"substation.EMF", 0, "substation.EMF", MetafileKind::Enhanced},
      {"substation", 2, "substation", MetafileKind::Windows},
  };
  for (const auto& c : cases) {
    MetafileCommand m;
    m.ui.queueSaveFile((m.dir.path() / c.typed).string(), c.type);
    METAFILE(m.view, m.ui);
    const fs::path written = m.dir.path() / c.written;
    // Exactly one file must appear, so no second name was written as well.
    ASSERT_EQ(std::distance(fs::directory_iterator(m.dir.path()), fs::directory_iterator()), 1) << c.typed;
    ASSERT_TRUE(fs::exists(written)) << c.typed;
    const std::string bytes = readFile(written);
    ASSERT_GT(bytes.size(), 44u);
    // An enhanced metafile says so at byte 40; a Windows one begins with
    // the placeable header's key.
    EXPECT_EQ(c.kind == MetafileKind::Enhanced ? le32(bytes, 40) : le32(bytes, 0),
              c.kind == MetafileKind::Enhanced ? 0x464D4520u : 0x9AC6CDD7u)
        << c.typed;
  }
}

// The path and the system's reason, as the drawing's save tells them.
TEST(MetafileCommand, AFileThatCannotBeWrittenIsReportedWithItsReason) {
  const struct {
    const char* folder;
    std::int32_t language;
    std::string text;  // before the path
    std::string reason;
  } cases[] = {
      {"missing", 0, "Open error of metafile\r", "No such file or directory"},
      {"a-file", 0, "Open error of metafile\r", "Not a directory"},
      {"missing", 1, "Fehler beim \xD6" "ffnen des Metafiles\r", "No such file or directory"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.folder);
    MetafileCommand c;
    c.state.currentLanguage = k.language;
    // A regular file used as a folder makes the open fail with Not a directory.
    std::ofstream(c.dir.path() / "a-file") << "x";
    const fs::path chosen = c.dir.path() / k.folder / "picture.wmf";
    c.ui.queueSaveFile(chosen.string());
    c.ui.queueAnswer(MessageAnswer::Ok);
    METAFILE(c.view, c.ui);
    ASSERT_EQ(c.ui.records().size(), 2u);
    // The message joins the language's text, the path and the system's reason with carriage
    // returns.
    EXPECT_EQ(c.ui.records()[1].text, k.text + chosen.string() + "\r" + k.reason);
    EXPECT_EQ(c.ui.records()[1].icon, MessageIcon::Stop);
  }
}

TEST(MetafileCommand, AWindowsMetafileBeyondItsBoxIsRefusedAnEnhancedOneIsWritten) {
  MetafileCommand c;
  // (6600 + 75) x 5 = 33375 is past the 16-bit limit, so the .wmf is refused with an explanation
  // while the .emf of the same drawing is written.
  c.line(6600, 100, 6600, 200, "FAR");
  const fs::path wmf = c.dir.path() / "far.wmf";
  c.ui.queueSaveFile(wmf.string());
  c.ui.queueAnswer(MessageAnswer::Ok);
  METAFILE(c.view, c.ui);
  EXPECT_FALSE(fs::exists(wmf));
  ASSERT_EQ(c.ui.records().size(), 2u);
  EXPECT_EQ(c.ui.records()[1].text,
            "The drawing is too large for a Windows metafile.\rSave it as an enhanced metafile (*.emf).");

  const fs::path emf = c.dir.path() / "far.emf";
  c.ui.queueSaveFile(emf.string());
  METAFILE(c.view, c.ui);
  EXPECT_TRUE(fs::exists(emf));
}

TEST(MetafileCommand, MessagesSpeakGermanAndFrench) {
  for (const auto& [language, title] : {std::pair{1, "Metafileausgabe"}, std::pair{2, "Sorite m\xE9tafile"}}) {
    MetafileCommand c;
    c.state.currentLanguage = language;
    c.ui.queueSaveFile((c.dir.path() / "missing" / "x.wmf").string());
    c.ui.queueAnswer(MessageAnswer::Ok);
    METAFILE(c.view, c.ui);
    ASSERT_EQ(c.ui.records().size(), 2u);
    EXPECT_EQ(c.ui.records()[1].title, title);
  }
}

// Independent readers open the files and show what was drawn.
TEST(MetafileCommand, ReadersShowTheDrawing) {
  for (const auto& [reader, name] : {std::pair{"wmf2svg", "net.wmf"}, std::pair{"emf2svg-conv", "net.emf"}}) {
    // GTEST_SKIP returns from the whole test, so a missing first reader also skips the second one.
    if (!testing_support::onPath(reader)) GTEST_SKIP() << reader << " is not installed";
    MetafileCommand c;
    c.line(300, 300, 600, 300, "FEEDER");
    const fs::path chosen = c.dir.path() / name;
    c.ui.queueSaveFile(chosen.string());
    METAFILE(c.view, c.ui);
    const auto svg = testing_support::readerSvg(reader, chosen);
    ASSERT_TRUE(svg) << reader;
    // L1 is the fixture's own line and FEEDER the added one; both names and the terminal dots must
    // come through each reader.
    EXPECT_NE(svg->find("L1"), std::string::npos) << *svg;
    EXPECT_NE(svg->find("FEEDER"), std::string::npos) << *svg;
    EXPECT_NE(svg->find("<ellipse"), std::string::npos) << *svg;  // the terminal dots
  }
}

TEST(MetafileOutput, AnEmptyDrawingGivesAValidPicture) {
  MetafileFixture f;
  const auto wmf = windowsMetafile(f.view);
  ASSERT_TRUE(wmf);
  EXPECT_EQ(hex(wmf->substr(6, 8)), "00 00 00 00 77 01 77 01");  // box (0, 0, 375, 375)
  const std::string emf = enhancedMetafile(f.view, "empty.emf");
  EXPECT_EQ(testing_support::s32(emf, 16), 374);  // bounds right, inclusive
  EXPECT_EQ(testing_support::s32(emf, 20), 374);
}

}  // namespace
}  // namespace kalviro
