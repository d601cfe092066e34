/*
 * Exercises PlotLibrary against PlotFixture's RecordingDriver and checks the resulting state and
 * recorded driver calls. That driver's open reports a 35 by 35 cm area and 15 colours. Covered are
 * message unit and language selection, scale factor and frame clipping with their warnings,
 * devices that fail to open or have no driver, and pen codes with clipping, outside counts and
 * drawn extents. NEWPEN limits and the end-of-picture report are covered too. Most cases open the
 * monitor slot in English through PlotFixture::open, which clears the calls recorded by the open
 * so that only the tested calls remain.
 */
#include "plotlib/plot_library.h"

#include <gtest/gtest.h>

#include "plotlib/empty_slot.h"
#include "plotlib/plot_fixture.h"

namespace kalviro {
namespace {

using testing_support::DriverCall;
using testing_support::PlotFixture;

TEST(PlotMessages, GrafsysChoosesUnitAndLanguage) {
  struct Case {
    int unit, language;
    bool connectFive;
    int wantUnit, wantLanguage;
  };
  // Units 0 and -3 become 6. Unit 5 also becomes 6 unless unit 5 is connected to an output. Unit
  // -1 stays -1. Language 7 falls back to 1, while 1 and 2 are kept.
  for (const Case& c : {Case{0, 1, false, 6, 1}, Case{5, 2, false, 6, 2}, Case{5, 2, true, 5, 2},
                        Case{-1, 7, false, -1, 1}, Case{-3, 2, false, 6, 2}}) {
    PlotFixture f;
    if (c.connectFive) f.output.connect(5, [](std::string_view) {});
    f.lib.GRAFSYS(c.unit, c.language);
    EXPECT_EQ(f.lib.state().messageUnit, c.wantUnit) << c.unit;
    EXPECT_EQ(f.lib.state().messageLanguage, c.wantLanguage) << c.language;
  }
}

// No GRAFSYS call was made, so the messages are in German.
TEST(PlotMessages, WithoutGrafsysTheFirstOpenSpeaksGermanToTheStandardOutput) {
  PlotFixture f;
  int device = kMonitorDevice;
  f.lib.GINIT1(device);
  f.lib.FACTOR(0.0f);
  ASSERT_EQ(f.lines.size(), 1u);
  EXPECT_EQ(f.lines[0], "  FEHLER IN FACTOR: FAKTOR KLEINER GLEICH 0.0");
}

TEST(PlotMessages, NoMessagesWithUnitMinusOne) {
  PlotFixture f;
  f.lib.GRAFSYS(-1, 2);
  int device = kMonitorDevice;
  f.lib.GINIT1(device);
  f.lib.FACTOR(-2.0f);
  EXPECT_TRUE(f.lines.empty());
}

TEST(PlotScaling, FactorScalesWhatComesAfterIt) {
  PlotFixture f;
  f.open();
  f.lib.RAHMEN(0, 0, 10, 10);
  // Factors of zero or less are refused with an error and leave the factor at 1. lines[0] is the
  // message for -2.
  f.lib.FACTOR(-2.0f);
  f.lib.FACTOR(0.0f);
  EXPECT_EQ(f.lib.state().scaleFactor, 1.0f);
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[1], "  ERROR IN FACTOR: FAKTOR LESS EQUAL 0.0");

