#pragma once
// Registries that describe the drawing as a network without walking the
// element table: the node and branch names in use (in order of
// registration) and the ten nominal voltage levels with their in-use marks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/fixed_text.h"

namespace kalviro {

// Spreads the bits of a 64-bit key (eight name bytes, two coordinates) over
// all bits, for hash tables indexed by its low bits: the finaliser of
// MurmurHash3.
inline std::uint64_t mixBits(std::uint64_t v) {
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53ULL;
  v ^= v >> 33;
  return v;
}

// The eight bytes of a name as one key: two names are equal exactly when
// their keys are.
std::uint64_t nameKey(const Name8& name);

// Ordered list of distinct names.  Entries keep their registration order; a
// hash index makes the membership test constant-time so that registering
// every name of a large drawing stays fast.  The index is a flat table of
// entry positions keyed by the name's eight blank-padded bytes (two names
// are equal exactly when these are), so that it stays small and in the
// cache however many names a drawing has.  The list grows as needed.
class NameList {
 public:
  std::int32_t count() const { return static_cast<std::int32_t>(entries_.size()); }
  // 1-based entry.
  const Name8& entry(std::int32_t i) const { return entries_.at(static_cast<std::size_t>(i - 1)); }
  bool contains(const Name8& name) const { return find(name) != 0; }
  // 1-based position of the name, 0 when absent.
  std::int32_t find(const Name8& name) const;
  // Appends a name that is not yet registered; false when it already is.
  bool add(const Name8& name);
  // Removes the entry equal to the name, later entries move up; false when absent.
  bool remove(const Name8& name);
  void clear() {
    entries_.clear();
    slots_.clear();
  }

 private:
  struct Slot {
    std::uint64_t key = 0;  // the name's eight bytes
    std::int32_t position = -1;  // 0-based entry, -1 for an empty slot
  };

  // The slot that holds the name, or the empty slot where it would go.
  // The table is never full.
  std::size_t slotOf(std::uint64_t key) const;
  void rebuildIndex(std::size_t slots);

  std::vector<Name8> entries_;
  std::vector<Slot> slots_;  // open addressing, linear probing
};

struct VoltageLevel {
  float kv = 0.0f;
  std::int32_t inUse = 0;
};

class VoltageLevelList {
 public:
  static constexpr int kSlots = 10;
  static constexpr std::array<float, kSlots> kDefaultLevels = {380.0f, 220.0f, 110.0f, 60.0f, 30.0f,
                                                                20.0f,  10.0f,  6.0f,   3.0f,  0.4f};

  VoltageLevelList() { setLevels(kDefaultLevels); }

  // 1-based slot.
  VoltageLevel& slot(int i) { return slots_.at(static_cast<std::size_t>(i - 1)); }
  const VoltageLevel& slot(int i) const { return slots_.at(static_cast<std::size_t>(i - 1)); }

  void setLevels(const std::array<float, kSlots>& levels) {
    for (int i = 0; i < kSlots; ++i) slots_[static_cast<std::size_t>(i)].kv = levels[static_cast<std::size_t>(i)];
  }
  void clearMarks() {
    for (auto& s : slots_) s.inUse = 0;
  }

 private:
  std::array<VoltageLevel, kSlots> slots_{};
};

}  // namespace kalviro
