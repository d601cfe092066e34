/*
 * Keeps NameCellIndex in step with an ElementTable. A name cell has the number row * 4 + column
 * (columns 1 to 3); keys_ and filed_ record the key each cell is filed under, and chains_ links
 * the cells of each key. refresh either takes again the changed rows or rebuilds everything; both
 * go through takeRow, which drops a row's cells before filing those keyOf_ gives a key.
 */
#include "core/model/name_cell_index.h"

#include <algorithm>
#include <new>

namespace kalviro {

namespace {

std::int32_t lastRow(const ElementTable& t) { return std::max(0, std::min(t.rowsInUse, t.capacity())); }

std::size_t cellNumber(std::int32_t row, int column) { return static_cast<std::size_t>(row) * 4 + column; }

// The head row of the element row r belongs to; 0 when there is none
// within an element's reach.
std::int32_t headOf(const ElementTable& t, std::int32_t r) {
  // Looks at r and at most seven rows above it, so for r = 10 it checks rows 10 down to 3; a
  // nonzero attr[1] marks a head.
  for (std::int32_t h = r; h >= 1 && h > r - NameCellIndex::kMaxPages; --h)
    if (t.row(h).attr[1] != 0) return h;
  return 0;
}

}  // namespace

void NameCellIndex::makeRoom(const ElementTable& t) {
  const std::size_t rows = static_cast<std::size_t>(t.capacity()) + 1;
  // Grows only when the table's capacity grew; the added cells start unfiled.
  if (marked_.size() >= rows) return;
  keys_.resize(rows * 4, 0);
  filed_.resize(rows * 4, 0);
  marked_.resize(rows, 0);
  chains_.reserveEntries(rows * 4);
}

void NameCellIndex::dropRow(std::int32_t row) {
  for (int c = 1; c <= 3; ++c) {
    const std::size_t n = cellNumber(row, c);
    if (n >= filed_.size() || filed_[n] == 0) continue;
    chains_.erase(keys_[n], static_cast<std::int32_t>(n));
    filed_[n] = 0;
  }
}

void NameCellIndex::takeRow(const ElementTable& t, std::int32_t row) {
  dropRow(row);
  // A row past the rows in use is only dropped, which clears rows that left the table.
  if (row > lastRow(t)) return;
  const std::int32_t head = headOf(t, row);
  if (head == 0) return;
  for (int c = 1; c <= 3; ++c) {
    const std::optional<std::uint64_t> key = keyOf_(t, head, row, c);
    if (!key) continue;
    const std::size_t n = cellNumber(row, c);
    chains_.insert(*key, static_cast<std::int32_t>(n));
    keys_[n] = *key;
    filed_[n] = 1;
  }
}

void NameCellIndex::rebuild(const ElementTable& t) {
  ++rebuilds_;
  const std::size_t rows = static_cast<std::size_t>(t.capacity()) + 1;
  // About one key per row in use; the cells are numbered by row.
  chains_.reset(static_cast<std::size_t>(lastRow(t)));
  chains_.reserveEntries(rows * 4);
  keys_.assign(rows * 4, 0);
  filed_.assign(rows * 4, 0);
  marked_.assign(rows, 0);
  const std::int32_t last = lastRow(t);
  for (std::int32_t r = 1; r <= last; ++r) takeRow(t, r);
}

void NameCellIndex::refresh(const ElementTable& t) {
  const bool sameTable = table_ == &t;
  // Returns early when the same table has neither a new revision nor another row count and the
  // storage still fits.
  if (usable_ && sameTable && seenRevision_ == t.revision() && rowsSeen_ == t.rowsInUse &&
      marked_.size() >= static_cast<std::size_t>(t.capacity()) + 1)
    return;
  try {
    pending_.clear();
    // known is false for another table, after a dropped index, or when the table cannot list its
    // changes; each case leads to a rebuild.
    const bool known =
        usable_ && sameTable && t.forEachRowChangedSince(seenRevision_, [&](std::int32_t r) { pending_.push_back(r); });
    if (known) {
      for (std::int32_t r = std::min(t.rowsInUse, rowsSeen_) + 1; r <= std::max(t.rowsInUse, rowsSeen_); ++r)
        pending_.push_back(r);
    }
    // More than an eighth of the rows counts as many: 1000 rows allow 125 pending rows, and a
    // table under 64 rows allows 8.
    const auto many = static_cast<std::size_t>(std::max(t.rowsInUse, 64) / 8);
    if (!known || pending_.size() > many) {
      rebuild(t);
    } else {
      makeRoom(t);
      // A changed row may change the head of the rows below it.
      std::vector<std::int32_t> rows;
      // end uses the larger row count so that rows which left the table are still taken again, and
      // so dropped.
      const std::int32_t end = std::min(std::max(t.rowsInUse, rowsSeen_), t.capacity());
      for (const std::int32_t changed : pending_) {
        for (std::int32_t r = changed; r < changed + kMaxPages && r <= end; ++r) {
          if (r < 1 || marked_[static_cast<std::size_t>(r)] != 0) continue;
          marked_[static_cast<std::size_t>(r)] = 1;
          rows.push_back(r);
        }
      }
      for (const std::int32_t r : rows) {
        takeRow(t, r);
        // marked_ keeps nearby changed rows from taking the same row twice; it is cleared for the
        // next refresh.
        marked_[static_cast<std::size_t>(r)] = 0;
      }
    }
    table_ = &t;
    usable_ = true;
    seenRevision_ = t.revision();
    rowsSeen_ = t.rowsInUse;
  } catch (const std::bad_alloc&) {
    // The index is emptied to free its memory; with usable_ false, the next refresh rebuilds from
    // scratch.
    usable_ = false;
    chains_ = {};
    keys_ = {};
    filed_ = {};
    marked_ = {};
    pending_ = {};
  }
}

}  // namespace kalviro
