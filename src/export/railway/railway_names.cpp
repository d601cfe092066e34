/*
 * For a node or branch name about to be written, finds another name of the same role that agrees
 * with it in the first six characters but differs after them, and turns such a find into a refusal
 * message. fieldsOf lists, per element type, the table fields whose names the railway file
 * carries, and forEachWrittenElement walks the elements whose fields can be read. ownRailwayName
 * scans them directly, while RailwayNameIndex groups the same fields by a number packed from their
 * first six characters and rebuilds that grouping when its key changes. Both paths read the
 * compared names from the table at look-up time and stop at the first clash in table order.
 */
#include "export/railway/railway_names.h"

#include <vector>

#include "core/files/five_columns.h"
#include "export/network_file/network_fields.h"

namespace kalviro {

namespace {

// Characters of a name that survive into the file; two names equal up to here become one node or
// branch.
constexpr std::size_t kKept = 6;

struct NameField {
  // 0 for the head row, 1 or 2 for a line's fault pages, 1 for the second page of a busbar or
  // instrument transformer.
  std::int32_t row;  // row offset from the head row
  int column;
  bool param = false;  // a parameter field (six characters) instead of a name
};

// The name in a field, a parameter blank-padded to a name's eight
// characters.
Name8 fieldName(const ElementTable& t, std::int32_t h, const NameField& f) {
  // A parameter holds six characters, so truncated pads it to the width of a name before it is
  // compared.
  return f.param ? Name8::truncated(t.param(h + f.row, f.column).view()) : t.name(h + f.row, f.column);
}

// The name fields of one role that the railway file writes for an element.
class NameFields {
 public:
  // Holds at most four fields; the largest list built below is a line's node role with both fault
  // pages, which makes four.
  NameFields(std::initializer_list<NameField> fields) {
    for (const NameField& f : fields) add(f);
  }
  // Appends in call order, so iteration follows the order of the initializer list, then the added
  // fault pages.
  void add(NameField f) { fields_[count_++] = f; }
  const NameField* begin() const { return fields_.data(); }
  const NameField* end() const { return fields_.data() + count_; }

