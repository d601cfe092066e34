// The program put together: start-up with a drawing on the command line,
// the core commands registered, and the close writing the configuration.

#include "app/application.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings/configuration.h"
#include "drawing/pens_fonts.h"
#include "platform/qt/drawing_area.h"
#include "platform/scripted_interaction.h"
#include "support/menu_entries.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// Each test gets a temporary folder used as home and as the configuration and data folders, with
// the example drawing copied into it; tmp_ is declared first, so env_ is destroyed before it.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("HOME", tmp_.path().string());
    env_.set("XDG_CONFIG_HOME", (tmp_.path() / "config").string());
    env_.set("XDG_DATA_HOME", (tmp_.path() / "data").string());
    fs::copy_file(KALVIRO_TEST_DATA_DIR "/../../examples/example.kvr", tmp_.path() / "example.kvr");
  }
  void showAndStart(Application& app) {
    app.window().show();
    // A few rounds of event processing let the work queued when the window is shown run before the
    // test inspects the state.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  testing_support::TempDir tmp_;
  testing_support::ScopedEnv env_;
};

TEST_F(ApplicationTest, OpensTheCommandLineDrawingAndWritesTheConfigurationOnClose) {
  const std::string drawing = (tmp_.path() / "example.kvr").string();
  // The drawing is passed in double quotes, as a command line can give it; the expectations below
  // show the quotes are stripped and the file opened under its plain path.
  Application app(tmp_.path().string() + "/", "\"" + drawing + "\"");
  showAndStart(app);
  AppState& s = app.state();
  EXPECT_EQ(s.file.drawingPath, drawing);
  EXPECT_EQ(s.file.captionName, "example.kvr");
  EXPECT_EQ(s.doc.table.typeCounts[TRF], 1);
  EXPECT_EQ(s.options.openDialogBox, 1);
  EXPECT_EQ(s.config.recentFiles[0], drawing);
  EXPECT_TRUE(app.window().windowTitle().endsWith("   -   example.kvr"));
  for (Command c : {Command::Loaddat, Command::Savedat, Command::Savedatas, Command::Neudat, Command::Exitdraw,
                    Command::Language1, Command::Pathname, Command::Savecfg, Command::HelpContents, Command::Info,
                    Command::Import, Command::Exitarrange, Command::Amatrix})
    EXPECT_TRUE(app.commands().has(c)) << commandName(c);

  // Nothing changed: the close asks nothing and writes the recent files.
  EXPECT_EQ(app.commands().run(Command::Exitdraw), 0);
  // The file lies below the XDG_CONFIG_HOME set in SetUp.
  std::ifstream cfg(tmp_.path() / "config" / "kalviro" / "kalviro.cfg", std::ios::binary);
  ASSERT_TRUE(cfg.good());
  const std::string bytes((std::istreambuf_iterator<char>(cfg)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find(drawing), std::string::npos);
}

// What keeps the program running after a window closed: a visible window of
// its own that no other window owns.
bool anyWindowKeepsTheProgramRunning() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->parentWidget() == nullptr && w->testAttribute(Qt::WA_QuitOnClose)) return true;
  return false;
}

TEST_F(ApplicationTest, QuittingWithTheHelpOpenEndsTheProgram) {
  // The help page is copied into the folder passed to Application as program folder.
  fs::copy_file(KALVIRO_TEST_DATA_DIR "/../../help/KALVRO_E.html", tmp_.path() / "KALVRO_E.html");
  Application app(tmp_.path().string() + "/", (tmp_.path() / "example.kvr").string());
  showAndStart(app);
  app.commands().run(Command::HelpContents);
  const QWidgetList windows = QApplication::topLevelWidgets();
  // ASSERT, so that the close below is only checked while the help window really is open.
  ASSERT_TRUE(std::any_of(windows.begin(), windows.end(), [](QWidget* w) {
    return w->isVisible() && w->windowTitle() == QStringLiteral("KALVIRO Help");
  }));

  EXPECT_TRUE(app.window().close());
  QApplication::processEvents();
  EXPECT_FALSE(anyWindowKeepsTheProgramRunning());
}

bool showsGrid(const QImage& image) {
  // Only pixels of exactly the grid grey count; the first one found ends the scan.
  const QColor grey(kGridGrey.r, kGridGrey.g, kGridGrey.b);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == grey) return true;
  return false;
}

