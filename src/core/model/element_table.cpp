#include "core/model/element_table.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace kalviro {

namespace {

// At least `size` elements of storage, growing geometrically; when the
// doubled storage cannot be had, the exact size is tried before giving up.
template <typename T>
void reserveGeometric(LargeVector<T>& v, std::size_t size) {
  if (size <= v.capacity()) return;
  try {
    v.reserve(std::max(size, 2 * v.capacity()));
  } catch (const std::bad_alloc&) {
    v.reserve(size);
  }
}

}  // namespace

ElementTable& ElementTable::operator=(const ElementTable& other) {
  if (this == &other) return *this;
  ElementTable copy(other);
  return *this = std::move(copy);
}

ElementTable& ElementTable::operator=(ElementTable&& other) noexcept {
  if (this == &other) return *this;
  // An index that followed this table must see the new content as a change
  // of everything, so the revision moves on past both tables' revisions.
  const std::uint64_t revision = std::max(revision_, other.revision_);
  rowsInUse = other.rowsInUse;
  curRow = other.curRow;
  highestSerial = other.highestSerial;
  deletionCounter = other.deletionCounter;
  typeCounts = other.typeCounts;
  capacity_ = other.capacity_;
  rows_ = std::move(other.rows_);
  scratch_ = std::move(other.scratch_);
  rowRevision_ = std::move(other.rowRevision_);
  revision_ = revision;
  forgetChanges();
  return *this;
}

void ElementTable::initArray() {
  // Fresh storage: a table that had grown large gives its memory back.
  try {
    LargeVector<ElementRow> rows(static_cast<std::size_t>(kGrowth) + 1);
    LargeVector<std::int32_t> scratch(static_cast<std::size_t>(kGrowth + kScratchExtra) + 1, 0);
    LargeVector<std::uint64_t> revisions(static_cast<std::size_t>(kGrowth) + 1, 0);
    rows_.swap(rows);
    scratch_.swap(scratch);
    rowRevision_.swap(revisions);
  } catch (const std::bad_alloc&) {
    throw AllocationError();
  }
  capacity_ = kGrowth;
  forgetChanges();
}

void ElementTable::growTo(std::int32_t capacity) {
  const auto rows = static_cast<std::size_t>(capacity) + 1;
  const auto scratch = static_cast<std::size_t>(capacity) + kScratchExtra + 1;
  // Only the reservations can fail; after them nothing moves or throws, so
  // a failure leaves the table as it was instead of half grown.
  try {
    reserveGeometric(rows_, rows);
    reserveGeometric(scratch_, scratch);
    reserveGeometric(rowRevision_, rows);
  } catch (const std::bad_alloc&) {
    throw AllocationError();
  } catch (const std::length_error&) {
    throw AllocationError();
  }
  rows_.resize(rows);
  scratch_.resize(scratch, 0);
  rowRevision_.resize(rows, 0);
  capacity_ = capacity;
}

void ElementTable::increaseArray() {
  if (capacity_ > INT32_MAX - kGrowth - kScratchExtra) throw AllocationError();
  growTo(capacity_ + kGrowth);
}

void ElementTable::reserveStorage(std::int32_t rows) noexcept {
  if (rows <= capacity_) return;
  // Up to the capacity the growth in steps will reach, so that the last
  // step does not find the storage a few rows short and move every row.
  const std::size_t steps = (static_cast<std::size_t>(rows) + kGrowth - 1) / kGrowth * kGrowth;
  try {
    reserveGeometric(rows_, steps + 1);
    reserveGeometric(scratch_, steps + kScratchExtra + 1);
    reserveGeometric(rowRevision_, steps + 1);
  } catch (const std::exception&) {
    // Only a hint: growth asks again when the rows come.
  }
}

void ElementTable::deleteArray() {
  rows_.clear();
  rows_.shrink_to_fit();
  scratch_.clear();
  scratch_.shrink_to_fit();
  rowRevision_.clear();
  rowRevision_.shrink_to_fit();
  capacity_ = 0;
  forgetChanges();
}

std::int32_t ElementTable::appendElement(std::int32_t type, std::int32_t pages) {
  if (rowsInUse + pages > capacity_) increaseArray();
  const std::int32_t h = rowsInUse + 1;
  rowsInUse += pages;
  curRow = h;
  ++highestSerial;
  ElementRow& head = row(h);
  head.attr[1] = highestSerial;
  head.attr[2] = type;
  return h;
}

void ElementTable::abandonInsertion(std::int32_t pages) {
  const std::int32_t last = std::min(rowsInUse, capacity_);
  for (std::int32_t r = std::max(rowsInUse - pages + 1, 1); r <= last; ++r) row(r) = ElementRow{};
  rowsInUse -= pages;
  --highestSerial;
}

void ElementTable::markDeleted(std::int32_t headRow) {
  ElementRow& head = row(headRow);
  if (head.attr[1] <= 0) return;
  --deletionCounter;
  head.calcFlagBeforeDeletion = head.attr[8];
  head.attr[8] = head.attr[1];
  head.attr[1] = deletionCounter;
  const std::int32_t t = head.attr[2];
  if (t >= 1 && t <= kTypeSlots && typeCounts[static_cast<std::size_t>(t)] > 0)
    --typeCounts[static_cast<std::size_t>(t)];
}

std::int32_t ElementTable::newestDeletion() const {
  if (deletionCounter >= 0) return 0;
  for (std::int32_t r = 1; r <= std::min(rowsInUse, capacity_); ++r)
    if (rows_[static_cast<std::size_t>(r)].attr[1] == deletionCounter) return r;
  return 0;
}

std::int32_t ElementTable::restoreNewestDeletion() {
  if (deletionCounter >= 0) return 0;
  for (std::int32_t r = 1; r <= rowsInUse; ++r) {
    if (rows_[static_cast<std::size_t>(r)].attr[1] != deletionCounter) continue;
    ElementRow& head = row(r);
    head.attr[1] = head.attr[8];
    head.attr[8] = head.calcFlagBeforeDeletion;
    ++deletionCounter;
    const std::int32_t t = head.attr[2];
    if (t >= 1 && t <= kTypeSlots) ++typeCounts[static_cast<std::size_t>(t)];
    curRow = r;
    return r;
  }
  return 0;
}

}  // namespace kalviro

#include "platform/user_interaction.h"

namespace kalviro {

void ALLOCERR(UserInteraction& ui) {
  ui.messageBox("KALVIRO-Error", "Failed dynamic allocation!", MessageIcon::Stop, MessageButtons::Ok);
}

}  // namespace kalviro
