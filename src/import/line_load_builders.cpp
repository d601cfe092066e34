#include "import/line_load_builders.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/app_state.h"
#include "text/fortran_number.h"
#include "import/builder_support.h"
#include "import/card_reader.h"
#include "import/import_macro.h"

namespace kalviro {

namespace {

// A line's branch name as an "M" card names it: all eight characters, or
// the first six for a line of the T equivalent circuit.  Any other
// equivalent circuit, and a blank name, match no card.
bool couplingNamesLine(const ElementTable& t, std::int32_t h, std::string_view card) {
  const Name8& name = t.name(h, 3);
  if (name.isBlank()) return false;
  if (t.code(h).isBlank()) return name == cardColumns(card, 18, 25);
  if (t.code(h) == "T") return name.view().substr(0, 6) == cardColumns(card, 18, 23);
  return false;
}

// Appends a line at its provisional place with node 1 and the branch name
// of the card `from`, node 2 of `to`, and the number of parallel lines
// (a blank before the digit); 0 when the drawing would grow too large.
std::int32_t appendLine(ImportRun& run, std::string_view from, std::string_view to, char parallel) {
  const std::int32_t h = appendImported(run, LIN);
  if (h == 0) return 0;
  ElementTable& t = run.s.doc.table;
  const std::int32_t n = importedCount(run, LIN);
  t.attr(h, 3) = 0;
  setPoint1(t, h, 20, 2 * n);
  setPoint2(t, h, 24, 2 * n);
  t.name(h, 1) = nameColumns(from, 2, 9);
  t.name(h, 2) = nameColumns(to, 10, 17);
  t.name(h, 3) = nameColumns(from, 18, 25);
  t.midcode(h) = Code2::truncated(std::string(" ") + parallel);
  return h;
}

// A line's names and level in the registries.
void registerLine(ImportRun& run, std::int32_t h) {
  const ElementTable& t = run.s.doc.table;
  ADDNAM(run.s.doc, t.name(h, 1).view());
  ADDNAM(run.s.doc, t.name(h, 2).view());
  ADDZWG(run.s.doc, t.name(h, 3).view());
  ADDSPG(run.s.doc, t.param(h, 6).view());
}

// The equivalent circuit of an "L" card's columns 79-80 as the line's code
// holds it: the export writes the T circuit right-aligned (" T"), the code
// field holds it left-aligned ("T ").
Code2 equivalentCircuit(std::string_view card) {
  const Code2 code = codeColumns(card, 79, 80);
  if (code[0] != ' ' || code[1] == ' ') return code;
  return Code2::truncated(std::string(1, code[1]));
}

// A load's connection type from a load card's code columns 26-27: "01"
// (star) gives " 1", "02" (delta) " 2"; a zero stands for a blank.
Code2 connectionType(std::string_view card) {
  Code2 connection = codeColumns(card, 26, 27);
  for (std::size_t i = 0; i < 2; ++i)
    if (connection[i] == '0') connection[i] = ' ';
  return connection;
}

// R0/R1 and X0/X1 of an "M" card, for fields of five columns.
struct ZeroSequenceRatios {
  Param6 r0;
  Param6 x0;
};

std::optional<ZeroSequenceRatios> zeroSequenceRatios(ImportRun& run) {
  Conversion c(run.st.card);
  const ZeroSequenceRatios ratios{c.fiveColumns(28, 33), c.fiveColumns(34, 39)};
  if (c.ok()) return ratios;
  refuseCardWithNote(run, c.reason());
  return std::nullopt;
}

void setZeroSequenceRatios(ElementTable& t, std::int32_t row, int firstParam, const ZeroSequenceRatios& ratios) {
  t.param(row, firstParam) = ratios.r0;
  t.param(row, firstParam + 1) = ratios.x0;
}

// Nominal voltage of element h at `node`, when it has the node and the
// field reads as a non-zero number.
std::optional<float> voltageOf(const ElementTable& t, std::int32_t h, const Name8& node) {
  const auto read = [](const Param6& p) -> std::optional<float> {
    const std::optional<float> v = fortran::readReal(p.view());
    if (v && *v != 0.0f) return v;
    return std::nullopt;
  };
  const std::int32_t type = t.typeOf(h);
  if (type == TRF) {
    if (t.name(h, 1) == node) return read(t.param(h, 2));
    if (t.name(h + 1, 1) == node) return read(t.param(h + 1, 2));
    return std::nullopt;
  }
  bool atNode = false;
  for (const NodeCell& cell : nodeCellsOf(type))
    if (h + cell.rowOffset <= t.capacity() && t.name(h + cell.rowOffset, cell.column) == node) atNode = true;
  if (!atNode) return std::nullopt;
  switch (type) {
    case GEN: return read(t.param(h + 1, 3));
    case BUS: return read(t.param(h, 1));
    case LIN: return read(t.param(h, 6));
    case LOD: return read(t.param(h, 8));
    case NET: return read(t.param(h + 1, 2));
    case SER:
    case BRK: return read(t.param(h, 6));
    case WDL: return read(t.param(h, 1));
    default: return std::nullopt;
  }
}

// The element ADD_IMPED builds for a card of code 0 or another code.
enum class ImpedanceKind { Breaker, Serial, Line, Load };

// The very high resistance to earth that the export writes at the node of
// a transformer winding: "R", the node, code 01, factor 1.0 and 1.0E+6
// ohms, nothing else but the voltage.
bool isWindingEarthCard(std::string_view card, std::int32_t code, float factor, float resistance) {
  return card[0] == 'R' && code == 1 && factor == 1.0f && resistance == 1.0E6f && !blankColumns(card, 2, 9) &&
         blankColumns(card, 10, 25) && blankColumns(card, 40, 57);
}

float numberOf(const Param6& p) { return fortran::readReal(p.view()).value_or(0.0f); }

// Whether transformer h has a winding at `node` that the export earths
// through such a card: a delta winding, or one whose star point has a name.
bool earthsWindingAt(const ElementTable& t, std::int32_t h, const Name8& node) {
  if (t.typeOf(h) == TRF) {
    // The vector group's first letter is the high-voltage winding's.
    const bool secondHigh = numberOf(t.param(h + 1, 2)) > numberOf(t.param(h, 2));
    for (std::int32_t w = 0; w < 2; ++w) {
      if (t.name(h + w, 1) != node) continue;
      const char letter = t.midcode(h)[(w == 1) == secondHigh ? 0 : 1];
      if (letter == 'D' || letter == 'd' || !t.name(h + w, 2).isBlank()) return true;
    }
  } else if (t.typeOf(h) == TR3) {
    for (std::int32_t w = 0; w < 3; ++w) {
      const std::int32_t row = h + 2 * w;
      if (t.name(row, 1) != node) continue;
      const char connection = t.param(row, 8)[0];
      if (connection == 'D' || connection == 'd' || !t.name(row, 2).isBlank()) return true;
    }
  }
  return false;
}

// The transformer winding whose star point is `star`: the first two- or
// three-winding transformer in row order that has one, its winding counted
// from 0.
struct NeutralPoint {
  std::int32_t head = 0;
  int winding = 0;
};

std::optional<NeutralPoint> neutralPointOf(ImportRun& run, const Name8& star) {
  if (star.isBlank()) return std::nullopt;
  const ElementTable& t = run.s.doc.table;
  for (const std::int32_t h : run.st.lookups.headsNamed(t, star)) {
    if (t.row(h).attr[1] <= 0) continue;
    if (t.typeOf(h) == TRF) {
      if (t.name(h, 2) == star) return NeutralPoint{h, 0};
      if (t.name(h + 1, 2) == star) return NeutralPoint{h, 1};
    }
    if (t.typeOf(h) == TR3)
      for (int w = 0; w < 3; ++w)
        if (t.name(h + 2 * w, 2) == star) return NeutralPoint{h, w};
  }
  return std::nullopt;
}

}  // namespace

float importNodeVoltage(const ElementTable& t, const Name8& node) {
  if (node.isBlank()) return 0.0f;
  for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
    const ElementRow& row = t.row(h);
    if (row.attr[1] <= 0 || row.attr[8] != 0) continue;
    if (const std::optional<float> u = voltageOf(t, h, node)) return *u;
  }
  return 0.0f;
}

