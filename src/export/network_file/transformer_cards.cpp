/*
 * Writes the transformer cards of the network file. transformerCards returns a writer that handles
 * two-winding (TRF) and three-winding (TR3) transformers and ignores every other type. Each writer
 * validates names and values through DeckWriter dialogs, looping until vector groups and
 * short-circuit voltages fit or the user cancels. It then writes the T or Q winding cards, the M
 * zero-sequence cards, the tap changer's card through the given TapRegulator, the IEC "2" cards,
 * and the earthing cards of delta windings and star points. GeneratorNodeIndex and generatorAtNode
 * tell whether a generator stands at a node; the index is rebuilt only when the table stamp
 * changes.
 */
#include "export/network_file/transformer_cards.h"

#include "export/lines/regulator_card.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/files/typed_access.h"
#include "text/fortran_number.h"
#include "export/network_file/machine_fields.h"
#include "export/network_file/network_fields.h"
#include "export/lines/regulator_card.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kMidcode = ElementField::MidCode;
constexpr std::int32_t kParam = ElementField::Param;

// Written as value 2 of the R card that runs from a winding's node to earth.
constexpr std::string_view kFarResistance = "1.0E+6";

std::string_view simulationCaption(Language l) {
  return l == Language::German ? "VASTRON-Simulation" : "VASTRON simulation";
}

bool regulatorMissing(DeckWriter& w) {
  return refuseElement(w,
                       "the card of its tap changer's regulator cannot be written yet; switch the tap changer "
                       "off to export the transformer without it.",
                       "Die Karte des Stufenstellers kann noch nicht geschrieben werden; ohne Stufensteller "
                       "(Steuerung aus) wird der Transformator geschrieben.");
}

bool regulate(ExportRun& run, const TapRegulator& regulator, std::int32_t tapRow, std::int32_t windingRow,
              char suffix) {
  // An empty TapRegulator stops the run through regulatorMissing. Otherwise the regulator writes
  // its card for the tap row, the winding row and the name suffix.
  if (!regulator) return regulatorMissing(run.writer);
  return regulator(run, tapRow, windingRow, suffix);
}

// Whether the tap changer's control field (name 3 of its page) says on:
// the number 1 however it is typed.
std::optional<bool> tapChangerOn(DeckWriter& w, std::int32_t tapRow) {
  // A text that is not a whole number refuses the element and gives nullopt. A value of 1 means
  // on; any other number means off.
  const std::optional<std::int32_t> on = wholeOrRefuse(w, w.name(tapRow, 3).view(), tapRow, "name 3");
  if (!on) return std::nullopt;
  return *on == 1;
}

// A very high resistance from a winding's node to earth.
bool earthResistance(DeckWriter& w, std::int32_t winding) {
  InputCard card("R");
  // Uses code "01" and value 1 "1.0", with value 6 taken from the winding's param 2.
  card.name(1, w.name(winding, 1).view()).name(2, " ").name(3, " ").code("01");
  card.value(1, "1.0").value(2, kFarResistance).value(3, " ").value(4, " ").value(5, " ");
  card.value(6, w.param(winding, 2).view());
  return w.card(card);
}

std::string_view reactorCode(const ExportRun& run) {
  // Fault types 1 and 2 give code "03" on the neutral-reactor A cards; every other type gives
  // "04".
  return run.faultType == 1 || run.faultType == 2 ? "03" : "04";
}

bool generatorStandsAt(const ElementTable& t, std::int32_t r, const Name8& node) {
  // Only active generators count: a live head with attribute 8 clear, type GEN, and node 1 equal
  // to `node`.
  return t.isLiveHead(r) && t.attr(r, 8) == 0 && t.typeOf(r) == GEN && t.name(r, 1).view() == node.view();
}

bool generatorAt(ExportRun& run, const Name8& node) {
  return run.generatorNodes != nullptr ? run.generatorNodes->at(run.state, node)
                                       : generatorAtNode(run.state.doc.table, node);
}

