#pragma once
// Rows of the element table by a 64-bit key (a name's eight characters,
// the first characters of a name), for a command that would otherwise look
// through the whole table once per element: the command fills the index
// once, then asks it per key and judges each row it gives against the
// table as it stands.
//
// TableStamp tells such an index when to fill itself again.  While a
// command writes its files nothing changes the table but a data dialog the
// command opens; so the index is taken anew when the table, its rows in use
// or the caller's count of confirmed data dialogs (the writers':
// state.exportWork.dataDialogsAccepted) differ from those it was filled
// from.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/model/element_table.h"
#include "core/model/key_chains.h"

namespace kalviro {

struct TableStamp {
  const ElementTable* table = nullptr;
  std::int32_t rowsInUse = -1;
  std::int32_t capacity = -1;
  std::uint64_t generation = 0;

  static TableStamp of(const ElementTable& table, std::uint64_t generation) {
    return {&table, table.rowsInUse, table.capacity(), generation};
  }
  friend bool operator==(const TableStamp&, const TableStamp&) = default;
};

// A name's eight characters as a key.
inline std::uint64_t nameKey(const Name8& name) {
  std::uint64_t key = 0;
  std::memcpy(&key, name.data(), sizeof key);
  return key;
}

// The first `n` (at most 7) characters of a text as a key; a shorter text
// keeps apart from a longer one that begins with it.
inline std::uint64_t leadingKey(std::string_view text, std::size_t n) {
  const std::string_view lead = text.substr(0, n < 7 ? n : 7);
  std::uint64_t key = 0;
  for (const char c : lead) key = key << 8 | static_cast<unsigned char>(c);
  return key << 8 | lead.size();
}

class RowKeyIndex {
 public:
  struct Entry {
    std::int32_t row = 0;
    std::int32_t head = 0;  // head row of the element the row belongs to
    std::int32_t tag = 0;   // the caller's (a column, a field)
  };

  // Empty; entries are added next, then finish() makes them askable.
  void clear();
  void add(std::uint64_t key, const Entry& entry);
  void finish();

  // Calls f(entry) for the entries of `key` in the order they were added,
  // until f answers true; whether one did.
  template <typename F>
  bool anyOf(std::uint64_t key, F&& f) const {
    for (std::int32_t i = chains_.first(key); i != KeyChains::kEnd; i = chains_.next(i))
      if (f(entries_[static_cast<std::size_t>(i)])) return true;
    return false;
  }

 private:
  std::vector<std::uint64_t> keys_;
  std::vector<Entry> entries_;
  KeyChains chains_;
};

}  // namespace kalviro
