/*
 * Writes the short-circuit deck through a DeckWriter. writeShortCircuitDeck looks for the placed
 * fault, checks the frequency and c factors of control record CTL_RIMO_SHORTCIRCUIT and writes the
 * header card. It then writes the transformer cards and the level blocks from the highest voltage
 * down, and, when no fault is placed, cards for the transformer terminals that nothing else uses.
 * Element values are read relative to the table's current row through requiredValue or
 * optionalValue, and the first false from any writer is passed straight up, which stops the deck.
 * ConnectedTerminals keeps a name index of terminals that is rebuilt only when its TableStamp
 * changes.
 */
#include "external_runs/shortcircuit_deck.h"

#include <algorithm>
#include <cmath>

#include "core/files/five_columns.h"
#include "text/fixed_record.h"
#include "text/form.h"
#include "text/fortran_number.h"
#include "external_runs/loadflow_deck.h"
#include "external_runs/rimo_texts.h"
#include "external_runs/switching_delays.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kMid = ElementField::MidCode;
constexpr std::int32_t kParam = ElementField::Param;
constexpr std::int32_t kCode = ElementField::Code;

// Levels at this voltage or above are never written.
constexpr float kLevelBound = 999.999f;

bool german(const DeckWriter& w) { return w.language() == Language::German; }

// What the blocks need of the run.
struct Run {
  bool twoPole = false;
  ShortCircuitFault fault;
  // The deck stops before any block when this is missing or zero; only the capacitor card of a
  // serial impedance reads it.
  float frequency = 0.0f;
  // When cLow is zero, writeLevelCard uses 1.05 times the level, or the level itself at exactly
  // 0.4 kV; when cHigh is zero it uses 1.1 times the level.
  float cLow = 0.0f;   // c max below 1 kV, 0 when not given
  float cHigh = 0.0f;  // c max above 1 kV
};

// The terminals FIND_CONNECT compares: (row offset, name column).
std::vector<std::pair<std::int32_t, int>> terminalsOf(std::int32_t type) {
  // Two-terminal branches compare name columns 1 and 2 of their head row, a TRF compares column 1
  // of its two rows, and a TR3 compares rows 0, 2 and 4. Any other type gives no terminals, so it
  // never counts as connected.
  switch (type) {
    case LIN:
    case BRK:
    case WDL:
    case SER: return {{0, 1}, {0, 2}};
    case TRF: return {{0, 1}, {1, 1}};
    case TR3: return {{0, 1}, {2, 1}, {4, 1}};
    case GEN:
    case NET:
    case MOT:
    case LOD: return {{0, 1}};
    default: return {};
  }
}

// The nominal voltages of an element kind that decide its level: (row
// offset, parameter).  The first one is the level of the element's card.
std::vector<std::pair<std::int32_t, int>> levelVoltagesOf(std::int32_t type) {
  // A TRF lists both windings, so scanLevel finds levels on both sides, but writeLevelBlocks
  // filters TRF out of the blocks. A TR3 gives none, so its windings add no level.
  switch (type) {
    case BUS:
    case WDL: return {{0, 1}};
    case GEN: return {{1, 3}};
    case MOT: return {{0, 4}};
    case NET: return {{1, 2}};
    case LIN:
    case SER:
    case BRK: return {{0, 6}};
    case TRF: return {{0, 2}, {1, 2}};
    default: return {};
  }
}

// Copies the three name columns of the head row and a blank code; the L, K and C cards start from
// it.
InputCard threeNames(DeckWriter& w, std::string_view letter) {
  InputCard card(letter);
  card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view()).code(" ");
  return card;
}

// ---- fault ------------------------------------------------------------------

