// The arc model of a faulted busbar or line in the controller section: the
// blocks of every fault kind in a three-phase and a railway network (golden
// blocks of make_probex_fixtures.py), and when no block, or no run, follows.

#include "export/network_file/arc_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/files/line_sink.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::readBytes;

std::string golden(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "probex" / name);
}

class ArcModel : public testing::Test {
 protected:
  // A line of 20. kV faulted with an arc voltage of 2 %, integration step
  // 1. ms, fault branch Z1.
  void faultedLine(const char* arc = "2") {
    ElementTable& t = s.doc.table;
    s.doc.table.appendElement(BUS, 2);  // an element before it
    fault = t.appendElement(LIN, 7);
    t.param(fault, 6) = Param6::truncated("20.");
    t.param(fault + 1, 6) = Param6::truncated(arc);
    s.doc.faults.faultLocationCount = 1;
    s.exportWork.faultElementRow = fault;
    s.faultScenario.faultBranch[0] = Name8::truncated("Z1");
    s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("1.");
  }

  void faultType(const char* type, const char* phase1, const char* phase2) {
    s.faultScenario.faultType[0] = FixedText<5>::truncated(type);
    s.faultScenario.faultPhase1[0] = FixedText<2>::truncated(phase1);
    s.faultScenario.faultPhase2[0] = FixedText<2>::truncated(phase2);
  }

  std::int32_t write() {
    LineSink sink((dir.path() / "ARC.NET").string());
    DeckWriter writer(s, ui, sink, "VASTRON simulation");
    ExportRun run{s, ui, writer, SIM_FILES_ONLY, KIND_DYNAMIC, 0};
    const std::int32_t result = LIBO_REG(run);
    block = sink.content();
    return result;
  }

  AppState s;
  ScriptedInteraction ui;
  testing_support::TempDir dir;
  std::int32_t fault = 0;
  std::string block;
};

// One block per faulted phase: the faulted phases as the fault derivation
// leaves them (a single-phase fault in the second field, a two-phase fault
// in its cyclic order), the three phases of a three-phase fault.
TEST_F(ArcModel, WritesOneBlockPerFaultedPhase) {
  const struct {
    const char* type;
    const char* phase1;
    const char* phase2;
    const char* expected;
  } cases[] = {
      {"RE", "", " R", "ARC_R.CRD"},    {"AG", "", " R", "ARC_R.CRD"},    {"SE", "", " S", "ARC_S.CRD"},
      {"CG", "", " T", "ARC_T.CRD"},    {"RS", " R", " S", "ARC_RS.CRD"}, {"SRE", " R", " S", "ARC_RS.CRD"},
      {"BC", " S", " T", "ARC_ST.CRD"}, {"TSE", " S", " T", "ARC_ST.CRD"}, {"RT", " T", " R", "ARC_TR.CRD"},
      {"RST", "", "", "ARC_RST.CRD"},   {"ABCG", "", "", "ARC_RST.CRD"},  {"RSTE", " R", " S", "ARC_RST.CRD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    s = AppState{};
    faultedLine();
    faultType(c.type, c.phase1, c.phase2);
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(block, golden(c.expected));
    EXPECT_TRUE(ui.records().empty());
    EXPECT_EQ(s.doc.table.curRow, fault);
  }
}

// A railway network has conductors U and V: a three-phase fault type gives
// both, with the conductor in the node names of lines 7 and 9.
TEST_F(ArcModel, ARailwayNetworkHasTwoConductors) {
  faultedLine();
  s.doc.threePhaseFlag = 0;
  faultType("RST", "", "");
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(block, golden("ARC_RAIL.CRD"));

  faultType("RS", " R", " S");
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(block, golden("ARC_RAIL.CRD"));
  faultType("TE", "", " T");
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(block, "$--- Lichtbogennachbildung\r\n");
}

// A busbar takes its nominal voltage from its first parameter.
TEST_F(ArcModel, ABusbarTakesItsOwnVoltage) {
  ElementTable& t = s.doc.table;
  fault = t.appendElement(BUS, 2);
  t.param(fault, 1) = Param6::truncated("110.");
  t.param(fault + 1, 6) = Param6::truncated("5");
  s.doc.faults.faultLocationCount = 1;
  s.exportWork.faultElementRow = fault;
  s.faultScenario.faultBranch[0] = Name8::truncated("BF");
  s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("0.5");
  faultType("SE", "", " S");
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(block, golden("ARC_BUS.CRD"));
}

// No fault location, no faulted element, or no arc voltage: nothing.
TEST_F(ArcModel, WritesNothingWithoutAnArc) {
  for (const char* arc : {"", "0", "-1"}) {
    s = AppState{};
    faultedLine(arc);
    faultType("RE", "", " R");
    EXPECT_EQ(write(), 0) << arc;
    EXPECT_EQ(block, "") << arc;
  }
  s.doc.faults.faultLocationCount = 0;
  s.doc.table.param(fault + 1, 6) = Param6::truncated("2");
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(block, "");
  s.doc.faults.faultLocationCount = 1;
  s.exportWork.faultElementRow = 0;
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(block, "");
  EXPECT_TRUE(ui.records().empty());
}

// The run stops on a cancelled dialog of the arc or the nominal voltage,
// on a faulted element that is neither busbar nor line, and on a time step
// or an arc voltage the block cannot hold (told).
TEST_F(ArcModel, StopsTheRunWhereTheBlockCannotBeWritten) {
  const struct {
    std::function<void(AppState&, std::int32_t fault)> change;
    bool dialog;
    const char* told;
  } cases[] = {
      {[](AppState& s, std::int32_t f) { s.doc.table.param(f + 1, 6) = Param6::truncated("2,5"); }, true, nullptr},
      {[](AppState& s, std::int32_t f) { s.doc.table.param(f, 6) = Param6::truncated("x"); }, true, nullptr},
      {[](AppState& s, std::int32_t f) { s.doc.table.attr(f, 2) = GEN; }, false, nullptr},
      {[](AppState& s, std::int32_t) { s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("1,"); },
       false, "Input error|Arc model: the integration time step \"1,\"\rof the control data is no number.\r\r"
              "-> VASTRON control data"},
      {[](AppState& s, std::int32_t f) { s.doc.table.param(f, 6) = Param6::truncated("1E10"); }, false,
       "Input error|Arc model: #AMP\rhas no room in twelve columns."},
  };
  for (const auto& c : cases) {
    s = AppState{};
    ui = {};
    faultedLine();
    faultType("RE", "", " R");
    c.change(s, fault);
    if (c.dialog) ui.queueElementDialog(DialogResult::Cancelled);
    if (c.told) ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(write(), 1);
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    EXPECT_EQ(messages(ui), c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kalviro
