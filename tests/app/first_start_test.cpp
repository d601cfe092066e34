// A new user's first start of the program as it is built: the example
// opens from the user's data folder, and saving it or running a
// calculation on it leaves the program's own example as it came.

#include <gtest/gtest.h>

#include <QApplication>
#include <QShortcut>
#include <QTimer>
#include <filesystem>
#include <map>

#include "app/application.h"
#include "core/files/modified_state.h"
#include "external_runs/qt/fake_program.h"
#include "support/drawing_files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;

std::map<std::string, std::string> filesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    files[fs::relative(e.path(), folder).string()] = e.is_regular_file() ? readBytes(e.path()) : "folder";
  return files;
}

TEST(FirstStartInTheWindow, TheExampleOpensFromTheDataFolderAndItsRunsStayThere) {
  testing_support::TempDir tmp;
  testing_support::ScopedEnv env;
  env.set("HOME", tmp.path().string());
  env.set("XDG_CONFIG_HOME", (tmp.path() / "config").string());
  env.set("XDG_DATA_HOME", (tmp.path() / "data").string());
  const fs::path program = tmp.path() / "program";
  fs::create_directories(program / "examples");
  fs::copy_file(KALVIRO_TEST_DATA_DIR "/../../examples/example.kvr", program / "examples" / "example.kvr");
  const auto shipped = filesBelow(program);
  testing_support::FakeProgram rimo(tmp.path() / "rimo", 0.1);

  // The example is complete: nothing asks the new user for data.  A window
  // that asks all the same is noted and closed, so that the test goes on.
  QStringList asked;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&asked] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      asked << w->windowTitle();
      w->close();
    }
  });
  watch.start(200);

  Application app(program.string() + "/", "");
  app.window().show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  AppState& s = app.state();
  const fs::path copy = tmp.path() / "data" / "kalviro" / "examples" / "example.kvr";
  ASSERT_EQ(s.file.drawingPath, copy.string());
  EXPECT_GT(s.doc.table.rowsInUse, 0);

  // Saved, then the load flow as the user starts it: the deck is written
  // beside the drawing and the program started there.
  UNSAVED(s);
  app.commands().run(Command::Savedat);
  EXPECT_EQ(s.file.savedFlag, 1);
  s.config.paths.rimo = rimo.path().string();
  auto* loadFlow = app.window().findChild<QShortcut*>("SHIFT+F3");
  ASSERT_NE(loadFlow, nullptr);
  emit loadFlow->activated();
  ASSERT_EQ(rimo.deckState(), "complete");
  EXPECT_TRUE(fs::exists(copy.parent_path() / "example.dlf"));
  EXPECT_EQ(fs::canonical(rimo.folder()), fs::canonical(copy.parent_path()));

  EXPECT_EQ(filesBelow(program), shipped);
  EXPECT_EQ(app.commands().run(Command::Exitdraw), 0);
  EXPECT_EQ(filesBelow(program), shipped);
  EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
}

}  // namespace
}  // namespace kalviro