bool findFault(DeckWriter& w, ShortCircuitFault& fault) {
  // Reset first, so that a fault found by an earlier call cannot carry over when this search finds
  // none.
  fault = ShortCircuitFault{};
  if (w.state().doc.faults.faultLocationCount <= 0) return true;
  ElementTable& t = w.table();
  for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
    // Only live head rows whose attribute 8 is 0 are searched, the same filter FIND_CONNECT uses.
    if (!t.isLiveHead(h) || t.attr(h, 8) != 0) continue;
    const std::int32_t type = t.typeOf(h);
    // Lines and busbars qualify only with a non-blank name in column 1 of their second row, and
    // the first one in row order wins.
    if ((type != LIN && type != BUS) || t.name(h + 1, 1).isBlank()) continue;
    // Setting curRow makes the row offsets of requiredValue point at this element.
    t.curRow = h;
    const bool line = type == LIN;
    // A line takes its voltage from head parameter 6 and a busbar from parameter 1; a refused
    // value stops the deck.
    if (!w.requiredValue(fault.voltage, 0, kParam, line ? 6 : 1)) return false;
    fault.found = true;
    fault.node = line ? t.name(h + 1, 1) : t.name(h, 1);
    // For example, a stored "rst" becomes "RST", which passes warnFaultType without a warning.
    fault.type = upperAscii(t.param(h + 1, 1).view().substr(0, 5));
    return true;
  }
  // Faults counted but none on an active element: as without a fault.
  return true;
}

void warnFaultType(DeckWriter& w, const std::string& type) {
  // Any other non-blank type is warned about, and the deck still goes on, because warnFaultType
  // returns nothing for the caller to test.
  if (type.starts_with("ABC") || type.starts_with("RST") || trimmedLength(type) == 0) return;
  w.warn(german(w) ? "Kurzschlussberechnung" : "Short circuit calculation",
         german(w) ? "Warnung!\r\rKurzschlussberechnung\rnur f\xFCr 3-polige Fehler!"
                   : "Warning!\r\rShort circuit calculation\ronly for 3-phase faults!");
}

// ---- header -------------------------------------------------------------------

// A number of the control record that the deck needs; blank is 0.
bool controlNumber(DeckWriter& w, std::string_view text, const std::string& field, float& value) {
  if (const auto v = fortran::readReal(text)) {
    value = *v;
    return true;
  }
  // The shown text is trimmed on the right and quoted, so "1,1   " appears as "1,1" in quotes.
  const std::string quoted = "\"" + std::string(trimRight(text)) + "\"";
  w.refuse(german(w) ? field + ": " + quoted + " ist keine Zahl.\rDie Berechnung wurde nicht gestartet."
                     : field + ": " + quoted + " is no number.\rThe calculation was not started.");
  return false;
}

bool writeHeader(DeckWriter& w, const Run& run) {
  const ControlRecord& sc = w.state().doc.control.record(CTL_RIMO_SHORTCIRCUIT);
  InputCard card("*");
  // Columns 2-27: "    B", " 22 B" and blanks: the program's fixed options.
  card.name(1, "    B   ").name(2, " 22 B   ").name(3, " ").code(" ");
  // Value 1 is the raw frequency text, and values 2 and 3 are the first six characters of the two
  // c-factor names.
  card.value(1, sc.param[0].view());
  card.value(2, sc.name[0].view().substr(0, 6)).value(3, sc.name[1].view().substr(0, 6));
  for (int k = 4; k <= 7; ++k) card.value(k, " ");
  // A value 8 that does not fit is refused here and stops the deck.
  if (!w.shortControlParam(card, CardField::Value8, CTL_RIMO_SHORTCIRCUIT, 8)) return false;
  // The topology flag in column 74, left-aligned.
  card.value(9, std::string(sc.flag.view()) + "    ");
  // The card code is the first character of the record's code followed by "2" for two-pole or "0"
  // for three-pole.
  card.cardCode(std::string(1, sc.code[0]) + (run.twoPole ? "2" : "0"));
  return w.card(card, controlFieldName(CTL_RIMO_SHORTCIRCUIT, "header card"));
}

// ---- transformers ---------------------------------------------------------------

// Only the nominal voltage is used here; the rated one is checked.
bool ratioTest(DeckWriter& w, std::int32_t row, float& nominal) {
  // transformerRatioTest fills rated as well, but only the nominal voltage is handed back.
  float rated = 0.0f;
  return transformerRatioTest(w, row, rated, nominal);
}

