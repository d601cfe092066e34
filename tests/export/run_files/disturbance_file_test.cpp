// The disturbance file: each case of a run byte for byte against the files
// laid out card by card (data/simulation/make_disturbance_fixtures.py,
// which also describes the drawing), written after the run control file
// as the run writes them; then the kept file, the eigenvalue form, the
// stops that leave the previous file as it was, and the whole run through
// the driver.

#include "export/run_files/disturbance_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/files/input_card.h"
#include "core/model/element_types.h"
#include "export/run_files/run_control_file.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::writeBytes;

constexpr std::int32_t kLinePages = 6;

std::string golden(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "disturbance" / (name + ".DIS"));
}

Name8 name(std::string_view s) { return Name8::truncated(s); }
Param6 param(std::string_view s) { return Param6::truncated(s); }

// The drawing of the cases, built element by element; the run control
// file is written first, as in a run, and fills the first fault's names
// and the work block's fault and switching fields.
struct Drawing {
  Drawing() {
    s.exportWork.netPath = (dir.path() / "GRID1.NET").string();
    ControlRecord& r = s.doc.control.record(CTL_SIMULATION);
    r.code = Code2::truncated("0 ");
    const char* params[] = {"50", "0.1", "1", "1.0", "0.8", "0.1", "1", "", "20"};
    for (int i = 0; i < 9; ++i) r.param[static_cast<std::size_t>(i)] = param(params[i]);
    s.doc.nodeNames.add(name("K1"));
    s.doc.nodeNames.add(name("K2"));
  }

  std::int32_t breaker(std::string_view branch, std::string_view position, std::string_view kv = "110.") {
    ElementTable& t = s.doc.table;
    const std::int32_t h = t.appendElement(BRK, 1);
    t.name(h, 3) = name(branch);
    t.param(h, 1) = param(position);
    t.param(h, 6) = param(kv);
    return h;
  }

  // A breaker of the switching-breaker list.
  std::int32_t scheduled(std::string_view branch, std::string_view position, std::string_view at,
                         std::string_view delay = "", std::string_view kv = "110.") {
    const std::int32_t h = breaker(branch, position, kv);
    s.doc.table.param(h, 3) = param(delay);
    s.doc.table.param(h, 4) = param(at);
    FaultScenarioLists& f = s.doc.faults;
    f.switchedBreaker[static_cast<std::size_t>(f.switchedBreakerCount++)] = h;
    return h;
  }

  // Line L1 with its first fault on branch F1 (referred to K1), entering
  // at `time` by time; its protection trips the breakers Q1 and Q2.
  std::int32_t faultedLine(std::string_view time, std::string_view type = "ag") {
    ElementTable& t = s.doc.table;
    line = t.appendElement(LIN, kLinePages);
    t.name(line, 1) = name("K3");
    t.name(line, 2) = name("K4");
    t.name(line, 3) = name("L1");
    t.param(line, 1) = param("100");
    t.param(line, 6) = param("110.");
    t.name(line + 1, 1) = name("KF");
    t.name(line + 1, 2) = name("K1");
    t.name(line + 1, 3) = name("F1");
    t.param(line + 1, 1) = param(type);
    t.param(line + 1, 2) = param("50");
    t.param(line + 1, 3) = param(time);
    t.param(line + 1, 5) = param("*");
    t.name(line + 4, 1) = name("Q1");
    t.name(line + 4, 2) = name("Q2");
    t.param(line + 4, 1) = param("1");
    t.param(line + 4, 3) = param("0.1");
    for (const char* b : {"Q1", "Q2"}) s.doc.table.param(breaker(b, "1"), 3) = param("0.05");
    s.doc.faults.faultLocationCount = 1;
    s.doc.faults.faultedElement[0] = line;
    return line;
  }

