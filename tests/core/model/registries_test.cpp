/*
 * Tests the document's name registries. ADDNAM and DELNAM keep the node names and the automatic
 * node counter, ADDZWG and DELZWG keep the branch names, and ADDSPG keeps ten voltage levels in
 * descending order with in-use marks. Node names are registered once, in order of first use, and
 * DELNAM only removes a name that no live element's node cells still hold. Adding or removing a
 * node name also sets matrixAvailable again.
 */
#include <gtest/gtest.h>

#include "core/model/document.h"
#include "support/drawing_files.h"

namespace kalviro {
namespace {

using testing_support::entries;

// Appends a live element of the given kind whose node cells hold the names.
std::int32_t addElement(Document& d, std::int32_t type, std::int32_t pages,
                        std::initializer_list<std::string_view> nodes) {
  // Counts the type, then writes each given name into the element's node cells in nodeCellsOf
  // order and registers it, so the table and the registry agree.
  const std::int32_t h = d.table.appendElement(type, pages);
  ++d.table.typeCounts[static_cast<std::size_t>(type)];
  auto cells = nodeCellsOf(type);
  std::size_t i = 0;
  for (auto n : nodes) {
    const NodeCell c = cells[i++];
    d.table.name(h + c.rowOffset, c.column) = Name8::truncated(n);
    ADDNAM(d, n);
  }
  return h;
}

TEST(NodeRegistry, AutomaticCounterFollowsNamesOfTheAutomaticForm) {
  struct Case {
    std::string_view name;
    std::int32_t expected;
  };
  // Only the four-digit form moves the counter, and only upward: N0042 takes it from 17 to 42,
  // while N0005 leaves it at 17.
  const Case cases[] = {
      {"N0042", 42}, {"N0005", 17}, {"N42", 17}, {"NABCD", 17}, {"n0099", 17}, {"N00420", 17}, {"N0042   ", 42},
  };
  for (const auto& c : cases) {
    Document d;
    d.autoNodeCounter = 17;
    ADDNAM(d, c.name);
    EXPECT_EQ(d.autoNodeCounter, c.expected) << c.name;
  }
}

TEST(NodeRegistry, RegistersOnceInOrderAndIgnoresBlanks) {
  Document d;
  ADDNAM(d, "K1");
  ADDNAM(d, "K2      ");
  ADDNAM(d, "K1      ");
  ADDNAM(d, "        ");
  ADDNAM(d, "k1");  // case-sensitive
  // Trailing blanks name the same node and an all-blank name is not registered, so five calls give
  // three entries.
  EXPECT_EQ(entries(d.nodeNames), (std::vector<std::string>{"K1", "K2", "k1"}));
}

TEST(NodeRegistry, DelnamKeepsANameThatALiveElementStillUses) {
  Document d;
  const auto a = addElement(d, LIN, 7, {"A", "B", "C"});
  const auto b = addElement(d, BRK, 1, {"B", "D"});
  const auto tr3 = addElement(d, TR3, 8, {"E", "F", "G"});
  ASSERT_EQ(entries(d.nodeNames), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G"}));

  // The line is marked deleted before its names are let go, so DELNAM skips it when looking for
  // remaining users.
  d.table.markDeleted(a);
  for (auto n : {"A", "B", "C"}) DELNAM(d, n);
  EXPECT_EQ(entries(d.nodeNames), (std::vector<std::string>{"B", "D", "E", "F", "G"}))
      << "B stays: the breaker still holds it; the rest keep their order";

  d.table.markDeleted(b);
  DELNAM(d, "B");
  EXPECT_EQ(entries(d.nodeNames), (std::vector<std::string>{"D", "E", "F", "G"}));

  // A name held only by cells outside the node-cell table (a macro
  // terminal) goes when its last listed use goes.
  const auto m = d.table.appendElement(MAC, 5);
  d.table.name(m, 1) = Name8::truncated("G");
  DELNAM(d, "G");  // the three-winding transformer's (h+4, 1) still holds it
  EXPECT_EQ(d.nodeNames.count(), 4);
  // Once this cell is emptied, no node cell holds G any longer, so the next DELNAM removes it
  // although the macro's row still has it.
  d.table.name(tr3 + 4, 1) = Name8();  // the third winding lets go of it
  DELNAM(d, "G");
  EXPECT_EQ(entries(d.nodeNames), (std::vector<std::string>{"D", "E", "F"}));
}

TEST(NodeRegistry, MatrixAvailabilityCountsNodesAndStarPoints) {
  Document d;
  EXPECT_EQ(d.matrixAvailable, 0);
  addElement(d, TR3, 8, {"T1", "T2", "T3"});  // one star node
  for (auto n : {"K4", "K5", "K6", "K7"}) ADDNAM(d, n);
  EXPECT_EQ(d.matrixAvailable, 1) << "7 nodes + 1 star node";
  // A ninth point drops the flag to 0, and removing K8 sets it back to 1.
  ADDNAM(d, "K8");
  EXPECT_EQ(d.matrixAvailable, 0);
  ADDNAM(d, "K8");  // known name: nothing is recomputed
  EXPECT_EQ(d.matrixAvailable, 0);
  DELNAM(d, "K8");
  EXPECT_EQ(d.matrixAvailable, 1);

  d.threePhaseFlag = 0;  // railway drawing
  // After K7 goes, only seven points remain, yet the flag is 0: with threePhaseFlag 0 the limit is
  // lower than for a three-phase drawing.
  DELNAM(d, "K7");
  EXPECT_EQ(d.matrixAvailable, 0);
}

TEST(BranchRegistry, SharedNameIsRegisteredOnceAndRemovedByEitherElement) {
  Document d;
  ADDZWG(d, "L1");
  ADDZWG(d, "L1");
  // A name starting with a NUL byte and an all-blank name are not registered, and the repeated L1
  // is kept once.
  ADDZWG(d, std::string_view("\0TXT    ", 8));  // the text element's mark
  ADDZWG(d, "  ");
  ADDZWG(d, "L2");
  EXPECT_EQ(entries(d.branchNames), (std::vector<std::string>{"L1", "L2"}));
  DELZWG(d, "L1");
  EXPECT_EQ(entries(d.branchNames), (std::vector<std::string>{"L2"}));
  // Removing a name that was never registered leaves the list unchanged.
  DELZWG(d, "L9");
  EXPECT_EQ(d.branchNames.count(), 1);
}

struct LevelCase {
  const char* what;
  // `marked` lists the slots flagged in use before ADDSPG. `levels` and `marksAfter` give all ten
  // voltages and the in-use slots afterwards.
  std::vector<int> marked;  // slots marked before
  std::string_view text;
  std::vector<float> levels;
  std::vector<int> marksAfter;
};

TEST(VoltageLevels, AddspgPlacesLevelsInDescendingOrder) {
  // From 380, 220, 110, 60, 30, 20, 10, 6, 3, 0.4: with slots 6 and 7 in use, 15 kV belongs
  // between 20 and 10. The free slot 5 (30) is given up, 20 shifts up into it, and 15 goes into
  // slot 6.
  const LevelCase cases[] = {
      {"existing level", {}, "20", {380, 220, 110, 60, 30, 20, 10, 6, 3, 0.4f}, {6}},
      {"decimal text", {}, "0.4", {380, 220, 110, 60, 30, 20, 10, 6, 3, 0.4f}, {10}},
      {"free place", {}, "15", {380, 220, 110, 60, 30, 20, 15, 6, 3, 0.4f}, {7}},
      {"free slot above", {6, 7}, "15", {380, 220, 110, 60, 20, 15, 10, 6, 3, 0.4f}, {5, 6, 7}},
      {"free slot below", {1, 2, 3, 4, 5, 6, 7, 8, 10}, "15",
       {380, 220, 110, 60, 30, 20, 15, 10, 6, 0.4f}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"all in use: replaced", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "15",
       {380, 220, 110, 60, 30, 20, 15, 6, 3, 0.4f}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"below every level", {}, "0.2", {380, 220, 110, 60, 30, 20, 10, 6, 3, 0.4f}, {}},
      {"blank", {}, "      ", {380, 220, 110, 60, 30, 20, 10, 6, 3, 0.4f}, {}},
      {"not a number", {}, "abc", {380, 220, 110, 60, 30, 20, 10, 6, 3, 0.4f}, {}},
      {"comma", {}, "1,5", {380, 220, 110, 60, 30, 20, 10, 6, 3, 0.4f}, {}},
      {"only six characters count", {}, "110   7", {380, 220, 110, 60, 30, 20, 10, 6, 3, 0.4f}, {3}},
      {"above the highest, pushes the lowest out", {1}, "400", {400, 380, 220, 110, 60, 30, 20, 10, 6, 3}, {1, 2}},
  };
  for (const auto& c : cases) {
    Document d;
    for (int s : c.marked) d.levels.slot(s).inUse = 1;
    // Only the first six characters are parsed. A text that does not parse, a blank, a comma or a
    // value below 0.4 changes nothing, and a value equal to a level only marks that level's slot.
    ADDSPG(d, c.text);
    std::vector<float> levels;
    std::vector<int> marks;
    for (int i = 1; i <= 10; ++i) {
      levels.push_back(d.levels.slot(i).kv);
      if (d.levels.slot(i).inUse) marks.push_back(i);
    }
    EXPECT_EQ(levels, c.levels) << c.what;
    EXPECT_EQ(marks, c.marksAfter) << c.what;
  }
}

}  // namespace
}  // namespace kalviro
