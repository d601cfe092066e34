/*
 * Builds and keeps up to date the index of terminals by grid point and by node name.
 * collectTerminals turns one head row into entries: the fixed terminals of its kind, a named
 * macro's terminals from the cache, or two rename-only entries for a nameless macro. rebuild lays
 * out every head's entries in row order, records each head's slice in runs_ and links every entry
 * into the two key chains. reindex replaces one head's slice in place, or at the end when it grew.
 * refresh picks between the two from the rows the table reports as changed, and drops the index
 * when memory runs out.
 */
#include "editor/connection/terminal_index.h"

#include <new>

namespace kalviro {

// ---- The entries of one element ---------------------------------------------

void collectTerminals(const ElementTable& t, std::int32_t h, MacroTerminalCache& macros,
                      std::vector<IndexedTerminal>& out) {
  // Rows outside the table and rows that are no live head add nothing, so callers may pass any
  // row.
  if (h < 1 || h > t.capacity() || !t.isLiveHead(h)) return;
  const std::int32_t kind = t.typeOf(h);
  const ElementPoints points = elementPoints(t, h);
  auto add = [&](std::int32_t order, bool renameOnly, ModelPoint at, CellRef node, CellRef voltage) {
    out.push_back({h, kind, order, renameOnly, at, node, voltage, nameKey(nodeNameIn(t, node))});
  };

  // Every other kind gets one entry per row of its fixed table, with order counting from 0; a kind
  // without a table adds none.
  if (kind != MAC) {
    std::int32_t order = 0;
    for (const FixedTerminal& f : fixedTerminalsOf(kind)) {
      add(order++, false, pointOf(points, f.point), nameCell(h + f.node.rowOffset, f.node.column),
          paramCell(h + f.foundVoltage.rowOffset, f.foundVoltage.column));
    }
    return;
  }
  const Param6& macroName = t.param(h, 1);
  if (macroName.isBlank()) {
    // Renaming only: point 1 names the second node, point 2 the first.
    add(0, true, points.p1, nameCell(h, 2), {});
    add(1, true, points.p2, nameCell(h, 1), {});
    return;
  }
  std::int32_t order = 0;
  for (const MacroTerminal& m : macros.terminalsOf(macroName)) {
    const std::int32_t line = order++;
    const auto at = macroTerminalPoint(points.p2, m);
    if (!at) continue;
    add(line, false, *at, macroCell(h, m.cell), m.voltage ? macroCell(h, *m.voltage) : CellRef{});
  }
}

// ---- TerminalIndex -----------------------------------------------------------

std::vector<std::int32_t>& TerminalIndex::listOf(std::int32_t kind) {
  return kind == BRK ? breakers_ : kind == WDL ? instruments_ : macroHeads_;
}

std::vector<std::int32_t> TerminalIndex::headsOf(std::int32_t kind) const {
  if (!keptByKind(kind)) return {};
  if (usable_) return kind == BRK ? breakers_ : kind == WDL ? instruments_ : macroHeads_;
  std::vector<std::int32_t> heads;
  if (table_ == nullptr) return heads;
  const std::int32_t last = std::min(table_->rowsInUse, table_->capacity());
  for (std::int32_t h = 1; h <= last; ++h)
    if (table_->isLiveHead(h) && table_->typeOf(h) == kind) heads.push_back(h);
  return heads;
}

void TerminalIndex::drop() {
  usable_ = false;
  entries_ = {};
  runs_ = {};
  byPoint_ = {};
  byName_ = {};
  breakers_ = {};
  instruments_ = {};
  macroHeads_ = {};
  scratch_ = {};
  pending_ = {};
  unusedEntries_ = 0;
}

// Rename-only entries join only the point chain, so name queries never report them.
void TerminalIndex::linkEntry(std::int32_t i) {
  const IndexedTerminal& e = entries_[static_cast<std::size_t>(i)];
  byPoint_.insert(pointKey(e.at), i);
  if (!e.renameOnly) byName_.insert(e.nameKey, i);
}

void TerminalIndex::rebuild() {
  ++rebuilds_;
  const ElementTable& t = *table_;
  const std::int32_t last = std::min(t.rowsInUse, t.capacity());
  entries_.clear();
  breakers_.clear();
  instruments_.clear();
  macroHeads_.clear();
  unusedEntries_ = 0;
  // Sized so head row h indexes runs_ directly (row 0 unused); the fresh Runs give kind 0 to every
  // row that is no live head.
  runs_.assign(static_cast<std::size_t>(std::max(last, 0)) + 1, Run{});
  for (std::int32_t h = 1; h <= last; ++h) {
    const auto start = static_cast<std::int32_t>(entries_.size());
    // Called for every row; non-heads add nothing, and the continue only skips recording a run for
    // them.
    collectTerminals(t, h, *macros_, entries_);
    if (!t.isLiveHead(h)) continue;
    const std::int32_t kind = t.typeOf(h);
    const auto count = static_cast<std::int32_t>(entries_.size()) - start;
    // Capacity equals count here; reindex reuses the slot while the new count fits.
    runs_[static_cast<std::size_t>(h)] = Run{start, count, count, kind};
    // Heads are pushed in increasing row order, so the kind lists stay sorted for the lower_bound
    // in removeHead and reindex.
    if (keptByKind(kind)) listOf(kind).push_back(h);
  }
  byPoint_.reset(entries_.size());
  byName_.reset(entries_.size());
  // The slots of a large drawing lie far apart in memory: each is asked
  // for a few entries before it is needed.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i + kAhead < entries_.size()) {
      const IndexedTerminal& ahead = entries_[i + kAhead];
      byPoint_.prefetch(pointKey(ahead.at));
      if (!ahead.renameOnly) byName_.prefetch(ahead.nameKey);
    }
    linkEntry(static_cast<std::int32_t>(i));
  }
}

