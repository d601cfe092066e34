#pragma once
// The element store: every element of the open drawing occupies one row per
// page of its data dialog, in creation order.  Rows are numbered from 1 and
// are stable handles while a drawing is open; deleted elements keep their
// rows (their head row carries a negative deletion number) until the next
// clear.  All row numbers and counts are 32-bit.

#include <array>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/model/element_types.h"
#include "text/fixed_text.h"
#include "platform/large_block.h"

namespace kalviro {

// Thrown when the store cannot get memory; the application reports it with
// ALLOCERR and ends through its exit sequence without writing the
// incomplete table.
class AllocationError : public std::runtime_error {
 public:
  AllocationError() : std::runtime_error("Failed dynamic allocation!") {}
};

struct ElementRow {
  // ATTR columns 1..10 (index 0 unused).  Column 1: serial number on a live
  // head row, deletion number (< 0) on a deleted one, 0 on further rows.
  // Column 8: 0 active for calculation, 1 not; a deleted head row keeps its
  // serial number there.  Columns 9 and 10 are reserved and stay 0.
  std::array<std::int32_t, 11> attr{};
  std::array<Name8, 3> name;
  Code2 midcode;
  std::array<Param6, 9> param;
  Code2 code;
  // Calculation flag of ATTR column 8 at the moment of deletion, so that
  // undo gives the element back its former state.  Never written to files.
  std::int32_t calcFlagBeforeDeletion = 0;
  // The switching time a breaker's deletion blanked (blank when it blanked
  // none), for the undo to give back.  Never written to files.
  Param6 switchingTimeBeforeDeletion;
};

class ElementTable {
 public:
  static constexpr std::int32_t kGrowth = 250;
  static constexpr std::int32_t kScratchExtra = 10;
  // Changed rows the table keeps in mind (see forEachRowChangedSince): as
  // many as a rename along a long chain of busbar pieces touches, so that
  // the indexes beside the table follow it row by row instead of taking
  // everything anew.
  static constexpr std::size_t kChangedRowsKept = 4096;

  ElementTable() { initArray(); }
  ElementTable(const ElementTable&) = default;
  ElementTable(ElementTable&&) noexcept = default;
  // Replacing the content counts as a change of every row (see revision()).
  ElementTable& operator=(const ElementTable& other);
  ElementTable& operator=(ElementTable&& other) noexcept;

  // INIT_ARRAY: 250 empty rows, whatever the table held before.
  void initArray();
  // INCREASE_ARRAY: 250 more rows, every entry kept.
  void increaseArray();
  // Makes room in the storage for `rows` rows, rounded up to the growth
  // steps, without changing the capacity: a reader that knows how many
  // rows are coming gets them without the storage moving.  Only a hint: when the memory cannot be
  // had, nothing changes and nothing is reported.
  void reserveStorage(std::int32_t rows) noexcept;
  // DELETE_ARRAY: releases the store; capacity 0, counters untouched.
  void deleteArray();

  // TABLE_CAPACITY: rows usable, always a multiple of 250.  The storage
  // behind them grows geometrically, so that growing row by row costs
  // linear time however large the table becomes.
  std::int32_t capacity() const { return capacity_; }

  // 1-based row access; rows 1..capacity().  The non-const access counts
  // as a change of the row (see revision()).
  ElementRow& row(std::int32_t r) {
    const std::size_t i = checkRow(r);
    touch(i);
    return rows_[i];
  }
  const ElementRow& row(std::int32_t r) const { return rows_.at(checkRow(r)); }
  std::int32_t& attr(std::int32_t r, int c) { return row(r).attr.at(checkCol(c, 10)); }
  std::int32_t attr(std::int32_t r, int c) const { return row(r).attr.at(checkCol(c, 10)); }
  Name8& name(std::int32_t r, int c) { return row(r).name.at(checkCol(c, 3) - 1); }
  const Name8& name(std::int32_t r, int c) const { return row(r).name.at(checkCol(c, 3) - 1); }
  Param6& param(std::int32_t r, int c) { return row(r).param.at(checkCol(c, 9) - 1); }
  const Param6& param(std::int32_t r, int c) const { return row(r).param.at(checkCol(c, 9) - 1); }
  Code2& midcode(std::int32_t r) { return row(r).midcode; }
  const Code2& midcode(std::int32_t r) const { return row(r).midcode; }
  Code2& code(std::int32_t r) { return row(r).code; }
  const Code2& code(std::int32_t r) const { return row(r).code; }

  // Head row of the statistics tree item i (1-based, capacity + 10 entries).
  std::int32_t& statisticsScratch(std::int32_t i) { return scratch_.at(static_cast<std::size_t>(i)); }

  bool isLiveHead(std::int32_t r) const { return row(r).attr[1] > 0; }
  bool isDeletedHead(std::int32_t r) const { return row(r).attr[1] < 0; }
  std::int32_t typeOf(std::int32_t headRow) const { return row(headRow).attr[2]; }

  // Calls f(headRow) for every live element in row order.  Further rows
  // (column 1 = 0) and deleted elements (column 1 < 0) are skipped.
  template <typename F>
  void forEachLiveElement(F&& f) const {
    // Bounded by the capacity too: after the store is released at exit the
    // counters keep their values, but nothing may be read any more.
    const std::int32_t last = rowsInUse < capacity_ ? rowsInUse : capacity_;
    for (std::int32_t r = 1; r <= last; ++r)
      if (rows_[static_cast<std::size_t>(r)].attr[1] > 0) f(r);
  }