  // The sequential fault on the line, `delay` seconds after the first.
  void sequentialFault(std::string_view type, std::string_view delay) {
    ElementTable& t = s.doc.table;
    t.name(line + 2, 2) = name("K1");
    t.name(line + 2, 3) = name("F2");
    t.param(line + 2, 1) = param(type);
    t.param(line + 2, 3) = param(delay);
    t.param(line + 2, 5) = param("*");
    s.doc.faults.faultLocationCount = 2;
    s.doc.faults.faultedElement[1] = line;
  }

  // Busbar KB with its three-phase fault on branch FB (referred to K2) at
  // 0.2 s, cleared by its own trip at 0.35 s.
  std::int32_t faultedBusbar() {
    ElementTable& t = s.doc.table;
    const std::int32_t h = t.appendElement(BUS, 2);
    t.name(h, 1) = name("KB");
    t.param(h, 1) = param("20.");
    t.name(h + 1, 1) = name("FB");
    t.name(h + 1, 2) = name("K2");
    t.param(h + 1, 1) = param("abc");
    t.param(h + 1, 3) = param("0.2");
    t.param(h + 1, 5) = param("*");
    t.param(h + 1, 7) = param("0.35");
    s.doc.faults.faultLocationCount = 1;
    s.doc.faults.faultedElement[0] = h;
    return h;
  }

  // The run's files before the network file: 0 go on, 1 stop.
  int run(std::int32_t mode = SIM_FILES_ONLY, std::int32_t kind = KIND_DYNAMIC) {
    if (VAST_CTL(s, ui, controlServices, mode, kind) != 0) return 1;
    return VAST_DIS(s, ui, mode, kind, replace);
  }

  fs::path file() const { return dir.path() / "DIS" / "GRID1.DIS"; }
  std::string written() const { return readBytes(file()); }

  testing_support::TempDir dir;
  AppState s;
  ScriptedInteraction ui;
  RunControlServices controlServices;
  FileReplaceOptions replace;
  std::int32_t line = 0;
};

class DisturbanceFile : public testing::Test, public Drawing {};

TEST(DisturbanceFilePath, LiesInTheFolderDisBesideTheNetworkFile) {
  EXPECT_EQ(disturbanceFilePath("/nets/GRID1.NET"), "/nets/DIS/GRID1.DIS");
  EXPECT_EQ(disturbanceFilePath("/nets.old/GRID"), "/nets.old/DIS/GRID.DIS");
  EXPECT_EQ(disturbanceFilePath("/nets/a.b.NET"), "/nets/DIS/a.b.DIS");
  EXPECT_EQ(disturbanceFilePath(""), "");
}

struct Case {
  const char* golden;
  std::function<void(Drawing&)> drawing;
  std::int32_t mode = SIM_FILES_ONLY;
  std::int32_t kind = KIND_DYNAMIC;
  std::size_t warnings = 0;
};

