#pragma once
// The name cells of the element table by a key of their text, kept up to
// date with the table's changed rows as the editor's indexes are, for a
// command that changes the table as it goes (the import builds an element
// per card) and looks elements up by node or branch name for many cards.
//
// A cell (row, column) counts when it belongs to an element (the head row
// at or above it, live or deleted, at most kMaxPages - 1 rows above) and
// the owner's key function gives it a key; the function may read the head
// row and the cell.  Queries give the cells of a key in no particular
// order; the caller judges each against the table (the plain scan's test),
// so the index only has to hold every cell that could pass.
//
// Keeping up with the table: refresh() asks the table which rows changed
// since the revision it last saw and takes again the cells of each changed
// row and of the kMaxPages - 1 rows below it (the rows whose head may have
// changed with it); rows that joined or left the rows in use count as
// changed.  When the table cannot tell, or many rows changed, every cell is
// taken anew.  Without memory the index is dropped and usable() is false
// until a later refresh builds it: the caller then scans.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/element_table.h"
#include "core/model/key_chains.h"

namespace kalviro {

class NameCellIndex {
 public:
  // No element has more pages (the generator and the three-winding
  // transformer have eight).
  static constexpr std::int32_t kMaxPages = 8;

  // The key of the cell (row, column) of the element at `head`; nothing
  // when it does not count.
  using KeyOf = std::optional<std::uint64_t> (*)(const ElementTable& table, std::int32_t head, std::int32_t row,
                                                 int column);

  explicit NameCellIndex(KeyOf keyOf) : keyOf_(keyOf) {}

  // Brings the index up to date with `table`; never throws.
  void refresh(const ElementTable& table);
  bool usable() const { return usable_; }

  // Calls f(row, column) for every cell of `key` (after a refresh).
  template <typename F>
  void forEach(std::uint64_t key, F&& f) const {
    if (!usable_) return;
    for (std::int32_t c = chains_.first(key); c != KeyChains::kEnd; c = chains_.next(c))
      f(c / 4, static_cast<int>(c % 4));
  }

  // Complete builds so far (for the tests of the incremental refresh).
  std::int64_t rebuilds() const { return rebuilds_; }

 private:
  void rebuild(const ElementTable& table);
  void takeRow(const ElementTable& table, std::int32_t row);
  void dropRow(std::int32_t row);
  void makeRoom(const ElementTable& table);

  KeyOf keyOf_;
  const ElementTable* table_ = nullptr;
  bool usable_ = false;
  std::uint64_t seenRevision_ = 0;
  std::int32_t rowsSeen_ = 0;
  std::int64_t rebuilds_ = 0;
  KeyChains chains_;
  // By cell number row * 4 + column: the key it is filed under, and
  // whether it is.
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint8_t> filed_;
  std::vector<std::int32_t> pending_;
  std::vector<std::uint8_t> marked_;
};

}  // namespace kalviro