  f.lib.FACTOR(0.5f);
  // With factor 0.5, the point (4, 6) puts the pen at (2, 3). The frame was set at factor 1 and is
  // not rescaled.
  f.lib.PLOT(4, 6, 3);
  EXPECT_EQ(f.lib.state().xPen, 2.0f);
  EXPECT_EQ(f.lib.state().yPen, 3.0f);
  EXPECT_EQ(f.lib.state().frameXmax, 10.0f) << "the frame set before keeps its size";
}

TEST(PlotScaling, FrameCasesOnA35CentimetreArea) {
  const std::string x2Warning =
      "  WARNING IN RAHMEN: X2 GREATER THEN  35.00 (X2 EQUAL  35.00 ASSUMED)            ";
  struct Case {
    float factor, x1, y1, x2, y2;
    ClipFrame want;
    std::vector<std::string> messages;
  };
  // A frame that fails its checks is replaced by the whole 35 by 35 area. A negative first corner
  // becomes 0 with a warning. At factor 2 the frame 20 by 13 becomes 40 by 26, and 40 is cut to 35
  // with the X2 warning.
  const Case cases[] = {
      {1, -1, 0, 20, 13, {0, 0, 20, 13}, {"  WARNING IN RAHMEN: X1 LESS THEN 0.0 (X1 EQUAL 0.0 ASSUMED)"}},
      {1, 5, 0, 5, 13, {0, 0, 35, 35}, {"  ERROR IN RAHMEN: X1 GREATER EQUAL X2 AND/OR X2 LESS EQUAL 0.0"}},
      {1, 0, 0, -3, 13, {0, 0, 35, 35}, {"  ERROR IN RAHMEN: X1 GREATER EQUAL X2 AND/OR X2 LESS EQUAL 0.0"}},
      {1, 0, 3, 20, 2, {0, 0, 35, 35}, {"  ERROR IN RAHMEN: Y1 GREATER EQUAL Y2 AND/OR Y2 LESS EQUAL 0.0"}},
      {1, 0, 0, 50, 50, {0, 0, 35, 35},
       {x2Warning, "  WARNING IN RAHMEN: Y2 GREATER THEN  35.00 (Y2 EQUAL  35.00 ASSUMED)            "}},
      {2, 0, 0, 20, 13, {0, 0, 35, 26}, {x2Warning}},
  };
  for (const Case& c : cases) {
    PlotFixture f;
    f.open();
    f.lib.FACTOR(c.factor);
    f.lib.RAHMEN(c.x1, c.y1, c.x2, c.y2);
    const PlotState& s = f.lib.state();
    EXPECT_EQ(s.frameXmax, c.want.xmax) << c.x2;
    EXPECT_EQ(s.frameXmin, c.want.xmin);
    EXPECT_EQ(s.frameYmin, c.want.ymin);
    EXPECT_EQ(s.frameYmax, c.want.ymax) << c.y2;
    EXPECT_EQ(f.lines, c.messages) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
  }
}

TEST(PlotDevices, AFailedOpenKeepsThePreviousPicture) {
  PlotFixture f;
  auto failing = std::make_unique<testing_support::RecordingDriver>();
  // A zero area makes the open fail.
  failing->width = 0;
  failing->height = 0;
  f.lib.setDriver(kMetafileColourDevice, std::move(failing));
  f.open();
  f.lib.FACTOR(2.0f);
  f.lib.OFFSET(1, 1);
  f.lib.RAHMEN(0, 0, 10, 10);
  int device = kMetafileColourDevice;
  f.lib.GINIT1(device);
  // The failed open reports kDeviceNotOpened and leaves no picture open. The previous picture's
  // factor, offset and frame (10 at factor 2, so 20) are kept.
  EXPECT_EQ(device, kDeviceNotOpened);
  const PlotState& s = f.lib.state();
  EXPECT_EQ(s.device, kMetafileColourDevice);
  EXPECT_FALSE(s.pictureOpen);
  EXPECT_EQ(s.scaleFactor, 2.0f);
  EXPECT_EQ(s.xOffset, 1.0f);
  EXPECT_EQ(s.frameXmax, 20.0f);
}

TEST(PlotDevices, EmptySlotsOnlySayThatTheyHaveNoDriver) {
  PlotFixture f;
  f.open();  // a frame of 35 x 35 cm, which the failed open below keeps
  f.lib.GRAFSYS(-1, 2);  // their lines come all the same
  // Slot 7 has no driver, so every call writes a German line naming its entry and the slot number,
  // even with unit -1. TXTLEN also returns zero length.
  int device = 7;
  f.lib.GINIT1(device);
  EXPECT_EQ(device, kDeviceNotOpened);
  for (int i = 0; i < 3; ++i) f.lib.PLOT(1, 1, 2);
  float length = 0.0f;
  f.lib.SETFNT("ARIAL");
  f.lib.TXTLEN("AB", 2, 1.0f, length);
  EXPECT_EQ(length, 0.0f);
  const std::vector<std::string> want = {
      "  FEHLER IN GRIN7: KEIN TREIBER VORHANDEN", "  FEHLER IN GRPL7: KEIN TREIBER VORHANDEN",
      "  FEHLER IN GRPL7: KEIN TREIBER VORHANDEN", "  FEHLER IN GRPL7: KEIN TREIBER VORHANDEN",
      "  FEHLER IN GRFNT7: KEIN TREIBER VORHANDEN", "  FEHLER IN GRTLN7: KEIN TREIBER VORHANDEN"};
  EXPECT_EQ(f.lines, want);
  EXPECT_EQ(EmptySlotDriver::missingDriverLine("GRCOL", 10), "  FEHLER IN GRCOL10: KEIN TREIBER VORHANDEN");
}

// --- pen movement -----------------------------------------------------------------

struct PenFixture : PlotFixture {
  // Opens the monitor slot with a 10 by 10 cm frame for the pen tests.
  PenFixture() {
    open();
    lib.RAHMEN(0, 0, 10, 10);
  }
};

TEST(PlotPen, LeavingAndReenteringTheFrame) {
  PenFixture f;
  f.lib.PLOT(5, 5, 3);
  // The move from (5, 5) to (15, 5) is cut at the right edge x = 10. The return to (5, 8) starts
  // from that edge with code 4. The pen keeps the unclipped target.
  f.lib.PLOT(15, 5, 2);
  f.lib.PLOT(5, 8, 2);
  const auto lines = f.driver->of("line");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].code, 2);
  EXPECT_EQ(lines[1].xb, 10.0f);
  EXPECT_EQ(lines[1].yb, 5.0f);
  EXPECT_EQ(lines[2].code, 4) << "the start was cut at the right edge";
  EXPECT_EQ(lines[2].xa, 10.0f);
  EXPECT_EQ(f.lib.state().pointsOutside, 1);
  EXPECT_EQ(f.lib.state().xPen, 5.0f);
}

