/*
 * Tests the dotted link lines that join a protection relay to the breakers it names, and the pixel
 * boxes that span a relay and its breakers. The helpers place a relay with up to two breaker names
 * and breakers with a name and an orientation in a SwitchgearFixture. linksOf clears the recording
 * device, makes the breaker the current row and calls BRKLINE, so only the link lines are
 * recorded. The geometry cases call drawBreakerLinks with hand-built link pairs to reach positions
 * off the grid. The box tests read PRB2BRK and BRK2PRB for the current row. Expected shapes are
 * recorded primitives in text form, at whole pixels.
 */
#include "elements/probex_links.h"
#include "elements/element_geometry.h"

#include <gtest/gtest.h>

#include "elements/switchgear_fixture.h"

namespace kalviro {
namespace {

using testing_support::SwitchgearFixture;
using Shapes = std::vector<std::string>;

// The relay's box spans 277.5..337.5 across and 300..345 down at 1:1; its
// links attach at 322.5, or 315 and 330 when two share a side.
std::int32_t addRelay(SwitchgearFixture& f, const char* breaker1, const char* breaker2, std::int32_t x2 = 300,
                      std::int32_t y2 = 300) {
  // Point 2 of the relay is (x2, y2). Names 1 and 2 of its row are matched against breaker names,
  // so an empty string leaves that link unused.
  const std::int32_t h = f.add(PRB, 0, 0, x2, y2, 8);
  f.table().name(h, 1) = Name8::truncated(breaker1);
  f.table().name(h, 2) = Name8::truncated(breaker2);
  return h;
}

std::int32_t addBreaker(SwitchgearFixture& f, const char* name, std::int32_t x2, std::int32_t y2,
                        std::int32_t orient = 0) {
  // Attribute 3 is the orientation read by the link rules, and name 3 is the name the relay's
  // names are compared with.
  const std::int32_t h = f.add(BRK, 0, 0, x2, y2);
  f.table().attr(h, 3) = orient;
  f.table().name(h, 3) = Name8::truncated(name);
  return h;
}

// The link lines of breaker h alone, as its symbol draws them.
Shapes linksOf(SwitchgearFixture& f, std::int32_t h, std::int32_t colour = 1) {
  // Clearing first means f.drawn() returns only what BRKLINE records. BRKLINE works on the current
  // row, so curRow must be set before the call. Colour index 0 is the erasing case.
  f.device.clear();
  f.table().curRow = h;
  f.state.view.colourIndex = colour;
  SymbolContext ctx(f.view);
  const std::int32_t g = f.state.view.gridPitch;
  // Attributes 6 and 7 of the breaker are converted to nominal coordinates at the current grid
  // pitch before they are passed in.
  BRKLINE(ctx, modelToNominal(f.table().attr(h, 6), g, 0), modelToNominal(f.table().attr(h, 7), g, 0), 0, 0);
  return f.drawn();
}

// With a single link, the link attaches at the middle height of the relay's side, 322.5, and is
// drawn with the colour-1 dotted pen.
TEST(BreakerLinks, OneBreakerLinksToTheMiddleOfTheSideItLiesOn) {
  SwitchgearFixture f;
  addRelay(f, "Q1", "");
  const std::int32_t q1 = addBreaker(f, "Q1", 150, 150);
  // Middle (172.5, 150); stub down from 157.5 to 172.5; bend at 300 - 2.3 G.
  EXPECT_EQ(linksOf(f, q1), (Shapes{"L 173,158 173,173", "L 173,173 266,323", "L 266,323 278,323"}));
  for (const auto& p : f.device.primitives()) EXPECT_EQ(p.state.pen, f.view.pens().dotted(1));
}

TEST(BreakerLinks, PairsOfBreakersAttachBySideAndNeverCross) {
  struct Case {
    const char* what;
    ModelPoint q1, q2;
    Shapes expected;
  };
  // With G = 15, a link alone on its side attaches at 300 + 1.5 G = 322.5. Two links on one side
  // attach at 315 and 330. By default link 1 takes the lower height, and the heights are swapped
  // when breaker 1 lies above breaker 2.
  const Case cases[] = {
      {"opposite sides: both at the middle height", {150, 150}, {450, 150},
       {"L 173,158 173,173", "L 473,158 473,173", "L 173,173 266,323", "L 266,323 278,323", "L 473,173 350,323",
        "L 350,323 338,323"}},
      {"one side, breaker 1 above: the default heights would cross, so they swap", {150, 150}, {150, 450},
       {"L 173,158 173,173", "L 173,443 173,428", "L 173,173 266,315", "L 266,315 278,315", "L 173,428 266,330",
        "L 266,330 278,330"}},
      {"one side, breaker 1 below: the defaults (1 lower, 2 upper) stay", {150, 450}, {150, 150},
       {"L 173,443 173,428", "L 173,158 173,173", "L 173,428 266,330", "L 266,330 278,330", "L 173,173 266,315",
        "L 266,315 278,315"}},
  };
  for (const Case& c : cases) {
    SwitchgearFixture f;
    addRelay(f, "Q1", "Q2");
    const std::int32_t q1 = addBreaker(f, "Q1", c.q1.x, c.q1.y);
    addBreaker(f, "Q2", c.q2.x, c.q2.y);
    // Only breaker Q1 is drawn, yet both links appear: the two stubs first, then each breaker's
    // line to the bend and its short piece to the box edge.
    EXPECT_EQ(linksOf(f, q1), c.expected) << c.what;
  }
}

// In both inserting and modify mode the six lines appear once each, all with the colour pen, and
// no white pass comes before them.
TEST(BreakerLinks, ModifyModeDrawsTheLinksOnceAndWipesNothing) {
  for (const std::int32_t mode : {EDIT_INSERTING, EDIT_MODIFY}) {
    SwitchgearFixture f;
    f.state.edit.editMode = mode;
    addRelay(f, "Q1", "Q2");
    const std::int32_t q1 = addBreaker(f, "Q1", 150, 150);
    addBreaker(f, "Q2", 450, 150);
    const Shapes s = linksOf(f, q1);
    EXPECT_EQ(s, (Shapes{"L 173,158 173,173", "L 473,158 473,173", "L 173,173 266,323", "L 266,323 278,323",
                         "L 473,173 350,323", "L 350,323 338,323"}))
        << mode;
    for (const Primitive& p : f.device.primitives()) EXPECT_EQ(p.state.pen, f.view.pens().dotted(1)) << mode;
  }

  // Named second by a relay without a first name: its own link, once.
  SwitchgearFixture g;
  // The relay's first name is blank and its second is Q1, so Q1 still gets its own single link at
  // the middle height.
  g.state.edit.editMode = EDIT_MODIFY;
  addRelay(g, "", "Q1");
  const Shapes own = linksOf(g, addBreaker(g, "Q1", 150, 150));
  EXPECT_EQ(own, (Shapes{"L 173,158 173,173", "L 173,173 266,323", "L 266,323 278,323"}));
}

// Each block sets up one reason for a missing link. An attribute 1 of -1 counts as deleted, for
// the relay and for a partner alike.
TEST(BreakerLinks, WhatLinksNothing) {
  {
    SwitchgearFixture f;
    addRelay(f, "", "");
    EXPECT_TRUE(linksOf(f, addBreaker(f, "", 150, 150)).empty()) << "a breaker without a name";
  }
  {
    SwitchgearFixture f;
    const std::int32_t relay = addRelay(f, "Q1", "");
    f.table().attr(relay, 1) = -1;
    EXPECT_TRUE(linksOf(f, addBreaker(f, "Q1", 150, 150)).empty()) << "a deleted relay";
  }
  {
    SwitchgearFixture f;
    addRelay(f, "Q1", "Q2");
    const std::int32_t q1 = addBreaker(f, "Q1", 150, 150);
    const std::int32_t q2 = addBreaker(f, "Q2", 450, 150);
    f.table().attr(q2, 1) = -1;
    // A deleted partner removes only its own three lines, so the stub, the line to the bend and
    // the edge piece of Q1 remain.
    EXPECT_EQ(linksOf(f, q1).size(), 3u) << "a deleted partner: only the own link";
  }
  {
    SwitchgearFixture f;
    addRelay(f, "Q1", "");
    // "Q1X" does not match the relay's "Q1", even though the first two characters agree.
    EXPECT_TRUE(linksOf(f, addBreaker(f, "Q1X", 150, 150)).empty()) << "names compare over all 8 characters";
  }
}

TEST(BreakerLinks, ErasingDrawsEveryLinkWhite) {
  SwitchgearFixture f;
  addRelay(f, "Q1", "Q2");
  const std::int32_t q1 = addBreaker(f, "Q1", 150, 150);
  addBreaker(f, "Q2", 450, 150);
  // Colour 0 still draws all six lines, each with the colour-0 dotted pen.
  EXPECT_EQ(linksOf(f, q1, 0).size(), 6u);
  for (const auto& p : f.device.primitives()) EXPECT_EQ(p.state.pen, f.view.pens().dotted(0));
}

// The full symbol is plotted here. The link lines come after the four dots and the switch, and
// before the name.
TEST(BreakerLinks, TheBreakerSymbolDrawsItsLinksAfterItsOwnShapesWhateverItsColour) {
  SwitchgearFixture f;
  addRelay(f, "Q1", "");
  const std::int32_t q1 = addBreaker(f, "Q1", 150, 150);
  f.table().param(q1, 1) = Param6::truncated("1");
  f.table().param(q1, 2) = Param6::truncated("1");
  // Even when the breaker is grey, its links keep the colour-1 dotted pen, while the switch uses
  // thin(12).
  f.table().attr(q1, 8) = 1;  // grey
  f.plot(q1);
  const auto& p = f.device.primitives();
  ASSERT_EQ(p.size(), 9u);  // four dots, the closed switch, three link lines, the name
  EXPECT_EQ(p[4].state.pen, f.view.pens().thin(12));
  EXPECT_EQ(p[5].state.pen, f.view.pens().dotted(1));
  EXPECT_EQ(p[7].state.pen, f.view.pens().dotted(1));
}

// Geometry with positions off the grid, reached directly.
struct LinkCase {
  const char* what;
  std::array<BreakerLink, 2> links;
  Shapes expected;
};

// The anchor is (300, 300) at a grid step of 15, so the left edge is at 277.5, the right edge at
// 337.5, the left bend at 265.5 and the right bend at 349.5.
TEST(BreakerLinkGeometry, EdgesOfTheSideAndHeightRules) {
  const LinkCase cases[] = {
      {"a vertical breaker whose middle lies right below the anchor turns its stub left and attaches left",
       {{{true, 300, 150, 1}, {}}},
       {"L 293,128 278,128", "L 278,128 266,323", "L 266,323 278,323"}},
      {"a stub ending right below the anchor goes right, but not for the two-link rule",
       {{{true, 277.5, 150, 1}, {true, 400, 150, 0}}},
       {"L 285,128 300,128", "L 423,158 423,173", "L 300,128 350,323", "L 350,323 338,323", "L 423,173 350,323",
        "L 350,323 338,323"}},
      {"a horizontal breaker whose middle lies at the box's middle height turns its stub up",
       {{{true, 100, 322.5, 0}, {}}},
       {"L 123,315 123,300", "L 123,300 266,323", "L 266,323 278,323"}},
      {"a stub ending on the box's edge runs straight down: no crossing, default heights",
       {{{true, 255, 150, 3}, {true, 100, 450, 0}}},
       {"L 263,173 278,173", "L 123,443 123,428", "L 278,173 266,330", "L 266,330 278,330", "L 123,428 266,315",
        "L 266,315 278,315"}},
      {"an unknown orientation counts as 0",
       {{{true, 150, 150, 7}, {}}},
       {"L 173,158 173,173", "L 173,173 266,323", "L 266,323 278,323"}},
  };
  for (const LinkCase& c : cases) {
    SwitchgearFixture f;
    // A breaker row is made current before drawBreakerLinks is called directly with colour 1.
    f.table().curRow = f.add(BRK, 0, 0, 0, 0);
    SymbolContext ctx(f.view);
    drawBreakerLinks(ctx, 300, 300, c.links, 1);
    EXPECT_EQ(f.drawn(), c.expected) << c.what;
  }
}

// The box is the min and max of the breaker, the relay's point 2 and the first live breaker
// bearing the partner name. Here (150,150), (300,300) and (450,150) give {150, 150, 450, 300}.
TEST(BreakerBox, CoversBreakerRelayAndTheFirstPartner) {
  SwitchgearFixture f;
  addRelay(f, "Q1", "Q2");
  const std::int32_t q1 = addBreaker(f, "Q1", 150, 150);
  const std::int32_t q2 = addBreaker(f, "Q2", 450, 150);
  addBreaker(f, "Q2", 600, 600);  // a second bearer of the partner's name is ignored
  f.table().curRow = q1;
  EXPECT_EQ(PRB2BRK(f.view), (PixelBox{150, 150, 450, 300}));
  // Once q2 is deleted, the lookup moves on to the breaker at (600, 600).
  f.table().attr(q2, 1) = -1;
  EXPECT_EQ(PRB2BRK(f.view), (PixelBox{150, 150, 600, 600})) << "the next live bearer";

  // A breaker with no name gets a box that is only its own point.
  const std::int32_t alone = addBreaker(f, "", 45, 60);
  f.table().curRow = alone;
  EXPECT_EQ(PRB2BRK(f.view), (PixelBox{45, 60, 45, 60})) << "no name: its own point";
}

// Each coordinate is taken in grid steps of 15, so the relay's x of 307 counts as 20 steps, the
// same as 300. The x scroll is subtracted before scaling by the device factor, and the result is
// truncated.
TEST(BreakerBox, UsesTheGridStepOfEachPointScrollAndDeviceFactor) {
  SwitchgearFixture f;
  f.view.screenResized(&f.device, {800, 603}, testing_support::kPerMm96);  // factor 0.87896
  f.state.view.scrollX = 2;
  addRelay(f, "", "Q1", 307, 300);
  const std::int32_t q1 = addBreaker(f, "Q1", 150, 150);
  f.table().curRow = q1;
  // x: 15 (10 - 2) 0.87896 = 105.5 -> 105; relay 15 (20 - 2) 0.87896 = 237.3 -> 237.
  // y: 15 * 10 * 0.87896 = 131.8 -> 131; 15 * 20 * 0.87896 = 263.7 -> 263.
  EXPECT_EQ(PRB2BRK(f.view), (PixelBox{105, 131, 237, 263}));
}

// BRK2PRB spans the relay and, for each name, the last breaker bearing it. Relay (300,300), Q1
// (150,450) and Q2 (450,150) give {150, 150, 450, 450}.
TEST(RelayBox, CoversTheRelayAndTheLastBreakerOfEachName) {
  SwitchgearFixture f;
  const std::int32_t relay = addRelay(f, "Q1", "Q2");
  addBreaker(f, "Q1", 600, 600);
  addBreaker(f, "Q1", 150, 450);  // the later bearer counts
  addBreaker(f, "Q2", 450, 150);
  f.table().curRow = relay;
  EXPECT_EQ(BRK2PRB(f.view), (PixelBox{150, 150, 450, 450}));

  SwitchgearFixture g;
  const std::int32_t lone = addRelay(g, "", "", 300, 150);
  addBreaker(g, "", 15, 15);  // a blank name never matches a blank link
  g.table().curRow = lone;
  // With blank names and a blank breaker, nothing matches, so the box is the relay's point alone.
  EXPECT_EQ(BRK2PRB(g.view), (PixelBox{300, 150, 300, 150}));
}

}  // namespace
}  // namespace kalviro