float importNodeVoltage(const ElementTable& t, const Name8& node, ImportLookups& lookups) {
  for (const std::int32_t h : lookups.headsNamed(t, node)) {
    const ElementRow& row = t.row(h);
    if (row.attr[1] <= 0 || row.attr[8] != 0) continue;
    if (const std::optional<float> u = voltageOf(t, h, node)) return *u;
  }
  return 0.0f;
}

int ADD_LINE(ImportRun& run) {
  if (run.st.card[25] == 'E') {
    refuseCard(run);
    return 0;
  }
  const std::string& card = run.st.card;
  const std::int32_t h = appendLine(run, card, card, card[26]);
  if (h == 0) return 1;
  ElementTable& t = run.s.doc.table;
  t.param(h, 1) = blankColumns(card, 28, 33) ? paramText("1.") : paramColumns(card, 28, 33);
  for (int i = 0; i < 5; ++i) t.param(h, i + 2) = paramColumns(card, 34 + 6 * i, 39 + 6 * i);
  t.param(h, 9) = paramColumns(card, 74, 78);
  t.code(h) = equivalentCircuit(card);
  registerLine(run, h);
  if (GET_LINE(run) != 0) {
    run.st.importFailed = true;
    return 1;
  }
  if (run.st.card[0] != 'M') {
    pushBack(run);
    return 0;
  }
  if (!couplingNamesLine(t, h, run.st.card)) return ADD_KOPP(run);
  const std::optional<ZeroSequenceRatios> ratios = zeroSequenceRatios(run);
  if (!ratios) return 0;
  if (t.code(h) != "T") {
    setZeroSequenceRatios(t, h, 7, *ratios);
    return 0;
  }
  // A line of the T circuit has a ratio card for each of its halves, named
  // "-1" and "-2" after the branch name's first six characters.  The line
  // has one pair of ratios: two cards that agree give it, two that differ
  // stay in the import macro as they are.
  const PushedCard first{run.st.card, run.st.cardSource};
  if (GET_LINE(run) != 0) {
    run.st.importFailed = true;
    return 1;
  }
  if (run.st.card[0] != 'M' || !couplingNamesLine(t, h, run.st.card)) {
    pushBack(run);
    setZeroSequenceRatios(t, h, 7, *ratios);
    return 0;
  }
  Conversion c(run.st.card);
  const ZeroSequenceRatios second{c.fiveColumns(28, 33), c.fiveColumns(34, 39)};
  if (c.ok() && second.r0 == ratios->r0 && second.x0 == ratios->x0) {
    setZeroSequenceRatios(t, h, 7, *ratios);
    return 0;
  }
  refuseCardsWithNote(run, {first.card, run.st.card},
                      c.ok() ? "NULLSYSTEM-VERHAELTNISSE DER T-HAELFTEN VERSCHIEDEN" : c.reason());
  return 0;
}

