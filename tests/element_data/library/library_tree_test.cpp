/*
 * Exercises the tree logic that works on a LibraryList, a flat list of items whose three-letter
 * code prefix carries the tree's shape. The first letter gives the depth ('A' is the top level),
 * and the expectations show the second telling collapsed from expanded and the third telling
 * closed folder, open folder and entry apart. Slots are 1-based, with 0 meaning none or the top
 * level, and subtree and parent lookups follow from the depth letters alone. The place functions
 * only compute a position, a text and a new selection; removeWithSubtree, removeSlot and
 * insertBehind change the list, while listKind and rewriteKind convert between a file's records
 * and one kind's list.
 */
#include "element_data/library/library_tree.h"

#include <gtest/gtest.h>

#include "element_data/library/library_fixture.h"

namespace kalviro {
namespace {

using testing_support::taggedRow;
using testing_support::texts;

// Each raw string becomes an item through LibraryItem::truncated, so the strings carry their code
// letters exactly as written.
LibraryList listOf(std::initializer_list<std::string_view> items) {
  LibraryList list;
  for (std::string_view t : items) list.push_back(LibraryItem::truncated(t));
  return list;
}

// Slots:                1                2           3            4
const LibraryList kTree = listOf({"ACAHouseholds", "BECFlat", "BECHouse", "ACAIndustry",
                                  // 5          6          7 (empty, last child)  8 (open, empty)  9
                                  "BCAPumps", "CECPump", "BCAFans", "AEBOpen", "AECLights"});

TEST(LibraryTree, SubtreesAndParents) {
  const struct {
    int slot;
    int last;
    int parent;
  } cases[] = {
      {1, 3, 0}, {2, 2, 1}, {4, 7, 0}, {5, 6, 4}, {6, 6, 5}, {7, 7, 4}, {8, 8, 0}, {9, 9, 0},
  };
  // Slot 4, Industry, is at depth A. Slots 5 to 7 are deeper and slot 8 is back at A, so its
  // subtree ends at 7. Slot 6 is a C under the B at slot 5, so its parent is 5.
  for (const auto& c : cases) {
    EXPECT_EQ(subtreeLast(kTree, c.slot), c.last) << c.slot;
    EXPECT_EQ(parentSlot(kTree, c.slot), c.parent) << c.slot;
  }
}

// "Add": where the new entry goes, at which depth, and what is selected
// afterwards.
TEST(LibraryTree, PlacementOfANewEntry) {
  const struct {
    const char* what;
    int slot;
    bool behind;
    int at;
    char depth;
    int selection;
  } cases[] = {
      {"behind an entry: directly behind it", 2, true, 3, 'B', 2},
      {"before an entry: directly before it", 2, false, 2, 'B', 2},
      {"before a folder", 1, false, 1, 'A', 1},
      {"behind a collapsed top folder with contents: end of the list", 1, true, 10, 'A', 9},
      {"behind a collapsed inner folder with contents: end of its level", 5, true, 8, 'B', 7},
      {"behind a collapsed empty folder that ends its level: inside it", 7, true, 8, 'C', 7},
      {"behind an expanded empty folder: inside it", 8, true, 9, 'B', 8},
      {"behind the last entry: the end", 9, true, 10, 'A', 9},
  };
  // A collapsed folder with contents does not take the entry inside. For slot 5 (Pumps, depth B)
  // the entry goes to the end of its level, behind Fans at 7, giving at 8, depth B and selection
  // 7. An empty folder that ends its level, like Fans, takes the entry one level deeper instead.
  for (const auto& c : cases) {
    const NewEntryPlace p = placeNewEntry(kTree, c.slot, c.behind);
    EXPECT_EQ(p.at, c.at) << c.what;
    EXPECT_EQ(p.depth, c.depth) << c.what;
    EXPECT_EQ(p.selection, c.selection) << c.what;
  }
}

TEST(LibraryTree, AnExpandedFolderTakesTheNewEntryAsItsLastItem) {
  LibraryList tree = kTree;
  // Industry becomes an expanded open folder, so its subtree (slots 5 to 7) takes the entry at its
  // end. That gives at 8 and depth B, instead of the end of the whole list as for a collapsed top
  // folder.
  tree[3] = LibraryItem::truncated("AEBIndustry");
  const NewEntryPlace p = placeNewEntry(tree, 4, true);
  EXPECT_EQ(p.at, 8);
  EXPECT_EQ(p.depth, 'B');
  EXPECT_EQ(p.selection, 7);
}

// Paste and import copy: the new text, the slot it follows, the selection.
TEST(LibraryTree, PlacementOfAPastedEntry) {
  const LibraryItem cut = LibraryItem::truncated("XCCCut");
  const struct {
    const char* what;
    LibraryList list;
    int slot;
    const char* text;
    int after;
    int selection;
    bool opens;
  } cases[] = {
      {"into an empty list", {}, 1, "AECCut", 0, 0, false},
      {"behind an entry, on its level, keeping its own letters", kTree, 2, "BCCCut", 2, 2, false},
      {"into a folder with contents, as its last item", kTree, 1, "BCCCut", 3, 3, true},
      {"into a folder whose subtree has subfolders", kTree, 4, "BCCCut", 7, 7, true},
      {"into an empty folder", kTree, 7, "CCCCut", 7, 7, true},
      {"with nothing selected: the end, on the top level", kTree, 0, "ACCCut", 9, 9, false},
  };
  // The pasted text keeps the cut item's last two code letters and takes its depth from the place;
  // only the empty list gives it another code, "AECCut". after is the slot the item follows, so 0
  // means the front.
  for (const auto& c : cases) {
    const PastePlace p = placePaste(c.list, c.slot, cut);
    EXPECT_EQ(p.text.trimmed(), c.text) << c.what;
    EXPECT_EQ(p.after, c.after) << c.what;
    EXPECT_EQ(p.selection, c.selection) << c.what;
    EXPECT_EQ(p.openFolder, c.opens) << c.what;
  }
  // A collapsed folder gets the code of an expanded open one, and its depth letter stays the same.
  EXPECT_EQ(openedFolder(LibraryItem::truncated("CCAFans")).trimmed(), "CEBFans");
}

TEST(LibraryTree, PlacementOfANewFolder) {
  const struct {
    const char* what;
    int slot;
    bool inside;
    const char* text;
    int after;
    bool opens;
  } cases[] = {
      {"above an entry: first child of its parent", 2, false, "BEBNew", 1, false},
      {"above a deeper entry", 6, false, "CEBNew", 5, false},
      {"above a top-level entry: directly before it", 9, false, "AEBNew", 8, false},
      {"inside a folder: its first child", 5, true, "CEBNew", 5, true},
      {"outside a folder: behind its subtree", 5, false, "BEBNew", 6, false},
      {"outside the last child of a folder: still in the parent", 7, false, "BEBNew", 7, false},
      {"outside a top folder", 1, false, "AEBNew", 3, false},
  };
  for (const auto& c : cases) {
    // In every case here the new folder gets an expanded open-folder code such as "BEBNew", and
    // openFolder is true only when it goes inside the chosen folder.
    const FolderPlace p = placeFolder(kTree, c.slot, c.inside, "New");
    EXPECT_EQ(p.text.trimmed(), c.text) << c.what;
    EXPECT_EQ(p.after, c.after) << c.what;
    EXPECT_EQ(p.openFolder, c.opens) << c.what;
  }
}

TEST(LibraryTree, RemovingAFolderTakesItsSubtree) {
  LibraryList tree = kTree;
  // Slot 4 goes together with its subtree, slots 4 to 7, so the open folder and Lights move up.
  removeWithSubtree(tree, 4);
  EXPECT_EQ(texts(tree), (std::vector<std::string>{"ACAHouseholds", "BECFlat", "BECHouse", "AEBOpen", "AECLights"}));
  removeSlot(tree, 1);
  // insertBehind with slot 0 places the item before every other one.
  insertBehind(tree, 0, LibraryItem::truncated("AECFirst"));
  EXPECT_EQ(texts(tree).front(), "AECFirst");
}

TEST(LibraryTree, NamesInUse) {
  // nameListed compares names only and ignores every code letter, so "AEAPump" finds the entry
  // "CECPump" and "ZZCFans" finds the folder.
  EXPECT_TRUE(nameListed(kTree, LibraryItem::truncated("AEAPump")));
  EXPECT_TRUE(nameListed(kTree, LibraryItem::truncated("ZZCFans"))) << "a folder's name counts";
  EXPECT_FALSE(nameListed(kTree, LibraryItem::truncated("AECPumps 2")));
  // Only an item of the same sort, and never the item itself.
  EXPECT_TRUE(nameUsedByAnother(kTree, 2, LibraryItem::truncated("BECHouse")));
  EXPECT_FALSE(nameUsedByAnother(kTree, 3, LibraryItem::truncated("BECHouse")));
  EXPECT_FALSE(nameUsedByAnother(kTree, 2, LibraryItem::truncated("BECPumps"))) << "Pumps is a folder";
  EXPECT_TRUE(nameUsedByAnother(kTree, 1, LibraryItem::truncated("AEAPumps")));
}

TEST(LibraryTree, ListingTurnsExpandedFoldersCollapsed) {
  LibraryContent c;
  for (const char* t : {"AEBOpen", "BEAClosedExpanded", "CCBCollapsedOpen", "AECEntry"})
    c.records.push_back({5, LibraryItem::truncated(t), {}});
  c.records.push_back({8, LibraryItem::truncated("AEBOther"), {}});
  // Each expanded folder comes back collapsed ("AEBOpen" becomes "ACAOpen"), kind 8 is left out,
  // and entries and already collapsed folders keep their codes.
  EXPECT_EQ(texts(listKind(c, 5)),
            (std::vector<std::string>{"ACAOpen", "BCAClosedExpanded", "CCBCollapsedOpen", "AECEntry"}));
}

// The structure rewrite keeps other kinds first and in their order, writes
// the kind's items in tree order, and finds each entry's rows by its name
// among element records only.
TEST(LibraryTree, RewriteOfOneKind) {
  LibraryContent c;
  c.records = {
      {8, LibraryItem::truncated("AECCB 400"), {taggedRow("B4", 1)}},
      {5, LibraryItem::truncated("AEAPump 55 kW"), {}},  // a folder of the entry's name, first in the file
      {5, LibraryItem::truncated("AECHeater"), {taggedRow("H", 1), taggedRow("H", 2)}},
      {8, LibraryItem::truncated("AECCB 630"), {taggedRow("B6", 1)}},
      {5, LibraryItem::truncated("AECPump 55 kW"), {taggedRow("P", 1), taggedRow("P", 2)}},
      {5, LibraryItem::truncated("AECOrphan"), {taggedRow("O", 1)}},
  };
  const LibraryList list = listOf({"AEAPumps", "BECPump 55 kW", "AECHeater", "AECMissing", "AECHeater"});
  // Kind 8 comes first in file order, then the list gives kind 5's order. The folder "AEAPump 55
  // kW" does not lend its empty rows to the entry. "AECOrphan" is not listed and "AECMissing" has
  // no record, so neither is written, which leaves six records instead of seven.
  const LibraryContent out = rewriteKind(c, 5, list);
  ASSERT_EQ(out.records.size(), 6u);
  EXPECT_EQ(out.records[0].text.trimmed(), "AECCB 400");
  EXPECT_EQ(out.records[1].text.trimmed(), "AECCB 630");
  EXPECT_EQ(out.records[2], (LibraryRecord{5, LibraryItem::truncated("AEAPumps"), {}}));
  EXPECT_EQ(out.records[3], (LibraryRecord{5, LibraryItem::truncated("BECPump 55 kW"), c.records[4].rows}))
      << "the entry's own rows, not the empty folder's";
  EXPECT_EQ(out.records[4].rows, c.records[2].rows);
  EXPECT_EQ(out.records[5].rows, c.records[2].rows) << "an item listed twice takes the first record's rows";
}

}  // namespace
}  // namespace kalviro
