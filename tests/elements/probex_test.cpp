/*
 * Tests the relay symbol (its box, band, two texts and its dotted links to the breakers it names),
 * the rules for where links attach, colours for inactive and erased drawing, the caption language,
 * and the eight label pages from TXPRB. RelayFixture places a relay with point 2 at (300, 300) and
 * adds breakers by name and orientation. links() keeps only the dotted lines of the last drawing,
 * so the box and texts drop out of the link comparisons. Expected shapes are recorded primitives
 * as text, at whole pixels.
 */
#include "elements/probex.h"

#include <gtest/gtest.h>

#include "elements/symbol_fixture.h"

namespace kalviro {
namespace {

using testing_support::SymbolFixture;
using Shapes = std::vector<std::string>;

// The relay handle is shared by every helper and test that draws or edits the relay.
struct RelayFixture : SymbolFixture {
  std::int32_t relay = 0;

  // The relay with point 2 at (300, 300) naming breakers "B1" and "B2".
  explicit RelayFixture(const char* first = "B1", const char* second = "B2") {
    relay = place(PRB, 8, 300, 300);
    table().name(relay, 1) = Name8::truncated(first);
    table().name(relay, 2) = Name8::truncated(second);
    // The protection name is read from name 3 of the row after the relay, and it is drawn in the
    // band as the first text.
    table().name(relay + 1, 3) = Name8::truncated("DIST1");
  }

  std::int32_t breaker(const char* name, std::int32_t x, std::int32_t y, std::int32_t orient) {
    // Both points of the breaker are set to (x, y), and the orientation goes in attribute 3, which
    // the link rules read.
    const std::int32_t b = add(BRK, x, y, x, y, 1);
    table().name(b, 3) = Name8::truncated(name);
    table().attr(b, 3) = orient;
    return b;
  }

