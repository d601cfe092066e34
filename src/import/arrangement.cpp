#include "import/arrangement.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "core/model/app_state.h"
#include "drawing/view_mapping.h"
#include "core/model/row_key_index.h"
#include "element_data/dialog/plot_rename.h"
#include "text/fortran_number.h"
#include "import/builder_support.h"
#include "import/card_reader.h"
#include "import/import_macro.h"
#include "import/kept_card_rename.h"

namespace kalviro {

namespace {

constexpr std::int32_t G = kGridStepUnits;

struct Pt {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The autotransformer mark of a three-winding transformer.
constexpr std::string_view kAutoMark = "SPAR  ";

// The per-kind rules of the one-port steps: where the voltage text is
// (row offset, PARAM index), how wide a parked element is, the
// orientation every element of the kind gets first (0: none), and the
// side of the busbar it hangs on.
struct OnePort {
  std::int32_t type;
  std::int32_t voltageRow;
  int voltageParam;
  std::int32_t parkWidth;
  std::int32_t firstOrientation;
  bool lower;
};

constexpr OnePort kFeeder{NET, 1, 2, 3, 0, false};
constexpr OnePort kGenerator{GEN, 1, 3, 3, 1, false};
constexpr OnePort kMotor{MOT, 0, 4, 3, 1, true};
constexpr OnePort kLoad{LOD, 0, 8, 4, 0, true};

// ---- The look-ups by node name -------------------------------------------

std::int32_t lastRow(const ElementTable& t) { return std::max(0, std::min(t.rowsInUse, t.capacity())); }

void fileNumber(std::vector<std::int32_t>& numbers, std::int32_t n) {
  // Mostly appended in order.
  if (numbers.empty() || numbers.back() < n) {
    numbers.push_back(n);
    return;
  }
  const auto at = std::lower_bound(numbers.begin(), numbers.end(), n);
  if (at == numbers.end() || *at != n) numbers.insert(at, n);
}

void unfileNumber(std::vector<std::int32_t>& numbers, std::int32_t n) {
  const auto at = std::lower_bound(numbers.begin(), numbers.end(), n);
  if (at != numbers.end() && *at == n) numbers.erase(at);
}

bool liveOfKind(const ElementTable& t, std::int32_t r, std::int32_t kind) {
  return r >= 1 && r <= t.rowsInUse && r <= t.capacity() && t.isLiveHead(r) && t.typeOf(r) == kind;
}

bool lineAt(const ElementTable& t, std::int32_t r, const Name8& node) {
  return liveOfKind(t, r, LIN) && (t.name(r, 1) == node || t.name(r, 2) == node);
}

bool transformerNodeAt(const ElementTable& t, std::int32_t r, const Name8& node) {
  return liveOfKind(t, r, TRF) && (t.name(r, 1) == node || (r + 1 <= t.capacity() && t.name(r + 1, 1) == node));
}

bool entryCarries(const ElementTable& t, const BusEntry& e, const Name8& node) {
  return e.busRow >= 1 && e.busRow <= t.rowsInUse && e.busRow <= t.capacity() && t.name(e.busRow, 1) == node;
}

// ---- A node that took another name ----------------------------------------

// A voltage text as a number; a blank text and one that is no number read 0.
float voltageValue(const Param6& text) { return fortran::readReal(text.view()).value_or(0.0f); }

// A voltage text as a message shows it: "10." as "10".
std::string shownVoltage(const Param6& text) {
  std::string shown(text.trimmed());
  shown.erase(0, std::min(shown.find_first_not_of(' '), shown.size()));
  if (shown.size() > 1 && shown.back() == '.') shown.pop_back();
  return shown;
}

// The voltage of node `node` as its busbars other than `except` carry it:
// the first that reads as a number other than 0; 0 when none does.
float busbarVoltage(const ElementTable& t, const Name8& node, std::int32_t except, Param6& text) {
  float found = 0.0f;
  t.forEachLiveElement([&](std::int32_t h) {
    if (found != 0.0f || h == except || t.typeOf(h) != BUS || t.name(h, 1) != node) return;
    if (const float v = voltageValue(t.param(h, 1)); v != 0.0f) {
      found = v;
      text = t.param(h, 1);
    }
  });
  return found;
}

std::string placeAgainText(Language language, std::string_view node) {
  return language == Language::German ? "Bitte Knoten " + std::string(node) + " erneut positionieren."
                                      : "Place node " + std::string(node) + " again.";
}

std::string refusedJoinText(Language language, const Name8& node, const Param6& voltage, const Name8& other,
                            const Param6& otherVoltage) {
  const std::string a = std::string(node.trimmed());
  const std::string b = std::string(other.trimmed());
  const std::string va = shownVoltage(voltage);
  const std::string vb = shownVoltage(otherVoltage);
  if (language == Language::German)
    return "Knoten " + a + " (" + va + " kV) kann nicht mit Knoten " + b + " (" + vb +
           " kV) verbunden werden:\rdie Spannungsebenen sind verschieden.\r" + placeAgainText(language, a);
  return "Node " + a + " (" + va + " kV) cannot be joined to node " + b + " (" + vb +
         " kV):\rthe voltage levels differ.\r" + placeAgainText(language, a);
}

std::string uncertainCardText(Language language, const Name8& node, const Name8& other, std::string_view macro,
                              std::string_view card) {
  const std::string a = std::string(node.trimmed());
  const std::string b = std::string(other.trimmed());
  const std::string line(trimRight(card));
  if (language == Language::German)
    return "Knoten " + a + " kann nicht mit Knoten " + b + " verbunden werden:\rdas Import-Macro " +
           std::string(macro) + " enth\xE4lt eine Karte, die " + a +
           " nennt,\rwo sie nicht sicher umbenannt werden kann:\r" + line + "\r" + placeAgainText(language, a);
  return "Node " + a + " cannot be joined to node " + b + ":\rthe import macro " + std::string(macro) +
         " keeps a card that names " + a + "\rwhere it cannot be renamed with certainty:\r" + line + "\r" +
         placeAgainText(language, a);
}

}  // namespace

ArrangementLookups::ArrangementLookups(const ElementTable& table, const std::vector<BusEntry>& busList) {
  fileEverything(table, busList);
}

void ArrangementLookups::fileEverything(const ElementTable& t, const std::vector<BusEntry>& busList) {
  entries_.clear();
  lines_.clear();
  transformers_.clear();
  heads_.clear();
  entryKeys_.clear();
  entriesOfRow_.clear();
  const std::int32_t last = lastRow(t);
  for (std::int32_t r = 1; r <= last; ++r) fileHead(t, r);
  for (std::size_t e = 0; e < busList.size(); ++e) entryAdded(t, busList, e);
}

void ArrangementLookups::fileHead(const ElementTable& t, std::int32_t h) {
  Filing* filing = liveOfKind(t, h, LIN) ? &lines_ : liveOfKind(t, h, TRF) ? &transformers_ : nullptr;
  if (filing == nullptr) return;
  Filed f;
  f.keys[0] = nameKey(t.name(h, 1));
  f.keys[1] = nameKey(filing == &lines_ ? t.name(h, 2) : h + 1 <= t.capacity() ? t.name(h + 1, 1) : Name8{});
  f.count = f.keys[1] == f.keys[0] ? 1 : 2;
  for (int k = 0; k < f.count; ++k) fileNumber((*filing)[f.keys[static_cast<std::size_t>(k)]], h);
  heads_[h] = f;
}

void ArrangementLookups::unfileHead(std::int32_t h) {
  const auto found = heads_.find(h);
  if (found == heads_.end()) return;
  for (int k = 0; k < found->second.count; ++k) {
    const std::uint64_t key = found->second.keys[static_cast<std::size_t>(k)];
    for (Filing* filing : {&lines_, &transformers_})
      if (const auto list = filing->find(key); list != filing->end()) unfileNumber(list->second, h);
  }
  heads_.erase(found);
}

void ArrangementLookups::fileEntry(const ElementTable& t, const std::vector<BusEntry>& busList, std::size_t e) {
  const std::int32_t row = busList[e].busRow;
  std::optional<std::uint64_t> key;
  if (row >= 1 && row <= t.capacity()) {
    key = nameKey(t.name(row, 1));
    fileNumber(entries_[*key], static_cast<std::int32_t>(e));
  }
  entryKeys_[e] = key;
}

void ArrangementLookups::unfileEntry(std::size_t e) {
  if (!entryKeys_[e]) return;
  if (const auto list = entries_.find(*entryKeys_[e]); list != entries_.end())
    unfileNumber(list->second, static_cast<std::int32_t>(e));
  entryKeys_[e].reset();
}

void ArrangementLookups::entryAdded(const ElementTable& t, const std::vector<BusEntry>& busList, std::size_t e) {
  if (entryKeys_.size() <= e) entryKeys_.resize(e + 1);
  fileEntry(t, busList, e);
  entriesOfRow_[busList[e].busRow].push_back(static_cast<std::int32_t>(e));
}

void ArrangementLookups::refileChangedSince(const ElementTable& t, const std::vector<BusEntry>& busList,
                                            std::uint64_t revision) {
  std::vector<std::int32_t> rows;
  if (!t.forEachRowChangedSince(revision, [&](std::int32_t r) { rows.push_back(r); })) {
    fileEverything(t, busList);
    return;
  }
  for (const std::int32_t r : rows) {
    // A line's names lie on its head row, a transformer's on its first two.
    for (const std::int32_t h : {r - 1, r}) {
      if (h < 1) continue;
      unfileHead(h);
      fileHead(t, h);
    }
    if (const auto listed = entriesOfRow_.find(r); listed != entriesOfRow_.end()) {
      for (const std::int32_t e : listed->second) {
        unfileEntry(static_cast<std::size_t>(e));
        fileEntry(t, busList, static_cast<std::size_t>(e));
      }
    }
  }
}

std::optional<std::size_t> ArrangementLookups::entryOf(const ElementTable& t, const std::vector<BusEntry>& busList,
                                                       const Name8& node) const {
  const auto list = entries_.find(nameKey(node));
  if (list == entries_.end()) return std::nullopt;
  for (const std::int32_t e : list->second)
    if (entryCarries(t, busList[static_cast<std::size_t>(e)], node)) return static_cast<std::size_t>(e);
  return std::nullopt;
}

std::int32_t ArrangementLookups::lineAfter(const ElementTable& t, std::int32_t row, const Name8& node) const {
  const auto list = lines_.find(nameKey(node));
  if (list == lines_.end()) return 0;
  for (auto r = std::upper_bound(list->second.begin(), list->second.end(), row); r != list->second.end(); ++r)
    if (lineAt(t, *r, node)) return *r;
  return 0;
}

std::int32_t ArrangementLookups::transformerAt(const ElementTable& t, const Name8& node) const {
  const auto list = transformers_.find(nameKey(node));
  if (list == transformers_.end()) return 0;
  for (const std::int32_t r : list->second)
    if (transformerNodeAt(t, r, node)) return r;
  return 0;
}

std::optional<std::size_t> ArrangementLookups::scanEntryOf(const ElementTable& t, const std::vector<BusEntry>& busList,
                                                           const Name8& node) {
  for (std::size_t i = 0; i < busList.size(); ++i)
    if (entryCarries(t, busList[i], node)) return i;
  return std::nullopt;
}

std::int32_t ArrangementLookups::scanLineAfter(const ElementTable& t, std::int32_t row, const Name8& node) {
  for (std::int32_t r = std::max(row, 0) + 1; r <= t.rowsInUse; ++r)
    if (lineAt(t, r, node)) return r;
  return 0;
}

std::int32_t ArrangementLookups::scanTransformerAt(const ElementTable& t, const Name8& node) {
  for (std::int32_t r = 1; r <= t.rowsInUse; ++r)
    if (transformerNodeAt(t, r, node)) return r;
  return 0;
}

namespace {

class Arranger {
 public:
  Arranger(ImportRun& run, const PlaceNode& place)
      : run_(run), st_(run.st), place_(place), lookups_(run.s.doc.table, run.st.busList) {}

