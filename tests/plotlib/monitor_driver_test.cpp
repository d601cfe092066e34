/*
 * Drives the monitor device through MonitorFixture's scripted windows and checks what reaches
 * them: window title, modality and geometry, the drawing area and colour count taken from the
 * screen, the pixel positions of lines, text and rectangles, refresh counting, and how up to three
 * nested picture levels open, wait and close. An end of picture waits inside
 * FakeWindows::waitUntil, which runs the queued user steps in order. A nested ENDE inside a step
 * therefore uses up the following steps before the outer wait sees the rest. Window geometry
 * persists in WINSIZE files under the fixture's temporary config directory.
 */
#include "plotlib/monitor_driver.h"

#include <gtest/gtest.h>

#include "core/model/app_state.h"
#include "core/shell/start_program.h"
#include "platform/metafile_records.h"
#include "platform/program_starter.h"
#include "platform/scripted_interaction.h"
#include "plotlib/monitor_fixture.h"

namespace kalviro {
namespace {

using testing_support::MonitorFixture;
using testing_support::readFile;
using testing_support::RecordingDriver;
using testing_support::writeFile;

// The usable area is two pixels less than the 600 by 400 client in each direction, at the screen's
// 0.025 cm per pixel. Opening the first level also creates WINSIZE.INI.
TEST(MonitorWindow, OpeningALevel) {
  MonitorFixture f;
  ASSERT_EQ(f.open(), kMonitorDevice);
  ASSERT_EQ(f.windows.windows.size(), 1u);
  const auto& w = f.windows.windows.begin()->second;
  EXPECT_EQ(w.title, "GRAPHIC OUTPUT");
  EXPECT_TRUE(w.modal);
  EXPECT_EQ(w.outer, (WindowRect{224, 168, 575, 431})) << "the geometry file's default";
  float width = 0;
  float height = 0;
  f.lib.WKSIZE(width, height);
  EXPECT_FLOAT_EQ(width, 598 * 0.025f);
  EXPECT_FLOAT_EQ(height, 398 * 0.025f);
  int colours = -1;
  f.lib.NEWPEN(colours);
  EXPECT_EQ(colours, 15);
  EXPECT_EQ(f.monitor->penWidthPx(), 1);
  EXPECT_EQ(f.monitor->topLevel(), 1);
  EXPECT_TRUE(std::filesystem::exists(f.config.path() / "WINSIZE.INI"));
}

TEST(MonitorWindow, GermanTitle) {
  MonitorFixture f;
  f.lib.GRAFSYS(0, kMessagesGerman);
  f.open();
  EXPECT_EQ(f.windows.created, std::vector<std::string>{"GRAFIK-AUSGABE"});
}

// The colour count follows the screen depth: 1 bit gives 2, 2 bits give 4, and 8 or more give 15.
// A screen reporting zero pixels across falls back to 0.03 cm per pixel for the width.
TEST(MonitorWindow, ColoursAndScaleFromTheScreen) {
  struct Case {
    int depth;
    Size pixels;
    int colours;
    float cmPerPixel;
  };
  for (const Case& c : {Case{1, {1000, 800}, 2, 0.025f}, Case{2, {1000, 800}, 4, 0.025f},
                        Case{8, {1000, 800}, 15, 0.025f}, Case{32, {0, 800}, 15, 0.03f}}) {
    MonitorFixture f;
    f.windows.screenInfo.depth = c.depth;
    f.windows.screenInfo.pixels = c.pixels;
    f.open();
    int colours = -1;
    f.lib.NEWPEN(colours);
    EXPECT_EQ(colours, c.colours) << c.depth;
    float width = 0;
    float height = 0;
    f.lib.WKSIZE(width, height);
    EXPECT_FLOAT_EQ(width, 598 * c.cmPerPixel) << c.depth;
  }
}

// Centimetres map to pixels with the origin at (2, 398), 40 pixels per cm and y pointing up. For
// example x = 1 gives 2 + 40 = 42 and y = 1 gives 398 - 40 = 358.
TEST(MonitorWindow, PixelsOfLinesAndDots) {
  MonitorFixture f;
  f.open();
  f.lib.PLOT(1, 1, 3);
  f.lib.PLOT(2, 1, 2);
  // Pen 5 is a dot: (3, 3) maps to (122, 278), and the driver draws a one-pixel line down to 279.
  f.lib.PLOT(3, 3, 5);
  const auto lines = f.surface(1).shapes<Primitive::Line>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from, (Point{42, 358}));
  EXPECT_EQ(lines[0].to, (Point{82, 358}));
  EXPECT_EQ(lines[1].from, (Point{122, 278})) << "a dot paints its one pixel";
  EXPECT_EQ(lines[1].to, (Point{122, 279}));
}

// Plain draws are batched, so the window refreshes only on the 501st. A move-and-draw and a flush
// each refresh at once, which gives two more.
TEST(MonitorWindow, RefreshesEvery501LinesAndAtOnceForCutLinesAndFlushes) {
  MonitorFixture f;
  f.open();
  const MonitorWindowEvents::Window w = f.monitor->levelWindow(1);
  const int atOpen = f.windows.windows.at(w).refreshes;
  for (int i = 0; i < 500; ++i) f.monitor->line(0, 0, 1, 1, kLineDraw);
  EXPECT_EQ(f.windows.windows.at(w).refreshes, atOpen);
  f.monitor->line(0, 0, 1, 1, kLineDraw);
  EXPECT_EQ(f.windows.windows.at(w).refreshes, atOpen + 1);
  f.monitor->line(0, 0, 1, 1, kLineMoveDraw);
  f.monitor->line(0, 0, 0, 0, kLineFlush);
  EXPECT_EQ(f.windows.windows.at(w).refreshes, atOpen + 3);
}

// Indices 15 and 12 give the same pen colour. Out-of-range indices 16 and -1 leave the current
// index at 12. A width of 0.01 cm is 0.4 pixel, but the pen never gets thinner than one pixel.
TEST(MonitorWindow, ColoursPensAndFaces) {
  MonitorFixture f;
  f.open();
  f.monitor->colour(15);
  const Rgb fifteen = f.surface(1).state().pen.colour;
  f.monitor->colour(12);
  EXPECT_EQ(f.surface(1).state().pen.colour, fifteen) << "15 is the dark blue of 12";
  f.monitor->colour(16);
  f.monitor->colour(-1);
  EXPECT_EQ(f.monitor->colourIndex(), 12);
  f.monitor->penWidth(0.01f);  // below half a pixel
  EXPECT_EQ(f.monitor->penWidthPx(), 1);

  f.lib.SETFNT("NOFACE");
  // The face name is padded to 30 characters in the message. While no face is set, text is neither
  // drawn nor measured.
  EXPECT_EQ(f.lines, std::vector<std::string>{"  ERROR IN SETFNT: FONT NOFACE" + std::string(24, ' ') + " NOT FOUND"});
  f.lib.SYMBOL(2, 2, 1, "TEXT", 0, 4);
  float length = 0;
  f.lib.TXTLEN("TEXT", 4, 1, length);
  EXPECT_TRUE(f.surface(1).shapes<Primitive::Text>().empty());
  EXPECT_EQ(length, 0.0f);

  f.lib.SETFNT("ARIAL");
  f.lib.SYMBOL(2, 2, 1, "    ", 0, 4);
  EXPECT_TRUE(f.surface(1).shapes<Primitive::Text>().empty()) << "blank text is not drawn";
  f.lib.SYMBOL(2, 2, 1, "TEXT", 0, 4);
  const auto texts = f.surface(1).shapes<Primitive::Text>();
  ASSERT_EQ(texts.size(), 1u);
  // The text reference point is (2, 2) cm, mapped as in PixelsOfLinesAndDots: (2 + 80, 398 - 80).
  EXPECT_EQ(texts[0].reference, (Point{82, 318}));
}

TEST(MonitorWindow, TheEndWaitsUntilTheUserClosesTheWindow) {
  MonitorFixture f;
  f.open();
  f.lib.PLOT(1, 1, 3);
  f.lib.PLOT(50, 1, 2);  // one point outside the frame
  bool closedBeforeReport = false;
  // The only queued step moves the window and presses its close button. The report is printed only
  // after the window has closed, and the moved outer rectangle is what gets saved.
  f.windows.user.push_back([&] {
    f.windows.windows.begin()->second.outer = {30, 40, 500, 300};
    EXPECT_TRUE(f.close(1));
    closedBeforeReport = f.lines.empty();
  });
  f.lib.ENDE();
  EXPECT_TRUE(f.windows.user.empty());
  EXPECT_TRUE(closedBeforeReport);
  EXPECT_EQ(f.lines, std::vector<std::string>{"  " + PlotEndText::truncated(" 1 POINT OUTSIDE THE FRAME").str()});
  EXPECT_EQ(f.monitor->topLevel(), 0);
  EXPECT_TRUE(f.windows.windows.empty());
  // Each coordinate is written right-aligned in four characters, separated by commas and ended by
  // CR LF.
  EXPECT_EQ(readFile(f.config.path() / "WINSIZE.INI").substr(0, 21), "  30,  40, 500, 300\r\n");
}

TEST(MonitorWindow, EndingWithoutWaitClosesAtOnce) {
  MonitorFixture f;
  f.open();
  f.lib.PLOT(1, 1, 2);
  f.lib.ENDE0();
  EXPECT_EQ(f.monitor->topLevel(), 0);
  EXPECT_TRUE(f.windows.windows.empty());
}

// Two nested pictures: the second is opened while the first waits.  The
// lower window refuses to close while the upper one waits, whether by its
// close button or by Enter, also after it was activated.
TEST(MonitorWindow, NestedLevels) {
  // The first step opens level 2 and ends it, and that nested wait takes the next four steps.
  // Level 1 refuses its close button, then Enter, then the close button again after being
  // activated. Closing level 2 ends the nested wait, and then the outer wait takes the last step.
  MonitorFixture f;
  f.open();
  f.lib.FACTOR(1.5f);
  f.lib.PLOT(1, 1, 2);
  f.windows.user = {
      [&] {
        EXPECT_EQ(f.open(), kMonitorDevice);
        EXPECT_EQ(f.monitor->topLevel(), 2);
        f.lib.FACTOR(2.0f);
        f.lib.PLOT(1, 1, 2);
        f.lib.ENDE();
        EXPECT_EQ(f.monitor->topLevel(), 1);
        // Ending level 2 restores level 1's plot state, such as its scale factor 1.5.
        EXPECT_EQ(f.lib.state().scaleFactor, 1.5f) << "the first picture's state is back";
        EXPECT_EQ(f.lib.state().device, kMonitorDevice);
      },
      [&] { EXPECT_FALSE(f.close(1)); },
      [&] { f.monitor->characterTyped(f.monitor->levelWindow(1), 13); },
      [&] {
        EXPECT_TRUE(f.monitor->levelExists(1));
        f.monitor->activated(f.monitor->levelWindow(1));
        EXPECT_EQ(f.monitor->currentLevel(), 1);
        EXPECT_FALSE(f.close(1));
      },
      [&] { EXPECT_TRUE(f.close(2)); },
      [&] { EXPECT_TRUE(f.close(1)); },
  };
  f.lib.ENDE();
  EXPECT_TRUE(f.windows.user.empty());
  EXPECT_EQ(f.monitor->topLevel(), 0);
  EXPECT_EQ(f.windows.created.size(), 2u);
}

TEST(MonitorWindow, AFourthLevelIsRefused) {
  MonitorFixture f;
  // Each nest opens a level and waits in ENDE, so the steps below run three waits deep before the
  // levels unwind.
  const auto nest = [&](float factor) {
    EXPECT_EQ(f.open(), kMonitorDevice);
    f.lib.FACTOR(factor);
    f.lib.PLOT(1, 1, 2);
    f.lib.ENDE();
  };
  f.windows.user = {
      [&] { nest(2); },
      [&] { nest(3); },
      [&] {
        // This step runs while level 3 waits. A fourth open is refused with a message, and no
        // window is created or erased.
        EXPECT_EQ(f.open(), kDeviceNotOpened);
        EXPECT_EQ(f.lines, std::vector<std::string>{
                               "  ERROR IN GRIN1: 3 GRAPHIC WINDOWS ALREADY OPEN (NO FURTHER ONE POSSIBLE)"});
        EXPECT_EQ(f.windows.windows.size(), 3u);
        EXPECT_EQ(f.surface(3).primitives().size(), 1u) << "the third picture is not erased";
      },
      [&] { EXPECT_TRUE(f.close(3)); },
      [&] {
        // After level 3 closes, the level-2 wait resumes and level 2's own factor is current
        // again.
        EXPECT_EQ(f.lib.state().scaleFactor, 2.0f) << "level 2 is current with its own state";
        EXPECT_TRUE(f.close(2));
      },
      [&] { EXPECT_TRUE(f.close(1)); },
  };
  nest(1.5f);
  EXPECT_EQ(f.monitor->topLevel(), 0);
  EXPECT_EQ(f.windows.created.size(), 3u);
}

TEST(MonitorWindow, AnotherDeviceEndsWithTheMonitorCurrentAgain) {
  MonitorFixture f;
  auto metafile = std::make_unique<RecordingDriver>();
  RecordingDriver* other = metafile.get();
  f.lib.setDriver(kMetafileColourDevice, std::move(metafile));
  // The monitor picture is set up first, then the metafile device is opened over it. That device
  // starts with a fresh factor of 1.
  f.open();
  f.lib.FACTOR(2.0f);
  f.lib.OFFSET(3, 2);
  f.lib.RAHMEN(0, 0, 5, 4);
  f.lib.PLOT(1, 1, 3);
  int device = kMetafileColourDevice;
  f.lib.GINIT1(device);
  EXPECT_EQ(f.lib.state().scaleFactor, 1.0f);
  f.lib.PLOT(5, 5, 2);
  // Ending the metafile picture closes that driver and hands the monitor back its saved state. For
  // example the frame is 5 cm at factor 2, so 10, and the pen is (1 + 3) at factor 2, so 8.
  f.lib.ENDE();
  ASSERT_EQ(other->of("close").size(), 1u);
  const PlotState& s = f.lib.state();
  EXPECT_EQ(s.device, kMonitorDevice);
  EXPECT_TRUE(s.pictureOpen);
  EXPECT_EQ(s.scaleFactor, 2.0f);
  EXPECT_EQ(s.xOffset, 3.0f);
  EXPECT_EQ(s.frameXmax, 10.0f);
  EXPECT_EQ(s.xPen, 8.0f);
  EXPECT_EQ(s.colorCount, 15);
}

// Each level keeps its own geometry file: closing the first window does not
// write what the second level's file holds.
TEST(MonitorWindow, EachLevelKeepsItsOwnGeometry) {
  MonitorFixture f;
  // Level 2 reads the first line of WINSIZE2.INI. Closing it rewrites only that line and keeps the
  // other two.
  writeFile(f.config.path() / "WINSIZE2.INI", "10,10,300,200\r\n11,11,311,211\r\n12,12,312,212\r\n");
  f.open();
  f.lib.PLOT(1, 1, 2);
  f.windows.user = {
      [&] {
        f.open();
        EXPECT_EQ(f.windows.windows.at(f.monitor->levelWindow(2)).outer, (WindowRect{10, 10, 300, 200}));
        f.lib.PLOT(1, 1, 2);
        f.lib.ENDE();
      },
      [&] {
        f.windows.windows.at(f.monitor->levelWindow(2)).outer = {20, 20, 400, 300};
        f.close(2);
      },
      [&] { f.close(1); },
  };
  f.lib.ENDE();
  const std::string level1 = readFile(f.config.path() / "WINSIZE.INI");
  EXPECT_EQ(level1.find("311"), std::string::npos) << level1;
  EXPECT_EQ(readFile(f.config.path() / "WINSIZE2.INI"),
            "  20,  20, 400, 300\r\n  11,  11, 311, 211\r\n  12,  12, 312, 212\r\n");
}

TEST(MonitorWindow, AWindowThatMayNotClose) {
  MonitorFixture f;
  f.open();
  f.lib.PLOT(1, 1, 2);
  // With closing forbidden, ENDE returns at once, the level stays open and the close button is
  // refused. Allowing closing again closes the level right away.
  f.monitor->CLOSEWIN(false);
  f.lib.ENDE();  // neither waits nor closes
  EXPECT_EQ(f.monitor->topLevel(), 1);
  EXPECT_FALSE(f.close(1));
  f.monitor->CLOSEWIN(true);
  EXPECT_EQ(f.monitor->topLevel(), 0);
  EXPECT_TRUE(f.windows.windows.empty());
}

TEST(MonitorWindow, PointerAndKeysReachTheHooksInUserUnits) {
  MonitorFixture f;
  std::vector<std::tuple<std::int16_t, float, float>> clicks;
  std::vector<std::pair<std::int16_t, std::int16_t>> keys;
  MonitorHooks hooks;
  hooks.LBDOWN = [&](std::int16_t flag, float x, float y) { clicks.emplace_back(flag, x, y); };
  hooks.KEYDOWN = [&](std::int16_t flag, std::int16_t key) { keys.emplace_back(flag, key); };
  f.monitor->setHooks(hooks);
  f.open();
  f.lib.OFFSET(3, 2);
  const auto w = f.monitor->levelWindow(1);
  // The fifth argument is Shift and the sixth Control. Pixel (2, 398) is the origin, 0 cm, and the
  // offset (3, 2) is subtracted, giving (-3, -2). Pixel (42, 358) is 1 cm each way, giving (-2,
  // -1).
  f.monitor->mouse(w, MonitorWindowEvents::Mouse::LeftDown, 2, 398, true, true);
  f.monitor->mouse(w, MonitorWindowEvents::Mouse::LeftDown, 42, 358, false, true);
  // Only LBDOWN and KEYDOWN hooks are set, and no click is recorded for the right button.
  f.monitor->mouse(w, MonitorWindowEvents::Mouse::RightDown, 42, 358, false, false);
  f.monitor->keyPressed(w, 0x70, false, false);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], std::make_tuple(std::int16_t{1}, -3.0f, -2.0f)) << "Shift wins over Control";
  EXPECT_EQ(std::get<0>(clicks[1]), 2);
  EXPECT_FLOAT_EQ(std::get<1>(clicks[1]), -2.0f);
  EXPECT_FLOAT_EQ(std::get<2>(clicks[1]), -1.0f);
  EXPECT_EQ(keys, (std::vector<std::pair<std::int16_t, std::int16_t>>{{0, 0x70}}));
}

