/*
 * Tests the element search. findElementByName looks through the element table for an exact
 * eight-byte name in the cells each kind allows; it starts after the current element, comes back
 * to that element last, and returns 0 when nothing matches. centredScrollOrigin turns a position
 * into a scroll origin that centres it and stays inside the scroll range. searchElement combines
 * the two: it makes the hit current, scrolls and redraws, or shows a stop message when nothing is
 * found.
 */
#include "editor/search.h"

#include <gtest/gtest.h>

#include "editor/editor_fixture.h"
#include "editor/view_commands.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

using testing_support::EditorFixture;
using testing_support::recordedCalls;

Name8 name(std::string_view text) { return Name8::truncated(text); }

struct SearchFixture : EditorFixture {
  ScriptedInteraction ui;
  // The scroll range is recomputed right after the sheet size changes.
  SearchFixture() { state.view.sheetSize = 360; view.updateScrollRange(); }
  // An element of `pages` rows with a name in cell (row offset, column).
  std::int32_t element(std::int32_t type, std::int32_t pages, std::int32_t rowOffset, int column,
                       std::string_view text, std::int32_t x = 300, std::int32_t y = 300) {
    // Adds an element of `pages` rows and names the given cell relative to its head row.
    const std::int32_t h = add(type, x, y, x, y, pages);
    state.doc.table.name(h + rowOffset, column) = name(text);
    return h;
  }
};

TEST(Search, TheCellsOfEachKind) {
  // Each kind's cells find the element; the cells not listed do not.
  const struct {
    std::int32_t type;
    std::int32_t pages;
    std::vector<std::pair<std::int32_t, int>> found;
    std::vector<std::pair<std::int32_t, int>> notFound;
  } cases[] = {
      {GEN, 8, {{0, 1}, {0, 3}}, {{0, 2}, {1, 1}}},
      {MOT, 2, {{0, 1}, {0, 3}}, {{0, 2}}},
      {TRF, 4, {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}}, {{1, 3}, {2, 1}}},
      {TR3, 6, {{0, 1}, {0, 2}, {0, 3}, {2, 1}, {2, 2}, {4, 1}, {4, 2}}, {{1, 1}, {2, 3}, {3, 1}, {5, 1}}},
      {BUS, 2, {{0, 1}}, {{0, 2}, {0, 3}, {1, 1}}},
      {LIN, 7, {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 3}}, {{1, 2}, {2, 1}}},
      {LOD, 1, {{0, 1}, {0, 2}, {0, 3}}, {}},
      {NET, 2, {{0, 1}, {0, 2}, {0, 3}}, {{1, 1}}},
      {BRK, 1, {{0, 1}, {0, 2}, {0, 3}}, {}},
      {SER, 1, {{0, 1}, {0, 2}, {0, 3}}, {}},
      {WDL, 2, {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}}, {}},
      {MAC, 1, {}, {{0, 1}, {0, 2}, {0, 3}}},
      {TXT, 1, {}, {{0, 1}, {0, 3}}},
      {PRB, 1, {}, {{0, 1}, {0, 3}}},
      {MET, 1, {}, {{0, 1}, {0, 3}}},
  };
  // Each cell gets its own fixture holding a single element, so a hit can only be that element's
  // head row h, and a miss returns 0.
  for (const auto& c : cases) {
    for (const auto& [cells, expectFound] : {std::pair{&c.found, true}, std::pair{&c.notFound, false}}) {
      for (const auto& [offset, column] : *cells) {
        SearchFixture f;
        const std::int32_t h = f.element(c.type, c.pages, offset, column, "X1");
        EXPECT_EQ(findElementByName(f.state.doc.table, 0, name("X1")), expectFound ? h : 0)
            << elementShortName(c.type) << " row +" << offset << " column " << column;
      }
    }
  }
}

TEST(Search, StartsAfterTheCurrentElementAndWrapsAroundOnce) {
  SearchFixture f;
  // Creates 25 single-row loads all named X; two of them are then renamed B1.
  for (int i = 0; i < 25; ++i) f.element(LOD, 1, 0, 1, "X");
  ElementTable& t = f.state.doc.table;
  t.name(5, 1) = name("B1");
  t.name(20, 1) = name("B1");
  // From 5 the next B1 is 20; from 20 the search wraps past the end to 5; from 0 it meets 5 first.
  EXPECT_EQ(findElementByName(t, 5, name("B1")), 20);
  EXPECT_EQ(findElementByName(t, 20, name("B1")), 5);
  EXPECT_EQ(findElementByName(t, 0, name("B1")), 5);
  t.name(20, 1) = name("Q");
  EXPECT_EQ(findElementByName(t, 5, name("B1")), 5) << "the current element itself, last";
  t.markDeleted(5);
  EXPECT_EQ(findElementByName(t, 0, name("B1")), 0) << "deleted elements are not found";
}

