#pragma once
// The terminals of a drawing by grid point and by node name, so that
// connecting one element looks at the few terminals near it instead of the
// whole element table.
//
// Every live element contributes its terminals (terminal_layout.h): the
// fixed ones of its kind, or a macro's from its description file.  A macro
// without a name has no terminals, but its two points take part in the
// renaming of a node (as points that receive a name, never as terminals
// the finder reports); these are kept as rename-only entries.  Entries
// carry their element's head row and their place in the element's order,
// so that a query answers "the first in row order" exactly as a scan of
// the table would.
//
// Keeping up with the table: refresh() asks the table which rows changed
// since the revision it last saw (ElementTable::forEachRowChangedSince)
// and builds the entries of the elements owning those rows again; rows
// that joined or left the rows in use, and every macro when the macro
// descriptions changed, count as changed too.  When the table cannot tell
// (too many changes, a table emptied or replaced) or many rows changed,
// everything is built anew.  Names are read into the entries at refresh
// time; points, voltage texts and the names a query reports are read from
// the table when asked, so a query made after the table changed without a
// refresh can only miss moved points and changed names, never read a cell
// that is gone.
//
// When memory runs out the index is dropped and the queries scan the table
// until a later refresh can build it again.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/model/element_table.h"
#include "core/model/key_chains.h"
#include "core/model/name_registry.h"
#include "editor/connection/macro_terminal_cache.h"
#include "editor/connection/terminal_layout.h"

namespace kalviro {

struct IndexedTerminal {
  std::int32_t head = 0;
  std::int32_t kind = 0;
  // Place in the element's order: the fixed terminal's, the macro's line
  // among its terminal lines; rename-only: 0 point 1, 1 point 2.
  std::int32_t order = 0;
  bool renameOnly = false;
  ModelPoint at;
  CellRef node;
  CellRef voltage;
  std::uint64_t nameKey = 0;  // the node cell's name when it was indexed
};

// Appends the entries of the element with head row h to `out` (none for a
// row that is no live head).
void collectTerminals(const ElementTable& table, std::int32_t h, MacroTerminalCache& macros,
                      std::vector<IndexedTerminal>& out);

class TerminalIndex {
 public:
  // Brings the index up to date with the table; `macrosChanged` is what
  // MacroTerminalCache::update() answered.  Never throws.
  void refresh(const ElementTable& table, MacroTerminalCache& macros, bool macrosChanged);

  // Calls f(const IndexedTerminal&) for every entry at point p, rename-only
  // ones included, in no particular order.
  template <typename F>
  void forEachAt(ModelPoint p, F&& f) const {
    if (!usable_) return scan([&](const IndexedTerminal& e) {
      if (e.at == p) f(e);
    });
    for (std::int32_t i = byPoint_.first(pointKey(p)); i != KeyChains::kEnd; i = byPoint_.next(i))
      f(entries_[static_cast<std::size_t>(i)]);
  }

  // Calls f(const IndexedTerminal&) for every terminal (no rename-only
  // entry) whose node cell holds `name`, in no particular order.
  template <typename F>
  void forEachNamed(const Name8& name, F&& f) const {
    if (!usable_) return scan([&](const IndexedTerminal& e) {
      if (!e.renameOnly && e.nameKey == nameKey(name)) f(e);
    });
    for (std::int32_t i = byName_.first(nameKey(name)); i != KeyChains::kEnd; i = byName_.next(i))
      f(entries_[static_cast<std::size_t>(i)]);
  }

  // Calls f(key, const IndexedTerminal& any) once per distinct node name at
  // the terminals.
  template <typename F>
  void forEachName(F&& f) const {
    if (usable_) return byName_.forEachKey([&](std::uint64_t key, std::int32_t i) {
      f(key, entries_[static_cast<std::size_t>(i)]);
    });
    scan([&](const IndexedTerminal& e) {
      if (!e.renameOnly) f(e.nameKey, e);
    });
  }

  // The live head rows of a breaker, instrument transformer or macro in
  // row order (other kinds are not kept: empty).
  std::vector<std::int32_t> headsOf(std::int32_t kind) const;

  // Drops the index (as when memory ran out): the queries scan the table
  // until the next refresh builds it again.
  void forgetAll() { drop(); }

  // Whether the queries use the index (false only after memory ran out).
  bool usable() const { return usable_; }
  // Complete rebuilds so far (for tests of the incremental refresh).
  std::int64_t rebuilds() const { return rebuilds_; }

  static std::uint64_t pointKey(ModelPoint p) {
    return (std::uint64_t{static_cast<std::uint32_t>(p.x)} << 32) | static_cast<std::uint32_t>(p.y);
  }

 private:
  struct Run {
    std::int32_t start = 0;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    std::int32_t kind = 0;  // 0 when the row is no indexed live head
  };

  static bool keptByKind(std::int32_t kind) { return kind == BRK || kind == WDL || kind == MAC; }
  std::vector<std::int32_t>& listOf(std::int32_t kind);

  void rebuild();
  void reindex(std::int32_t h);
  void removeHead(std::int32_t h);
  void linkEntry(std::int32_t i);
  void drop();

  // The fallback without an index: every entry of every live element.
  template <typename F>
  void scan(F&& f) const {
    if (table_ == nullptr) return;
    std::vector<IndexedTerminal> found;
    const std::int32_t last = std::min(table_->rowsInUse, table_->capacity());
    for (std::int32_t h = 1; h <= last; ++h) {
      found.clear();
      collectTerminals(*table_, h, *macros_, found);
      for (const IndexedTerminal& e : found) f(e);
    }
  }

  const ElementTable* table_ = nullptr;
  MacroTerminalCache* macros_ = nullptr;
  bool usable_ = false;
  std::uint64_t seenRevision_ = 0;
  std::int32_t rowsSeen_ = 0;
  std::int64_t rebuilds_ = 0;

  std::vector<IndexedTerminal> entries_;
  std::int32_t unusedEntries_ = 0;  // entries of runs given up
  std::vector<Run> runs_;           // by head row
  KeyChains byPoint_;
  KeyChains byName_;
  std::vector<std::int32_t> breakers_;
  std::vector<std::int32_t> instruments_;
  std::vector<std::int32_t> macroHeads_;
  std::vector<IndexedTerminal> scratch_;
  std::vector<std::int32_t> pending_;
};

}  // namespace kalviro
