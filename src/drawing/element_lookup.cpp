/*
 * Keeps hash chains beside the element table that nominate candidate rows for four lookups:
 * busbars by the step cell of a point, breakers and relays by the first eight bytes of a name, and
 * every live head by a grid cell of its hit neighbourhood. Each query first calls refresh, which
 * either files again only the rows the table reports changed since the revision last seen or
 * builds everything anew, and falls back to the plain scan when the index is not usable. The
 * per-row Indexed record keeps the keys a row was filed under, so removeRow can take them out
 * after the table row has changed. Every chain candidate is checked again against the table, so
 * answers match the scans.
 */
#include "drawing/element_lookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "drawing/view_mapping.h"

namespace kalviro {

namespace {

// Model units per step; busbar keys use cells of one step, and hit cells are eight steps wide at
// level 0.
constexpr std::int64_t kStepUnits = 15;
// The side of the smallest cells of the hit neighbourhoods, model units;
// level l has cells 2^l times as large.
constexpr std::int64_t kHitCell = 8 * kStepUnits;

// Division that rounds toward minus infinity, so negative coordinates fall in the cell below zero:
// floorDiv(-7, 15) has q 0 and a nonzero remainder of the other sign, giving -1, where plain
// division gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Packs the low 32 bits of each cell index into one key; a negative index keeps its
// two's-complement bits, and every match is checked again in the query anyway.
std::uint64_t cellKey(std::int64_t cx, std::int64_t cy) {
  return (std::uint64_t{static_cast<std::uint32_t>(cx)} << 32) | static_cast<std::uint32_t>(cy);
}

// A level's cell: 29 bits per axis hold every cell of 32-bit coordinates.
std::uint64_t hitKey(int level, std::int64_t cx, std::int64_t cy) {
  // The level sits in the top six bits, which keeps levels apart; cx fills bits 29 to 57 and cy
  // the low 29 bits, each masked so that a negative index cannot spill into the field beside it.
  constexpr std::uint64_t mask = (std::uint64_t{1} << 29) - 1;
  return (std::uint64_t(level) << 58) | ((static_cast<std::uint64_t>(cx) & mask) << 29) |
         (static_cast<std::uint64_t>(cy) & mask);
}

// The first eight bytes of the name taken as raw bits; this serves only as a chain key, so each
// candidate found by it is confirmed with sameName.
std::uint64_t nameBits(const Name8& name) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, name.data(), sizeof bits);
  return bits;
}

bool sameName(const Name8& a, const Name8& b) { return a.view() == b.view(); }

// Rows past the table's capacity are never read, even when rowsInUse says more.
std::int32_t lastRow(const ElementTable& t) { return std::min(t.rowsInUse, t.capacity()); }

// The test every chain candidate must pass, so a stale or colliding entry never reaches an answer.
bool liveOfKind(const ElementTable& t, std::int32_t r, std::int32_t kind) {
  return r >= 1 && r <= lastRow(t) && t.isLiveHead(r) && t.typeOf(r) == kind;
}

// The exact comparison the scan makes: nominal pixels from attributes 6 and 7 with pitch g and
// each axis's offset, compared for equality.
bool busbarMapsTo(const ElementTable& t, std::int32_t r, double x, double y, std::int32_t g, std::int32_t xoff,
                  std::int32_t yoff) {
  return modelToNominal(t.attr(r, 6), g, xoff) == x && modelToNominal(t.attr(r, 7), g, yoff) == y;
}

// The model coordinates that can map to the nominal pixel n: a little
// more than the exact range, which the caller's test narrows.
struct Span {
  std::int64_t lo, hi;
};
// Widens the model range a little beyond the exact one. Example: n 10, offset 0, g 15 give t 10,
// lo floor(135/15)-1 = 8 and hi floor(165/15)+2 = 13, so model values 8 to 13, all of them in step
// cell 0.
Span modelSpan(double n, std::int32_t g, std::int32_t off) {
  const std::int64_t t = static_cast<std::int64_t>(n) + off;
  return {floorDiv(kStepUnits * (t - 1), g) - 1, floorDiv(kStepUnits * (t + 1), g) + 2};
}

// The level of the hit neighbourhood of size `extent` and its cell's side.
int levelOf(std::int64_t extent) {
  // The smallest l whose side 120·2^l is at least the extent: 90 gives level 0, and 300 gives
  // level 2, because 120 and 240 fall short while 480 does not. A box no larger than its side
  // touches at most two cells per axis.
  int l = 0;
  while ((kHitCell << l) < extent) ++l;
  return l;
}

}  // namespace

// ---- The plain scans ---------------------------------------------------------------

