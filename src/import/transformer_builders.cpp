#include "import/transformer_builders.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/model/app_state.h"
#include "text/fortran_number.h"
#include "import/builder_support.h"
#include "import/card_reader.h"
#include "import/import_macro.h"

namespace kalviro {

namespace {

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Two-winding transformers, whether from "T" cards or from "Q" groups,
// stand in one column, 4 grid steps apart, winding 1 on the left.
void placeTwoWinding(ImportRun& run, std::int32_t h) {
  ElementTable& t = run.s.doc.table;
  const std::int32_t n = importedCount(run, TRF);
  t.attr(h, 3) = 2;
  setPoint1(t, h, 18, 2 + 4 * (n - 1));
  setPoint2(t, h, 13, 2 + 4 * (n - 1));
}

void registerTwoWinding(ImportRun& run, std::int32_t h) {
  Document& d = run.s.doc;
  const ElementTable& t = d.table;
  ADDNAM(d, t.name(h, 1).view());
  ADDNAM(d, t.name(h, 2).view());
  ADDZWG(d, t.name(h, 3).view());
  ADDSPG(d, t.param(h, 2).view());
  ADDNAM(d, t.name(h + 1, 1).view());
  ADDNAM(d, t.name(h + 1, 2).view());
  ADDSPG(d, t.param(h + 1, 2).view());
}

// The tap side of a tap-changer card that does not convert stays out; the
// card is kept as a comment.  True when the row was filled.
bool tapChangerRow(ImportRun& run, std::int32_t row, const std::string& card) {
  Conversion c(card);
  fillTapChanger(run.s.doc.table, row, card, c);
  if (c.ok()) return true;
  keepCardAsCommentWithNote(run, "STUFENSTELLER: " + c.reason(), card);
  return false;
}

bool german(const ImportRun& run) { return run.s.language() == Language::German; }

float readNumber(const Param6& p) { return fortran::readReal(p.view()).value_or(0.0f); }

// One "Q" card with where it came from.
struct GroupCard {
  std::string card;
  CardSource source;
};

// The cards of a "Q" group that cannot be converted go into the macro as
// they stand, the note naming the group's first card.  The earth
// resistances at its nodes that follow go there too (ADD_IMPED).
void refuseGroup(ImportRun& run, const std::vector<GroupCard>& group, std::string_view reason) {
  const CardSource current = run.st.cardSource;
  run.st.cardSource = group.front().source;
  std::vector<std::string> cards;
  for (const GroupCard& g : group) {
    cards.push_back(g.card);
    if (g.card[0] == 'Q' && !blankColumns(g.card, 2, 9)) run.st.keptGroupNodes.push_back(nameColumns(g.card, 2, 9));
  }
  refuseCardsWithNote(run, cards, reason);
  run.st.cardSource = current;
}

// The name the export gives the branch of the transformer's card k (k > 0,
// counted from 0) after the name of its first card: the first six
// characters, a point and the card's number.
std::string branchOfCard(std::string_view transformer, std::size_t k) {
  std::string name(transformer.substr(0, std::min<std::size_t>(transformer.size(), 6)));
  name.resize(6, ' ');
  return name + "." + std::to_string(k + 1);
}

// The regulator card names the branch of the regulated winding's card.
std::optional<std::size_t> regulatedCard(const std::optional<std::string>& tapCard,
                                         const std::array<std::string, 3>& cards, std::size_t count) {
  if (!tapCard || blankColumns(*tapCard, 18, 25)) return std::nullopt;
  for (std::size_t k = 0; k < count; ++k)
    if (cardColumns(cards[k], 18, 25) == cardColumns(*tapCard, 18, 25)) return k;
  return std::nullopt;
}

}  // namespace

void fillTapChanger(ElementTable& t, std::int32_t row, std::string_view card, Conversion& c) {
  const bool powerSetpoint = !blankColumns(card, 26, 27);
  const float setpoint = c.real(10, 17);
  const Param6 voltageSetpoint = powerSetpoint ? Param6{} : c.form6(setpoint * 100.0f);
  // The step and the active power setpoint are fields of five columns.
  const Param6 powerValue = powerSetpoint ? c.form5(setpoint) : Param6{};
  const Param6 lower = c.form6(c.real(28, 33) * 100.0f);
  const Param6 upperLimit = c.form6(c.real(34, 39) * 100.0f);
  const Param6 step = c.form5(c.real(69, 73) * 100.0f);
  const std::int32_t clock = c.whole(79, 80);
  const Param6 angle = clock != 0 ? c.form5(30.0f * static_cast<float>(clock)) : Param6{};
  if (!c.ok()) return;
  t.name(row, 2) = nameColumns(card, 2, 9);
  t.name(row, 3) = Name8::truncated("1");
  t.param(row, 1) = voltageSetpoint;
  t.param(row, 2) = lower;
  t.param(row, 3) = upperLimit;
  t.param(row, 4) = paramColumns(card, 46, 51);
  t.param(row, 5) = paramColumns(card, 64, 68);
  t.param(row, 6) = paramText("0");
  t.param(row, 7) = step;
  t.param(row, 8) = angle;
  t.param(row, 9) = powerValue;
  t.code(row) = codeColumns(card, 26, 27);
}

std::array<int, 3> voltageRanks(const std::array<float, 3>& voltages) {
  std::array<int, 3> order = {0, 1, 2};
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return voltages[static_cast<std::size_t>(a)] > voltages[static_cast<std::size_t>(b)];
  });
  std::array<int, 3> ranks{};
  for (int i = 0; i < 3; ++i) ranks[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i + 1;
  return ranks;
}

