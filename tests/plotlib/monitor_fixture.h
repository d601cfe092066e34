#pragma once
// The monitor device on a scripted window system: windows are recorders,
// and while an end of picture waits, the user's steps queued beforehand run
// one by one until the wait is over (a wait that would never end fails the
// test instead of hanging it).

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "platform/recording_device.h"
#include "plotlib/monitor_driver.h"
#include "plotlib/plot_fixture.h"
#include "support/temp_dir.h"

namespace kalviro::testing_support {

class FakeWindows : public MonitorWindowSystem {
 public:
  struct FakeWindow {
    std::string title;
    WindowRect outer;
    bool modal = false;
    MonitorWindowEvents* events = nullptr;
    std::unique_ptr<RecordingDevice> surface = std::make_unique<RecordingDevice>();
    int refreshes = 0;
    bool focused = false;
  };

  std::map<Window, FakeWindow> windows;
  std::vector<std::string> created;  // titles, in order
  Size client{600, 400};
  // 0.025 cm per pixel: 40 pixels per cm.
  ScreenInfo screenInfo{{1000, 800}, {250, 200}, 32};
  ScreenSize screenPixels{1024, 768};
  std::set<std::string> faces{"ARIAL"};
  std::deque<std::function<void()>> user;
  int wakes = 0;

  Window createWindow(std::string_view title, const WindowRect& outer, bool modal,
                      MonitorWindowEvents& events) override {
    const Window id = next_++;
    FakeWindow& w = windows[id];
    w.title = std::string(title);
    w.outer = outer;
    w.modal = modal;
    w.events = &events;
    created.push_back(w.title);
    return id;
  }
  void destroyWindow(Window id) override { windows.erase(id); }
  DrawingDevice* surface(Window id) override {
    const auto it = windows.find(id);
    return it == windows.end() ? nullptr : it->second.surface.get();
  }
  Rect clientRect(Window) const override { return {0, 0, client.width, client.height}; }
  Rect clipBox(Window) const override { return {0, 0, client.width, client.height}; }
  ScreenInfo screen(Window) const override { return screenInfo; }
  ScreenSize screenSize() const override { return screenPixels; }
  WindowRect outerRect(Window id) const override { return windows.at(id).outer; }
  void refresh(Window id) override {
    if (windows.contains(id)) ++windows.at(id).refreshes;
  }
  void takeFocus(Window id) override {
    if (windows.contains(id)) windows.at(id).focused = true;
  }
  void waitUntil(const std::function<bool()>& done) override {
    while (!done()) {
      if (user.empty()) {
        ADD_FAILURE() << "the wait would never end";
        return;
      }
      const std::function<void()> step = user.front();
      user.pop_front();
      step();
    }
  }
  void wake() override { ++wakes; }
  bool faceAvailable(std::string_view face) const override { return faces.contains(std::string(face)); }
  void setCrossCursor(Window, bool) override {}

  RecordingDevice& surfaceOf(Window id) { return *windows.at(id).surface; }

 private:
  Window next_ = 1;
};

struct MonitorFixture {
  TempDir config;
  // The windows outlive the library, whose monitor driver closes them.
  FakeWindows windows;
  PlotMessageOutput output{false};
  PlotLibrary lib{output};
  MonitorDriver* monitor = nullptr;
  std::vector<std::string> lines;

  explicit MonitorFixture(ProgramStarter* starter = nullptr) {
    auto d = std::make_unique<MonitorDriver>(lib, windows, config.path().string() + "/", starter);
    monitor = d.get();
    lib.setMonitorLevels(monitor);
    lib.setDriver(kMonitorDevice, std::move(d));
    output.setListener([this](std::string_view line) { lines.emplace_back(line); });
    lib.GRAFSYS(0, kMessagesEnglish);
  }
  ~MonitorFixture() { lib.setMonitorLevels(nullptr); }

  int open() {
    int device = kMonitorDevice;
    lib.GINIT1(device);
    return device;
  }
  // The user closes the window of `level` with its close button.
  bool close(int level) { return monitor->closeRequested(monitor->levelWindow(level)); }
  RecordingDevice& surface(int level) { return windows.surfaceOf(monitor->levelWindow(level)); }
};

}  // namespace kalviro::testing_support
