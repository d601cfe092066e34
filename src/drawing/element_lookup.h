#pragma once
// The lookups that drawing an element, a hit test or a drop makes by
// position or by name, answered from an index kept beside the element
// table instead of a scan of the whole table per element:
//
// - busbar pieces by their point 2 (a piece looks for its neighbours to
//   know whether it carries its row's node name);
// - breakers by their branch name and the protection relay by the two
//   breaker names it holds (the link lines and their boxes);
// - every live element by the neighbourhood of its two points, for the hit
//   test: all hit tests of the kinds lie within kHitReach model units of
//   the rectangle of the element's two points.
//
// Every query answers exactly what the plain scan of the table answers
// (the first or the last in row order, the same predicate); the scans are
// kept for the case that memory runs out and for the tests that compare
// the two.
//
// Keeping up with the table: refresh() asks the table which rows changed
// since the revision it last saw and indexes those rows again; rows that
// joined or left the rows in use count as changed.  What is indexed of an
// element is read from its head row only, so a changed row changes only its
// own entries.  When the table cannot tell, or many rows changed,
// everything is built anew.  Each query refreshes first.

#include <array>
#include <cstdint>
#include <vector>

#include "core/model/element_table.h"
#include "core/model/key_chains.h"
#include "core/model/model_point.h"

namespace kalviro {

class ElementLookup {
 public:
  // How far every kind's hit test reaches beyond the rectangle of the
  // element's two points, in model units (the relay's box: three steps).
  static constexpr std::int32_t kHitReach = 3 * 15;

  // Brings the index up to date with `table`.  Never throws: without
  // memory the queries scan the table until a later refresh succeeds.
  void refresh(const ElementTable& table);

  // The first live busbar in row order, other than `except`, whose point 2
  // maps to the nominal pixel (x, y) with grid pitch g and the offsets of
  // the drawing (modelToNominal); 0 when there is none.
  std::int32_t firstBusbarAt(const ElementTable& table, double x, double y, std::int32_t g, std::int32_t xoff,
                             std::int32_t yoff, std::int32_t except);
  // The live relays (kind PRB) whose first or second name is `name`, in
  // row order.
  std::vector<std::int32_t> relaysNaming(const ElementTable& table, const Name8& name);
  // The first and the last live breaker whose branch name (NAME 3) is
  // `name`; 0 when there is none.  A blank name is never looked for.
  std::int32_t firstBreakerNamed(const ElementTable& table, const Name8& name);
  std::int32_t lastBreakerNamed(const ElementTable& table, const Name8& name);
  // The live elements whose hit neighbourhood holds `click`, in no
  // particular order.
  const std::vector<std::int32_t>& hitCandidates(const ElementTable& table, ModelPoint click);

  // The plain scans, the reference of the queries above.
  static std::int32_t scanFirstBusbarAt(const ElementTable& table, double x, double y, std::int32_t g,
                                        std::int32_t xoff, std::int32_t yoff, std::int32_t except);
  static std::vector<std::int32_t> scanRelaysNaming(const ElementTable& table, const Name8& name);
  static std::int32_t scanBreakerNamed(const ElementTable& table, const Name8& name, bool last);

  // Whether the queries use the index (false only after memory ran out).
  bool usable() const { return usable_; }
  // Complete builds so far (for tests of the incremental refresh).
  std::int64_t rebuilds() const { return rebuilds_; }

 private:
  // What is indexed of one row, to take it out again.
  struct Indexed {
    std::uint64_t busbarKey = 0;
    std::uint64_t breakerKey = 0;
    std::uint64_t relayKey1 = 0;
    std::uint64_t relayKey2 = 0;
    std::uint64_t hitKey = 0;
    std::uint8_t flags = 0;
  };
  static constexpr std::uint8_t kBusbar = 1, kBreaker = 2, kRelay1 = 4, kRelay2 = 8, kHit = 16;
  static constexpr int kLevels = 28;

  void rebuild(const ElementTable& table);
  void removeRow(std::int32_t r);
  void addRow(const ElementTable& table, std::int32_t r);
  void drop();

  const ElementTable* table_ = nullptr;
  bool usable_ = false;
  std::uint64_t seenRevision_ = 0;
  std::int32_t rowsSeen_ = 0;
  std::int64_t rebuilds_ = 0;

  std::vector<Indexed> rows_;  // by row
  KeyChains busbars_;
  KeyChains breakers_;
  KeyChains relays1_;
  KeyChains relays2_;
  KeyChains hits_;
  std::array<std::int32_t, kLevels> perLevel_{};
  std::vector<std::int32_t> pending_;
  std::vector<std::int32_t> found_;
};

}  // namespace kalviro
