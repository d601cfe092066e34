// The run control file: its lines byte for byte for each kind of run and
// each fault and switching case (golden files from
// make_run_control_fixtures.py), what it leaves in the fault scenario and
// the work block, and the stops.

#include "export/run_files/run_control_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "export/simulation_run.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;

constexpr std::int32_t kLinePages = 6;

std::string golden(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name);
}

class RunControl : public testing::Test {
 protected:
  RunControl() {
    s.exportWork.netPath = (dir.path() / "GRID1.NET").string();
    ControlRecord& r = s.doc.control.record(CTL_SIMULATION);
    r.code = Code2::truncated("0 ");
    const char* params[] = {"50", "0.1", "1", "1.0", "0.8", "0.1", "", "", "20"};
    for (int i = 0; i < 9; ++i) r.param[static_cast<std::size_t>(i)] = Param6::truncated(params[i]);
  }

  // A line with its fault page filled, in fault slot 1.
  std::int32_t faultedLine(const char* time, const char* type = "ag") {
    ElementTable& t = s.doc.table;
    const std::int32_t h = t.appendElement(LIN, kLinePages);
    t.name(h, 1) = Name8::truncated("K1");
    t.name(h, 2) = Name8::truncated("K2");
    t.param(h, 6) = Param6::truncated("110");
    t.name(h + 1, 1) = Name8::truncated("KF");
    t.name(h + 1, 2) = Name8::truncated("REF");
    t.name(h + 1, 3) = Name8::truncated("FLT");
    t.param(h + 1, 1) = Param6::truncated(type);
    t.param(h + 1, 3) = Param6::truncated(time);
    s.doc.faults.faultLocationCount = 1;
    s.doc.faults.faultedElement[0] = h;
    return h;
  }

  std::int32_t switchingBreaker(const char* delay, const char* at) {
    ElementTable& t = s.doc.table;
    const std::int32_t h = t.appendElement(BRK, 1);
    t.param(h, 3) = Param6::truncated(delay);
    t.param(h, 4) = Param6::truncated(at);
    FaultScenarioLists& f = s.doc.faults;
    f.switchedBreaker[static_cast<std::size_t>(f.switchedBreakerCount++)] = h;
    return h;
  }

  int write(std::int32_t mode = SIM_SCREEN, std::int32_t kind = KIND_DYNAMIC) {
    return VAST_CTL(s, ui, services, mode, kind);
  }
  fs::path file() const { return dir.path() / "CTL" / "GRID1.CTL"; }
  std::string written() const { return readBytes(file()); }

  testing_support::TempDir dir;
  AppState s;
  ScriptedInteraction ui;
  RunControlServices services;
};

// The fourth plot title line: the first fault's texts, as they stand, for a
// distance-protection feed; blank for every other run, whatever it held.
TEST(FaultCaption, ShowsTheFirstFaultOnlyForTheDistanceFeed) {
  AppState s;
  s.faultScenario.faultCode[0] = FixedText<2>::truncated("10");
  s.faultScenario.faultTimeText[0] = FixedText<6>::truncated(" 0.2");
  s.faultScenario.faultDistanceText[0] = FixedText<6>::truncated("12.5");
  s.faultScenario.faultCode[1] = FixedText<2>::truncated("9");
  setFaultCaption(s, SIM_DISTANCE_FEED);
  EXPECT_EQ(std::string(s.doc.plot.caption[3].view()),
            "  Art=10  Offset= 0.2    Ort=12.5  " + std::string(35, ' '));
  setFaultCaption(s, SIM_SCREEN);
  EXPECT_EQ(std::string(s.doc.plot.caption[3].view()), std::string(70, ' '));
  // A busbar fault has neither time nor distance text.
  s.faultScenario.faultTimeText[0] = {};
  s.faultScenario.faultDistanceText[0] = {};
  setFaultCaption(s, SIM_DISTANCE_FEED);
  EXPECT_EQ(std::string(s.doc.plot.caption[3].view()), "  Art=10  Offset=        Ort=" + std::string(41, ' '));
}

TEST(RunControlFilePath, LiesInTheFolderCtlBesideTheNetworkFile) {
  EXPECT_EQ(runControlFilePath("/nets/GRID1.NET"), "/nets/CTL/GRID1.CTL");
  EXPECT_EQ(runControlFilePath("/nets.old/GRID"), "/nets.old/CTL/GRID.CTL");
  EXPECT_EQ(runControlFilePath(""), "");
}

