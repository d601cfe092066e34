#include "core/model/name_registry.h"

namespace kalviro {

std::int32_t NameList::find(const Name8& name) const {
  auto it = index_.find(key(name));
  return it == index_.end() ? 0 : it->second + 1;
}

bool NameList::add(const Name8& name) {
  auto [it, inserted] = index_.emplace(key(name), count());
  if (!inserted) return false;
  entries_.push_back(name);
  return true;
}

bool NameList::remove(const Name8& name) {
  auto it = index_.find(key(name));
  if (it == index_.end()) return false;
  const auto pos = static_cast<std::size_t>(it->second);
  index_.erase(it);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
  for (std::size_t i = pos; i < entries_.size(); ++i) index_[key(entries_[i])] = static_cast<std::int32_t>(i);
  return true;
}

}  // namespace kalviro
