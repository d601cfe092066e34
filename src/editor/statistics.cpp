/*
 * Builds the statistics texts and tree from the document's name counts and element table, and
 * turns a picked tree item back into its element. buildStatistics writes each item's head row into
 * the table's statistics array at the item's 1-based position. STATTREE reads only that array, so
 * a pick refers to the tree of the last buildStatistics call.
 */
#include "editor/statistics.h"

#include <array>

#include "text/cp1252.h"
#include "text/paths.h"

namespace kalviro {

namespace {

struct Group {
  std::array<std::int32_t, 2> kinds;  // 0: no second kind
  int label;                          // statistics text
};

// Tree order of the kinds and their labels.
constexpr std::array<Group, 9> kGroups = {{
    {{GEN, 0}, 1},
    {{NET, 0}, 2},
    {{TRF, TR3}, 3},
    {{LIN, 0}, 4},
    {{LOD, 0}, 5},
    {{SER, 0}, 6},
    {{MOT, 0}, 7},
    {{BRK, 0}, 8},
    {{WDL, 0}, 9},
}};

std::string label(const UiTexts& t, int i) { return cp1252ToUtf8(trimRight(t.statistics(i))); }

// Type 0 pads the second slot of a one-kind group, so it is never taken as a match.
bool inGroup(const Group& g, std::int32_t type) { return type != 0 && (g.kinds[0] == type || g.kinds[1] == type); }

}  // namespace

Statistics buildStatistics(AppState& state) {
  const UiTexts& t = state.texts;
  ElementTable& table = state.doc.table;
  Statistics s;
  s.caption = label(t, 10);
  s.heading = label(t, 11);
  s.summary = "  " + std::to_string(state.doc.nodeNames.count()) + " " + label(t, 12) + " " + label(t, 13) + " " +
              std::to_string(state.doc.branchNames.count()) + " " + label(t, 14);

  s.items.push_back({"AEB", std::string(trimRight(fileName(state.file.drawingPath, PathSource::Native))), 0});
  for (const Group& g : kGroups) {
    std::int64_t count = 0;
    for (std::int32_t k : g.kinds)
      if (k != 0) count += table.typeCounts[static_cast<std::size_t>(k)];
    // A kind without elements gets neither its kind item nor element items; both kinds' counts are
    // summed in 64 bits.
    if (count <= 0) continue;
    s.items.push_back({"BCA", std::to_string(count) + " " + label(t, g.label), 0});
    // The whole table is walked once per shown kind, so each kind lists its elements in row order.
    table.forEachLiveElement([&](std::int32_t r) {
      if (inGroup(g, table.typeOf(r))) s.items.push_back({"CCC", cp1252ToUtf8(table.name(r, 3).trimmed()), r});
    });
  }

  // Every head row takes at most one item, and the drawing and the nine
  // kinds fit in the ten extra entries of the array.
  for (std::size_t i = 0; i < s.items.size(); ++i)
    table.statisticsScratch(static_cast<std::int32_t>(i + 1)) = s.items[i].row;
  return s;
}

void STATTREE(AppState& state, UserInteraction& ui, std::int32_t item) {
  ElementTable& table = state.doc.table;
  if (item < 1 || item > table.capacity() + ElementTable::kScratchExtra) return;
  const std::int32_t row = table.statisticsScratch(item);
  // The drawing's and the kinds' items hold row 0 and stop here, as does a row outside the table.
  if (row <= 0 || row > table.capacity()) return;
  // CUR_ROW changes only for the dialog call, so the editor's current element is the same
  // afterwards.
  const std::int32_t kept = table.curRow;
  table.curRow = row;
  ui.openElementDialog(row, ElementField{});
  table.curRow = kept;
}

}  // namespace kalviro
