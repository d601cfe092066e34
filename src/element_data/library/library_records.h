#pragma once
// The records of the element library file "KALVIRO.LIB": a header, then per
// entry or folder an entry record followed by its row records, for all
// element kinds in one file.  Per kind, the entry records in file order form
// a tree: the first three characters of every entry text are its tree code
// (library_tree.h).
//
// The file is a sequence of records, each framed by its payload length as a
// 32-bit little-endian number before and after the payload (the layout of
// every record and the older form of the file are in docs/LIBRARY_FORMAT.md).
// The cut file holds entry records with their rows in the same framing,
// without a header.
//
// Reading never trusts a length from the file: a record is taken only when
// both of its length marks agree and the payload lies within the bytes
// read, and nothing is allocated by a count from the file before the
// records it counts have been read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/fixed_text.h"

namespace kalviro {

inline constexpr std::string_view kLibraryFileName = "KALVIRO.LIB";
inline constexpr std::string_view kLibraryBackupName = "KALVIRO.BAK";
// The kind of the header record, and of the repeated headers that some
// files carry further on (read past, dropped by every rewrite).
inline constexpr std::int16_t kLibraryHeaderKind = -99;

// No library comes near this size (16 kinds of a few hundred entries of at
// most eight 66-byte rows); a larger file is not read.
inline constexpr std::uint64_t kMaxLibraryBytes = 64ull * 1024 * 1024;

// An entry text: the tree code in characters 1-3 and the name in 4-33.
using LibraryItem = FixedText<33>;
inline constexpr std::size_t kTreeCodeWidth = 3;
inline constexpr std::size_t kLibraryNameWidth = 30;

// One page of an entry: the middle code, the nine parameter texts and the
// code of the element's row, as typed.  Names are never stored.
struct LibraryRow {
  Code2 midcode;
  std::array<Param6, 9> param;
  Code2 code;

  friend bool operator==(const LibraryRow&, const LibraryRow&) = default;
};

// An entry (rows: its pages) or a folder (no rows) of one element kind.
struct LibraryRecord {
  std::int16_t kind = 0;
  LibraryItem text;
  std::vector<LibraryRow> rows;

  friend bool operator==(const LibraryRecord&, const LibraryRecord&) = default;
};

// Every entry and folder of the file in file order, without headers.
struct LibraryContent {
  std::vector<LibraryRecord> records;

  friend bool operator==(const LibraryContent&, const LibraryContent&) = default;
};

enum class LibraryForm {
  Empty,        // no record at all
  Current,      // a header, then entries with 33-character texts
  Old,          // no header: entries with 20-character names and no folders
  NotALibrary,  // no valid header, and not entirely of the older form either
};

struct LibraryParse {
  LibraryForm form = LibraryForm::Empty;
  // For the older form: its entries already in the current form, each a
  // top-level entry "AEC" and its name, in the old order.
  LibraryContent content;
  // Current form: reading stopped at a record that could not be read (the
  // file ends inside a record or an entry's rows, a record shorter than its
  // layout, length marks that disagree).  content holds what came before;
  // the entry being read there is left out with the rows read of it.
  bool damaged = false;
  // Number of the entry record at which reading stopped (1 = the first
  // after the header).
  std::size_t damagedAtEntry = 0;
};

// Reads a whole library file.  A first record that is no header (shorter
// than a header, another kind, or no version in its title) makes the file
// count as the older form, but only when the file reads completely as that
// form from its first byte to its last; anything else is NotALibrary.
LibraryParse parseLibrary(std::string_view bytes);

// The records of a cut file (entry records with their rows, no header);
// reading stops at the first record that cannot be read.
std::vector<LibraryRecord> parseEntryRecords(std::string_view bytes);

// The file's bytes: a header with this program version text (5
// characters, such as "V7.09"), then every record with its rows.
std::string formatLibrary(const LibraryContent& content, std::string_view version);
// Entry records with their rows and no header, as the cut file holds them.
std::string formatEntryRecords(std::span<const LibraryRecord> records);

// The title of the header: "KALVIRO ", the version text, " - BIBLIOTHEK".
LibraryItem libraryHeaderTitle(std::string_view version);

// Tree-code tests on an entry text.  An item is a folder exactly when its
// third character is "A" (shown closed) or "B" (shown open), an element
// entry when it is "C".
inline bool isFolderItem(const LibraryItem& t) { return t[2] == 'A' || t[2] == 'B'; }
inline bool isEntryItem(const LibraryItem& t) { return t[2] == 'C'; }
// Characters 4-33.
inline std::string_view itemName(const LibraryItem& t) { return t.view().substr(kTreeCodeWidth); }
// A tree code (three characters) and a name, cut to 30 characters.
LibraryItem makeItem(std::string_view code, std::string_view name);

// The identity rule: an entry is found by kind and name, never by its tree
// code.  The record is an element record (never a folder) of `kind` whose
// characters 4-33 equal those of `text`, or whose whole text is that name
// stored without a code.
bool sameEntry(const LibraryRecord& record, std::int16_t kind, const LibraryItem& text);
// The same for a folder record: a folder of `kind` with the name of `text`.
bool sameFolder(const LibraryRecord& record, std::int16_t kind, const LibraryItem& text);

}  // namespace kalviro
