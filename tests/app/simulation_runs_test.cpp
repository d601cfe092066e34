// The simulation runs from the window as the user runs them: F2 and F6
// (and their menu items) with stand-in programs configured as the
// simulation and the distance-protection program, which record how they
// were started, while the window's events go on.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/application.h"
#include "core/settings/configuration.h"
#include "support/drawing_files.h"
#include "support/menu_entries.h"
#include "support/scoped_env.h"
#include "support/window_home.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::entryOf;

// A shell script that records its arguments (one a line) and its working
// folder beside itself, then stays a moment so that the wait can be seen.
class RecordingProgram {
 public:
  explicit RecordingProgram(const fs::path& path) : path_(path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "#!/bin/sh\n"
                                              "pwd > \"$0.cwd\"\n"
                                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                                              "mv \"$0.args.tmp\" \"$0.args\"\n"
                                              "sleep 0.5\n";
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string path() const { return path_.string(); }
  bool started() const { return fs::exists(argsFile()); }
  void forget() const { fs::remove(argsFile()); }
  std::vector<std::string> arguments() const {
    std::vector<std::string> out;
    std::ifstream in(argsFile());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  fs::path argsFile() const { return fs::path(path_.string() + ".args"); }
  fs::path path_;
};

class SimulationRunsInTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigRecords records;
    records.paths.vastron = vastron_.path();
    records.paths.zonaris = zonaris_.path();
    testing_support::useHomeWithConfiguration(env_, tmp_.path(), records);
    fs::create_directories(tmp_.path() / "nets");
    drawing_ = (tmp_.path() / "nets" / "LINES.KVR").string();
    fs::copy_file(fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / "LINES.KVR", drawing_);
  }

  static void press(Application& app, const char* key) {
    auto* shortcut = app.window().findChild<QShortcut*>(key);
    ASSERT_NE(shortcut, nullptr) << key;
    emit shortcut->activated();
  }

  // A message box would wait for a user who is not there: it is closed and
  // remembered, so that the test fails instead of hanging.
  void closeMessages() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown_.push_back(box->text().toStdString());
        box->accept();
      }
    });
    timer->start();
    timer_.reset(timer);
  }

  // A program started without a wait records itself a moment later.
  static bool waitFor(const RecordingProgram& program) {
    QElapsedTimer clock;
    clock.start();
    while (!program.started() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    return program.started();
  }

  testing_support::TempDir tmp_;
  testing_support::ScopedEnv env_;
  RecordingProgram vastron_{tmp_.path() / "sim" / "vastron"};
  RecordingProgram zonaris_{tmp_.path() / "zonaris" / "zonaris"};
  std::string drawing_;
  std::vector<std::string> shown_;
  std::unique_ptr<QTimer> timer_;
};

TEST_F(SimulationRunsInTheWindow, F2AndF6StartTheProgramsWhileTheWindowStaysResponsive) {
  Application app(tmp_.path().string() + "/", drawing_);
  app.window().show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  AppState& s = app.state();
  ASSERT_EQ(s.file.drawingPath, drawing_);
  ASSERT_EQ(s.config.paths.vastron, vastron_.path());
  // The screen run needs the end time of the calculation.
  s.doc.control.record(CTL_SIMULATION).param[3] = Param6::truncated("1.0");
  closeMessages();

  const std::string net = (tmp_.path() / "nets" / "LINES.NET").string();
  const std::string bat = (tmp_.path() / "nets" / "LINES.BAT").string();
  const std::vector<std::string> simulation = {"/" + net, "/" + bat, "/KALVIRO"};

  // The menu items are there to be used.
  for (Command c : {Command::Vast1, Command::Zona1}) {
    ASSERT_TRUE(app.commands().has(c)) << commandName(c);
    EXPECT_TRUE(app.window().menuAction(entryOf(c))->isEnabled()) << commandName(c);
  }

  // F2: the network file and the batch answers, then the program on them.
  press(app, "F2");
  ASSERT_TRUE(waitFor(vastron_));
  EXPECT_EQ(vastron_.arguments(), simulation);
  EXPECT_TRUE(fs::exists(net));
  EXPECT_TRUE(fs::exists(bat));
  EXPECT_TRUE(shown_.empty()) << shown_.front();
  // Let a program started without a wait end before the next run.
  QTest::qWait(700);

  // The menu item runs the same.
  vastron_.forget();
  app.window().menuAction(entryOf(Command::Vast1))->trigger();
  ASSERT_TRUE(waitFor(vastron_));
  EXPECT_EQ(vastron_.arguments(), simulation);
  QTest::qWait(700);

  // F6 on a drawing with a fault location: the simulation waited for,
  // then ZONARIS on the result file, waited for too.  Meanwhile the
  // window's events go on and the status bar says what runs.
  vastron_.forget();
  s.doc.faults.faultLocationCount = 1;
  std::vector<std::string> statusDuringWaits;
  // Whether a tick of the window's timer came while the simulation program
  // was running and ZONARIS not yet.
  bool tickWhileSimulationRan = false;
  QTimer watch;
  watch.setInterval(100);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (statusDuringWaits.empty() || statusDuringWaits.back() != std::string(s.status.modeText.trimmed()))
      statusDuringWaits.push_back(std::string(s.status.modeText.trimmed()));
    if (vastron_.started() && !zonaris_.started()) tickWhileSimulationRan = true;
  });
  watch.start();
  press(app, "F6");
  watch.stop();
  EXPECT_TRUE(shown_.empty()) << shown_.front();
  EXPECT_EQ(vastron_.arguments(), simulation);
  EXPECT_EQ(zonaris_.arguments(),
            (std::vector<std::string>{"/" + (tmp_.path() / "nets" / "LINES.RES").string(), "/E"}));
  // While the simulation ran, then while ZONARIS ran.
  EXPECT_EQ(statusDuringWaits, (std::vector<std::string>{"VASTRON simulation", "Distance calculation"}));
  EXPECT_TRUE(tickWhileSimulationRan);
  EXPECT_EQ(std::string(s.status.modeText.trimmed()), "Modify network element");

  // The menu item runs the same.
  vastron_.forget();
  zonaris_.forget();
  app.window().menuAction(entryOf(Command::Zona1))->trigger();
  EXPECT_TRUE(vastron_.started());
  EXPECT_TRUE(zonaris_.started());

  timer_.reset();
  s.file.savedFlag = 1;
  EXPECT_EQ(app.commands().run(Command::Exitdraw), 0);
}

}  // namespace
}  // namespace kalviro
