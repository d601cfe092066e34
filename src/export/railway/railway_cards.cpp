/*
 * Writes the input cards of a railway network, where each element becomes a pair of cards for
 * conductors U and V, named through conductorName. Each writer reads the current element through
 * DeckWriter by row offset and column, checks required and numeric fields first, then claims its
 * names with ownRailwayName, and only then writes cards; any false return ends the element with
 * the run stopped. Element kinds the railway export does not support raise a German warning once
 * per run, remembered in the RailwayWarnings flags. The fault busbar cards also read the run's
 * fault scenario and export work blocks.
 */
#include "export/railway/railway_cards.h"

#include <array>
#include <string>

#include "core/files/five_columns.h"
#include "text/fortran_number.h"
#include "export/network_file/branch_cards.h"
#include "export/network_file/machine_cards.h"
#include "export/network_file/machine_fields.h"
#include "export/network_file/network_fields.h"
#include "export/railway/railway_names.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;
constexpr std::int32_t kCode = ElementField::Code;

// Resistance values written for a closed and an open switch.
constexpr std::string_view kClosed = "1.0E-6";
constexpr std::string_view kOpen = "1.0E+6";
constexpr std::array<std::string_view, 2> kConductors = {".U", ".V"};

// The railway messages of the program are German in every language.
constexpr std::string_view kWarning = "Warnung";

// The flag is set before warning, so each kind warns at most once per run; "\r" separates the
// message's lines.
void warnOnce(DeckWriter& w, bool& warned, std::string_view kinds) {
  if (warned) return;
  warned = true;
  w.warn(kWarning, std::string(kinds) + "\rwerden noch nicht f\xFCr\rBahnstromnetze unterst\xFCtzt!");
}

bool own(ExportRun& run, std::int32_t row, int column, RailwayNameRole role) {
  return ownRailwayName(run, run.writer.name(row, column), role);
}

// A parameter of the current element that goes into a card as typed: a
// blank one passes, one that reads as no number stops the run.
bool numberText(DeckWriter& w, std::int32_t row, int column) {
  return numberOrRefuse(w, w.param(row, column).view(), row, "parameter " + std::to_string(column)).has_value();
}

bool zeroSequenceRefused(DeckWriter& w) {
  return refuseElement(w,
                       "zero-sequence ratios (R0/R1, X0/X1) cannot be written for a 16.7 Hz railway network;\r"
                       "please leave them blank.",
                       "Nullsystem-Verh\xE4ltnisse (R0/R1, X0/X1) k\xF6nnen f\xFCr ein 16,7-Hz-Bahnnetz nicht "
                       "geschrieben werden;\rbitte leer lassen.");
}

// A resistance card of a breaker or fault branch: columns 28-33 blank, the
// resistance in 34-39, the nominal voltage in 58-63.
InputCard resistanceCard(std::string_view n1, std::string_view n2, std::string_view n3, std::string_view code,
                         std::string_view resistance, std::string_view voltage) {
  InputCard card("R");
  card.name(1, n1).name(2, n2).name(3, n3).code(code);
  card.value(1, " ").value(2, resistance).value(3, " ").value(4, " ").value(5, " ").value(6, voltage);
  return card;
}

}  // namespace

bool railwaySourceDataCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  float unused = 0.0f;
  float r0 = 0.0f;
  float x0 = 0.0f;
  float c = 0.0f;
  // The source's name first: the network data write it too, and both
  // sections must name the same source.
  if (!w.requireText(0, kName, 3)) return false;
  for (int column = 1; column <= 4; ++column)
    if (!w.requiredValue(unused, 1, kParam, column)) return false;
  // Parameters 1 to 4 of row 1 must be present although their values are not used here; they are
  // copied by typedValue below.
  if (!w.optionalValue(r0, 1, kParam, 5) || !w.optionalValue(x0, 1, kParam, 6) || !w.requiredValue(c, 1, kParam, 7))
    return false;
  // Any nonzero zero-sequence ratio refuses the element rather than being dropped.
  if (r0 != 0.0f || x0 != 0.0f) return zeroSequenceRefused(w);
  if (!own(run, 0, 3, RailwayNameRole::Branch)) return false;
  for (std::string_view conductor : kConductors) {
    InputCard card(" ");
    card.name(1, " ").name(2, " ").name(3, conductorName(w.name(0, 3).view(), conductor)).code(" ");
    for (int v = 1; v <= 4; ++v) typedValue(w, card, v, 1, v);
    // Capacitance c from parameter 7 goes into value field 5 with three decimals.
    card.fixed(CardField::Value5, c, 3);
    if (!w.card(card)) return false;
  }
  return true;
}

