/*
 * Refuses railway conductor names that would merge. ownRailwayName walks every live head row whose
 * attribute 8 is zero and gets from fieldsOf the name fields of the given role that the railway
 * file writes for that element. It compares their first six characters with the name under test. A
 * name that agrees in those six but differs in full stops the run through refuseMerge, which words
 * the message in the writer's language. ownRailwayNames applies the check to several fields of the
 * current element in turn.
 */
#include "export/railway_names.h"

#include <vector>

#include "core/files/five_columns.h"
#include "export/network_fields.h"

namespace kalviro {

namespace {

// The characters a conductor name keeps; both the comparison and the cut quoted in the message use
// this count.
constexpr std::size_t kKept = 6;

// One name cell, addressed from an element's head row; a row of 1 or 2 is a further page of that
// element.
struct NameField {
  std::int32_t row;  // row offset from the head row
  int column;
};

// The name fields of one role that the railway file writes for the
// element at head row h.
std::vector<NameField> fieldsOf(const AppState& s, std::int32_t h, RailwayNameRole role) {
  const ElementTable& t = s.doc.table;
  // The node role reads columns 1 and 2, the branch role column 3; only the busbar takes its
  // branch name from column 1 of its second page.
  const bool node = role == RailwayNameRole::Node;
  switch (t.typeOf(h)) {
    case NET:
    case LOD:
      return node ? std::vector<NameField>{{0, 1}} : std::vector<NameField>{{0, 3}};
    case BRK:
      return node ? std::vector<NameField>{{0, 1}, {0, 2}} : std::vector<NameField>{{0, 3}};
    case LIN: {
      // A line adds page k+1 for each of the two fault slots naming it: slot 0 gives row 1, slot 1
      // gives row 2, which is why pagesNeeded gives a line three rows.
      std::vector<NameField> out = node ? std::vector<NameField>{{0, 1}, {0, 2}} : std::vector<NameField>{{0, 3}};
      // The fault page of each fault the line carries in this run.
      for (std::int32_t k = 0; k < 2; ++k)
        if (s.doc.faults.faultedElement[static_cast<std::size_t>(k)] == h) out.push_back({k + 1, node ? 1 : 3});
      return out;
    }
    case BUS:
      // A busbar counts only when it is the row of the run's fault and its second page holds a
      // non-blank name in column 1.
      if (h != s.exportWork.faultElementRow || t.name(h + 1, 1).isBlank()) return {};
      return node ? std::vector<NameField>{{0, 1}} : std::vector<NameField>{{1, 1}};
    case WDL:
      return node ? std::vector<NameField>{{0, 1}, {0, 2}, {1, 2}} : std::vector<NameField>{{0, 3}, {1, 3}};
    default:
      return {};
  }
}

// The rows fieldsOf may read from a head row; a line at capacity - 1 would reach capacity + 1, so
// the scan skips it.
std::int32_t pagesNeeded(std::int32_t type) {
  switch (type) {
    case LIN: return 3;
    case BUS:
    case WDL: return 2;
    default: return 1;
  }
}

std::string quoted(const Name8& n) { return "\"" + std::string(n.trimmed()) + "\""; }

// Always returns false so a caller can return its result directly. When the clashing field belongs
// to the element itself, holder stays empty and the message names only that element.
bool refuseMerge(DeckWriter& w, const Name8& own, std::int32_t other, const Name8& theirs, RailwayNameRole role) {
  const ElementTable& t = w.table();
  const std::string self = elementName(t, w.head());
  const std::string holder = other == w.head() ? std::string() : elementName(t, other);
  // The shared six characters as the file would write them: conductorName with an empty suffix
  // gives the blank-padded cut.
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

}  // namespace

std::string conductorName(std::string_view name, std::string_view suffix) { return suffixedName(name, suffix); }

bool ownRailwayName(DeckWriter& w, const Name8& name, RailwayNameRole role) {
  const AppState& s = w.state();
  const ElementTable& t = s.doc.table;
  const std::string_view cut = name.view().substr(0, kKept);
  // Clamped to the capacity so that the head loop never leaves the table.
  const std::int32_t rows = t.rowsInUse < t.capacity() ? t.rowsInUse : t.capacity();
  for (std::int32_t h = 1; h <= rows; ++h) {
    if (!t.isLiveHead(h) || t.attr(h, 8) != 0) continue;
    if (h + pagesNeeded(t.typeOf(h)) - 1 > t.capacity()) continue;
    for (const NameField& f : fieldsOf(s, h, role)) {
      const Name8& other = t.name(h + f.row, f.column);
      // Names equal in full do not clash, so the field under test and a shared node name pass:
      // "KNOTEN12" against "KNOTEN13" is refused, while "KNOTEN12" against "KNOTEN12" passes.
      if (other.view().substr(0, kKept) == cut && other.view() != name.view())
        return refuseMerge(w, name, h, other, role);
    }
  }
  return true;
}

bool ownRailwayNames(DeckWriter& w, std::initializer_list<RailwayNameField> fields) {
  for (const RailwayNameField& f : fields) {
    const Name8& name = w.name(f.page, f.column);
    // The fields are checked in the order given, and the first refusal ends the check, so later
    // fields go unchecked.
    if (!name.isBlank() && !ownRailwayName(w, name, f.role)) return false;
  }
  return true;
}

}  // namespace kalviro