  // One step: the element heads of `type` among the rows in use at its
  // start, each handled by `handle`; false when the arrangement was
  // aborted (or the drawing ran out of room).
  template <typename F>
  bool step(std::int32_t type, F&& handle) {
    const std::int32_t used = t().rowsInUse;
    for (std::int32_t r = 1; r <= used; ++r) {
      if (!st_.arrangementRunning) return false;
      if (!t().isLiveHead(r) || t().typeOf(r) != type) continue;
      if (!handle(r)) return false;
    }
    return true;
  }

  bool traf3(std::int32_t h) {
    const Name8 n1 = t().name(h, 1);
    if (n1.isBlank()) {
      const bool autoTransformer = t().param(h, 9) == kAutoMark;
      park(h, 4);
      t().attr(h, 3) = autoTransformer ? 7 : 1;
      st_.parkColumn += autoTransformer ? 3 : 1;
      return true;
    }
    std::optional<std::size_t> e = entryOf(n1);
    bool found = e.has_value();
    if (!e) {
      const std::optional<Placed> placed = placeByUser(n1, t().param(h, 2), 1, 0);
      if (!placed) return false;
      e = placed->entry;
      found = placed->joined;
    }
    if (found) {
      if (st_.busList[*e].lowerCount == 0)
        setP2(h, p2(busOf(*e)));
      else if (!ARR_BUSBAR(run_, *e, h, true))
        return false;
      ++st_.busList[*e].lowerCount;
    } else {
      setP2(h, p2(busOf(*e)));
    }
    const Pt p = p2(h);
    setP2(h + 2, {p.x, p.y + 6 * G});
    setP2(h + 4, {p.x + 4 * G, p.y + 3 * G});
    t().attr(h, 3) = 7;

    const Name8 n2 = t().name(h + 2, 1);
    if (const std::optional<std::size_t> e2 = entryOf(n2))
      setP2(busOf(*e2), p2(h + 2));
    else if (!newBusbar(n2, t().param(h + 2, 2), 1, p2(h + 2), 0, 0))
      return false;
    const Name8 n3 = t().name(h + 4, 1);
    if (const std::optional<std::size_t> e3 = entryOf(n3)) {
      setP2(busOf(*e3), p2(h + 4));
      t().attr(busOf(*e3), 3) = 0;
    } else if (!newBusbar(n3, t().param(h + 4, 2), 0, p2(h + 4), 0, 0)) {
      return false;
    }
    return true;
  }