bool railwayGeneratorData(ExportRun& run, RailwayWarnings& warned) {
  DeckWriter& w = run.writer;
  warnOnce(w, warned.generators, "Generatoren");
  return w.requireText(0, kName, 3) && generatorDynamicDataChecks(w);
}

void railwayMotorData(ExportRun& run, RailwayWarnings& warned) { warnOnce(run.writer, warned.motors, "Motoren"); }

bool railwayNetSourceCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  float u = 0.0f;
  float r0 = 0.0f;
  float x0 = 0.0f;
  float angle = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 3) || !w.requiredValue(u, 0, kParam, 1) ||
      !w.optionalValue(r0, 1, kParam, 5) || !w.optionalValue(x0, 1, kParam, 6))
    return false;
  if (r0 != 0.0f || x0 != 0.0f) return zeroSequenceRefused(w);
  if (!w.requiredValue(u, 0, kParam, 1) || !w.optionalValue(angle, 0, kParam, 2)) return false;
  if (!own(run, 0, 1, RailwayNameRole::Node) || !own(run, 0, 3, RailwayNameRole::Branch)) return false;
  // Half the voltage on each conductor, conductor V in opposite phase.
  const float half = 0.5f * u;
  for (std::size_t i = 0; i < kConductors.size(); ++i) {
    InputCard card("S");
    card.name(1, conductorName(w.name(0, 1).view(), kConductors[i]))
        .name(2, w.name(0, 2).view())
        .name(3, conductorName(w.name(0, 3).view(), kConductors[i]))
        .code(" ");
    card.fixed(CardField::Value1, half, 3).fixed(CardField::Value2, i == 0 ? angle : angle + 180.0f, 2);
    card.cardCode("04");
    if (!w.card(card)) return false;
  }
  return true;
}

bool railwayNetMachineChecks(ExportRun& run, std::int32_t type) {
  DeckWriter& w = run.writer;
  float unused = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 3)) return false;
  // Generators may leave parameters 1, 3 and 4 blank; other machines need 5 and 8 of the first row
  // and 7 of the second.
  if (type == GEN) {
    return w.optionalValue(unused, 0, kParam, 1) && w.optionalValue(unused, 0, kParam, 3) &&
           w.optionalValue(unused, 0, kParam, 4);
  }
  return w.requiredValue(unused, 0, kParam, 5) && w.requiredValue(unused, 0, kParam, 8) &&
         w.requiredValue(unused, 1, kParam, 7);
}

bool railwayTransformerChecks(ExportRun& run, std::int32_t type, RailwayWarnings& warned) {
  DeckWriter& w = run.writer;
  // Three-winding transformers only warn and pass no checks.
  if (type == TR3) {
    warnOnce(w, warned.threeWinding, "Dreiwicklungstransformatoren");
    return true;
  }
  warnOnce(w, warned.twoWinding, "Zweiwicklungstransformatoren");
  float unused = 0.0f;
  return w.requireText(0, kName, 1) && w.requireText(1, kName, 1) && w.requiredValue(unused, 0, kParam, 2) &&
         w.requiredValue(unused, 1, kParam, 2) && w.requiredValue(unused, 0, kParam, 3) &&
         shortCircuitVoltageTest(w, 0);
}

bool railwayBreakerCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  float voltage = 0.0f;
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2) || !w.requiredValue(voltage, 0, kParam, 6))
    return false;
  // The breaker position must read as a whole number; 1 writes the closed resistance, any other
  // number the open one.
  const std::optional<std::int32_t> position = wholeOrRefuse(w, w.param(0, 1).view(), 0, "parameter 1");
  if (!position) return false;
  if (!own(run, 0, 1, RailwayNameRole::Node) || !own(run, 0, 2, RailwayNameRole::Node) ||
      !own(run, 0, 3, RailwayNameRole::Branch))
    return false;
  const std::string_view resistance = *position == 1 ? kClosed : kOpen;
  for (std::string_view conductor : kConductors) {
    const InputCard card = resistanceCard(conductorName(w.name(0, 1).view(), conductor),
                                          conductorName(w.name(0, 2).view(), conductor),
                                          conductorName(w.name(0, 3).view(), conductor), "04", resistance,
                                          w.param(0, 6).view());
    if (!w.card(card)) return false;
  }
  return true;
}

