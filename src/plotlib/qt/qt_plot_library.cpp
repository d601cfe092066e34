/*
 * Builds the plot library and gives it its drivers: monitor windows, a printer backend and two
 * metafile drivers that measure text on a 96-dpi reference image. The Qt services those drivers
 * use are members created before the library. Lines from the library go to a listener that creates
 * the message window on the first line.
 */
#include "plotlib/qt/qt_plot_library.h"

#include "core/model/app_state.h"
#include "core/settings/configuration.h"
#include "platform/qt/qt_painter_device.h"
#include "plotlib/metafile_driver.h"
#include "plotlib/printer_driver.h"
#include "plotlib/qt/message_window.h"
#include "plotlib/qt/monitor_window.h"
#include "plotlib/qt/qt_printer_backend.h"

namespace kalviro {

namespace {

// Metafile texts are measured as on the 96-dpi reference screen of every
// metafile.
constexpr int kReferenceDotsPerMetre = 3780;

}  // namespace

QtPlotLibrary::QtPlotLibrary(AppState& state, UserInteraction& ui, ProgramStarter* starter)
    : state_(state),
      windows_(std::make_unique<QtMonitorWindowSystem>()),
      printer_(std::make_unique<QtPrinterBackend>()),
      referenceImage_(1, 1, QImage::Format_RGB32),
      library_(messages_) {
  messages_.setListener([this](std::string_view line) {
    // The first line creates the window in the language current at that moment. Turning off
    // delete-on-close makes closing only hide the window, which the next line reuses.
    if (!messageWindow_) {
      messageWindow_ = new PlotMessageWindow(state_.language() == Language::German);
      messageWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    messageWindow_->append(line);
  });

  std::string folder = userConfigFolder();
  // Falls back to the program's folder when no user configuration folder is known.
  if (folder.empty()) folder = state.programFolder;
  auto monitor = std::make_unique<MonitorDriver>(library_, *windows_, folder, starter);
  // Keeps a plain pointer to the monitor driver before its ownership moves into the library.
  monitor_ = monitor.get();
  library_.setMonitorLevels(monitor_);
  library_.setDriver(kMonitorDevice, std::move(monitor));

  library_.setDriver(kPrinterDevice, std::make_unique<PrinterDriver>(library_, PrinterDriverServices{
                                                                                   printer_.get(), &state, &ui}));

  // 96 dots per inch is 96 / 0.0254, about 3779.5 dots per metre, rounded to 3780.
  referenceImage_.setDotsPerMeterX(kReferenceDotsPerMetre);
  referenceImage_.setDotsPerMeterY(kReferenceDotsPerMetre);
  reference_ = std::make_unique<QtPainterDevice>(&referenceImage_);
  MetafileDriverServices metafiles;
  metafiles.state = &state;
  metafiles.ui = &ui;
  metafiles.reference = reference_.get();
  metafiles.faceAvailable = qtFaceAvailable;
  auto [blackWhite, colour] = makeMetafileDrivers(library_, metafiles);
  library_.setDriver(kMetafileBlackWhiteDevice, std::move(blackWhite));
  library_.setDriver(kMetafileColourDevice, std::move(colour));
}

PlotMessageWindow* QtPlotLibrary::messageWindow() const { return messageWindow_.data(); }

QtPlotLibrary::~QtPlotLibrary() {
  // The listener is cleared first so that no line creates a window during teardown. The monitor
  // levels are unhooked before the members are destroyed.
  messages_.setListener({});
  library_.setMonitorLevels(nullptr);
  delete messageWindow_.data();
}

}  // namespace kalviro