bool writeTwoWinding(DeckWriter& w) {
  float un1 = 0.0f, un2 = 0.0f, sr = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(1, kName, 1) || !ratioTest(w, 0, un1) || !ratioTest(w, 1, un2) ||
      !w.requiredValue(sr, 0, kParam, 3) || !shortCircuitVoltageTest(w, 0))
    return false;
  // The winding with the higher nominal voltage goes first. For example, 20 kV on row 0 and 110 kV
  // on row 1 give first = 1, so the 110 kV name and voltage lead. Equal voltages keep the row
  // order.
  const std::int32_t first = un2 > un1 ? 1 : 0;
  const std::int32_t other = 1 - first;
  InputCard card("T");
  card.name(1, w.name(first, 1).view()).name(2, w.name(other, 1).view()).name(3, w.name(0, 3).view()).code(" ");
  card.value(1, w.param(first, 1).view()).value(2, w.param(other, 1).view());
  // Values 3 to 5 always come from the head row, whichever winding leads.
  for (int k = 3; k <= 5; ++k) card.value(k, w.param(0, k).view());
  return w.card(card);
}

bool writeThreeWinding(DeckWriter& w) {
  struct Pair {
    const char* letter;
    std::int32_t a;
    std::int32_t b;
  };
  // X joins the windings on rows 0 and 2, Y those on 2 and 4, and Z those on 4 and 0. Each card's
  // parameters come from the row of its first winding.
  constexpr Pair kPairs[] = {{"X", 0, 2}, {"Y", 2, 4}, {"Z", 4, 0}};
  for (const Pair& pair : kPairs) {
    float un = 0.0f, sr = 0.0f;
    // un and sr are fetched only to test the values; the card copies the raw parameter texts.
    if (!w.requireText(pair.a, kName, 1) || !w.requireText(pair.b, kName, 1) || !ratioTest(w, pair.a, un) ||
        !ratioTest(w, pair.b, un) || !w.requiredValue(sr, pair.a, kParam, 3) || !shortCircuitVoltageTest(w, pair.a))
      return false;
    InputCard card(pair.letter);
    card.name(1, w.name(pair.a, 1).view()).name(2, w.name(pair.b, 1).view()).name(3, w.name(0, 3).view());
    card.code(" ").value(1, w.param(pair.a, 1).view()).value(2, w.param(pair.b, 1).view());
    for (int k = 3; k <= 5; ++k) card.value(k, w.param(pair.a, k).view());
    card.value(6, w.param(pair.a, 2).view());
    // A refusal on Y or Z stops the deck after the earlier cards were already written.
    if (!w.card(card)) return false;
  }
  return true;
}

// ---- level blocks -----------------------------------------------------------------

// The highest nominal voltage below `bound` of the active elements; 0 when
// there is none.  Every voltage is fetched as a required value.
bool scanLevel(DeckWriter& w, float bound, float& level) {
  // Each call returns the highest voltage below the bound. With levels 110, 20 and 0.4 kV, the
  // calls from 999.999 yield 110, 20, 0.4 and then 0, which ends the blocks.
  level = 0.0f;
  return forEachCalculatedElement(
      w, [](std::int32_t) { return true; },
      [&](std::int32_t type) {
        for (const auto& [row, p] : levelVoltagesOf(type)) {
          float kv = 0.0f;
          // A refused voltage stops the scan and the deck before its block is written.
          if (!w.requiredValue(kv, row, kParam, p)) return false;
          if (kv < bound && kv > level) level = kv;
        }
        return true;
      });
}