// ukr must exceed uRr; both are read again after every dialog, since the
// user may have changed either.
bool shortCircuitVoltages(DeckWriter& w, std::int32_t row, float& urr, float& ukr) {
  for (;;) {
    if (!w.requiredValue(urr, row, kParam, 4) || !w.requiredValue(ukr, row, kParam, 5)) return false;
    if (ukr > urr) return true;
    // changedValue asks again only for ukr, and the loop then rereads both. For example, uRr 0.8
    // with ukr 0.5 keeps asking until ukr exceeds 0.8 or the user cancels.
    if (!w.changedValue(ukr, ukr, row, kParam, 5)) return false;
  }
}

bool changeField(DeckWriter& w, std::int32_t row, std::int32_t kind, int column) {
  // A result of 0 from TCHECK2 makes the caller test the field again; any other value stops it.
  return TCHECK2(w.state(), w.ui(), row, kind, column) == 0;
}

// ---- two-winding transformer ---------------------------------------------

bool twoWindingVectorGroup(DeckWriter& w) {
  for (;;) {
    // The group is upper-cased, so "yd" passes. The clock is row 1's middle code exactly as typed.
    const std::string group = upperText(w.midcode(0).view());
    const std::string_view clock = w.midcode(1).view();
    if (group == "Y0") return true;
    const bool mixed = group == "YD" || group == "DY";
    const bool same = group == "YY" || group == "DD";
    if (mixed || same) {
      // Mixed letters need clock 05 or 11, equal letters need 00 or 06. "YD" with "11" fits; "YD"
      // with "06" asks for the clock again.
      const bool fits = mixed ? (clock == "05" || clock == "11") : (clock == "00" || clock == "06");
      if (fits) return true;
      // A wrong clock asks again for row 1's middle code, and an unknown group asks for row 0's.
      if (!changeField(w, 1, kMidcode, 0)) return false;
    } else if (!changeField(w, 0, kMidcode, 0)) {
      return false;
    }
  }
}

void autotransformerWarning(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.warn(simulationCaption(w.language()),
           "Eisenverluste und Leerlaufstrom\rwerden bei Spartransformatoren\rnicht ber\xFC" "cksichtigt!");
  } else {
    w.warn(simulationCaption(w.language()),
           "Iron losses and no-load current\rwill not be considered\rwith autotransformers!");
  }
}

bool sideIs(const Code2& code, std::string_view a, std::string_view b) { return code.view() == a || code.view() == b; }

bool zeroSequenceCard(DeckWriter& w, std::string_view branch) {
  InputCard card("M");
  card.name(1, " ").name(2, " ").name(3, branch).code(" ");
  // Params 8 and 9 of the head row go onto the named branch.
  card.value(1, w.param(0, 8).view()).value(2, w.param(0, 9).view());
  return w.card(card);
}

// The neutral reactor (page 3) at a winding's star point.
bool reactorCard(ExportRun& run, std::int32_t winding) {
  DeckWriter& w = run.writer;
  InputCard card("A");
  // Runs from the winding's star point (name 2) to page 3's node over page 3's branch. Values 2
  // and 3 are page 3's params 1 and 2.
  card.name(1, w.name(winding, 2).view()).name(2, w.name(2, 1).view()).name(3, w.name(2, 3).view());
  card.code(reactorCode(run)).value(1, " ").value(2, w.param(2, 1).view()).value(3, w.param(2, 2).view());
  card.value(4, " ").value(5, " ").value(6, w.param(winding, 2).view());
  return w.card(card);
}

