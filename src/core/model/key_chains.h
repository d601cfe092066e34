#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalviro {

// Hash chains from 64-bit keys to entry numbers: open addressing over the
// keys, a doubly linked chain per key through the entries.  Keys whose
// chain ran empty keep their slot until the table is rebuilt.
class KeyChains {
 public:
  static constexpr std::int32_t kEnd = -1;

  // Empty, with room for `entries` entry numbers and about as many keys.
  void reset(std::size_t entries);
  // Room for entry numbers below `entries`.
  void reserveEntries(std::size_t entries);
  void insert(std::uint64_t key, std::int32_t entry);
  // Asks for the slot of `key` ahead of its insert: a bulk build meets the
  // slots in no order, and in a large table each one would wait for memory.
  void prefetch(std::uint64_t key) const;
  void erase(std::uint64_t key, std::int32_t entry);
  std::int32_t first(std::uint64_t key) const;
  std::int32_t next(std::int32_t entry) const { return next_[static_cast<std::size_t>(entry)]; }
  // Calls f(key, firstEntry) for every key with entries.
  template <typename F>
  void forEachKey(F&& f) const {
    for (const Slot& s : slots_)
      if (s.used && s.first != kEnd) f(s.key, s.first);
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::int32_t first = kEnd;
    bool used = false;
  };
  std::size_t slotOf(std::uint64_t key) const;
  void rehash(std::size_t keys);

  std::vector<Slot> slots_;
  std::size_t usedSlots_ = 0;
  std::vector<std::int32_t> next_;
  std::vector<std::int32_t> prev_;
};

}  // namespace kalviro
