/*
 * Writes the load-flow deck: the three caption lines, the header card, then one section per kind
 * of element, in a fixed order. Each section writes its heading and ruler and then walks the live,
 * calculation-active elements of that kind through forEachCalculatedElement. Each element's writer
 * first checks its fields through the DeckWriter typed access, which may open the data dialog. It
 * then fills an InputCard from the stored field texts or from computed numbers and hands the card
 * to DeckWriter::card. A cancelled dialog or a refused value makes the writer return false. That
 * false climbs straight out of writeLoadflowDeck, so no further section is written.
 */
#include "external_runs/loadflow_deck.h"

#include <cmath>

#include "core/files/five_columns.h"
#include "text/form.h"

namespace kalviro {

namespace {

// The field kinds passed to the typed access, naming which part of the element's rows a check
// reads.
constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kMid = ElementField::MidCode;
constexpr std::int32_t kParam = ElementField::Param;
constexpr std::int32_t kCode = ElementField::Code;

bool german(const DeckWriter& w) { return w.language() == Language::German; }

void heading(DeckWriter& w, std::string_view germanText, std::string_view englishText) {
  w.line(german(w) ? germanText : englishText);
}

// A whole number of parallel systems from a number read as a real, cut
// towards zero; the bounds keep an absurd entry from overflowing.
int wholeCount(float n) {
  // The negated test also catches NaN, so NaN, zero and negatives all give 0. For example 2.7
  // gives 2, and 1.0e7 is capped at 1000000.
  if (!(n > 0.0f)) return 0;
  return n >= 1.0e6f ? 1000000 : static_cast<int>(n);
}

// ---- header -------------------------------------------------------------

bool writeHeader(DeckWriter& w) {
  // Parameters 1 to 6 of the load-flow control record go in as written. Parameters 7 to 9 land in
  // five-column fields, so shortControlParam may refuse them. In that case no header card is
  // written and the deck stops.
  const ControlRecord& lf = w.state().doc.control.record(CTL_RIMO_LOADFLOW);
  InputCard card("T");
  card.name(1, " ").name(2, lf.name[1].view()).name(3, "CHECK").code(lf.code.view());
  for (int k = 1; k <= 6; ++k) card.value(k, lf.param[static_cast<std::size_t>(k - 1)].view());
  for (int k = 7; k <= 9; ++k)
    if (!w.shortControlParam(card, valueField(k), CTL_RIMO_LOADFLOW, k)) return false;
  return w.card(card, controlFieldName(CTL_RIMO_LOADFLOW, "header card"));
}

// ---- section 1 and 2: generators and feeders ------------------------------

bool writeGenerator(DeckWriter& w) {
  float u = 0.0f;
  float unused = 0.0f;
  // The values read into `unused` are only checked as numbers here; the card later copies their
  // stored texts, not the floats.
  if (!w.requireText(0, kName, 1) || !w.optionalValue(u, 0, kParam, 1) || !w.optionalValue(unused, 0, kParam, 3) ||
      !w.optionalValue(unused, 0, kParam, 4) || !w.optionalValue(unused, 1, kParam, 3))
    return false;
  // The card letter follows the data. A blank or zero voltage gives "V", a voltage with parameter
  // 3 filled gives "G", and a voltage without it gives "S".
  const char* letter = u == 0.0f ? "V" : !w.param(0, 3).isBlank() ? "G" : "S";
  InputCard card(letter);
  card.name(1, w.name(0, 1).view()).name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  if (*letter == 'V') {
    card.value(1, w.param(0, 3).view()).value(2, w.param(0, 4).view()).value(3, " ");
  } else {
    card.value(1, *letter == 'G' ? w.param(0, 3).view() : " ").value(2, " ");
    // The computed voltage percentage is written with two decimals; for example u = 1.05 gives
    // 105.00. If it is too wide for its columns, the card is refused.
    card.fixed(CardField::Value3, u * 100.0f, 2);
  }
  // Only the S card takes parameter 2 as value 4; every letter takes row 1 parameter 3 as value 6.
  card.value(4, *letter == 'S' ? w.param(0, 2).view() : " ").value(5, " ").value(6, w.param(1, 3).view());
  return w.card(card);
}

// Chooses the same letters as writeGenerator, but only the S card gets values 4 to 6, and its
// value 6 comes from row 1 parameter 1.
bool writeFeeder(DeckWriter& w) {
  float u = 0.0f;
  float unused = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.optionalValue(u, 0, kParam, 1) || !w.optionalValue(unused, 0, kParam, 3) ||
      !w.optionalValue(unused, 0, kParam, 4))
    return false;
  InputCard card(u == 0.0f ? "V" : !w.param(0, 3).isBlank() ? "G" : "S");
  card.name(1, w.name(0, 1).view()).name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  if (u == 0.0f) {
    // A feeder's V and G cards carry no voltage.
    card.value(1, w.param(0, 3).view()).value(2, w.param(0, 4).view());
  } else if (!w.param(0, 3).isBlank()) {
    card.value(1, w.param(0, 3).view()).value(2, " ").fixed(CardField::Value3, u * 100.0f, 2);
  } else {
    // Only the S branch demands a non-zero voltage through the dialog; the other branches take u
    // as already read.
    if (!w.requiredValue(u, 0, kParam, 1)) return false;
    card.value(1, " ").value(2, " ").fixed(CardField::Value3, u * 100.0f, 2);
    card.value(4, w.param(0, 2).view()).value(5, " ").value(6, w.param(1, 1).view());
  }
  return w.card(card);
}

// ---- section 3: transformers ------------------------------------------------

enum class TapControl { None, On, Off };

// Only the exact eight-character texts match. A blank or any other entry means no regulator card.
TapControl tapControl(const Name8& text) {
  if (text.view() == "1       ") return TapControl::On;
  if (text.view() == "0       ") return TapControl::Off;
  return TapControl::None;
}

// The tap changer's control node is not a node of the transformer: the run
// cannot go on.  English in every language, as users know it.
void refuseControlNode(DeckWriter& w, int windings) {
  // The message uses "\r" as its line break, and the transformer's name is shown trimmed.
  std::string text = "Transformer " + std::string(w.name(0, 3).trimmed()) +
                     ":\r\rControl node of tap changer\rneither node name 1\rnor node name 2";
  if (windings == 3) text += "\rnor node name 3";
  w.ui().messageBox("Loadflow calculation", text, MessageIcon::Stop, MessageButtons::Ok);
}

// The R card of a regulated winding whose node is `node`; `page` is the
// tap-changer row offset.  Control "1" (regulated) reads its set point and
// range; control "0" writes the fixed step when one is given.
bool writeRegulator(DeckWriter& w, TapControl control, std::int32_t page, const Name8& node, bool tapSide) {
  // Name 1 is the controlled node and name 3 is the transformer's own name 3.
  InputCard card("R");
  card.name(1, node.view()).name(3, w.name(0, 3).view());
  if (control == TapControl::On) {
    float setPoint = 0.0f;
    float unused = 0.0f;
    // A regulated tap changer needs parameters 2 to 5 and 7 to be non-zero; only the set point may
    // be blank.
    if (!w.optionalValue(setPoint, page, kParam, 1)) return false;
    for (int k : {2, 3, 4, 5, 7})
      if (!w.requiredValue(unused, page, kParam, k)) return false;
    // The set point is formatted into the second name field. The tap-row mid code is written only
    // when `tapSide` is true, which only the three-winding writer passes.
    card.form(CardField::Name2, setPoint).code(tapSide ? w.midcode(page).view() : " ");
    for (int k = 2; k <= 5; ++k) card.value(k - 1, w.param(page, k).view());
  } else {
    float step = 0.0f;
    if (!w.optionalValue(step, page, kParam, 7)) return false;
    // A fixed tap changer without a positive step writes no R card and lets the element succeed.
    if (!(step > 0.0f)) return true;
    card.name(2, " ").code(" ");
    for (int k = 1; k <= 4; ++k) card.value(k, " ");
  }
  card.value(5, " ").value(6, " ");
  // Values 7, 8 and 9 take parameters 7, 6 and 8, in that order. The && chain stops at the first
  // refused field, so no partial card reaches the sink.
  return w.shortParam(card, CardField::Value7, page, 7) && w.shortParam(card, CardField::Value8, page, 6) &&
         w.shortParam(card, CardField::Value9, page, 8) && w.card(card);
}

bool writeTwoWinding(DeckWriter& w) {
  // Both windings need a node name before any number is checked.
  if (!w.requireText(0, kName, 1) || !w.requireText(1, kName, 1)) return false;
  float ur1 = 0.0f, un1 = 0.0f, ur2 = 0.0f, un2 = 0.0f, value = 0.0f;
  if (!transformerRatioTest(w, 0, ur1, un1) || !transformerRatioTest(w, 1, ur2, un2) || !w.requiredValue(value, 0, kParam, 3) ||
      !shortCircuitVoltageTest(w, 0))
    return false;
  // As long as there are iron losses but no no-load current, the loop asks for the current and
  // then reads both values again. It leaves once the current is non-zero or the losses are not
  // positive.
  for (;;) {
    float pfe = 0.0f;
    float i0 = 0.0f;
    if (!w.optionalValue(pfe, 0, kParam, 6) || !w.optionalValue(i0, 0, kParam, 7)) return false;
    if (!(pfe > 0.0f && i0 == 0.0f)) break;
    if (!w.requiredValue(i0, 0, kParam, 7)) return false;
  }
  // The winding of the higher nominal voltage first.
  const std::int32_t first = un2 > un1 ? 1 : 0;
  const std::int32_t other = 1 - first;
  InputCard card("T");
  card.name(1, w.name(first, 1).view()).name(2, w.name(other, 1).view()).name(3, w.name(0, 3).view()).code(" ");
  card.value(1, w.param(first, 1).view()).value(2, w.param(other, 1).view());
  // Values 3 to 6 always come from the first winding row, whichever winding is listed first.
  for (int k = 3; k <= 6; ++k) card.value(k, w.param(0, k).view());
  if (!w.shortParam(card, CardField::Value7, 0, 7) || !w.card(card)) return false;

  // Row offset 3 holds the tap changer: name 3 is its control text and name 2 the node it
  // controls.
  constexpr std::int32_t kTapPage = 3;
  const TapControl control = tapControl(w.name(kTapPage, 3));
  if (control == TapControl::None) return true;
  const Name8& node = w.name(kTapPage, 2);
  // The control node must be the node name of one of the two windings; otherwise the run stops
  // with the English message.
  if (!(node.view() == w.name(0, 1).view()) && !(node.view() == w.name(1, 1).view())) {
    refuseControlNode(w, 2);
    return false;
  }
  return writeRegulator(w, control, kTapPage, node, false);
}

bool writeThreeWinding(DeckWriter& w) {
  constexpr std::int32_t kTapPage = 6;
  struct Pair {
    const char* letter;
    std::int32_t a;  // row offsets of the pair's windings
    std::int32_t b;
    bool lossesAndValue6;
  };
  // X pairs windings 0 and 2, Y pairs 2 and 4, and Z pairs 4 and 0. Only X carries the losses and
  // values 6 and 7.
  constexpr Pair kPairs[] = {{"X", 0, 2, true}, {"Y", 2, 4, false}, {"Z", 4, 0, false}};
  bool tapChecked = false;
  TapControl control = TapControl::None;
  for (const Pair& pair : kPairs) {
    // `ur` and `un` are overwritten by each ratio test; only the pass or fail of each test is used
    // here.
    float ur = 0.0f, un = 0.0f, value = 0.0f;
    if (!w.requireText(pair.a, kName, 1) || !w.requireText(pair.b, kName, 1) || !transformerRatioTest(w, pair.a, ur, un) ||
        !transformerRatioTest(w, pair.b, ur, un) || !w.requiredValue(value, pair.a, kParam, 3) ||
        !shortCircuitVoltageTest(w, pair.a))
      return false;
    if (pair.lossesAndValue6 && (!w.optionalValue(value, 0, kParam, 6) || !w.optionalValue(value, 0, kParam, 7)))
      return false;
    InputCard card(pair.letter);
    card.name(1, w.name(pair.a, 1).view()).name(2, w.name(pair.b, 1).view()).name(3, w.name(0, 3).view());
    card.code(" ").value(1, w.param(pair.a, 1).view()).value(2, w.param(pair.b, 1).view());
    for (int k = 3; k <= 5; ++k) card.value(k, w.param(pair.a, k).view());
    if (pair.lossesAndValue6) {
      card.value(6, w.param(0, 6).view());
      if (!w.shortParam(card, CardField::Value7, 0, 7)) return false;
    }
    if (!w.card(card)) return false;

    // The control node is checked once, after the X card has already gone to the sink, so a
    // refusal comes with that card already written.
    if (!tapChecked) {
      tapChecked = true;
      control = tapControl(w.name(kTapPage, 3));
      const Name8& node = w.name(kTapPage, 2);
      if (control != TapControl::None && !(node.view() == w.name(0, 1).view()) &&
          !(node.view() == w.name(2, 1).view()) && !(node.view() == w.name(4, 1).view())) {
        refuseControlNode(w, 3);
        return false;
      }
    }
    // The regulator follows the pair card whose first node it controls.
    const Name8& node = w.name(kTapPage, 2);
    // Every pair compares its own first winding's node with the control node, so the R card comes
    // after the pair card that starts at that node.
    if (control != TapControl::None && node.view() == w.name(pair.a, 1).view() &&
        !writeRegulator(w, control, kTapPage, node, true))
      return false;
  }
  return true;
}

// ---- section 4: lines, breakers, instrument transformers ------------------

bool writeLine(DeckWriter& w) {
  // The number of parallel systems is read from mid code 1; a blank counts as 0 and, like 1, gives
  // the stored values unchanged.
  float parallel = 0.0f, length = 0.0f, r = 0.0f, x = 0.0f, c = 0.0f, limit = 0.0f, un = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.optionalValue(parallel, 0, kMid, 1) ||
      !w.requiredValue(length, 0, kParam, 1) || !w.optionalValue(r, 0, kParam, 2) ||
      !w.optionalValue(x, 0, kParam, 3) || !w.optionalValue(c, 0, kParam, 4) ||
      !w.optionalValue(limit, 0, kParam, 9) || !w.requiredValue(un, 0, kParam, 6))
    return false;
  const int n = wholeCount(parallel);
  InputCard card("L");
  card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view()).code(" ");
  card.value(1, w.param(0, 1).view());
  if (n <= 1) {
    card.value(2, w.param(0, 2).view()).value(3, w.param(0, 3).view()).value(4, w.param(0, 4).view());
  } else {
    // The parallel systems as one equivalent line.
    const float systems = static_cast<float>(n);
    // Parallel systems are folded into one equivalent line. For example, 2 systems with r = 0.4
    // and c = 10 give 0.2 and 20.
    card.form(CardField::Value2, r / systems).form(CardField::Value3, x / systems).form(CardField::Value4, c * systems);
  }
  card.value(5, " ").value(6, w.param(0, 6).view()).value(7, " ");
  // The limit is written scaled by 1000 with no decimals; for example 0.5 becomes 500.
  card.fixed(CardField::Value8, limit * 1000.0f, 0);
  return w.card(card);
}