bool starPoint(ExportRun& run, std::int32_t winding, bool highSide) {
  DeckWriter& w = run.writer;
  const bool reactorHere = highSide ? sideIs(w.midcode(2), "OS", "HV") : sideIs(w.midcode(2), "US", "LV");
  // A reactor needs page 3's branch name, a matching side and at least one of its two values; the
  // winding's star-point name is then required. Otherwise a named star point gets the high earth
  // resistance, and an unnamed one gets nothing.
  if (!w.name(2, 3).isBlank() && reactorHere && (!w.param(2, 1).isBlank() || !w.param(2, 2).isBlank())) {
    return w.requireText(winding, kName, 2) && reactorCard(run, winding);
  }
  if (!w.name(winding, 2).isBlank()) return earthResistance(w, winding);
  return true;
}

}  // namespace

bool twoWindingTransformerCards(ExportRun& run, const TapRegulator& regulator) {
  DeckWriter& w = run.writer;
  float ur1 = 0.0f;
  float un1 = 0.0f;
  float ur2 = 0.0f;
  float un2 = 0.0f;
  float sr = 0.0f;
  float urr = 0.0f;
  float ukr = 0.0f;
  float pfe = 0.0f;
  float i0 = 0.0f;
  float r0 = 0.0f;
  float x0 = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(1, kName, 1) || !w.requireText(0, kName, 3)) return false;
  if (!twoWindingVectorGroup(w)) return false;
  // Reads ur and un of each winding. Both windings are tested before any card is written.
  if (!transformerRatioTest(w, 0, ur1, un1) || !transformerRatioTest(w, 1, ur2, un2)) return false;
  if (!w.requiredValue(sr, 0, kParam, 3) || !shortCircuitVoltages(w, 0, urr, ukr)) return false;
  if (!w.optionalValue(pfe, 0, kParam, 6) || !w.optionalValue(i0, 0, kParam, 7)) return false;
  // Only the exact "Y0" is an autotransformer; a lower-case "y0" passes
  // the check of the vector group but is written as a transformer.
  const bool autotransformer = w.midcode(0).view() == "Y0";
  if (autotransformer && (pfe != 0.0f || i0 != 0.0f)) autotransformerWarning(w);
  if (!w.optionalValue(r0, 0, kParam, 8) || !w.optionalValue(x0, 0, kParam, 9)) return false;
  const std::optional<bool> tapOn = tapChangerOn(w, 3);
  if (!tapOn) return false;

  // The winding with the higher nominal voltage is the high side. un1 = 20 and un2 = 110 give hv =
  // 1 and lv = 0; with equal voltages, row 0 stays high.
  const std::int32_t hv = un2 > un1 ? 1 : 0;
  const std::int32_t lv = 1 - hv;
  const bool tapHigh = sideIs(w.midcode(3), "OS", "HV");
  const bool zeroSequence = r0 > 0.0f || x0 > 0.0f;
  // The Q form is used when a no-load current is given and the transformer is not an
  // autotransformer; otherwise the T form.
  const bool qForm = i0 != 0.0f && !autotransformer;
  const std::string_view branch = w.name(0, 3).view();

  if (!qForm) {
    // In the T form, the branch name goes on the low card only when an active tap changer sits on
    // the low side; otherwise it goes on the high card.
    const bool branchOnLow = *tapOn && !tapHigh;
    InputCard high("T");
    high.name(1, w.name(hv, 1).view()).name(2, w.name(hv, 2).view()).name(3, branchOnLow ? " " : branch);
    high.code(w.midcode(0).view()).value(1, w.param(hv, 1).view()).value(2, w.param(hv, 2).view());
    high.value(3, w.param(0, 3).view()).value(4, w.param(0, 4).view()).value(5, w.param(0, 5).view());
    InputCard low("T");
    low.name(1, w.name(lv, 1).view()).name(2, w.name(lv, 2).view()).name(3, branchOnLow ? branch : " ");
    low.code(w.midcode(1).view()).value(1, w.param(lv, 1).view()).value(2, w.param(lv, 2).view());
    if (!w.card(high) || !w.card(low)) return false;
    if (*tapOn && !regulate(run, regulator, 3, tapHigh ? hv : lv, ' ')) return false;
  } else {
    const std::string second = suffixedName(branch, ".2");
    // The low half gets its own branch "<branch>.2" when row 1 is the high side, when M cards
    // follow, or when the tap changer is marked US or LV.
    const bool secondNamed =
        hv == 1 || zeroSequence || (*tapOn && sideIs(w.midcode(3), "US", "LV"));
    const std::string vector = std::string(w.midcode(0).view()) + std::string(w.midcode(1).view()) + " ";
    const auto halves = [&](InputCard& card, std::int32_t winding) {
      card.value(1, w.param(winding, 1).view()).value(2, w.param(winding, 2).view()).value(3, w.param(0, 3).view());
      // Each half carries half of uRr and ukr, so uRr 0.8 and ukr 12 give 0.4000 and 6.000 on both
      // Q cards.
      card.fixed(CardField::Value4, urr / 2.0f, 4).fixed(CardField::Value5, ukr / 2.0f, 3);
      card.value(6, w.param(winding, 1).view());
    };
    InputCard high("Q");
    high.name(1, w.name(hv, 1).view()).name(2, w.name(hv, 2).view()).name(3, branch).code(" ");
    halves(high, hv);
    // Iron losses and no-load current go only on the high card.
    if (!w.shortParam(high, CardField::Value7, 0, 6) || !w.shortParam(high, CardField::Value8, 0, 7)) return false;
    high.set(CardField::Value9, vector);
    InputCard low("Q");
    low.name(1, w.name(lv, 1).view()).name(2, w.name(lv, 2).view()).name(3, secondNamed ? second : " ").code(" ");
    halves(low, lv);
    // Cards are written in this order: high Q, its M, low Q, its M, the regulator, then an empty Q
    // card that closes the pair.
    if (!w.card(high)) return false;
    if (zeroSequence && !zeroSequenceCard(w, branch)) return false;
    if (!w.card(low)) return false;
    if (zeroSequence && !zeroSequenceCard(w, second)) return false;
    if (*tapOn) {
      const bool ok = tapHigh ? regulate(run, regulator, 3, hv, ' ')
                              : regulate(run, regulator, 3, lv, secondNamed ? '2' : ' ');
      if (!ok) return false;
    }
    if (!w.card(InputCard("Q"))) return false;
  }

  // IEC runs add a "2" card unless a generator stands at the node of either winding.
  if (run.mode == SIM_IEC && !generatorAt(run, w.name(0, 1)) && !generatorAt(run, w.name(1, 1))) {
    if (!w.card(InputCard("2"))) return false;
  }
  // The T form carries no M card of its own (an autotransformer with a
  // no-load current included): the ratios follow it.
  if (!qForm && zeroSequence && !zeroSequenceCard(w, branch)) return false;

  // Delta windings first, high-voltage winding before low-voltage winding;
  // the letters count in either case.
  const std::string group = upperText(w.midcode(0).view());
  // The first letter of the group belongs to the high winding and the second to the low. For "Y0",
  // only the high winding gets star-point treatment.
  if (group[0] == 'D' && !earthResistance(w, hv)) return false;
  if (group[1] == 'D' && !earthResistance(w, lv)) return false;
  if (group[0] == 'Y' && !starPoint(run, hv, true)) return false;
  if (group[1] == 'Y' && !starPoint(run, lv, false)) return false;
  return true;
}

