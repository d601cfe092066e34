// The check that a conductor name cut to six characters stays its own:
// through the run's index it finds what a look through the whole table
// finds, first clash and message alike, and it sees a name the user typed
// into a data dialog during the run.

#include "export/railway/railway_names.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/files/line_sink.h"
#include "export/simulation_run.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

struct Outcome {
  bool own = true;
  std::string message;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) { return os << o.own << " " << o.message; }

// The check of one name field (or parameter field) of the element at
// CUR_ROW, by the look through the table (index null) or through `index`.
Outcome check(AppState& s, RailwayNameIndex* index, std::int32_t row, int column, RailwayNameRole role,
              bool param = false) {
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  LineSink sink{"unused"};
  DeckWriter writer(s, ui, sink, "VASTRON simulation");
  ExportRun run{s, ui, writer, SIM_FILES_ONLY, KIND_DYNAMIC, 0, index};
  Outcome out;
  out.own = ownRailwayNames(run, {{row, column, role, param}});
  if (!ui.records().empty()) out.message = ui.records().back().text;
  return out;
}

// Elements of every kind the file names, a few it does not, names that
// often agree in their first six characters, some elements not active for
// calculation, faults on lines and a busbar.
AppState randomDrawing(std::mt19937& rng) {
  AppState s;
  ElementTable& t = s.doc.table;
  const char* stems[] = {"KNOTEN", "ABCDEF", "AB", "Q"};
  const char* tails[] = {"", "1", "2", "12", "  X"};
  auto pick = [&](const auto& from) { return from[rng() % std::size(from)]; };
  auto name = [&] { return Name8::truncated(std::string(pick(stems)) + pick(tails)); };
  const std::pair<std::int32_t, std::int32_t> kinds[] = {{NET, 1}, {LOD, 1}, {BRK, 1}, {LIN, 3},
                                                         {BUS, 2}, {WDL, 2}, {GEN, 1}};
  std::vector<std::int32_t> lines;
  std::vector<std::int32_t> busbars;
  for (int e = 0; e < 60; ++e) {
    const auto [kind, pages] = pick(kinds);
    const std::int32_t h = t.appendElement(kind, pages);
    t.attr(h, 8) = rng() % 6 == 0 ? 1 : 0;
    for (std::int32_t p = 0; p < pages; ++p)
      for (int c = 1; c <= 3; ++c)
        if (rng() % 5 != 0) t.name(h + p, c) = name();
    // The secondary's branch of an instrument transformer, six characters.
    if (kind == WDL && rng() % 3 != 0) t.param(h, 9) = Param6::truncated(name().view());
    if (kind == LIN) lines.push_back(h);
    if (kind == BUS) busbars.push_back(h);
  }
  for (std::size_t k = 0; k < 2 && !lines.empty(); ++k)
    if (rng() % 2 == 0) s.doc.faults.faultedElement[k] = lines[rng() % lines.size()];
  if (!busbars.empty() && rng() % 2 == 0) s.exportWork.faultElementRow = busbars[rng() % busbars.size()];
  return s;
}

TEST(RailwayNameIndex, FindsWhatTheLookThroughTheTableFinds) {
  std::mt19937 rng(2718);
  int clashes = 0;
  for (int drawing = 0; drawing < 40; ++drawing) {
    AppState s = randomDrawing(rng);
    RailwayNameIndex index;
    ElementTable& t = s.doc.table;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
      if (!t.isLiveHead(h)) continue;
      t.curRow = h;
      const std::int32_t pages = t.typeOf(h) == LIN ? 3 : t.typeOf(h) == BUS || t.typeOf(h) == WDL ? 2 : 1;
      for (std::int32_t row = 0; row < pages; ++row)
        for (int column = 1; column <= 3; ++column)
          for (const RailwayNameRole role : {RailwayNameRole::Node, RailwayNameRole::Branch}) {
            SCOPED_TRACE(testing::Message() << "drawing " << drawing << " element " << h << " field " << row << "/"
                                            << column);
            const Outcome scanned = check(s, nullptr, row, column, role);
            ASSERT_EQ(check(s, &index, row, column, role), scanned);
            clashes += scanned.own ? 0 : 1;
          }
      if (t.typeOf(h) == WDL) {
        const Outcome scanned = check(s, nullptr, 0, 9, RailwayNameRole::Branch, true);
        ASSERT_EQ(check(s, &index, 0, 9, RailwayNameRole::Branch, true), scanned) << "drawing " << drawing;
      }
    }
  }
  // The drawings are made to clash often, or the comparison would show little.
  EXPECT_GT(clashes, 500);
}

