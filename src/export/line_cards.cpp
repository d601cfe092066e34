#include "export/line_cards.h"

#include <algorithm>
#include <cmath>

#include "core/files/five_columns.h"
#include "core/text/fortran_number.h"
#include "export/simulation_texts.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;

// The longest branch name the names built from it leave room for: a T
// half adds "-1" to six characters; a section of a split T line is four
// characters, ".1" and "-1".
constexpr std::size_t kBranchLimit = 6;
constexpr std::size_t kSplitTBranchLimit = 4;

// The resistance that joins a homogeneous line's inner nodes to its own.
constexpr std::string_view kJoiningResistance = "1.0E-8";
// A ratio left blank on the ratio card of a homogeneous line.
constexpr std::string_view kNeutralRatio = "1.0001";

bool blank(const Param6& p) { return p.isBlank(); }

std::string named(const Name8& branch, std::size_t count, std::string_view suffix) {
  return leadingCharacters(branch, count) + std::string(suffix);
}

// The values the checks of a line deliver.
struct LineValues {
  float length = 0;
  float rPerKm = 0;
  float xPerKm = 0;
  float cb = 0;
  float co = 0;
  float voltage = 0;
  float r0r1 = 0;
  float x0x1 = 0;
};

// Steps 1 to 5 of every line: nodes, length, R' and X' (not both zero),
// Cb', Co', nominal voltage, ratios.  False: cancelled.
bool checkFields(DeckWriter& w, LineValues& v) {
  if (!w.requireText(0, kName, 1) || !w.requireText(0, kName, 2)) return false;
  if (!w.requiredValue(v.length, 0, kParam, 1)) return false;
  if (!w.optionalValue(v.rPerKm, 0, kParam, 2) || !w.optionalValue(v.xPerKm, 0, kParam, 3)) return false;
  // -0 counts as zero: a line needs an impedance.
  while (v.rPerKm == 0.0f && v.xPerKm == 0.0f) {
    if (!w.requiredValue(v.rPerKm, 0, kParam, 2)) return false;
    if (!w.optionalValue(v.rPerKm, 0, kParam, 2) || !w.optionalValue(v.xPerKm, 0, kParam, 3)) return false;
  }
  return w.optionalValue(v.cb, 0, kParam, 4) && w.optionalValue(v.co, 0, kParam, 5) &&
         w.requiredValue(v.voltage, 0, kParam, 6) && w.optionalValue(v.r0r1, 0, kParam, 7) &&
         w.optionalValue(v.x0x1, 0, kParam, 8);
}

void branchNameTooLong(DeckWriter& w, std::size_t limit) {
  const std::string n = std::to_string(limit);
  if (w.language() == Language::German) {
    w.ui().messageBox("Eingabefehler", "Der Zweigname der Leitung darf\rmaximal " + n + " Zeichen lang sein!",
                      MessageIcon::Stop, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Input error", "Branch name of line may be\rnot longer than " + n + " characters!",
                      MessageIcon::Stop, MessageButtons::Ok);
  }
}

// The outcome of a check that may open a dialog.  After the user confirmed
// one, every field of the line may have changed: all checks run again, so
// that the cards never carry a text that was only checked before.
enum class Check { Passed, Asked, Cancelled };

Check asked(bool confirmed) { return confirmed ? Check::Asked : Check::Cancelled; }

// The branch name: filled, and not longer than `limit`.
Check checkBranchName(DeckWriter& w, std::size_t limit) {
  if (w.name(0, 3).isBlank()) return asked(w.requireText(0, kName, 3));
  if (w.name(0, 3).trimmed().size() <= limit) return Check::Passed;
  branchNameTooLong(w, limit);
  return asked(w.askText(0, kName, 3));
}

// Which fault locations of the run the line at CUR_ROW carries.
struct FaultsCarried {
  bool first = false;
  bool sequential = false;
  bool any() const { return first || sequential; }
};

FaultsCarried faultsCarried(const AppState& s, std::int32_t head) {
  const FaultScenarioLists& f = s.doc.faults;
  return {f.faultLocationCount >= 1 && f.faultedElement[0] == head,
          f.faultLocationCount == 2 && f.faultedElement[1] == head};
}

