#pragma once
// The plot library as the running program has it: the library with its
// drivers on Qt (monitor windows, the default printer or a PDF file,
// black-and-white and colour metafiles, the empty slots), its lines on
// standard error and in a non-modal message window.  The program makes one
// and hands library() to the routines that plot.

#include <QImage>
#include <QPointer>
#include <memory>

#include "plotlib/monitor_driver.h"
#include "plotlib/plot_library.h"

class QWidget;

namespace kalviro {

struct AppState;
class UserInteraction;
class ProgramStarter;
class PlotMessageWindow;
class QtMonitorWindowSystem;
class QtPrinterBackend;
class QtPainterDevice;

class QtPlotLibrary {
 public:
  // `starter`: where a non-modal monitor wait is counted (may be null).
  QtPlotLibrary(AppState& state, UserInteraction& ui, ProgramStarter* starter);
  ~QtPlotLibrary();
  QtPlotLibrary(const QtPlotLibrary&) = delete;
  QtPlotLibrary& operator=(const QtPlotLibrary&) = delete;

  PlotLibrary& library() { return library_; }
  MonitorDriver& monitor() { return *monitor_; }
  QtMonitorWindowSystem& windows() { return *windows_; }
  PlotMessageOutput& messages() { return messages_; }
  // The message window, once a line has been shown.
  PlotMessageWindow* messageWindow() const;

 private:
  AppState& state_;
  PlotMessageOutput messages_;
  // What the drivers work on outlives the library that owns them.
  std::unique_ptr<QtMonitorWindowSystem> windows_;
  std::unique_ptr<QtPrinterBackend> printer_;
  QImage referenceImage_;
  std::unique_ptr<QtPainterDevice> reference_;
  PlotLibrary library_;
  MonitorDriver* monitor_ = nullptr;
  QPointer<PlotMessageWindow> messageWindow_;
};

}  // namespace kalviro
