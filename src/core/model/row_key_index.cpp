#include "core/model/row_key_index.h"

namespace kalviro {

void RowKeyIndex::clear() {
  keys_.clear();
  entries_.clear();
  chains_.reset(0);
}

void RowKeyIndex::add(std::uint64_t key, const Entry& entry) {
  keys_.push_back(key);
  entries_.push_back(entry);
}

void RowKeyIndex::finish() {
  chains_.reset(entries_.size());
  // A chain lists its newest entry first: inserted backwards, each key's
  // entries come in the order they were added.
  for (std::size_t i = entries_.size(); i-- > 0;) chains_.insert(keys_[i], static_cast<std::int32_t>(i));
}

}  // namespace kalviro
