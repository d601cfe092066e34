/*
 * Finds the head rows that may match a name for the import builders. Two NameCellIndex instances
 * use different key extractors: one over every non-blank name cell, one over T-circuit line branch
 * names cut to six characters. Each lookup refreshes its index, maps hits back to head rows, and
 * returns them sorted and deduplicated in the shared buffer found_. sourcesNamed copies that
 * result and reorders it by the sources list.
 */
#include "import/import_lookups.h"

#include <algorithm>

#include "core/model/row_key_index.h"

namespace kalviro {

namespace {

// Key extractor for names_: the head argument is unused, and a blank cell yields no key, so it is
// never indexed.
std::optional<std::uint64_t> nameOfCell(const ElementTable& t, std::int32_t, std::int32_t row, int column) {
  const Name8& name = t.name(row, column);
  if (name.isBlank()) return std::nullopt;
  return nameKey(name);
}

// Only column 3 of the head row of an LIN element with code T is keyed, by its first six
// characters.
std::optional<std::uint64_t> tLineBranch(const ElementTable& t, std::int32_t head, std::int32_t row, int column) {
  if (row != head || column != 3 || t.typeOf(head) != LIN || !(t.code(head) == "T")) return std::nullopt;
  const Name8& name = t.name(row, 3);
  if (name.isBlank()) return std::nullopt;
  return leadingKey(name.view(), 6);
}

// Steps back to the nearest row with nonzero attr[1], at most kMaxPages rows and not below row 1;
// 0 when none is found.
std::int32_t headOf(const ElementTable& t, std::int32_t r) {
  for (std::int32_t h = r; h >= 1 && h > r - NameCellIndex::kMaxPages; --h)
    if (t.row(h).attr[1] != 0) return h;
  return 0;
}

}  // namespace

ImportLookups::ImportLookups() : names_(nameOfCell), tLines_(tLineBranch) {}

const std::vector<std::int32_t>& ImportLookups::heads(const ElementTable& t, const NameCellIndex& index,
                                                      std::uint64_t key) {
  // found_ is shared by all lookups, so a returned reference holds only until the next call.
  found_.clear();
  if (index.usable()) {
    index.forEach(key, [&](std::int32_t row, int) {
      if (const std::int32_t h = headOf(t, row); h != 0) found_.push_back(h);
    });
  } else {
    const std::int32_t last = std::min(t.rowsInUse, t.capacity());
    for (std::int32_t h = 1; h <= last; ++h)
      if (t.row(h).attr[1] != 0) found_.push_back(h);
  }
  // Several cells of one element map to the same head, hence sort and unique into row order.
  std::sort(found_.begin(), found_.end());
  found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
  return found_;
}

const std::vector<std::int32_t>& ImportLookups::headsNamed(const ElementTable& t, const Name8& name) {
  if (name.isBlank()) {
    found_.clear();
    return found_;
  }
  names_.refresh(t);
  return heads(t, names_, nameKey(name));
}

const std::vector<std::int32_t>& ImportLookups::tLinesLeading(const ElementTable& t, std::string_view six) {
  tLines_.refresh(t);
  return heads(t, tLines_, leadingKey(six, 6));
}

std::vector<std::int32_t> ImportLookups::sourcesNamed(const ElementTable& t, const std::vector<std::int32_t>& sources,
                                                      const Name8& name) {
  // The list grows in build order, which is row order; a head is looked
  // for by halving, and through the whole list should that not hold.
  const auto position = [&](std::int32_t h) -> std::size_t {
    // Example: sources {3, 8, 15} and h = 8 give position 1; an absent head gives sources.size()
    // and is dropped below.
    const auto at = std::lower_bound(sources.begin(), sources.end(), h);
    if (at != sources.end() && *at == h) return static_cast<std::size_t>(at - sources.begin());
    return static_cast<std::size_t>(std::find(sources.begin(), sources.end(), h) - sources.begin());
  };
  std::vector<std::pair<std::size_t, std::int32_t>> listed;
  for (const std::int32_t h : headsNamed(t, name)) {
    const std::size_t p = position(h);
    if (p < sources.size()) listed.emplace_back(p, h);
  }
  std::sort(listed.begin(), listed.end());
  std::vector<std::int32_t> out;
  out.reserve(listed.size());
  for (const auto& [p, h] : listed) out.push_back(h);
  return out;
}

}  // namespace kalviro
