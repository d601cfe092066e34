/*
 * Writes the machine cards of generators and induction motors, plus their network cards: a
 * set-point card for a generator and a "J" torque card for a motor. generatorCards and motorCards
 * validate first and build the IEC, ANSI or dynamic branch into a card list. They then put the "S"
 * or "A" head, and the "T" card when the rated voltage exceeds the system voltage, in front of it.
 * Nothing reaches the writer until every card is built. The IEC generator finds the two-winding
 * transformer at its node by a table scan or through NodeTransformerIndex, whose name index is
 * rebuilt when the table stamp changes.
 */
#include "export/network_file/machine_cards.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "export/network_file/machine_fields.h"
#include "export/common/export_run.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;

// A machine voltage above the system voltage by more than this needs the
// transformation of the "T" card.
constexpr float kVoltageMargin = 1.0e-20f;

using Cards = std::vector<InputCard>;

// Stops at the first card the writer refuses; the cards before it have already been passed to the
// writer.
bool writeAll(DeckWriter& w, const Cards& cards) {
  for (const InputCard& card : cards)
    if (!w.card(card)) return false;
  return true;
}

// A card with blank names and code, ready for its values.
InputCard blankHead(std::string_view letter) {
  InputCard card(letter);
  card.name(1, " ").name(2, " ").name(3, " ").code(" ");
  return card;
}

// Values first..last of the card from the same columns of one row.
void typedValues(DeckWriter& w, InputCard& card, std::int32_t row, int first, int last) {
  for (int v = first; v <= last; ++v) typedValue(w, card, v, row, v);
}

// The eight values of a characteristic row: six as typed, the last two in
// the five-column fields.
bool characteristicCard(DeckWriter& w, Cards& cards, std::string_view letter, std::int32_t row,
                        std::string_view name1 = " ") {
  InputCard card = blankHead(letter);
  card.name(1, name1);
  typedValues(w, card, row, 1, 6);
  // The five-column fields 7 and 8 can fail, and the card is then not added.
  if (!typedShortValue(w, card, 7, row, 7) || !typedShortValue(w, card, 8, row, 8)) return false;
  cards.push_back(card);
  return true;
}

// Whether the machine needs the "T" card: its rated voltage (if given) is
// above the nominal system voltage.  A missing system voltage is asked for
// rather than written as blanks into the card.
bool voltageTest(DeckWriter& w, std::int32_t row, int rated, int system, bool& needed) {
  needed = false;
  // A blank rated voltage never needs the transformation and reads no system voltage.
  if (notGiven(w.param(row, rated).view())) return true;
  float machine = 0.0f;
  float network = 0.0f;
  if (!w.optionalValue(machine, row, kParam, rated) || !w.optionalValue(network, row, kParam, system)) return false;
  // The system voltage is asked for only when it reads 0 and the machine voltage exceeds it. The
  // test then repeats with the new value: with rated 10.5, typing 10 gives needed true and typing
  // 11 gives false.
  if (machine - network > kVoltageMargin && network == 0.0f &&
      !w.requiredValue(network, row, kParam, system))
    return false;
  needed = machine - network > kVoltageMargin;
  return true;
}

// The nominal system voltage three times, the rated machine voltage once.
InputCard voltageCard(DeckWriter& w, std::int32_t row, int rated, int system) {
  InputCard card = blankHead("T");
  for (int v = 1; v <= 3; ++v) typedValue(w, card, v, row, system);
  typedValue(w, card, 4, row, rated);
  return card;
}

// ---- generators -------------------------------------------------------------

// The rated data of page 2, the same card in every run.
bool generatorRatedCard(DeckWriter& w, Cards& cards) {
  InputCard card = blankHead("1");
  typedValue(w, card, 1, 1, 1);
  card.value(2, " ");
  typedValue(w, card, 3, 1, 2);
  typedValue(w, card, 4, 1, 4);
  card.value(5, " ").value(6, " ");
  if (!typedShortValue(w, card, 7, 1, 7)) return false;
  cards.push_back(card);
  return true;
}