  bool trafo(std::int32_t h) {
    const Name8 n1 = t().name(h, 1);
    if (n1.isBlank()) {
      park(h, 3);
      t().attr(h, 3) = 1;
      return true;
    }
    const Param6 v1 = t().param(h, 2);
    const Param6 v2 = t().param(h + 1, 2);
    std::optional<std::size_t> e1 = entryOf(n1);
    if (!e1) {
      const std::optional<Placed> placed = placeByUser(n1, v1, 1, 0);
      if (!placed) return false;
      if (!placed->joined) {
        setP2(h, p2(busOf(placed->entry)));
        hangBelow(h);
        return newBusbar(t().name(h + 1, 1), v2, 1, p1(h), 0, 1).has_value();
      }
      e1 = placed->entry;
    }
    // Read after a placement, which may have renamed it.
    const Name8 n2 = t().name(h + 1, 1);
    const std::int32_t b1 = busOf(*e1);
    setP2(h, p2(b1));
    t().param(b1, 1) = v1;
    const std::optional<std::size_t> e2 = entryOf(n2);
    if (!e2) {
      // The far node is not known yet: the transformer hangs below the
      // first busbar in its next lower slot, and its second winding gets a
      // busbar of its own, as when the first node is placed by the user.
      if (st_.busList[*e1].lowerCount != 0 && !ARR_BUSBAR(run_, *e1, h, true)) return false;
      hangBelow(h);
      ++st_.busList[*e1].lowerCount;
      return newBusbar(n2, v2, 1, p1(h), 0, 1).has_value();
    }

    const std::int32_t b2 = busOf(*e2);
    const Pt p = p2(h);
    const Pt q = p2(b2);
    struct Case {
      bool slotLower;
      Pt offset;
      std::int32_t orientation;
      bool raiseUpper1;  // else: UPPER of e2 and LOWER of e1 are raised
      bool vertical;
    };
    Case c{};
    if (p.x == q.x && p.y < q.y)
      c = {true, {0, 5 * G}, 1, false, false};
    else if (p.x == q.x)
      c = {false, {0, -5 * G}, 3, true, false};
    else if (p.y == q.y && p.x < q.x)
      c = {true, {5 * G, 0}, 2, true, true};
    else if (p.y == q.y)
      c = {true, {-5 * G, 0}, 0, false, true};
    else
      c = {false, {0, 5 * G}, 1, false, false};

    const std::int32_t counter = c.slotLower ? st_.busList[*e1].lowerCount : st_.busList[*e1].upperCount;
    if (counter != 0 && !ARR_BUSBAR(run_, *e1, h, c.slotLower)) return false;
    const Pt terminal = p2(h);
    setP1(h, {terminal.x + c.offset.x, terminal.y + c.offset.y});
    t().attr(h, 3) = c.orientation;
    if (c.raiseUpper1) {
      ++st_.busList[*e1].upperCount;
      ++st_.busList[*e2].lowerCount;
    } else {
      ++st_.busList[*e2].upperCount;
      ++st_.busList[*e1].lowerCount;
    }
    if (c.vertical) {
      t().attr(b1, 3) = 0;
      t().attr(b2, 3) = 0;
    }
    setP2(b2, p1(h));
    return true;
  }