std::int32_t ElementLookup::scanFirstBusbarAt(const ElementTable& t, double x, double y, std::int32_t g,
                                              std::int32_t xoff, std::int32_t yoff, std::int32_t except) {
  const std::int32_t last = lastRow(t);
  // Row order with the first match returned: the reference that the indexed query must reproduce.
  for (std::int32_t r = 1; r <= last; ++r) {
    if (r == except || !t.isLiveHead(r) || t.typeOf(r) != BUS) continue;
    if (busbarMapsTo(t, r, x, y, g, xoff, yoff)) return r;
  }
  return 0;
}

std::vector<std::int32_t> ElementLookup::scanRelaysNaming(const ElementTable& t, const Name8& name) {
  std::vector<std::int32_t> rows;
  const std::int32_t last = lastRow(t);
  for (std::int32_t r = 1; r <= last; ++r) {
    if (!t.isLiveHead(r) || t.typeOf(r) != PRB) continue;
    // A relay holding the same name twice is still added only once.
    if (sameName(t.name(r, 1), name) || sameName(t.name(r, 2), name)) rows.push_back(r);
  }
  return rows;
}

std::int32_t ElementLookup::scanBreakerNamed(const ElementTable& t, const Name8& name, bool last) {
  std::int32_t found = 0;
  const std::int32_t end = lastRow(t);
  for (std::int32_t r = 1; r <= end; ++r) {
    if (!t.isLiveHead(r) || t.typeOf(r) != BRK || !sameName(t.name(r, 3), name)) continue;
    found = r;
    // With `last` set, the loop runs on to the final match; otherwise the first match ends it.
    if (!last) break;
  }
  return found;
}

// ---- Keeping up with the table ------------------------------------------------------

void ElementLookup::drop() {
  // Empties every structure. While usable_ is false the queries scan, and the next refresh,
  // finding usable_ false, builds everything anew.
  usable_ = false;
  rows_ = {};
  busbars_ = {};
  breakers_ = {};
  relays1_ = {};
  relays2_ = {};
  hits_ = {};
  perLevel_ = {};
  pending_ = {};
  found_ = {};
}

void ElementLookup::removeRow(std::int32_t r) {
  const auto i = static_cast<std::size_t>(r);
  // A row never indexed lies past rows_ and has nothing to take out.
  if (i >= rows_.size()) return;
  Indexed& e = rows_[i];
  // The keys come from the record and not from the table, because the table row may already hold
  // other values.
  if (e.flags & kBusbar) busbars_.erase(e.busbarKey, r);
  if (e.flags & kBreaker) breakers_.erase(e.breakerKey, r);
  if (e.flags & kRelay1) relays1_.erase(e.relayKey1, r);
  if (e.flags & kRelay2) relays2_.erase(e.relayKey2, r);
  if (e.flags & kHit) {
    hits_.erase(e.hitKey, r);
    // The level is read back from the top bits of the stored key, which keeps the per-level counts
    // in step with the chains.
    --perLevel_[static_cast<std::size_t>(e.hitKey >> 58)];
  }
  // Clearing the flags makes a second removal of the same row do nothing.
  e = Indexed{};
}

void ElementLookup::addRow(const ElementTable& t, std::int32_t r) {
  // Only live head rows within range are filed, so a row that died stays out after its removal.
  if (r < 1 || r > lastRow(t) || !t.isLiveHead(r)) return;
  const auto i = static_cast<std::size_t>(r);
  // Entries are indexed by row number with row 0 unused, so the records and each chain's per-entry
  // storage grow to capacity + 1.
  if (i >= rows_.size()) {
    rows_.resize(static_cast<std::size_t>(t.capacity()) + 1);
    for (KeyChains* k : {&busbars_, &breakers_, &relays1_, &relays2_, &hits_}) k->reserveEntries(rows_.size());
  }
  const ElementRow& row = t.row(r);
  Indexed& e = rows_[i];
  const std::int32_t kind = row.attr[2];
  if (kind == BUS) {
    e.busbarKey = cellKey(floorDiv(row.attr[6], kStepUnits), floorDiv(row.attr[7], kStepUnits));
    busbars_.insert(e.busbarKey, r);
    e.flags |= kBusbar;
  } else if (kind == BRK && !row.name[2].isBlank()) {
    e.breakerKey = nameBits(row.name[2]);
    breakers_.insert(e.breakerKey, r);
    e.flags |= kBreaker;
  } else if (kind == PRB) {
    // Each relay name goes into its own chain, so one relay can sit in both chains under the same
    // key.
    if (!row.name[0].isBlank()) {
      e.relayKey1 = nameBits(row.name[0]);
      relays1_.insert(e.relayKey1, r);
      e.flags |= kRelay1;
    }
    if (!row.name[1].isBlank()) {
      e.relayKey2 = nameBits(row.name[1]);
      relays2_.insert(e.relayKey2, r);
      e.flags |= kRelay2;
    }
  }
  // The box is computed in 64 bits so that coordinates near the 32-bit limits plus kHitReach
  // cannot overflow.
  const std::int64_t x0 = std::int64_t{std::min(row.attr[4], row.attr[6])} - kHitReach;
  const std::int64_t x1 = std::int64_t{std::max(row.attr[4], row.attr[6])} + kHitReach;
  const std::int64_t y0 = std::int64_t{std::min(row.attr[5], row.attr[7])} - kHitReach;
  const std::int64_t y1 = std::int64_t{std::max(row.attr[5], row.attr[7])} + kHitReach;
  const int level = levelOf(std::max(x1 - x0, y1 - y0));
  const std::int64_t side = kHitCell << level;
  // Filed only under the cell of the box's low corner. Because the box is no wider than a side, a
  // click inside it lies in that cell or in the next one up on each axis.
  e.hitKey = hitKey(level, floorDiv(x0, side), floorDiv(y0, side));
  hits_.insert(e.hitKey, r);
  ++perLevel_[static_cast<std::size_t>(level)];
  e.flags |= kHit;
}

