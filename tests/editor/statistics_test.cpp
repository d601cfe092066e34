/*
 * Tests buildStatistics, which turns the drawing's element table into a tree of prefixed items,
 * and STATTREE, which acts on one item of that tree. The tree holds the drawing's file name, a
 * group per kind with its count, and the names of that kind's live elements, together with a node
 * and branch summary and captions in the interface language. Building also stores, per item index,
 * the table row the item stands for in statisticsScratch. The tree test builds first so that
 * STATTREE finds those rows. The fixture appends named elements, and prefixedTexts flattens the
 * items for comparison.
 */
#include "editor/statistics.h"

#include <gtest/gtest.h>

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

struct StatisticsFixture {
  AppState state;
  StatisticsFixture() { state.file.drawingPath = "/home/u/nets/NORTH.KVR"; }
  // Appends an element of the given page count and names it in name field 3 of its head row. It
  // bumps the kind's counter by hand because the statistics take a group's count from typeCounts.
  // It returns the head row.
  std::int32_t add(std::int32_t type, std::string_view name, std::int32_t pages = 1) {
    ElementTable& t = state.doc.table;
    const std::int32_t h = t.appendElement(type, pages);
    t.name(h, 3) = Name8::truncated(name);
    ++t.typeCounts[static_cast<std::size_t>(type)];  // as placing an element counts it
    return h;
  }
};

// Flattening to prefix and text pairs lets one assertion compare the whole tree and print readable
// differences.
std::vector<std::pair<std::string, std::string>> prefixedTexts(const Statistics& s) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& i : s.items) out.push_back({i.prefix, i.text});
  return out;
}

// MAC, TXT, PRB and MET elements get no group here, so only the generator and transformer groups
// appear. Elements are listed in row order under their group: G1 comes before G2 although T3W lies
// between them in the table.
TEST(Statistics, KindsInTreeOrderWithTheirElementsInRowOrder) {
  StatisticsFixture f;
  const std::int32_t g1 = f.add(GEN, "G1", 8);
  const std::int32_t t1 = f.add(TR3, "T3W", 6);
  const std::int32_t g2 = f.add(GEN, "G2", 8);
  f.add(BUS, "B1", 2);
  f.add(MAC, "M1");
  f.add(TXT, "TEXT");
  f.add(PRB, "P1");
  f.add(MET, "MET1");
  const Statistics s = buildStatistics(f.state);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"AEB", "NORTH.KVR"},   {"BCA", "2 generator(s)"}, {"CCC", "G1"},
      {"CCC", "G2"},          {"BCA", "1 transformer(s)"}, {"CCC", "T3W"},
  };
  ASSERT_EQ(prefixedTexts(s), expected);
  std::vector<std::int32_t> rows;
  // Item indices start at 1. The drawing item and group items map to row 0, and element items map
  // to their head rows.
  for (std::int32_t i = 1; i <= 6; ++i) rows.push_back(f.state.doc.table.statisticsScratch(i));
  EXPECT_EQ(rows, (std::vector<std::int32_t>{0, 0, g1, g2, 0, t1}));
  EXPECT_EQ(s.items[2].depth(), 2);
  EXPECT_EQ(s.items[1].depth(), 1);
  EXPECT_EQ(s.items[0].depth(), 0);
}

// The kinds are added in the reverse of the expected group order, so the order must come from the
// groups themselves and not from the rows. TRF and TR3 share the single "2 transformer(s)" group.
TEST(Statistics, EveryGroupInItsOrderTwoAndThreeWindingTransformersTogether) {
  StatisticsFixture f;
  for (std::int32_t type : {WDL, BRK, MOT, SER, LOD, LIN, TRF, NET, GEN, TR3})
    f.add(type, elementShortName(type));
  std::vector<std::string> groups;
  for (const auto& i : buildStatistics(f.state).items)
    if (i.prefix != "AEB") groups.push_back(i.text);
  EXPECT_EQ(groups, (std::vector<std::string>{"1 generator(s)", "GEN", "1 feeder(s)", "NET", "2 transformer(s)", "TRF",
                                              "TR3", "1 line(s)", "LIN", "1 load(s)", "LOD", "1 serial impedance(s)",
                                              "SER", "1 motor(s)", "MOT", "1 breaker(s)", "BRK",
                                              "1 instrumentation transformer(s)", "WDL"}));
}

