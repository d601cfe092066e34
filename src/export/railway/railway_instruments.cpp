/*
 * Writes the railway cards of each instrument transformer element and keeps the internal-name
 * stems of all such elements apart. railwayInstrumentCards first makes every needed name and value
 * present (a data dialog may ask for it), then checks the stems, then writes the current
 * transformer. It writes the voltage transformer only when the second page names a branch,
 * checking stems again first. stemClash either scans instrumentStems on each call or asks an
 * InstrumentStemIndex, which rebuilds its six-character index only when the table stamp changes.
 */
#include "export/railway/railway_instruments.h"

#include <array>
#include <string>
#include <vector>

#include "export/network_file/machine_fields.h"
#include "export/network_file/network_fields.h"
#include "export/railway/railway_lines.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;
constexpr std::int32_t kCode = ElementField::Code;

// Resistance of a closed tie: each model is joined to its outside nodes through branches of this
// value.
constexpr std::string_view kClosed = "1.0E-6";

// A card with letter, three names, code and values 1.. as given; it ends
// after the last value given.
bool card(DeckWriter& w, std::string_view letter, std::string_view n1, std::string_view n2, std::string_view n3,
          std::string_view code, std::initializer_list<std::string_view> values) {
  InputCard c(letter);
  c.name(1, n1).name(2, n2).name(3, n3).code(code);
  // Values are numbered by position, and empty strings still take a field: {"", kClosed, "", "",
  // "", un} puts kClosed in field 2 and un in field 6.
  int n = 1;
  for (std::string_view v : values) c.value(n++, v);
  return w.card(c);
}

// A card listing three nodes; it ends after them.
bool nodeCard(DeckWriter& w, const std::string& n1, const std::string& n2, const std::string& n3) {
  InputCard c("F");
  c.name(1, n1).name(2, n2).name(3, n3);
  return w.card(c);
}

// The stems B and VB of this element must differ from each other and from
// those of every other instrument transformer in their first six
// characters.
bool stemsApart(ExportRun& run) {
  DeckWriter& w = run.writer;
  // The element's own head goes to the refusal as the second place when B and VB clash with each
  // other.
  const std::int32_t head = w.head();
  // substr(0, 6) keeps names shorter than six characters whole. For example, "TRAFO1A" and
  // "TRAFO1B" both give "TRAFO1" and are refused.
  if (!w.name(1, 3).isBlank() && w.name(0, 3).view().substr(0, 6) == w.name(1, 3).view().substr(0, 6))
    return refuseRailwayMerge(w, w.name(0, 3).trimmed(), head, w.name(1, 3).trimmed(), 6);
  // Other elements are searched through the run's index when it has one, otherwise by a full scan.
  const std::optional<StemClash> clash =
      stemClash(run.state, head, run.instrumentStems);
  if (clash) return refuseRailwayMerge(w, clash->own.trimmed(), clash->other.head, clash->other.name.trimmed(), 6);
  return true;
}

// The stems of the instrument transformer at `self`: B, and VB when given.
std::vector<Name8> ownStems(const ElementTable& t, std::int32_t self) {
  // Row self + 1 is the element's second page, which holds VB.
  std::vector<Name8> own{t.name(self, 3)};
  if (!t.name(self + 1, 3).isBlank()) own.push_back(t.name(self + 1, 3));
  return own;
}

bool currentTransformer(DeckWriter& w) {
  const auto P = [&](int column) { return w.param(0, column).view(); };
  const std::string_view b = w.name(0, 3).view();
  const auto B = [&](std::string_view suffix) { return suffixedName(b, suffix); };
  // The generator side is node 1 when the code reads as the number 1.
  const bool generatorAtOne = wholeNumberOf(w.code(0).view()) == 1;
  const std::string_view g = w.name(0, generatorAtOne ? 1 : 2).view();
  const std::string_view o = w.name(0, generatorAtOne ? 2 : 1).view();
  const std::string_view un = P(1);
  // With field 9 blank, the two secondary resistances get an empty third name.
  const bool secondaryNamed = !w.param(0, 9).isBlank();
  const auto SB = [&](std::string_view suffix) {
    return secondaryNamed ? suffixedName(P(9), suffix) : std::string();
  };
  // The && chain stops at the first card that fails, so a refused card leaves the rest of this
  // element unwritten.
  return nodeCard(w, B(".D"), B(".E"), B(".F")) && nodeCard(w, B(".G"), B(".H"), B(".I")) &&
         nodeCard(w, B(".U"), B(".V"), B(".W")) &&
         card(w, "R", suffixedName(g, ".U"), B(".D"), B(".U"), "04", {"", kClosed, "", "", "", un}) &&
         card(w, "R", suffixedName(g, ".V"), B(".E"), B(".V"), "04", {"", kClosed, "", "", "", un}) &&
         card(w, "R", B(".G"), suffixedName(o, ".U"), "", "04", {"", kClosed, "", "", "", un}) &&
         card(w, "R", B(".H"), suffixedName(o, ".V"), "", "04", {"", kClosed, "", "", "", un}) &&
         card(w, "T", B(".D"), B(".G"), "", "ct", {P(5), un, ".01   ", P(6)}) &&
         card(w, "T", B(".U"), "", "", "", {P(4), un}) &&
         card(w, "X", B(".U"), "", B(".X"), "04", {"1.0E+3", "", P(8), "", "", un}) &&
         card(w, "X", B(".V"), "", B(".Y"), "04", {"1.0E+3", "", P(8), "", "", un}) &&
         card(w, "R", B(".U"), "", SB(".U"), "04", {"", P(7), "", "", "", un}) &&
         card(w, "R", B(".V"), "", SB(".V"), "04", {"", P(7), "", "", "", un});
}