// ---- three-winding transformer ------------------------------------------

WindingOrder windingOrder(float ur1, float ur2, float ur3) {
  // For example, 20, 110 and 10 give hv = 1, lv = 2 and mv = 0, which means rows {2, 0, 4}.
  const std::array<float, 3> ur{ur1, ur2, ur3};
  int hv = 0;
  int lv = 2;
  // The strict comparison keeps the first of equal maxima, and the downward search keeps the last
  // of equal minima. So 110, 20, 20 gives hv 0, mv 1, lv 2.
  for (int i = 1; i < 3; ++i)
    if (ur[static_cast<std::size_t>(i)] > ur[static_cast<std::size_t>(hv)]) hv = i;
  for (int i = 1; i >= 0; --i)
    if (ur[static_cast<std::size_t>(i)] < ur[static_cast<std::size_t>(lv)]) lv = i;
  // Equal voltages all round: the largest and the smallest are the same
  // value, and the numbering decides.
  if (lv == hv) lv = hv == 2 ? 1 : 2;
  const int mv = 3 - hv - lv;
  // Each winding takes two rows, so index i is at row 2·i.
  return {2 * hv, 2 * mv, 2 * lv};
}

std::optional<std::string> pairVectorCode(std::string_view first, std::string_view second, std::string_view clock) {
  // Compared as five-character fields with blanks included, so "Y" must be padded to match "Y
  // ".
  const std::string a = upperText(first.substr(0, 5));
  const std::string b = upperText(second.substr(0, 5));
  const std::string c = upperText(clock.substr(0, 5));
  // "SPAR" in the clock marks an autotransformer pair, whatever the letters are.
  if (c == "SPAR ") return std::string("Y0   ");
  const auto letter = [](const std::string& t) { return t == "Y    " || t == "D    "; };
  // With no first letter the code is blank; with no second letter it is the first letter alone.
  if (!letter(a)) return std::string("     ");
  if (!letter(b)) return a.substr(0, 1) + "    ";
  const bool fits = a[0] == b[0] ? (c == "00   " || c == "06   ") : (c == "05   " || c == "11   ");
  // A clock that does not fit the letters gives nullopt, so the caller asks for it again. "Y", "D"
  // and "11" give "YD11 ".
  if (!fits) return std::nullopt;
  return a.substr(0, 1) + b.substr(0, 1) + c.substr(0, 2) + " ";
}

