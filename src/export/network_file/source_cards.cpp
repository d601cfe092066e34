/*
 * Writes the feeder cards of the network file and makes sure the internal names of
 * impedance-shaped feeders do not collide with names already in use. sourceDataCards writes one
 * source-data card per feeder. netSourceCards reads the zero-sequence ratios and hands off either
 * to impedanceSource, which writes S, A and possibly M cards around an internal node, or to
 * plainSource, which writes one S, G or V card at the feeder's own node. Before any internal card
 * is written, internalNamesAreOwn asks the run's InternalNameIndex, or else the linear
 * internalNameHolder scan, whether another element already holds the node or branch name. The
 * index is rebuilt only when the table stamp changes.
 */
#include "export/network_file/source_cards.h"

#include <vector>

#include "core/files/five_columns.h"
#include "text/fortran_number.h"
#include "export/network_file/machine_fields.h"
#include "export/common/export_run.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;

// The impedance of the internal source is given in percent of a base
// that the program takes as 50 times the c-factor.
constexpr float kImpedanceBase = 50.0f;

// In IEC and ANSI runs the voltage is required, and the plain source is always an S card with
// values 1 and 2.
bool shortCircuitRun(const ExportRun& run) { return run.mode == SIM_IEC || run.mode == SIM_ANSI; }

// Zero-sequence ratios put the source behind an internal impedance; ratios
// of exactly 1 are those of the plain source.
bool impedanceShape(float r0, float x0) { return (r0 > 0.0f || x0 > 0.0f) && !(r0 == 1.0f && x0 == 1.0f); }

// Another feeder's shape from its texts as they stand; a text that does not
// read counts as 0 here and is checked when that feeder's turn comes.
bool impedanceShapeOf(const ElementTable& t, std::int32_t h) {
  // The ratios sit in params 5 and 6 of the row after the head, which is where netSourceCards
  // reads them.
  const float r0 = fortran::readReal(t.param(h + 1, 5).view()).value_or(0.0f);
  const float x0 = fortran::readReal(t.param(h + 1, 6).view()).value_or(0.0f);
  return impedanceShape(r0, x0);
}

// Another feeder that forms `internal` from its field `column` (the first
// test of internalNameHolder).
bool formsInternalName(const ElementTable& t, std::int32_t h, std::int32_t self, const std::string& internal,
                       int column) {
  // The feeder itself, dead heads, elements with attribute 8 set and non-NET types never count. A
  // feeder forms an internal name only if its own ratios give the impedance shape.
  if (h == self || !t.isLiveHead(h) || t.attr(h, 8) != 0 || t.typeOf(h) != NET) return false;
  return impedanceShapeOf(t, h) && internalName(t.name(h, column)) == internal;
}

// The name fields of the kind of field `column`: nodes 1 and 2, branch 3.
int firstField(int column) { return column == 3 ? 3 : 1; }
int lastField(int column) { return column == 3 ? 3 : 2; }

// Calls f(row, head) for every row of an element active for calculation,
// in row order: a head row and the rows up to the next head row.
template <typename F>
void forEachActiveRow(const ElementTable& t, F&& f) {
  // Rows beyond the table's capacity are never visited, even if rowsInUse counts more.
  const std::int32_t rows = t.rowsInUse < t.capacity() ? t.rowsInUse : t.capacity();
  std::int32_t head = 0;
  for (std::int32_t r = 1; r <= rows; ++r) {
    // A live head starts a new element. If its attribute 8 is set, head becomes 0 and the rows
    // after it are skipped until the next head.
    if (t.isLiveHead(r)) head = t.attr(r, 8) == 0 ? r : 0;
    // A deleted head also ends the element before it, so its rows are not attributed to that
    // element.
    if (t.isDeletedHead(r)) head = 0;
    if (head != 0) f(r, head);
  }
}

// Internal names end so; only such name fields can hold one.
bool endsLikeInternalName(std::string_view name) { return name.size() == 8 && name.substr(6) == ".0"; }

