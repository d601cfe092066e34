#include "core/model/name_registry.h"

#include <cstring>

namespace kalviro {

std::uint64_t nameKey(const Name8& name) {
  std::uint64_t v = 0;
  std::memcpy(&v, name.view().data(), sizeof v);
  return v;
}

namespace {

std::uint64_t keyOf(const Name8& name) { return nameKey(name); }

// Every byte of the name moves the slot.
std::size_t hashOf(std::uint64_t v) { return static_cast<std::size_t>(mixBits(v)); }

}  // namespace

std::size_t NameList::slotOf(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hashOf(key) & mask;
  while (slots_[i].position >= 0 && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

void NameList::rebuildIndex(std::size_t slots) {
  slots_.assign(slots, Slot{});
  for (std::size_t p = 0; p < entries_.size(); ++p) {
    const std::uint64_t key = keyOf(entries_[p]);
    slots_[slotOf(key)] = Slot{key, static_cast<std::int32_t>(p)};
  }
}

std::int32_t NameList::find(const Name8& name) const {
  if (slots_.empty()) return 0;
  const std::int32_t at = slots_[slotOf(keyOf(name))].position;
  return at + 1;
}

bool NameList::add(const Name8& name) {
  // At most half full, so that every search ends soon at an empty slot.
  if (slots_.size() < 2 * (entries_.size() + 1)) rebuildIndex(slots_.empty() ? 64 : 2 * slots_.size());
  const std::uint64_t key = keyOf(name);
  const std::size_t slot = slotOf(key);
  if (slots_[slot].position >= 0) return false;
  slots_[slot] = Slot{key, count()};
  entries_.push_back(name);
  return true;
}

bool NameList::remove(const Name8& name) {
  if (slots_.empty()) return false;
  std::size_t hole = slotOf(keyOf(name));
  const std::int32_t at = slots_[hole].position;
  if (at < 0) return false;

  // Close the hole: a later slot of the same run whose home slot does not
  // lie between the hole and itself moves into it, so that every search
  // still finds its name before the first empty slot.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t j = (hole + 1) & mask; slots_[j].position >= 0; j = (j + 1) & mask) {
    const std::size_t home = hashOf(slots_[j].key) & mask;
    const bool homeBetween = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (homeBetween) continue;
    slots_[hole] = slots_[j];
    hole = j;
  }
  slots_[hole] = Slot{};

  entries_.erase(entries_.begin() + at);
  for (std::size_t p = static_cast<std::size_t>(at); p < entries_.size(); ++p)
    slots_[slotOf(keyOf(entries_[p]))].position = static_cast<std::int32_t>(p);
  return true;
}

}  // namespace kalviro