namespace {

// The joining resistance of a homogeneous line: an "R" card of 1.0E-8
// ohms, nothing but its names and voltage besides.
bool joiningCard(std::string_view card) {
  return card[0] == 'R' && blankColumns(card, 26, 33) && cardColumns(card, 34, 39) == "1.0E-8" &&
         blankColumns(card, 40, 57);
}

std::string stemmed(std::string_view stem, std::string_view suffix) {
  std::string name(stem);
  name.resize(stem.size() <= 5 ? 5 : 6, ' ');
  return name + std::string(suffix);
}

// Whether the cards read so far, the first of them in hand, fit the group
// of a line with Cb'.
bool withCapacitance(const std::vector<PushedCard>& cards) {
  const std::string& first = cards[0].card;
  const std::string_view stem = cardColumns(first, 18, 23);
  const std::string_view voltage = cardColumns(first, 58, 63);
  for (std::size_t i = 1; i < cards.size(); ++i) {
    const std::string& c = cards[i].card;
    const bool fits =
        i == 1   ? c[0] == 'Y' && cardColumns(c, 2, 9) == stemmed(stem, ".B") &&
                     cardColumns(c, 10, 17) == stemmed(stem, ".E") && blankColumns(c, 18, 26) &&
                     cardColumns(c, 58, 63) == voltage
        : i == 2 ? c[0] == ' ' && blankColumns(c, 2, 27)
                 : joiningCard(c) && cardColumns(c, 2, 9) == stemmed(stem, ".E") && !blankColumns(c, 10, 17) &&
                       cardColumns(c, 18, 25) == stemmed(stem, "-2") && cardColumns(c, 58, 63) == voltage;
    if (!fits) return false;
  }
  return true;
}

// The same for the group of a line written phase by phase, whose first
// card is its first "F" card.
bool phaseByPhase(const std::vector<PushedCard>& cards) {
  const std::string_view stem = cardColumns(cards[0].card, 2, 6);
  const auto phase = [&](char p, char end) { return stemmed(stem, std::string{'.', p, end}); };
  for (std::size_t i = 1; i < cards.size(); ++i) {
    const std::string& c = cards[i].card;
    bool fits = false;
    if (i == 1) {
      fits = c[0] == 'F' && cardColumns(c, 2, 9) == phase('R', '2') && cardColumns(c, 10, 17) == phase('S', '2') &&
             cardColumns(c, 18, 25) == phase('T', '2');
    } else if (i == 2) {
      fits = joiningCard(c) && !blankColumns(c, 2, 9) && cardColumns(c, 10, 17) == phase('R', '1') &&
             cardColumns(c, 18, 22) == stem && blankColumns(c, 24, 25) && !blankColumns(c, 18, 25);
    } else if (i <= 5) {
      const char p = "RST"[i - 3];
      fits = c[0] == 'Y' && cardColumns(c, 2, 9) == phase(p, '1') && cardColumns(c, 10, 17) == phase(p, '2') &&
             blankColumns(c, 18, 25) && c[25] == 'E' && cardColumns(c, 27, 63) == cardColumns(cards[3].card, 27, 63);
    } else {
      fits = joiningCard(c) && cardColumns(c, 2, 9) == phase('R', '2') && !blankColumns(c, 10, 17) &&
             blankColumns(c, 18, 25) && cardColumns(c, 58, 63) == cardColumns(cards[2].card, 58, 63);
    }
    if (!fits) return false;
  }
  return true;
}

// A ratio of the ratio card: 1.0001 stands for a blank one.
Param6 ratioText(Conversion& c, std::string_view card, int first) {
  if (trimRight(cardColumns(card, first, first + 5)) == "1.0001") return Param6{};
  return c.fiveColumns(first, first + 5);
}

}  // namespace