TEST(Search, NamesCompareInAllEightBytes) {
  SearchFixture f;
  const std::int32_t h = f.element(BUS, 2, 0, 1, "B1");
  const ElementTable& t = f.state.doc.table;
  // Only a match in all eight bytes counts: a change of case or a leading blank makes a different
  // name, and the untouched mark matches no element.
  EXPECT_EQ(findElementByName(t, 0, name("B1")), h);
  EXPECT_EQ(findElementByName(t, 0, name("b1")), 0);
  EXPECT_EQ(findElementByName(t, 0, name(" B1")), 0);
  EXPECT_EQ(findElementByName(t, 0, untouchedSearchText()), 0);
}

TEST(Search, CentredScrollOriginStaysInTheScrollRange) {
  // A 96-dpi screen: 3.7795 px/mm.  800 px of area: 400 px are 455
  // nominal pixels (30.3 grid steps at 1:1).
  const float ppm = 96.0f / 25.4f;
  const struct {
    std::int32_t v, g, range, origin;
  } cases[] = {
      {1500, 15, 300, 69},  // (1500 - 455.1) / 15 = 69.66
      {1500, 10, 300, 54},  // (1000 - 455.1) / 10 = 54.49
      {1500, 5, 300, 8},    // (500 - 455.1) / 5 = 8.98, truncated: the middle at every zoom
      {150, 15, 300, 0},    // near the origin: 0
      {5400, 15, 300, 300},  // near the far corner: the range
      {1500, 15, -20, 0},    // an area larger than the sheet
  };
  // The origin is the position less half the area in nominal pixels, divided by the grid pitch,
  // truncated, then held between 0 and the range. For 150 the result is negative and becomes 0;
  // for 5400 it is 329.66 and becomes 300; a negative range gives 0.
  for (const auto& c : cases)
    EXPECT_EQ(centredScrollOrigin(c.v, c.g, 800, ppm, c.range), c.origin) << c.v << " at G " << c.g;
}

TEST(Search, AHitBecomesCurrentIsCentredAndDrawnLast) {
  SearchFixture f;
  f.element(BUS, 2, 0, 1, "B0", 150, 150);
  const std::int32_t h = f.element(BUS, 2, 0, 1, "B1", 3000, 2400);
  // The first bus is the current element, and the search must move the current element to the
  // second bus.
  f.state.doc.table.curRow = 1;
  EXPECT_EQ(searchElement(f.view, f.ui, name("B1")), 2);
  EXPECT_EQ(f.state.doc.table.curRow, h);
  // 800 x 600 px surface: (3000 - 455.1) / 15 and (2400 - 341.3) / 15.
  EXPECT_EQ(f.state.view.scrollX, 169);
  EXPECT_EQ(f.state.view.scrollY, 137);
  const auto calls = recordedCalls(f.device);
  ASSERT_FALSE(calls.empty());
  // The last recorded primitive ends at x 3000 once its offset is added, which is the hit's
  // position, so the hit is drawn after everything else.
  EXPECT_EQ(calls.back().x2 + calls.back().xoff, 3000);
  EXPECT_TRUE(f.ui.records().empty());
}

TEST(Search, NotFoundIsToldAndChangesNothing) {
  for (const auto& [language, title, text] :
       {std::tuple{0, "KALVIRO warning", "Searched element\rnot found!"},
        std::tuple{1, "KALVIRO-Warnung", "Das gesuchte Element\rwurde nicht gefunden!"}}) {
    SearchFixture f;
    f.state.texts = UiTexts::forLanguage(language);
    f.element(TXT, 1, 0, 3, "B1");
    f.state.view.scrollX = 4;
    f.ui.queueAnswer(MessageAnswer::Ok);
    searchElement(f.view, f.ui, name("B1"));
    ASSERT_EQ(f.ui.records().size(), 1u);
    EXPECT_EQ(f.ui.records()[0].title, title);
    EXPECT_EQ(f.ui.records()[0].text, text);
    EXPECT_EQ(f.ui.records()[0].icon, MessageIcon::Stop);
    // A miss leaves the scroll position and the current element unchanged.
    EXPECT_EQ(f.state.view.scrollX, 4);
    EXPECT_EQ(f.state.doc.table.curRow, 1);
  }
}

TEST(Search, CancelOrABlankNameEndsSilently) {
  SearchFixture f;
  f.element(BUS, 2, 0, 1, "B1");
  f.device.clear();
  // A cancelled dialog and a blank name both end without any message or drawing.
  searchElement(f.view, f.ui, std::nullopt);
  searchElement(f.view, f.ui, name(""));
  EXPECT_TRUE(f.ui.records().empty());
  EXPECT_TRUE(f.device.primitives().empty());
}

TEST(Search, AnUntouchedFieldIsSearchedAndNotFound) {
  SearchFixture f;
  f.element(BUS, 2, 0, 1, "B1");
  f.ui.queueAnswer(MessageAnswer::Ok);
  // Unlike a blank name, the untouched mark is searched. Since no element carries it, the
  // not-found message is the only record.
  searchElement(f.view, f.ui, untouchedSearchText());
  EXPECT_EQ(f.ui.records().size(), 1u);
}

}  // namespace
}  // namespace kalviro