bool writeBreaker(DeckWriter& w) {
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2)) return false;
  InputCard card("L");
  card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view()).code(" ");
  // Only the exact text "1     " in parameter 1 gives the small value 2; any other entry, blank
  // included, gives 1.0E+6.
  card.value(1, " ").value(2, w.param(0, 1).view() == "1     " ? "1.0E-6" : "1.0E+6").value(3, "1.0E-6");
  card.value(4, " ").value(5, " ").value(6, w.param(0, 6).view());
  return w.card(card);
}

bool writeInstrumentTransformer(DeckWriter& w) {
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2)) return false;
  InputCard card("L");
  card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view()).code(" ");
  // Value 2 is a fixed small impedance and value 6 is taken from parameter 1.
  card.value(1, " ").value(2, "1.0E-6").value(3, " ").value(4, " ").value(5, " ").value(6, w.param(0, 1).view());
  return w.card(card);
}

// ---- section 5: serial impedances -------------------------------------------

bool writeSerialImpedance(DeckWriter& w, float frequency) {
  float value = 0.0f;
  // Parameter 6 must be non-zero before any card letter is chosen.
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.requiredValue(value, 0, kParam, 6))
    return false;
  InputCard card(" ");
  for (;;) {
    // A K card needs all three of row 1's parameters 1 to 3. When they are incomplete, but row 0
    // has parameter 2 or 5, the dialog asks for them and the loop tests again.
    if (!w.param(1, 1).isBlank() && !w.param(1, 2).isBlank() && !w.param(1, 3).isBlank()) {
      for (int k = 1; k <= 3; ++k)
        if (!w.requiredValue(value, 1, kParam, k)) return false;
      if (!w.optionalValue(value, 1, kParam, 4)) return false;
      card = InputCard("K");
      card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view()).code(" ");
      card.value(1, w.param(1, 1).view()).value(2, w.param(1, 2).view()).value(3, " ");
      card.value(4, w.param(1, 4).view()).value(5, w.param(1, 3).view());
      return w.card(card);
    }
    if (w.param(0, 2).isBlank() && w.param(0, 5).isBlank()) break;
    // A reactor whose rated data are incomplete: the dialog asks for them.
    for (int k = 1; k <= 3; ++k)
      if (!w.requiredValue(value, 1, kParam, k)) return false;
  }
  // With parameter 1 filled, an L card carries it as value 2 behind a fixed "1.". Otherwise the
  // element becomes a C card built from its capacitance.
  if (!w.param(0, 1).isBlank()) {
    card = InputCard("L");
    card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view()).code(" ");
    card.value(1, "1.").value(2, w.param(0, 1).view()).value(3, " ").value(4, " ").value(5, " ");
    card.value(6, w.param(0, 6).view());
    return w.card(card);
  }
  float c = 0.0f;
  if (!w.requiredValue(c, 0, kParam, 4)) return false;
  // The capacitance is scaled by 1e-9. For example f = 50 and c = 1000 give xc = 1/(2·pi·50·1e-6)
  // ≈ 3183.1, written with one decimal. A zero c is kept out by requiredValue.
  const float xc = 1.0f / (2.0f * kDeckPi * frequency * c * 1.0e-9f);
  card = InputCard("C");
  card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view()).code(" ");
  card.fixed(CardField::Value1, xc, 1).value(2, " ").value(3, " ").value(4, " ").value(5, " ");
  card.value(6, w.param(0, 6).view());
  return w.card(card);
}