// Each drawing of make_disturbance_fixtures.py and its file.
TEST(DisturbanceFileCases, WritesEachCaseByteForByte) {
  const auto fault = [](Drawing& d) { d.faultedLine("0.2"); };
  const Case cases[] = {
      {"NONE_EN", [](Drawing&) {}},
      {"NONE_EN", [](Drawing&) {}, SIM_SCREEN, KIND_LOADFLOW},
      {"NONE_DE", [](Drawing& d) { d.s.currentLanguage = 1; }},
      // The short circuits: the heading and "E", whatever the drawing holds.
      {"NONE_EN", [](Drawing& d) { d.faultedLine("0.2"); d.scheduled("Q3", "1", "0.05"); }, SIM_IEC},
      {"NONE_EN", [](Drawing& d) { d.faultedLine("0.2"); d.scheduled("Q3", "0", "0.3"); }, SIM_ANSI},
      // A fault from the start: no events, trip data or not.
      {"NONE_EN", [](Drawing& d) { d.faultedLine(""); }},
      {"FAULT_TRIP", fault},
      {"FAULT_TRIP", fault, SIM_SCREEN},
      {"SEQUENTIAL", [](Drawing& d) { d.faultedLine("0.2"); d.sequentialFault("bc", "0.05"); }},
      {"BUSBAR", [](Drawing& d) { d.faultedBusbar(); }},
      // Switching before the fault: only the breaker switching first, the
      // other one with a warning.
      {"SWITCH_CLOSED_FIRST", [](Drawing& d) { d.faultedLine("0.2"); d.scheduled("Q3", "1", "0.05"); }},
      {"SWITCH_CLOSED_FIRST",
       [](Drawing& d) {
         d.faultedLine("0.2");
         d.scheduled("Q3", "1.", "0.05");
         d.scheduled("Q4", "0", "0.1", "", "20.");
       },
       SIM_FILES_ONLY, KIND_DYNAMIC, 1},
      {"SWITCH_OPEN_FIRST", [](Drawing& d) { d.faultedLine("0.2"); d.scheduled("Q3", "0", "0.05"); }},
      // Scheduled breakers without a fault.
      {"SINGLE_OFF", [](Drawing& d) { d.s.doc.table.param(d.scheduled("Q3", " 1", "0.3"), 5) = param("b"); }},
      {"SINGLE_ON", [](Drawing& d) { d.scheduled("Q3", "", "0.3", "0.1"); }},
      {"PAIR_ON_ON",
       [](Drawing& d) {
         d.scheduled("Q3", "0", "0.3");
         d.scheduled("Q4", "0", "0.05", "0.05", "20.");
       }},
      {"PAIR_ON_ON_RST",
       [](Drawing& d) {
         d.scheduled("Q3", "0", "0.3");
         d.s.doc.table.param(d.scheduled("Q4", "0", "0.05", "0.05", "20."), 7) = param("RST");
       }},
      {"PAIR_OFF_OFF",
       [](Drawing& d) {
         d.scheduled("Q3", "1", "0.3");
         d.scheduled("Q4", "1", "0.05", "0.05", "20.");
       }},
      {"PAIR_OFF_ON",
       [](Drawing& d) {
         d.scheduled("Q3", "0", "0.3");
         d.scheduled("Q4", "1", "0.05", "0.05", "20.");
       }},
      {"PAIR_ON_OFF",
       [](Drawing& d) {
         d.scheduled("Q3", "1", "0.3");
         d.scheduled("Q4", "0", "0.05", "0.05", "20.");
       }},
      {"EQUAL_ON_ON",
       [](Drawing& d) {
         d.scheduled("Q3", "0", "0.2");
         d.scheduled("Q4", "0", "0.2", "", "20.");
       }},
      {"EQUAL_OFF_ON",
       [](Drawing& d) {
         d.scheduled("Q3", "1", "0.2");
         d.scheduled("Q4", "0", "0.2", "", "20.");
       }},
      {"EQUAL_ON_OFF",
       [](Drawing& d) {
         d.scheduled("Q3", "0", "0.2");
         d.scheduled("Q4", "1", "0.2", "", "20.");
       }},
      {"JOINT_3P",
       [](Drawing& d) {
         d.scheduled("Q3", "1", "0.2");
         d.scheduled("Q4", "1", "0.2", "", "20.");
       }},
      {"JOINT_1P",
       [](Drawing& d) {
         d.s.doc.table.param(d.scheduled("Q3", "1", "0.2"), 5) = param("a");
         d.s.doc.table.param(d.scheduled("Q4", "1", "0.2", "", "20."), 5) = param("s");
       }},
      {"JOINT_MIXED",
       [](Drawing& d) {
         d.s.doc.table.param(d.scheduled("Q3", "1", "0.2"), 5) = param("a");
         d.scheduled("Q4", "1", "0.2", "", "20.");
       }},
      {"EIGEN", [](Drawing&) {}, SIM_SCREEN, KIND_EIGENVALUES},
      {"EIGEN", [](Drawing& d) { d.faultedLine("0.2"); }, SIM_FILES_ONLY, KIND_EIGENVALUES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    Drawing d;
    c.drawing(d);
    for (std::size_t i = 0; i < c.warnings; ++i) d.ui.queueAnswer(MessageAnswer::Ok);
    ASSERT_EQ(d.run(c.mode, c.kind), 0);
    EXPECT_EQ(d.written(), golden(c.golden));
    EXPECT_EQ(d.ui.records().size(), c.warnings);
  }
}

// The network data alone get no disturbance file.
TEST_F(DisturbanceFile, NetworkDataAloneWriteNothing) {
  faultedLine("0.2");
  EXPECT_EQ(VAST_DIS(s, ui, SIM_FILES_ONLY, KIND_NETWORK_DATA), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "DIS"));
}