void TerminalIndex::removeHead(std::int32_t h) {
  // A head past runs_ was never indexed: there is nothing to unlink.
  if (static_cast<std::size_t>(h) >= runs_.size()) return;
  Run& run = runs_[static_cast<std::size_t>(h)];
  for (std::int32_t i = run.start; i < run.start + run.count; ++i) {
    const IndexedTerminal& e = entries_[static_cast<std::size_t>(i)];
    byPoint_.erase(pointKey(e.at), i);
    if (!e.renameOnly) byName_.erase(e.nameKey, i);
  }
  if (keptByKind(run.kind)) {
    auto& list = listOf(run.kind);
    const auto at = std::lower_bound(list.begin(), list.end(), h);
    if (at != list.end() && *at == h) list.erase(at);
  }
  // Start and capacity are kept, so a later reindex of the same head can reuse the slot.
  run.count = 0;
  run.kind = 0;
}

void TerminalIndex::reindex(std::int32_t h) {
  removeHead(h);
  const ElementTable& t = *table_;
  // A row that is no longer live, or past the rows in use, stays unlinked.
  if (h > std::min(t.rowsInUse, t.capacity()) || !t.isLiveHead(h)) return;
  if (static_cast<std::size_t>(h) >= runs_.size()) runs_.resize(static_cast<std::size_t>(h) + 1);
  scratch_.clear();
  collectTerminals(t, h, *macros_, scratch_);
  Run& run = runs_[static_cast<std::size_t>(h)];
  const auto count = static_cast<std::int32_t>(scratch_.size());
  // A slot that is too small is given up and counted as unused, and a new one is appended: a run
  // of capacity 2 that now needs 3 adds 2 to unusedEntries_ and 3 entries at the end.
  if (count > run.capacity) {
    unusedEntries_ += run.capacity;
    run.start = static_cast<std::int32_t>(entries_.size());
    run.capacity = count;
    entries_.resize(entries_.size() + scratch_.size());
    byPoint_.reserveEntries(entries_.size());
    byName_.reserveEntries(entries_.size());
  }
  std::copy(scratch_.begin(), scratch_.end(), entries_.begin() + run.start);
  run.count = count;
  run.kind = t.typeOf(h);
  for (std::int32_t i = run.start; i < run.start + count; ++i) linkEntry(i);
  if (keptByKind(run.kind)) {
    auto& list = listOf(run.kind);
    // removeHead ran first, so the head is not listed twice and the list stays sorted.
    list.insert(std::lower_bound(list.begin(), list.end(), h), h);
  }
}

