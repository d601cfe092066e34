/*
 * Writes the instrument-transformer cards of the network data, and decides on and writes the
 * saturation cards of the non-linearities section. instrumentTransformerCards picks a
 * low-resistance card, currentTransformer or voltageTransformer from the export's calculation
 * mode. Both saturation functions take their row offsets from characteristicPages, so point i is
 * parameter column i on the same two rows.
 */
#include "export/network_file/instrument_cards.h"

#include <array>
#include <string>

#include "export/network_file/machine_fields.h"
#include "export/network_file/network_fields.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;
constexpr std::int32_t kCode = ElementField::Code;

constexpr std::string_view kClosed = "1.0E-6";

bool german(const ExportRun& run) { return run.state.language() == Language::German; }

bool reducedRun(const ExportRun& run) {
  // These runs write current transformers as plain connections and write no voltage transformers.
  return run.kind == KIND_LOADFLOW || run.kind == KIND_EIGENVALUES || run.mode == SIM_IEC || run.mode == SIM_ANSI;
}

// An empty text becomes a single blank, so the field is still written at its position.
InputCard card(std::string_view letter, std::string_view n1, std::string_view n2, std::string_view n3,
               std::string_view code, std::initializer_list<std::string_view> values) {
  InputCard c(letter);
  c.name(1, n1).name(2, n2).name(3, n3).code(code);
  int n = 1;
  for (std::string_view v : values) c.value(n++, v.empty() ? std::string_view(" ") : v);
  return c;
}

// Node 1 joined to node 2 by a negligible resistance, branch `branch`.
bool lowResistance(DeckWriter& w, std::string_view branch) {
  return w.card(card("R", w.name(0, 1).view(), w.name(0, 2).view(), branch, " ",
                     {"", kClosed, "", "", "", w.param(0, 1).view()}));
}

bool currentTransformer(ExportRun& run) {
  DeckWriter& w = run.writer;
  w.comment(german(run) ? "    Stromwandler" : "    Current Transformers");
  float value = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.requiredValue(value, 0, kParam, 1))
    return false;
  if (reducedRun(run)) return lowResistance(w, w.name(0, 3).view());
  for (int column : {1, 4, 5, 6, 7, 8})
    if (!w.requiredValue(value, 0, kParam, column)) return false;
  if (!w.requiredValue(value, 0, kCode, 0)) return false;
  // The power-station side is node 1 when the code reads as the number 1.
  const bool stationAtOne = wholeNumberOf(w.code(0).view()) == 1;
  const std::string_view station = w.name(0, stationAtOne ? 1 : 2).view();
  const std::string_view far = w.name(0, stationAtOne ? 2 : 1).view();
  const std::string_view branch = w.name(0, 3).view();
  const std::string h = suffixedName(branch, ".H");
  const std::string s = suffixedName(branch, ".S");
  const auto P = [&](int column) { return w.param(0, column).view(); };
  // A typed parameter 9 is used as the third name, padded with two blanks. Otherwise the branch
  // name with ".R" is used.
  const std::string secondary =
      w.param(0, 9).isBlank() ? suffixedName(branch, ".R") : std::string(P(9)) + "  ";
  // The cards are, in order: the primary resistance from the station node to .H, the "ct" winding
  // from .H to the far node, the winding at .S, the reactance at .S on branch .X, and the
  // resistance at .S named by secondary. Every card carries parameter 1.
  return w.card(card("R", station, h, branch, " ", {"", kClosed, "", "", "", P(1)})) &&
         w.card(card("T", h, far, " ", "ct", {P(5), P(1), ".01   ", P(6)})) &&
         w.card(card("T", s, " ", " ", " ", {P(4), P(1)})) &&
         w.card(card("X", s, " ", suffixedName(branch, ".X"), " 1", {"1.0E+3", "", P(8), "", "", P(1)})) &&
         w.card(card("R", s, " ", secondary, " 1", {"", P(7), "", "", "", P(1)}));
}

bool voltageTransformer(ExportRun& run) {
  DeckWriter& w = run.writer;
  w.comment(german(run) ? "    Spannungswandler" : "    Voltage Transformers");
  // Without a current-transformer branch name, the element's two nodes are still joined by a low
  // resistance with a blank branch name.
  if (w.name(0, 3).isBlank() && !lowResistance(w, " ")) return false;
  float value = 0.0f;
  if (!w.requireText(1, kName, 2) || !w.requiredValue(value, 1, kParam, 2)) return false;
  const std::string_view v = w.name(1, 2).view();
  // Each phase node is the page-2 node name v with a suffix: v.R, v.S and v.T for the primary,
  // v.U, v.V and v.W for the secondary.
  const auto n = [&](char phase) { return suffixedName(v, std::string(".") + phase); };
  const std::string_view voltage = w.param(0, 1).view();
  InputCard primary("F");
  primary.name(1, n('R')).name(2, n('S')).name(3, n('T'));
  InputCard secondary("F");
  secondary.name(1, n('U')).name(2, n('V')).name(3, n('W'));
  if (!w.card(primary) || !w.card(secondary)) return false;
  if (!w.card(card("R", w.name(0, 1).view(), n('R'), " ", " ", {"", kClosed, "", "", "", voltage}))) return false;
  const std::array<std::pair<char, char>, 3> phases{{{'R', 'U'}, {'S', 'V'}, {'T', 'W'}}};
  for (const auto& [p, s] : phases) {
    // Each phase gets a "U" card at the nominal voltage, then a blank-letter card at the same
    // phase's secondary node carrying page 2's parameter 2.
    if (!w.card(card("U", n(p), " ", " ", " ", {voltage, voltage, "1000. ", ".001  "}))) return false;
    if (!w.card(card(" ", n(s), " ", " ", " ", {w.param(1, 2).view(), voltage}))) return false;
  }
  // Joins v.U to the plain node v by a closed resistance.
  return w.card(card("R", n('U'), w.name(1, 2).view(), " ", " ", {"", kClosed, "", "", "", voltage}));
}

