#include "export/network_file/probex_controller.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/files/typed_access.h"
#include "text/fortran_number.h"
#include "export/network_file/probex_channels.h"
#include "export/common/simulation_texts.h"

namespace kalviro {

namespace {

constexpr std::int32_t kName = ElementField::Name;
constexpr std::int32_t kParam = ElementField::Param;

constexpr std::int32_t kDistance = 1;
constexpr std::int32_t kClosedLoop = 1;
constexpr std::int32_t kOpenLoop = 2;

// Pages of the measuring element as offsets from its head row.
constexpr std::int32_t kPage2 = 1;         // system voltage, sampling step, delay, earth flag
constexpr std::int32_t kDistancePage = 2;  // the instrument transformers of a distance protection
constexpr std::int32_t kOutputPage = 5;    // output channel numbers
constexpr std::int32_t kMeasuringPages = 8;
// Page 2 of an instrument transformer.
constexpr std::int32_t kTransformerPage2 = 1;

constexpr std::string_view kEndLine = "                 ENDE";

enum TripScheme : int { kNoTrip = 0, kThreePole = 1, kSinglePoleReclosing = 2, kThreePoleReclosing = 3 };

// Outputs of the device: trip L1, L2, L3, three-pole, reclosing.
constexpr std::array<std::string_view, 5> kOutputNames = {"AL1", "AL2", "AL3", "A3P", "WE"};

SimulationMessage inputError(Language l, std::string_view german, std::string_view english) {
  if (l == Language::German) return {"Eingabefehler", std::string(german)};
  return {"Input error", std::string(english)};
}

SimulationMessage transformerNotFound(Language l) {
  return inputError(l, "PROBEX: Strom-/Spannungswandler\rnicht gefunden!",
                    "PROBEX: Current/Voltage\rtransformer not found!");
}
SimulationMessage earthVoltageNotFound(Language l) {
  return inputError(l, "PROBEX: Erdspannungswandler\rnicht gefunden!",
                    "PROBEX: Earth-leakage\rvoltage transformer not found!");
}
SimulationMessage earthCurrentNotFound(Language l) {
  return inputError(l, "PROBEX: Erdstromwandler\rnicht gefunden!",
                    "PROBEX: Earth-leakage\rcurrent transformer not found!");
}
SimulationMessage twoCurrentTransformers(Language l) {
  if (l == Language::French)
    return {"Erreur donn\xE9" "e", "PROBEX doit \xEAtre connect\xE9 \xE0\rdeux transformateurs de courant!"};
  return inputError(l, "PROBEX muss an zwei\rStromwandler angeschlossen sein!",
                    "PROBEX must be connected to two\rcurrent instrumentation transformers!");
}
SimulationMessage delayBeyondBreakerTime(Language l) {
  if (l == Language::German)
    return {"Warnung", "DELAY * Zeitschritt ist gr\xF6\xDF" "er als\rSchaltverzugszeit der Schalter!"};
  return {"Warning", "DELAY * timestep islarger than\rbreak time of breakers!"};
}
// A breaker's time difference that the eight columns of its line cannot hold.
SimulationMessage timeDifferenceTooLong(Language l, int breaker, std::string_view breakerName) {
  const std::string n = std::to_string(breaker);
  const std::string name(trimRight(breakerName));
  if (l == Language::German)
    return {"Eingabefehler", "PROBEX: Die Zeitdifferenz ZDIFF" + n + " des Schalters " + name +
                                 "\rhat in acht Spalten keinen Platz."};
  return {"Input error",
          "PROBEX: The time difference ZDIFF" + n + " of breaker " + name + "\rhas no room in eight columns."};
}

std::string_view T(std::string_view text) { return trimRight(text); }

// A name of the measuring element (six characters) names an element field
// (eight) when both read the same after blanks are added; a blank name
// names nothing.
template <std::size_t N>
bool names(const Param6& sought, const FixedText<N>& field) {
  return !sought.isBlank() && field == sought;
}

// The name the current or voltage point takes from a six-character field.
Name8 pointName(const Param6& field) { return Name8::truncated(field.view()); }

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

class ControllerBlock {
 public:
  ControllerBlock(ExportRun& run, std::int32_t forced)
      : run_(run),
        s_(run.state),
        w_(run.writer),
        t_(run.state.doc.table),
        work_(run.state.exportWork),
        h_(work_.measuringRow),
        type_(work_.protectionType),
        closed_(work_.calculationMode == kClosedLoop),
        forced_(forced != 0) {}