void ElementLookup::rebuild(const ElementTable& t) {
  ++rebuilds_;
  const std::size_t entries = static_cast<std::size_t>(t.capacity()) + 1;
  rows_.assign(entries, Indexed{});
  // About one key per element; the chains of names hold a fraction.
  const auto elements = static_cast<std::size_t>(std::max(lastRow(t), 0)) / 2 + 1;
  for (KeyChains* k : {&relays1_, &relays2_}) {
    k->reset(0);
    k->reserveEntries(entries);
  }
  busbars_.reset(elements / 2);
  busbars_.reserveEntries(entries);
  breakers_.reset(elements / 4);
  breakers_.reserveEntries(entries);
  hits_.reset(elements);
  hits_.reserveEntries(entries);
  perLevel_ = {};
  const std::int32_t last = lastRow(t);
  // Rows are filed in row order, but the queries do not rely on chain order, because they keep the
  // least or the greatest matching row.
  for (std::int32_t r = 1; r <= last; ++r) addRow(t, r);
}

void ElementLookup::refresh(const ElementTable& table) {
  const bool sameTable = table_ == &table;
  // Nothing to do when the same table is at the same revision and row count and the records cover
  // its capacity.
  if (usable_ && sameTable && seenRevision_ == table.revision() && rowsSeen_ == table.rowsInUse &&
      rows_.size() >= static_cast<std::size_t>(table.capacity()) + 1)
    return;
  table_ = &table;
  try {
    pending_.clear();
    // The table lists changed rows only when it can report changes since seenRevision_; a false
    // answer, or a different table, leads to a full build.
    const bool known = usable_ && sameTable &&
                       table.forEachRowChangedSince(seenRevision_, [&](std::int32_t r) { pending_.push_back(r); });
    // More changed rows than an eighth of the rows in use (counted as at least 64) means a full
    // build: 1000 rows allow 125, and 100 rows allow 12.
    const auto many = static_cast<std::size_t>(std::max(table.rowsInUse, 64) / 8);
    if (known) {
      // Rows between the old and the new rowsInUse joined or left the rows in use and count as
      // changed; going from 10 to 13 adds 11, 12 and 13.
      for (std::int32_t r = std::min(table.rowsInUse, rowsSeen_) + 1; r <= std::max(table.rowsInUse, rowsSeen_); ++r)
        pending_.push_back(r);
    }
    if (!known || pending_.size() > many) {
      rebuild(table);
    } else {
      if (rows_.size() < static_cast<std::size_t>(table.capacity()) + 1) {
        rows_.resize(static_cast<std::size_t>(table.capacity()) + 1);
        for (KeyChains* k : {&busbars_, &breakers_, &relays1_, &relays2_, &hits_}) k->reserveEntries(rows_.size());
      }
      // Each changed row is taken out by its recorded keys and filed again from the table, so a
      // row listed twice ends up the same.
      for (const std::int32_t r : pending_) {
        removeRow(r);
        addRow(table, r);
      }
    }
    usable_ = true;
    seenRevision_ = table.revision();
    rowsSeen_ = table.rowsInUse;
  } catch (const std::bad_alloc&) {
    drop();
  }
}

// ---- Queries -----------------------------------------------------------------------