void railwayLineRatioWarning(ExportRun& run, RailwayWarnings& warned) {
  DeckWriter& w = run.writer;
  // Warns only when parameter 7 or 8 is given.
  if (warned.lineRatios || (w.param(0, 7).isBlank() && w.param(0, 8).isBlank())) return;
  warned.lineRatios = true;
  w.warn(kWarning, "R0/R1 bzw. X0/X1 wird f\xFCr Bahnstrom-\rnetze noch nicht ber\xFC" "cksichtigt!");
}

bool railwayFaultedBusbarCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  const ExportWorkBlock& work = run.state.exportWork;
  const FaultScenarioBlock& fault = run.state.faultScenario;
  // Only the busbar of the run's first fault, and not in a short circuit.
  if (run.mode < 0 || w.head() != work.faultElementRow || w.name(1, 1).isBlank()) return true;
  if (!own(run, 0, 1, RailwayNameRole::Node) || !own(run, 1, 1, RailwayNameRole::Branch)) return false;

  const std::string_view node = w.name(0, 1).view();
  const std::string_view branch = w.name(1, 1).view();
  const std::string_view voltage = w.param(0, 1).view();
  const bool earthed = fault.faultEarthed[0] != 0;
  const std::string middle = conductorName(branch, ".M");
  // An earthed fault connects to a blank name; otherwise to the branch's middle conductor ".M".
  const std::string earthOrMiddle = earthed ? std::string(" ") : middle;
  const auto card = [&](std::string_view n1, std::string_view n2, std::string_view n3, std::string_view code,
                        std::string_view resistance) {
    return w.card(resistanceCard(n1, n2, n3, code, resistance, voltage));
  };
  const auto bothConductors = [&](std::string_view code, std::string_view resistance) {
    return card(conductorName(node, ".U"), earthOrMiddle, conductorName(branch, ".U"), code, resistance) &&
           card(conductorName(node, ".V"), earthOrMiddle, conductorName(branch, ".V"), code, resistance);
  };

  // The fault not yet present at the start: both conductors get the open resistance.
  if (work.faultAtStart == 0) return bothConductors("04", kOpen);
  const std::string_view type = fault.faultType[0].view().substr(0, 3);
  // Three-phase fault types close both conductors, with code 04 when earthed and 01 otherwise.
  if (type == "ABC" || type == "RST") return bothConductors(earthed ? "04" : "01", kClosed);

  const std::string sideU = conductorName(branch, ".G");
  const std::string sideV = conductorName(branch, ".H");
  // Other faults join each conductor through its own side node .G or .H; the closed phases then
  // join those sides to earth or the middle.
  if (!card(conductorName(node, ".U"), sideU, conductorName(branch, ".U"), "  ", kClosed) ||
      !card(conductorName(node, ".V"), sideV, conductorName(branch, ".V"), "  ", kClosed))
    return false;
  // The second phase, then the first: R is conductor U, S conductor V.
  for (const FixedText<2>* phase : {&fault.faultPhase1[0], &fault.faultPhase2[0]}) {
    const std::string_view p = phase->view();
    // Phases other than " R" and " S" give no card; " R" uses side .G, " S" side .H.
    if (p != " R" && p != " S") continue;
    if (!card(p == " R" ? sideU : sideV, earthOrMiddle, " ", "04", kClosed)) return false;
  }
  return true;
}

void railwaySerialImpedanceWarning(ExportRun& run, RailwayWarnings& warned) {
  warnOnce(run.writer, warned.serialImpedances, "Reihenimpedanzen");
}