  // Breakers and serial impedances: upright, point 1 three steps above
  // point 2, the upper end on a busbar of its own.
  bool upright(std::int32_t h, bool serial) {
    Name8 a = t().name(h, 1);
    Name8 b = t().name(h, 2);
    if (a.isBlank() && b.isBlank()) {
      park(h, 3);
      t().attr(h, 3) = 1;
      return true;
    }
    const Param6 v = t().param(h, 6);
    // A node that a line touches goes on top, where the line will find it:
    // the lines in row order, each that touches the lower node swapping
    // the two.
    for (std::int32_t r = lookups_.lineAfter(t(), 0, a); r != 0; r = lookups_.lineAfter(t(), r, a)) {
      std::swap(a, b);
      t().name(h, 1) = a;
      t().name(h, 2) = b;
    }
    std::int32_t topPoint1 = 0;  // 1: the top busbar is A's, its own point 1 set
    if (const std::optional<std::size_t> ea = entryOf(a)) {
      if (!upperSlot(*ea, h)) return false;
    } else if (const std::optional<std::size_t> eb = entryOf(b)) {
      if (serial) {
        if (!upperSlot(*eb, h)) return false;
      } else {
        setP2(h, p2(busOf(*eb)));
      }
      topPoint1 = 1;
    } else {
      const std::optional<Placed> placed = placeByUser(a, v, 0, 1);
      if (!placed) return false;
      if (!placed->joined)
        setP2(h, p2(busOf(placed->entry)));
      else if (!upperSlot(placed->entry, h))
        return false;
    }
    const Pt p = p2(h);
    setP1(h, {p.x, p.y - 3 * G});
    t().attr(h, 3) = 1;
    // Read again: a node placed by the user may have taken another name.
    const Name8 top = t().name(h, topPoint1 == 1 ? 1 : 2);
    const std::optional<std::size_t> far = newBusbar(top, v, 1, p1(h), 1, 0);
    if (!far) return false;
    if (topPoint1 == 1) {
      const std::int32_t bus = busOf(*far);
      setP1(bus, {p.x, p.y - 6 * G});
    }
    return true;
  }