// Runs without faults: the kinds and the modes below 0.
TEST_F(RunControl, WritesEachKindOfRun) {
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(written(), golden("RUN_PLAIN.CTL"));
  EXPECT_EQ(s.exportWork.simulationModeCode, 0);

  EXPECT_EQ(write(SIM_SCREEN, KIND_EIGENVALUES), 0);
  EXPECT_EQ(written(), golden("RUN_EIGEN.CTL"));

  // A load flow: the sweep flag, a tap changer switched on (a three-winding
  // transformer's, on its page 7), and the three-phase load flow asked for.
  s.exportWork.sweepFlag = 1;
  ElementTable& t = s.doc.table;
  const std::int32_t off = t.appendElement(TRF, 4);
  t.name(off + 3, 3) = Name8::truncated("1x");  // anything after the 1 does not count
  const std::int32_t on = t.appendElement(TR3, 7);
  t.name(on + 6, 3) = Name8::truncated("1");
  s.doc.control.record(CTL_SIMULATION).param[7] = Param6::truncated("2");
  EXPECT_EQ(write(SIM_SCREEN, KIND_LOADFLOW), 0);
  EXPECT_EQ(written(), golden("RUN_LOADFLOW.CTL"));
  EXPECT_TRUE(ui.records().empty());
}

// The run control file is written only as a file of its own in the CTL
// folder beside the network file: a link in its place, or a CTL folder that
// is a link, is refused with a message naming the link, and the file
// elsewhere stays as it was.
TEST_F(RunControl, ALinkInTheFilesPlaceOrForItsFolderIsRefused) {
  testing_support::TempDir elsewhere;
  fs::create_directories(elsewhere.path() / "CTL");
  const fs::path theirs = elsewhere.path() / "CTL" / "GRID1.CTL";
  testing_support::writeBytes(theirs, "theirs\r\n");
  const struct {
    const char* what;
    std::function<void()> arrange;
    fs::path named;
  } cases[] = {
      {"the file", [&] { fs::create_directories(dir.path() / "CTL"); fs::create_symlink(theirs, file()); }, file()},
      {"the folder", [&] { fs::create_symlink(elsewhere.path() / "CTL", dir.path() / "CTL"); }, dir.path() / "CTL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.path() / "CTL");
    c.arrange();
    ui = ScriptedInteraction{};
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(write(), 1);
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].text,
              c.named.string() + "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
    EXPECT_EQ(readBytes(theirs), "theirs\r\n");
  }
}

TEST_F(RunControl, WritesTheShortCircuits) {
  ControlRecord& iec = s.doc.control.record(CTL_SIM_IEC);
  iec.name = {Name8::truncated("3"), Name8::truncated("1"), Name8::truncated("1")};
  const char* iecParams[] = {"50", "", "", "1.05", "0.95", "", "1.1", "1.0", "1"};
  for (int i = 0; i < 9; ++i) iec.param[static_cast<std::size_t>(i)] = Param6::truncated(iecParams[i]);
  ControlRecord& ansi = s.doc.control.record(CTL_SIM_ANSI);
  ansi.name[0] = Name8::truncated("1");
  ansi.param[0] = Param6::truncated("60");
  ansi.param[2] = Param6::truncated("1.0");
  // Faults and switching are left alone by a short circuit.
  faultedLine("0.2");
  switchingBreaker("", "0.1");
  s.doc.levels.slot(1).inUse = 1;  // 380 kV itself does not warn

  EXPECT_EQ(write(SIM_IEC), 0);
  EXPECT_EQ(written(), golden("RUN_IEC.CTL"));
  EXPECT_EQ(write(SIM_ANSI), 0);
  EXPECT_EQ(written(), golden("RUN_ANSI.CTL"));
  EXPECT_TRUE(ui.records().empty());
  EXPECT_EQ(s.exportWork.faultElementRow, 0);
  EXPECT_TRUE(s.faultScenario.faultType[0].isBlank());

  // Levels above 380 kV in use, without line capacitances: one warning.
  s.doc.levels.slot(2).kv = 400.0f;
  s.doc.levels.slot(2).inUse = 1;
  s.doc.levels.slot(3).kv = 500.0f;
  s.doc.levels.slot(3).inUse = 1;
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(write(SIM_ANSI), 0);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].title, "ANSI Short Circuit");
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Exclamation);
}