  std::int32_t write();

 private:
  void at(std::int32_t row) { t_.curRow = row; }
  bool isInstrumentTransformer(std::int32_t r) const {
    return t_.isLiveHead(r) && t_.typeOf(r) == WDL && r + kTransformerPage2 <= t_.capacity();
  }
  const Param6& measuring(std::int32_t page, int column) const { return t_.param(h_ + page, column); }

  bool distanceTransformers();
  bool differentialTransformers();
  bool earthTransformers();
  void variableLines(std::int32_t r, int k);
  bool frequencyAndEvaluationCard();
  void inputCards();
  void earthInputCards();
  void earthSums();
  void interfaceCard();
  bool outputChannels();
  bool readChannel(int column, std::vector<int>& taken, int& channel);
  void outputCards();
  bool delayEndCardAndRuler();
  bool tripTiming();
  void tripLogic();
  void threePoleTripLogic(int sets);
  void threePoleReclosingLogic(int sets);
  void singlePoleReclosingLogic(int sets);
  void switchBlocks();
  void faultClearing();

  std::string channelName(int n) const { return std::string(channels_[static_cast<std::size_t>(n - 1)].view().substr(0, 3)); }
  bool earthFlag() const { return t_.code(h_ + kPage2) == "1 "; }
  int signalSets() const;

  ExportRun& run_;
  AppState& s_;
  DeckWriter& w_;
  ElementTable& t_;
  ExportWorkBlock& work_;
  const std::int32_t h_;
  const std::int32_t type_;
  const bool closed_;
  const bool forced_;