// Shows the message in the interface language and always returns false, so callers can return its
// result to stop the run. Both names are quoted: the internal one first, then the name it was
// formed from.
bool refuseSharedName(DeckWriter& w, const std::string& internal, const Name8& from, std::int32_t holder,
                      bool node) {
  const std::string self = elementName(w.table(), w.head());
  const std::string other = elementName(w.table(), holder);
  const std::string names = "\"" + internal + "\" (\"" + std::string(from.trimmed()) + "\")";
  switch (w.language()) {
    case Language::German:
      w.refuse(self + ": Der interne " + (node ? "Knotenname " : "Zweigname ") + names + " ist auch ein Name von " +
               other +
               ".\rNamen von Einspeisungen mit Nullsystem-Verh\xE4ltnissen m\xFCssen sich in den ersten sechs "
               "Zeichen unterscheiden.\rDie Berechnung wurde nicht gestartet.");
      break;
    case Language::French:
      w.refuse(self + ": le nom interne " + (node ? "de noeud " : "de branche ") + names + " est aussi un nom de " +
               other +
               ".\rLes noms des alimentations avec rapports homopolaires doivent diff\xE9rer dans leurs six "
               "premiers caract\xE8res.\rLe calcul n'a pas \xE9t\xE9 lanc\xE9.");
      break;
    default:
      w.refuse(self + ": the internal " + (node ? "node" : "branch") + " name " + names + " is also a name of " +
               other +
               ".\rFeeders with zero-sequence ratios need names that differ in their first six characters.\r"
               "The calculation was not started.");
      break;
  }
  return false;
}

bool internalNamesAreOwn(ExportRun& run) {
  DeckWriter& w = run.writer;
  // The node name (column 1) is checked first, then the branch name (column 3). The first conflict
  // refuses the run, and in that case the branch is never checked.
  for (int column : {1, 3}) {
    const Name8& name = w.name(0, column);
    const std::string internal = internalName(name);
    // Uses the run's index when there is one, else a full scan of the table. Both give 0 when the
    // name is free.
    const std::int32_t holder = run.internalNames != nullptr
                                    ? run.internalNames->holder(run.state, w.head(), internal, column)
                                    : internalNameHolder(w.table(), w.head(), internal, column);
    if (holder != 0) return refuseSharedName(w, internal, name, holder, column == 1);
  }
  return true;
}

InputCard namedCard(DeckWriter& w, std::string_view letter, std::string_view name1, std::string_view name2,
                    std::string_view name3) {
  InputCard card(letter);
  card.name(1, name1).name(2, name2).name(3, name3).code(" ");
  return card;
}

bool impedanceSource(ExportRun& run, float r0, float x0) {
  DeckWriter& w = run.writer;
  float rx = 0.0f;
  float c = 0.0f;
  float voltage = 0.0f;
  // rx and c come from the second page (row 1, params 4 and 7). The voltage is only checked for
  // presence in short-circuit runs and is never written.
  if (!w.requiredValue(rx, 1, kParam, 4) || !w.requiredValue(c, 1, kParam, 7)) return false;
  if (shortCircuitRun(run) && !w.requiredValue(voltage, 0, kParam, 1)) return false;
  // Checked before any card is written, so a refused name leaves none of this feeder's cards in
  // the file.
  if (!internalNamesAreOwn(run)) return false;

  const std::string node = internalName(w.name(0, 1));
  const std::string branch = internalName(w.name(0, 3));
  // The ideal source stands at the internal node, and its values 1 and 2 are params 1 and 2 of the
  // head row.
  InputCard source = namedCard(w, "S", node, w.name(0, 2).view(), w.name(0, 3).view());
  typedValue(w, source, 1, 0, 1);
  typedValue(w, source, 2, 0, 2);
  if (!w.card(source)) return false;

  // The A card joins the internal node to the feeder's own node over the internal branch.
  InputCard link = namedCard(w, "A", node, w.name(0, 1).view(), branch);
  link.code("T0").value(1, " ").value(2, " ");
  typedValue(w, link, 3, 1, 3);
  // Impedances are in percent of 50·c. With c = 1.1 and rx = 0.1, the fields read 5.500 and 55.00.
  link.fixed(CardField::Value4, kImpedanceBase * c * rx, 3).fixed(CardField::Value5, kImpedanceBase * c, 2);
  if (!w.card(link)) return false;

  // With both ratios at 0.5, the M card would carry 2·0.5−1 = 0 twice, so it is left out.
  if (r0 == 0.5f && x0 == 0.5f) return true;
  InputCard zero = namedCard(w, "M", " ", " ", branch);
  // Each ratio is mapped as 2·r−1, so r0 = 0.75 gives 0.50 and r0 = 1.5 gives 2.00.
  zero.fixed(CardField::Value1, 2.0f * r0 - 1.0f, 2).fixed(CardField::Value2, 2.0f * x0 - 1.0f, 2);
  return w.card(zero);
}