// What the derivation leaves for the network file: the kinds and earth
// flags of both faults, the trip; the eigenvalue analysis sets both earth
// flags, a short circuit clears them.
TEST_F(DisturbanceFile, LeavesTheScenarioForTheNetworkFile) {
  faultedLine("0.2");
  sequentialFault("bcg", "0.05");
  ASSERT_EQ(run(), 0);
  const FaultScenarioBlock& f = s.faultScenario;
  EXPECT_EQ(f.faultCode[0], "1 ");
  EXPECT_EQ(f.faultCode[1], "5 ");
  EXPECT_EQ(f.faultEarthed[0], 1);
  EXPECT_EQ(f.faultEarthed[1], 1);
  EXPECT_EQ(f.tripMode, 1);
  EXPECT_EQ(f.tripBreakerCount, 2);
  EXPECT_EQ(f.tripTimeText, "0.150");

  ASSERT_EQ(run(SIM_FILES_ONLY, KIND_EIGENVALUES), 0);
  EXPECT_EQ(f.faultEarthed[0], 1);
  EXPECT_EQ(f.faultEarthed[1], 1);
  ASSERT_EQ(run(SIM_IEC), 0);
  EXPECT_EQ(f.faultEarthed[0], 0);
  EXPECT_EQ(f.faultEarthed[1], 0);
}

// A fault type of no notation: the dialog on it, and after OK the file is
// written once, from its heading, with the corrected type; the breaker
// switching before the fault is not written twice.
TEST_F(DisturbanceFile, CorrectedFaultTypeStartsTheFileAgain) {
  const std::int32_t h = faultedLine("0.2", "xy");
  scheduled("Q3", "1", "0.05");
  ui.queueElementDialog(DialogResult::Ok, [&] { s.doc.table.param(h + 1, 1) = param("ag"); });
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(written(), golden("SWITCH_CLOSED_FIRST"));
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].headRow, h);
  EXPECT_EQ((ui.records()[0].field), (ElementField{1, 1, ElementField::Param}));
  EXPECT_EQ(s.faultScenario.faultType[0], "AG");
  EXPECT_EQ(ui.pendingAnswers(), 0u);
}