  ChannelTexts channels_{};
  // Measuring points: voltage node and current branch (for a differential
  // protection current transformers 1 and 2), earth voltage and current.
  Name8 voltagePoint_;
  Name8 currentPoint_;
  std::array<Name8, 2> transformerPoint_{};
  Name8 earthVoltagePoint_;
  Name8 earthCurrentPoint_;
  std::array<int, 5> outputChannel_{};
  int scheme_ = kNoTrip;
  float delay_ = 0.0f;
};

// Every instrument transformer met before the match has its ratings and
// node checked, not only the matching one.
bool ControllerBlock::distanceTransformers() {
  const Param6& node = measuring(kDistancePage, 1);
  const Param6& branch = measuring(kDistancePage, 2);
  for (std::int32_t r = 1; r <= t_.rowsInUse; ++r) {
    if (!isInstrumentTransformer(r)) continue;
    at(r);
    float v = 0.0f;
    if (!w_.requiredValue(v, 0, kParam, 4) || !w_.requiredValue(v, 0, kParam, 5) || !w_.requireText(0, kName, 1) ||
        !w_.requiredValue(v, 0, kParam, 1) || !w_.requiredValue(v, kTransformerPage2, kParam, 2))
      return false;
    if (!names(branch, t_.name(r, 3)) || !(names(node, t_.name(r, 1)) || names(node, t_.name(r, 2)))) continue;
    if (closed_) {
      variableLines(r, 0);
      // The node of the voltage measurement is node 1 also when the match
      // was made by node 2.
      voltagePoint_ = t_.name(r, 1);
      currentPoint_ = pointName(branch);
    } else {
      if (!w_.requireText(kTransformerPage2, kName, 2) || !w_.requireText(0, kParam, 9)) return false;
      voltagePoint_ = t_.name(r + kTransformerPage2, 2);
      currentPoint_ = pointName(t_.param(r, 9));
    }
    return earthTransformers();
  }
  tell(run_.ui, transformerNotFound(s_.language()));
  return false;
}

// The earth transformers get no checks of their ratings.
bool ControllerBlock::earthTransformers() {
  const Param6& node = measuring(kDistancePage, 3);
  const Param6& branch = measuring(kDistancePage, 4);
  if (!node.isBlank()) {
    std::int32_t found = 0;
    for (std::int32_t r = 1; r <= t_.rowsInUse && found == 0; ++r)
      if (isInstrumentTransformer(r) && (names(node, t_.name(r, 1)) || names(node, t_.name(r, 2)))) found = r;
    if (found == 0) {
      tell(run_.ui, earthVoltageNotFound(s_.language()));
      return false;
    }
    if (closed_) {
      earthVoltagePoint_ = t_.name(found, 2).isBlank() ? t_.name(found, 1) : t_.name(found, 2);
    } else {
      at(found);
      if (!w_.requireText(kTransformerPage2, kName, 2)) return false;
      earthVoltagePoint_ = t_.name(found + kTransformerPage2, 2);
    }
  }
  if (!branch.isBlank()) {
    std::int32_t found = 0;
    for (std::int32_t r = 1; r <= t_.rowsInUse && found == 0; ++r)
      if (isInstrumentTransformer(r) && names(branch, t_.name(r, 3))) found = r;
    if (found == 0) {
      tell(run_.ui, earthCurrentNotFound(s_.language()));
      return false;
    }
    if (closed_) {
      earthCurrentPoint_ = t_.name(found, 3);
    } else {
      at(found);
      if (!w_.requireText(0, kParam, 9)) return false;
      earthCurrentPoint_ = pointName(t_.param(found, 9));
    }
  }
  return true;
}

// Each current transformer is served by the first instrument transformer
// in row order that carries its name; one instrument transformer serves one
// current transformer (1 tried before 2), and the search goes on for the
// other.
bool ControllerBlock::differentialTransformers() {
  const std::int32_t page = type_ + 1;
  const std::array<const Param6*, 2> sought = {&measuring(page, 1), &measuring(page, 2)};
  std::array<bool, 2> found{};
  for (std::int32_t r = 1; r <= t_.rowsInUse && !(found[0] && found[1]); ++r) {
    if (!isInstrumentTransformer(r)) continue;
    at(r);
    float v = 0.0f;
    if (!w_.requiredValue(v, 0, kParam, 4) || !w_.requiredValue(v, 0, kParam, 5) || !w_.requireText(0, kName, 1))
      return false;
    for (int k = 0; k < 2; ++k) {
      if (found[static_cast<std::size_t>(k)] || !names(*sought[static_cast<std::size_t>(k)], t_.name(r, 3))) continue;
      found[static_cast<std::size_t>(k)] = true;
      if (closed_) {
        transformerPoint_[static_cast<std::size_t>(k)] = t_.name(r, 3);
        variableLines(r, k + 1);
      } else {
        if (!w_.requireText(0, kParam, 9)) return false;
        transformerPoint_[static_cast<std::size_t>(k)] = pointName(t_.param(r, 9));
      }
      break;
    }
  }
  if (found[0] && found[1]) return true;
  tell(run_.ui, twoCurrentTransformers(s_.language()));
  return false;
}

// The scaling of instrument transformer r: for a distance protection (k 0)
// voltage and current, for current transformer k of a differential one its
// current and its node.
void ControllerBlock::variableLines(std::int32_t r, int k) {
  w_.line("@@#W2=SQRT(2.)");
  w_.line("@@#W3=SQRT(3.)");
  w_.line("@@#UN=" + std::string(measuring(kPage2, 1).view()));
  const std::string current =
      std::string(T(t_.param(r, 5).view())) + "/" + std::string(T(t_.param(r, 4).view()));
  if (k == 0) {
    w_.line("@@#UE_U=#UN*#W2/#W3*1000.*" + std::string(T(t_.param(r + kTransformerPage2, 2).view())) + "/" +
            std::string(T(t_.param(r, 1).view())));
    w_.line("@@#UE_I=1./#UN*#W2/#W3*1000.*" + current);
  } else {
    const std::string digit = std::to_string(k);
    w_.line("@@#UE_I" + digit + "=1./#UN*#W2/#W3*1000.*" + current);
    w_.line("@@#KNOTEN" + digit + "='" + std::string(T(t_.name(r, 1).view())) + "'");
  }
}

// The sampling frequency and the evaluation card.
bool ControllerBlock::frequencyAndEvaluationCard() {
  at(h_);
  if (closed_) {
    const Param6& step = s_.doc.control.record(CTL_SIMULATION).param[1];
    w_.line(step.isBlank() ? std::string("@@#FREQ=1000./1.") : "@@#FREQ=1000./" + step.str());
  } else {
    float v = 0.0f;
    if (!w_.requiredValue(v, kPage2, kParam, 2)) return false;
    w_.line("@@#FREQ=1000./" + measuring(kPage2, 2).str());
  }
  w_.line("AAUSWERT         PROBEX  PN#FREQ");
  return true;
}

std::string inputCard(std::string_view name) {
  return " " + std::string(name) + "            " + " EINGANG              " + " 0.     20000";
}
std::string nodePoint(const Name8& node, char phase) {
  return " " + node.str() + std::string(16, ' ') + phase;
}
std::string branchPoint(const Name8& branch, char phase) {
  return std::string(17, ' ') + branch.str() + " " + phase;
}

void ControllerBlock::inputCards() {
  for (int n = 1; n <= 6; ++n) {
    const std::string name = channelName(n);
    const char phase = name[1];
    w_.line(inputCard(name));
    if (type_ == kDistance) {
      w_.line(n % 2 == 1 ? nodePoint(voltagePoint_, phase) : branchPoint(currentPoint_, phase));
    } else {
      w_.line(branchPoint(transformerPoint_[name[2] == '1' ? 0 : 1], phase));
    }
  }
}

// The input cards of the earth quantities: a distance protection measures
// them at its earth transformers, when it names them.
void ControllerBlock::earthInputCards() {
  if (type_ != kDistance) return;
  if (!earthVoltagePoint_.isBlank()) {
    for (int n = 1; n <= 5; n += 2) {
      const std::string name = channelName(n);
      w_.line(inputCard(name.substr(0, 2) + "2"));
      w_.line(nodePoint(earthVoltagePoint_, name[1]));
    }
  }
  if (!earthCurrentPoint_.isBlank()) {
    for (int n = 2; n <= 6; n += 2) {
      const std::string name = channelName(n);
      w_.line(inputCard(name.substr(0, 2) + "2"));
      w_.line(branchPoint(earthCurrentPoint_, name[1]));
    }
  }
}

// The sums of the phase quantities that make the earth quantities, after
// the separator "$"; a distance protection sums what its earth
// transformers measure, when it names them.
void ControllerBlock::earthSums() {
  w_.line("$");
  const auto sum = [&](std::string_view text) { w_.line(padded(std::string(text), kCardColumns)); };
  if (type_ == kDistance) {
    sum(!earthVoltagePoint_.isBlank() ? " UE1             SUMME                       UR2   US2   UT2"
                                      : " UE1             SUMME                       UR1   US1   UT1");
    sum(" U0=UE1/3.0");
    sum(!earthCurrentPoint_.isBlank() ? " IE1             SUMME                       IR2   IS2   IT2"
                                      : " IE1             SUMME                       IR1   IS1   IT1");
    sum(" I0=IE1/3.0");
  } else {
    sum(" IE1             SUMME                       IR1   IS1   IT1");
    sum(" IE2             SUMME                       IR2   IS2   IT2");
    sum(" I01=IE1/3.0");
    sum(" I02=IE2/3.0");
  }
}

void ControllerBlock::interfaceCard() {
  std::string card = type_ == kDistance ? " INTER           INTERF   IUR1   IR1   US1   IS1   UT1   IT1"
                                        : " INTER           INTERF   IIR1   IR2   IS1   IS2   IT1   IT2";
  if (earthFlag()) card += type_ == kDistance ? "   UE1   IE1" : "   IE1   IE2";
  w_.line(card);
}

// A channel number read from the output page: its integer part, which must
// lie in 1 to 16 (the device's outputs) and differ from every number read
// before it; otherwise the dialog opens on the field until its value
// changes.
bool ControllerBlock::readChannel(int column, std::vector<int>& taken, int& channel) {
  float v = 0.0f;
  if (!w_.requiredValue(v, kOutputPage, kParam, column)) return false;
  for (;;) {
    if (v >= 1.0f && v < 17.0f) {
      const int n = static_cast<int>(v);
      if (std::find(taken.begin(), taken.end(), n) == taken.end()) {
        taken.push_back(n);
        channel = n;
        return true;
      }
    }
    if (!w_.changedValue(v, v, kOutputPage, kParam, column)) return false;
  }
}

// The trip scheme from the governing protection data, and the output
// channels it uses.  A run of the network data alone gathers no fault or
// trip, and one without a fault or without protection data has none.
bool ControllerBlock::outputChannels() {
  if (run_.kind == KIND_NETWORK_DATA || s_.doc.faults.faultLocationCount <= 0 || work_.relayRow == 0) return true;
  const std::int32_t row = work_.relayRow + s_.faultScenario.protectionPage;
  if (row < 1 || row > t_.capacity()) return true;
  for (std::size_t k = 0; k < kOutputNames.size(); ++k) channels_[k] = ChannelText::truncated(kOutputNames[k]);
  // One digit and five blanks: " 1" or "1." is no setting.
  const std::string_view trip = t_.param(row, 1).view();
  const std::string_view reclosing = t_.param(row, 2).view();
  std::vector<int> columns;
  if (trip == "1     ") {
    scheme_ = kThreePole;
    columns = {4};
  } else if (trip == "2     " && reclosing == "1     ") {
    scheme_ = kSinglePoleReclosing;
    columns = {1, 2, 3, 4, 5};
  } else if (trip == "2     " && reclosing == "3     ") {
    scheme_ = kThreePoleReclosing;
    columns = {4, 5};
  }
  at(h_);
  std::vector<int> taken;
  for (int column : columns)
    if (!readChannel(column, taken, outputChannel_[static_cast<std::size_t>(column - 1)])) return false;
  return true;
}

// First column of channel c (1 to 16) in the output text: the default
// names are not evenly spaced.
std::size_t outputSlot(int c) {
  if (c <= 6) return static_cast<std::size_t>(6 * c - 5);
  if (c <= 8) return static_cast<std::size_t>(5 * c + 2);
  if (c <= 14) return static_cast<std::size_t>(6 * c - 7);
  return static_cast<std::size_t>(5 * c + 8);
}

void ControllerBlock::outputCards() {
  std::string text =
      "R1    R2    R3    R4    R5    R6    R7   R8   R9    R10   R11   R12   R13   R14   R15  R16      ";
  for (std::size_t k = 0; k < outputChannel_.size(); ++k) {
    const int c = outputChannel_[k];
    if (c < 1 || c > 16) continue;
    text.replace(outputSlot(c) - 1, 5, channels_[k].view().substr(0, 5));
  }
  w_.line("                 PRBOUT   O" + text.substr(0, 46));
  w_.line("                          O" + text.substr(46, 46));
}

// The delay card, the end card and the ruler.  The delay in time steps goes
// in as its integer part in five digits; a delay that five digits cannot
// hold (negative, or 100000 and more) is asked for again rather than
// written as asterisks.
bool ControllerBlock::delayEndCardAndRuler() {
  at(h_);
  if (RCHECK(s_, run_.ui, delay_, kPage2, kParam, 3, kOptional) != 0) return false;
  while (!(delay_ >= 0.0f && delay_ < 100000.0f)) {
    if (RCHECK2(s_, run_.ui, delay_, delay_, kPage2, kParam, 3, kOptional) != 0) return false;
  }
  std::string text(kCardColumns, ' ');
  text.replace(0, 7, "00    0");
  if (forced_) text[34] = '1';
  std::string digits = std::to_string(static_cast<int>(delay_));
  digits.insert(0, 5 - digits.size(), '0');
  text.replace(0, 5, digits);
  const std::string_view head =
      type_ == kDistance ? "                          D#UE_U #UE_I " : "                          D#UE_I1#UE_I2";
  w_.line(std::string(head) + std::string(trimRight(text)));
  w_.line("                          E");
  w_.ruler();
  return true;
}

int ControllerBlock::signalSets() const {
  const FaultScenarioBlock& f = s_.faultScenario;
  return f.tripBreakerCount == 2 && static_cast<float>(f.tripBreakerDelay[0]) != static_cast<float>(f.tripBreakerDelay[1])
             ? 2
             : 1;
}

// Index (0 or 1) of the breaker that opens as the b-th (1 or 2).
std::size_t breakerIndex(const FaultScenarioBlock& f, int b) {
  const int order = f.tripOrder[static_cast<std::size_t>(b - 1)];
  return order == 2 ? 1 : (order == 1 ? 0 : static_cast<std::size_t>(b - 1));
}

// The time from the device's decision to the breaker's opening that the
// simulation must add to the device's own delay.
bool ControllerBlock::tripTiming() {
  if (scheme_ == kNoTrip) return true;
  const FaultScenarioBlock& f = s_.faultScenario;
  const float step = fortran::readReal(s_.doc.control.record(CTL_SIMULATION).param[1].view()).value_or(0.0f);
  const float x = step * delay_ / 1000.0f;
  const auto difference = [&](int b, std::string& text) {
    const std::size_t i = breakerIndex(f, b);
    const float t = f.tripBreakerCount > 0 ? static_cast<float>(f.tripBreakerDelay[i]) : 0.0f;
    if (b == 1 && x > t) tell(run_.ui, delayBeyondBreakerTime(s_.language()));
    text = x < t ? fortran::writeF(t - x, 8, 4) : std::string("0       ");
    if (text[0] != '*') return true;
    tell(run_.ui, timeDifferenceTooLong(s_.language(), b, f.tripBreaker[i].view()));
    return false;
  };
  std::string z;
  if (!difference(1, z)) return false;
  w_.line("$ ZDIFF1=SCHALTEREIGENZEIT1-ABTASTZEITSCHRITT*DELAY");
  w_.line(" ZDIFF1=" + z);
  if (signalSets() == 2) {
    if (!difference(2, z)) return false;
    w_.line("$ ZDIFF2=SCHALTEREIGENZEIT2-ABTASTZEITSCHRITT*DELAY");
    w_.line(" ZDIFF2=" + z);
  }
  return true;
}

// " IF (<timer>.GT.ZDIFF<m>) THEN": the timer has run past the time
// difference of signal set m.
std::string ifTimer(std::string_view timer, const std::string& m) {
  return " IF (" + std::string(timer) + ".GT.ZDIFF" + m + ") THEN";
}

// The trip logic of the scheme, its signals once per signal set.
void ControllerBlock::tripLogic() {
  const int sets = signalSets();
  switch (scheme_) {
    case kNoTrip: w_.line("$ KEINE ABSCHALTUNG"); return;
    case kThreePole: threePoleTripLogic(sets); return;
    case kThreePoleReclosing: threePoleReclosingLogic(sets); return;
    case kSinglePoleReclosing: singlePoleReclosingLogic(sets); return;
    default: return;
  }
}

// The three-pole trip of signal set m, as the trip with reclosing has it too.
void threePoleTrip(DeckWriter& w, const std::string& m) {
  w.line(ifTimer("ZA3P", m));
  w.line("   AS" + m + "=A3P");
  w.line(" ELSE");
  w.line("   AS" + m + "=0");
  w.line(" ENDIF");
}

void ControllerBlock::threePoleTripLogic(int sets) {
  w_.line("$ 3POL. ABSCHALTUNG");
  w_.line(" ZA3P            ZEIT      A3P");
  for (int m = 1; m <= sets; ++m) threePoleTrip(w_, std::to_string(m));
}

void ControllerBlock::threePoleReclosingLogic(int sets) {
  w_.line("$ 3POL. ABSCHALTUNG MIT KU");
  w_.line(" ZA3P            ZEIT      A3P");
  w_.line(" ZWE             ZEIT      WE ");
  for (int m = 1; m <= sets; ++m) {
    const std::string d = std::to_string(m);
    threePoleTrip(w_, d);
    w_.line(ifTimer("ZWE", d));
    w_.line("   ES" + d + "=WE");
    w_.line(" ELSE");
    w_.line("   ES" + d + "=0");
    w_.line(" ENDIF");
  }
}

// Per signal set: every pole's trip reset, the trip of each pole by its own
// timer, the three-pole trip of all poles, then the reclosing of all poles.
void ControllerBlock::singlePoleReclosingLogic(int sets) {
  w_.line("$ 1POL. ABSCHALTUNG MIT KU");
  w_.line(" ZAL1            ZEIT      AL1");
  w_.line(" ZAL2            ZEIT      AL2");
  w_.line(" ZAL3            ZEIT      AL3");
  w_.line(" ZA3P            ZEIT      A3P");
  w_.line(" ZWE             ZEIT      WE");
  for (int m = 1; m <= sets; ++m) {
    const std::string d = std::to_string(m);
    for (int p = 1; p <= 3; ++p) w_.line(" A" + std::to_string(p) + "S" + d + "=0");
    for (int p = 1; p <= 3; ++p) {
      const std::string pole = std::to_string(p);
      w_.line(ifTimer("ZAL" + pole, d));
      w_.line("   A" + pole + "S" + d + "=AL" + pole);
      w_.line(" ENDIF");
    }
    w_.line(ifTimer("ZA3P", d));
    for (int p = 1; p <= 3; ++p) w_.line("   A" + std::to_string(p) + "S" + d + "=A3P");
    w_.line(" ENDIF");
    w_.line(ifTimer("ZWE", d));
    for (int p = 1; p <= 3; ++p) w_.line("   E" + std::to_string(p) + "S" + d + "=WE");
    w_.line(" ELSE");
    for (int p = 1; p <= 3; ++p) w_.line("   E" + std::to_string(p) + "S" + d + "=0");
    w_.line(" ENDIF");
  }
}

// The signals of one pole of a breaker opened by signal set d: trip, and
// for the schemes with reclosing the closing signal from column 34.
std::string poleSignals(int scheme, int pole, const std::string& d) {
  const std::string p = std::to_string(pole);
  switch (scheme) {
    case kSinglePoleReclosing: return "A" + p + "S" + d + "  E" + p + "S" + d;
    case kThreePoleReclosing: return "AS" + d + "   ES" + d;
    default: return "AS" + d;
  }
}

void ControllerBlock::switchBlocks() {
  if (scheme_ == kNoTrip) return;
  const FaultScenarioBlock& f = s_.faultScenario;
  const int sets = signalSets();
  const int count = std::clamp<int>(f.tripBreakerCount, 0, 2);
  for (int b = 1; b <= count; ++b) {
    const std::string d = sets == 2 ? std::to_string(b) : "1";
    w_.line(" T" + std::to_string(b) + "              CON-SWIT");
    w_.line(padded(std::string(17, ' ') + f.tripBreaker[breakerIndex(f, b)].str() + "  " + poleSignals(scheme_, 1, d),
                   kCardColumns));
    for (int pole = 2; pole <= 3; ++pole) w_.line(std::string(27, ' ') + poleSignals(scheme_, pole, d));
  }
}

// The fault arc goes out with the trip when the faulted element asks for
// it on its fault page.
void ControllerBlock::faultClearing() {
  if (scheme_ == kNoTrip) return;
  const std::int32_t fault = work_.faultElementRow;
  if (fault < 1 || fault + 1 > t_.capacity() || t_.param(fault + 1, 4).view() != "1     ") return;
  const std::string d = std::to_string(signalSets());
  const bool singlePole = scheme_ == kSinglePoleReclosing;
  w_.line("$ LICHTBOGENL\xD6SCHUNG");
  w_.line(" T3              CON-SWIT");
  w_.line(padded(std::string(17, ' ') + s_.faultScenario.faultBranch[0].str() + "  " + (singlePole ? "A1S" : "AS") + d,
                 38));
  if (singlePole) {
    w_.line(std::string(27, ' ') + "A2S" + d);
    w_.line(std::string(27, ' ') + "A3S" + d);
  } else {
    w_.line(std::string(27, ' ') + "AS" + d);
    w_.line(std::string(27, ' ') + "AS" + d);
  }
}

// The block in its order: the instrument transformers with the scaling
// variables, the frequency and evaluation card, the inputs and earth
// quantities; in closed loop the interface, output and delay cards, the
// trip timing and logic, the breakers' switch blocks and the fault
// clearing; last the end line.
std::int32_t ControllerBlock::write() {
  if (h_ < 1 || h_ + kMeasuringPages - 1 > t_.capacity() || type_ < 1 || type_ > 3) return 0;
  channels_ = probexChannelTexts(type_, s_.language());
  at(0);
  if (closed_) {
    // The variables scale by the system voltage: a blank one would leave
    // the program a division by nothing.
    at(h_);
    float un = 0.0f;
    if (!w_.requiredValue(un, kPage2, kParam, 1)) return 1;
  }
  const bool found = type_ == kDistance ? distanceTransformers() : differentialTransformers();
  if (!found) {
    at(h_);
    return 1;
  }
  if (!frequencyAndEvaluationCard()) return 1;
  inputCards();
  if (earthFlag()) {
    earthInputCards();
    earthSums();
  }
  if (closed_) {
    interfaceCard();
    if (!outputChannels()) return 1;
    outputCards();
    if (!delayEndCardAndRuler() || !tripTiming()) return 1;
    tripLogic();
    switchBlocks();
    faultClearing();
  }
  w_.line(kEndLine);
  at(h_);
  return 0;
}

}  // namespace

std::int32_t PROBEX_REG(ExportRun& run, std::int32_t forced) {
  const std::int32_t mode = run.state.exportWork.calculationMode;
  if (mode != kClosedLoop && mode != kOpenLoop) return 0;
  ControllerBlock block(run, forced);
  return block.write();
}

bool measuringControllerBlock(ExportRun& run) {
  return PROBEX_REG(run, run.state.exportWork.forcedClosedLoop) == 0;
}

}  // namespace kalviro