TEST(MonitorWindow, Rectangles) {
  MonitorFixture f;
  f.open();
  f.lib.RAHMEN(0, 0, 5, 4);
  // The far corner is clipped to the 5 by 4 cm frame, 200 by 160 pixels from the origin. Both
  // erasures cover that same box whatever their first corner.
  f.monitor->ERASERECT(0, 0, 999, 999);
  f.monitor->ERASERECT(3, 3, 999, 999);
  const auto erased = f.surface(1).shapes<Primitive::Rectangle>();
  ASSERT_EQ(erased.size(), 2u);
  EXPECT_EQ(erased[0].box, erased[1].box) << "the first corner does not count";
  EXPECT_EQ(erased[0].box, (Rect{2, 398 - 160, 202, 398}));

  f.surface(1).clear();
  // Saves into slots 0 and 4 record nothing, and restoring slot 2 before anything was saved there
  // draws nothing.
  f.monitor->SAVERECT(0, 0, 0, 1, 1);
  f.monitor->SAVERECT(4, 0, 0, 1, 1);
  f.monitor->RESTRECT(2, 1, 1);
  EXPECT_TRUE(f.surface(1).primitives().empty());
  // Saving a 1 cm square copies a 42 by 42 pixel area, and restoring it blits a bitmap of that
  // same size.
  f.monitor->SAVERECT(2, 1, 1, 2, 2);
  f.monitor->RESTRECT(2, 3, 3);
  const auto copies = f.surface(1).shapes<Primitive::CopyRect>();
  const auto blits = f.surface(1).shapes<Primitive::DrawBitmap>();
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(copies[0].area.size(), (Size{42, 42}));
  EXPECT_EQ(blits[0].dest.size(), copies[0].area.size());
}