  // Appends the rows of a new element of kind t (pages = its row count):
  // grows once when needed, hands out the next serial number and makes the
  // new head row current.  Everything beyond ATTR columns 1 and 2 is the
  // creator's to write.
  std::int32_t appendElement(std::int32_t type, std::int32_t pages);
  // Gives back the rows of an insertion abandoned before it was placed,
  // emptied, so that the next element appended there starts blank instead
  // of inheriting the abandoned one's cells.
  void abandonInsertion(std::int32_t pages);

  // Deletion numbering: the head row takes the next deletion number, its
  // serial number moves to column 8 and the count of its kind drops.
  void markDeleted(std::int32_t headRow);
  // The head row of the newest deletion, the one the next restore brings
  // back; 0 when there is none.
  std::int32_t newestDeletion() const;
  // Restores the newest deletion; returns its head row, 0 when there is none.
  std::int32_t restoreNewestDeletion();

  // Change tracking for the indexes kept beside the table (the node
  // connection's terminals by point and by name).  Every non-const access
  // to a row counts as a change of that row, whether or not anything is
  // written, so an index that follows the changes can only be too careful.
  // A row reference must therefore not be kept for writing across a call
  // that consults such an index: take it again afterwards.  The counters
  // below (rowsInUse, ...) are not tracked; an index compares them itself.
  std::uint64_t revision() const { return revision_; }
  // Calls f(row) for every row changed after `since` (a value of
  // revision()), each once, and returns true; returns false without calling
  // f when that is no longer known (more rows changed than the table keeps
  // in mind, or the table was emptied or replaced): the caller must then
  // look at every row.
  template <typename F>
  bool forEachRowChangedSince(std::uint64_t since, F&& f) const {
    if (since < changesKnownSince_) return false;
    for (std::size_t i = 0; i < changedCount_; ++i) {
      const std::int32_t r = changedRows_[i];
      if (static_cast<std::size_t>(r) < rowRevision_.size() && rowRevision_[static_cast<std::size_t>(r)] > since) f(r);
    }
    return true;
  }

  // The same, and still when more rows changed than the table keeps in
  // mind: the rows are then found by their revisions, which takes a look
  // at every row.  False, without calling f, only when the content was
  // replaced or emptied after `since`.  For an index that changes many
  // rows itself between its looks (a command that builds a drawing).
  template <typename F>
  bool forEachRowChangedSinceLooking(std::uint64_t since, F&& f) const {
    if (forEachRowChangedSince(since, f)) return true;
    if (since < contentSince_) return false;
    for (std::size_t r = 1; r < rowRevision_.size(); ++r)
      if (rowRevision_[r] > since) f(static_cast<std::int32_t>(r));
    return true;
  }

  // Counters of the drawing (all reset by CLEAR).
  std::int32_t rowsInUse = 0;
  std::int32_t curRow = 0;
  std::int32_t highestSerial = 0;
  std::int32_t deletionCounter = 0;
  TypeSlots typeCounts{};

 private:
  std::size_t checkRow(std::int32_t r) const {
    if (r < 1 || r > capacity_) throw std::out_of_range("element table row out of range");
    return static_cast<std::size_t>(r);
  }
  static std::size_t checkCol(int c, int max) {
    if (c < 1 || c > max) throw std::out_of_range("element table column out of range");
    return static_cast<std::size_t>(c);
  }

  // Capacity and storage for `capacity` rows; a failure leaves both as
  // they were.
  void growTo(std::int32_t capacity);

  // Notes row i as changed: every row changed after changesKnownSince_ is
  // listed once in changedRows_; when the list is full it starts again and
  // what came before is no longer known.
  void touch(std::size_t i) {
    if (rowRevision_[i] <= changesKnownSince_) {
      if (changedCount_ == changedRows_.size()) {
        changedCount_ = 0;
        changesKnownSince_ = revision_;
      }
      changedRows_[changedCount_++] = static_cast<std::int32_t>(i);
    }
    rowRevision_[i] = ++revision_;
  }
  // Every row counts as changed from now on.
  void forgetChanges() {
    changesKnownSince_ = ++revision_;
    contentSince_ = changesKnownSince_;
    changedCount_ = 0;
  }

  std::int32_t capacity_ = 0;
  LargeVector<ElementRow> rows_;          // index 0 unused
  LargeVector<std::int32_t> scratch_;     // index 0 unused
  std::uint64_t revision_ = 0;
  std::uint64_t changesKnownSince_ = 0;
  std::uint64_t contentSince_ = 0;  // the revision of the last replacement or emptying
  LargeVector<std::uint64_t> rowRevision_;  // revision of each row's last change; index 0 unused
  std::array<std::int32_t, kChangedRowsKept> changedRows_{};
  std::size_t changedCount_ = 0;
};

}  // namespace kalviro

namespace kalviro {

class UserInteraction;

// Reports a failed allocation of the element store or of an import work
// list, in English whatever the interface language.  The caller then ends
// the program through the exit sequence, which must not write the
// incomplete table.
void ALLOCERR(UserInteraction& ui);

}  // namespace kalviro