bool writeLevelCard(DeckWriter& w, const Run& run, float un) {
  const ControlRecord& sc = w.state().doc.control.record(CTL_RIMO_SHORTCIRCUIT);
  // A level of 1 kV or more is written as an integer four wide, so 20.5 becomes 20; a lower level
  // keeps one decimal, so 0.4 stays 0.4.
  const std::string part1 =
      (un >= 1.0f ? fortran::writeI(static_cast<std::int64_t>(un), 4) : fortran::writeF(un, 4, 1)) + "-kV-";
  // The level matches the fault only on exact float equality with the fault's voltage.
  const bool faultHere = run.fault.found && run.fault.voltage == un;
  InputCard card("N");
  card.name(1, part1).name(2, german(w) ? "Netz    " : "Net     ");
  card.name(3, faultHere ? run.fault.node.view() : " ").code(" ");
  const int decimals = un <= 1.0f ? 4 : 2;
  card.fixed(CardField::Value1, un, decimals);
  // When the fault is on another level, value 2 stays blank; otherwise c times Un is written. For
  // example, 20 kV without cHigh gives 22.00, and 0.69 kV without cLow gives 0.7245. Exactly 1 kV
  // takes the low branch.
  if (run.fault.found && !faultHere) {
    card.value(2, " ");
  } else {
    float cu = 0.0f;
    if (un <= 1.0f) {
      cu = run.cLow > 0.0f ? run.cLow * un : un == 0.4f ? un : 1.05f * un;
    } else {
      cu = run.cHigh > 0.0f ? run.cHigh * un : 1.1f * un;
    }
    card.fixed(CardField::Value2, cu, decimals);
  }
  // The switching delay is looked up for this level in the control record.
  card.value(3, switchingDelayOf(sc, un)).value(4, " ").value(5, " ");
  card.fixed(CardField::Value6, un, decimals);
  return w.card(card, "Level " + delayLevelText(un) + " kV");
}

bool writeGenerator(DeckWriter& w, const Run& run) {
  float ra = 0.0f, xd = 0.0f, xq = 0.0f, value = 0.0f;
  // Row 1 parameters 1 and 4 are fetched only to check them, and xq on row 4 is required only for
  // the two-pole form.
  if (!w.requireText(0, kName, 1) || !w.requiredValue(ra, 2, kParam, 3) || !w.requiredValue(xd, 3, kParam, 2) ||
      !w.requiredValue(value, 1, kParam, 1) || !w.requiredValue(value, 1, kParam, 4) ||
      (run.twoPole && !w.requiredValue(xq, 4, kParam, 2)))
    return false;
  InputCard card("G");
  card.name(1, w.name(0, 1).view()).name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  card.value(1, w.param(1, 3).view()).value(2, w.param(1, 4).view()).value(3, w.param(1, 5).view());
  if (run.twoPole) {
    card.form(CardField::Value4, xq * 100.0f);
  } else {
    card.value(4, " ");
  }
  card.value(5, w.param(1, 1).view());
  const Param6& machineVoltage = w.param(1, 2);
  // Without a rated machine voltage the nominal system voltage stands in.
  card.value(6, machineVoltage.isBlank() || machineVoltage[0] == '\0' ? w.param(1, 3).view() : machineVoltage.view());
  // Value 7 is the ratio ra over xd, and value 8 is xd in percent with two decimals, so xd = 0.2
  // gives 20.00.
  card.form(CardField::Value7, ra / xd).fixed(CardField::Value8, xd * 100.0f, 2);
  return w.card(card);
}