TEST(MonitorWindow, NoLevelNoWindow) {
  MonitorFixture f;
  EXPECT_FALSE(f.monitor->windowOpen());
  f.open();
  EXPECT_TRUE(f.monitor->windowOpen());
}

// A wait that is not modal counts as one that commands respect, and the
// user may end it from there.
class CountingStarter : public ProgramStarter {
 public:
  // Starts nothing and returns a default StartResult, so the test only watches the starter's
  // waiting state.
  StartResult start(const std::string&, const std::vector<std::string>&, const std::string&, bool) override {
    return {};
  }
};

TEST(MonitorWindow, ANonModalWaitIsOneThatCommandsRefuseToInterrupt) {
  CountingStarter starter;
  MonitorFixture f(&starter);
  // A non-modal wait creates a non-modal window. refuseWhileWaiting is called from inside that
  // wait, shows one message naming the window, and the queued Yes ends the wait by closing the
  // level.
  f.monitor->setModalWait(false);
  AppState state;
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Yes);
  f.open();
  EXPECT_FALSE(f.windows.windows.begin()->second.modal);
  f.lib.PLOT(1, 1, 2);
  bool refused = false;
  f.windows.user = {[&] { refused = refuseWhileWaiting(starter, state, ui); }};
  f.lib.ENDE();
  EXPECT_TRUE(refused);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_NE(ui.records()[0].text.find("GRAPHIC OUTPUT"), std::string::npos) << ui.records()[0].text;
  EXPECT_EQ(f.monitor->topLevel(), 0) << "Yes closed the window";
  EXPECT_FALSE(starter.isWaiting());
}

}  // namespace
}  // namespace kalviro