// A name typed into the data dialog while the run goes on counts at once.
TEST(RailwayNameIndex, SeesANameTypedDuringTheRun) {
  AppState s;
  ElementTable& t = s.doc.table;
  const std::int32_t load = t.appendElement(LOD, 1);
  t.name(load, 1) = Name8::truncated("ANDERS1");
  t.name(load, 3) = Name8::truncated("LAST1");
  const std::int32_t feeder = t.appendElement(NET, 1);
  t.name(feeder, 1) = Name8::truncated("KNOTEN1");
  RailwayNameIndex index;
  t.curRow = feeder;
  ASSERT_TRUE(check(s, &index, 0, 1, RailwayNameRole::Node).own);

  // The feeder's branch name is asked for and typed in: the load's node
  // name is changed by the same dialog (as a user may on any page).
  ScriptedInteraction ui;
  ui.queueElementDialog(DialogResult::Ok, [&] {
    t.name(feeder, 3) = Name8::truncated("EINSP");
    t.name(load, 1) = Name8::truncated("KNOTEN12");
  });
  LineSink sink{"unused"};
  DeckWriter writer(s, ui, sink, "VASTRON simulation");
  ASSERT_TRUE(writer.requireText(0, ElementField::Name, 3));

  const Outcome indexed = check(s, &index, 0, 1, RailwayNameRole::Node);
  EXPECT_EQ(indexed, check(s, nullptr, 0, 1, RailwayNameRole::Node));
  EXPECT_FALSE(indexed.own);
  EXPECT_NE(indexed.message.find("\"KNOTEN1\" and \"KNOTEN12\" of Element 1"), std::string::npos)
      << indexed.message;
}

// The branch of an instrument transformer's secondary (a parameter of six
// characters) is a branch of the file like any other.
TEST(RailwayNameIndex, TheSecondaryBranchOfAnInstrumentTransformerCounts) {
  AppState s;
  ElementTable& t = s.doc.table;
  const std::int32_t instrument = t.appendElement(WDL, 2);
  t.name(instrument, 3) = Name8::truncated("WA1");
  t.param(instrument, 9) = Param6::truncated("SEK1");
  const std::int32_t load = t.appendElement(LOD, 1);
  t.name(load, 3) = Name8::truncated("SEK1  X2");
  RailwayNameIndex index;
  for (RailwayNameIndex* through : {static_cast<RailwayNameIndex*>(nullptr), &index}) {
    t.curRow = load;
    const Outcome fromLoad = check(s, through, 0, 3, RailwayNameRole::Branch);
    EXPECT_EQ(fromLoad.message,
              "Element 2 (LOD SEK1  X2): the branch name \"SEK1  X2\" and \"SEK1\" of Element 1 (WDL WA1) agree in "
              "their first six characters \"SEK1  \";\rin the railway network they would become one branch.\rThe "
              "calculation was not started.");
    t.curRow = instrument;
    EXPECT_FALSE(check(s, through, 0, 9, RailwayNameRole::Branch, true).own);
  }
  t.name(load, 3) = Name8::truncated("SEK1");  // the same branch, as drawn
  t.curRow = load;
  EXPECT_TRUE(check(s, &index, 0, 3, RailwayNameRole::Branch).own);
}

}  // namespace
}  // namespace kalviro