bool mayLeadHomogeneousLine(std::string_view card) {
  if (card[0] == 'R') {
    const std::string_view stem = cardColumns(card, 18, 23);
    return joiningCard(card) && !blankColumns(card, 2, 9) && !blankColumns(card, 18, 25) &&
           blankColumns(card, 24, 25) && cardColumns(card, 10, 17) == stemmed(stem, ".B");
  }
  if (card[0] != 'F') return false;
  const std::string_view stem = cardColumns(card, 2, 6);
  return !blankColumns(card, 2, 6) && cardColumns(card, 2, 9) == stemmed(stem, ".R1") &&
         cardColumns(card, 10, 17) == stemmed(stem, ".S1") && cardColumns(card, 18, 25) == stemmed(stem, ".T1");
}

int ADD_HOMOGENEOUS_LINE(ImportRun& run) {
  ImportState& st = run.st;
  const bool capacitance = st.card[0] == 'R';
  const std::size_t count = capacitance ? 4 : 7;
  const auto fits = [&](const std::vector<PushedCard>& cards) {
    return capacitance ? withCapacitance(cards) : phaseByPhase(cards);
  };
  // Read on only while the cards fit, so that the end of the network data
  // is never passed.
  std::vector<PushedCard> cards{PushedCard{st.card, st.cardSource}};
  while (cards.size() < count) {
    if (GET_LINE(run) != 0) return 1;
    cards.push_back(PushedCard{st.card, st.cardSource});
    if (!fits(cards)) break;
  }
  // The line's fields come from the "Y" card (of the first phase) and the
  // cards around it.
  const std::size_t yAt = capacitance ? 1 : 3;
  bool whole = cards.size() == count && fits(cards);
  Param6 r0;
  Param6 x0;
  if (whole) {
    // The export writes these groups only with Co' (and Cb') not zero.
    Conversion c(cards[yAt].card);
    whole = c.real(52 - (capacitance ? 0 : 6), 57 - (capacitance ? 0 : 6)) != 0.0f &&
            (!capacitance || c.real(46, 51) > 0.0f) && c.ok();
    if (capacitance) {
      Conversion ratios(cards[2].card);
      r0 = ratioText(ratios, cards[2].card, 28);
      x0 = ratioText(ratios, cards[2].card, 34);
      whole = whole && ratios.ok();
    }
  }
  if (!whole) {
    std::vector<PushedCard> rest(cards.begin() + 1, cards.end());
    pushBack(run, rest);
    st.card = cards[0].card;
    st.cardSource = cards[0].source;
    if (capacitance) return ADD_IMPED(run, 'R');
    writeMacroLine(run, st.card);
    return 0;
  }

  const std::string& y = cards[yAt].card;
  const std::string& from = cards[capacitance ? 0 : 2].card;
  const std::string& to = cards[capacitance ? 3 : 6].card;
  const std::int32_t h = appendLine(run, from, to, y[26]);
  if (h == 0) return 1;
  ElementTable& t = run.s.doc.table;
  for (int i = 0; i < 3; ++i) t.param(h, i + 1) = paramColumns(y, 28 + 6 * i, 33 + 6 * i);
  if (capacitance) {
    t.param(h, 4) = paramColumns(y, 46, 51);
    t.param(h, 5) = paramColumns(y, 52, 57);
    t.param(h, 7) = r0;
    t.param(h, 8) = x0;
  } else {
    t.param(h, 5) = paramColumns(y, 46, 51);
  }
  t.param(h, 6) = paramColumns(y, 58, 63);
  t.code(h) = Code2::truncated("H");
  registerLine(run, h);
  return 0;
}