// ---- section 6: loads ---------------------------------------------------------

bool writeLoad(DeckWriter& w, float frequency) {
  float p = 0.0f, q = 0.0f, un = 0.0f;
  // Parameter 9, the load model text, and parameter 8, the voltage, are both mandatory.
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kParam, 9) || !w.optionalValue(p, 0, kParam, 1) ||
      !w.optionalValue(q, 0, kParam, 2) || !w.requiredValue(un, 0, kParam, 8))
    return false;
  // P and Q are derived only when both are zero. If R, X, L and C are also all zero, the dialog
  // demands a non-zero P instead.
  if (p == 0.0f && q == 0.0f) {
    float r = 0.0f, x = 0.0f, l = 0.0f, c = 0.0f;
    if (!w.optionalValue(r, 0, kParam, 4) || !w.optionalValue(x, 0, kParam, 5) || !w.optionalValue(l, 0, kParam, 6) ||
        !w.optionalValue(c, 0, kParam, 7))
      return false;
    if (r == 0.0f && x == 0.0f && l == 0.0f && c == 0.0f && !w.requiredValue(p, 0, kParam, 1)) return false;
    // Consumption is negative, as the labels say.
    const float u2 = un * un;
    // With un = 10 and R = 50, P = -(100/50) = -2. Absolute values keep the sign fixed whatever
    // sign the entry has.
    if (r != 0.0f) p = -(u2 / std::fabs(r));
    if (x != 0.0f) q = -(u2 / std::fabs(x));
    // Q is set by X, then overwritten by L and then by C, so the last non-zero one wins. L is
    // scaled by 1e-3 and gives negative Q; C gives positive Q.
    if (l != 0.0f) q = -(u2 / std::fabs(2.0f * kDeckPi * frequency * l * 1.0e-3f));
    if (c != 0.0f) q = u2 * std::fabs(2.0f * kDeckPi * frequency * c * 1.0e-9f);
  }
  const char* letter = nullptr;
  // Repeats until parameter 9 is exactly "V     " or "I     ". The text dialog lets the user
  // change it, and a cancel stops the deck.
  for (;;) {
    const std::string_view model = w.param(0, 9).view();
    if (model == "V     ") letter = "V";
    if (model == "I     ") letter = "I";
    if (letter != nullptr) break;
    if (!w.askText(0, kParam, 9)) return false;
  }
  InputCard card(letter);
  card.name(1, w.name(0, 1).view()).name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  // P and Q go in as computed numbers, so a value too wide for its field makes the card refused.
  card.form(CardField::Value1, p).form(CardField::Value2, q).value(3, " ").value(4, " ").value(5, " ");
  card.value(6, w.param(0, 8).view());
  return w.card(card);
}

