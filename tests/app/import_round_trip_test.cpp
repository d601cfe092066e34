// Export, import, save, export again, from the window as the user runs
// them: F2 with "File only" writes the network file of a substation and its
// run files, File > Import reads that file into a new drawing, File > Save
// writes the drawing over the one it came from, and F2 writes the network
// file again.  The two files hold the same cards (comment lines aside) but
// for those the import keeps in its macro, which the second file includes
// instead; the save cuts no value and the second export asks nothing.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/files/drawing_file.h"
#include "core/settings/configuration.h"
#include "import/typed_drawing.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/menu_entries.h"
#include "support/scoped_env.h"
#include "support/import_user.h"
#include "support/window_home.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::entryOf;
using Lines = std::vector<std::string>;

Lines linesOf(const fs::path& file) { return testing_support::fileLines(file); }

class ImportRoundTripInTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only files are written: the program is named, never started; the
    // import reads its search folders from the configuration beside it.
    fs::create_directories(tmp_.path() / "sim");
    testing_support::writeBytes(tmp_.path() / "sim" / "vastron", "#!/bin/sh\n");
    fs::permissions(tmp_.path() / "sim" / "vastron", fs::perms::owner_all);
    fs::copy_file(fs::path(KALVIRO_TEST_DATA_DIR) / "import" / "sim" / "VASTRON.CFG",
                  tmp_.path() / "sim" / "VASTRON.CFG");
    ConfigRecords records;
    records.paths.vastron = (tmp_.path() / "sim" / "vastron").string();
    records.fileOnly = 1;
    testing_support::useHomeWithConfiguration(env_, tmp_.path(), records);
    fs::create_directories(nets());
    testing_support::TypedDrawing d = testing_support::substation();
    ScriptedInteraction ui;
    ASSERT_TRUE(SAVEDATA(d.state, drawing(), ui).saved());
  }

  fs::path nets() const { return tmp_.path() / "nets"; }
  std::string drawing() const { return (nets() / "RT.KVR").string(); }
  fs::path deck() const { return nets() / "RT.NET"; }

  std::vector<std::string> shownSince(std::size_t first) const { return user_->seenSince(first); }
  void playTheUser() {
    user_ = std::make_unique<testing_support::ImportUser>([this] { return deck(); });
  }

  testing_support::TempDir tmp_;
  testing_support::ScopedEnv env_;
  std::unique_ptr<testing_support::ImportUser> user_;
};

TEST_F(ImportRoundTripInTheWindow, ExportImportSaveExportWritesTheSameNetworkFile) {
  Application app(tmp_.path().string() + "/", drawing());
  app.window().show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  AppState& s = app.state();
  ASSERT_EQ(s.file.drawingPath, drawing());
  ASSERT_EQ(s.options.fileOnly, 1);
  playTheUser();

  // F2: the network file and the run files beside it, nothing asked.
  auto* f2 = app.window().findChild<QShortcut*>("F2");
  ASSERT_NE(f2, nullptr);
  emit f2->activated();
  EXPECT_TRUE(user_->seen().empty()) << user_->seen().front();
  ASSERT_TRUE(fs::exists(deck()));
  const Lines first = linesOf(deck());
  for (const char* file : {"CTL/RT.CTL", "DIS/RT.DIS", "PLOT/RT.PLO"}) EXPECT_TRUE(fs::exists(nets() / file)) << file;

  // File > Import of that file: no arrangement.
  app.window().menuAction(entryOf(Command::Import))->trigger();
  EXPECT_EQ(user_->seen(), (std::vector<std::string>{"file dialog: Select VASTRON file", "Start topological positioning?"}));
  EXPECT_EQ(s.file.drawingPath, (nets() / "RT.kvr").string());
  std::int32_t macro = 0;
  s.doc.table.forEachLiveElement([&](std::int32_t h) {
    if (s.doc.table.typeOf(h) == MAC) macro = h;
  });
  ASSERT_NE(macro, 0) << "the instrument transformer's cards are kept in the import macro";
  const std::string macroName(s.doc.table.param(macro, 1).trimmed());

  // File > Save: over the drawing of the other spelling, every value whole.
  std::size_t mark = user_->seen().size();
  app.window().menuAction(entryOf(Command::Savedat))->trigger();
  EXPECT_EQ(shownSince(mark), (std::vector<std::string>{"Filename already exists!\n\nOverwrite file?"}));
  EXPECT_EQ(s.file.drawingPath, drawing());
  EXPECT_EQ(s.file.savedFlag, 1);

  // F2 again: nothing asked, the same cards.
  mark = user_->seen().size();
  emit f2->activated();
  EXPECT_TRUE(shownSince(mark).empty()) << shownSince(mark).front();
  const Lines second = linesOf(deck());

  // The cards kept in the macro stand in the first file where the second
  // includes the macro.
  Lines kept;
  for (const fs::directory_entry& e : fs::directory_iterator(nets() / "macro"))
    if (e.path().extension() == ".MAC")
      for (const std::string& line : linesOf(e.path()))
        if (!line.starts_with("$")) kept.push_back(line);
  EXPECT_FALSE(kept.empty());
  Lines firstWithout;
  std::size_t k = 0;
  for (const std::string& line : first) {
    if (line.starts_with("$")) continue;
    if (k < kept.size() && line == kept[k])
      ++k;
    else
      firstWithout.push_back(line);
  }
  EXPECT_EQ(k, kept.size()) << "every kept card stands in the first file";
  Lines secondWithout;
  for (const std::string& line : second)
    if (line != "#" + macroName + ".MAC" && !line.starts_with("$")) secondWithout.push_back(line);
  EXPECT_EQ(std::count(second.begin(), second.end(), "#" + macroName + ".MAC"), 1)
      << "the second file includes the macro once";
  EXPECT_EQ(secondWithout, firstWithout);

  user_.reset();
  s.file.savedFlag = 1;
  EXPECT_EQ(app.commands().run(Command::Exitdraw), 0);
}

}  // namespace
}  // namespace kalviro