bool writeMotor(DeckWriter& w) {
  float p = 0.0f, iaIr = 0.0f, pairs = 0.0f, n = 0.0f, ra = 0.0f, rx = 0.0f, value = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requiredValue(p, 0, kParam, 2) || !w.requiredValue(value, 0, kParam, 8) ||
      !w.requiredValue(value, 0, kParam, 5) || !w.requiredValue(iaIr, 0, kParam, 9) ||
      !w.requiredValue(pairs, 0, kParam, 6) || !w.optionalValue(n, 0, kCode, 1) || !w.optionalValue(ra, 1, kParam, 3) ||
      !w.optionalValue(rx, 1, kParam, 9))
    return false;
  InputCard card("A");
  card.name(1, w.name(0, 1).view()).name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  // With no count n the raw power text is copied; otherwise the total power is written, so n = 3
  // and p = 400 give 1200.0, and n = 2 and p = 250 give 500.00.
  if (n == 0.0f) {
    card.value(1, w.param(0, 2).view());
  } else {
    const float total = n * p;
    card.fixed(CardField::Value1, total, total >= 1000.0f ? 1 : 2);
  }
  card.value(2, w.param(0, 8).view()).value(3, w.param(0, 5).view());
  if (n == 0.0f) {
    card.value(4, w.param(0, 6).view());
  } else {
    // The pole value is n times pairs, truncated, so n = 2 and pairs = 2 give 4; a magnitude of
    // 1e15 or more is written as 9999999 instead of being cast.
    const double poles = std::trunc(static_cast<double>(n) * static_cast<double>(pairs));
    card.integer(CardField::Value4, std::fabs(poles) < 1e15 ? static_cast<std::int64_t>(poles) : 9999999);
  }
  card.value(5, " ").value(6, w.param(0, 3).view());
  // An explicit R/X on row 1 parameter 9 wins. Otherwise R/X is computed as z = 1/(Ia/Ir) and x =
  // sqrt(z² − ra²); for example, Ia/Ir = 5 and ra = 0.06 give z = 0.2, x ≈ 0.1908 and R/X ≈
  // 0.3145. A ratio that does not fit six columns is refused.
  if (rx > 0.0f) {
    if (!w.shortParam(card, CardField::Value7, 1, 9)) return false;
  } else if (ra > 0.0f && iaIr > 0.0f) {
    const float z = 1.0f / iaIr;
    const float x = std::sqrt(z * z - ra * ra);
    const FormResult ratio = FORM(ra / x, 6);
    if (!ratio.fits) return w.refuseComputed(w.elementName(w.head()), "A", CardField::Value7);
    if (!w.shortText(card, CardField::Value7, ratio.text, w.elementName(w.head()) + ", R/X")) return false;
  } else {
    card.value(7, " ");
  }
  return w.shortParam(card, CardField::Value8, 0, 9) && w.card(card);
}

bool writeFeeder(DeckWriter& w) {
  float sk = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requiredValue(sk, 1, kParam, 3)) return false;
  InputCard card("F");
  card.name(1, w.name(0, 1).view()).name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  for (int k = 1; k <= 4; ++k) card.value(k, " ");
  // Values 5 and 6 are row 1 parameters 3 and 1, and value 7 is row 1 parameter 4, checked for
  // length.
  card.value(5, w.param(1, 3).view()).value(6, w.param(1, 1).view());
  return w.shortParam(card, CardField::Value7, 1, 4) && w.card(card);
}

// The length of a line section: a section of no length gets the shortest
// length the program accepts, as a fault at node 1 does.
constexpr std::string_view kShortestSection = "1.0E-3";

bool writeLine(DeckWriter& w, const Run& run) {
  float parallel = 0.0f, length = 0.0f, r = 0.0f, x = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.optionalValue(parallel, 0, kMid, 1) ||
      !w.requiredValue(length, 0, kParam, 1) || !w.optionalValue(r, 0, kParam, 2) || !w.optionalValue(x, 0, kParam, 3))
    return false;
  // A count of zero or less becomes 0, a count of 1e6 or more is capped at 1000000 before the
  // cast, and 2.7 truncates to 2.
  const int n = parallel > 0.0f ? (parallel >= 1.0e6f ? 1000000 : static_cast<int>(parallel)) : 0;
  // With n of two or more, r and x are divided by n, so r = 0.12 and n = 2 give 0.0600; otherwise
  // the raw texts are copied.
  auto perLength = [&](InputCard& card) {
    if (n <= 1) {
      card.value(2, w.param(0, 2).view()).value(3, w.param(0, 3).view());
    } else {
      card.fixed(CardField::Value2, r / static_cast<float>(n), 4).fixed(CardField::Value3, x / static_cast<float>(n), 4);
    }
    card.value(4, " ").value(5, " ").value(6, w.param(0, 6).view());
  };

  // A line is the faulted one only when its row 1 name column 1 equals the fault node.
  if (!run.fault.found || !(w.name(1, 1) == run.fault.node)) {
    InputCard card = threeNames(w, "L");
    card.value(1, w.param(0, 1).view());
    perLength(card);
    return w.card(card);
  }

  // The faulted line, split at the fault location.
  float d = 0.0f;
  if (!w.requireText(1, kName, 3)) return false;
  // Both the distance and the length are re-read on each pass. While the line is shorter than the
  // distance, the message is shown and the distance is asked for again; a cancel stops the deck.
  // For example, length 5 and distance 7 ask again.
  for (;;) {
    if (!w.optionalValue(d, 1, kParam, 2) || !w.requiredValue(length, 0, kParam, 1)) return false;
    if (!(length < d)) break;
    faultDistanceTooLarge(w);
    if (!w.askText(1, kParam, 2)) return false;
  }
  // Both sections are named after the first six characters of the head row's name 2, with ".1" and
  // ".2" added.
  const std::string stem(w.name(0, 2).view().substr(0, 6));
  InputCard first("L");
  first.name(1, w.name(0, 1).view()).name(2, run.fault.node.view()).name(3, stem + ".1").code(" ");
  first.value(1, d == 0.0f ? kShortestSection : w.param(1, 2).view());
  perLength(first);
  if (!w.card(first)) return false;

  InputCard second("L");
  second.name(1, run.fault.node.view()).name(2, w.name(0, 2).view()).name(3, stem + ".2").code(" ");
  // The second section is what is left: 5.0 − 1.5 = 3.5 is written as 3.500. A remainder of 100 or
  // more keeps two decimals, and one of 1000 or more keeps one.
  const float rest = length - d;
  if (rest == 0.0f) {
    second.value(1, kShortestSection);
  } else {
    second.fixed(CardField::Value1, rest, rest >= 1000.0f ? 1 : rest >= 100.0f ? 2 : 3);
  }
  perLength(second);
  return w.card(second);
}