  bool line(std::int32_t h) {
    t().attr(h, 3) = 0;
    const Name8 a = t().name(h, 1);
    const Name8 b = t().name(h, 2);
    if (a.isBlank() && b.isBlank()) {
      st_.parkColumn += 3;
      t().attr(h, 8) = 1;
      setP1(h, {st_.parkColumn * G, 2 * G});
      setP2(h, {st_.parkColumn * G, 6 * G});
      return true;
    }
    const Param6 v = t().param(h, 6);
    std::optional<std::size_t> ea = entryOf(a);
    if (!ea) ea = placedEntry(placeByUser(a, v, 0, 0));
    if (!ea) return false;
    setP1(h, p2(busOf(*ea)));
    // Node 2 read again: placing node 1 may have renamed it too.
    const Name8 b2 = t().name(h, 2);
    std::optional<std::size_t> eb = entryOf(b2);
    if (!eb) eb = placedEntry(placeByUser(b2, v, 0, 0));
    if (!eb) return false;
    setP2(h, p2(busOf(*eb)));
    if (p2(h).y < p1(h).y) {
      st_.busList[*ea].upperCount = 1;
      st_.busList[*eb].lowerCount = 1;
    } else {
      st_.busList[*ea].lowerCount = 1;
      st_.busList[*eb].upperCount = 1;
    }
    return true;
  }

