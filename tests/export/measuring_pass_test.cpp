// The measuring element's pass at the start of a simulation run: which
// element counts, which of its fields are fetched for each code and mode,
// what is asked again, and the count of time steps of a closed loop.

#include "export/measuring_pass.h"

#include <gtest/gtest.h>

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

constexpr std::int32_t kPages = 5;

// Fields of a measuring element; page 2 is the head row + 1.
struct Relay {
  const char* code;
  const char* mode;  // MIDCODE of page 2
  const char* type;  // PARAM 6 of page 2
  const char* current = "100";
  const char* voltage = "20000";
};

std::int32_t addRelay(AppState& s, const Relay& r) {
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.appendElement(PRB, kPages);
  t.code(h) = Code2::truncated(r.code);
  t.midcode(h + 1) = Code2::truncated(r.mode);
  t.param(h + 1, 6) = Param6::truncated(r.type);
  t.param(h + 1, 4) = Param6::truncated(r.current);
  t.param(h + 1, 5) = Param6::truncated(r.voltage);
  return h;
}

void setSteps(AppState& s, const char* integration, const char* plot) {
  s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated(integration);
  s.doc.control.record(CTL_SIMULATION).param[2] = Param6::truncated(plot);
}

std::vector<ElementField> dialogsAsked(const ScriptedInteraction& ui) {
  std::vector<ElementField> out;
  for (const auto& r : ui.records())
    if (r.kind == ScriptedInteraction::Kind::ElementDialog) out.push_back(r.field);
  return out;
}

// What each code and mode fetch, with every field usable: no dialog opens,
// and fields the code does not need are never looked at (they hold text
// that would otherwise open the dialog).
TEST(MeasuringPass, FetchesWhatTheCodeAndModeNeed) {
  const struct {
    Relay relay;
    std::int32_t probex, forced, type, mode;
    float current, voltage;
  } cases[] = {
      // Evaluation, closed loop, distance: both limits.
      {{"1 ", "1", "1"}, 1, 0, 1, 1, 100.0f, 20000.0f},
      // Fraction of the type cut off, mode rounded (.5 is 1); no voltage.
      {{"1 ", "2.", "2.7", "50", "junk"}, 1, 0, 2, 2, 50.0f, 0.0f},
      {{"1 ", ".5", "3.9", "7", "junk"}, 1, 0, 3, 1, 7.0f, 0.0f},
      // "9 " forces the closed loop: the mode field is not read at all.
      {{"9 ", "xx", "1"}, 1, 1, 1, 1, 100.0f, 20000.0f},
      // No evaluation: only the mode; a closed loop stops there.
      {{"0 ", "1", "junk", "junk", "junk"}, 0, 0, 0, 0, 0.0f, 0.0f},
      {{"  ", "3", "junk", "junk", "junk"}, 0, 0, 0, 0, 0.0f, 0.0f},
      // No evaluation, open loop: type and limits.
      {{"0 ", "2", "2", "30", "junk"}, 0, 0, 2, 2, 30.0f, 0.0f},
      {{"0 ", "2.", "1", "30", "40"}, 0, 0, 1, 2, 30.0f, 40.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.relay.code) + "/" + c.relay.mode + "/" + c.relay.type);
    AppState s;
    setSteps(s, "0.5", "10");
    const std::int32_t h = addRelay(s, c.relay);
    ScriptedInteraction ui;
    EXPECT_EQ(measuringElementPass(s, ui), MeasuringPassResult::Done);
    EXPECT_TRUE(ui.records().empty());
    const ExportWorkBlock& w = s.exportWork;
    EXPECT_EQ(w.measuringRow, h);
    EXPECT_EQ(w.probexEvaluation, c.probex);
    EXPECT_EQ(w.forcedClosedLoop, c.forced);
    EXPECT_EQ(w.protectionType, c.type);
    EXPECT_EQ(w.calculationMode, c.mode);
    EXPECT_EQ(w.maxCurrent, c.current);
    EXPECT_EQ(w.maxVoltage, c.voltage);
  }
}