bool plainSource(ExportRun& run, float voltage) {
  DeckWriter& w = run.writer;
  const std::string_view n1 = w.name(0, 1).view();
  const std::string_view n2 = w.name(0, 2).view();
  const std::string_view n3 = w.name(0, 3).view();
  std::vector<int> values;
  std::string_view letter = "S";
  // Cases in order: short-circuit runs give S with params 1 and 2; no voltage gives V with params
  // 3 and 4; blank param 3 gives S; blank param 6 or 7 gives G with three values; otherwise G with
  // five.
  if (shortCircuitRun(run)) {
    values = {1, 2};
  } else if (voltage == 0.0f) {
    letter = "V";
    values = {3, 4};
  } else if (w.param(0, 3).isBlank()) {
    values = {1, 2};
  } else if (w.param(0, 6).isBlank() || w.param(0, 7).isBlank()) {
    letter = "G";
    values = {1, 2, 3};
  } else {
    // The minimum reactive power before the maximum.
    letter = "G";
    values = {1, 2, 3, 7, 6};
  }
  InputCard card = namedCard(w, letter, n1, n2, n3);
  // Card value i+1 takes param values[i] of the head row, so the order of the list is the order on
  // the card.
  for (std::size_t i = 0; i < values.size(); ++i) typedValue(w, card, static_cast<int>(i + 1), 0, values[i]);
  return w.card(card);
}

}  // namespace

// Blanks within the first six characters are kept, so names that differ only after the sixth
// character share one internal name.
std::string internalName(const Name8& name) { return std::string(name.view().substr(0, 6)) + ".0"; }

// Works in two passes. The first looks for feeders that would form the same internal name from the
// same kind of field, in row order. The second looks for any active row that carries the name
// literally. A feeder wins even when a literal holder comes earlier in the table.
std::int32_t internalNameHolder(const ElementTable& t, std::int32_t self, const std::string& internal, int column) {
  const std::int32_t rows = t.rowsInUse < t.capacity() ? t.rowsInUse : t.capacity();
  for (std::int32_t h = 1; h <= rows; ++h)
    if (formsInternalName(t, h, self, internal, column)) return h;
  std::int32_t holder = 0;
  // Once a holder is set, the inner loop stops running, so the first match in row order is kept
  // even though the walk continues to the end.
  forEachActiveRow(t, [&](std::int32_t r, std::int32_t head) {
    for (int c = firstField(column); holder == 0 && c <= lastField(column); ++c)
      if (t.name(r, c).view() == internal) holder = head;
  });
  return holder;
}