bool writeSerialImpedance(DeckWriter& w, const Run& run) {
  float value = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.requiredValue(value, 0, kParam, 6))
    return false;
  for (;;) {
    // When all three row 1 fields are filled, a K card is written. When head parameters 1, 2 and 5
    // are all blank, a capacitor card is written instead. Otherwise the row 1 values are fetched
    // again and the test repeats, so the loop ends only by a card, a refusal, or those blank
    // fields.
    if (!w.param(1, 1).isBlank() && !w.param(1, 2).isBlank() && !w.param(1, 3).isBlank()) {
      for (int k = 1; k <= 3; ++k)
        if (!w.requiredValue(value, 1, kParam, k)) return false;
      if (!w.optionalValue(value, 1, kParam, 4)) return false;
      InputCard card = threeNames(w, "K");
      card.value(1, w.param(1, 1).view()).value(2, w.param(1, 2).view()).value(3, " ");
      // Value 4 takes parameter 4 and value 5 takes parameter 3, in that order.
      card.value(4, w.param(1, 4).view()).value(5, w.param(1, 3).view());
      return w.card(card);
    }
    if (w.param(0, 1).isBlank() && w.param(0, 2).isBlank() && w.param(0, 5).isBlank()) break;
    for (int k = 1; k <= 3; ++k)
      if (!w.requiredValue(value, 1, kParam, k)) return false;
  }
  float c = 0.0f;
  if (!w.requiredValue(c, 0, kParam, 4)) return false;
  // The capacitance is scaled by 1e-9 before the reactance is formed, so f = 50 and c = 1000 give
  // about 3183.1.
  const float xc = 1.0f / (2.0f * kDeckPi * run.frequency * c * 1.0e-9f);
  InputCard card = threeNames(w, "C");
  card.fixed(CardField::Value1, xc, 1);
  for (int k = 2; k <= 5; ++k) card.value(k, " ");
  card.value(6, w.param(0, 6).view());
  return w.card(card);
}

bool writeSwitch(DeckWriter& w, std::int32_t type) {
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2)) return false;
  InputCard card = threeNames(w, "L");
  // A WDL is always closed; any other switch is closed only when parameter 1 reads "1" padded to
  // six columns. A closed switch gets 1.0E-3 and an open one 1.0E+3.
  const bool closed = type == WDL || w.param(0, 1).view() == "1     ";
  card.value(1, " ").value(2, closed ? "1.0E-3" : "1.0E+3").value(3, " ").value(4, " ").value(5, " ");
  // Value 6 is the same voltage parameter that levelVoltagesOf names for the type.
  card.value(6, w.param(0, type == WDL ? 1 : 6).view());
  return w.card(card);
}