std::int32_t ElementLookup::firstBusbarAt(const ElementTable& t, double x, double y, std::int32_t g,
                                          std::int32_t xoff, std::int32_t yoff, std::int32_t except) {
  refresh(t);
  // Pixels at the ends of the 16-bit range take every coordinate beyond
  // them; a pitch that is no pitch maps anything anywhere.
  const auto ordinary = [](double v) { return v > -32768.0 && v < 32767.0 && v == std::trunc(v); };
  // A fractional or out-of-range pixel, or a non-positive pitch, goes to the scan.
  if (!usable_ || g <= 0 || !ordinary(x) || !ordinary(y))
    return scanFirstBusbarAt(t, x, y, g, xoff, yoff, except);
  const Span sx = modelSpan(x, g, xoff);
  const Span sy = modelSpan(y, g, yoff);
  std::int32_t best = 0;
  // Visits every step cell the widened span touches; the rows within a cell's chain come in no row
  // order.
  for (std::int64_t cx = floorDiv(sx.lo, kStepUnits); cx <= floorDiv(sx.hi, kStepUnits); ++cx) {
    for (std::int64_t cy = floorDiv(sy.lo, kStepUnits); cy <= floorDiv(sy.hi, kStepUnits); ++cy) {
      for (std::int32_t r = busbars_.first(cellKey(cx, cy)); r != KeyChains::kEnd; r = busbars_.next(r)) {
        // Once a match is found only lower rows can improve it, so the result is the least
        // matching row, the one the scan meets first.
        if (r == except || (best != 0 && r > best) || !liveOfKind(t, r, BUS)) continue;
        if (busbarMapsTo(t, r, x, y, g, xoff, yoff)) best = r;
      }
    }
  }
  return best;
}

std::vector<std::int32_t> ElementLookup::relaysNaming(const ElementTable& t, const Name8& name) {
  refresh(t);
  // A blank name goes to the scan, because blanks are never filed.
  if (!usable_ || name.isBlank()) return scanRelaysNaming(t, name);
  std::vector<std::int32_t> rows;
  const std::uint64_t key = nameBits(name);
  for (std::int32_t r = relays1_.first(key); r != KeyChains::kEnd; r = relays1_.next(r))
    if (liveOfKind(t, r, PRB) && sameName(t.name(r, 1), name)) rows.push_back(r);
  for (std::int32_t r = relays2_.first(key); r != KeyChains::kEnd; r = relays2_.next(r))
    if (liveOfKind(t, r, PRB) && sameName(t.name(r, 2), name)) rows.push_back(r);
  // Sorting and removing duplicates give row order and list a relay once even when both of its
  // names match.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::int32_t ElementLookup::firstBreakerNamed(const ElementTable& t, const Name8& name) {
  refresh(t);
  if (!usable_ || name.isBlank()) return scanBreakerNamed(t, name, false);
  std::int32_t best = 0;
  for (std::int32_t r = breakers_.first(nameBits(name)); r != KeyChains::kEnd; r = breakers_.next(r))
    if ((best == 0 || r < best) && liveOfKind(t, r, BRK) && sameName(t.name(r, 3), name)) best = r;
  return best;
}

std::int32_t ElementLookup::lastBreakerNamed(const ElementTable& t, const Name8& name) {
  refresh(t);
  if (!usable_ || name.isBlank()) return scanBreakerNamed(t, name, true);
  std::int32_t best = 0;
  // Keeps the greatest matching row, the one the scan with `last` ends on.
  for (std::int32_t r = breakers_.first(nameBits(name)); r != KeyChains::kEnd; r = breakers_.next(r))
    if (r > best && liveOfKind(t, r, BRK) && sameName(t.name(r, 3), name)) best = r;
  return best;
}

const std::vector<std::int32_t>& ElementLookup::hitCandidates(const ElementTable& t, ModelPoint click) {
  refresh(t);
  found_.clear();
  // Without the index every live head is a candidate, and the caller's hit test decides.
  if (!usable_) {
    const std::int32_t last = lastRow(t);
    for (std::int32_t r = 1; r <= last; ++r)
      if (t.isLiveHead(r)) found_.push_back(r);
    return found_;
  }
  // Levels holding no element are skipped. In the others, the click's cell and the cell below it
  // on each axis cover every box filed at that level that can hold the click.
  for (int level = 0; level < kLevels; ++level) {
    if (perLevel_[static_cast<std::size_t>(level)] == 0) continue;
    const std::int64_t side = kHitCell << level;
    const std::int64_t cx = floorDiv(click.x, side);
    const std::int64_t cy = floorDiv(click.y, side);
    for (std::int64_t x = cx - 1; x <= cx; ++x)
      for (std::int64_t y = cy - 1; y <= cy; ++y)
        for (std::int32_t r = hits_.first(hitKey(level, x, y)); r != KeyChains::kEnd; r = hits_.next(r))
          found_.push_back(r);
  }
  // May include elements near the click whose box does not hold it. The vector is reused, so the
  // reference stays valid until the next call.
  return found_;
}

}  // namespace kalviro