// The pages of an element's characteristic (row offsets of the first and
// the second card's values).
std::pair<std::int32_t, std::int32_t> characteristicPages(std::int32_t type) {
  switch (type) {
    case TRF: return {4, 5};
    case LOD: return {1, 2};
    default: return {2, 3};  // instrument transformer, serial impedance
  }
}

bool pointGiven(DeckWriter& w, std::int32_t type, int i) {
  const auto [first, second] = characteristicPages(type);
  // A point counts only when both pages hold text at column i; a value on one page alone is
  // treated as missing.
  return !w.param(first, i).isBlank() && !w.param(second, i).isBlank();
}

}  // namespace

bool instrumentTransformerCards(ExportRun& run, std::int32_t) {
  DeckWriter& w = run.writer;
  const std::int32_t mode = run.state.exportWork.calculationMode;
  // Mode 1 writes every instrument transformer as one low-resistance connection. Modes other than
  // 0, 1 and 2 write nothing.
  if (mode == 1) {
    w.comment(german(run) ? "    Stromwandler als niederohmige Verbindung"
                          : "    Current Transformers as Low-resistance Connection");
    return lowResistance(w, w.name(0, 3).view());
  }
  if (mode != 0 && mode != 2) return true;
  if (!w.name(0, 3).isBlank() && !currentTransformer(run)) return false;
  if (!w.name(1, 3).isBlank() && !reducedRun(run)) return voltageTransformer(run);
  return true;
}

std::optional<bool> hasSaturationCards(ExportRun& run, std::int32_t type) {
  DeckWriter& w = run.writer;
  if (!pointGiven(w, type, 1) || !pointGiven(w, type, 2)) return false;
  float value = 0.0f;
  switch (type) {
    case TRF: return true;
    case WDL:
      if (!w.requireText(0, kName, 3)) return std::nullopt;
      for (int column : {1, 4, 5, 6, 7, 8})
        if (!w.requiredValue(value, 0, kParam, column)) return std::nullopt;
      if (!w.requiredValue(value, 0, kCode, 0)) return std::nullopt;
      return true;
    case LOD: {
      float q = 0.0f;
      float x = 0.0f;
      float l = 0.0f;
      if (!w.requireText(0, kName, 3) || !w.optionalValue(q, 0, kParam, 2) || !w.optionalValue(x, 0, kParam, 5) ||
          !w.optionalValue(l, 0, kParam, 6))
        return std::nullopt;
      // Only a negative parameter 2, or a positive parameter 5 or 6, makes the load take its
      // characteristic. Otherwise it returns false even with both points given.
      return q < 0.0f || x > 0.0f || l > 0.0f;
    }
    case SER: {
      float x = 0.0f;
      float l = 0.0f;
      if (!w.requireText(0, kName, 3) || !w.optionalValue(x, 0, kParam, 2) || !w.optionalValue(l, 0, kParam, 5))
        return std::nullopt;
      return x > 0.0f || l > 0.0f;
    }
    default: return false;
  }
}

bool saturationCards(ExportRun& run, std::int32_t type) {
  DeckWriter& w = run.writer;
  const std::string_view branch = w.name(0, 3).view();
  std::string name3(branch);
  InputCard second(" ");
  second.name(1, " ");
  if (type == TRF) {
    float losses = 0.0f;
    if (!w.optionalValue(losses, 0, kParam, 6)) return false;
    // A nonzero parameter 6 makes the third name of the "S" card the branch name with "-M";
    // otherwise it is the plain branch name.
    if (losses != 0.0f) name3 = suffixedName(branch, "-M");
  } else if (type == WDL) {
    float voltage = 0.0f;
    float primary = 0.0f;
    float secondaryCurrent = 0.0f;
    if (!w.requiredValue(voltage, 0, kParam, 1) || !w.requiredValue(primary, 0, kParam, 4) ||
        !w.requiredValue(secondaryCurrent, 0, kParam, 5))
      return false;
    name3 = suffixedName(branch, ".X");
    // Voltage / √3 × secondary current / primary current. For example 20, 1 and 400 give 20 /
    // 1.7320508 × 1 / 400 ≈ 0.028868, passed to fixed with 5.
    second.fixed(CardField::Name1, voltage / 1.7320508f * secondaryCurrent / primary, 5);
  }
  const auto [firstPage, secondPage] = characteristicPages(type);
  int points = 0;
  // Stops at the first i where either page is blank. With points 1–3 and 5 given, points ends at 3
  // and point 5 is dropped.
  for (int i = 1; i <= 8 && pointGiven(w, type, i); ++i) {
    float value = 0.0f;
    if (!w.optionalValue(value, firstPage, kParam, i) || !w.optionalValue(value, secondPage, kParam, i))
      return false;
    points = i;
  }
  InputCard first("S");
  first.name(1, " ").name(2, "RST     ").name(3, name3).code(" ");
  second.name(2, " ").name(3, " ").code(" ");
  for (int i = 1; i <= points; ++i) {
    // Points up to 6 are copied as typed. Points 7 and 8 go through shortParam, and its failure
    // ends the function with false.
    if (i <= 6) {
      first.value(i, w.param(firstPage, i).view());
      second.value(i, w.param(secondPage, i).view());
    } else if (!w.shortParam(first, valueField(i), firstPage, i) ||
               !w.shortParam(second, valueField(i), secondPage, i)) {
      return false;
    }
  }
  return w.card(first) && w.card(second);
}

}  // namespace kalviro