// Whether the active two-winding transformer at `i` has `node` at a winding,
// and its far node then.
std::optional<Name8> farNodeOf(const ElementTable& t, std::int32_t i, const Name8& node) {
  // Only a live head row of a two-winding transformer with attribute 8 zero counts. Its winding
  // nodes are name 1 of the head row and of the row below.
  if (!t.isLiveHead(i) || t.attr(i, 8) != 0 || t.typeOf(i) != TRF) return std::nullopt;
  if (t.name(i, 1).view() == node.view()) return t.name(i + 1, 1);
  if (t.name(i + 1, 1).view() == node.view()) return t.name(i, 1);
  return std::nullopt;
}

void meet(NodeTransformer& found, std::int32_t i, const Name8& far) {
  // The first match records its row and far node. Any later match sets row -1 with an empty Name8,
  // so -1 means several transformers and 0 means none.
  if (found.row == 0) {
    found = {i, far};
  } else {
    found = {-1, Name8{}};
  }
}

bool iecGenerator(ExportRun& run, Cards& cards) {
  DeckWriter& w = run.writer;
  float unused = 0.0f;
  float ra = 0.0f;
  float xd = 0.0f;
  if (!w.requiredValue(unused, 1, kParam, 1) || !w.requiredValue(unused, 1, kParam, 2) ||
      !w.requiredValue(unused, 1, kParam, 4) || !w.optionalValue(ra, 2, kParam, 3) ||
      !w.requiredValue(xd, 3, kParam, 2))
    return false;
  // The resistance needs its rated power; checked again, since the dialogs
  // since its first check show the whole page.
  if (ra != 0.0f && !w.requiredValue(unused, 1, kParam, 1)) return false;
  if (!generatorRatedCard(w, cards)) return false;

  const NodeTransformer n = run.nodeTransformers != nullptr ? run.nodeTransformers->at(run.state, w.name(0, 1))
                                                            : transformerAtNode(w.table(), w.name(0, 1));
  InputCard z("Z");
  // A single transformer at the node gives the "Z" card its far node and that transformer's branch
  // name. None or several leave all three names blank.
  if (n.row > 0) {
    z.name(1, n.farNode.view()).name(2, " ").name(3, w.table().name(n.row, 3).view());
  } else {
    z.name(1, " ").name(2, " ").name(3, " ");
  }
  z.code(" ");
  if (ra == 0.0f) {
    z.value(1, " ");
  } else {
    // Field 1 gets Ra/Xd: ra 0.005 and xd 0.2 give 0.025.
    z.fit(CardField::Value1, ra / xd);
  }
  typedValue(w, z, 2, 3, 2);
  for (int v = 3; v <= 6; ++v) z.value(v, " ");
  if (!typedShortValue(w, z, 7, 1, 5)) return false;
  cards.push_back(z);
  return true;
}

bool ansiGenerator(DeckWriter& w, Cards& cards) {
  float unused = 0.0f;
  if (!w.requiredValue(unused, 3, kParam, 2) || !w.requiredValue(unused, 2, kParam, 9) ||
      !w.requireText(1, kName, 1))
    return false;
  // A non-numeric type reads as 0, which gets neither the "Hydro" nor the "Motor" name.
  const std::int32_t type = wholeNumberOf(w.name(1, 1).view()).value_or(0);
  if (type == 1 && !w.requiredValue(unused, 3, kParam, 4)) return false;
  if (!generatorRatedCard(w, cards)) return false;

  InputCard z = blankHead("Z");
  if (type == 1) z.name(2, "Hydro   ");
  if (type == 2) z.name(2, "Motor   ");
  typedValue(w, z, 1, 2, 9);
  typedValue(w, z, 2, 3, 2);
  if (type == 1) typedValue(w, z, 3, 3, 4);
  cards.push_back(z);
  return true;
}

}  // namespace