// A type other than 1, 2 or 3 and a mode that rounds to neither 1 nor 2
// open the dialog on their field, showing what was typed, until a usable
// value comes or the user cancels; a cancel keeps the typed text.
TEST(MeasuringPass, AsksAgainForAnUnusableTypeOrMode) {
  const struct {
    Relay relay;
    std::int32_t rowOffset, kind, column;
    const char* shown;
    const char* typed;
  } cases[] = {
      {{"1 ", "1", "4"}, 1, ElementField::Param, 6, "4", "2"},
      {{"1 ", "1", "0.5"}, 1, ElementField::Param, 6, "0.5", "3"},
      {{"1 ", "1", "-1E20"}, 1, ElementField::Param, 6, "-1E20", "1"},
      {{"1 ", "3", "1"}, 1, ElementField::MidCode, 0, "3", "2"},
      {{"1 ", "-1", "1"}, 1, ElementField::MidCode, 0, "-1", "1"},
      {{"0 ", "2", "9E9"}, 1, ElementField::Param, 6, "9E9", "1"},
  };
  for (const auto& c : cases) {
    for (DialogResult answer : {DialogResult::Ok, DialogResult::Cancelled}) {
      SCOPED_TRACE(std::string(c.shown) + (answer == DialogResult::Ok ? " ok" : " cancel"));
      AppState s;
      setSteps(s, "0.5", "10");
      const std::int32_t h = addRelay(s, c.relay);
      const auto field = [&]() -> std::string {
        ElementTable& t = s.doc.table;
        return std::string(c.kind == ElementField::MidCode ? t.midcode(h + c.rowOffset).trimmed()
                                                           : t.param(h + c.rowOffset, c.column).trimmed());
      };
      const auto type = [&](const char* text) {
        ElementTable& t = s.doc.table;
        if (c.kind == ElementField::MidCode) t.midcode(h + c.rowOffset) = Code2::truncated(text);
        else t.param(h + c.rowOffset, c.column) = Param6::truncated(text);
      };
      ScriptedInteraction ui;
      std::string shown;
      // The first answer keeps the value, the second (OK) types a usable one.
      ui.queueElementDialog(DialogResult::Ok, [&] { shown = field(); });
      ui.queueElementDialog(answer, [&] { if (answer == DialogResult::Ok) type(c.typed); });

      const MeasuringPassResult result = measuringElementPass(s, ui);
      EXPECT_EQ(shown, c.shown);
      const std::vector<ElementField> expected(2, ElementField{c.rowOffset, c.column, c.kind});
      EXPECT_EQ(dialogsAsked(ui), expected);
      if (answer == DialogResult::Ok) {
        EXPECT_EQ(result, MeasuringPassResult::Done);
        const std::int32_t got = c.kind == ElementField::MidCode ? s.exportWork.calculationMode
                                                                 : s.exportWork.protectionType;
        EXPECT_EQ(got, std::stoi(c.typed));
      } else {
        EXPECT_EQ(result, MeasuringPassResult::Cancelled);
        EXPECT_EQ(field(), c.shown);
      }
    }
  }
}

// Blank, zero or malformed limits open the dialog like any mandatory field.
TEST(MeasuringPass, LimitsAreMandatory) {
  for (const char* bad : {"", "0", "1,5", "abc"}) {
    AppState s;
    addRelay(s, {"0 ", "2", "1", bad, "400"});
    ScriptedInteraction ui;
    ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(measuringElementPass(s, ui), MeasuringPassResult::Cancelled) << bad;
    EXPECT_EQ(dialogsAsked(ui), (std::vector<ElementField>{{1, 4, ElementField::Param}})) << bad;
  }
}

// Only the first measuring element active for calculation counts; it takes
// the first fault's trip when it protects the faulted element, also when
// neither a fault nor a protected object is recorded.
TEST(MeasuringPass, TheFirstActiveElementCountsAndMayTakeTheFault) {
  const struct {
    std::int32_t protectedRow;
    std::int32_t faultRow;
    bool takesFault;
  } cases[] = {{0, 0, true}, {40, 40, true}, {40, 0, false}, {0, 40, false}, {40, 41, false}};
  for (const auto& c : cases) {
    AppState s;
    ElementTable& t = s.doc.table;
    const std::int32_t inactive = addRelay(s, {"x", "x", "x"});
    t.attr(inactive, 8) = 1;
    const std::int32_t first = addRelay(s, {"0 ", "1", ""});
    addRelay(s, {"1 ", "x", "x"});
    s.doc.probex.links[1] = c.protectedRow;
    s.doc.faults.faultedElement[0] = c.faultRow;
    ScriptedInteraction ui;
    EXPECT_EQ(measuringElementPass(s, ui), MeasuringPassResult::Done);
    EXPECT_TRUE(ui.records().empty());
    EXPECT_EQ(s.exportWork.measuringRow, first);
    EXPECT_EQ(s.exportWork.relayRow, c.takesFault ? first : 0) << c.protectedRow << " " << c.faultRow;
  }
  AppState none;
  ScriptedInteraction ui;
  EXPECT_EQ(measuringElementPass(none, ui), MeasuringPassResult::Done);
  EXPECT_EQ(none.exportWork.measuringRow, 0);
  EXPECT_EQ(none.exportWork.relayRow, 0);
}