bool writeLevelBlocks(DeckWriter& w, const Run& run) {
  float bound = kLevelBound;
  for (;;) {
    float un = 0.0f;
    if (!scanLevel(w, bound, un)) return false;
    // No voltage left below the bound ends the blocks, and so does a NaN.
    if (!(un > 0.0f)) return true;
    w.line("$");
    if (!writeLevelCard(w, run, un)) return false;
    w.ruler();
    const bool written = forEachCalculatedElement(
        w, [](std::int32_t type) { return type != BUS && type != TRF && !levelVoltagesOf(type).empty(); },
        [&](std::int32_t type) {
          const auto [row, p] = levelVoltagesOf(type).front();
          float kv = 0.0f;
          if (!w.requiredValue(kv, row, kParam, p)) return false;
          // An element is written in a block only when its level voltage equals the block's
          // voltage exactly.
          if (kv != un) return true;
          switch (type) {
            case GEN: return writeGenerator(w, run);
            case MOT: return writeMotor(w);
            case NET: return writeFeeder(w);
            case LIN: return writeLine(w, run);
            case SER: return writeSerialImpedance(w, run);
            // BRK and WDL are the types that reach this branch.
            default: return writeSwitch(w, type);
          }
        });
    if (!written) return false;
    // The next scan looks only below this level, so each voltage gets one block.
    bound = un;
  }
}

// ---- fault locations ------------------------------------------------------------

bool writeFaultLocations(DeckWriter& w) {
  const ControlRecord& sc = w.state().doc.control.record(CTL_RIMO_SHORTCIRCUIT);
  w.line("$");
  w.line(german(w) ? "$ Fehlerortkarten" : "$ Fault Location Data");
  // One instance serves the whole section, so its index is built once for as long as the stamp
  // holds.
  ConnectedTerminals connected;
  return forEachCalculatedElement(
      w, [](std::int32_t type) { return type == TRF || type == TR3; },
      [&](std::int32_t type) {
        for (const auto& [row, column] : terminalsOf(type)) {
          const Name8 terminal = w.name(row, column);
          // FIND_CONNECT skips the current row, so the transformer's own other windings never
          // count; a terminal used by any other active element gets no card.
          if (connected.FIND_CONNECT(w.state(), terminal.view())) continue;
          float v = 0.0f;
          if (!w.requiredValue(v, row, kParam, 2)) return false;
          InputCard card("N");
          card.name(1, terminal.view()).name(2, " ").name(3, " ").code(" ");
          card.fixed(CardField::Value1, v, 2);
          // Above 1 kV c is 1.1; at or below it, c is 1.05, except that exactly 0.4 kV is written
          // unchanged. Only the second winding of a TRF gets four decimals.
          if (v > 1.0f) {
            card.fixed(CardField::Value2, 1.1f * v, 2);
          } else {
            const bool secondWinding = type == TRF && row == 1;
            card.fixed(CardField::Value2, v == 0.4f ? v : 1.05f * v, secondWinding ? 4 : 2);
          }
          card.value(3, switchingDelayOf(sc, v));
          if (!w.card(card)) return false;
        }
        return true;
      });
}

}  // namespace

