// The external load-flow program run from the window as the user runs it:
// its keys, a fake program configured as the program path, the wait with
// the window's events going on, and the meters showing the results the
// program left.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/application.h"
#include "core/results/meter_result.h"
#include "core/settings/configuration.h"
#include "external_runs/qt/fake_program.h"
#include "support/drawing_files.h"
#include "support/scoped_env.h"
#include "support/window_home.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeProgram;
using testing_support::readBytes;

class ExternalRunsInTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigRecords records;
    records.paths.rimo = fake_.path().string();
    testing_support::useHomeWithConfiguration(env_, tmp_.path(), records);
    fs::create_directories(tmp_.path() / "nets");
    drawing_ = (tmp_.path() / "nets" / "LFNET.KVR").string();
    fs::copy_file(fs::path(KALVIRO_TEST_DATA_DIR) / "rimo" / "LFNET.KVR", drawing_);
  }

  // Presses a key of the window: its accelerator, as the key press runs it.
  static void press(Application& app, const char* key) {
    auto* shortcut = app.window().findChild<QShortcut*>(key);
    ASSERT_NE(shortcut, nullptr) << key;
    emit shortcut->activated();
  }

  static std::int32_t meterOf(const AppState& s) {
    std::int32_t meter = 0;
    s.doc.table.forEachLiveElement([&](std::int32_t h) {
      if (s.doc.table.typeOf(h) == MET) meter = h;
    });
    return meter;
  }

  testing_support::TempDir tmp_;
  testing_support::ScopedEnv env_;
  FakeProgram fake_{tmp_.path() / "program", 1.0};
  std::string drawing_;
};

TEST_F(ExternalRunsInTheWindow, TheDrawingRunShowsTheProgramsResultsInTheMeters) {
  Application app(tmp_.path().string() + "/", drawing_);
  app.window().show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  AppState& s = app.state();
  ASSERT_EQ(s.file.drawingPath, drawing_);
  const std::int32_t meter = meterOf(s);
  ASSERT_NE(meter, 0);
  EXPECT_EQ(meterBoxLines(s, meter).at(0).substr(0, 3), "U= ");

  // While the program runs, the window's events go on.
  std::string statusDuringWait;
  bool programRunning = false;
  QTimer::singleShot(300, [&] {
    statusDuringWait = std::string(s.status.modeText.trimmed());
    programRunning = fake_.started();
  });
  press(app, "SHIFT+F3");

  const std::string deck = (tmp_.path() / "nets" / "LFNET.dlf").string();
  EXPECT_EQ(statusDuringWait, "Loadflow calculation");
  EXPECT_TRUE(programRunning);
  EXPECT_EQ(fake_.arguments(), (std::vector<std::string>{"/" + deck, "/NONE", "/E"}));
  EXPECT_EQ(fs::canonical(fake_.folder()), fs::canonical(tmp_.path() / "nets"));
  EXPECT_EQ(fake_.deckState(), "complete");
  EXPECT_EQ(readBytes(deck), readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "rimo" / "LFNET.dlf"));
  EXPECT_EQ(std::string(s.status.modeText.trimmed()), "Modify network element");
  // The drawing was saved when the run began: the table the program left
  // counts, and the meter shows its voltage and angle.
  const std::vector<std::string> box = meterBoxLines(s, meter);
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(std::string(trimRight(box[0])), "U=1.050");
  EXPECT_EQ(std::string(trimRight(box[1])), "<=-2.5");

  // F3: the same deck on the screen, without the drawing's switch.
  fs::remove(tmp_.path() / "program" / "record.args");
  press(app, "F3");
  EXPECT_EQ(fake_.arguments(), (std::vector<std::string>{"/" + deck, "/E"}));

  // Without a program path the run says so and starts nothing.
  fs::remove(tmp_.path() / "program" / "record.args");
  s.config.paths.rimo.clear();
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  press(app, "SHIFT+F4");
  EXPECT_EQ(shown, "No path defined for program RIMO\nin menu Parameters/Pathnames");
  EXPECT_FALSE(fake_.started());
  s.file.savedFlag = 1;
  EXPECT_EQ(app.commands().run(Command::Exitdraw), 0);
}

}  // namespace
}  // namespace kalviro