// Another line written phase by phase whose phase nodes, named by the
// first five characters of its branch name, would be those of the line at
// `head`: the simulation program would join the two lines there.  0 when
// there is none.  A line whose Cb' does not read as a number counts as
// written phase by phase; split lines and the coupled pair have no phase
// nodes.
std::int32_t phaseNodeClash(const AppState& s, std::int32_t head) {
  const ElementTable& t = s.doc.table;
  const ExportWorkBlock& work = s.exportWork;
  const std::string nodes = leadingCharacters(t.name(head, 3), 5);
  for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
    if (h == head || !t.isLiveHead(h) || t.typeOf(h) != LIN || t.attr(h, 8) != 0) continue;
    if (lineModel(t.code(h)) != LineModel::Homogeneous || faultsCarried(s, h).any()) continue;
    if ((work.pairCount == 2 || work.pairCount == -2) && (h == work.pairRow[0] || h == work.pairRow[1])) continue;
    const std::optional<float> cb = fortran::readReal(t.param(h, 4).view());
    if (cb && *cb > 0.0f) continue;
    if (leadingCharacters(t.name(h, 3), 5) == nodes) return h;
  }
  return 0;
}

void phaseNodesShared(DeckWriter& w, std::int32_t other) {
  const ElementTable& t = w.table();
  const std::string lines = elementName(t, w.head()) + " / " + elementName(t, other);
  const std::string nodes = leadingCharacters(t.name(w.head(), 3), 5);
  const std::string shown = nodes + ".R1 ... " + nodes + ".T2";
  switch (w.language()) {
    case Language::German:
      w.ui().messageBox("Eingabefehler",
                        lines + ":\rDie Phasenknoten " + shown +
                            " w\xE4ren dieselben!\rDie ersten 5 Zeichen der Zweignamen m\xFCssen sich unterscheiden.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    case Language::French:
      w.ui().messageBox("Erreur entr\xE9" "e",
                        lines + ":\rles noeuds de phase " + shown +
                            " seraient les m\xEAmes!\rLes 5 premiers caract\xE8res des noms de branche doivent "
                            "diff\xE9rer.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    default:
      w.ui().messageBox("Input error",
                        lines + ":\rthe phase nodes " + shown +
                            " would be the same!\rThe first 5 characters of their branch names must differ.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
  }
}

// The checks after the fields: the branch-name limit of the model (a line
// split at a fault needs room for its section names) and the model's own.
Check checkModel(DeckWriter& w, LineModel model, bool faulted, const LineValues& v) {
  const bool ratios = !blank(w.param(0, 7)) || !blank(w.param(0, 8));
  switch (model) {
    case LineModel::TCircuit:
      return checkBranchName(w, faulted ? kSplitTBranchLimit : kBranchLimit);
    case LineModel::Homogeneous:
      if (const Check c = checkBranchName(w, kBranchLimit); c != Check::Passed) return c;
      if (faulted) return Check::Passed;
      if (v.co == 0.0f) {
        float co = 0;
        return asked(w.requiredValue(co, 0, kParam, 5));
      }
      if (v.cb <= 0.0f) {
        if (const std::int32_t other = phaseNodeClash(w.state(), w.head()); other != 0) {
          phaseNodesShared(w, other);
          return asked(w.askText(0, kName, 3));
        }
      }
      return Check::Passed;
    case LineModel::PiCircuit:
      if (faulted) return checkBranchName(w, kBranchLimit);
      if (ratios && w.name(0, 3).isBlank()) return asked(w.requireText(0, kName, 3));
      return Check::Passed;
  }
  return Check::Passed;
}

// L card of a T or PI section: nodes, name, code text, length, R', X', Cb',
// Co', voltage text, two blank short fields, the thermal current.
bool lCard(DeckWriter& w, const LineTexts& t, const LineSection& s, bool tCircuit) {
  InputCard card("L");
  card.name(1, s.from.view()).name(2, s.to.view()).name(3, s.name.view()).code(t.code.view());
  card.value(1, s.length.view());
  for (int p = 2; p <= 5; ++p) card.value(p, w.param(0, p).view());
  card.value(6, t.voltage.view()).value(7, "").value(8, "");
  if (!w.shortParam(card, CardField::Value9, 0, 9)) return false;
  if (tCircuit) card.cardCode(" T");
  return w.card(card);
}

// M card: the zero-sequence ratios of the branch `name`, as typed.
bool mCard(DeckWriter& w, std::string_view name) {
  InputCard card("M");
  card.name(1, "").name(2, "").name(3, name).code("");
  card.value(1, w.param(0, 7).view()).value(2, w.param(0, 8).view());
  return w.card(card);
}

// The ratio card after a homogeneous line's Y card: columns 1-27 blank,
// a blank ratio standing in as 1.0001.
bool ratioCard(DeckWriter& w) {
  InputCard card(" ");
  card.name(1, "").name(2, "").name(3, "").code("");
  for (int p : {7, 8}) card.value(p - 6, blank(w.param(0, p)) ? kNeutralRatio : w.param(0, p).view());
  return w.card(card);
}

// Y card of a homogeneous line or its section.
bool yCard(DeckWriter& w, const LineTexts& t, std::string_view from, std::string_view to, std::string_view name,
           const Param6& length) {
  InputCard card("Y");
  card.name(1, from).name(2, to).name(3, name).code(t.code.view()).value(1, length.view());
  for (int p = 2; p <= 5; ++p) card.value(p, w.param(0, p).view());
  card.value(6, t.voltage.view());
  return w.card(card);
}

// R card joining a node of the line to an inner node through 1.0E-8.
bool joiningCard(DeckWriter& w, const LineTexts& t, std::string_view from, std::string_view to,
                 std::string_view name) {
  InputCard card("R");
  card.name(1, from).name(2, to).name(3, name).code("");
  card.value(1, "").value(2, kJoiningResistance).value(3, "").value(4, "").value(5, "").value(6, t.voltage.view());
  return w.card(card);
}

// A homogeneous line with Cb' above zero, between its inner nodes.
bool homogeneousCards(DeckWriter& w, const LineTexts& t) {
  const Name8& branch = w.name(0, 3);
  const std::string begin = named(branch, 6, ".B");
  const std::string end = named(branch, 6, ".E");
  return joiningCard(w, t, w.name(0, 1).view(), begin, branch.view()) &&
         yCard(w, t, begin, end, "", w.param(0, 1)) && ratioCard(w) &&
         joiningCard(w, t, end, w.name(0, 2).view(), named(branch, 6, "-2"));
}

// A homogeneous line without Cb', phase by phase: its phase nodes listed
// on F cards, one Y card per phase carrying Co' in value field 4.
bool phaseByPhaseCards(DeckWriter& w, LineTexts t) {
  t.code = Code2::truncated("E" + std::string(t.code.view().substr(1)));
  const Name8& branch = w.name(0, 3);
  const auto node = [&](char phase, char end) { return named(branch, 5, std::string{'.', phase, end}); };
  for (char end : {'1', '2'}) {
    InputCard f("F");
    f.name(1, node('R', end)).name(2, node('S', end)).name(3, node('T', end));
    if (!w.card(f)) return false;
  }
  if (!joiningCard(w, t, w.name(0, 1).view(), node('R', '1'), branch.view())) return false;
  for (char phase : {'R', 'S', 'T'}) {
    InputCard y("Y");
    y.name(1, node(phase, '1')).name(2, node(phase, '2')).name(3, "").code(t.code.view());
    for (int p = 1; p <= 3; ++p) y.value(p, w.param(0, p).view());
    y.value(4, w.param(0, 5).view()).value(5, "").value(6, t.voltage.view());
    if (!w.card(y)) return false;
  }
  return joiningCard(w, t, node('R', '2'), w.name(0, 2).view(), "");
}

SimulationMessage lineFaultNotBuiltYet(DeckWriter& w) {
  const std::string line = elementName(w.state().doc.table, w.head());
  if (w.language() == Language::German)
    return {simulationTitle(w.language()),
            line + " tr\xE4gt einen Fehlerort.\rLeitungen mit Fehlerort sind in dieser Version noch nicht "
                   "verf\xFCgbar."};
  return {simulationTitle(w.language()),
          line + " carries a fault location.\rLines with a fault location are not available in this version yet."};
}

SimulationMessage coupledPairNotBuiltYet(DeckWriter& w) {
  const ElementTable& t = w.state().doc.table;
  const auto& rows = w.state().exportWork.pairRow;
  const std::string pair = elementName(t, rows[0]) + " and " + elementName(t, rows[1]);
  if (w.language() == Language::German)
    return {simulationTitle(w.language()),
            "Das gekoppelte Leitungspaar\r" + pair + "\rist in dieser Version noch nicht verf\xFCgbar."};
  return {simulationTitle(w.language()),
          "The coupled line pair\r" + pair + "\ris not available in this version yet."};
}

// A length as a message shows it.
std::string shownLength(float length) {
  std::string text = fortran::writeF(length, 16, 3);
  if (text.find('*') != std::string::npos) text = fortran::writeE(length, 16, 6);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

LineModel lineModel(const Code2& code) {
  if (code.view() == "T ") return LineModel::TCircuit;
  if (code.view() == "H ") return LineModel::Homogeneous;
  return LineModel::PiCircuit;
}

LineTexts lineTexts(const Code2& parallelLines, const Param6& nominalVoltage) {
  LineTexts t;
  // Read like an I2 field: "2 ", " 2" and "02" are two systems; one system,
  // none, more than nine or no number leave the field blank.
  const std::optional<std::int32_t> n = fortran::readInt(parallelLines.view());
  if (n && *n > 1 && *n <= 9) t.code = Code2::truncated(fortran::writeI(*n, 2));
  std::string voltage(nominalVoltage.view());
  std::size_t sign = voltage.find('+');
  if (sign == std::string::npos) sign = voltage.find('-');
  if (sign != std::string::npos) {
    voltage[sign] = ' ';
    t.code = Code2::truncated("E" + std::string(t.code.view().substr(1)));
  }
  t.voltage = Param6::truncated(voltage);
  return t;
}

std::string leadingCharacters(const Name8& branch, std::size_t count) {
  return std::string(branch.view().substr(0, count));
}

Name8 sectionName(const Name8& branch, LineModel model, int section) {
  const std::size_t kept = model == LineModel::TCircuit ? kSplitTBranchLimit : kBranchLimit;
  return Name8::truncated(named(branch, kept, "." + std::to_string(section)));
}

std::optional<Param6> sectionLengthText(float length) {
  if (!std::isfinite(length)) return std::nullopt;
  if (length == 0.0f) return Param6::truncated("1.0E-6");
  const int decimals = length >= 1000.0f ? 1 : length >= 100.0f ? 2 : 3;
  const std::string text = fortran::writeF(length, 6, decimals);
  if (text.find('*') != std::string::npos) return std::nullopt;
  return Param6::truncated(text);
}

bool sectionLength(DeckWriter& w, float length, Param6& text) {
  if (const std::optional<Param6> fitted = sectionLengthText(length)) {
    text = *fitted;
    return true;
  }
  const std::string line = elementName(w.table(), w.head());
  const std::string shown = shownLength(length);
  switch (w.language()) {
    case Language::German:
      w.ui().messageBox("Eingabefehler",
                        line + ": Die Abschnittsl\xE4nge " + shown +
                            " km\rpasst nicht in die 6 Zeichen ihres Feldes!\rDer Lauf wurde beendet.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    case Language::French:
      w.ui().messageBox("Erreur entr\xE9" "e",
                        line + ": la longueur de section " + shown +
                            " km\rne tient pas dans les 6 caract\xE8res de son champ!\rLe calcul a \xE9t\xE9 arr\xEAt\xE9.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    default:
      w.ui().messageBox("Input error",
                        line + ": the section length " + shown +
                            " km\rdoes not fit the 6 characters of its field!\rThe run was stopped.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
  }
  return false;
}

bool writeLineSections(DeckWriter& w, LineModel model, const LineTexts& texts,
                       std::span<const LineSection> sections) {
  const bool ratios = !blank(w.param(0, 7)) || !blank(w.param(0, 8));
  for (const LineSection& s : sections) {
    switch (model) {
      case LineModel::TCircuit:
        if (!lCard(w, texts, s, true)) return false;
        if (ratios) {
          for (std::string_view half : {"-1", "-2"})
            if (!mCard(w, named(s.name, 6, half))) return false;
        }
        break;
      case LineModel::PiCircuit:
        if (!lCard(w, texts, s, false)) return false;
        if (ratios && !mCard(w, s.name.view())) return false;
        break;
      case LineModel::Homogeneous:
        if (!yCard(w, texts, s.from.view(), s.to.view(), s.name.view(), s.length) || !ratioCard(w)) return false;
        break;
    }
  }
  return true;
}

bool SINGLELINE(ExportRun& run) {
  DeckWriter& w = run.writer;
  const FaultsCarried faults = faultsCarried(run.state, w.head());
  LineValues values;
  LineModel model = LineModel::PiCircuit;
  for (;;) {
    if (!checkFields(w, values)) return false;
    model = lineModel(w.code(0));
    const Check c = checkModel(w, model, faults.any(), values);
    if (c == Check::Cancelled) return false;
    if (c == Check::Passed) break;
  }
  if (faults.any()) {
    tell(w.ui(), lineFaultNotBuiltYet(w));
    return false;
  }

  const LineTexts texts = lineTexts(w.midcode(0), w.param(0, 6));
  if (model == LineModel::Homogeneous) return values.cb > 0.0f ? homogeneousCards(w, texts) : phaseByPhaseCards(w, texts);
  const LineSection whole{w.name(0, 1), w.name(0, 2), w.name(0, 3), w.param(0, 1)};
  return writeLineSections(w, model, texts, std::span(&whole, 1));
}

bool lineSectionCards(ExportRun& run, std::int32_t type) {
  if (type != LIN) return true;
  const ExportWorkBlock& work = run.state.exportWork;
  const std::int32_t head = run.state.doc.table.curRow;
  const bool pairLine = head == work.pairRow[0] || head == work.pairRow[1];
  if (pairLine && work.pairCount == 2) {
    tell(run.ui, coupledPairNotBuiltYet(run.writer));
    return false;
  }
  if (pairLine && work.pairCount == -2) return true;
  return SINGLELINE(run);
}

}  // namespace kalviro
