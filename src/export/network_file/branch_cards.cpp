/*
 * Writes the network-data cards of breakers, serial impedances, loads and the busbar that carries
 * the fault. Each writer first validates its fields through the typed access of the DeckWriter and
 * returns false as soon as a check or a card write fails. It then builds one InputCard with
 * namedCard and values and passes it to the writer. Validated numbers only choose letters, codes
 * and branches. The fields themselves carry the typed texts, or fixed texts: 1.0E-6 for a closed
 * branch and 1.0E+6 for an open one.
 */
#include "export/network_file/branch_cards.h"

#include <string>

#include "export/lines/line_cards.h"
#include "export/network_file/machine_fields.h"
#include "export/network_file/network_fields.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;

constexpr std::string_view kClosed = "1.0E-6";
constexpr std::string_view kOpenBranch = "1.0E+6";

InputCard namedCard(std::string_view letter, std::string_view n1, std::string_view n2, std::string_view n3,
                    std::string_view code) {
  InputCard card(letter);
  card.name(1, n1).name(2, n2).name(3, n3).code(code);
  return card;
}

// Value fields 1 to 6 of a card, blank where not given.
void values(InputCard& card, std::initializer_list<std::string_view> texts) {
  // Fields are numbered from 1 in list order, so an empty entry still holds its position: {"", R}
  // leaves field 1 as a single blank and puts R in field 2.
  int n = 1;
  for (std::string_view t : texts) card.value(n++, t.empty() ? std::string_view(" ") : t);
}

}  // namespace

bool breakerCards(ExportRun& run, std::int32_t) {
  DeckWriter& w = run.writer;
  float voltage = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.requiredValue(voltage, 0, kParam, 6))
    return false;
  const std::optional<std::int32_t> position = wholeOrRefuse(w, w.param(0, 1).view(), 0, "parameter 1");
  if (!position) return false;
  InputCard card = namedCard("R", w.name(0, 1).view(), w.name(0, 2).view(), w.name(0, 3).view(), " ");
  values(card, {"", *position == 1 ? "1.0E-8" : "1.0E+8", "", "", "", w.param(0, 6).view()});
  return w.card(card);
}

bool serialImpedanceCards(ExportRun& run, std::int32_t) {
  DeckWriter& w = run.writer;
  float voltage = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.requiredValue(voltage, 0, kParam, 6))
    return false;
  const LineTexts texts = lineTexts(Code2{}, w.param(0, 6));
  // The sign of the voltage gives the code " 4" (lineTexts marks it "E").
  const bool signed_ = texts.voltage.view() != w.param(0, 6).view();
  float r = 0.0f;
  float x = 0.0f;
  float c = 0.0f;
  float l = 0.0f;
  if (!w.optionalValue(r, 0, kParam, 1) || !w.optionalValue(x, 0, kParam, 2) || !w.optionalValue(c, 0, kParam, 4) ||
      !w.optionalValue(l, 0, kParam, 5))
    return false;
  const std::string_view R = w.param(0, 1).view();
  const std::string_view X = w.param(0, 2).view();
  const std::string_view C = w.param(0, 4).view();
  const std::string_view L = w.param(0, 5).view();
  std::string_view letter = "R";
  std::string_view v2 = R;
  std::string_view v3;
  std::string_view v5;
  // The tests run in this order, so R decides between the two-element and single-element letters.
  // r=0.1, x=0.3 gives "A" with R, X and L in fields 2, 3 and 5; r=0, x=0.3 gives "X" with field 2
  // blank; r=0.1, c=2 gives "B". C is ignored once X or L is nonzero.
  if (r != 0.0f && (x != 0.0f || l != 0.0f)) {
    letter = "A", v3 = X, v5 = L;
  } else if (x != 0.0f || l != 0.0f) {
    letter = "X", v2 = {}, v3 = X, v5 = L;
  } else if (r != 0.0f && c != 0.0f) {
    letter = "B", v3 = C;
  } else if (c != 0.0f) {
    letter = "C", v2 = {}, v3 = C;
  } else if (r == 0.0f) {
    v2 = kClosed;
  }
  InputCard card = namedCard(letter, w.name(0, 1).view(), w.name(0, 2).view(), w.name(0, 3).view(),
                             signed_ ? " 4" : " ");
  // Field 6 takes the voltage text from lineTexts, with any sign removed, not the raw parameter.
  values(card, {"", v2, v3, "", v5, texts.voltage.view()});
  return w.card(card);
}

