#include "export/lines/line_cards.h"

#include <algorithm>
#include <cmath>

#include "core/files/five_columns.h"
#include "text/fortran_number.h"
#include "export/lines/coupled_pair.h"
#include "export/lines/fault_branches.h"
#include "export/common/simulation_texts.h"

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
using Check = LineCheck;

Check asked(bool confirmed) { return confirmed ? Check::Asked : Check::Cancelled; }

// The branch name: filled, and not longer than `limit`.
Check checkBranchName(DeckWriter& w, std::size_t limit) {
  if (w.name(0, 3).isBlank()) return asked(w.requireText(0, kName, 3));
  if (w.name(0, 3).trimmed().size() <= limit) return Check::Passed;
  branchNameTooLong(w, limit);
  return asked(w.askText(0, kName, 3));
}

// The line at h would give phase nodes named `nodes` (the simulation
// program would join it there with the line at `head`).
bool phaseNodesNamed(const AppState& s, std::int32_t h, std::int32_t head, const std::string& nodes) {
  const ElementTable& t = s.doc.table;
  const ExportWorkBlock& work = s.exportWork;
  if (h == head || !t.isLiveHead(h) || t.typeOf(h) != LIN || t.attr(h, 8) != 0) return false;
  if (lineModel(t.code(h)) != LineModel::Homogeneous || faultsCarried(s, h).any()) return false;
  if ((work.pairCount == 2 || work.pairCount == -2) && (h == work.pairRow[0] || h == work.pairRow[1])) return false;
  const std::optional<float> cb = fortran::readReal(t.param(h, 4).view());
  if (cb && *cb > 0.0f) return false;
  return leadingCharacters(t.name(h, 3), 5) == nodes;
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
Check checkModel(ExportRun& run, LineModel model, bool faulted, const LineValues& v) {
  DeckWriter& w = run.writer;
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
        const std::int32_t other = run.phaseNodes != nullptr ? run.phaseNodes->clash(run.state, w.head())
                                                          : phaseNodeClash(run.state, w.head());
        if (other != 0) {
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

// A length as a message shows it.
std::string shownLength(float length) {
  std::string text = fortran::writeF(length, 16, 3);
  if (text.find('*') != std::string::npos) text = fortran::writeE(length, 16, 6);
  return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

FaultsCarried faultsCarried(const AppState& s, std::int32_t head) {
  const FaultScenarioLists& f = s.doc.faults;
  return {f.faultLocationCount >= 1 && f.faultedElement[0] == head,
          f.faultLocationCount == 2 && f.faultedElement[1] == head};
}

bool checkLineFields(DeckWriter& w, LineValues& v) {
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

std::int32_t phaseNodeClash(const AppState& s, std::int32_t head) {
  const ElementTable& t = s.doc.table;
  const std::string nodes = leadingCharacters(t.name(head, 3), 5);
  for (std::int32_t h = 1; h <= t.rowsInUse; ++h)
    if (phaseNodesNamed(s, h, head, nodes)) return h;
  return 0;
}

std::int32_t PhaseNodeIndex::clash(const AppState& s, std::int32_t head) {
  const ElementTable& t = s.doc.table;
  const TableStamp now = TableStamp::of(t, s.exportWork.dataDialogsAccepted);
  if (!(stamp_ == now)) {
    lines_.clear();
    const std::int32_t rows = std::min(t.rowsInUse, t.capacity());
    for (std::int32_t h = 1; h <= rows; ++h)
      if (t.isLiveHead(h) && t.typeOf(h) == LIN) lines_.add(leadingKey(t.name(h, 3).view(), 5), {h, h, 0});
    lines_.finish();
    stamp_ = now;
  }
  const std::string nodes = leadingCharacters(t.name(head, 3), 5);
  std::int32_t found = 0;
  lines_.anyOf(leadingKey(nodes, 5), [&](const RowKeyIndex::Entry& e) {
    if (phaseNodesNamed(s, e.head, head, nodes)) found = e.head;
    return found != 0;
  });
  return found;
}

Name8 sectionName(const Name8& branch, LineModel model, int section) {
  const std::size_t kept = model == LineModel::TCircuit ? kSplitTBranchLimit : kBranchLimit;
  return Name8::truncated(named(branch, kept, "." + std::to_string(section)));
}

std::optional<Param6> sectionLengthText(float length) {
  if (!std::isfinite(length)) return std::nullopt;
  if (length == 0.0f) return Param6::truncated("1.0E-6");
  const int decimals = length >= 1000.0f ? 1 : length >= 100.0f ? 2 : 3;
  std::string text = fortran::writeF(length, 6, decimals);
  // A length just below 100 or 1000 (a sum of sweep steps, say) rounds up
  // to the next power of ten: it is written as that, one decimal fewer.
  if (text.find('*') != std::string::npos && length > 0.0f && decimals > 1)
    text = fortran::writeF(length, 6, decimals - 1);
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
                       std::span<const LineSection> sections, std::span<const std::vector<Param6>> variants) {
  const bool ratios = !blank(w.param(0, 7)) || !blank(w.param(0, 8));
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const LineSection& s = sections[i];
    const bool swept = i < variants.size() && !variants[i].empty();
    // A swept section's main card is followed by its length in every
    // variant; its zero-sequence cards come after the block.
    if (swept) w.line(":2");
    bool ok = true;
    switch (model) {
      case LineModel::TCircuit:
      case LineModel::PiCircuit: ok = lCard(w, texts, s, model == LineModel::TCircuit); break;
      case LineModel::Homogeneous: ok = yCard(w, texts, s.from.view(), s.to.view(), s.name.view(), s.length); break;
    }
    if (!ok) return false;
    if (swept) {
      for (const Param6& length : variants[i]) {
        InputCard v(" ");
        v.name(1, "").name(2, "").name(3, "").code("").value(1, length.view());
        if (!w.card(v)) return false;
      }
      w.line(":END");
    }
    switch (model) {
      case LineModel::TCircuit:
        if (ratios) {
          for (std::string_view half : {"-1", "-2"})
            if (!mCard(w, named(s.name, 6, half))) return false;
        }
        break;
      case LineModel::PiCircuit:
        if (ratios && !mCard(w, s.name.view())) return false;
        break;
      case LineModel::Homogeneous:
        if (!ratioCard(w)) return false;
        break;
    }
  }
  return true;
}

namespace {

void endDistanceTooLarge(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.ui().messageBox("Eingabefehler", "Die Endentfernung ist\rgr\xF6sser als die Leitungsl\xE4nge!",
                      MessageIcon::Stop, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Input error", "End distance larger\rthan line length!", MessageIcon::Stop, MessageButtons::Ok);
  }
}

void endDistanceBelowFault(DeckWriter& w) {
  if (w.language() == Language::German) {
    w.ui().messageBox("Eingabefehler", "Die Endentfernung \rist kleiner als die Fehlerentfernung!",
                      MessageIcon::Stop, MessageButtons::Ok);
  } else {
    w.ui().messageBox("Input error", "End distance \rsmaller than fault distance!", MessageIcon::Stop,
                      MessageButtons::Ok);
  }
}

// The sweep gives more variants than the program's 16-bit count holds (or
// a step so small that they cannot be counted).
void tooManyVariants(DeckWriter& w, float count) {
  const std::string line = elementName(w.table(), w.head());
  const std::string shown = count < 1.0e9f ? std::to_string(static_cast<long long>(count)) : "> 1000000000";
  switch (w.language()) {
    case Language::German:
      w.ui().messageBox("Eingabefehler",
                        line + ": Die Schrittweite ergibt " + shown +
                            " Varianten;\rh\xF6" "chstens 32767 sind m\xF6glich!\rDer Lauf wurde beendet.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    case Language::French:
      w.ui().messageBox("Erreur entr\xE9" "e",
                        line + ": le pas donne " + shown +
                            " variantes;\r32767 au plus sont possibles!\rLe calcul a \xE9t\xE9 arr\xEAt\xE9.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
    default:
      w.ui().messageBox("Input error",
                        line + ": the distance step gives " + shown +
                            " variants;\rat most 32767 are possible!\rThe run was stopped.",
                        MessageIcon::Stop, MessageButtons::Ok);
      break;
  }
}

// A sweep over a line typed with a negative length or distance gives a
// percentage beyond the five columns of its line.
void percentageTooWide(DeckWriter& w, std::string_view percent) {
  const std::string line = elementName(w.table(), w.head());
  switch (w.language()) {
    case Language::German:
      w.refuse(line + ": Der Prozentwert " + std::string(percent) +
               " der Variante passt nicht in seine 5 Zeichen!\rDer Lauf wurde beendet.");
      break;
    case Language::French:
      w.refuse(line + ": le pourcentage " + std::string(percent) +
               " de la variante ne tient pas dans ses 5 caract\xE8res!\rLe calcul a \xE9t\xE9 arr\xEAt\xE9.");
      break;
    default:
      w.refuse(line + ": the percentage " + std::string(percent) +
               " of a variant does not fit its 5 characters!\rThe run was stopped.");
      break;
  }
}

constexpr std::int32_t kVariantsPage = 3;  // row offset of the line's page 4
constexpr std::int16_t kMostVariants = 32767;

// A split line: its sections, the sweep of its fault location (none
// without one), and its fault locations in the order their cards are
// written.
struct SplitPlan {
  std::vector<LineSection> sections;
  FaultSweep sweep;
  std::vector<FaultSite> sites;
};

FaultSite siteOf(const DeckWriter& w, int k) {
  FaultSite f;
  f.k = k;
  f.node = w.name(k, 1);
  f.branch = w.name(k, 3);
  f.resistance = w.param(k, 8);
  f.earthResistance = w.param(k, 9);
  return f;
}

// The fields every split line needs beyond those of an unsplit one: the
// fault branch names (kept in the fault scenario for the disturbance
// events), fault resistances that are numbers when fault branches are
// written, Cb' and Co' of a homogeneous line.
Check splitLineFields(ExportRun& run, LineModel model, std::initializer_list<int> pages) {
  DeckWriter& w = run.writer;
  for (int k : pages) {
    if (!w.requireText(k, kName, 3)) return Check::Cancelled;
    run.state.faultScenario.faultBranch[static_cast<std::size_t>(k - 1)] = w.name(k, 3);
    if (run.mode >= 0 && !checkFaultResistances(w, k)) return Check::Cancelled;
  }
  if (model == LineModel::Homogeneous) {
    float value = 0;
    if (!w.requiredValue(value, 0, kParam, 4) || !w.requiredValue(value, 0, kParam, 5)) return Check::Cancelled;
  }
  return Check::Passed;
}

// The variants of a sweep of the fault at d over the line of length L in
// steps of s: per variant both section lengths, the distance and the
// percentage of the line.
bool sweepVariants(DeckWriter& w, int count, float s, float d, float length, FaultSweep& sweep) {
  sweep.lengths.assign(2, {});
  for (int j = 1; j <= count; ++j) {
    const float offset = static_cast<float>(j - 1) * s;
    const float dj = offset + d;
    Param6 one;
    Param6 two;
    if (!sectionLength(w, dj, one) || !sectionLength(w, length - offset - d, two)) return false;
    sweep.lengths[0].push_back(one);
    sweep.lengths[1].push_back(two);
    sweep.distances.push_back(one);
    const std::string percent = fortran::writeF(dj / length * 100.0f, 5, 1);
    if (percent.find('*') != std::string::npos) {
      percentageTooWide(w, percent);
      return false;
    }
    sweep.percentages.push_back(percent);
  }
  return true;
}

}  // namespace

Param6 firstSectionLength(const DeckWriter& w, int k, float d) {
  return d == 0.0f ? Param6::truncated("1.0E-6") : w.param(k, 2);
}

FaultPair orderedFaults(const DeckWriter& w, float d1, float d2) {
  const int nearer = d1 > d2 ? 2 : 1;
  return {nearer, 3 - nearer, std::min(d1, d2), std::max(d1, d2), w.name(1, 1).view() == w.name(2, 1).view()};
}

LineCheck checkFaultDistance(DeckWriter& w, int k, float& d, float& length) {
  if (!w.optionalValue(d, k, kParam, 2) || !w.requiredValue(length, 0, kParam, 1)) return Check::Cancelled;
  if (d <= length) return Check::Passed;
  faultDistanceTooLarge(w);
  return asked(w.askText(k, kParam, 2));
}

LineCheck planFaultSweep(ExportRun& run, float d, float length, FaultSweep& sweep) {
  DeckWriter& w = run.writer;
  sweep = FaultSweep{};
  float step = 0;
  if (!blank(w.param(kVariantsPage, 1)) && !blank(w.param(kVariantsPage, 2))) {
    run.state.exportWork.sweepFlag = 1;
    float end = 0;
    if (!w.optionalValue(step, kVariantsPage, kParam, 1) || !w.optionalValue(end, kVariantsPage, kParam, 2))
      return Check::Cancelled;
    if (end > length) {
      endDistanceTooLarge(w);
      return asked(w.askText(kVariantsPage, kParam, 2));
    }
    if (step > 0.0f && d > end) {
      endDistanceBelowFault(w);
      return asked(w.askText(kVariantsPage, kParam, 2));
    }
    if (step > 0.0f) {
      const float n = (end - d) / step + 1.0f;
      if (!(n < static_cast<float>(kMostVariants) + 1.0f)) {
        tooManyVariants(w, n);
        return Check::Cancelled;
      }
      sweep.count = static_cast<int>(n);
    }
  }
  run.state.exportWork.sweepCount = sweep.count;
  if (sweep.count > 0 && !sweepVariants(w, sweep.count, step, d, length, sweep)) return Check::Cancelled;
  return Check::Passed;
}

void sweepValueBlocks(DeckWriter& w, const FaultSweep& sweep) {
  w.line(":2");
  w.line("@@#ORT=");
  for (const Param6& d : sweep.distances) w.line("       " + std::string(trimRight(d.view())));
  w.line(":END");
  w.line(":2");
  w.line("@@#PROZ=");
  for (const std::string& p : sweep.percentages) w.line("        " + p);
  w.line(":END");
}

namespace {

// One fault location on the line: two sections meeting in the fault node,
// with the sweep of the fault location when page 4 asks for it.
Check planOneFault(ExportRun& run, LineModel model, int k, SplitPlan& plan) {
  DeckWriter& w = run.writer;
  if (const Check c = splitLineFields(run, model, {k}); c != Check::Passed) return c;
  float d = 0;
  float length = 0;
  if (const Check c = checkFaultDistance(w, k, d, length); c != Check::Passed) return c;
  if (const Check c = planFaultSweep(run, d, length, plan.sweep); c != Check::Passed) return c;

  const Name8& branch = w.name(0, 3);
  const Name8& node = w.name(k, 1);
  LineSection one{w.name(0, 1), node, sectionName(branch, model, 1), firstSectionLength(w, k, d)};
  LineSection two{node, w.name(0, 2), sectionName(branch, model, 2), {}};
  if (plan.sweep.count == 0) {
    if (!sectionLength(w, length - d, two.length)) return Check::Cancelled;
  } else {
    one.length = Param6{};
  }
  plan.sections = {one, two};
  plan.sites = {siteOf(w, k)};
  return Check::Passed;
}

// Both fault locations on the line: three sections, or two when both lie
// on one node at one distance.  The same node at two distances would give
// a section from the node to itself: it is asked for again.
Check planTwoFaults(ExportRun& run, LineModel model, SplitPlan& plan) {
  DeckWriter& w = run.writer;
  if (const Check c = splitLineFields(run, model, {1, 2}); c != Check::Passed) return c;
  float d1 = 0;
  float d2 = 0;
  float length = 0;
  if (const Check c = checkFaultDistance(w, 1, d1, length); c != Check::Passed) return c;
  if (const Check c = checkFaultDistance(w, 2, d2, length); c != Check::Passed) return c;

  const auto [nearer, farther, dNear, dFar, sameNode] = orderedFaults(w, d1, d2);
  if (sameNode && dNear != dFar) {
    sequentialNodeIsFirstNode(w);
    return asked(w.askText(2, kName, 1));
  }

  const Name8& branch = w.name(0, 3);
  const Name8& nearNode = w.name(nearer, 1);
  const Name8& farNode = w.name(farther, 1);
  LineSection last{farNode, w.name(0, 2), sectionName(branch, model, sameNode ? 2 : 3), {}};
  if (!sectionLength(w, length - dFar, last.length)) return Check::Cancelled;
  plan.sections = {{w.name(0, 1), nearNode, sectionName(branch, model, 1), firstSectionLength(w, nearer, dNear)}};
  if (!sameNode) {
    LineSection middle{nearNode, farNode, sectionName(branch, model, 2), {}};
    if (!sectionLength(w, dFar - dNear, middle.length)) return Check::Cancelled;
    plan.sections.push_back(middle);
  }
  plan.sections.push_back(last);
  plan.sites = {siteOf(w, nearer), siteOf(w, farther)};
  return Check::Passed;
}

bool writeSplitLine(ExportRun& run, LineModel model, const LineTexts& texts, SplitPlan& plan) {
  DeckWriter& w = run.writer;
  if (!writeLineSections(w, model, texts, plan.sections, plan.sweep.lengths)) return false;
  // The short circuits of IEC and ANSI have no fault events.
  if (run.mode >= 0) {
    for (FaultSite& site : plan.sites) {
      site.voltage = texts.voltage;
      const bool closed = site.k == 1 && run.state.exportWork.faultAtStart != 0;
      if (!lineFaultCards(w, run.state.faultScenario, site, closed)) return false;
    }
  }
  if (plan.sweep.count > 0) sweepValueBlocks(w, plan.sweep);
  return true;
}

}  // namespace

bool SINGLELINE(ExportRun& run) {
  DeckWriter& w = run.writer;
  LineValues values;
  LineModel model = LineModel::PiCircuit;
  FaultsCarried faults;
  SplitPlan plan;
  for (;;) {
    // A confirmed dialog may have released or taken a fault location.
    faults = faultsCarried(run.state, w.head());
    if (!checkLineFields(w, values)) return false;
    model = lineModel(w.code(0));
    Check c = checkModel(run, model, faults.any(), values);
    if (c == Check::Cancelled) return false;
    if (c == Check::Asked) continue;
    if (!faults.any()) break;
    plan = SplitPlan{};
    c = faults.first && faults.sequential ? planTwoFaults(run, model, plan)
                                          : planOneFault(run, model, faults.first ? 1 : 2, plan);
    if (c == Check::Cancelled) return false;
    if (c == Check::Passed) break;
  }

  const LineTexts texts = lineTexts(w.midcode(0), w.param(0, 6));
  if (faults.any()) return writeSplitLine(run, model, texts, plan);
  if (model == LineModel::Homogeneous) return values.cb > 0.0f ? homogeneousCards(w, texts) : phaseByPhaseCards(w, texts);
  const LineSection whole{w.name(0, 1), w.name(0, 2), w.name(0, 3), w.param(0, 1)};
  return writeLineSections(w, model, texts, std::span(&whole, 1));
}

bool lineSectionCards(ExportRun& run, std::int32_t type) {
  if (type != LIN) return true;
  const ExportWorkBlock& work = run.state.exportWork;
  const std::int32_t head = run.state.doc.table.curRow;
  const bool pairLine = head == work.pairRow[0] || head == work.pairRow[1];
  if (pairLine && work.pairCount == 2) return PARLINE2(run);
  if (pairLine && work.pairCount == -2) return true;
  return SINGLELINE(run);
}

}  // namespace kalviro
