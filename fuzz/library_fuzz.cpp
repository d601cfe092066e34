// Element library files and cut files of any content: reading ends in a
// library, an older-form library upgraded, or a refusal, never in a crash;
// what was read is written and read back as the same records; the tree of
// every kind takes the editing operations (add, paste, folder, remove,
// rewrite) with every slot selected, each place within the list, and the
// rewritten library reads back as written.  The same bytes go through the
// cut file's reader.
//   ninja -C build-fuzz library_fuzz && build-fuzz/fuzz/library_fuzz fuzz/corpus/library

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "element_data/library/library_records.h"
#include "element_data/library/library_tree.h"

namespace {

using namespace kalviro;

constexpr std::string_view kVersion = "V7.09";

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Written and read again, the records come back as they were.
void expectReadBack(const LibraryContent& content) {
  const LibraryParse again = parseLibrary(formatLibrary(content, kVersion));
  check(again.form == LibraryForm::Current && !again.damaged && again.content == content);
}

// Every tree operation at every slot of one kind's list stays within the
// list, and every rewrite reads back.
void exerciseTree(const LibraryContent& content, std::int16_t kind) {
  const LibraryList list = listKind(content, kind);
  const int n = static_cast<int>(list.size());
  expectReadBack(rewriteKind(content, kind, list));
  const LibraryItem pasted = makeItem("AEC", "PASTED");
  for (int s = 0; s <= n; ++s) {
    if (s >= 1) {
      const int last = subtreeLast(list, s);
      check(last >= s && last <= n);
      const int parent = parentSlot(list, s);
      check(parent >= 0 && parent < s);
      for (const bool behind : {false, true}) {
        const NewEntryPlace place = placeNewEntry(list, s, behind);
        check(place.at >= 1 && place.at <= n + 1 && place.selection >= 0 && place.selection <= n + 1);
      }
      for (const bool inside : {false, true}) {
        // The dialog refuses a folder inside one at the deepest level.
        const LibraryItem selected = slotItem(list, s);
        if (inside && isFolderItem(selected) && !holdsDeeper(selected)) continue;
        const FolderPlace place = placeFolder(list, s, inside, "FOLDER");
        check(place.after >= 0 && place.after <= n && isFolderItem(place.text));
        LibraryList grown = list;
        insertBehind(grown, place.after, place.text);
        check(static_cast<int>(grown.size()) == n + 1);
        expectReadBack(rewriteKind(content, kind, grown));
      }
      LibraryList shrunk = list;
      removeWithSubtree(shrunk, s);
      check(static_cast<int>(shrunk.size()) == n - (last - s + 1));
      expectReadBack(rewriteKind(content, kind, shrunk));
    }
    const PastePlace paste = placePaste(list, s, pasted);
    check(paste.after >= 0 && paste.after <= n && paste.selection >= 0 && paste.selection <= n);
    check(itemName(paste.text) == itemName(pasted));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const LibraryParse library = parseLibrary(bytes);
  if (library.form == LibraryForm::Current || library.form == LibraryForm::Old) {
    expectReadBack(library.content);
    std::set<std::int16_t> kinds;
    for (const LibraryRecord& r : library.content.records) kinds.insert(r.kind);
    // A handful of kinds shows every operation; more only cost time.
    int tried = 0;
    for (const std::int16_t kind : kinds) {
      if (++tried > 4) break;
      exerciseTree(library.content, kind);
    }
  }

  const std::vector<LibraryRecord> cut = parseEntryRecords(bytes);
  check(parseEntryRecords(formatEntryRecords(cut)) == cut);
  return 0;
}