// Plot step over integration step in single precision, cut to an integer;
// nothing when a step is no number, the integration step is zero, or the
// quotient has no room in an integer.
TEST(MeasuringPass, CountsTimeStepsOnlyFromUsableSteps) {
  const struct {
    const char* integration;
    const char* plot;
    std::optional<std::int32_t> steps;
  } cases[] = {
      {"0.5", "50001.", 100002}, {"0.5", "50000.", 100000}, {"0.1", "10000", 100000},
      {"3", "10", 3},            {"1", "", 0},              {"-0.5", "10", -20},
      {"", "10", std::nullopt},  {"0", "10", std::nullopt}, {"-0", "10", std::nullopt},
      {"x", "10", std::nullopt}, {"1", "1,5", std::nullopt},
      {"1E-30", "1E30", std::nullopt},  // beyond the float range
      {"0.001", "9.9E6", std::nullopt},  // beyond the integer range
      {"-0.001", "9.9E6", std::nullopt},
  };
  for (const auto& c : cases) {
    AppState s;
    setSteps(s, c.integration, c.plot);
    EXPECT_EQ(timeStepCount(s), c.steps) << c.integration << " / " << c.plot;
  }
}

// A closed loop warns above 100000 steps and goes on; steps it cannot
// count stop the pass with a message.  An open loop never looks at them.
TEST(MeasuringPass, ClosedLoopChecksTheTimeSteps) {
  const struct {
    const char* code;
    const char* mode;
    const char* integration;
    const char* plot;
    std::int32_t language;
    MeasuringPassResult result;
    const char* told;  // title|text, or nothing
  } cases[] = {
      {"1 ", "1", "0.5", "50000.", 0, MeasuringPassResult::Done, nullptr},
      {"1 ", "1", "0.5", "50001.", 0, MeasuringPassResult::Done,
       "Warning|More than 100000 timesteps!\r\rFor best performance set variable PLOSIZE\rin VASTRON.CFG to more "
       "than 100002!"},
      {"9 ", "2", "0.5", "50001.", 1, MeasuringPassResult::Done,
       "Warnung|Mehr als 100000 Zeitschritte!\r\rF\xFCr schnellste Ausgabe muss die Variable PLOSIZE\rin "
       "VASTRON.CFG auf \xFC" "ber100002 gesetzt werden!"},
      {"1 ", "1", "0", "10", 0, MeasuringPassResult::Stopped,
       "VASTRON simulation|The number of time steps (plot time step / integration time step)\rcannot be determined "
       "from the control data:\rintegration time step \"0\", plot time step \"10\".\rThe run was stopped; no file "
       "was written.\r\r-> VASTRON control data"},
      {"1 ", "1", "", "1E30", 1, MeasuringPassResult::Stopped, nullptr},
      {"1 ", "2", "0", "10", 0, MeasuringPassResult::Done, nullptr},
      {"0 ", "2", "", "", 0, MeasuringPassResult::Done, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + c.mode + " " + c.integration + " / " + c.plot);
    AppState s;
    s.currentLanguage = c.language;
    setSteps(s, c.integration, c.plot);
    addRelay(s, {c.code, c.mode, "1"});
    ScriptedInteraction ui;
    const bool told = c.told != nullptr || c.result == MeasuringPassResult::Stopped;
    if (told) ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(measuringElementPass(s, ui), c.result);
    ASSERT_EQ(ui.records().size(), told ? 1u : 0u);
    if (!told) continue;
    const auto& shown = ui.records()[0];
    if (c.told) {
      EXPECT_EQ(shown.title + "|" + shown.text, c.told);
    }
    const bool warning = c.result == MeasuringPassResult::Done;
    EXPECT_EQ(shown.icon, warning ? MessageIcon::Exclamation : MessageIcon::Stop);
    // The limits are fetched after the check, only when the run goes on.
    EXPECT_EQ(s.exportWork.maxCurrent, warning ? 100.0f : 0.0f);
  }
}

}  // namespace
}  // namespace kalviro