std::string_view passiveLoadLetter(bool series, bool resistive, bool reactive, bool capacitive) {
  // Without resistance the letter is "X" whenever a reactance is given and "C" otherwise;
  // loadCards calls this only after one of parameters 4 to 7 is filled. With resistance, reactance
  // wins over capacitance.
  if (!resistive) return reactive ? "X" : "C";
  if (reactive) return series ? "A" : "P";
  if (capacitive) return series ? "D" : "B";
  return "R";
}

bool loadCards(ExportRun& run, std::int32_t) {
  DeckWriter& w = run.writer;
  float p = 0.0f;
  float q = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.optionalValue(p, 0, kParam, 1) || !w.optionalValue(q, 0, kParam, 2))
    return false;
  std::string_view letter;
  if (w.param(0, 9).view() == "V     ") {
    letter = "V";
    // A "V" load needs a nonzero P or Q. Parameter 1 is asked for again while both read zero, and
    // the load is given up when requiredValue fails.
    while (p == 0.0f && q == 0.0f) {
      if (!w.requiredValue(p, 0, kParam, 1)) return false;
    }
  } else if (p != 0.0f || q != 0.0f) {
    letter = "I";
  } else {
    const auto filled = [&](int column) { return !w.param(0, column).isBlank(); };
    // A passive load needs at least one of parameters 4 to 7, so parameter 4 is asked for until
    // one of them is filled.
    while (!filled(4) && !filled(5) && !filled(6) && !filled(7)) {
      float unused = 0.0f;
      if (!w.requiredValue(unused, 0, kParam, 4)) return false;
    }
    letter = passiveLoadLetter(w.code(0).view() == "S ", filled(4), filled(5) || filled(6), filled(7));
  }
  const std::optional<std::int32_t> connection = wholeOrRefuse(w, w.midcode(0).view(), 0, "middle code");
  if (!connection) return false;
  // A middle code that reads as any whole number other than 2 gives "01".
  InputCard card = namedCard(letter, w.name(0, 1).view(), w.name(0, 2).view(), w.name(0, 3).view(),
                             *connection == 2 ? "02" : "01");
  const auto P = [&](int column) { return w.param(0, column).view(); };
  // "V" and "I" cards carry parameters 1 and 2 in fields 1 and 2. Capacitive letters put parameter
  // 7 in field 3. The others put parameters 5 and 6 in fields 3 and 5. All except "V" and "I" take
  // parameter 8 in field 6.
  if (letter == "V" || letter == "I") {
    values(card, {P(1), P(2)});
  } else if (letter == "C" || letter == "B" || letter == "D") {
    values(card, {"", P(4), P(7), "", "", P(8)});
  } else {
    values(card, {"", P(4), P(5), "", P(6), P(8)});
  }
  return w.card(card);
}