TEST(PlotPen, PenCodes) {
  struct Case {
    float from;  // the pen starts at (from, from)
    float x, y;
    int pen;
    std::vector<int> driverCodes;  // line codes the driver saw, -999 for a flush
    float xPen;                    // pen afterwards
    bool error;
    bool closed;
  };
  // Codes 2, 3 and 5 reach the driver unchanged. Code 7 gives an error and leaves the pen where it
  // was. Code 999 inside the frame closes the picture, and -999 flushes without moving. For a pen
  // that starts outside and moves wholly outside, the table shows no line, no message and no close
  // for 7 or 999, and the pen moves to the target.
  const Case cases[] = {
      {1, 2, 2, 2, {2}, 2, false, false},       {1, 2, 2, 3, {3}, 2, false, false},
      {1, 2, 2, 5, {5}, 2, false, false},       {1, 2, 2, 7, {}, 1, true, false},
      {12, 20, 20, 7, {}, 20, false, false},    {1, 2, 2, 999, {}, 1, false, true},
      {12, 20, 20, 999, {}, 20, false, false},  {1, 2, 2, -999, {-999}, 1, false, false},
  };
  for (const Case& c : cases) {
    PenFixture f;
    f.lib.PLOT(c.from, c.from, 3);
    f.driver->calls.clear();
    f.lines.clear();
    f.lib.PLOT(c.x, c.y, c.pen);
    std::vector<int> codes;
    for (const DriverCall& l : f.driver->of("line")) codes.push_back(l.code);
    EXPECT_EQ(codes, c.driverCodes) << c.pen;
    EXPECT_EQ(f.lib.state().xPen, c.xPen) << c.pen;
    EXPECT_EQ(!f.lines.empty() && f.lines[0] == "  ERROR IN PLOT: ABS(IPEN) NOT EQUAL 2, 3, 5 OR 999", c.error)
        << c.pen;
    EXPECT_EQ(f.driver->of("close").size(), c.closed ? 1u : 0u) << c.pen;
    EXPECT_EQ(f.lib.state().pictureOpen, !c.closed) << c.pen;
  }
}

TEST(PlotPen, FlushChangesNeitherPenNorCounters) {
  PenFixture f;
  f.lib.PLOT(20, 20, 3);
  // The flush keeps the outside count and the extents of the earlier move from (0, 0) to (20, 20).
  // That move was cut at (10, 10), so xmaxDrawn is 10.
  f.lib.PLOT(0, 0, -999);
  EXPECT_EQ(f.lib.state().xPen, 20.0f);
  EXPECT_EQ(f.lib.state().pointsOutside, 1);
  EXPECT_EQ(f.lib.state().xmaxDrawn, 10.0f) << "the extents of the clipped movement";
}

TEST(PlotPen, AMovementWhollyOutsideDrawsNothingButCountsAndRaisesTheExtents) {
  PenFixture f;
  f.lib.RAHMEN(1, 1, 10, 10);  // the pen's start (0, 0) lies outside
  // Each movement wholly outside the frame adds one to the outside count. Unlike a clipped one, it
  // raises the extents to its own end point, here (15, 20).
  f.lib.PLOT(12, 0, 3);         // below the frame
  f.lib.PLOT(15, 20, 2);        // right of it
  EXPECT_TRUE(f.driver->of("line").empty());
  EXPECT_EQ(f.lib.state().pointsOutside, 2);
  EXPECT_EQ(f.lib.state().xmaxDrawn, 15.0f);
  EXPECT_EQ(f.lib.state().ymaxDrawn, 20.0f);
  EXPECT_EQ(f.lib.state().drawn, 0.0f);
}