// ---- section 7: motors ----------------------------------------------------------

bool writeMotor(DeckWriter& w) {
  float pr = 0.0f, value = 0.0f, n = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requiredValue(pr, 0, kParam, 2) || !w.requiredValue(value, 0, kParam, 4) ||
      !w.requiredValue(value, 0, kParam, 5) || !w.requiredValue(value, 0, kParam, 8) ||
      !w.optionalValue(n, 0, kCode, 1))
    return false;
  InputCard card("A");
  card.name(1, w.name(0, 1).view()).name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  // With a machine count n the card holds n·Pr. For example n = 3 and Pr = 400 give 1200.0; values
  // below 1000 keep two decimals, such as 2 × 0.5 = 1.00.
  if (n == 0.0f) {
    card.value(1, w.param(0, 2).view());
  } else {
    const float total = n * pr;
    card.fixed(CardField::Value1, total, total >= 1000.0f ? 1 : 2);
  }
  card.value(2, w.param(0, 8).view()).value(3, w.param(0, 5).view()).value(4, " ").value(5, " ");
  card.value(6, w.param(0, 4).view());
  return w.card(card);
}

}  // namespace

void warnAboutMacros(DeckWriter& w) {
  const ElementTable& t = w.table();
  for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
    // Uses the same skip rules as forEachCalculatedElement. The first qualifying macro gives the
    // single warning, and the walk then ends.
    if (!t.isLiveHead(h) || t.attr(h, 8) != 0 || t.typeOf(h) != MAC) continue;
    w.warn(german(w) ? "Lastflussberechnung" : "Loadflow calculation",
           german(w) ? "VASTRON-Macros werden bei der\rLastflussberechnung nicht\rber\xFC" "cksichtigt!"
                     : "VASTRON macros are not considered\rduring loadflow calculation!");
    return;
  }
}