bool generatorDynamicDataChecks(DeckWriter& w) {
  float unused = 0.0f;
  // Either the armature resistance or its time constant.
  for (;;) {
    float ra = 0.0f;
    float tg = 0.0f;
    if (!w.optionalValue(ra, 2, kParam, 3) || !w.optionalValue(tg, 2, kParam, 4)) return false;
    // Once a value is nonzero the loop ends. Otherwise the first field is asked for and all fields
    // are read again, since the dialog may have changed any of them.
    if (ra != 0.0f || tg != 0.0f) break;
    if (!w.requiredValue(unused, 2, kParam, 3)) return false;
  }
  // One of the three inertia data.
  float ta = 0.0f;
  for (;;) {
    float gd2 = 0.0f;
    float inertia = 0.0f;
    if (!w.optionalValue(ta, 2, kParam, 1) || !w.optionalValue(gd2, 2, kParam, 2) ||
        !w.optionalValue(inertia, 2, kParam, 6))
      return false;
    if (ta != 0.0f || gd2 != 0.0f || inertia != 0.0f) break;
    if (!w.requiredValue(unused, 2, kParam, 1)) return false;
  }
  // An inertia constant is relative to the rated power.
  if (ta > 0.0f && !w.requiredValue(unused, 1, kParam, 1)) return false;
  if (!w.requiredValue(unused, 2, kParam, 5)) return false;
  // Rows 3 and 4, columns 1 to 5, are all required; they become the "5" and "6" cards.
  for (std::int32_t row : {3, 4})
    for (int column = 1; column <= 5; ++column)
      if (!w.requiredValue(unused, row, kParam, column)) return false;
  return true;
}

namespace {

bool dynamicGenerator(DeckWriter& w, Cards& cards) {
  if (!generatorDynamicDataChecks(w)) return false;
  if (!generatorRatedCard(w, cards)) return false;
  InputCard inertiaCard = blankHead("2");
  // The "2" card takes six values of row 2, while the "5" and "6" cards take five values each from
  // rows 3 and 4.
  typedValues(w, inertiaCard, 2, 1, 6);
  cards.push_back(inertiaCard);
  for (std::int32_t row : {3, 4}) {
    InputCard axis = blankHead(row == 3 ? "5" : "6");
    typedValues(w, axis, row, 1, 5);
    cards.push_back(axis);
  }
  // The no-load characteristic goes in as a pair or not at all.
  if (w.param(5, 1).isBlank() || w.param(6, 1).isBlank()) return true;
  return characteristicCard(w, cards, "7", 5) && characteristicCard(w, cards, "8", 6);
}

bool generatorCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  bool transformation = false;
  if (!w.requireText(0, kName, 3) || !voltageTest(w, 1, 2, 3, transformation)) return false;
  Cards branch;
  // The simulation mode picks the branch model. The branch is built completely before the head and
  // "T" cards are added in front of it.
  const bool ok = run.mode == SIM_IEC    ? iecGenerator(run, branch)
                  : run.mode == SIM_ANSI ? ansiGenerator(w, branch)
                                         : dynamicGenerator(w, branch);
  if (!ok) return false;
  Cards cards;
  InputCard head("S");
  head.name(1, " ").name(2, " ").name(3, w.name(0, 3).view());
  cards.push_back(head);
  if (transformation) cards.push_back(voltageCard(w, 1, 2, 3));
  cards.insert(cards.end(), branch.begin(), branch.end());
  return writeAll(w, cards);
}

// ---- induction motors ---------------------------------------------------------

// The rated apparent power: as typed, or worked out from the active power,
// the power factor and the efficiency.
struct RatedPower {
  bool typed = true;
  float value = 0.0f;
};

bool ratedPowerOf(DeckWriter& w, RatedPower& sn) {
  for (;;) {
    float typed = 0.0f;
    if (!w.optionalValue(typed, 0, kParam, 1)) return false;
    if (typed != 0.0f) {
      sn = {true, typed};
      return true;
    }
    float pn = 0.0f;
    float eta = 0.0f;
    float cosPhi = 0.0f;
    if (!w.optionalValue(pn, 0, kParam, 2) || !w.optionalValue(eta, 0, kParam, 8) ||
        !w.optionalValue(cosPhi, 0, kParam, 5))
      return false;
    if (pn != 0.0f && eta != 0.0f && cosPhi != 0.0f) {
      // Sn = Pn / (cos φ · η): Pn 90, cos φ 0.9 and η 0.8 give 125. If any of the three is zero,
      // parameter 1 is asked for and the loop starts again.
      sn = {false, pn / (cosPhi * eta)};
      return true;
    }
    if (!w.requiredValue(typed, 0, kParam, 1)) return false;
  }
}