int ADD_KOPP(ImportRun& run) {
  const std::string& card = run.st.card;
  if (!blankColumns(card, 2, 9) || !blankColumns(card, 10, 17)) {
    refuseCard(run);
    return 0;
  }
  ElementTable& t = run.s.doc.table;
  const Name8 branch = nameColumns(card, 18, 25);
  bool matched = false;
  std::optional<ZeroSequenceRatios> ratios;
  // The lines and transformers the card could name, in row order.
  std::vector<std::int32_t> named = run.st.lookups.headsNamed(t, branch);
  const std::vector<std::int32_t>& tLines = run.st.lookups.tLinesLeading(t, cardColumns(card, 18, 23));
  named.insert(named.end(), tLines.begin(), tLines.end());
  std::sort(named.begin(), named.end());
  named.erase(std::unique(named.begin(), named.end()), named.end());
  for (const std::int32_t h : named) {
    if (std::as_const(t).row(h).attr[1] == 0) continue;
    const std::int32_t type = t.typeOf(h);
    const bool line = type == LIN && couplingNamesLine(t, h, card);
    if (!line && !(type == TRF && !branch.isBlank() && t.name(h, 3) == branch)) continue;
    if (!ratios && !(ratios = zeroSequenceRatios(run))) return 0;
    setZeroSequenceRatios(t, h, line ? 7 : 8, *ratios);
    matched = true;
  }
  if (!matched) refuseCard(run);
  return 0;
}