std::int32_t InternalNameIndex::holder(const AppState& state, std::int32_t self, const std::string& internal,
                                       int column) {
  const ElementTable& t = state.doc.table;
  // names_ holds only eight-character fields ending in ".0", so any other name falls back to the
  // linear scan.
  if (!endsLikeInternalName(internal)) return internalNameHolder(t, self, internal, column);
  const TableStamp now = TableStamp::of(t, state.exportWork.dataDialogsAccepted);
  // The index is rebuilt whenever the stamp, which includes the count of accepted data dialogs,
  // differs from the one at the last build.
  if (!(stamp_ == now)) {
    feeders_.clear();
    names_.clear();
    const std::int32_t rows = t.rowsInUse < t.capacity() ? t.rowsInUse : t.capacity();
    for (std::int32_t h = 1; h <= rows; ++h) {
      if (!t.isLiveHead(h) || t.typeOf(h) != NET) continue;
      // Every live NET head is added under the first six characters of its node and branch names,
      // whatever its attribute 8 or ratios. formsInternalName filters these at lookup.
      for (int c : {1, 3}) feeders_.add(leadingKey(t.name(h, c).view(), 6), {h, h, c});
    }
    forEachActiveRow(t, [&](std::int32_t r, std::int32_t head) {
      for (int c = 1; c <= 3; ++c)
        if (endsLikeInternalName(t.name(r, c).view())) names_.add(nameKey(t.name(r, c)), {r, head, c});
    });
    feeders_.finish();
    names_.finish();
    stamp_ = now;
  }
  std::int32_t found = 0;
  // Tests run in the same order as internalNameHolder: feeders of the same field kind first, then
  // literal names. The callback returns true once a holder is found.
  feeders_.anyOf(leadingKey(internal, 6), [&](const RowKeyIndex::Entry& e) {
    if (e.tag == column && formsInternalName(t, e.head, self, internal, column)) found = e.head;
    return found != 0;
  });
  if (found != 0) return found;
  names_.anyOf(nameKey(Name8::truncated(internal)), [&](const RowKeyIndex::Entry& e) {
    // The tag holds the name field, so a node name in fields 1 and 2 never matches a branch name
    // in field 3.
    if (e.tag >= firstField(column) && e.tag <= lastField(column) && t.name(e.row, e.tag).view() == internal)
      found = e.head;
    return found != 0;
  });
  return found;
}

bool sourceDataCards(ExportRun& run, std::int32_t) {
  DeckWriter& w = run.writer;
  float voltage = 0.0f;
  float unused = 0.0f;
  float c = 0.0f;
  float sk = 0.0f;
  // All values are read first, and a cancelled dialog or a refused value stops the run with false.
  // Params 3 and 4 of the head and params 1 and 2 of row 1 are only validated, never used here.
  if (!w.requireText(0, kName, 3) || !w.optionalValue(voltage, 0, kParam, 1) ||
      !w.optionalValue(unused, 0, kParam, 3) || !w.optionalValue(unused, 0, kParam, 4) ||
      !w.requiredValue(unused, 1, kParam, 1) || !w.requiredValue(unused, 1, kParam, 2) ||
      !w.requiredValue(c, 1, kParam, 7) || !w.optionalValue(sk, 1, kParam, 3))
    return false;
  // The load flow needs no source without a short-circuit power.
  if (run.kind == KIND_LOADFLOW && sk == 0.0f) return true;

  float factor = c;
  // Without a voltage, a card is written only for a positive short-circuit power and needs R/X.
  // With a voltage, power and R/X are required, and zero-sequence ratios may halve the c-factor.
  if (voltage == 0.0f) {
    if (sk <= 0.0f) return true;
    if (!w.requiredValue(unused, 1, kParam, 4)) return false;
  } else {
    float r0 = 0.0f;
    float x0 = 0.0f;
    if (!w.requiredValue(sk, 1, kParam, 3) || !w.requiredValue(unused, 1, kParam, 4) ||
        !w.optionalValue(r0, 1, kParam, 5) || !w.optionalValue(x0, 1, kParam, 6))
      return false;
    // An impedance-shaped feeder carries half of c, so c = 1.1 is written as 0.550.
    if (impedanceShape(r0, x0)) factor = c * 0.5f;
  }

  InputCard card(" ");
  // Only the branch name identifies the card. Values 1 to 4 are params 1 to 4 of row 1.
  card.name(1, " ").name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  for (int v = 1; v <= 4; ++v) typedValue(w, card, v, 1, v);
  card.fixed(CardField::Value5, factor, 3);
  return w.card(card);
}

bool netSourceCards(ExportRun& run, std::int32_t) {
  DeckWriter& w = run.writer;
  float voltage = 0.0f;
  float unused = 0.0f;
  float r0 = 0.0f;
  float x0 = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 3) || !w.optionalValue(voltage, 0, kParam, 1) ||
      !w.optionalValue(unused, 0, kParam, 3) || !w.optionalValue(unused, 0, kParam, 4) ||
      !w.optionalValue(r0, 1, kParam, 5) || !w.optionalValue(x0, 1, kParam, 6))
    return false;
  // Node and branch names are required in both shapes, because the internal names are built from
  // them.
  return impedanceShape(r0, x0) ? impedanceSource(run, r0, x0) : plainSource(run, voltage);
}

}  // namespace kalviro