std::optional<DecodedVectorGroup> decodeVectorGroup(std::string_view text, int winding,
                                                    const std::array<int, 3>& ranks) {
  std::string up(text.substr(0, std::min<std::size_t>(text.size(), 5)));
  up.resize(5, ' ');
  for (char& ch : up) ch = asciiUpper(ch);
  constexpr std::string_view kPairs[] = {"YY", "YD", "DD", "DY", "Y0"};
  for (const std::string_view pair : kPairs) {
    const std::size_t at = up.find(pair);
    if (at == std::string::npos) continue;
    const std::string rest = up.substr(at + 2);
    const bool secondLowest = ranks[1] == 3;  // R(2) = 3
    const bool thirdMiddle = ranks[2] == 2;   // R(3) = 2
    DecodedVectorGroup d;
    d.clock = rest;
    if (pair == "YY") {
      d.connection = "Y";
    } else if (pair == "DD") {
      d.connection = "D";
    } else if (pair == "Y0") {
      d.connection = "Y";
      d.clock = "SPAR";
    } else {
      const bool yd = pair == "YD";
      const char first = yd ? 'Y' : 'D';
      const char second = yd ? 'D' : 'Y';
      switch (winding) {
        case 1: d.connection = std::string(1, first); break;
        case 2: d.connection = std::string(1, secondLowest ? second : first); break;
        default: d.connection = std::string(1, thirdMiddle ? first : second); break;
      }
      if (yd && winding == 2 && secondLowest) {
        const std::string_view next = std::string_view(rest).substr(0, 2);
        d.clock = next == "05" ? "11" : next == "11" ? "05" : "";
      }
    }
    return d;
  }
  return std::nullopt;
}

int ADD_TRAFO(ImportRun& run) {
  const std::int32_t h = appendImported(run, TRF);
  if (h == 0) return 1;
  ElementTable& t = run.s.doc.table;
  placeTwoWinding(run, h);
  // The export writes the branch name only on the card of the winding
  // whose tap changer regulates.
  std::array<bool, 2> named{};
  {
    const std::string& card = run.st.card;
    named[0] = !blankColumns(card, 18, 25);
    t.name(h, 1) = nameColumns(card, 2, 9);
    t.name(h, 2) = nameColumns(card, 10, 17);
    if (!blankColumns(card, 18, 25)) t.name(h, 3) = nameColumns(card, 18, 25);
    t.midcode(h) = codeColumns(card, 26, 27);
    for (int i = 0; i < 5; ++i) t.param(h, i + 1) = paramColumns(card, 28 + 6 * i, 33 + 6 * i);
  }
  if (GET_LINE(run) != 0) return 1;
  {
    const std::string& card = run.st.card;
    named[1] = !blankColumns(card, 18, 25);
    t.name(h + 1, 1) = nameColumns(card, 2, 9);
    t.name(h + 1, 2) = nameColumns(card, 10, 17);
    if (!blankColumns(card, 18, 25)) t.name(h, 3) = nameColumns(card, 18, 25);
    t.midcode(h + 1) = codeColumns(card, 26, 27);
    t.param(h + 1, 1) = paramColumns(card, 28, 33);
    t.param(h + 1, 2) = paramColumns(card, 34, 39);
  }
  if (t.midcode(h).isBlank()) {
    t.midcode(h) = Code2::truncated("Yy");
    t.midcode(h + 1) = Code2::truncated("00");
  }
  if (GET_LINE(run) != 0) return 1;
  if (run.st.card[0] == '1') {
    const std::string card = run.st.card;
    if (tapChangerRow(run, h + 3, card)) {
      // The winding of the one card that names the branch the regulator
      // card names; else the winding whose node is the control node.  Its
      // side by the nominal voltages, winding 1 on a tie.
      bool high = nameColumns(card, 2, 9) == t.name(h, 1);
      if (named[0] != named[1] && !blankColumns(card, 18, 25) && t.name(h, 3) == cardColumns(card, 18, 25)) {
        const bool secondHigh = readNumber(t.param(h + 1, 2)) > readNumber(t.param(h, 2));
        high = named[1] == secondHigh;
      }
      t.midcode(h + 3) = Code2::truncated(high ? "OS" : "US");
    }
  } else {
    pushBack(run);
  }
  registerTwoWinding(run, h);
  return 0;
}