bool railwayLoadCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  if (!w.requireText(0, kName, 1)) return false;
  const auto given = [&](int column) { return !w.param(0, column).isBlank(); };
  // The constant-voltage flag must be exactly "V" followed by five blanks.
  const bool constantVoltage = w.param(0, 9).view() == "V     ";
  // A constant-voltage load needs its active or reactive power.
  while (constantVoltage && !given(1) && !given(2)) {
    float p = 0.0f;
    if (!w.requiredValue(p, 0, kParam, 1)) return false;
  }
  std::string_view letter;
  if (constantVoltage) {
    letter = "V";
  } else if (given(1) || given(2)) {
    letter = "I";
  } else {
    // A load with neither active nor reactive power takes its letter from the passive fields 4 to
    // 7 and the code "S ".
    letter = passiveLoadLetter(w.code(0).view() == "S ", given(4), given(5) || given(6), given(7));
  }
  std::vector<int> copied;  // the parameters the card carries, in its value fields 1 to 6 (0: blank)
  if (letter == "V" || letter == "I") {
    copied = {1, 2};
  } else if (letter == "C" || letter == "B" || letter == "D") {
    // Passive loads C, B and D carry parameter 4 in field 2, 7 in field 3 and 8 in field 6; other
    // passive letters carry 4, 5, 6 and 8 in fields 2, 3, 5 and 6.
    copied = {0, 4, 7, 0, 0, 8};
  } else {
    copied = {0, 4, 5, 0, 6, 8};
  }
  // Checked before own so no name is claimed for a load that is refused.
  for (int column : copied)
    if (column != 0 && !numberText(w, 0, column)) return false;
  if (!own(run, 0, 1, RailwayNameRole::Node) || !own(run, 0, 3, RailwayNameRole::Branch)) return false;
  for (std::string_view conductor : kConductors) {
    InputCard card(letter);
    card.name(1, conductorName(w.name(0, 1).view(), conductor))
        .name(2, w.name(0, 2).view())
        .name(3, conductorName(w.name(0, 3).view(), conductor))
        .code("04");
    for (std::size_t v = 0; v < copied.size(); ++v)
      card.value(static_cast<int>(v + 1), copied[v] == 0 ? std::string_view(" ") : w.param(0, copied[v]).view());
    if (!w.card(card)) return false;
  }
  return true;
}

void railwayMacroWarning(ExportRun& run, RailwayWarnings& warned) {
  warnOnce(run.writer, warned.macros, "Macros");
}

namespace {

// Row offsets of the current and voltage curve pages; seven points of each are written.
constexpr std::int32_t kCurrentCurve = 2;  // row offsets of the saturation pages
constexpr std::int32_t kVoltageCurve = 3;
constexpr int kWrittenPoints = 7;

}  // namespace

bool railwayHasSaturation(ExportRun& run) {
  const DeckWriter& w = run.writer;
  // A saturation curve needs at least the first two points of both curves.
  for (std::int32_t row : {kCurrentCurve, kVoltageCurve})
    for (int point : {1, 2})
      if (w.param(row, point).isBlank()) return false;
  return true;
}

bool railwaySaturationCards(ExportRun& run) {
  DeckWriter& w = run.writer;
  float un = 0.0f;
  float ip = 0.0f;
  float is = 0.0f;
  float unused = 0.0f;
  if (!w.requireText(0, kName, 3) || !w.requiredValue(un, 0, kParam, 1) || !w.requiredValue(ip, 0, kParam, 4) ||
      !w.requiredValue(is, 0, kParam, 5))
    return false;
  for (int column : {6, 7, 8})
    if (!w.requiredValue(unused, 0, kParam, column)) return false;
  if (!w.requiredValue(unused, 0, kCode, 0)) return false;
  for (std::int32_t row : {kCurrentCurve, kVoltageCurve})
    for (int point = 1; point <= kWrittenPoints; ++point)
      if (!numberText(w, row, point)) return false;
  if (!own(run, 0, 3, RailwayNameRole::Branch)) return false;

  // The curve's reference voltage, not divided by the root of three: the
  // conductors of a railway network carry the voltage between them.
  const std::string reference = fortran::writeE(un * is / ip, 8, 3);
  if (reference.find('*') != std::string::npos)
    return w.refuseComputed(elementName(w.table(), w.head()) + ", Un * Is / Ip", " ", CardField::Name1);

  // Both branches .X and .Y get the same pair of cards: currents on an "S" card, voltages on a
  // card whose first name carries the reference.
  for (std::string_view branch : {std::string_view(".X"), std::string_view(".Y")}) {
    InputCard current("S");
    current.name(1, " ").name(2, "R       ").name(3, conductorName(w.name(0, 3).view(), branch)).code(" ");
    InputCard voltage(" ");
    voltage.name(1, reference).name(2, " ").name(3, " ").code(" ");
    // Points 1 to 6 go as typed; the seventh goes through shortParam into its value field, which
    // may refuse it.
    for (int point = 1; point < kWrittenPoints; ++point) {
      current.value(point, w.param(kCurrentCurve, point).view());
      voltage.value(point, w.param(kVoltageCurve, point).view());
    }
    if (!w.shortParam(current, valueField(kWrittenPoints), kCurrentCurve, kWrittenPoints) ||
        !w.shortParam(voltage, valueField(kWrittenPoints), kVoltageCurve, kWrittenPoints))
      return false;
    if (!w.card(current) || !w.card(voltage)) return false;
  }
  return true;
}

}  // namespace kalviro