TEST_F(ApplicationTest, TheScreenShowsTheGridAsTheFlagAndTheCheckMarkSayAndSavingKeepsIt) {
  fs::create_directories(tmp_.path() / "config" / "kalviro");
  ConfigRecords records;
  records.grid = true;
  // The configuration asks for the grid, so the first checks below show that start-up does not
  // carry it over into the drawing.
  std::ofstream(tmp_.path() / "config" / "kalviro" / "kalviro.cfg", std::ios::binary)
      << formatConfiguration(records);
  const std::string drawing = (tmp_.path() / "example.kvr").string();
  Application app(tmp_.path().string() + "/", drawing);
  showAndStart(app);
  QAction* item =
      app.window().menuAction(testing_support::toggleEntryOf([](AppState& s) { return &s.options.grid; }));
  const auto expectGrid = [&](bool on, const char* when) {
    // Emitting aboutToShow on every top menu gives each one its chance to bring its check marks up
    // to date before isChecked is read.
    for (QAction* top : app.window().menuBar()->actions()) emit top->menu()->aboutToShow();
    EXPECT_EQ(app.state().options.grid, on ? 1 : 0) << when;
    EXPECT_EQ(item->isChecked(), on) << when;
    EXPECT_EQ(showsGrid(app.window().drawingArea()->backingImage()), on) << when;
  };
  // A drawing starts without grid, whatever the configuration says; the
  // first paint, made before start-up settled that, is drawn again.
  expectGrid(false, "after start");
  app.commands().run(Command::Lfr);
  expectGrid(false, "after a redraw");

  // Switched on by the user, the grid stays through a save and a redraw.
  item->trigger();
  expectGrid(true, "switched on");
  app.commands().run(Command::Savedat);
  app.commands().run(Command::Lfr);
  expectGrid(true, "after saving and a redraw");
  // Marked as saved so that the close returns 0, as in the first test where nothing had changed.
  app.state().file.savedFlag = 1;
  EXPECT_EQ(app.commands().run(Command::Exitdraw), 0);
}

TEST_F(ApplicationTest, AnArgumentThatIsNoDrawingLeavesTheNewDrawing) {
  // notes.txt is never created in the folder.
  Application app(tmp_.path().string() + "/", (tmp_.path() / "notes.txt").string());
  showAndStart(app);
  EXPECT_EQ(app.state().doc.table.rowsInUse, 0);
  EXPECT_EQ(app.state().file.untitledFlag, 1);
  EXPECT_TRUE(app.window().windowTitle().endsWith("   -   NEW.KVR"));
}

TEST_F(ApplicationTest, StartsInTheLanguageOfTheConfiguration) {
  const struct {
    std::int32_t code;
    const char* fileMenu;
    const char* untitled;
    const char* no;
  } cases[] = {{0, "File", "NEW.KVR", "No"},         {1, "Datei", "NEU.KVR", "Nein"},
               {2, "Fichier", "NOUVEAU.KVR", "Non"}, {3, "Arquivo", "NOVO.KVR", "N\xC3\xA3o"},
               {4, "Plik", "Nowy.KVR", "Nie"},       {7, "File", "NEW.KVR", "No"}};
  // Each case writes the language into the configuration and then starts a fresh program on it;
  // code 7 expects the same texts as code 0.
  for (const auto& c : cases) {
    {
      // The language of the next start is what the configuration stores.
      AppState writer;
      writer.programFolder = tmp_.path().string() + "/";
      // Loading first keeps the other records of the configuration when it is saved again with
      // only the language changed.
      LOADCFG(writer);
      writer.nextStartLanguage = c.code;
      ScriptedInteraction ui;
      SAVECFG1(writer, ui);
    }
    // The writer block has ended, so writer and ui are gone before this start reads the file.
    Application app(tmp_.path().string() + "/", "");
    showAndStart(app);
    EXPECT_EQ(app.state().currentLanguage, c.code);
    const QList<QAction*> menus = app.window().menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus.front()->text().remove('&'), QString(c.fileMenu)) << c.code;
    EXPECT_TRUE(app.window().windowTitle().endsWith(QString("   -   ") + c.untitled)) << c.code;
    // Qt's own buttons follow: "No" in the language of the interface.
    const auto box = makeMessageBox(nullptr, "t", "x", MessageIcon::Question, MessageButtons::YesNo);
    // The expected word is given as UTF-8 bytes, hence fromUtf8.
    EXPECT_EQ(box->button(QMessageBox::No)->text().remove('&'), QString::fromUtf8(c.no)) << c.code;
    app.state().file.savedFlag = 1;
    EXPECT_EQ(app.commands().run(Command::Exitdraw), 0);
  }
}

}  // namespace
}  // namespace kalviro