TEST(PlotPen, ANegativeCodePutsTheUserOriginAtThePen) {
  PenFixture f;
  f.lib.FACTOR(2.0f);
  // The point (1, 2) at factor 2 puts the pen at (2, 4) cm. The negative code then makes that the
  // user origin, so POS reports (0, 0).
  f.lib.PLOT(1, 2, -3);
  float x = -1;
  float y = -1;
  f.lib.POS(x, y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

TEST(PlotPen, PosAfterOffsetBeforeAnyMovement) {
  PlotFixture f;
  f.open();
  // The pen is still at the device origin, so in user units it lies at minus the offset.
  f.lib.OFFSET(3, 2);
  float x = 0;
  float y = 0;
  f.lib.POS(x, y);
  EXPECT_EQ(x, -3.0f);
  EXPECT_EQ(y, -2.0f);
}

TEST(PlotPen, Lines) {
  struct Case {
    int n;
    std::vector<int> codes;
    bool error;
  };
  const float xs[] = {1, 2, 3};
  const float ys[] = {1, 2, 1};
  // The first point is a move and the rest are draws. A count of 1, or the negative count -3,
  // gives only the move. A count of 0 is an error.
  for (const Case& c : {Case{3, {3, 2, 2}, false}, Case{1, {3}, false}, Case{-3, {3}, false}, Case{0, {}, true},
                        Case{40, {3, 2, 2}, false}}) {
    PenFixture f;
    f.lib.LINES(xs, ys, c.n);
    std::vector<int> codes;
    for (const DriverCall& l : f.driver->of("line")) codes.push_back(l.code);
    EXPECT_EQ(codes, c.codes) << c.n;
    EXPECT_EQ(f.lines.size(), c.error ? 1u : 0u) << c.n;
  }
}

TEST(PlotPen, NewpenOnFifteenColours) {
  struct Case {
    int colour;
    int returned;
    std::vector<int> deviceColours;
    std::string message;
  };
  // NEWPEN(-1) returns the colour count and selects nothing. Asking for more colours than the
  // device has gives a warning, and indices below -1 give an error. In both cases the index is
  // returned unchanged and no colour is sent.
  const Case cases[] = {
      {-1, 15, {}, ""},
      {16, 16, {}, "  WARNING IN NEWPEN: NCOLOR GREATER THEN MAXIMUM NUMBER OF COLORS   15           "},
      {-2, -2, {}, "  ERROR IN NEWPEN: NCOLOR LESS THEN -1"},
      {3, 3, {3}, ""},
  };
  for (const Case& c : cases) {
    PlotFixture f;
    f.open();
    int colour = c.colour;
    f.lib.NEWPEN(colour);
    EXPECT_EQ(colour, c.returned);
    std::vector<int> seen;
    for (const DriverCall& k : f.driver->of("colour")) seen.push_back(k.code);
    EXPECT_EQ(seen, c.deviceColours) << c.colour;
    EXPECT_EQ(f.lines.empty() ? "" : f.lines[0], c.message) << c.colour;
  }
}

TEST(PlotEnd, ReportsEmptyPicturesAndPointsOutside) {
  struct Case {
    int movesOutside;
    bool drawInside;
    std::vector<std::string> messages;
    std::string report;
  };
  // A picture with no drawing warns about being empty. The count is reported in the end text: one
  // point in the singular, more in the plural with a wider number field.
  const Case cases[] = {
      {0, false, {"  WARNING IN ENDE: EMPTY LAST DRAWING"}, ""},
      {1, true, {}, " 1 POINT OUTSIDE THE FRAME"},
      {12, true, {}, "   12 POINTS OUTSIDE THE FRAME"},
  };
  for (const Case& c : cases) {
    PenFixture f;
    if (c.drawInside) f.lib.PLOT(1, 1, 2);
    for (int i = 0; i < c.movesOutside; ++i) f.lib.PLOT(20, 20 + static_cast<float>(i), 3);
    f.lib.ENDE0();
    EXPECT_EQ(f.lines, c.messages);
    const auto close = f.driver->of("close");
    ASSERT_EQ(close.size(), 1u);
    EXPECT_FALSE(close[0].wait);
    EXPECT_EQ(close[0].text, PlotEndText::truncated(c.report).str());
    EXPECT_FALSE(f.lib.state().pictureOpen);
  }
}

TEST(PlotEnd, TheMonitorIsEndedEvenWithoutAnOpenPicture) {
  PlotFixture f;
  // The first ENDE0 closes the monitor picture. ENDE still ends the monitor again even though no
  // picture is open, and that second close waits.
  f.open();
  f.lib.ENDE0();
  f.lib.ENDE();
  const auto close = f.driver->of("close");
  ASSERT_EQ(close.size(), 2u);
  EXPECT_TRUE(close[1].wait);

  PlotFixture other(kMetafileColourDevice);
  other.open(kMetafileColourDevice);
  // On another device, ENDE with no open picture sends no second close.
  other.lib.ENDE0();
  other.lib.ENDE();
  EXPECT_EQ(other.driver->of("close").size(), 1u) << "another device without a picture is left alone";
}

}  // namespace
}  // namespace kalviro