  bool onePort(std::int32_t h, const OnePort& k) {
    if (k.firstOrientation != 0) t().attr(h, 3) = k.firstOrientation;
    const Name8 n = t().name(h, 1);
    if (n.isBlank()) {
      park(h, k.parkWidth);
      if (k.type == MOT || k.type == LOD) t().attr(h, 3) = 1;
      return true;
    }
    std::optional<std::size_t> e = entryOf(n);
    bool found = e.has_value();
    if (!e) {
      const std::optional<Placed> placed =
          placeByUser(n, t().param(h + k.voltageRow, k.voltageParam), k.lower ? 1 : 0, k.lower ? 0 : 1);
      if (!placed) return false;
      e = placed->entry;
      found = placed->joined;
    }
    if (found) {
      std::int32_t& side = k.lower ? st_.busList[*e].lowerCount : st_.busList[*e].upperCount;
      const std::int32_t bus = busOf(*e);
      if (side == 0) {
        side = 1;
        setP2(h, p2(bus));
        if (k.type == GEN) t().param(h + 1, 3) = t().param(bus, 1);
      } else if (!ARR_BUSBAR(run_, *e, h, k.lower)) {
        return false;
      }
      if (k.type == NET) t().attr(h, 3) = 3;
      if (k.type == LOD) t().param(h, 8) = t().param(bus, 1);
    } else {
      setP2(h, p2(busOf(*e)));
    }
    // The node as it is now called: the user may have placed it under
    // another node's name.
    if (k.type == NET || k.type == GEN) transformerRule(h, t().name(h, 1), *e);
    if (k.type == LOD) t().attr(h, 3) = t().attr(busOf(*e), 3) == 0 ? 4 : 3;
    return true;
  }

 private:
  ElementTable& t() { return run_.s.doc.table; }
  std::int32_t busOf(std::size_t e) const { return st_.busList[e].busRow; }
  Pt p1(std::int32_t row) { return {t().attr(row, 4), t().attr(row, 5)}; }
  Pt p2(std::int32_t row) { return {t().attr(row, 6), t().attr(row, 7)}; }
  void setP1(std::int32_t row, Pt p) {
    t().attr(row, 4) = p.x;
    t().attr(row, 5) = p.y;
  }
  void setP2(std::int32_t row, Pt p) {
    t().attr(row, 6) = p.x;
    t().attr(row, 7) = p.y;
  }

  std::optional<std::size_t> entryOf(const Name8& node) { return lookups_.entryOf(t(), st_.busList, node); }

  void park(std::int32_t h, std::int32_t width) {
    t().attr(h, 8) = 1;
    st_.parkColumn += width;
    setP2(h, {st_.parkColumn * G, 2 * G});
  }

  // A two-winding transformer on its first node's busbar, hanging down.
  void hangBelow(std::int32_t h) {
    const Pt p = p2(h);
    setP1(h, {p.x, p.y + 5 * G});
    t().attr(h, 3) = 1;
  }

  // A node the user placed: the entry of the busbar placed, or, when the
  // user joined the node to another node that has an entry, that entry
  // (`joined`), whose busbar the element then hangs on like any other
  // element of that node.
  struct Placed {
    std::size_t entry = 0;
    bool joined = false;
  };
  // A line takes no slot: a joined node's entry serves it as any other.
  static std::optional<std::size_t> placedEntry(const std::optional<Placed>& placed) {
    return placed ? std::optional<std::size_t>(placed->entry) : std::nullopt;
  }

  // The name and voltage text are copies: appending the busbar may move
  // the table rows they were read from, and renaming the node rewrites
  // them.  The node may carry another name afterwards (settleNodeName): a
  // step reads the names of the element in hand again from the table.
  std::optional<Placed> placeByUser(Name8 node, Param6 voltage, std::int32_t lower, std::int32_t upper) {
    // The user has the editor meanwhile and may rename anything.
    const std::uint64_t before = t().revision();
    std::optional<std::size_t> joinedEntry;
    const AcceptBusbar accept = [&](std::int32_t row) {
      joinedEntry.reset();
      const Verdict verdict = settleNodeName(row, node, voltage);
      if (verdict == Verdict::Refused) return false;
      if (verdict == Verdict::Joined) {
        lookups_.refileChangedSince(t(), st_.busList, before);
        joinedEntry = entryOf(t().name(row, 1));
      }
      return true;
    };
    const std::int32_t row = place_ ? place_(node, voltage, accept) : 0;
    lookups_.refileChangedSince(t(), st_.busList, before);
    if (row <= 0) return std::nullopt;
    if (joinedEntry) return Placed{*joinedEntry, true};
    st_.busList.push_back(BusEntry{row, lower, upper});
    lookups_.entryAdded(t(), st_.busList, st_.busList.size() - 1);
    return Placed{st_.busList.size() - 1, false};
  }