bool voltageTransformer(DeckWriter& w) {
  const std::string_view vb = w.name(1, 3).view();
  const auto VB = [&](std::string_view suffix) { return suffixedName(vb, suffix); };
  // Primary node and Un come from the first page; the secondary node NS and Us come from the
  // second.
  const std::string_view n1 = w.name(0, 1).view();
  const std::string_view ns = w.name(1, 2).view();
  const std::string_view un = w.param(0, 1).view();
  const std::string_view us = w.param(1, 2).view();
  return card(w, "R", suffixedName(n1, ".U"), VB(".U"), "", "04", {"", kClosed, "", "", "", un}) &&
         card(w, "U", VB(".U"), "", "", "", {un, un, "1000. ", ".001  "}) &&
         card(w, " ", VB(".X"), "", "", "", {us, un}) &&
         card(w, "R", suffixedName(n1, ".V"), VB(".V"), "", "04", {"", kClosed, "", "", "", un}) &&
         card(w, "U", VB(".V"), "", "", "", {un, un, "1000. ", ".001  "}) &&
         card(w, " ", VB(".Y"), "", "", "", {us, un}) &&
         card(w, "R", VB(".X"), suffixedName(ns, ".U"), "", "04", {"", kClosed, "", "", "", un}) &&
         card(w, "R", VB(".Y"), suffixedName(ns, ".V"), "", "04", {"", kClosed, "", "", "", un});
}

}  // namespace

std::vector<InstrumentStem> instrumentStems(const AppState& s) {
  std::vector<InstrumentStem> out;
  const ElementTable& t = s.doc.table;
  // The bound h + 1 <= rowsInUse guarantees that the second page row read below exists.
  for (std::int32_t h = 1; h + 1 <= t.rowsInUse; ++h) {
    // Rows that are not live heads, are not WDL, or whose attribute 8 is nonzero give no stems.
    if (!t.isLiveHead(h) || t.typeOf(h) != WDL || t.attr(h, 8) != 0) continue;
    for (std::int32_t page : {0, 1})
      if (!t.name(h + page, 3).isBlank()) out.push_back({t.name(h + page, 3), h});
  }
  return out;
}

bool railwayInstrumentCards(ExportRun& run, std::int32_t type) {
  // Other types write nothing and let the run go on.
  if (type != WDL) return true;
  DeckWriter& w = run.writer;
  const bool german = run.state.language() == Language::German;
  w.comment(german ? "    Stromwandler" : "    Current Transformers");
  // Each require call may open a dialog; false means the user cancelled. The run then stops before
  // any card is written.
  if (!w.requireText(0, kName, 3) || !w.requireText(0, kName, 1) || !w.requireText(0, kName, 2)) return false;
  float value = 0.0f;
  // value only receives the check's result; the cards use the fields as typed.
  for (int column : {1, 4, 5, 6, 7, 8})
    if (!w.requiredValue(value, 0, kParam, column)) return false;
  if (!w.requiredValue(value, 0, kCode, 0)) return false;
  if (!stemsApart(run) || !currentTransformer(w)) return false;

  w.comment(german ? "    Spannungswandler" : "    Voltage Transformers");
  // The voltage-transformer heading is written even when this element has none.
  if (w.name(1, 3).isBlank()) return true;
  if (!w.requireText(1, kName, 2) || !w.requiredValue(value, 1, kParam, 2)) return false;
  // A dialog may have given the voltage transformer its branch name only
  // now; its stem is checked with the fields as they stand.
  return stemsApart(run) && voltageTransformer(w);
}

std::optional<std::size_t> InstrumentStemIndex::firstOther(const AppState& s, std::int32_t self, const Name8& name) {
  const TableStamp now = TableStamp::of(s.doc.table, s.exportWork.dataDialogsAccepted);
  // The stamp covers the table and the count of accepted dialogs, so a name entered through a
  // dialog forces a rebuild.
  if (!(stamp_ == now)) {
    stems_ = instrumentStems(s);
    byLead_.clear();
    for (std::size_t i = 0; i < stems_.size(); ++i)
      byLead_.add(leadingKey(stems_[i].name.view(), 6), {static_cast<std::int32_t>(i), stems_[i].head, 0});
    // The index must be finished before anyOf is used on it.
    byLead_.finish();
    stamp_ = now;
  }
  std::optional<std::size_t> found;
  // Returning true stops the walk at the first entry anyOf offers whose head is not self; this
  // element's own entries are passed over.
  byLead_.anyOf(leadingKey(name.view(), 6), [&](const RowKeyIndex::Entry& e) {
    if (e.head != self) found = static_cast<std::size_t>(e.row);
    return found.has_value();
  });
  return found;
}

std::optional<StemClash> stemClash(const AppState& s, std::int32_t self, InstrumentStemIndex* index) {
  const std::vector<Name8> own = ownStems(s.doc.table, self);
  if (index == nullptr) {
    for (const InstrumentStem& other : instrumentStems(s)) {
      if (other.head == self) continue;
      for (const Name8& mine : own)
        if (mine.view().substr(0, 6) == other.name.view().substr(0, 6)) return StemClash{mine, other};
    }
    return std::nullopt;
  }
  // The first other in their order; of two own stems meeting the same
  // other, B.
  std::optional<StemClash> clash;
  std::optional<std::size_t> first;
  for (const Name8& mine : own) {
    const std::optional<std::size_t> place = index->firstOther(s, self, mine);
    // Only a strictly smaller place replaces the earlier one, so when B and VB meet the same other
    // stem, B is reported.
    if (place && (!first || *place < *first)) {
      first = place;
      clash = StemClash{mine, index->stem(*place)};
    }
  }
  return clash;
}

}  // namespace kalviro