void putRatedPower(DeckWriter& w, InputCard& card, const RatedPower& sn) {
  if (sn.typed) {
    typedValue(w, card, 1, 0, 1);
  } else {
    card.fit(CardField::Value1, sn.value);
  }
}

// The synchronous speed in revolutions per minute, needed only when the
// machine has neither inertia constant nor armature time constant.
struct Speed {
  bool given = false;
  float rpm = 0.0f;
};

bool speedOf(DeckWriter& w, Speed& speed, float& ta) {
  float tg = 0.0f;
  speed = {};
  if (!w.optionalValue(ta, 1, kParam, 1) || !w.optionalValue(tg, 1, kParam, 4)) return false;
  if (ta != 0.0f || tg != 0.0f) return true;
  float pairs = 0.0f;
  float frequency = 0.0f;
  if (!w.requiredValue(pairs, 0, kParam, 6) || !w.requiredValue(frequency, 0, kParam, 7)) return false;
  // 60·f/p: 50 Hz and 2 pole pairs give 1500.
  speed = {true, 60.0f * frequency / pairs};
  return true;
}

// Rated data of the ANSI and dynamic models.
bool motorRatedCard(DeckWriter& w, Cards& cards, const RatedPower& sn, const Speed& speed, bool named) {
  InputCard card = blankHead("1");
  if (named) card.name(3, w.name(0, 3).view());
  putRatedPower(w, card, sn);
  typedValue(w, card, 2, 0, 2);
  typedValue(w, card, 3, 0, 3);
  typedValue(w, card, 4, 0, 5);
  typedValue(w, card, 5, 0, 8);
  if (speed.given) {
    // Written as a truncated integer, so 1499.7 gives 1499.
    truncatedInteger(card, CardField::Value6, speed.rpm);
  } else {
    card.value(6, " ");
  }
  if (!typedShortValue(w, card, 7, 0, 7)) return false;
  cards.push_back(card);
  return true;
}

bool iecMotor(DeckWriter& w, Cards& cards) {
  RatedPower sn;
  float ilr = 0.0f;
  float pn = 0.0f;
  float pairs = 0.0f;
  float ra = 0.0f;
  float rx = 0.0f;
  if (!ratedPowerOf(w, sn) || !w.optionalValue(ilr, 0, kParam, 9) || !w.optionalValue(pn, 0, kParam, 2) ||
      !w.requiredValue(pairs, 0, kParam, 6) || !w.optionalValue(ra, 1, kParam, 3) ||
      !w.optionalValue(rx, 1, kParam, 9))
    return false;

  InputCard rated = blankHead("1");
  putRatedPower(w, rated, sn);
  rated.value(2, " ");
  typedValue(w, rated, 3, 0, 3);
  for (int v = 4; v <= 6; ++v) rated.value(v, " ");
  if (!typedShortValue(w, rated, 7, 0, 7)) return false;
  cards.push_back(rated);

  InputCard z = blankHead("Z");
  // A typed ratio in row 1, parameter 9 takes precedence over one derived from the locked-rotor
  // current.
  if (rx > 0.0f) {
    typedValue(w, z, 1, 1, 9);
  } else if (ra > 0.0f && ilr > 0.0f && ra < 1.0f / ilr) {
    // The locked-rotor impedance is 1 / (ILR/IrM); its reactance follows
    // from the armature resistance.  A resistance as large as the
    // impedance leaves no reactance, and no ratio is written.
    const float impedance = 1.0f / ilr;
    // ILR 5 gives impedance 0.2. With Ra 0.12 the reactance is √(0.04 − 0.0144) = 0.16, and field
    // 1 gets 0.12/0.16 = 0.75.
    const float reactance = std::sqrt(impedance * impedance - ra * ra);
    z.fit(CardField::Value1, ra / reactance);
  } else {
    z.value(1, " ");
  }
  z.value(2, " ");
  typedValue(w, z, 3, 0, 9);
  z.value(4, " ");
  // Field 5 holds Pn divided by the pole pairs, passed to fixed with 2: 90 and 2 give 45.
  z.fixed(CardField::Value5, pn / pairs, 2);
  cards.push_back(z);
  return true;
}