void TerminalIndex::refresh(const ElementTable& table, MacroTerminalCache& macros, bool macrosChanged) {
  // Any other table object forces a complete rebuild.
  const bool sameTable = table_ == &table;
  table_ = &table;
  macros_ = &macros;
  try {
    pending_.clear();
    // The callback runs only when the index is usable and the table is the same; a table that
    // cannot list its changes since seenRevision_ leads to a rebuild.
    const bool known = usable_ && sameTable &&
                       table.forEachRowChangedSince(seenRevision_, [&](std::int32_t r) { pending_.push_back(r); });
    if (known) {
      const std::int32_t rows = table.rowsInUse;
      // Rows between the old and the new rows in use count as changed, whether the table grew or
      // shrank: rowsSeen_ 40 and rows 43 add 41, 42 and 43.
      for (std::int32_t r = std::min(rows, rowsSeen_) + 1; r <= std::max(rows, rowsSeen_); ++r) pending_.push_back(r);
      if (macrosChanged) pending_.insert(pending_.end(), macroHeads_.begin(), macroHeads_.end());
    }
    // Many changes: building everything anew is cheaper than one by one.
    const auto many = static_cast<std::size_t>(std::max(table.rowsInUse, 64) / 8);
    if (!known || pending_.size() > many) {
      rebuild();
    } else {
      // A changed row may hold node cells of a head a few rows above it,
      // as it was indexed or as it is now.
      std::vector<std::int32_t>& heads = pending_;
      const std::size_t changed = heads.size();
      const std::int32_t live = std::min(table.rowsInUse, table.capacity());
      // Only the rows first listed are walked; the heads pushed meanwhile are checked by index,
      // because push_back may move the vector. For example, a three-winding transformer head at
      // row 23 is reindexed when row 27 changes, since its last node cell lies four rows down.
      for (std::size_t i = 0; i < changed; ++i) {
        for (std::int32_t d = 1; d <= kMaxNodeCellRowOffset && heads[i] - d >= 1; ++d) {
          const std::int32_t h = heads[i] - d;
          const bool wasSpanning = static_cast<std::size_t>(h) < runs_.size() &&
                                   lastNodeCellRow(runs_[static_cast<std::size_t>(h)].kind) >= d;
          const bool spans = h <= live && table.isLiveHead(h) && lastNodeCellRow(table.typeOf(h)) >= d;
          if (wasSpanning || spans) heads.push_back(h);
        }
      }
      std::sort(heads.begin(), heads.end());
      heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
      for (const std::int32_t h : heads) {
        // Heads that were indexed must be unlinked even if they are gone now; rows that are
        // neither are skipped.
        const bool indexed = static_cast<std::size_t>(h) < runs_.size() && runs_[static_cast<std::size_t>(h)].kind != 0;
        if (indexed || (h <= live && table.isLiveHead(h))) reindex(h);
      }
      // The abandoned slots are reclaimed by rebuilding once they pass half the entries plus 4096:
      // with 10000 entries, more than 9096 unused ones.
      if (unusedEntries_ > static_cast<std::int32_t>(entries_.size() / 2) + 4096) rebuild();
    }
    // Set only after success; after bad_alloc, drop leaves usable_ false, so the next refresh
    // rebuilds everything.
    usable_ = true;
    seenRevision_ = table.revision();
    rowsSeen_ = table.rowsInUse;
  } catch (const std::bad_alloc&) {
    drop();
  }
}

}  // namespace kalviro