  std::optional<std::size_t> newBusbar(Name8 node, Param6 voltage, std::int32_t orientation, Pt at,
                                       std::int32_t lower, std::int32_t upper) {
    const std::int32_t h = appendImported(run_, BUS);
    if (h == 0) return std::nullopt;
    t().attr(h, 3) = orientation;
    t().name(h, 1) = node;
    t().param(h, 1) = voltage;
    setP2(h, at);
    st_.busList.push_back(BusEntry{h, lower, upper});
    lookups_.entryAdded(t(), st_.busList, st_.busList.size() - 1);
    return st_.busList.size() - 1;
  }

  enum class Verdict { Kept, Joined, Refused };

  // The busbar the user placed for `node` carries another name when it was
  // dropped on another node's busbar and the user took that node's name
  // (or typed one into its dialog).  Then the deck's node is that node:
  // every element of it, this one and those still to come, is filed under
  // the name the busbar took, so that each hangs on a busbar of its own
  // node's name, and the cards the import macro keeps and the name file
  // follow.  Two voltage levels are not joined, nor is a node that a kept
  // card names where it cannot be renamed with certainty, nor one whose
  // files cannot be written again: the join is refused and the busbar
  // goes.  A busbar left without a name joins nothing: it gets the deck's
  // name back.  Once per placement, so one walk over the table.
  Verdict settleNodeName(std::int32_t bus, const Name8& node, const Param6& voltage) {
    const ElementTable& ct = t();
    if (node.isBlank() || bus > ct.rowsInUse || bus > ct.capacity() || !ct.isLiveHead(bus) || ct.typeOf(bus) != BUS)
      return Verdict::Kept;
    const Name8 taken = ct.name(bus, 1);
    if (taken == node) return Verdict::Kept;
    Document& doc = run_.s.doc;
    if (taken.isBlank()) {
      t().name(bus, 1) = node;
      ADDNAM(doc, node.view());
      return Verdict::Kept;
    }
    Param6 otherVoltage;
    const float other = busbarVoltage(ct, taken, bus, otherVoltage);
    const float own = voltageValue(voltage);
    if (own != 0.0f && other != 0.0f && own != other) {
      importMessage(run_, refusedJoinText(run_.s.language(), node, voltage, taken, otherVoltage));
      return Verdict::Refused;
    }
    if (!renameInWrittenFiles(node, taken)) return Verdict::Refused;
    t().forEachLiveElement([&](std::int32_t h) {
      for (const NodeCell& cell : nodeCellsOf(ct.typeOf(h))) {
        const std::int32_t r = h + cell.rowOffset;
        if (r <= ct.capacity() && ct.name(r, cell.column) == node) t().name(r, cell.column) = taken;
      }
    });
    DELNAM(doc, node.view());
    ADDNAM(doc, taken.view());
    CHGPLOT(doc.plot, PlotRename::Node, node, taken);
    return Verdict::Joined;
  }

  // The import macro's cards and the name file with node `from` joined to
  // node `to`, written again; false (after telling the user why) when a
  // kept card names `from` where it cannot be renamed with certainty, or a
  // file cannot be written.  Nothing is changed then.
  bool renameInWrittenFiles(const Name8& from, const Name8& to) {
    ImportState::WrittenFiles& written = st_.written;
    KeptNodeFields fields;
    std::vector<std::string> nameLines;
    std::vector<bool> nodeLines;
    std::vector<std::string> model;
    bool names = false;
    // The copies of a large macro may not fit: the join is refused then,
    // with nothing changed, instead of ending the import.
    try {
      fields = nodeFieldsNaming(written.macroModel, from);
      if (fields.uncertain) {
        importMessage(run_, uncertainCardText(run_.s.language(), from, to, st_.macroName,
                                              written.macroModel[*fields.uncertain]));
        return false;
      }
      nameLines = written.nameLines;
      nodeLines = written.nameLineOfNode;
      names = renameNodeInNameLines(nameLines, nodeLines, from, to);
      if (fields.fields.empty() && !names) return true;
      if (!fields.fields.empty()) {
        model = written.macroModel;
        renameNodeFields(model, fields.fields, to);
      }
      std::vector<LineSink> files;
      if (!fields.fields.empty()) files.push_back(importFileSink(run_, st_.macroPath, model));
      if (names) files.push_back(importFileSink(run_, st_.nameFilePath, nameLines));
      std::vector<LineSink*> sinks;
      for (LineSink& file : files) sinks.push_back(&file);
      if (!LineSink::commitTogether(sinks, run_.ui, run_.s.texts)) return false;
    } catch (const std::bad_alloc&) {
      ALLOCERR(run_.ui);
      return false;
    }
    if (!fields.fields.empty()) written.macroModel = std::move(model);
    if (names) {
      written.nameLines = std::move(nameLines);
      written.nameLineOfNode = std::move(nodeLines);
    }
    return true;
  }

