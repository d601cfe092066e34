/*
 * Runs the Qt front end end to end: QtPlotLibrary draws into a modal monitor window, creates a
 * message window on the first message, and lets the printer driver write a PDF through
 * QtPrinterBackend. QtPlotFixture points XDG_CONFIG_HOME at a temporary folder before building the
 * library, so the window-size file is written there. ENDE on the monitor blocks in the window's
 * modal loop, so checks on the live window run from a zero-delay timer that fires inside that loop
 * and then presses Enter to end it.
 */
#include "plotlib/qt/qt_plot_library.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "core/model/app_state.h"
#include "platform/metafile_records.h"
#include "platform/scripted_interaction.h"
#include "plotlib/printer_driver.h"
#include "plotlib/qt/message_window.h"
#include "plotlib/qt/monitor_window.h"
#include "plotlib/qt/qt_printer_backend.h"
#include "plotlib/test_plot.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

using testing_support::TempDir;

struct QtPlotFixture {
  TempDir config;
  testing_support::ScopedEnv env;
  AppState state;
  ScriptedInteraction ui;
  std::unique_ptr<QtPlotLibrary> plot;

  QtPlotFixture() {
    env.set("XDG_CONFIG_HOME", config.path().string());
    plot = std::make_unique<QtPlotLibrary>(state, ui, nullptr);
    plot->library().GRAFSYS(0, kMessagesEnglish);
  }
};

// Counts exact RGB matches, so antialiased edge pixels in a shade of the colour are not included.
int countPixels(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) ++n;
  return n;
}

// The test plot in the monitor window, which the user closes with Enter.
TEST(QtPlotMonitor, TheTestPlotInItsWindow) {
  QtPlotFixture f;
  PlotLibrary& lib = f.plot->library();
  int device = kMonitorDevice;
  lib.GINIT1(device);
  ASSERT_EQ(device, kMonitorDevice);
  testing_support::drawTestPlot(lib);
  MonitorWindow* window = f.plot->windows().window(f.plot->monitor().levelWindow(1));
  ASSERT_NE(window, nullptr);
  QImage shown;
  bool looked = false;
  // Runs inside the modal loop ENDE enters; the image is copied before Enter closes the window.
  QTimer::singleShot(0, [&] {
    looked = true;
    shown = window->image().copy();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("GRAPHIC OUTPUT"));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(window->windowIcon().isNull());
    QTest::keyClick(window, Qt::Key_Return);
  });
  lib.ENDE();
  // Proves the timer really fired before ENDE returned.
  EXPECT_TRUE(looked);
  EXPECT_EQ(f.plot->monitor().topLevel(), 0);
  EXPECT_GT(countPixels(shown, qRgb(255, 0, 0)), 100) << "the red curve";
  EXPECT_GT(countPixels(shown, qRgb(0, 191, 0)), 100) << "the green curve";
  EXPECT_GT(countPixels(shown, qRgb(0, 0, 0)), 500) << "axes, numbers and labels";
  // The geometry file lands under the redirected config folder, in a kalviro subfolder.
  EXPECT_TRUE(std::filesystem::exists(f.config.path() / "kalviro" / "WINSIZE.INI"));
}

TEST(QtPlotMonitor, TheIconComesFromItsPattern) {
  const QImage icon = monitorIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(icon.pixel(0, 8), qRgb(255, 255, 0)) << "the yellow line across";
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "a blank leaves the background";
}

TEST(QtPlotMessages, LinesGoToTheMessageWindow) {
  QtPlotFixture f;
  int device = kMonitorDevice;
  f.plot->library().GINIT1(device);
  // No message yet, so the window has not been created.
  EXPECT_EQ(f.plot->messageWindow(), nullptr);
  // A factor of zero or less is rejected with an error message, which creates and shows the
  // window.
  f.plot->library().FACTOR(0.0f);
  ASSERT_NE(f.plot->messageWindow(), nullptr);
  EXPECT_TRUE(f.plot->messageWindow()->isVisible());
  EXPECT_TRUE(f.plot->messageWindow()->text().contains(QStringLiteral("ERROR IN FACTOR: FAKTOR LESS EQUAL 0.0")));
  f.plot->library().ENDE0();
}

// Where no printer exists the printer device writes a PDF file.
class NoPrinter : public QtPrinterBackend {
 public:
  // Only this is overridden, so PrinterDriver takes its PDF path while the rest of
  // QtPrinterBackend still writes the file.
  bool printerInstalled() const override { return false; }
};

TEST(QtPlotPrinter, TheTestPlotAsAPdfFile) {
  const TempDir dir;
  AppState state;
  ScriptedInteraction ui;
  PlotMessageOutput output(false);
  PlotLibrary lib(output);
  NoPrinter backend;
  lib.setDriver(kPrinterDevice, std::make_unique<PrinterDriver>(lib, PrinterDriverServices{&backend, &state, &ui}));
  const auto pdf = dir.path() / "plot.pdf";
  ui.queueSaveFile(pdf.string());
  int device = kPrinterDevice;
  lib.GINIT1(device);
  ASSERT_EQ(device, kPrinterDevice);
  float w = 0;
  float h = 0;
  lib.WKSIZE(w, h);
  // 297 x 210 mm less 10 mm on each side is 277 x 190 mm; taking 0.1 cm off each, as printerScale
  // does, gives 27.6 x 18.9 cm.
  EXPECT_FLOAT_EQ(w, 27.6f) << "A4 less 10 mm margins, its height across the picture";
  EXPECT_FLOAT_EQ(h, 18.9f);
  testing_support::drawTestPlot(lib);
  lib.ENDE();
  const std::string bytes = testing_support::readFile(pdf);
  // Only the file signature is checked, proving a PDF was written to the chosen path.
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace kalviro