 private:
  std::array<NameField, 4> fields_{};
  std::size_t count_ = 0;
};

// The name fields of one role that the railway file writes for the
// element at head row h.
NameFields fieldsOf(const AppState& s, std::int32_t h, RailwayNameRole role) {
  const ElementTable& t = s.doc.table;
  const bool node = role == RailwayNameRole::Node;
  // An empty NameFields means the element writes no name of this role and is never compared.
  switch (t.typeOf(h)) {
    case NET:
    case LOD:
      return node ? NameFields{{0, 1}} : NameFields{{0, 3}};
    case BRK:
      return node ? NameFields{{0, 1}, {0, 2}} : NameFields{{0, 3}};
    case LIN: {
      // A fault page k+1 is added only when fault k of the run sits on this very line, so a line
      // carrying both faults gets both pages.
      NameFields out = node ? NameFields{{0, 1}, {0, 2}} : NameFields{{0, 3}};
      // The fault page of each fault the line carries in this run.
      for (std::int32_t k = 0; k < 2; ++k)
        if (s.doc.faults.faultedElement[static_cast<std::size_t>(k)] == h) out.add({k + 1, node ? 1 : 3});
      return out;
    }
    case BUS:
      // Only the busbar at the run's fault element row counts, and only when its second page names
      // something; its branch name comes from that second page, column 1.
      if (h != s.exportWork.faultElementRow || t.name(h + 1, 1).isBlank()) return {};
      return node ? NameFields{{0, 1}} : NameFields{{1, 1}};
    case WDL:
      // Parameter 9 names the branch of the current transformer's secondary.
      return node ? NameFields{{0, 1}, {0, 2}, {1, 2}} : NameFields{{0, 3}, {1, 3}, {0, 9, true}};
    default:
      return {};
  }
}

// Rows an element's fields can reach from its head: a line reads up to fault page 2, so three
// rows.
std::int32_t pagesNeeded(std::int32_t type) {
  switch (type) {
    case LIN: return 3;
    case BUS:
    case WDL: return 2;
    default: return 1;
  }
}

std::string quoted(const Name8& n) { return "\"" + std::string(n.trimmed()) + "\""; }

bool refuseMerge(DeckWriter& w, const Name8& own, std::int32_t other, const Name8& theirs, RailwayNameRole role) {
  const ElementTable& t = w.table();
  const std::string self = elementName(t, w.head());
  const std::string holder = other == w.head() ? std::string() : elementName(t, other);
  // conductorName with an empty suffix gives the blank-padded first six characters, which the
  // message shows as the shared part.
  const std::string cut = "\"" + conductorName(own.view(), "").substr(0, kKept) + "\"";
  const bool node = role == RailwayNameRole::Node;
  switch (w.language()) {
    case Language::German:
      w.refuse(self + ": " + (node ? "Der Knotenname " : "Der Zweigname ") + quoted(own) + " und " + quoted(theirs) +
               (holder.empty() ? std::string() : " von " + holder) +
               " stimmen in den ersten sechs Zeichen " + cut +
               " \xFC" "berein;\rim Bahnstromnetz w\xFCrden sie zu einem " + (node ? "Knoten." : "Zweig.") +
               "\rDie Berechnung wurde nicht gestartet.");
      break;
    case Language::French:
      w.refuse(self + ": " + (node ? "le nom de noeud " : "le nom de branche ") + quoted(own) + " et " +
               quoted(theirs) + (holder.empty() ? std::string() : " de " + holder) +
               " ont les m\xEAmes six premiers caract\xE8res " + cut +
               ";\rdans le r\xE9seau ferroviaire ils formeraient " + (node ? "un seul noeud." : "une seule branche.") +
               "\rLe calcul n'a pas \xE9t\xE9 lanc\xE9.");
      break;
    default:
      w.refuse(self + ": the " + (node ? "node" : "branch") + " name " + quoted(own) + " and " + quoted(theirs) +
               (holder.empty() ? std::string() : " of " + holder) + " agree in their first six characters " + cut +
               ";\rin the railway network they would become one " + (node ? "node." : "branch.") +
               "\rThe calculation was not started.");
      break;
  }
  return false;
}

// Calls f(head) for every element whose names the railway file writes.
template <typename F>
void forEachWrittenElement(const ElementTable& t, F&& f) {
  // The walk never goes past the table's capacity even when rowsInUse reports more.
  const std::int32_t rows = t.rowsInUse < t.capacity() ? t.rowsInUse : t.capacity();
  for (std::int32_t h = 1; h <= rows; ++h) {
    // Elements with attribute 8 set are skipped, so their names never clash with anything.
    if (!t.isLiveHead(h) || t.attr(h, 8) != 0) continue;
    // An element whose pages would run past capacity is skipped, so fieldName never reads a row
    // outside the table.
    if (h + pagesNeeded(t.typeOf(h)) - 1 > t.capacity()) continue;
    f(h);
  }
}

bool clashes(const Name8& other, std::string_view cut, const Name8& name) {
  // An identical full name is the same node or branch, not a clash; only equal first six
  // characters with a different rest count.
  return other.view().substr(0, kKept) == cut && other.view() != name.view();
}

std::size_t roleIndex(RailwayNameRole role) { return role == RailwayNameRole::Node ? 0 : 1; }

// Packs the six cut bytes, then the cut's length, into one number: "KNOTEN12" gives the bytes of
// "KNOTEN" followed by 6, using 56 of the 64 bits.
std::uint64_t cutKey(const Name8& name) {
  std::uint64_t key = 0;
  const std::string_view cut = name.view().substr(0, kKept);
  for (const char c : cut) key = key << 8 | static_cast<unsigned char>(c);
  // A shorter text (none in a table of fixed-width names) keeps apart.
  return key << 8 | cut.size();
}

}  // namespace

std::string conductorName(std::string_view name, std::string_view suffix) { return suffixedName(name, suffix); }

bool ownRailwayName(DeckWriter& w, const Name8& name, RailwayNameRole role) {
  const AppState& s = w.state();
  const ElementTable& t = s.doc.table;
  const std::string_view cut = name.view().substr(0, kKept);
  std::int32_t holder = 0;
  Name8 theirs;
  forEachWrittenElement(t, [&](std::int32_t h) {
    // The lambda cannot stop the walk, so after the first clash every later element returns at
    // once.
    if (holder != 0) return;
    for (const NameField& f : fieldsOf(s, h, role)) {
      const Name8 other = fieldName(t, h, f);
      if (clashes(other, cut, name)) {
        holder = h;
        theirs = other;
        return;
      }
    }
  });
  // true when nothing clashed; otherwise the message is shown and false stops the run.
  return holder == 0 || refuseMerge(w, name, holder, theirs, role);
}

bool ownRailwayName(ExportRun& run, const Name8& name, RailwayNameRole role) {
  // Without an index each check walks the whole table again.
  if (run.railwayNames == nullptr) return ownRailwayName(run.writer, name, role);
  const RailwayNameIndex::Clash clash = run.railwayNames->firstClash(run.state, name, role);
  return clash.head == 0 || refuseMerge(run.writer, name, clash.head, clash.name, role);
}

bool ownRailwayNames(ExportRun& run, std::initializer_list<RailwayNameField> fields) {
  for (const RailwayNameField& f : fields) {
    const Name8 name = f.param ? Name8::truncated(run.writer.param(f.page, f.column).view())
                               : run.writer.name(f.page, f.column);
    // Fields are checked in the order given, and the first refused name ends the check.
    if (!name.isBlank() && !ownRailwayName(run, name, f.role)) return false;
  }
  return true;
}

void RailwayNameIndex::rebuild(const AppState& s, const Key& key) {
  // Both role maps are cleared, so positions of elements no longer walked do not survive a
  // rebuild.
  for (auto& m : byCut_) m.clear();
  const ElementTable& t = s.doc.table;
  forEachWrittenElement(t, [&](std::int32_t h) {
    // Each position is filed under its role, in element order and then field order, which gives
    // firstClash its table order.
    for (const RailwayNameRole role : {RailwayNameRole::Node, RailwayNameRole::Branch})
      for (const NameField& f : fieldsOf(s, h, role))
        byCut_[roleIndex(role)][cutKey(fieldName(t, h, f))].push_back({h, f.row, f.column, f.param});
  });
  key_ = key;
  built_ = true;
}

RailwayNameIndex::Clash RailwayNameIndex::firstClash(const AppState& s, const Name8& name, RailwayNameRole role) {
  const ElementTable& t = s.doc.table;
  const Key key{&t,
                t.rowsInUse,
                t.capacity(),
                s.doc.faults.faultedElement,
                s.exportWork.faultElementRow,
                s.exportWork.dataDialogsAccepted};
  // The key compares the table pointer, rows in use, capacity, faulted elements, fault row and the
  // count of accepted data dialogs; any change rebuilds.
  if (!built_ || !(key == key_)) rebuild(s, key);
  const std::string_view cut = name.view().substr(0, kKept);
  const auto& byCut = byCut_[roleIndex(role)];
  // Equal keys mean equal first six characters, so only this bucket can hold a clash.
  const auto found = byCut.find(cutKey(name));
  if (found == byCut.end()) return {};
  // The name is read again from the table here, and identical names in the bucket are passed over
  // by clashes.
  for (const Position& p : found->second) {
    const Name8 other = fieldName(t, p.head, {p.row, p.column, p.param});
    if (clashes(other, cut, name)) return {p.head, other};
  }
  return {};
}

}  // namespace kalviro