// Shows a stop box with OK only; the caller then asks for the distance again.
void faultDistanceTooLarge(DeckWriter& w) {
  switch (w.language()) {
    case Language::German:
      w.ui().messageBox("Eingabefehler", "Die Fehlerentfernung ist\rgr\xF6sser als die Leitungsl\xE4nge!",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    case Language::French:
      w.ui().messageBox("Erreur entr\xE9" "e", "Distance d\xE9" "faut sup\xE9rieure\r\xE0 la longueur de la ligne!",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    default:
      w.ui().messageBox("Input error", "Fault distance larger\rthan line length!", MessageIcon::Stop,
                        MessageButtons::Ok);
      break;
  }
}

// Scans every row on each call; only live, active head rows other than curRow take part, and names
// are compared after truncation to Name8.
bool FIND_CONNECT(const AppState& state, std::string_view node) {
  const ElementTable& t = state.doc.table;
  const Name8 wanted = Name8::truncated(node);
  for (std::int32_t r = 1; r <= t.rowsInUse; ++r) {
    if (!t.isLiveHead(r) || t.attr(r, 8) != 0 || r == t.curRow) continue;
    for (const auto& [row, column] : terminalsOf(t.typeOf(r)))
      if (t.name(r + row, column).view() == wanted.view()) return true;
  }
  return false;
}

bool ConnectedTerminals::FIND_CONNECT(const AppState& state, std::string_view node) {
  const ElementTable& t = state.doc.table;
  // The stamp combines the table with the count of accepted data dialogs, and the index is rebuilt
  // whenever it differs.
  const TableStamp now = TableStamp::of(t, state.exportWork.dataDialogsAccepted);
  if (!(stamp_ == now)) {
    index_.clear();
    // Rows beyond the capacity are left out, and so is a terminal whose row would pass it; each
    // entry keeps its row, head and column.
    const std::int32_t rows = std::min(t.rowsInUse, t.capacity());
    for (std::int32_t h = 1; h <= rows; ++h) {
      if (!t.isLiveHead(h) || t.attr(h, 8) != 0) continue;
      for (const auto& [row, column] : terminalsOf(t.typeOf(h)))
        if (h + row <= t.capacity()) index_.add(nameKey(t.name(h + row, column)), {h + row, h, column});
    }
    index_.finish();
    stamp_ = now;
  }
  const Name8 wanted = Name8::truncated(node);
  // Each hit is checked again against the current table: the head must still be live, active, not
  // the current row and carry exactly the wanted name.
  return index_.anyOf(nameKey(wanted), [&](const RowKeyIndex::Entry& e) {
    return e.head != t.curRow && t.isLiveHead(e.head) && t.attr(e.head, 8) == 0 &&
           t.name(e.row, e.tag).view() == wanted.view();
  });
}

// Only the stored value "4" padded to eight columns selects the two-pole form.
bool twoPoleShortCircuit(const ControlRecord& shortCircuit) { return shortCircuit.name[2].view() == "4       "; }

bool writeShortCircuitDeck(DeckWriter& w) {
  Run run;
  const ControlRecord& sc = w.state().doc.control.record(CTL_RIMO_SHORTCIRCUIT);
  run.twoPole = twoPoleShortCircuit(sc);
  // The fault search and its warning come before the caption; a refused fault voltage stops the
  // deck before any line is written.
  if (!findFault(w, run.fault)) return false;
  warnFaultType(w, run.fault.type);
  writeDeckCaption(w);

  // A frequency that is missing, unreadable or zero is told in a stop box and stops the deck.
  const std::optional<float> frequency = fortran::readReal(sc.param[0].view());
  if (!frequency || *frequency == 0.0f) {
    const RimoMessage m = missingFrequency(RimoCalculation::ShortCircuit, w.language());
    w.ui().messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
    return false;
  }
  run.frequency = *frequency;
  const std::string names[] = {"name 1", "name 2"};
  // The two c factors are read from name 1 and name 2 of the record; text that is no number is
  // refused there.
  if (!controlNumber(w, sc.name[0].view(), controlFieldName(CTL_RIMO_SHORTCIRCUIT, names[0]), run.cLow) ||
      !controlNumber(w, sc.name[1].view(), controlFieldName(CTL_RIMO_SHORTCIRCUIT, names[1]), run.cHigh) ||
      !writeHeader(w, run))
    return false;

  w.line(german(w) ? "$--- Transformatoren" : "$--- Transformers");
  w.ruler();
  // All transformers are written before any level block.
  if (!forEachCalculatedElement(
          w, [](std::int32_t t) { return t == TRF || t == TR3; },
          [&](std::int32_t t) { return t == TRF ? writeTwoWinding(w) : writeThreeWinding(w); }))
    return false;

  if (!writeLevelBlocks(w, run)) return false;
  // The macro warning comes after the level blocks and before the fault-location section.
  warnAboutMacros(w);
  // Without a fault the program takes every free transformer terminal as
  // a fault location.
  if (!run.fault.found) return writeFaultLocations(w);
  return true;
}

}  // namespace kalviro