int ADD_LOAD(ImportRun& run) {
  const std::string& card = run.st.card;
  Conversion c(card);
  float p = c.real(28, 33);
  float q = c.real(34, 39);
  float m = c.real(40, 45);
  if (m == 0.0f) m = 1.0f;
  p *= m;
  q *= m;
  const Param6 active = c.form6(p);
  const Param6 reactive = c.form6(q);
  if (!c.ok()) {
    refuseCardWithNote(run, c.reason());
    return 0;
  }
  ElementTable& t = run.s.doc.table;
  const Name8 branch = nameColumns(card, 18, 25);
  for (const std::int32_t h : run.st.lookups.sourcesNamed(t, run.st.sources, branch)) {
    const std::int32_t type = t.typeOf(h);
    if ((type != NET && type != GEN) || branch.isBlank() || t.name(h, 3) != branch) continue;
    t.name(h, 1) = nameColumns(card, 2, 9);
    if (type == NET) t.name(h, 2) = nameColumns(card, 10, 17);
    t.param(h, 3) = active;
    t.param(h, 4) = reactive;
    ADDNAM(run.s.doc, t.name(h, 1).view());
    return 0;
  }
  const std::int32_t h = appendImported(run, LOD);
  if (h == 0) return 1;
  const std::int32_t n = importedCount(run, LOD);
  t.attr(h, 3) = 0;
  setPoint1(t, h, 0, 0);
  setPoint2(t, h, 26, 5 * (n - 1) + 2);
  t.name(h, 1) = nameColumns(card, 2, 9);
  t.name(h, 2) = nameColumns(card, 10, 17);
  t.name(h, 3) = branch;
  t.midcode(h) = connectionType(card);
  t.param(h, 1) = active;
  t.param(h, 2) = reactive;
  t.param(h, 4) = paramColumns(card, 46, 51);
  t.param(h, 5) = paramColumns(card, 52, 57);
  t.param(h, 6) = paramColumns(card, 58, 63);
  t.param(h, 9) = paramText(std::string(1, card[0]));
  ADDNAM(run.s.doc, t.name(h, 1).view());
  ADDZWG(run.s.doc, t.name(h, 3).view());
  ADDSPG(run.s.doc, t.param(h, 8).view());
  return 0;
}

