/*
 * Writes the fault-arc controller blocks. LIBO_REG first checks that a fault location, a recorded
 * faulted element and an arc voltage above zero exist. It then reads the element's nominal voltage
 * and the control data's integration step, and builds the #AMP and #TSTEP texts. Next it picks the
 * phases from the first fault's type or its phase fields. LIBO_DAT writes one fixed block per
 * phase, and arcModelBlock turns LIBO_REG's 0/1 into go on/stop.
 */
#include "export/network_file/arc_model.h"

#include <string>
#include <vector>

#include "text/fortran_number.h"
#include "export/common/simulation_texts.h"

namespace kalviro {

namespace {

constexpr std::int32_t kParam = ElementField::Param;
constexpr std::int32_t kFaultPage = 1;
constexpr int kArcVoltage = 6;

// Fw.d moved to the left of its w characters.
std::string leftAligned(float value, int width, int decimals) {
  // For example, writeF(5.5, 12, 3) gives "       5.500", which becomes "5.500" followed by seven
  // blanks.
  const std::string text = fortran::writeF(value, width, decimals);
  const std::size_t first = text.find_first_not_of(' ');
  std::string out = first == std::string::npos ? std::string() : text.substr(first);
  out.append(static_cast<std::size_t>(width) - out.size(), ' ');
  return out;
}

SimulationMessage arcValueTooLarge(Language l, std::string_view what) {
  if (l == Language::German)
    return {"Eingabefehler", "Lichtbogennachbildung: " + std::string(what) + "\rhat in zw\xF6lf Spalten keinen Platz."};
  return {"Input error", "Arc model: " + std::string(what) + "\rhas no room in twelve columns."};
}

SimulationMessage stepUnreadable(Language l, std::string_view step) {
  const std::string typed = "\"" + std::string(trimRight(step)) + "\"";
  if (l == Language::German)
    return {"Eingabefehler", "Lichtbogennachbildung: Der Integrationszeitschritt " + typed +
                                 "\rder Steuerdaten ist keine Zahl.\r\r-> VASTRON-Steuerdaten"};
  return {"Input error", "Arc model: the integration time step " + typed +
                             "\rof the control data is no number.\r\r-> VASTRON control data"};
}

// The letter of a faulted-phase field (" R", " S", " T") in the network's
// phase names; 0 for none.
char blockPhase(const FixedText<2>& field, bool threePhase) {
  // A field must start with a blank. The railway network knows only R and S, which become U and V;
  // T there gives no block.
  const char letter = field.view()[1];
  if (field.view()[0] != ' ') return 0;
  if (threePhase) return letter == 'R' || letter == 'S' || letter == 'T' ? letter : 0;
  if (letter == 'R') return 'U';
  if (letter == 'S') return 'V';
  return 0;
}

}  // namespace

void LIBO_DAT(ExportRun& run, std::string_view amp, std::string_view unl, char phase, std::string_view tstep) {
  DeckWriter& w = run.writer;
  const bool threePhase = run.state.doc.threePhaseFlag != 0;
  const std::string p(1, phase);
  // The three-phase and railway blocks address the fault branch with different spacing and
  // separator before the phase letter.
  const std::string zin = threePhase ? "                 #ZIN     " + p : "                 #ZIN  ." + p;
  w.line("@ #ZIN='" + std::string(run.state.faultScenario.faultBranch[0].trimmed()) + "'");
  w.line("@ #AMP=" + std::string(amp));
  w.line("@ #UNL=" + std::string(unl));
  w.line("@ #TSTEP=" + std::string(tstep));
  w.ruler();
  w.line(" QUELLE          #ZIN  ." + p + " N      A8");
  w.line(zin);
  w.line(" A1              EINGANG               0.    020000");
  w.line(zin);
  w.line(" A2      A1      VZ1       #TSTEP1.");
  w.line(" A3              FUNKTION");
  // The characteristic of A3: factor over argument, symmetric about zero.
  w.line("                           -6850.-3290.-1316.-658.0-329.0-131.6-65.8-32.9");
  w.line("                           1.00001.00001.30001.61002.00002.65003.2204.000      +");
  w.line("                           32.90065.800131.60329.00658.001316.03290.6850.");
  w.line("                           4.00003.22002.65002.00001.61001.30001.0001.000");
  w.line(" A4      A1      RECHTECK  0");
  w.line(" A5              MULT      #AMP");
  w.line(" A7=A5/#UNL*A3");
  w.line(" A8      A7      VZ1       #TSTEP1.");
  w.line("                 ENDE");
}

std::int32_t LIBO_REG(ExportRun& run) {
  AppState& s = run.state;
  ElementTable& t = s.doc.table;
  const std::int32_t fault = s.exportWork.faultElementRow;
  // Without a fault location, a recorded row, or a fault page inside the table, nothing is written
  // and the run goes on.
  if (s.doc.faults.faultLocationCount <= 0 || fault < 1 || fault + kFaultPage > t.capacity()) return 0;
  // Setting CUR_ROW makes the writer's row offsets (kFaultPage, 0) address the faulted element.
  t.curRow = fault;
  float arc = 0.0f;
  if (!run.writer.optionalValue(arc, kFaultPage, kParam, kArcVoltage)) return 1;
  // The negated test also rejects NaN.
  if (!(arc > 0.0f)) return 0;
  run.writer.line("$--- Lichtbogennachbildung");

  // The nominal voltage is parameter 1 of a busbar and parameter 6 of a line. Any other type stops
  // the run after the comment line is already written.
  int voltageColumn = 0;
  if (t.typeOf(fault) == BUS) voltageColumn = 1;
  if (t.typeOf(fault) == LIN) voltageColumn = 6;
  if (voltageColumn == 0) return 1;
  float nominal = 0.0f;
  if (!run.writer.optionalValue(nominal, 0, kParam, voltageColumn)) return 1;
  // #UNL carries the text as typed, not the number just read.
  const Param6& nominalText = t.param(fault, voltageColumn);

  const Param6& stepText = s.doc.control.record(CTL_SIMULATION).param[1];
  const std::optional<float> step = fortran::readReal(stepText.view());
  if (!step) {
    tell(run.ui, stepUnreadable(s.language(), stepText.view()));
    return 1;
  }
  // #AMP is the arc voltage in percent of the nominal voltage, so 5 and 110 give 5.500. #TSTEP is
  // the integration step over 1000.
  const std::string amp = leftAligned(arc * nominal / 100.0f, 12, 3);
  const std::string tstep = leftAligned(*step / 1000.0f, 12, 6);
  // An overflowing F format starts with '*' once its blanks are removed. Only the first such text
  // is told.
  for (const auto& [text, what] : {std::pair{amp, "#AMP"}, std::pair{tstep, "#TSTEP"}}) {
    if (text[0] != '*') continue;
    tell(run.ui, arcValueTooLarge(s.language(), what));
    return 1;
  }

  const bool threePhase = s.doc.threePhaseFlag != 0;
  const FaultScenarioBlock& f = s.faultScenario;
  std::vector<char> phases;
  // Only the first three characters of the first fault's type decide between all phases and the
  // phase fields.
  const std::string_view type = f.faultType[0].view().substr(0, 3);
  if (type == "ABC" || type == "RST") {
    phases = threePhase ? std::vector<char>{'R', 'S', 'T'} : std::vector<char>{'U', 'V'};
  } else {
    for (const FixedText<2>* field : {&f.faultPhase1[0], &f.faultPhase2[0]})
      if (const char p = blockPhase(*field, threePhase)) phases.push_back(p);
  }
  for (char p : phases) LIBO_DAT(run, amp, nominalText.view(), p, tstep);
  return 0;
}

// LIBO_REG's 0 means go on, so it maps to true.
bool arcModelBlock(ExportRun& run) { return LIBO_REG(run) == 0; }

}  // namespace kalviro