void writeDeckCaption(DeckWriter& w) {
  const PlotDefinition& plot = w.state().doc.plot;
  // Caption entries 0 to 2 are written as the deck's first lines, before any card.
  for (int i = 0; i < 3; ++i) w.line(plot.caption[static_cast<std::size_t>(i)].view());
}

bool writeLoadflowDeck(DeckWriter& w, float frequency) {
  writeDeckCaption(w);
  if (!writeHeader(w)) return false;
  // `is(kind)` builds a predicate that accepts exactly that one element kind.
  auto is = [](std::int32_t kind) { return [kind](std::int32_t t) { return t == kind; }; };

  // Every section writes its heading and ruler even when the drawing holds no element of that
  // kind.
  heading(w, "$ Generatoren", "$ Generators");
  w.ruler();
  if (!forEachCalculatedElement(w, is(GEN), [&](std::int32_t) { return writeGenerator(w); })) return false;

  heading(w, "$ Einspeisungen", "$ Fixed Frequency Sources");
  w.ruler();
  if (!forEachCalculatedElement(w, is(NET), [&](std::int32_t) { return writeFeeder(w); })) return false;

  heading(w, "$--- Transformatoren", "$--- Transformers");
  w.ruler();
  if (!forEachCalculatedElement(
          w, [](std::int32_t t) { return t == TRF || t == TR3; },
          [&](std::int32_t t) { return t == TRF ? writeTwoWinding(w) : writeThreeWinding(w); }))
    return false;

  heading(w, "$--- Leitungen", "$--- Lines");
  w.ruler();
  if (!forEachCalculatedElement(
          w, [](std::int32_t t) { return t == LIN || t == BRK || t == WDL; },
          [&](std::int32_t t) {
            return t == LIN ? writeLine(w) : t == BRK ? writeBreaker(w) : writeInstrumentTransformer(w);
          }))
    return false;
  // The macro warning sits between lines and serial impedances, but it adds nothing to the deck
  // and never stops it.
  warnAboutMacros(w);

  heading(w, "$--- Reihenimpedanzen", "$--- Serial Impedances");
  heading(w, "$ (Kurzschlussdrosseln/Serienkapazit\xE4ten)", "$ (Current Limiting Reactors/Series Capacitors)");
  w.ruler();
  if (!forEachCalculatedElement(w, is(SER), [&](std::int32_t) { return writeSerialImpedance(w, frequency); }))
    return false;

  heading(w, "$--- Lasten", "$--- Loads");
  w.ruler();
  if (!forEachCalculatedElement(w, is(LOD), [&](std::int32_t) { return writeLoad(w, frequency); })) return false;

  heading(w, "$ Motoren", "$ Motors");
  w.ruler();
  return forEachCalculatedElement(w, is(MOT), [&](std::int32_t) { return writeMotor(w); });
}

}  // namespace kalviro
