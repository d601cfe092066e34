/*
 * Tests how window rectangles are read from and written to the per-slot WINSIZE files against a
 * given screen size. STRKOORD turns one text line into a rectangle, falling back to a window
 * centred on the screen, and geometryLine writes one back with four right-aligned fields.
 * LOADPARAM reads slot n's file (WINSIZE.INI for 1, WINSIZE2.INI for 2, and so on) into the
 * GeometrySlots, writing or completing a short file with default lines, and SAVEPARAM rewrites the
 * first line while keeping the other slots.
 */
#include "plotlib/window_geometry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/metafile_records.h"
#include "support/temp_dir.h"

namespace kalviro {

// Failures show a rectangle as its file line would.
inline std::ostream& operator<<(std::ostream& os, const WindowRect& r) {
  return os << r.x << "," << r.y << "," << r.width << "," << r.height;
}

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

constexpr ScreenSize kScreen{1024, 768};

TEST(PlotWindowGeometry, ReadingALine) {
  const WindowRect centred{192, 144, 640, 480};
  struct Case {
    std::string_view line;
    WindowRect want;
  };
  // From these cases: signs and stray characters are skipped, width and height are raised to at
  // least 100, digits after a fifth comma join the height, and fewer than four numbers or an x
  // beyond the screen give 640 x 480 centred, that is ((1024 - 640) / 2, (768 - 480) / 2) = (192,
  // 144).
  const Case cases[] = {
      {"  10,  20, 575, 431", {10, 20, 575, 431}},
      {"10,20,50,60", {10, 20, 100, 100}},
      {"-5,x7,300,200", {5, 7, 300, 200}},
      {"1,2,300,400,5", {1, 2, 300, 4005}},
      {"10,20,300", centred},
      {"10,20,300,", centred},
      {"10,20,300,   ", centred},
      {"", centred},
      {"40000,20,300,200", centred},
  };
  for (const Case& c : cases) EXPECT_EQ(STRKOORD(c.line, kScreen), c.want) << c.line;
  // When 640 x 480 does not fit, the whole screen is used from the origin.
  EXPECT_EQ(STRKOORD("", {600, 400}), (WindowRect{0, 0, 600, 400})) << "a smaller screen";
}

TEST(PlotWindowGeometry, TheDefaultWindow) {
  EXPECT_EQ(defaultWindowRect(kScreen), (WindowRect{224, 168, 575, 431}));
  // 0.9f * 600 is just under 540 and truncates to 539; the position centres and truncates, (600 -
  // 539) / 2 = 30.5 giving 30.
  EXPECT_EQ(defaultWindowRect({600, 400}), (WindowRect{30, 20, 539, 359})) << "0.9 in single precision";
  EXPECT_EQ(geometryLine({224, 168, 575, 431}), " 224, 168, 575, 431");
}

TEST(PlotWindowGeometry, AMissingOrShortFileIsWrittenWithThreeLines) {
  const TempDir dir;
  const std::string folder = dir.path().string() + "/";
  GeometrySlots slots{};
  EXPECT_EQ(LOADPARAM(folder, 1, kScreen, slots), defaultWindowRect(kScreen));
  const std::string line = geometryLine(defaultWindowRect(kScreen)) + "\r\n";
  EXPECT_EQ(readFile(dir.path() / "WINSIZE.INI"), line + line + line);

  writeFile(dir.path() / "WINSIZE2.INI", "5,6,300,200\n");
  EXPECT_EQ(LOADPARAM(folder, 2, kScreen, slots), (WindowRect{5, 6, 300, 200}));
  // The one line present is kept but reformatted, and the two missing lines are filled with
  // defaults, all ending in CRLF.
  EXPECT_EQ(readFile(dir.path() / "WINSIZE2.INI"), "   5,   6, 300, 200\r\n" + line + line);
}

TEST(PlotWindowGeometry, ACompleteFileIsReadAndLeftAlone) {
  const TempDir dir;
  const std::string content = "1,2,300,200\nbad line\n7,8,900,700\n";
  writeFile(dir.path() / "WINSIZE3.INI", content);
  GeometrySlots slots{};
  EXPECT_EQ(LOADPARAM(dir.path().string() + "/", 3, kScreen, slots), (WindowRect{1, 2, 300, 200}));
  // An unreadable line still yields the centred rectangle, and a complete file is never rewritten.
  EXPECT_EQ(slots[1], (WindowRect{192, 144, 640, 480}));
  EXPECT_EQ(readFile(dir.path() / "WINSIZE3.INI"), content);
}

TEST(PlotWindowGeometry, SavingKeepsTheOtherSlots) {
  const TempDir dir;
  const std::string folder = dir.path().string() + "/";
  writeFile(dir.path() / "WINSIZE.INI", "1,2,300,200\r\n3,4,500,400\r\n5,6,700,600\r\n");
  GeometrySlots slots{};
  LOADPARAM(folder, 1, kScreen, slots);
  SAVEPARAM(folder, 1, {40, 50, 600, 500}, slots);
  EXPECT_EQ(readFile(dir.path() / "WINSIZE.INI"),
            "  40,  50, 600, 500\r\n   3,   4, 500, 400\r\n   5,   6, 700, 600\r\n");
  // Off the screen's left edge or too small: not written.
  for (const WindowRect r : {WindowRect{-4, 50, 600, 500}, WindowRect{4, 50, 90, 500}}) {
    // The rectangle is still kept in slots[0] even though it is not written to the file.
    SAVEPARAM(folder, 1, r, slots);
    EXPECT_EQ(slots[0], r);
    EXPECT_EQ(readFile(dir.path() / "WINSIZE.INI").substr(0, 19), "  40,  50, 600, 500");
  }
}

}  // namespace
}  // namespace kalviro