bool ansiMotor(DeckWriter& w, Cards& cards, const Speed& speed) {
  RatedPower sn;
  float unused = 0.0f;
  if (!ratedPowerOf(w, sn) || !w.requiredValue(unused, 1, kParam, 9) || !w.requireText(1, kName, 1)) return false;
  const std::int32_t type = wholeNumberOf(w.name(1, 1).view()).value_or(0);
  // Types 1 and 2 also require row 0 parameter 9 and read row 2 parameter 2. Types outside 1 to 4
  // get the rated card only.
  if ((type == 1 || type == 2) &&
      (!w.requiredValue(unused, 0, kParam, 9) || !w.optionalValue(unused, 2, kParam, 2)))
    return false;
  if (!motorRatedCard(w, cards, sn, speed, false)) return false;
  if (type < 1 || type > 4) return true;
  InputCard z = blankHead("Z");
  // Name 2 is "Type", the digit and three blanks, for example "Type3   ".
  z.name(2, "Type" + std::to_string(type) + "   ");
  typedValue(w, z, 1, 1, 9);
  typedValue(w, z, 2, 2, 2);
  typedValue(w, z, 3, 0, 9);
  cards.push_back(z);
  return true;
}

bool anyGiven(DeckWriter& w, std::int32_t row, std::initializer_list<int> columns, bool& given) {
  given = false;
  for (int column : columns) {
    float value = 0.0f;
    if (!w.optionalValue(value, row, kParam, column)) return false;
    if (value != 0.0f) given = true;
  }
  return true;
}

bool requiredAll(DeckWriter& w, std::int32_t row, std::initializer_list<int> columns) {
  float unused = 0.0f;
  for (int column : columns)
    if (!w.requiredValue(unused, row, kParam, column)) return false;
  return true;
}

bool dynamicMotor(DeckWriter& w, Cards& cards, const Speed& speed, float ta) {
  RatedPower sn;
  if (!ratedPowerOf(w, sn)) return false;
  // Needs text at the start of both rows 4 and 5. It also decides whether the rated card carries
  // the branch name, which happens only without a curve.
  const bool torqueCurve = !w.param(4, 1).isBlank() && !w.param(5, 1).isBlank();
  float gd2 = 0.0f;
  float unused = 0.0f;
  float inertia = 0.0f;
  if (!w.optionalValue(gd2, 1, kParam, 2) || !w.optionalValue(unused, 1, kParam, 3) ||
      !w.optionalValue(unused, 1, kParam, 4) || !w.requiredValue(unused, 1, kParam, 5) ||
      !w.optionalValue(inertia, 1, kParam, 6))
    return false;
  // When all three inertia data are zero, parameter 1 is asked for, into ta.
  if (ta == 0.0f && gd2 == 0.0f && inertia == 0.0f && !w.requiredValue(ta, 1, kParam, 1)) return false;

  // The rotor: without leakage field effects when page 3 has data, with
  // them when page 4 has (its saturation ratio alone does not count),
  // else page 3 is asked for.
  bool plainRotor = false;
  bool leakageRotor = false;
  // Row 3 is read only when row 2 has nothing. The second anyGiven on row 3 overwrites
  // leakageRotor from the columns other than 7.
  if (!anyGiven(w, 2, {1, 2, 3, 4, 5}, plainRotor)) return false;
  if (!plainRotor && !anyGiven(w, 3, {1, 2, 3, 4, 5, 6, 7, 8}, leakageRotor)) return false;
  if (!plainRotor && leakageRotor && !anyGiven(w, 3, {1, 2, 3, 4, 5, 6, 8}, leakageRotor)) return false;
  // With neither page filled, columns 1, 2 and 5 of row 2 are required, so the plain rotor is the
  // one asked for.
  if (leakageRotor) {
    if (!requiredAll(w, 3, {1, 2, 3, 4, 5, 6, 7, 8})) return false;
  } else if (!requiredAll(w, 2, {1, 2, 5})) {
    return false;
  }

  if (!motorRatedCard(w, cards, sn, speed, !torqueCurve)) return false;
  InputCard inertiaCard = blankHead("2");
  typedValues(w, inertiaCard, 1, 1, 6);
  cards.push_back(inertiaCard);
  if (leakageRotor) {
    // The leakage rotor is an eight-value characteristic card with the first name ERSATZ2.
    if (!characteristicCard(w, cards, "3", 3, "ERSATZ2 ")) return false;
  } else {
    InputCard rotor = blankHead("3");
    typedValues(w, rotor, 2, 1, 5);
    cards.push_back(rotor);
  }
  if (!torqueCurve) return true;
  return characteristicCard(w, cards, "5", 4) && characteristicCard(w, cards, "6", 5);
}