// The IEC kind field from fault type and calculation.
TEST_F(RunControl, IecKindField) {
  const struct {
    const char *type, *calc, *expected;
  } cases[] = {{"3", "1", "3POL MAX"}, {"", "2", "     MIN"}, {"1", "", "        "}, {"", "1", "     MAX"},
               {"2", "2", "2POL MIN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.calc);
    ControlRecord& iec = s.doc.control.record(CTL_SIM_IEC);
    iec.name[0] = Name8::truncated(c.type);
    iec.name[1] = Name8::truncated(c.calc);
    iec.param[8] = Param6::truncated("1");
    ASSERT_EQ(write(SIM_IEC), 0);
    const std::string text = written();
    // The card follows the head, the ruler, three blank lines and its head.
    const std::size_t card = 6 * 85;
    ASSERT_GT(text.size(), card + 17);
    EXPECT_EQ(text.substr(card, 9), " IEC     ");
    EXPECT_EQ(text.substr(card + 9, 8), c.expected);
  }
}

// The first fault and the switching breakers decide the first event.
TEST_F(RunControl, FaultAndSwitchingGiveTheFirstEvent) {
  {
    SCOPED_TRACE("fault at 0.2 s");
    const std::int32_t h = faultedLine("0.2");
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(written(), golden("RUN_FAULT_AT.CTL"));
    const FaultScenarioBlock& f = s.faultScenario;
    EXPECT_EQ(s.exportWork.faultElementRow, h);
    EXPECT_EQ(s.exportWork.relayRow, h);  // no protection relay in the drawing
    EXPECT_EQ(s.exportWork.faultAtStart, 0);
    EXPECT_EQ(f.faultNode, "KF");
    EXPECT_EQ(f.faultReferenceNode, "REF");
    EXPECT_EQ(f.faultBranch[0], "FLT");
    EXPECT_EQ(f.faultType[0].view(), "AG   ");
    EXPECT_EQ(f.faultKvText, "110");
    EXPECT_EQ(f.closedResistanceText, "1.0E-6");
    EXPECT_TRUE(f.faultType[1].isBlank());
  }
  {
    SCOPED_TRACE("a breaker switching before the fault");
    switchingBreaker("0.05", "0.1");
    switchingBreaker("", "0.3");  // the later one, listed second
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(written(), golden("RUN_SWITCH_FIRST.CTL"));
    EXPECT_EQ(s.exportWork.switchingBeforeFault, 1);
    EXPECT_NEAR(s.exportWork.faultDelay, 0.05f, 1e-6f);
    EXPECT_TRUE(ui.records().empty());
  }
  {
    SCOPED_TRACE("breakers switching at the fault");
    s.doc.table.param(s.doc.faults.switchedBreaker[0], 3) = Param6::truncated("");
    s.doc.table.param(s.doc.faults.switchedBreaker[0], 4) = Param6::truncated("0.2");
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_EQ(write(), 0);
    EXPECT_EQ(written(), golden("RUN_SWITCH_AFTER.CTL"));
    EXPECT_EQ(s.exportWork.switchingBeforeFault, 0);
    EXPECT_EQ(s.exportWork.faultDelay, 0.0f);
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].title, "VASTRON simulation");
    EXPECT_EQ(ui.records()[0].text, "Schalthandlungen nach Fehlereintritt\rwerden noch nicht ber\xFC" "cksichtigt!");
  }
}

// A fault from the start (time blank), with an instrument transformer in
// the drawing; a busbar's names; an element passed over.
TEST_F(RunControl, FaultFromTheStartAndBusbars) {
  faultedLine("");
  s.doc.table.appendElement(WDL, 1);
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(written(), golden("RUN_FAULT_START.CTL"));
  EXPECT_EQ(s.exportWork.faultAtStart, 1);

  // A busbar: its own node, its fault branch; the relay row untouched.
  AppState& st = s;
  st.exportWork = ExportWorkBlock{};
  st.exportWork.netPath = (dir.path() / "GRID1.NET").string();
  ElementTable& t = st.doc.table;
  const std::int32_t bus = t.appendElement(BUS, 2);
  t.name(bus, 1) = Name8::truncated("BB1");
  t.param(bus, 1) = Param6::truncated("20");
  t.name(bus + 1, 1) = Name8::truncated("BB1F");
  t.name(bus + 1, 2) = Name8::truncated("BREF");
  t.param(bus + 1, 1) = Param6::truncated("abc");
  t.param(bus + 1, 3) = Param6::truncated("0.1");
  st.doc.faults.faultedElement[0] = bus;
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(st.faultScenario.faultNode, "BB1");
  EXPECT_EQ(st.faultScenario.faultBranch[0], "BB1F");
  EXPECT_EQ(st.faultScenario.faultType[0], "ABC");
  EXPECT_EQ(st.faultScenario.faultKvText, "20");
  EXPECT_EQ(st.exportWork.faultElementRow, bus);
  EXPECT_EQ(st.exportWork.relayRow, 0);

  // Inactive: passed over, nothing changes.
  st.exportWork = ExportWorkBlock{};
  st.exportWork.netPath = (dir.path() / "GRID1.NET").string();
  t.attr(bus, 8) = 1;
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(st.exportWork.faultElementRow, 0);
  EXPECT_EQ(written(), golden("RUN_FAULT_START.CTL"));
}