namespace {

bool anyNonZero(const std::array<float, 3>& v) { return v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f; }

// Reads params 2 to 4 of a winding's second row, which are its zero-sequence values.
bool zeroValues(DeckWriter& w, std::int32_t row, std::array<float, 3>& v) {
  return w.optionalValue(v[0], row, kParam, 2) && w.optionalValue(v[1], row, kParam, 3) &&
         w.optionalValue(v[2], row, kParam, 4);
}

void branchNameTooLong(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.ui().messageBox("Eingabefehler", "Der Zweigname des Transformators darf\rmaximal 6 Zeichen lang sein!",
                      MessageIcon::Stop, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Input error", "Branch name of transformer may be\rnot longer than 6 characters!",
                      MessageIcon::Stop, MessageButtons::Ok);
  }
}

}  // namespace

bool threeWindingTransformerCards(ExportRun& run, const TapRegulator& regulator) {
  DeckWriter& w = run.writer;
  float ur1 = 0.0f;
  float ur2 = 0.0f;
  float ur3 = 0.0f;
  // Rated voltages come from param 1 of rows 0, 2 and 4.
  if (!w.requiredValue(ur1, 0, kParam, 1) || !w.requiredValue(ur2, 2, kParam, 1) ||
      !w.requiredValue(ur3, 4, kParam, 1))
    return false;
  const WindingOrder order = windingOrder(ur1, ur2, ur3);

  std::array<float, 3> mvZero{};
  std::array<float, 3> lvZero{};
  for (;;) {
    if (!w.requireText(0, kName, 3)) return false;
    if (!zeroValues(w, order.mv + 1, mvZero) || !zeroValues(w, order.lv + 1, lvZero)) return false;
    // The six-character limit applies only when the medium or low winding has zero-sequence
    // values, because then the branch name takes a ".2" or ".3" suffix. A longer name makes the
    // loop ask for it again.
    if (!(anyNonZero(mvZero) || anyNonZero(lvZero)) || w.name(0, 3).trimmed().size() <= 6) break;
    branchNameTooLong(w);
    if (!w.askText(0, kName, 3)) return false;
  }
  const std::string_view branch = w.name(0, 3).view();
  const std::optional<bool> tapOn = tapChangerOn(w, 6);
  if (!tapOn) return false;

  const std::array<std::int32_t, 3> windings{order.hv, order.mv, order.lv};
  for (int k = 1; k <= 3; ++k) {
    const std::int32_t W = windings[static_cast<std::size_t>(k - 1)];
    float ur = 0.0f;
    float un = 0.0f;
    float sr = 0.0f;
    float urr = 0.0f;
    float ukr = 0.0f;
    if (!w.requireText(W, kName, 1) || !transformerRatioTest(w, W, ur, un)) return false;
    if (!w.requiredValue(sr, W, kParam, 3) || !shortCircuitVoltages(w, W, urr, ukr)) return false;
    // The vector code uses these pairs: k = 1 gives hv with mv, k = 2 gives mv with lv, k = 3
    // gives hv with lv.
    const std::int32_t a = k == 2 ? order.mv : order.hv;
    const std::int32_t b = k == 1 ? order.mv : order.lv;
    std::optional<std::string> vector;
    for (;;) {
      // The letters come from param 8 of the pair, and the clock from param 9 of the winding being
      // written. A clock that does not fit asks for it again.
      vector = pairVectorCode(w.param(a, 8).view(), w.param(b, 8).view(), w.param(W, 9).view());
      if (vector) break;
      if (!changeField(w, W, kParam, 9)) return false;
    }

    const bool zeroNamed = k == 2 ? anyNonZero(mvZero) : anyNonZero(lvZero);
    // The high winding's card carries the branch name. The others carry a suffixed name when they
    // have zero-sequence values, and eight blanks otherwise.
    const std::string name = k == 1 ? std::string(branch)
                             : zeroNamed ? suffixedName(branch, k == 2 ? ".2" : ".3")
                                         : std::string(8, ' ');
    InputCard q("Q");
    q.name(1, w.name(W, 1).view()).name(2, w.name(W, 2).view()).name(3, name).code(" ");
    for (int v = 1; v <= 5; ++v) q.value(v, w.param(W, v).view());
    q.value(6, " ");
    if (k == 1) {
      if (!w.shortParam(q, CardField::Value7, W, 6) || !w.shortParam(q, CardField::Value8, W, 7)) return false;
    } else {
      q.set(CardField::Value7, " ").set(CardField::Value8, " ");
    }
    q.set(CardField::Value9, *vector);
    if (!w.card(q)) return false;

    if (k == 1) {
      std::array<float, 6> zero{};
      // The high winding's M card is written only when at least one of these six values is
      // non-zero. Values 1 to 3 come from params 2 to 4, and values 7 to 9 from params 7 to 9.
      const std::array<int, 6> columns{2, 3, 4, 7, 8, 9};
      for (std::size_t i = 0; i < 6; ++i)
        if (!w.optionalValue(zero[i], W + 1, kParam, columns[i])) return false;
      bool any = false;
      for (float z : zero) any = any || z != 0.0f;
      if (any) {
        InputCard m("M");
        m.name(1, " ").name(2, " ").name(3, name).code(" ");
        for (int v = 1; v <= 3; ++v) m.value(v, w.param(W + 1, v + 1).view());
        m.value(4, " ").value(5, " ").value(6, " ");
        for (int v = 7; v <= 9; ++v)
          if (!w.shortParam(m, valueField(v), W + 1, v)) return false;
        if (!w.card(m)) return false;
      }
    } else if (zeroNamed) {
      InputCard m("M");
      m.name(1, " ").name(2, " ").name(3, name).code(" ");
      for (int v = 1; v <= 3; ++v) m.value(v, w.param(W + 1, v + 1).view());
      if (!w.card(m)) return false;
    }

    if (*tapOn) {
      // The tap page's middle code, read as a whole number, picks k (1 high, 2 medium, 3 low). A
      // text that is not a number refuses the element.
      const std::optional<std::int32_t> side = wholeOrRefuse(w, w.midcode(6).view(), 6, "middle code");
      if (!side) return false;
      if (*side == k && !regulate(run, regulator, 6, 2 * (k - 1), ' ')) return false;
    }
    // IEC runs write a "2" card after every winding, with only value 6 filled, from the winding's
    // param 1.
    if (run.mode == SIM_IEC) {
      InputCard two("2");
      two.name(1, " ").name(2, " ").name(3, " ").code(" ");
      for (int v = 1; v <= 5; ++v) two.value(v, " ");
      two.value(6, w.param(W, 1).view());
      if (!w.card(two)) return false;
    }
  }

  for (const std::int32_t W : windings) {
    if (!w.name(W, 2).isBlank()) {
      // A named star point gets an A card when the winding's second row names a node or a branch.
      // Values 2 and 3 take the first six characters of those names. The earth resistance follows
      // in either case.
      if (!w.name(W + 1, 2).isBlank() || !w.name(W + 1, 3).isBlank()) {
        InputCard card("A");
        card.name(1, w.name(W, 2).view()).name(2, w.name(W + 1, 1).view()).name(3, " ").code(reactorCode(run));
        card.value(1, " ").value(2, w.name(W + 1, 2).view().substr(0, 6));
        card.value(3, w.name(W + 1, 3).view().substr(0, 6)).value(4, " ").value(5, " ");
        card.value(6, w.param(W, 2).view());
        if (!w.card(card)) return false;
      }
      if (!earthResistance(w, W)) return false;
    }
    // Param 8 is compared as six characters, "D" followed by five blanks, after upper-casing.
    if (upperText(w.param(W, 8).view()) == "D     " && !earthResistance(w, W)) return false;
  }
  return true;
}

