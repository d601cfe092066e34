// Starting the simulation program: the generation told by the executable's
// date, the argument lists of the two generations, the refusal of blanks
// by the older one, and when the start waits.

#include "export/run_files/simulation_start.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"
#include "platform/scripted_interaction.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// The generation switches between September and October 2003: any date up to 2003-09 gives Older
// and any from 2003-10 on gives Newer, and no date at all also gives Older.
TEST(SimulationStart, GenerationByTheExecutablesDate) {
  using G = SimulatorGeneration;
  const struct {
    std::optional<LocalYearMonth> date;
    G generation;
  } cases[] = {
      {std::nullopt, G::Older},          {LocalYearMonth{2003, 9}, G::Older}, {LocalYearMonth{2003, 10}, G::Newer},
      {LocalYearMonth{2003, 12}, G::Newer}, {LocalYearMonth{2004, 1}, G::Newer}, {LocalYearMonth{2002, 12}, G::Older},
      {LocalYearMonth{2026, 6}, G::Newer},
  };
  for (const auto& c : cases)
    EXPECT_EQ(simulatorGeneration(c.date), c.generation) << (c.date ? c.date->year * 100 + c.date->month : 0);

  testing_support::TempDir dir;
  const fs::path exe = dir.path() / "vastron";
  std::ofstream(exe) << "x";
  // Noon on the 15th lies far from any month edge, so the hour mktime may shift for summer time
  // cannot move the date read back into August or October.
  std::tm t{};
  t.tm_year = 2003 - 1900;
  t.tm_mon = 8;  // September
  t.tm_mday = 15;
  t.tm_hour = 12;
  const auto when = std::chrono::system_clock::from_time_t(std::mktime(&t));
  fs::last_write_time(exe, std::chrono::file_clock::from_sys(when));
  const std::optional<LocalYearMonth> read = fileModifiedYearMonth(exe.string());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->year, 2003);
  EXPECT_EQ(read->month, 9);
  // A file that is not there has no date, which the first case above turns into the older
  // generation.
  EXPECT_FALSE(fileModifiedYearMonth((dir.path() / "missing").string()));
}

// The trailing blanks of the configured program path are cut off, and the batch path is the
// network path with its extension replaced by BAT.
TEST(SimulationStart, ArgumentListsOfTheTwoGenerations) {
  AppState s;
  s.config.paths.vastron = "/opt/sim dir/vastron   ";
  s.exportWork.netPath = "/nets/PLANT.NET";
  const std::optional<SimulatorCall> newer = simulatorCall(s, SIM_SCREEN, SimulatorGeneration::Newer);
  ASSERT_TRUE(newer);
  EXPECT_EQ(newer->program, "/opt/sim dir/vastron");
  // The newer generation gets each path with one more slash in front, so "/nets/PLANT.NET" becomes
  // "//nets/PLANT.NET"; "/KALVIRO" passes unchanged.
  EXPECT_EQ(newer->args, (std::vector<std::string>{"//nets/PLANT.NET", "//nets/PLANT.BAT", "/KALVIRO"}));
  // A blank only in the program's own path does not stop the older one.
  const std::optional<SimulatorCall> older = simulatorCall(s, SIM_SCREEN, SimulatorGeneration::Older);
  ASSERT_TRUE(older);
  EXPECT_EQ(older->args, (std::vector<std::string>{"/nets/PLANT.NET", "/nets/PLANT.BAT", "/KALVIRO"}));

  s.exportWork.netPath = "/my nets/PLANT.NET";
  // A blank in the network path gives the older generation no call at all, while the newer one
  // still builds its arguments with the blank kept.
  EXPECT_FALSE(simulatorCall(s, SIM_SCREEN, SimulatorGeneration::Older));
  ASSERT_TRUE(simulatorCall(s, SIM_SCREEN, SimulatorGeneration::Newer));
  EXPECT_EQ(simulatorCall(s, SIM_SCREEN, SimulatorGeneration::Newer)->args[0], "//my nets/PLANT.NET");
}

TEST(SimulationStart, WaitsWhenTheRunReadsResultsBack) {
  AppState s;
  s.config.paths.vastron = "/opt/vastron";
  s.exportWork.netPath = "/nets/PLANT.NET";
  const struct {
    std::int32_t mode;
    std::int32_t redraw;
    bool wait;
  } cases[] = {{SIM_SCREEN, 0, false}, {SIM_SCREEN, 1, true},  {SIM_PRINTER, 0, false},
               {SIM_COMTRADE, 0, true}, {SIM_DISTANCE_FEED, 0, true}, {SIM_IEC, 1, true}};
  // Screen runs wait only when the drawing is to be redrawn afterwards; COMTRADE and distance-feed
  // runs wait even without a redraw, and printer runs do not.
  for (const auto& c : cases) {
    s.exportWork.redrawAfterRun = c.redraw;
    EXPECT_EQ(simulatorCall(s, c.mode, SimulatorGeneration::Newer)->wait, c.wait) << c.mode << " " << c.redraw;
  }
}

TEST(SimulationStart, OlderProgramOnABlankPathTellsAndStartsNothing) {
  testing_support::RunStarter starter;
  AppState s;
  // A missing program has no file date, so it counts as the older generation, and the blank in the
  // network path refuses the start.
  s.config.paths.vastron = "/nowhere/vastron";  // missing: the older generation
  s.exportWork.netPath = "/my nets/PLANT.NET";
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(VAST_CLC(s, starter, ui, SIM_SCREEN, KIND_DYNAMIC));
  EXPECT_TRUE(starter.calls.empty());
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].title, "Cancel");
  EXPECT_EQ(ui.records()[0].text, "Filenames containing blanks are\rnot yet supported by VASTRON!");

  testing_support::TempDir dir;
  const std::string net = (dir.path() / "PLANT.NET").string();
  const std::string bat = (dir.path() / "PLANT.BAT").string();
  // Both run files must exist here, because a missing one stops the start before any call is made.
  std::ofstream(net) << "ENDE";
  std::ofstream(bat) << "x";
  s.exportWork.netPath = net;
  // The older generation gets the paths bare, and the COMTRADE mode makes the call wait.
  EXPECT_TRUE(VAST_CLC(s, starter, ui, SIM_COMTRADE, KIND_DYNAMIC));
  ASSERT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(starter.calls[0].program, "/nowhere/vastron");
  EXPECT_EQ(starter.calls[0].args, (std::vector<std::string>{net, bat, "/KALVIRO"}));
  EXPECT_TRUE(starter.calls[0].wait);
}

// The program is never started on files that are not there: it would run
// on those of an earlier run, or on nothing.
TEST(SimulationStart, MissingRunFilesStartNothing) {
  testing_support::RunStarter starter;
  testing_support::TempDir dir;
  AppState s;
  s.config.paths.vastron = "/nowhere/vastron";
  const std::string net = (dir.path() / "PLANT.NET").string();
  const std::string bat = (dir.path() / "PLANT.BAT").string();
  s.exportWork.netPath = net;
  std::ofstream(bat) << "x";
  // Each pass writes both files again and then removes one, so exactly one is missing and the
  // message names that file.
  for (const std::string& missing : {net, bat}) {
    std::ofstream(net) << "ENDE";
    std::ofstream(bat) << "x";
    fs::remove(missing);
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(VAST_CLC(s, starter, ui, SIM_SCREEN, KIND_DYNAMIC));
    EXPECT_TRUE(starter.calls.empty());
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].text, "The file\r" + missing + "\ris missing. VASTRON was not started.");
  }
}

}  // namespace
}  // namespace kalviro