  // The dotted lines of the last drawing.
  Shapes links() const {
    // Filtering on line shape and dotted style excludes the solid box lines and both texts.
    Shapes out;
    for (const Primitive& p : device.primitives())
      if (p.as<Primitive::Line>() && p.state.pen.style == PenStyle::Dotted)
        out.push_back(testing_support::shapeText(p));
    return out;
  }
};

// Breaker 1 lies left of the box and breaker 2 right of it, so each link has a side to itself and
// attaches at the middle height, 322.5.
TEST(RelaySymbol, BoxTextsAndALinkToEachSide) {
  RelayFixture f;
  f.breaker("B1", 150, 330, 0);  // horizontal, left of the box, below its middle
  f.breaker("B2", 450, 330, 1);  // vertical, right of the box
  // Box 1.5 steps left to 2.5 right of (300, 300), 3 down, band 1 down.
  // Breaker 1: middle (172.5, 330), stub up from 322.5 to 307.5, then to
  // the bend 2.3 steps left of the anchor and the left edge at 322.5.
  // Breaker 2: middle (450, 307.5), stub left from 442.5 to 427.5, then to
  // the bend 3.3 steps right and the right edge.
  const Shapes expected = {
      "Line (278,300)->(338,300)", "Line (338,300)->(338,345)", "Line (338,345)->(278,345)",
      "Line (278,345)->(278,300)", "Line (278,315)->(338,315)", "Line (173,323)->(173,308)",
      "Line (443,308)->(428,308)", "Line (173,308)->(266,323)", "Line (266,323)->(278,323)",
      "Line (428,308)->(350,323)", "Line (350,323)->(338,323)", "Text (308,323) \"DIST1\"",
      "Text (308,300) \"RELAY\"",
  };
  // The box lines come first, then the band, the stubs, the link lines, the protection name and
  // finally the caption.
  EXPECT_EQ(f.drawn(f.relay), expected);
  const auto& p = f.device.primitives();
  EXPECT_EQ(p[0].state.pen, f.view.pens().thin(1));
  EXPECT_EQ(p[5].state.pen, f.view.pens().dotted(1));
  EXPECT_EQ(p[11].state.textAlign, (TextAlign{HAlign::Centre, VAlign::Top}));
  EXPECT_EQ(p[11].state.backgroundMode, BackgroundMode::Transparent);
  // The texts are drawn transparent, but afterwards the device is back to an opaque background.
  EXPECT_EQ(f.device.state().backgroundMode, BackgroundMode::Opaque);
  // Point 1 one step left and two up, whatever was stored.
  EXPECT_EQ(f.table().attr(f.relay, 4), 285);
  EXPECT_EQ(f.table().attr(f.relay, 5), 270);
  // The anchors span x 150..450, y 300..330: 4 steps more to the left,
  // right and top, 6 below.
  EXPECT_EQ(f.view.updateRect(), (Rect{90, 240, 511, 421}));
}

TEST(RelaySymbol, TwoLinksOnOneSideAttachAtTwoHeightsWithoutCrossing) {
  struct Case {
    const char* what;
    std::int32_t x1, y1, o1, x2, y2, o2;
    std::int32_t gridPitch;
    Shapes links;
  };
  // At a grid pitch of 15 the two heights are 315 and 330. At a pitch of 10 the drawing is at
  // 1:1.5, so the anchor is (200, 200), the middle height is 215 and the two heights are 210 and
  // 220.
  const Case cases[] = {
      {"breaker 1 above, breaker 2 below: swapped, link 1 at G, link 2 at 2 G",
       150,
       240,
       0,
       150,
       420,
       0,
       15,
       {"Line (173,248)->(173,263)", "Line (173,413)->(173,398)", "Line (173,263)->(266,315)",
        "Line (266,315)->(278,315)", "Line (173,398)->(266,330)", "Line (266,330)->(278,330)"}},
      {"breaker 1 below, breaker 2 above: the default, link 1 at 2 G",
       150,
       420,
       0,
       150,
       240,
       0,
       15,
       {"Line (173,413)->(173,398)", "Line (173,248)->(173,263)", "Line (173,398)->(266,330)",
        "Line (266,330)->(278,330)", "Line (173,263)->(266,315)", "Line (266,315)->(278,315)"}},
      {"a vertical breaker three steps left ends its stub on the edge: its line is vertical, no swap",
       255,
       330,
       1,
       150,
       240,
       0,
       15,
       {"Line (263,308)->(278,308)", "Line (173,248)->(173,263)", "Line (278,308)->(266,330)",
        "Line (266,330)->(278,330)", "Line (173,263)->(266,315)", "Line (266,315)->(278,315)"}},
      {"both names alike run to one breaker",
       150,
       330,
       0,
       150,
       330,
       0,
       15,
       {"Line (173,323)->(173,308)", "Line (173,323)->(173,308)", "Line (173,308)->(266,330)",
        "Line (266,330)->(278,330)", "Line (173,308)->(266,315)", "Line (266,315)->(278,315)"}},
      // At 1:1.5 the anchor is (200, 200) and the middle height 215.
      {"a middle exactly at the box's middle height puts the stub upwards",
       150,
       323,
       0,
       600,
       300,
       3,
       10,
       {"Line (115,210)->(115,200)", "Line (395,215)->(385,215)", "Line (115,200)->(177,215)",
        "Line (177,215)->(185,215)", "Line (385,215)->(233,215)", "Line (233,215)->(225,215)"}},
      {"a stub ending right below the anchor attaches on the right",
       278,
       330,
       0,
       150,
       323,
       0,
       10,
       {"Line (200,215)->(200,205)", "Line (115,210)->(115,200)", "Line (200,205)->(233,215)",
        "Line (233,215)->(225,215)", "Line (115,200)->(177,215)", "Line (177,215)->(185,215)"}},
  };
  for (const Case& c : cases) {
    RelayFixture f;
    f.state.view.gridPitch = c.gridPitch;
    f.breaker("B1", c.x1, c.y1, c.o1);
    // When both positions are equal, the second breaker is renamed B0 and the relay's second name
    // becomes B1, so both links run to the first breaker and B0 gets none.
    f.breaker(c.x1 == c.x2 && c.y1 == c.y2 ? "B0" : "B2", c.x2, c.y2, c.o2);
    if (c.x1 == c.x2 && c.y1 == c.y2) f.table().name(f.relay, 2) = Name8::truncated("B1");
    f.drawn(f.relay);
    EXPECT_EQ(f.links(), c.links) << c.what;
  }
}

// The relay's own anchor alone gives 300 - 60 = 240, 300 + 60 + 1 = 361 and 300 + 90 + 1 = 391.
TEST(RelaySymbol, OnlyLiveBreakersWithTheNameLinkAndTheLastOneCounts) {
  RelayFixture f;
  const std::int32_t gone = f.breaker("B1", 150, 330, 0);
  f.table().markDeleted(gone);
  f.breaker("B9", 450, 330, 0);
  f.drawn(f.relay);
  EXPECT_TRUE(f.links().empty()) << "a deleted breaker keeps its name but gets no link";
  EXPECT_EQ(f.view.updateRect(), (Rect{240, 240, 361, 391})) << "the relay's own anchor";

  // The breaker at (150, 330) is added after the one at (150, 240), so its position is the one
  // linked.
  f.breaker("B1", 150, 240, 0);
  f.breaker("B1", 150, 330, 0);  // the later row wins
  f.drawn(f.relay);
  EXPECT_EQ(f.links(), (Shapes{"Line (173,323)->(173,308)", "Line (173,308)->(266,323)", "Line (266,323)->(278,323)"}));

  const std::int32_t blank = f.breaker("", 450, 330, 0);
  (void)blank;
  // With name 2 of the relay cleared, the breaker with a blank name still gets no link, and only
  // B1's three lines remain.
  f.table().name(f.relay, 2).clear();
  f.drawn(f.relay);
  EXPECT_EQ(f.links().size(), 3u) << "a blank name names no breaker, not even a nameless one";
}

// Attribute 8 set to 1 makes every pen and text colour 12. The two relay texts are drawn even with
// showNames at 0 and at a grid pitch of 5.
TEST(RelaySymbol, InactiveIsGreyErasedIsWhiteAndTheTextsComeAtEveryZoom) {
  RelayFixture f;
  f.breaker("B1", 150, 330, 0);
  f.table().attr(f.relay, 8) = 1;
  f.state.options.showNames = 0;
  f.drawn(f.relay);
  for (const Primitive& p : f.device.primitives()) {
    if (p.as<Primitive::Text>())
      EXPECT_EQ(p.state.textColour, f.view.pens().colour(12));
    else
      EXPECT_EQ(p.state.pen.colour, f.view.pens().colour(12));
  }
  EXPECT_EQ(f.recorded<Primitive::Text>().size(), 2u) << "names hidden: the relay's texts still show";

  f.state.view.gridPitch = 5;
  // Drawing with colour index 0 turns every pen and text white.
  f.drawn(f.relay, 0);
  EXPECT_EQ(f.recorded<Primitive::Text>().size(), 2u) << "also at 1:3";
  for (const Primitive& p : f.device.primitives()) {
    if (p.as<Primitive::Text>())
      EXPECT_EQ(p.state.textColour, colours::kWhite);
    else
      EXPECT_EQ(p.state.pen.colour, colours::kWhite);
  }
}

// Language 4 has no caption of its own and gets the same caption as language 3.
TEST(RelaySymbol, CaptionByLanguageAndNothingWipedInModifyMode) {
  struct Case {
    std::int32_t language;
    const char* caption;
  };
  for (const Case& c : {Case{1, "SCHUTZ"}, Case{2, "RELAIS"}, Case{3, "RELAY"}, Case{4, "RELAY"}}) {
    RelayFixture f;
    f.state.currentLanguage = c.language;
    f.drawn(f.relay);
    EXPECT_EQ(f.recorded<Primitive::Text>().back().as<Primitive::Text>()->text, c.caption);
  }

  RelayFixture f;
  f.state.edit.editMode = EDIT_MODIFY;
  f.state.edit.previousName = Name8::truncated("OLD X");
  // The protection name starts with a NUL character, so no band text is drawn. Even with a
  // previous name set in modify mode, only the box, the band and the caption appear.
  f.table().name(f.relay + 1, 3) = Name8::truncated(std::string_view("\0       ", 8));
  EXPECT_EQ(f.drawn(f.relay),
            (Shapes{"Line (278,300)->(338,300)", "Line (338,300)->(338,345)", "Line (338,345)->(278,345)",
                    "Line (278,345)->(278,300)", "Line (278,315)->(338,315)", "Text (308,300) \"RELAY\""}))
      << "an empty protection name shows nothing, and nothing is wiped in modify mode";
}

// TXPRB writes eight pages starting at index 50 and sets count to 8, so page p is found at 49 + p.
// Some French and Portuguese lines reuse the English text, and the French and Polish page 2
// headings are the element name.
TEST(RelayLabels, EightPagesInEveryLanguage) {
  struct Case {
    Language language;
    int page, line;
    const char* text;
  };
  const Case cases[] = {
      {Language::English, 1, 5, "Trip (0: none, 1: immediately, 2: with reclosing)"},
      {Language::German, 2, 14,
       "Erdgr\xF6\xDF"
       "en (0: ohne, 1: mit)"},
      {Language::English, 3, 2, " \xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF"},
      {Language::German, 3, 2, " \xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF\xAF"},
      {Language::English, 8, 13, "Channel 16"},
      {Language::German, 7, 6, "Kanal 1"},
      {Language::French, 1, 0,
       "Donn\xE9"
       "es de protection"},
      {Language::French, 1, 3, "Name of protection object"},
      {Language::French, 2, 11, "Total number of tests (only open loop)"},
      {Language::French, 2, 14, "Earth-leakage values (0: without, 1: with)"},
      {Language::French, 3, 7, "Node name of earth-leakage voltage transformer"},
      {Language::French, 3, 8, "Name of earth-leakage current transformer"},
      {Language::French, 2, 0, "PROBEX"},
      {Language::Polish, 2, 0, "PROBEX"},
      {Language::Polish, 1, 1, "Nazwa wylacznika 1"},
      {Language::Polish, 6, 9, "Sygnal SPZ"},
      {Language::Portuguese, 6, 0, "Channel 1"},
  };
  for (const Case& c : cases) {
    FieldLabelTable t;
    int count = 0;
    TXPRB(t, 50, count, c.language);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(t.line(49 + c.page, c.line).trimmed(), c.text) << c.page << "/" << c.line;
  }
  // Fields where the pages declare them, headings and underlines as text
  // lines; French and Polish write every line English writes.
  for (Language language : {Language::English, Language::German, Language::French, Language::Polish}) {
    FieldLabelTable t;
    int count = 0;
    TXPRB(t, 50, count, language);
    EXPECT_TRUE(t.line(50, 4).isBlank());
    for (int v = 5; v <= 9; ++v) EXPECT_TRUE(t.line(50, 4 + v).isBlank());
    EXPECT_TRUE(t.line(51, 1).isBlank() && t.line(51, 2).isBlank());
    EXPECT_TRUE(t.line(56, 5).isBlank() && t.line(57, 5).isBlank()) << "no value 1 on pages 7 and 8";
    for (int page = 52; page <= 57; ++page)
      for (int line = 1; line <= 4; ++line) EXPECT_FALSE(t.declaresField(page, line)) << page << "/" << line;
    FieldLabelTable english;
    // The French and Polish pages must be blank on exactly the lines where the English pages are
    // blank.
    TXPRB(english, 50, count, Language::English);
    for (int page = 50; page <= 57; ++page)
      for (int line = 0; line < 15; ++line)
        EXPECT_EQ(t.line(page, line).isBlank(), english.line(page, line).isBlank()) << page << "/" << line;
  }
}

}  // namespace
}  // namespace kalviro
