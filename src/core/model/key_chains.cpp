/*
 * Maps 64-bit keys to chains of entry numbers. slots_ is a power-of-two table, probed linearly
 * from the mixBits hash, whose slots hold a key's first entry; next_ and prev_, indexed by entry,
 * link the rest both ways. Erasing leaves an emptied key's slot in place, and insert counts those
 * slots too until a rehash keeps only live keys. Entry numbers must lie below the room set by
 * reset or reserveEntries.
 */
#include "core/model/key_chains.h"

#include <algorithm>
#include <bit>

#include "core/model/name_registry.h"

namespace kalviro {

std::size_t KeyChains::slotOf(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(mixBits(key)) & mask;
  while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

void KeyChains::rehash(std::size_t keys) {
  // At most a quarter full after the rehash, so that it lasts a while.
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(64, 4 * keys));
  std::vector<Slot> old(size);
  old.swap(slots_);
  usedSlots_ = 0;
  for (const Slot& s : old) {
    if (!s.used || s.first == kEnd) continue;
    slots_[slotOf(s.key)] = s;
    ++usedSlots_;
  }
}

void KeyChains::reset(std::size_t entries) {
  // The memory of the previous build is used again.
  slots_.assign(std::bit_ceil(std::max<std::size_t>(64, 2 * entries + 2)), Slot{});
  usedSlots_ = 0;
  next_.clear();
  prev_.clear();
  reserveEntries(entries);
}

void KeyChains::reserveEntries(std::size_t entries) {
  if (next_.size() >= entries) return;
  next_.resize(entries, kEnd);
  prev_.resize(entries, kEnd);
}

void KeyChains::insert(std::uint64_t key, std::int32_t entry) {
  // At most half the slots in use, counting those of emptied chains.
  if (2 * (usedSlots_ + 1) > slots_.size()) {
    std::size_t live = 0;
    for (const Slot& s : slots_) live += s.used && s.first != kEnd;
    rehash(live + 1);
  }
  Slot& s = slots_[slotOf(key)];
  if (!s.used) {
    s = Slot{key, kEnd, true};
    ++usedSlots_;
  }
  const auto e = static_cast<std::size_t>(entry);
  // The entry goes to the chain's front and its old links are overwritten, so an entry already in
  // a chain must be erased first.
  next_[e] = s.first;
  prev_[e] = kEnd;
  if (s.first != kEnd) prev_[static_cast<std::size_t>(s.first)] = entry;
  s.first = entry;
}

void KeyChains::prefetch(std::uint64_t key) const {
  if (slots_.empty()) return;
  const std::size_t i = static_cast<std::size_t>(mixBits(key)) & (slots_.size() - 1);
  __builtin_prefetch(&slots_[i], 1);
}

void KeyChains::erase(std::uint64_t key, std::int32_t entry) {
  if (slots_.empty()) return;
  Slot& s = slots_[slotOf(key)];
  if (!s.used) return;
  const auto e = static_cast<std::size_t>(entry);
  const std::int32_t before = prev_[e];
  const std::int32_t after = next_[e];
  // An entry without a predecessor is unlinked only when it is the slot's first entry; otherwise
  // nothing changes.
  if (before != kEnd)
    next_[static_cast<std::size_t>(before)] = after;
  else if (s.first == entry)
    s.first = after;
  else
    return;  // not in this chain
  if (after != kEnd) prev_[static_cast<std::size_t>(after)] = before;
  next_[e] = prev_[e] = kEnd;
}

std::int32_t KeyChains::first(std::uint64_t key) const {
  if (slots_.empty()) return kEnd;
  const Slot& s = slots_[slotOf(key)];
  return s.used ? s.first : kEnd;
}

}  // namespace kalviro