// An existing file stays when the control data say not to replace it; the
// fault is derived all the same, for the network file.  The eigenvalue
// form is always written.
TEST_F(DisturbanceFile, KeepsAnExistingFileWhenTold) {
  faultedLine("0.2");
  fs::create_directories(file().parent_path());
  writeBytes(file(), "kept\r\n");
  for (const char* keep : {"0", " 0", "0."}) {
    SCOPED_TRACE(keep);
    s.doc.control.record(CTL_SIMULATION).param[6] = param(keep);
    s.faultScenario.clear();
    s.faultScenario.faultEarthed = {1, 1};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(written(), "kept\r\n");
    EXPECT_EQ(s.faultScenario.faultCode[0], "1 ");
    EXPECT_EQ(s.faultScenario.faultEarthed[0], 1);
    EXPECT_EQ(s.faultScenario.faultEarthed[1], 0);
    EXPECT_EQ(s.faultScenario.tripBreakerCount, 2);
  }
  // A read-only file that is kept asks nothing.
  fs::permissions(file(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_EQ(VAST_DIS(s, ui, SIM_FILES_ONLY, KIND_DYNAMIC), 0);
  EXPECT_TRUE(ui.records().empty());
  fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);

  ASSERT_EQ(run(SIM_FILES_ONLY, KIND_EIGENVALUES), 0);
  EXPECT_EQ(written(), golden("EIGEN"));

  s.doc.control.record(CTL_SIMULATION).param[6] = param("1");
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(written(), golden("FAULT_TRIP"));
}

// Whether the disturbance file is written or an existing one kept, the
// scenario the network file reads is the same: a fault from the start and
// a fault entering later, each with the trip of its line.  A cancel in the
// derivation stops the run also when the file is kept.
TEST(DisturbanceFileKept, TheNetworkFileGetsTheSameScenario) {
  for (const char* time : {"", "0.2"}) {
    SCOPED_TRACE(std::string("fault at \"") + time + "\"");
    Drawing fresh;
    fresh.faultedLine(time);
    fresh.sequentialFault("bcg", "0.05");
    ASSERT_EQ(fresh.run(), 0);

    Drawing kept;
    kept.faultedLine(time);
    kept.sequentialFault("bcg", "0.05");
    fs::create_directories(kept.file().parent_path());
    writeBytes(kept.file(), "kept\r\n");
    kept.s.doc.control.record(CTL_SIMULATION).param[6] = param("0");
    ASSERT_EQ(kept.run(), 0);
    EXPECT_EQ(kept.written(), "kept\r\n");

    const FaultScenarioBlock& a = fresh.s.faultScenario;
    const FaultScenarioBlock& b = kept.s.faultScenario;
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(b.faultCode[i], a.faultCode[i]);
      EXPECT_EQ(b.faultEarthed[i], a.faultEarthed[i]);
      EXPECT_EQ(b.faultPhaseCode[i], a.faultPhaseCode[i]);
      EXPECT_EQ(b.faultPhase1[i], a.faultPhase1[i]);
      EXPECT_EQ(b.faultPhase2[i], a.faultPhase2[i]);
      EXPECT_EQ(b.faultVoltageText[i], a.faultVoltageText[i]);
      EXPECT_EQ(b.tripBreaker[i], a.tripBreaker[i]);
    }
    EXPECT_EQ(a.faultCode[0], "1 ");
    EXPECT_EQ(a.faultEarthed[0], 1);
    EXPECT_EQ(b.tripMode, a.tripMode);
    EXPECT_EQ(b.tripBreakerCount, a.tripBreakerCount);
    EXPECT_EQ(b.tripTimeText, a.tripTimeText);
    EXPECT_TRUE(kept.ui.records().empty());
  }

  Drawing cancelled;
  const std::int32_t h = cancelled.faultedLine("");
  fs::create_directories(cancelled.file().parent_path());
  writeBytes(cancelled.file(), "kept\r\n");
  cancelled.s.doc.control.record(CTL_SIMULATION).param[6] = param("0");
  cancelled.s.doc.table.param(h + 4, 1) = param("x");  // the trip kind does not read
  cancelled.ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_EQ(cancelled.run(), 1);
  EXPECT_EQ(cancelled.written(), "kept\r\n");
}