bool motorCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  bool transformation = false;
  Speed speed;
  float ta = 0.0f;
  if (!w.requireText(0, kName, 3) || !voltageTest(w, 0, 3, 4, transformation) || !speedOf(w, speed, ta))
    return false;
  Cards branch;
  const bool ok = run.mode == SIM_IEC    ? iecMotor(w, branch)
                  : run.mode == SIM_ANSI ? ansiMotor(w, branch, speed)
                                         : dynamicMotor(w, branch, speed, ta);
  if (!ok) return false;
  Cards cards;
  InputCard head = blankHead("A");
  head.name(3, w.name(0, 3).view());
  // Fields 1 to 7 are blank; only field 8 is filled.
  for (int v = 1; v <= 7; ++v) head.value(v, " ");
  // The number of parallel motors, right-aligned in its five columns.
  head.value(8, w.code(0).view());
  cards.push_back(head);
  if (transformation) cards.push_back(voltageCard(w, 0, 3, 4));
  cards.insert(cards.end(), branch.begin(), branch.end());
  return writeAll(w, cards);
}

// ---- network data -------------------------------------------------------------

bool generatorPoint(ExportRun& run) {
  DeckWriter& w = run.writer;
  float voltage = 0.0f;
  float unused = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 3) || !w.optionalValue(voltage, 0, kParam, 1) ||
      !w.optionalValue(unused, 0, kParam, 3) || !w.optionalValue(unused, 0, kParam, 4))
    return false;
  const bool shortCircuit = run.mode == SIM_IEC || run.mode == SIM_ANSI;
  std::string_view letter = "S";
  std::vector<int> values = {1, 2};
  bool limits = false;
  // Short-circuit runs always write "V" from parameters 1 and 2. Otherwise a zero voltage gives
  // "V" from parameters 3 and 4, and a blank parameter 3 keeps "S". A blank parameter 6 or 7 gives
  // "G" from 1 to 3; with both given, "G" takes 1, 2, 3, 7 and 6 plus the limits of row 1.
  if (shortCircuit) {
    letter = "V";
  } else if (voltage == 0.0f) {
    letter = "V";
    values = {3, 4};
  } else if (w.param(0, 3).isBlank()) {
    // Voltage magnitude and angle: the "S" card as set above.
  } else if (w.param(0, 6).isBlank() || w.param(0, 7).isBlank()) {
    letter = "G";
    values = {1, 2, 3};
  } else {
    letter = "G";
    values = {1, 2, 3, 7, 6};
    limits = true;
    if (!w.requiredValue(unused, 1, kParam, 5) || !w.requiredValue(unused, 1, kParam, 6)) return false;
  }
  InputCard card(letter);
  card.name(1, w.name(0, 1).view()).name(2, " ").name(3, w.name(0, 3).view()).code(" ");
  // Field i+1 takes the i-th listed column, so {1, 2, 3, 7, 6} puts parameter 7 in field 4 and
  // parameter 6 in field 5.
  for (std::size_t i = 0; i < values.size(); ++i) typedValue(w, card, static_cast<int>(i + 1), 0, values[i]);
  if (limits) {
    // The lower limit of the voltage regulation before the upper one.
    typedValue(w, card, 6, 1, 6);
    if (!typedShortValue(w, card, 7, 1, 5)) return false;
  }
  return w.card(card);
}

