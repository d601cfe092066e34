#pragma once
// A plot library with a recording device in slot 1 (or any slot): every
// driver entry is kept as it was called, texts are measured by a fixed rule
// (half the height per character), and the library's lines are collected.

#include <string>
#include <vector>

#include "plotlib/plot_library.h"

namespace kalviro::testing_support {

struct DriverCall {
  std::string entry = {};  // "open", "line", "colour", "font", "text", "close", ...
  float xa = 0, ya = 0, xb = 0, yb = 0;
  int code = 0;
  float height = 0, angle = 0;
  std::string text = {};
  bool wait = false;
};

class RecordingDriver : public PlotDriver {
 public:
  float width = 35.0f;
  float height = 35.0f;
  int colours = 15;
  bool knowsFaces = true;
  std::vector<DriverCall> calls;

  void open(float& w, float& h, int& n) override {
    calls.push_back({.entry = "open"});
    w = width;
    h = height;
    n = colours;
  }
  void line(float xa, float ya, float xb, float yb, int code) override {
    calls.push_back({.entry = "line", .xa = xa, .ya = ya, .xb = xb, .yb = yb, .code = code});
  }
  void colour(int index) override { calls.push_back({.entry = "colour", .code = index}); }
  void penWidth(float w) override { calls.push_back({.entry = "pen", .xa = w}); }
  void font(FixedText<20>& name) override {
    calls.push_back({.entry = "font", .text = name.str()});
    if (!knowsFaces) name.clear();
  }
  void text(float x, float y, float h, float angle, std::string_view t) override {
    calls.push_back({.entry = "text", .xa = x, .ya = y, .height = h, .angle = angle, .text = std::string(t)});
  }
  // Half the height per character, switches included.
  void textLength(std::string_view t, int n, float h, float& length) override {
    calls.push_back({.entry = "textLength", .code = n, .height = h, .text = std::string(t)});
    length = static_cast<float>(n) * h * 0.5f;
  }
  void nextPicture(float, float, const PlotEndText& t) override { calls.push_back({.entry = "next", .text = t.str()}); }
  void close(bool wait, float xmax, float ymax, const PlotEndText& t) override {
    calls.push_back({.entry = "close", .xa = xmax, .ya = ymax, .text = t.str(), .wait = wait});
  }

  std::vector<DriverCall> of(const std::string& entry) const {
    std::vector<DriverCall> out;
    for (const DriverCall& c : calls)
      if (c.entry == entry) out.push_back(c);
    return out;
  }
};

struct PlotFixture {
  PlotMessageOutput output{false};
  PlotLibrary lib{output};
  RecordingDriver* driver = nullptr;
  std::vector<std::string> lines;

  explicit PlotFixture(int slot = kMonitorDevice) {
    auto d = std::make_unique<RecordingDriver>();
    driver = d.get();
    lib.setDriver(slot, std::move(d));
    output.setListener([this](std::string_view line) { lines.emplace_back(line); });
  }

  // Opens `slot` in English and clears what the open recorded.
  void open(int slot = kMonitorDevice) {
    lib.GRAFSYS(0, kMessagesEnglish);
    int device = slot;
    lib.GINIT1(device);
    driver->calls.clear();
  }
};

}  // namespace kalviro::testing_support
