#include "core/model/element_table.h"

namespace kalviro {

void ElementTable::initArray() {
  try {
    std::vector<ElementRow> rows(static_cast<std::size_t>(kGrowth) + 1);
    std::vector<std::int32_t> scratch(static_cast<std::size_t>(kGrowth + kScratchExtra) + 1, 0);
    rows_.swap(rows);
    scratch_.swap(scratch);
  } catch (const std::bad_alloc&) {
    throw AllocationError();
  }
  capacity_ = kGrowth;
}

void ElementTable::increaseArray() {
  // Build the grown arrays first, so that a failure leaves the table as it
  // was instead of half grown.
  try {
    std::vector<ElementRow> rows;
    rows.reserve(static_cast<std::size_t>(capacity_ + kGrowth) + 1);
    rows = rows_;
    rows.resize(static_cast<std::size_t>(capacity_ + kGrowth) + 1);
    std::vector<std::int32_t> scratch = scratch_;
    scratch.resize(static_cast<std::size_t>(capacity_ + kGrowth + kScratchExtra) + 1, 0);
    rows_.swap(rows);
    scratch_.swap(scratch);
  } catch (const std::bad_alloc&) {
    throw AllocationError();
  }
  capacity_ += kGrowth;
}

void ElementTable::reserveRows(std::int32_t rows) {
  if (rows <= capacity_) return;
  const std::int64_t steps = (std::int64_t{rows} - capacity_ + kGrowth - 1) / kGrowth;
  const std::int64_t wanted = capacity_ + steps * kGrowth;
  if (wanted > INT32_MAX - kScratchExtra) throw AllocationError();
  const auto capacity = static_cast<std::int32_t>(wanted);
  try {
    std::vector<ElementRow> grown;
    grown.reserve(static_cast<std::size_t>(capacity) + 1);
    grown = rows_;
    grown.resize(static_cast<std::size_t>(capacity) + 1);
    std::vector<std::int32_t> scratch = scratch_;
    scratch.resize(static_cast<std::size_t>(capacity + kScratchExtra) + 1, 0);
    rows_.swap(grown);
    scratch_.swap(scratch);
  } catch (const std::bad_alloc&) {
    throw AllocationError();
  }
  capacity_ = capacity;
}

void ElementTable::deleteArray() {
  rows_.clear();
  rows_.shrink_to_fit();
  scratch_.clear();
  scratch_.shrink_to_fit();
  capacity_ = 0;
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

std::int32_t ElementTable::restoreNewestDeletion() {
  if (deletionCounter >= 0) return 0;
  for (std::int32_t r = 1; r <= rowsInUse; ++r) {
    ElementRow& head = rows_[static_cast<std::size_t>(r)];
    if (head.attr[1] != deletionCounter) continue;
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