// Two breakers switching before the fault: the one whose instant comes
// first is the first event of the run and is written, whichever is listed
// first; the other is left out, and the user is told so (once, also when a
// corrected fault type writes the file again), in the interface language.
TEST(DisturbanceFileSwitching, TheEarlierOfTwoBreakersSwitchesBeforeTheFault) {
  const struct {
    std::int32_t language;
    const char* title;
    const char* text;
  } cases[] = {
      {0, "VASTRON simulation", "Second switching (Q4)\ris not considered yet!"},
      {1, "VASTRON-Simulation", "Zweite Schalthandlung (Q4)\rwird noch nicht ber\xFC" "cksichtigt!"},
      {2, "VASTRON simulation", "Deuxi\xE8me man\x9C" "uvre (Q4)\rn'est pas encore prise en compte!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    Drawing d;
    d.s.currentLanguage = c.language;
    const std::int32_t h = d.faultedLine("0.2", "xy");
    // Q4 is listed first but closes at 0.1 s; Q3 opens at 0.05 s.
    d.scheduled("Q4", "0", "0.1", "", "20.");
    d.scheduled("Q3", "1", "0.04", "0.01");
    d.ui.queueAnswer(MessageAnswer::Ok);
    d.ui.queueElementDialog(DialogResult::Ok, [&] { d.s.doc.table.param(h + 1, 1) = param("ag"); });
    ASSERT_EQ(d.run(), 0);
    // The events (the heading follows the language).
    const std::string expected = golden("SWITCH_CLOSED_FIRST");
    const std::string got = d.written();
    const std::size_t events = got.find("\r\n", got.find("$1....")) + 2;
    EXPECT_EQ(got.substr(events), expected.substr(expected.find("*Q3")));
    ASSERT_EQ(d.ui.records().size(), 2u);
    EXPECT_EQ(d.ui.records()[0].title, c.title);
    EXPECT_EQ(d.ui.records()[0].text, c.text);
    EXPECT_EQ(d.ui.records()[0].icon, MessageIcon::Stop);
    EXPECT_EQ(d.ui.pendingAnswers(), 0u);
  }
}

// Every stop leaves the previous file as it was and no new folder: a
// cancelled dialog of the switching breakers or the fault, a refused
// interval, a kept write protection.
TEST_F(DisturbanceFile, StopsLeaveThePreviousFile) {
  {
    SCOPED_TRACE("a cancel leaves no folder behind");
    const std::int32_t q3 = scheduled("Q3", "1", "0.3");
    scheduled("Q4", "0", "0.1");
    s.doc.table.name(q3, 3).clear();
    ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].headRow, q3);
    EXPECT_EQ((ui.records()[0].field), (ElementField{0, 3, ElementField::Name}));
    EXPECT_FALSE(fs::exists(dir.path() / "DIS"));
    s.doc.table.name(q3, 3) = name("Q3");
  }
  ASSERT_EQ(run(), 0);
  const std::string before = written();
  {
    SCOPED_TRACE("a nominal voltage of 0 asked for, then cancelled");
    s.doc.table.param(s.doc.faults.switchedBreaker[1], 6) = param("0");
    ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(ui.records().back().headRow, s.doc.faults.switchedBreaker[1]);
    EXPECT_EQ(written(), before);
    s.doc.table.param(s.doc.faults.switchedBreaker[1], 6) = param("20.");
  }
  {
    SCOPED_TRACE("an interval of 100 s");
    s.doc.table.param(s.doc.faults.switchedBreaker[0], 4) = param("100.1");
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(ui.records().back().icon, MessageIcon::Stop);
    EXPECT_EQ(written(), before);
    s.doc.table.param(s.doc.faults.switchedBreaker[0], 4) = param("0.3");
  }
  {
    SCOPED_TRACE("a cancel in the fault derivation");
    const std::int32_t h = faultedLine("0.2");
    s.doc.table.param(h + 4, 1) = param("x");  // the trip kind does not read
    ui.queueAnswer(MessageAnswer::Ok);         // Q3 switches after Q4: left out
    ui.queueElementDialog(DialogResult::Cancelled);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(ui.records().back().headRow, h);
    EXPECT_EQ(written(), before);
  }
  {
    SCOPED_TRACE("a kept write protection");
    fs::permissions(file(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::size_t asked = ui.records().size();
    ui.queueAnswer(MessageAnswer::No);
    EXPECT_EQ(VAST_DIS(s, ui, SIM_FILES_ONLY, KIND_DYNAMIC), 1);
    EXPECT_EQ(ui.records().size(), asked + 1);
    ui.queueAnswer(MessageAnswer::No);
    EXPECT_EQ(VAST_DIS(s, ui, SIM_FILES_ONLY, KIND_EIGENVALUES), 1);
    EXPECT_EQ(written(), before);
  }
  EXPECT_EQ(ui.pendingAnswers(), 0u);
}

// The fault delay of a closed breaker switching before the fault has five
// columns: a delay of 100 s is refused with a message, not written as
// asterisks.
TEST_F(DisturbanceFile, RefusesAFaultDelayWithoutRoom) {
  s.doc.control.record(CTL_SIMULATION).param[3] = param("200.");
  faultedLine("150.");
  scheduled("Q3", "1", "0.05");
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(run(), 1);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  EXPECT_NE(ui.records()[0].text.find("149.950"), std::string::npos) << ui.records()[0].text;
  EXPECT_FALSE(fs::exists(file()));
}

// A folder that cannot be made (a file stands in its place) is reported,
// and the run stops; for both forms.
TEST_F(DisturbanceFile, UnwritableFolderStopsWithAMessage) {
  std::ofstream((dir.path() / "DIS").string()) << "x";
  for (std::int32_t kind : {KIND_DYNAMIC, KIND_EIGENVALUES}) {
    SCOPED_TRACE(kind);
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(VAST_DIS(s, ui, SIM_FILES_ONLY, kind), 1);
    EXPECT_EQ(ui.records().back().icon, MessageIcon::Stop);
  }
  EXPECT_EQ(ui.records().size(), 2u);
  EXPECT_EQ(readBytes(dir.path() / "DIS"), "x");
}

// The whole run through the driver: the disturbance file lies in DIS beside
// the run control file's folder, before the network file; a stop in it
// stops the run before the network file.
TEST(DisturbanceFileRun, TheDriverWritesItAfterTheRunControlFile) {
  testing_support::RunFixture fixture;
  SimulationRunServices services{fixture.ui, fixture.starter, fixture.files};
  services.sections = NetworkSections{};
  services.sections.netBreakers = {};  // the breakers' cards have their own tests
  struct NoSheet : ControlDataView {
    bool run(ControlDataSheet&) override { return false; }
  } view;
  services.runFiles = simulationRunFiles(view);
  AppState& s = fixture.state;
  CLEAR(s);
  DEFAULTS(s);
  s.config.paths.vastron = "/opt/vastron/vastron.exe";
  fixture.drawing = (fixture.dir.path() / "GRID1.KVR").string();
  s.file.drawingPath = fixture.drawing;
  s.file.savedFlag = 1;
  s.options.fileOnly = 1;
  s.doc.control.record(CTL_SIMULATION).param[3] = param("1.0");
  ElementTable& t = s.doc.table;
  for (const char* b : {"Q3", "Q4"}) {
    const std::int32_t h = t.appendElement(BRK, 1);
    t.name(h, 3) = name(b);
    t.param(h, 1) = param("0");
    t.param(h, 4) = param(b[1] == '3' ? "0.3" : "0.1");
    t.param(h, 6) = param("110.");
    s.doc.faults.switchedBreaker[static_cast<std::size_t>(s.doc.faults.switchedBreakerCount++)] = h;
  }
  t.param(s.doc.faults.switchedBreaker[1], 3) = param("");
  t.param(s.doc.faults.switchedBreaker[1], 6) = param("20.");

  VAST1(s, services);
  EXPECT_EQ(s.exportWork.abortFlag, 0);
  EXPECT_TRUE(fs::exists(fixture.beside("CTL/GRID1.CTL")));
  EXPECT_EQ(readBytes(fixture.beside("DIS/GRID1.DIS")), golden("PAIR_ON_ON"));
  EXPECT_TRUE(fs::exists(fixture.beside("GRID1.NET")));

  // A cancel in the disturbance file: no network file.
  fs::remove_all(fixture.beside("DIS"));
  fs::remove(fixture.beside("GRID1.NET"));
  t.name(s.doc.faults.switchedBreaker[0], 3).clear();
  fixture.ui.queueElementDialog(DialogResult::Cancelled);
  VAST1(s, services);
  EXPECT_EQ(s.exportWork.abortFlag, 1);
  EXPECT_TRUE(fs::exists(fixture.beside("CTL/GRID1.CTL")));
  EXPECT_FALSE(fs::exists(fixture.beside("DIS")));
  EXPECT_FALSE(fs::exists(fixture.beside("GRID1.NET")));
}

}  // namespace
}  // namespace kalviro