bool motorTorque(ExportRun& run) {
  DeckWriter& w = run.writer;
  InputCard card("J");
  card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view());
  card.code(w.midcode(0).view()).value(1, " ").value(2, " ");
  if (run.mode == SIM_IEC || run.mode == SIM_ANSI) {
    card.value(3, " ");
  } else {
    float cosPhi = 0.0f;
    float eta = 0.0f;
    float slip = 0.0f;
    if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 3) || !w.requiredValue(cosPhi, 0, kParam, 5) ||
        !w.requiredValue(eta, 0, kParam, 8) || !w.requiredValue(slip, 1, kParam, 7))
      return false;
    // Names may have been corrected in the dialogs.
    card.name(1, w.name(0, 1).view()).name(2, w.name(0, 2).view()).name(3, w.name(0, 3).view());
    card.code(w.midcode(0).view());
    // The rated torque in per unit of the rated apparent power.
    if (slip == 1.0f) {
      card.value(3, " ");
    } else {
      // cos φ 0.85, η 0.95 and slip 0.02 give 0.8075 / 0.98 ≈ 0.824.
      card.fixed(CardField::Value3, cosPhi * eta / (1.0f - slip), 2);
    }
  }
  // Field 4 takes row 1 parameter 8 in every mode.
  typedValue(w, card, 4, 1, 8);
  return w.card(card);
}

}  // namespace

bool machineDataCards(ExportRun& run, std::int32_t type) {
  if (type == GEN) return generatorCards(run);
  if (type == MOT) return motorCards(run);
  // Other element types write no cards and return true.
  return true;
}

bool netMachineCards(ExportRun& run, std::int32_t type) {
  if (type == GEN) return generatorPoint(run);
  if (type == MOT) return motorTorque(run);
  return true;
}

NodeTransformer transformerAtNode(const ElementTable& t, const Name8& node) {
  NodeTransformer found;
  // A blank node matches nothing and gives row 0.
  if (node.isBlank()) return found;
  for (std::int32_t i = 1; i <= t.rowsInUse; ++i)
    if (const std::optional<Name8> far = farNodeOf(t, i, node)) meet(found, i, *far);
  return found;
}

NodeTransformer NodeTransformerIndex::at(const AppState& s, const Name8& node) {
  const ElementTable& t = s.doc.table;
  NodeTransformer found;
  if (node.isBlank()) return found;
  // The index is rebuilt when the stamp, taken from the table and dataDialogsAccepted, differs
  // from the one it was built for.
  const TableStamp now = TableStamp::of(t, s.exportWork.dataDialogsAccepted);
  if (!(stamp_ == now)) {
    transformers_.clear();
    // Capped at capacity − 1 because each head also reads the row below.
    const std::int32_t rows = std::min(t.rowsInUse, t.capacity() - 1);
    for (std::int32_t i = 1; i <= rows; ++i) {
      // Attribute 8 is not checked here; farNodeOf checks it for each match, together with the
      // type and the live head.
      if (!t.isLiveHead(i) || t.typeOf(i) != TRF) continue;
      // Each transformer is keyed by both winding names, with the second entry added only when the
      // names differ. A row is therefore never listed twice under one key.
      transformers_.add(nameKey(t.name(i, 1)), {i, i, 1});
      if (!(t.name(i + 1, 1) == t.name(i, 1))) transformers_.add(nameKey(t.name(i + 1, 1)), {i, i, 2});
    }
    transformers_.finish();
    stamp_ = now;
  }
  transformers_.anyOf(nameKey(node), [&](const RowKeyIndex::Entry& e) {
    if (const std::optional<Name8> far = farNodeOf(t, e.head, node)) meet(found, e.head, *far);
    // Once the result is -1, later matches cannot change it, so the callback returns true from
    // then on.
    return found.row < 0;
  });
  return found;
}

}  // namespace kalviro