// The sequential fault's type comes from page 3 of slot 2, also when slot
// 1 holds nothing the writer accepts.
TEST_F(RunControl, SequentialFaultType) {
  const std::int32_t h = faultedLine("0.2");
  s.doc.table.param(h + 2, 1) = Param6::truncated("bcg");
  s.doc.table.name(h + 1, 1).clear();  // no fault node: slot 1 passed over
  s.doc.faults.faultLocationCount = 2;
  s.doc.faults.faultedElement[1] = h;
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(s.faultScenario.faultType[1], "BCG");
  EXPECT_EQ(s.exportWork.faultElementRow, 0);
}

// Missing fields open the data dialog; a cancel stops the run and leaves
// the previous file as it was.
TEST_F(RunControl, CancelsStopTheRun) {
  EXPECT_EQ(write(), 0);
  const std::string before = written();

  const std::int32_t h = faultedLine("0.2");
  s.doc.table.param(h, 6).clear();  // nominal voltage
  ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_EQ(write(), 1);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].headRow, h);
  EXPECT_EQ((ui.records()[0].field), (ElementField{0, 6, ElementField::Param}));
  EXPECT_EQ(written(), before);
  EXPECT_EQ(s.exportWork.faultElementRow, 0);

  // Corrected in the dialog: the run goes on with the value typed.
  ui.queueElementDialog(DialogResult::Ok, [&] { s.doc.table.param(h, 6) = Param6::truncated("220"); });
  EXPECT_EQ(write(), 0);
  EXPECT_EQ(s.faultScenario.faultKvText, "220");
}

// A screen run needs the end time: the control data sheet opens until it
// reads; a cancel writes nothing.  Files-only runs and load flows do not ask.
TEST_F(RunControl, AsksForTheEndTimeOfAScreenRun) {
  s.doc.control.record(CTL_SIMULATION).param[3].clear();
  int asked = 0;
  services.endTimeDialog = [&](AppState&, UserInteraction&) {
    ++asked;
    return -1;
  };
  EXPECT_EQ(write(SIM_SCREEN, KIND_DYNAMIC), 1);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(write(SIM_FILES_ONLY, KIND_DYNAMIC), 0);
  EXPECT_EQ(write(SIM_SCREEN, KIND_LOADFLOW), 0);
  EXPECT_EQ(asked, 1);

  services.endTimeDialog = [&](AppState& st, UserInteraction&) {
    ++asked;
    st.doc.control.record(CTL_SIMULATION).param[3] = Param6::truncated(asked == 2 ? "x" : "1.0");
    return 0;
  };
  EXPECT_EQ(write(SIM_SCREEN, KIND_DYNAMIC), 0);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(written(), golden("RUN_PLAIN.CTL"));
}

// Times that have no room in their fields stop the run with a message
// instead of going into the file as asterisks.
TEST_F(RunControl, RefusesTimesWithoutRoom) {
  faultedLine("0.2");
  switchingBreaker("", "99999");
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(write(SIM_FILES_ONLY), 1);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  EXPECT_FALSE(fs::exists(file()));

  AppState& st = s;
  st.doc.faults.switchedBreakerCount = 0;
  st.doc.control.record(CTL_SIMULATION).param[4] = Param6::truncated("9999E3");
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(write(SIM_FILES_ONLY), 1);
  EXPECT_EQ(ui.records().size(), 2u);
}

// A write-protected file kept by the user stops the run; a file that
// cannot be written is reported and stops it too.
TEST_F(RunControl, KeptProtectionAndFailedWritesStop) {
  EXPECT_EQ(write(), 0);
  fs::permissions(file(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ui.queueAnswer(MessageAnswer::No);
  EXPECT_EQ(write(), 1);

  // The folder cannot be made: a file stands in its place.
  testing_support::TempDir other;
  std::ofstream((other.path() / "CTL").string()) << "x";
  s.exportWork.netPath = (other.path() / "GRID1.NET").string();
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(write(), 1);
  EXPECT_EQ(ui.records().back().icon, MessageIcon::Stop);
}

}  // namespace
}  // namespace kalviro
