#pragma once
// Parameters > Statistics: how many nodes, branches and elements of each
// main kind the drawing has, and a tree that lists the elements of each
// kind by name.  Picking an element in the tree hands it to its data
// dialog, as a click on it in the drawing does.  The tree is a snapshot:
// changes made in a dialog opened from it show at the next opening.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

// One item of the tree.  The prefix names the item's depth ("A" the
// drawing, "B" a kind, "C" an element) and its picture; the text is UTF-8.
struct StatisticsItem {
  std::string prefix;
  std::string text;
  std::int32_t row = 0;  // head row of the element, 0 for the drawing and the kinds
  int depth() const { return prefix.empty() ? 0 : prefix[0] - 'A'; }
  friend bool operator==(const StatisticsItem&, const StatisticsItem&) = default;
};

struct Statistics {
  std::string caption;  // UTF-8, as every text below
  std::string heading;
  // "  12 node(s) and 15 branch(es)": the counts as numbers, however large.
  std::string summary;
  std::vector<StatisticsItem> items;
};

// Builds the texts and the tree: the drawing's file name; per kind with a
// count above 0 (generators, feeders, transformers of two and three
// windings together, lines, loads, serial impedances, motors, breakers,
// instrument transformers) the count and the kind's label, then its
// elements' names in row order.  Busbars, macros, texts, protection relays
// and meters have no kind of their own.  Also records, per item, the head
// row behind it in the element table's statistics array.
Statistics buildStatistics(AppState& state);

// STATTREE: item `item` (1-based) was picked.  An element's item hands the
// element to its data dialog with CUR_ROW set to it; the drawing's and the
// kinds' items do nothing.  CUR_ROW is the same afterwards.
void STATTREE(AppState& state, UserInteraction& ui, std::int32_t item);

}  // namespace kalviro