ElementCards transformerCards(TapRegulator regulator) {
  return [regulator = std::move(regulator)](ExportRun& run, std::int32_t type) {
    // Any other type writes nothing and lets the run go on.
    if (type == TRF) return twoWindingTransformerCards(run, regulator);
    if (type == TR3) return threeWindingTransformerCards(run, regulator);
    return true;
  };
}

bool tapRegulatorCard(ExportRun& run, std::int32_t tapRowOffset, std::int32_t windingRowOffset, char suffix) {
  return TRAFOREG(run.writer, tapRowOffset, windingRowOffset, suffix);
}

bool generatorAtNode(const ElementTable& t, const Name8& node) {
  // Scans up to rowsInUse without the capacity bound and stops at the first match.
  for (std::int32_t r = 1; r <= t.rowsInUse; ++r)
    if (generatorStandsAt(t, r, node)) return true;
  return false;
}

bool GeneratorNodeIndex::at(const AppState& s, const Name8& node) {
  const ElementTable& t = s.doc.table;
  const TableStamp now = TableStamp::of(t, s.exportWork.dataDialogsAccepted);
  // Rebuilt when the stamp differs. Every live GEN head is added under its node 1, and
  // generatorStandsAt filters out attribute 8 at lookup.
  if (!(stamp_ == now)) {
    generators_.clear();
    const std::int32_t rows = std::min(t.rowsInUse, t.capacity());
    for (std::int32_t r = 1; r <= rows; ++r)
      if (t.isLiveHead(r) && t.typeOf(r) == GEN) generators_.add(nameKey(t.name(r, 1)), {r, r, 1});
    generators_.finish();
    stamp_ = now;
  }
  return generators_.anyOf(nameKey(node),
                           [&](const RowKeyIndex::Entry& e) { return generatorStandsAt(t, e.head, node); });
}

}  // namespace kalviro