// Even with nothing placed, the drawing item is listed, and the summary is still built with zero
// counts and two leading blanks.
TEST(Statistics, AnEmptyDrawingShowsTheDrawingAloneAndZeroCounts) {
  StatisticsFixture f;
  const Statistics s = buildStatistics(f.state);
  EXPECT_EQ(prefixedTexts(s), (std::vector<std::pair<std::string, std::string>>{{"AEB", "NORTH.KVR"}}));
  EXPECT_EQ(s.summary, "  0 node(s) and 0 branch(es)");
  EXPECT_EQ(s.caption, "Statistics");
  EXPECT_EQ(s.heading, "The network contains");
}

// Only L1 and L3 are listed, and the group says 2 because markDeleted also lowered the counter.
TEST(Statistics, DeletedElementsAreNotListed) {
  StatisticsFixture f;
  f.add(LOD, "L1");
  f.state.doc.table.markDeleted(f.add(LOD, "L2"));  // which also counts it off
  f.add(LOD, "L3");
  EXPECT_EQ(prefixedTexts(buildStatistics(f.state)),
            (std::vector<std::pair<std::string, std::string>>{
                {"AEB", "NORTH.KVR"}, {"BCA", "2 load(s)"}, {"CCC", "L1"}, {"CCC", "L3"}}));
}

// The node and branch totals are the sizes of nodeNames and branchNames. The group count is 10001
// from the counter, although only one generator row exists.
TEST(Statistics, LargeCountsAreNumbers) {
  StatisticsFixture f;
  for (int i = 0; i < 12345; ++i) f.state.doc.nodeNames.add(Name8::truncated("N" + std::to_string(i)));
  for (int i = 0; i < 10000; ++i) f.state.doc.branchNames.add(Name8::truncated("Z" + std::to_string(i)));
  f.add(GEN, "G");
  f.state.doc.table.typeCounts[GEN] = 10001;  // the counter decides the group's count
  const Statistics s = buildStatistics(f.state);
  EXPECT_EQ(s.summary, "  12345 node(s) and 10000 branch(es)");
  EXPECT_EQ(s.items[1].text, "10001 generator(s)");
}

// The German heading is compared as raw UTF-8 bytes. The breaker group ("1 Schalter") shows that a
// group label need not carry a "(s)" suffix.
TEST(Statistics, TextsOfTheInterfaceLanguageInUtf8) {
  StatisticsFixture f;
  f.state.texts = UiTexts::german();
  f.add(BRK, "S1");
  const Statistics s = buildStatistics(f.state);
  EXPECT_EQ(s.caption, "Statistik");
  EXPECT_EQ(s.heading, "Das Netz enth\xC3\xA4lt");
  EXPECT_EQ(s.summary, "  0 Knoten und 0 Zweig(e)");
  EXPECT_EQ(s.items[1].text, "1 Schalter");
}

// With item 1 the drawing, item 2 the generator group, 3 G1, 4 the line group and 5 L1, only L1
// opens a dialog. Items 0 and 9999999 lie outside the tree and are ignored. While the dialog is
// open, curRow is the line's head row, and it is restored to 1 afterwards.
TEST(StatisticsTree, AnElementItemOpensItsDataDialogOthersDoNothing) {
  StatisticsFixture f;
  f.add(GEN, "G1", 8);
  const std::int32_t l1 = f.add(LIN, "L1", 7);
  f.state.doc.table.curRow = 1;
  buildStatistics(f.state);  // 1 drawing, 2 generators, 3 G1, 4 lines, 5 L1
  ScriptedInteraction ui;
  std::int32_t rowDuringDialog = 0;
  ui.queueElementDialog(DialogResult::Ok, [&] { rowDuringDialog = f.state.doc.table.curRow; });
  // Item 3 (G1) is left out, so the single recorded dialog can only come from item 5.
  for (std::int32_t item : {1, 2, 4, 5, 0, 9999999}) STATTREE(f.state, ui, item);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].kind, ScriptedInteraction::Kind::ElementDialog);
  EXPECT_EQ(ui.records()[0].headRow, l1);
  EXPECT_TRUE(ui.records()[0].field.isNone());
  EXPECT_EQ(rowDuringDialog, l1);
  EXPECT_EQ(f.state.doc.table.curRow, 1);
}

}  // namespace
}  // namespace kalviro
