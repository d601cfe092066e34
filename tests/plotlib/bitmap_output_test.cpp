/*
 * Tests how plot bitmaps are measured and placed: the pixel size read from a BMP file's headers,
 * the drawn size worked out from requested centimetres, and the library's LOADBMP call on an open
 * colour metafile device. Bitmap files are built from a BmpSpec into a temporary folder with the
 * shared helpers, and failures are watched through the lines that the message output passes to its
 * listener.
 */
#include "plotlib/bitmap_output.h"

#include <gtest/gtest.h>

#include "core/model/app_state.h"
#include "platform/scripted_interaction.h"
#include "plotlib/metafile_driver.h"
#include "support/bmp_builder.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

using testing_support::BmpSpec;
using testing_support::TempDir;

// Writes the built BMP under `name` in `dir` and returns the full path as a string for the calls
// that take file names.
std::string bitmapFile(const TempDir& dir, const std::string& name, const BmpSpec& spec) {
  const auto path = dir.path() / name;
  testing_support::writeBmpFile(path, testing_support::buildBmp(spec));
  return path.string();
}

BmpSpec picture(int width, int height) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  // Every pixel gets the same colour value, so only the dimensions matter to these tests.
  s.picture.assign(static_cast<std::size_t>(width * height), 0xFF0000FFu);
  return s;
}

TEST(PlotBitmaps, TheSizeFromTheHeaders) {
  const TempDir dir;
  BmpSpec core = picture(20, 10);
  core.headerSize = 12;
  BmpSpec topDown = picture(20, 10);
  topDown.topDown = true;
  struct Case {
    std::string file;
    BitmapPixels want;
  };
  // A 12-byte core header gives no size at all, a top-down bitmap reports a negative height, and a
  // file that cannot be opened gives zero for both.
  const Case cases[] = {
      {bitmapFile(dir, "plain.bmp", picture(200, 100)), {200, 100}},
      {bitmapFile(dir, "core.bmp", core), {0, 0}},
      {bitmapFile(dir, "down.bmp", topDown), {20, -10}},
      {(dir.path() / "missing.bmp").string(), {0, 0}},
  };
  for (const Case& c : cases) {
    const BitmapPixels got = GET_BMP_SIZE(c.file);
    EXPECT_EQ(got.width, c.want.width) << c.file;
    EXPECT_EQ(got.height, c.want.height) << c.file;
  }
  testing_support::writeBmpFile(dir.path() / "short.bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0});
  // A file that ends after 16 bytes, inside its info header, also reads as width 0.
  EXPECT_EQ(GET_BMP_SIZE((dir.path() / "short.bmp").string()).width, 0);
}

// A 200 x 100 pixel picture on a metafile, 100 units per cm.
TEST(PlotBitmaps, TheSizeAPictureIsDrawnAt) {
  struct Case {
    float width, height;
    int drawnWidth, drawnHeight;
  };
  // With 100 units per cm: width 4 and height 0 draws 400 by 200; width 4 and height 1 draws 200
  // by 100, the height deciding; no size draws the 200 by 100 pixels as they are; width -1 and
  // height 3 draws 600 by 300.
  for (const Case& c : {Case{4, 0, 400, 200}, Case{4, 1, 200, 100}, Case{0, 0, 200, 100}, Case{-1, 3, 600, 300}}) {
    const BitmapSize s = bitmapSize({200, 100}, c.width, c.height, 1.0f, 100, 100);
    EXPECT_EQ(s.drawnWidth, c.drawnWidth) << c.width << " " << c.height;
    EXPECT_EQ(s.drawnHeight, c.drawnHeight) << c.width << " " << c.height;
  }
}

TEST(PlotBitmaps, APictureOnAMetafile) {
  const TempDir dir;
  AppState state;
  ScriptedInteraction ui;
  PlotMessageOutput output(false);
  std::vector<std::string> lines;
  output.setListener([&](std::string_view line) { lines.emplace_back(line); });
  PlotLibrary lib(output);
  MetafileDriverServices services;
  services.state = &state;
  services.ui = &ui;
  // Only the colour driver is installed, at the colour device number that GINIT1 is asked to open.
  auto [bw, colour] = makeMetafileDrivers(lib, services);
  lib.setDriver(kMetafileColourDevice, std::move(colour));
  // GINIT1 asks for a file name through the dialog, so the answer is queued before the call.
  ui.queueSaveFile((dir.path() / "p.wmf").string());
  int device = kMetafileColourDevice;
  lib.GINIT1(device);
  ASSERT_EQ(device, kMetafileColourDevice);

  float height = 0;
  float width = 4;
  lib.LOADBMP(bitmapFile(dir, "p.bmp", picture(200, 100)), 1, 1, height, width, 1);
  EXPECT_FLOAT_EQ(width, 4.0f);
  // A zero height is returned worked out from the picture's shape: 4 cm across a 200 by 100
  // picture gives 2 cm.
  EXPECT_FLOAT_EQ(height, 2.0f);
  EXPECT_EQ(lib.state().drawn, 1.0f);

  height = 5;
  width = 6;
  lib.LOADBMP((dir.path() / "none.bmp").string(), 1, 1, height, width, 2);
  // A file that cannot be read gives one German message and leaves the height and width passed in
  // unchanged.
  EXPECT_EQ(lines, std::vector<std::string>{"FEHLER BEIM LESEN DER BITMAP-DATEI!"});
  EXPECT_EQ(height, 5.0f);
  EXPECT_EQ(width, 6.0f);
}

}  // namespace
}  // namespace kalviro
