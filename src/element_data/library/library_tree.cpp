/*
 * Implements the slot arithmetic of one kind's library tree. Slots are 1-based positions in a
 * LibraryList, and subtrees and parents are found by scanning the neighbouring items' depth
 * letters as unsigned codes. The place functions only compute where an Add, a paste or a folder
 * insert goes and which slot is selected afterwards; they leave the list unchanged. listKind turns
 * file records into the dialog list through asRead, and rewriteKind turns an edited list back into
 * records, taking each entry's rows from the old content by kind and name.
 */
#include "element_data/library/library_tree.h"

#include <algorithm>

namespace kalviro {
namespace {

// Converts the size to int, so slot arithmetic such as size + 1 or s - 1 stays signed.
int size(const LibraryList& list) { return static_cast<int>(list.size()); }

// The first slot after s whose depth is below `depth` (as a code, so that a
// level past the last character still compares), or size + 1.
int firstSlotAbove(const LibraryList& list, int s, int depth) {
  // Slot j is held at index j - 1. For example, with depths A, B, B, A, s = 1 and depth 'B', slots
  // 2 and 3 are not below 'B' but slot 4 is, so the result is 4.
  for (int j = s + 1; j <= size(list); ++j)
    if (static_cast<int>(depthOf(list[static_cast<std::size_t>(j - 1)])) < depth) return j;
  return size(list) + 1;
}

LibraryItem withCode(const LibraryItem& item, char depth, char expansion, char letter) {
  LibraryItem t = item;
  t[0] = depth;
  t[1] = expansion;
  t[2] = letter;
  return t;
}

}  // namespace

// Slots outside 1..size, including 0 for "nothing selected", give a blank item, so callers can
// read it without a range check.
LibraryItem slotItem(const LibraryList& list, int s) {
  return (s >= 1 && s <= size(list)) ? list[static_cast<std::size_t>(s - 1)] : LibraryItem{};
}

int subtreeLast(const LibraryList& list, int s) {
  // Asking for the first depth below d + 1 means the first later item at depth d or shallower. For
  // example, with A(folder), B, C, B, A, slot 1 gives 4, slot 2 gives 3 and slot 5 gives 5.
  return firstSlotAbove(list, s, static_cast<int>(depthOf(slotItem(list, s))) + 1) - 1;
}

int parentSlot(const LibraryList& list, int s) {
  const int depth = depthOf(slotItem(list, s));
  for (int j = s - 1; j >= 1; --j)
    if (static_cast<int>(depthOf(list[static_cast<std::size_t>(j - 1)])) == depth - 1) return j;
  return 0;
}

void insertBehind(LibraryList& list, int p, const LibraryItem& item) {
  // p is clamped to 0..size, so a p of 0 or less inserts first and any p past the end appends. The
  // index equals p because slot p + 1 is index p.
  const int at = std::clamp(p, 0, size(list));
  list.insert(list.begin() + at, item);
}

void removeSlot(LibraryList& list, int s) {
  if (s >= 1 && s <= size(list)) list.erase(list.begin() + (s - 1));
}

void removeWithSubtree(LibraryList& list, int s) {
  if (s < 1 || s > size(list)) return;
  const int last = subtreeLast(list, s);
  // Erases indices s - 1 up to last, which are slots s through last inclusive.
  list.erase(list.begin() + (s - 1), list.begin() + last);
}

bool nameListed(const LibraryList& list, const LibraryItem& item) {
  return std::any_of(list.begin(), list.end(),
                     [&](const LibraryItem& t) { return itemName(t) == itemName(item); });
}

bool nameUsedByAnother(const LibraryList& list, int except, const LibraryItem& item) {
  for (int j = 1; j <= size(list); ++j) {
    const LibraryItem& t = list[static_cast<std::size_t>(j - 1)];
    // Skips slot except and compares only items of the same sort, so a folder may share its name
    // with an entry. An except of 0 checks every item.
    if (j != except && isFolderItem(t) == isFolderItem(item) && itemName(t) == itemName(item)) return true;
  }
  return false;
}

LibraryItem asRead(const LibraryItem& item) {
  // Only an expanded folder changes: it becomes collapsed 'C' and closed 'A', keeping its depth
  // and name.
  if (item[1] == 'E' && isFolderItem(item)) return withCode(item, item[0], 'C', 'A');
  return item;
}

LibraryItem openedFolder(const LibraryItem& folder) { return withCode(folder, folder[0], 'E', 'B'); }

NewEntryPlace placeNewEntry(const LibraryList& list, int s, bool behind) {
  const LibraryItem selected = slotItem(list, s);
  const char d = selected[0];
  NewEntryPlace place;
  // This branch covers before or behind an entry, or before a folder. The new entry takes the
  // selected depth at s or s + 1, and s stays selected.
  if (!isFolderItem(selected) || !behind) {
    place.at = s + (behind ? 1 : 0);
    place.depth = d;
    place.selection = s;
    return place;
  }
  // A folder that is expanded, or collapsed with nothing in it, takes the
  // entry as its last item; a collapsed folder with contents gets it behind
  // its whole subtree, at the end of the level that holds the folder.
  const bool empty = subtreeLast(list, s) == s;
  const int depth = depthOf(selected);
  // Example with A, A(folder), B, B, A and s = 2. Expanded gives at 5, depth 'B', selection 4.
  // Collapsed gives at 6, because no later item is shallower than 'A', with depth 'A' and
  // selection 5.
  if (selected[1] == 'E' || (selected[1] == 'C' && empty)) {
    place.at = firstSlotAbove(list, s, depth + 1);
    place.depth = nextDepth(d);
  } else {
    place.at = firstSlotAbove(list, s, depth);
    place.depth = d;
  }
  place.selection = place.at - 1;
  return place;
}

PastePlace placePaste(const LibraryList& list, int s, const LibraryItem& entry) {
  PastePlace place;
  if (list.empty()) {
    // In an empty list the entry becomes a top-level entry coded 'E','C', and after stays 0, so it
    // goes first.
    place.text = withCode(entry, 'A', 'E', 'C');
    return place;
  }
  if (s < 1 || s > size(list)) {
    // Nothing selected: the entry goes to the end, on the top level.
    place.text = withCode(entry, 'A', entry[1], entry[2]);
    place.after = size(list);
    place.selection = place.after;
    return place;
  }
  const LibraryItem selected = slotItem(list, s);
  // Behind a selected entry, at that entry's depth, keeping the entry's own expansion and item
  // letters.
  if (!isFolderItem(selected)) {
    place.text = withCode(entry, selected[0], entry[1], entry[2]);
    place.after = s;
    place.selection = s;
    return place;
  }
  // Into a selected folder, one level deeper and behind its whole subtree, so it becomes the
  // folder's last item.
  place.openFolder = true;
  place.text = withCode(entry, nextDepth(selected[0]), entry[1], entry[2]);
  place.after = subtreeLast(list, s);
  place.selection = place.after;
  return place;
}

FolderPlace placeFolder(const LibraryList& list, int s, bool inside, std::string_view name) {
  const LibraryItem selected = slotItem(list, s);
  const char d = selected[0];
  FolderPlace place;
  if (!isFolderItem(selected)) {
    // Above the selected entry: the first child of its parent, or directly
    // before it on the top level.
    place.text = makeItem({&d, 1}, name);
    const int parent = parentSlot(list, s);
    // Behind the parent, which makes it the parent's first child; on the top level it goes behind
    // s - 1, directly before s.
    place.after = parent != 0 ? parent : s - 1;
  } else if (inside) {
    const char deeper = nextDepth(d);
    place.text = makeItem({&deeper, 1}, name);
    place.after = s;
    place.openFolder = true;
  } else {
    place.text = makeItem({&d, 1}, name);
    // Behind the folder's whole subtree, as the next item at the folder's depth.
    place.after = subtreeLast(list, s);
  }
  // Every new folder is coded expanded and open.
  place.text[1] = 'E';
  place.text[2] = 'B';
  return place;
}

LibraryContent rewriteKind(const LibraryContent& content, std::int16_t kind, const LibraryList& list) {
  LibraryContent out;
  // Other kinds keep their relative order but all come before this kind, so this kind's records
  // move to the end of the file.
  for (const LibraryRecord& r : content.records)
    if (r.kind != kind) out.records.push_back(r);
  for (const LibraryItem& item : list) {
    if (isFolderItem(item)) {
      out.records.push_back(LibraryRecord{kind, item, {}});
      continue;
    }
    // Rows are found by kind and name, so a changed tree code keeps them. The first match wins
    // among duplicates, and an entry with no match is dropped.
    const auto found = std::find_if(content.records.begin(), content.records.end(),
                                    [&](const LibraryRecord& r) { return sameEntry(r, kind, item); });
    if (found != content.records.end()) out.records.push_back(LibraryRecord{kind, item, found->rows});
  }
  return out;
}

LibraryList listKind(const LibraryContent& content, std::int16_t kind) {
  LibraryList list;
  for (const LibraryRecord& r : content.records)
    if (r.kind == kind) list.push_back(asRead(r.text));
  return list;
}

}  // namespace kalviro