  // The free test and mark of the upper side, else its next slot.
  bool upperSlot(std::size_t e, std::int32_t h) {
    if (st_.busList[e].upperCount == 0) {
      setP2(h, p2(busOf(e)));
      st_.busList[e].upperCount = 1;
      return true;
    }
    return ARR_BUSBAR(run_, e, h, false);
  }

  // A feeder or generator turns away from the first two-winding
  // transformer on its node.
  void transformerRule(std::int32_t h, const Name8& node, std::size_t e) {
    const std::int32_t r = lookups_.transformerAt(t(), node);
    if (r == 0) return;
    const bool hangs = t().attr(r, 3) == 1;
    const bool below = t().name(r, 1) == node ? !hangs : hangs;
    t().attr(h, 3) = below ? 1 : 3;
    ++(below ? st_.busList[e].lowerCount : st_.busList[e].upperCount);
  }

  ImportRun& run_;
  ImportState& st_;
  const PlaceNode& place_;
  ArrangementLookups lookups_;
};

}  // namespace

bool ARR_BUSBAR(ImportRun& run, std::size_t e, std::int32_t h, bool lower) {
  ImportState& st = run.st;
  ElementTable& t = run.s.doc.table;
  const std::int32_t g = lower ? st.busList[e].lowerCount : st.busList[e].upperCount;
  const std::int32_t bus = st.busList[e].busRow;
  const std::int32_t current = t.curRow;
  const std::int32_t piece = appendImported(run, BUS);
  if (piece == 0) return false;
  t.curRow = current;
  t.name(piece, 1) = t.name(bus, 1);
  t.param(piece, 1) = t.param(bus, 1);
  t.attr(piece, 4) = 0;
  t.attr(piece, 5) = 0;
  const std::int32_t xb = t.attr(bus, 6);
  const std::int32_t yb = t.attr(bus, 7);
  // Even slots to the right of (above) the busbar's point, odd ones to
  // the left of (below) it, each two steps beyond the last on that side.
  const std::int32_t offset = g % 2 == 0 ? g * G : -(g + 1) * G;
  const bool horizontal = t.attr(bus, 3) != 0;
  t.attr(piece, 3) = horizontal ? 1 : 0;
  t.attr(piece, 6) = horizontal ? xb + offset : xb;
  t.attr(piece, 7) = horizontal ? yb : yb - offset;
  t.attr(h, 6) = t.attr(piece, 6);
  t.attr(h, 7) = t.attr(piece, 7);
  (lower ? st.busList[e].lowerCount : st.busList[e].upperCount) = g + 1;
  return true;
}

int TOPOLOGY2(ImportRun& run, const PlaceNode& place) {
  run.st.parkColumn = 6;
  Arranger a(run, place);
  const auto done = [&](bool finished) {
    if (finished) run.s.hooks.redrawAll();
    return finished;
  };
  if (!done(a.step(TR3, [&](std::int32_t h) { return a.traf3(h); }))) return 0;
  if (!done(a.step(TRF, [&](std::int32_t h) { return a.trafo(h); }))) return 0;
  if (!done(a.step(BRK, [&](std::int32_t h) { return a.upright(h, false); }))) return 0;
  if (!done(a.step(LIN, [&](std::int32_t h) { return a.line(h); }))) return 0;
  if (!done(a.step(SER, [&](std::int32_t h) { return a.upright(h, true); }))) return 0;
  for (const OnePort* k : {&kFeeder, &kGenerator, &kMotor, &kLoad})
    if (!done(a.step(k->type, [&](std::int32_t h) { return a.onePort(h, *k); }))) return 0;
  return 0;
}

}  // namespace kalviro