int ADD_IMPED(ImportRun& run, char letter) {
  const std::string& card = run.st.card;
  // The circuit of a load, as the export chooses its letter: "A" (R and X)
  // and "D" (R and C) in series, "P" and "B" in parallel.
  char circuit = ' ';
  switch (letter) {
    case 'C': case 'R': case 'X': circuit = ' '; break;
    case 'A': case 'D': circuit = 'S'; break;
    case 'B': case 'P': circuit = 'P'; break;
    default: refuseCard(run); return 0;
  }
  // The letters whose value in columns 40-45 is a capacitance.
  const bool capacitive = letter == 'B' || letter == 'C' || letter == 'D';
  Conversion c(card);
  float f = c.real(28, 33);
  if (f == 0.0f) f = 1.0f;
  const std::int32_t code = c.whole(26, 27);
  const float r = c.real(34, 39) * f;
  if (!c.ok()) {
    refuseCardWithNote(run, c.reason());
    return 0;
  }
  ElementTable& t = run.s.doc.table;

  if (isWindingEarthCard(card, code, f, r)) {
    // A transformer's own earth resistance: the transformer carries it (the
    // export writes it again from its data), or it stays with the cards of
    // a transformer group kept in the macro.
    const Name8 node = nameColumns(card, 2, 9);
    bool carried = false;
    for (const std::int32_t h : run.st.lookups.headsNamed(t, node))
      carried = carried || (std::as_const(t).isLiveHead(h) && earthsWindingAt(t, h, node));
    if (carried) return 0;
    if (std::find(run.st.keptGroupNodes.begin(), run.st.keptGroupNodes.end(), node) != run.st.keptGroupNodes.end()) {
      refuseCard(run);
      return 0;
    }
  }

  if (code == 3 || code == 4) {
    // The neutral earthing impedance of a transformer winding whose star
    // point is the card's node, with its earthing node when it is not
    // earthed directly and, for a two-winding transformer, its branch name.
    // A card that is no such impedance (a branch between two nodes that
    // are no star point and its earthing node, such as a fault branch) is
    // refused for that before its values are converted: a value that has
    // no room in the transformer's fields is no reason for it.
    if (blankColumns(card, 58, 63)) {
      refuseCard(run);
      return 0;
    }
    const std::optional<NeutralPoint> neutral = neutralPointOf(run, nameColumns(card, 2, 9));
    if (!neutral) {
      refuseCard(run);
      return 0;
    }
    const float x = c.real(40, 45) * f;
    const Param6 r6 = c.form6(r);
    const Param6 x6 = c.form6(x);
    const Name8 r8 = c.form8(r);
    const Name8 x8 = c.form8(x);
    if (!c.ok()) {
      refuseCardWithNote(run, c.reason());
      return 0;
    }
    const std::int32_t h = neutral->head;
    if (t.typeOf(h) == TRF) {
      // The side by the nominal voltages, winding 1 on a tie.
      const bool secondHigh = numberOf(t.param(h + 1, 2)) > numberOf(t.param(h, 2));
      t.midcode(h + 2) = Code2::truncated((neutral->winding == 0) != secondHigh ? "OS" : "US");
      t.name(h + 2, 1) = nameColumns(card, 10, 17);
      t.name(h + 2, 3) = nameColumns(card, 18, 25);
      t.param(h + 2, 1) = r6;
      t.param(h + 2, 2) = x6;
    } else {
      const std::int32_t zero = h + 2 * neutral->winding + 1;
      t.name(zero, 1) = nameColumns(card, 10, 17);
      t.name(zero, 2) = r8;
      t.name(zero, 3) = x8;
    }
    return 0;
  }

  ImpedanceKind kind = ImpedanceKind::Load;
  if (code == 0) {
    // A serial impedance of R and C is a "B" card; a parallel circuit
    // between two nodes is no element of the drawing.
    if (letter == 'P') {
      refuseCard(run);
      return 0;
    }
    const double rd = r;
    if (blankColumns(card, 40, 45) && blankColumns(card, 52, 57) && (rd >= 1.0E6 || rd <= 1.0E-6))
      kind = ImpedanceKind::Breaker;
    else if (f == 1.0f)
      kind = ImpedanceKind::Serial;
    else
      kind = capacitive ? ImpedanceKind::Serial : ImpedanceKind::Line;
  }

  // The values of a serial impedance or a load: copied as they stand with
  // a factor of 1, else read and scaled.
  const bool scaled = f != 1.0f;
  const auto scaledValue = [&](int first, int last) {
    return scaled ? c.form6(c.real(first, last) * f) : paramColumns(card, first, last);
  };
  // The load's capacitance (PARAM 7) has five columns in the drawing file.
  const auto scaledFive = [&](int first, int last) {
    return scaled ? c.form5(c.real(first, last) * f) : c.fiveColumns(first, last);
  };
  std::int32_t type = LOD;
  Param6 values[9];
  switch (kind) {
    case ImpedanceKind::Breaker:
      type = BRK;
      values[0] = paramText(static_cast<double>(r) >= 1.0E6 ? "0" : "1");
      break;
    case ImpedanceKind::Serial:
      type = SER;
      values[0] = scaledValue(34, 39);
      values[capacitive ? 3 : 1] = scaledValue(40, 45);
      values[4] = scaledValue(52, 57);
      break;
    case ImpedanceKind::Line:
      type = LIN;
      values[0] = paramColumns(card, 28, 33);
      values[1] = paramColumns(card, 34, 39);
      values[2] = paramColumns(card, 40, 45);
      break;
    case ImpedanceKind::Load: {
      type = LOD;
      if (!scaled && !blankColumns(card, 58, 63)) {
        values[3] = paramColumns(card, 34, 39);
        if (capacitive)
          values[6] = c.fiveColumns(40, 45);
        else
          values[4] = paramColumns(card, 40, 45);
        values[5] = paramColumns(card, 52, 57);
      } else if (!scaled) {
        const float u = importNodeVoltage(t, nameColumns(card, 2, 9), run.st.lookups);
        if (u > 0.0f) {
          const float rr = c.real(34, 39);
          const float xx = c.real(40, 45);
          float k = c.real(46, 51);
          if (k == 0.0f) k = 1.0f;
          const float tt = k * u;
          values[3] = c.form6(rr / (tt * tt));
          if (capacitive)
            values[6] = c.form5(xx / (tt * tt) / 314.159f * 1.0E9f);
          else
            values[4] = c.form6(xx / (tt * tt));
        }
      } else {
        values[3] = scaledValue(34, 39);
        if (capacitive)
          values[6] = scaledFive(40, 45);
        else
          values[4] = scaledValue(40, 45);
        values[5] = scaledValue(52, 57);
      }
      break;
    }
  }
  // A load's nominal voltage (PARAM 8) has five columns in the drawing file.
  const Param6 voltage = type == LOD ? c.fiveColumns(58, 63) : paramColumns(card, 58, 63);
  if (!c.ok()) {
    refuseCardWithNote(run, c.reason());
    return 0;
  }

  const std::int32_t h = appendImported(run, type);
  if (h == 0) return 1;
  const std::int32_t n = importedCount(run, type);
  t.attr(h, 3) = 0;
  switch (type) {
    case BRK: setPoint1(t, h, 0, 0); setPoint2(t, h, 35, 2 * n); break;
    case SER: setPoint1(t, h, 0, 0); setPoint2(t, h, 28, 3 * (n - 1) + 2); break;
    case LIN: setPoint1(t, h, 20, 2 * n); setPoint2(t, h, 24, 2 * n); break;
    default: setPoint1(t, h, 0, 0); setPoint2(t, h, 26, 5 * (n - 1) + 2); break;
  }
  t.name(h, 1) = nameColumns(card, 2, 9);
  t.name(h, 2) = nameColumns(card, 10, 17);
  t.name(h, 3) = nameColumns(card, 18, 25);
  for (int i = 0; i < 9; ++i)
    if (!values[i].isBlank()) t.param(h, i + 1) = values[i];
  if (type == LOD) {
    t.midcode(h) = connectionType(card);
    t.param(h, 8) = voltage;
    t.param(h, 9) = paramText("I");
    t.code(h) = Code2::truncated(std::string(1, circuit));
  } else {
    t.param(h, 6) = voltage;
  }
  ADDNAM(run.s.doc, t.name(h, 1).view());
  if (type != LOD) ADDNAM(run.s.doc, t.name(h, 2).view());
  ADDZWG(run.s.doc, t.name(h, 3).view());
  ADDSPG(run.s.doc, (type == LOD ? t.param(h, 8) : t.param(h, 6)).view());
  return 0;
}

}  // namespace kalviro