bool faultedBusbarCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  const ExportWorkBlock& work = run.state.exportWork;
  const FaultScenarioBlock& fault = run.state.faultScenario;
  // Cards are written only for the head row recorded as the fault element that also has a name on
  // its second row. Any other busbar returns true with nothing written.
  if (w.head() != work.faultElementRow || w.name(1, 1).isBlank()) return true;

  const std::string_view node = w.name(0, 1).view();
  const std::string_view voltage = w.param(0, 1).view();
  const std::string_view x = w.name(1, 3).view();
  const std::string_view y = w.name(1, 1).view();
  const std::string_view kind = fault.faultCode[0].view();
  const bool earthed = fault.faultEarthed[0] != 0;
  const bool resistance = !w.param(1, 8).isBlank() || !w.param(1, 9).isBlank();
  // With a fault resistance the fault closes at x.F, the far end of the resistance card; without
  // one it closes at the busbar node itself.
  const std::string faultNode = resistance ? suffixedName(x, ".F") : std::string(node);
  const bool twoPhaseWithoutEarth = kind == "7 " || kind == "8 " || kind == "9 ";

  const auto resistanceCard = [&](std::string_view value2) {
    InputCard card = namedCard("R", node, suffixedName(x, ".F"), " ", " ");
    // Fault kinds 7, 8 and 9 put 0.5 into field 1 of the resistance card.
    values(card, {twoPhaseWithoutEarth ? "0.5   " : "", value2, "", "", "", voltage});
    return w.card(card);
  };
  const auto card = [&](std::string_view letter, std::string_view n1, std::string_view n2, std::string_view n3,
                        std::string_view code, std::string_view value2) {
    InputCard c = namedCard(letter, n1, n2, n3, code);
    values(c, {"", value2, "", "", "", voltage});
    return w.card(c);
  };

  if (work.faultAtStart != 0) {
    if (resistance && !resistanceCard(w.param(1, 8).view())) return false;
    const std::string_view notation = fault.faultType[0].view();
    if (notation.starts_with("ABC") || notation.starts_with("RST")) {
      return card("R", faultNode, earthed ? std::string(" ") : suffixedName(x, ".M"), x, "01", kClosed);
    }
    InputCard phases("F");
    phases.name(1, suffixedName(x, ".R")).name(2, suffixedName(x, ".S")).name(3, suffixedName(x, ".T"));
    if (!w.card(phases)) return false;
    if (!card("R", faultNode, suffixedName(x, ".R"), x, " ", kClosed)) return false;
    const std::string ret = earthed ? std::string(" ") : suffixedName(x, ".M");
    // Only the fault phases that read " R", " S" or " T" get a closed branch, with code 04, from
    // their phase node to the return. Other texts are skipped, so a single-phase fault writes one
    // such card.
    for (const FixedText<2>& phase : {fault.faultPhase1[0], fault.faultPhase2[0]}) {
      const std::string_view p = phase.view();
      if (p != " R" && p != " S" && p != " T") continue;
      const std::string suffix = std::string(".") + p[1];
      if (!card("R", suffixedName(x, suffix), ret, " ", "04", kClosed)) return false;
    }
    return true;
  }

  const std::optional<float> r1 = numberOrRefuse(w, w.param(1, 8).view(), 1, "parameter 8");
  if (!r1) return false;
  const std::optional<float> r2 = numberOrRefuse(w, w.param(1, 9).view(), 1, "parameter 9");
  if (!r2) return false;
  // A fault resistance of zero or less is written as 1.0E-6 instead of its text.
  const std::string_view r1Text = *r1 > 0.0f ? w.param(1, 8).view() : kClosed;
  const std::string_view r2Text = *r2 > 0.0f ? w.param(1, 9).view() : kClosed;
  if (resistance && !resistanceCard(r1Text)) return false;
  const std::string middle = suffixedName(y, ".M");
  // Earthed kinds 4, 5 and 6 write two cards: an open branch to y.M, then y.M to earth carrying
  // r2. Every other case writes one open branch, to earth or to y.M.
  if (earthed && (kind == "4 " || kind == "5 " || kind == "6 ")) {
    return card("R", faultNode, middle, y, "01", kOpenBranch) && card("R", middle, " ", " ", "04", r2Text);
  }
  return card("R", faultNode, earthed ? std::string_view(" ") : std::string_view(middle), y, "01", kOpenBranch);
}

bool lineAndBusbarCards(ExportRun& run, std::int32_t type) {
  if (type == BUS) return faultedBusbarCards(run);
  return lineSectionCards(run, type);
}

}  // namespace kalviro
