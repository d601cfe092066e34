#pragma once
// The tree of one element kind's library items, as a list in tree order, and
// the arithmetic of tree codes that every editing operation uses.
//
// Tree code, the first three characters of an item:
//   1  depth letter: "A" top level, each level deeper the next character
//      code ("B" inside an "A" folder, ...); compared and stepped as codes
//   2  expansion of a folder: "E" expanded, "C" collapsed
//   3  item letter: "A" folder shown closed, "B" folder shown open, "C"
//      element entry
// The subtree of an item is the run of items after it with a later depth
// letter; its parent is the nearest item above it one depth letter earlier.
//
// Slots are numbered from 1 as the dialog numbers them; slot 0 is "nothing
// selected", and a slot past the end reads as a blank item.

#include <cstdint>
#include <vector>

#include "element_data/library/library_records.h"

namespace kalviro {

using LibraryList = std::vector<LibraryItem>;

inline unsigned char depthOf(const LibraryItem& t) { return static_cast<unsigned char>(t[0]); }
inline char nextDepth(char d) { return static_cast<char>(static_cast<unsigned char>(d) + 1); }
// Whether an item can be put inside `folder`: its depth letter has a next
// one (the code is one byte, and a step past 0xFF would wrap to a NUL).
inline bool holdsDeeper(const LibraryItem& folder) { return depthOf(folder) < 0xFF; }

// The item in slot s, blank outside 1..size.
LibraryItem slotItem(const LibraryList& list, int s);
// The last slot of s's subtree; s itself when the subtree is empty.
int subtreeLast(const LibraryList& list, int s);
// The slot of s's parent; 0 when it has none.
int parentSlot(const LibraryList& list, int s);
// Puts `item` behind slot p (0: first); the items after p move down.
void insertBehind(LibraryList& list, int p, const LibraryItem& item);
// Removes slot s; the items after it move up.
void removeSlot(LibraryList& list, int s);
// Removes slot s with its subtree.
void removeWithSubtree(LibraryList& list, int s);
// Whether any item (folder or entry) has the name of `item`.
bool nameListed(const LibraryList& list, const LibraryItem& item);
// Whether another item than slot `except` of the same sort (folder, or not
// a folder) has this name.
bool nameUsedByAnother(const LibraryList& list, int except, const LibraryItem& item);
// The list as read: every expanded folder becomes collapsed and closed.
LibraryItem asRead(const LibraryItem& item);

// Where "Add" puts a new entry, slot s selected (1..size), before or behind
// it.  The new entry goes into slot `at` with depth letter `depth`, and
// slot `selection` is selected afterwards.
struct NewEntryPlace {
  int at = 1;
  char depth = 'A';
  int selection = 0;
};
NewEntryPlace placeNewEntry(const LibraryList& list, int s, bool behind);

// Where a pasted or imported entry goes: it takes the text `text` and goes
// behind slot `after`; when `openFolder` is set, the selected folder's code
// becomes expanded and open first.  `selection` is the slot selected
// afterwards (the item before the new one).
struct PastePlace {
  LibraryItem text;
  int after = 0;
  int selection = 0;
  bool openFolder = false;
};
PastePlace placePaste(const LibraryList& list, int s, const LibraryItem& entry);

// Where "Directory insert" puts a new folder named `name` (the selected
// slot s in 1..size of a non-empty list): the folder `text` goes behind
// slot `after`; with `openFolder` the selected folder becomes expanded and
// open first.
struct FolderPlace {
  LibraryItem text;
  int after = 0;
  bool openFolder = false;
};
FolderPlace placeFolder(const LibraryList& list, int s, bool inside, std::string_view name);

// A folder's code made expanded and open, its depth and name kept.
LibraryItem openedFolder(const LibraryItem& folder);

// The structure rewrite: the records of every other kind in their order,
// then the current kind's items in list order, a folder as a record without
// rows, an entry with the rows of the first record that the identity rule
// finds for it and the list's text.  An entry whose record is not found is
// left out, and so is every record of the kind that the list does not name.
LibraryContent rewriteKind(const LibraryContent& content, std::int16_t kind, const LibraryList& list);

// The items of one kind in file order, as the dialog lists them.
LibraryList listKind(const LibraryContent& content, std::int16_t kind);

}  // namespace kalviro