int ADD_TRAF3(ImportRun& run) {
  ImportState& st = run.st;
  const std::string first = st.card;
  std::vector<GroupCard> group{{first, st.cardSource}};
  // Iron losses and no-load current: on card 1, or on its continuation
  // cards when its code columns hold "+".
  const bool continued = cardColumns(first, 79, 80).find('+') != std::string_view::npos;
  Param6 ironLosses = continued ? paramColumns(first, 58, 63) : paramColumns(first, 64, 68);
  Param6 noLoadCurrent = continued ? paramColumns(first, 64, 68) : paramColumns(first, 69, 73);
  std::array<std::string, 3> cards;
  cards[0] = first;
  int qRead = 1;
  std::optional<std::string> tapCard;
  int tapWinding = 0;
  // The zero-sequence card of each "Q" card's branch.
  std::array<std::optional<std::string>, 3> zeroSequence;

  // Cards that may follow any "Q" card of the group, as the export writes
  // them: a tap-changer card, the zero-sequence card of a branch of the
  // group and the short-circuit run's mark "2" (which the export writes
  // again from the drawing).
  const auto takeFollower = [&](const std::string& card) {
    switch (card[0]) {
      case '1':
        tapCard = card;
        tapWinding = qRead;
        return true;
      case '2': return true;
      case 'M': {
        if (!blankColumns(card, 2, 17) || blankColumns(card, 18, 25)) return false;
        for (int k = 0; k < qRead; ++k) {
          if (cardColumns(cards[static_cast<std::size_t>(k)], 18, 25) != cardColumns(card, 18, 25)) continue;
          zeroSequence[static_cast<std::size_t>(k)] = card;
          return true;
        }
        return false;
      }
      default: return false;
    }
  };

  // The group up to its third "Q" card; a card of any other kind breaks it.
  while (qRead < 3) {
    if (GET_LINE(run) != 0) return 1;
    const char letter = st.card[0];
    if (qRead == 1 && (letter == '&' || letter == '+')) {
      group.push_back({st.card, st.cardSource});
      if (continued) {
        ironLosses = paramColumns(st.card, 28, 33);
        noLoadCurrent = paramColumns(st.card, 34, 39);
      }
    } else if (letter == 'Q') {
      group.push_back({st.card, st.cardSource});
      cards[static_cast<std::size_t>(qRead++)] = st.card;
    } else if (takeFollower(st.card)) {
      group.push_back({st.card, st.cardSource});
    } else {
      pushBack(run);
      refuseGroup(run, group,
                  "TRANSFORMATORGRUPPE UNVOLLSTAENDIG: KARTE \"" + std::string(1, letter) + "\" VOR DER " +
                      std::to_string(qRead + 1) + ". Q-KARTE");
      return 0;
    }
  }
  // What follows the third card up to the first card of another kind.
  for (;;) {
    if (GET_LINE(run) != 0) return 1;
    if (!takeFollower(st.card)) break;
    group.push_back({st.card, st.cardSource});
  }
  pushBack(run);

  Conversion c(cards[0]);
  // The no-load current has five columns in the drawing file.
  noLoadCurrent = c.fitFive(noLoadCurrent.view());
  std::array<float, 3> u{};
  for (std::size_t k = 0; k < 3; ++k) {
    Conversion ck(cards[k]);
    u[k] = ck.real(34, 39);
    if (!ck.ok()) c.fail(std::to_string(k + 1) + ". Q-KARTE: " + ck.reason());
  }
  if (!c.ok()) {
    refuseGroup(run, group, c.reason());
    return 0;
  }
  // The name of the last card, in deck order, that has one; a name made
  // from the first card's for a branch of its own does not count.
  std::optional<std::size_t> lastNamed;
  std::optional<std::size_t> firstNamed;
  for (std::size_t k = 0; k < 3; ++k) {
    if (blankColumns(cards[k], 18, 25)) continue;
    if (!firstNamed) firstNamed = k;
    if (k > 0 && branchOfCard(cardColumns(cards[0], 18, 25), k) == cardColumns(cards[k], 18, 25)) continue;
    lastNamed = k;
  }
  ElementTable& t = run.s.doc.table;

  if (!blankColumns(cards[2], 2, 9)) {
    const std::array<int, 3> ranks = voltageRanks(u);
    const auto byRank = [&](int rank) -> const std::string& { return cards[static_cast<std::size_t>(rank - 1)]; };
    const std::string_view texts[3] = {
        cardColumns(ranks[1] == 3 ? cards[1] : cards[0], 74, 78), cardColumns(byRank(ranks[1]), 74, 78),
        cardColumns(ranks[2] == 2 ? cards[0] : byRank(ranks[2]), 74, 78)};
    DecodedVectorGroup decoded[3];
    for (int w = 0; w < 3; ++w) {
      const std::optional<DecodedVectorGroup> d = decodeVectorGroup(texts[w], w + 1, ranks);
      if (!d) {
        refuseGroup(run, group, "SCHALTGRUPPE \"" + std::string(trimRight(texts[w])) + "\" DER WICKLUNG " +
                                    std::to_string(w + 1) + " NICHT ERKANNT");
        return 0;
      }
      decoded[w] = *d;
    }
    const std::int32_t h = appendImported(run, TR3);
    if (h == 0) return 1;
    const std::int32_t n = importedCount(run, TR3);
    t.attr(h, 3) = 2;
    setPoint2(t, h, 40, 4 + 6 * (n - 1));
    setPoint2(t, h + 2, 44, 2 + 6 * (n - 1));
    setPoint2(t, h + 4, 44, 6 + 6 * (n - 1));
    if (lastNamed) t.name(h, 3) = nameColumns(cards[*lastNamed], 18, 25);
    for (int w = 0; w < 3; ++w) {
      const std::int32_t row = h + 2 * w;
      const std::string& winding = byRank(ranks[static_cast<std::size_t>(w)]);
      const std::string& pair = cards[static_cast<std::size_t>(w)];
      t.name(row, 1) = nameColumns(winding, 2, 9);
      t.name(row, 2) = nameColumns(winding, 10, 17);
      t.midcode(row) = codeColumns(winding, 26, 27);
      t.param(row, 1) = paramColumns(winding, 28, 33);
      t.param(row, 2) = paramColumns(winding, 34, 39);
      t.param(row, 3) = paramColumns(pair, 40, 45);
      t.param(row, 4) = paramColumns(pair, 46, 51);
      t.param(row, 5) = paramColumns(pair, 52, 57);
      if (w == 0) {
        t.param(row, 6) = ironLosses;
        t.param(row, 7) = noLoadCurrent;
      }
      t.param(row, 8) = paramText(decoded[w].connection);
      t.param(row, 9) = paramText(decoded[w].clock);
    }
    for (std::size_t k = 0; k < 3; ++k) {
      if (!zeroSequence[k]) continue;
      // The zero-sequence data of card k's pair (short circuit), and of the
      // open circuit where the card carries them.
      const std::string& m = *zeroSequence[k];
      const std::int32_t row = h + 2 * static_cast<std::int32_t>(k) + 1;
      for (int i = 0; i < 3; ++i) t.param(row, 2 + i) = paramColumns(m, 28 + 6 * i, 33 + 6 * i);
      for (int i = 0; i < 3; ++i) t.param(row, 7 + i) = paramColumns(m, 64 + 5 * i, 68 + 5 * i);
    }
    if (tapCard && tapChangerRow(run, h + 6, *tapCard)) {
      // A regulator card that names the transformer's branch follows the
      // cards of the winding it regulates; otherwise the first named card
      // tells.
      int side = firstNamed ? static_cast<int>(*firstNamed) + 1 : tapWinding;
      if (!blankColumns(*tapCard, 18, 25) && t.name(h, 3) == cardColumns(*tapCard, 18, 25)) side = tapWinding;
      t.midcode(h + 6) = Code2::truncated(std::to_string(side));
    }
    Document& d = run.s.doc;
    for (int w = 0; w < 3; ++w) {
      const std::int32_t row = h + 2 * w;
      ADDNAM(d, t.name(row, 1).view());
      ADDNAM(d, t.name(row, 2).view());
      if (w == 0) ADDZWG(d, t.name(h, 3).view());
      ADDSPG(d, t.param(row, 2).view());
    }
    return 0;
  }

  // The third card names no node: a two-winding transformer, winding 1
  // on the card of the higher voltage (on a tie the first card's, as the
  // export writes winding 1 first then) unless the names tell that the
  // high voltage is winding 2's (below).
  const bool firstIsHigh = !(u[1] > u[0]);
  const std::string& high = firstIsHigh ? cards[0] : cards[1];
  const std::string& low = firstIsHigh ? cards[1] : cards[0];
  Conversion values(high);
  const Param6 resistive = values.form6(2.0f * values.real(46, 51));
  const Param6 shortCircuit = values.form6(2.0f * values.real(52, 57));
  // Both branches of the transformer carry its zero-sequence ratios, which
  // have five columns in the drawing file.
  const std::size_t highIndex = firstIsHigh ? 0 : 1;
  const std::optional<std::string>& m = zeroSequence[highIndex] ? zeroSequence[highIndex] : zeroSequence[1 - highIndex];
  Param6 r0;
  Param6 x0;
  if (m) {
    r0 = values.fitFive(cardColumns(*m, 28, 33));
    x0 = values.fitFive(cardColumns(*m, 34, 39));
  }
  if (!values.ok()) {
    refuseGroup(run, group, values.reason());
    return 0;
  }
  // The export writes the high-voltage card first and names the other
  // card after its branch (".2") when winding 2 holds the high voltage, or
  // when that card needs a name of its own: for its zero-sequence card or
  // for the regulator card of a low-side tap changer.  Without either, the
  // name tells that the high-voltage card is winding 2's (whose voltage
  // is then above winding 1's, never equal).
  const std::optional<std::size_t> regulated = regulatedCard(tapCard, cards, 2);
  const std::size_t lowIndex = 1 - highIndex;
  const bool highOnTwo = u[0] > u[1] && branchOfCard(cardColumns(high, 18, 25), 1) == cardColumns(low, 18, 25) &&
                         !zeroSequence[0] && !zeroSequence[1] && regulated != lowIndex;
  const std::int32_t h = appendImported(run, TRF);
  if (h == 0) return 1;
  placeTwoWinding(run, h);
  if (lastNamed && *lastNamed < 2) t.name(h, 3) = nameColumns(cards[*lastNamed], 18, 25);
  // The vector group names the high-voltage winding first, whichever
  // winding that is.
  std::string group12(cardColumns(cards[0], 74, 75));
  if (!firstIsHigh) std::swap(group12[0], group12[1]);
  group12[1] = asciiLowerChar(group12[1]);
  t.midcode(h) = Code2::truncated(group12);
  t.param(h, 3) = paramColumns(high, 40, 45);
  t.param(h, 4) = resistive;
  t.param(h, 5) = shortCircuit;
  t.param(h, 6) = ironLosses;
  t.param(h, 7) = noLoadCurrent;
  t.midcode(h + 1) = codeColumns(cards[0], 76, 77);
  const auto winding = [&t](std::int32_t row, const std::string& card) {
    t.name(row, 1) = nameColumns(card, 2, 9);
    t.name(row, 2) = nameColumns(card, 10, 17);
    t.param(row, 1) = paramColumns(card, 28, 33);
    t.param(row, 2) = paramColumns(card, 34, 39);
  };
  winding(highOnTwo ? h + 1 : h, high);
  winding(highOnTwo ? h : h + 1, low);
  if (t.midcode(h).isBlank()) {
    t.midcode(h) = Code2::truncated("Yy");
    t.midcode(h + 1) = Code2::truncated("00");
  }
  t.param(h, 8) = r0;
  t.param(h, 9) = x0;
  if (tapCard && tapChangerRow(run, h + 3, *tapCard)) {
    // The side of the card whose branch the regulator card names; else
    // the side of the first named card; without names, the side of the
    // card the tap-changer card followed (behind the third card: the
    // low-voltage side).
    bool highSide = false;
    if (regulated)
      highSide = *regulated == highIndex;
    else if (!blankColumns(cards[0], 18, 25))
      highSide = true;
    else if (!blankColumns(cards[1], 18, 25))
      highSide = false;
    else
      highSide = tapWinding == 1 ? firstIsHigh : tapWinding == 2 ? !firstIsHigh : false;
    t.midcode(h + 3) = Code2::truncated(highSide ? (german(run) ? "OS" : "HV") : (german(run) ? "US" : "LV"));
  }
  registerTwoWinding(run, h);
  return 0;
}

}  // namespace kalviro
