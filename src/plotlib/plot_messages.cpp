/*
 * Routes library message lines. Unit 6 goes to standardOutput, which echoes the line to standard
 * error as UTF-8 when echo is on and passes the raw line to the listener. Any other unit reaches
 * only the sink that connect registered for it, and lines to an unconnected unit are dropped.
 */
#include "plotlib/plot_messages.h"

#include <cstdio>

#include "text/cp1252.h"
#include "plotlib/plot_state.h"

namespace kalviro {

bool PlotMessageOutput::isConnected(int unit) const {
  return unit == kStandardOutputUnit || units_.contains(unit);
}

void PlotMessageOutput::connect(int unit, Listener sink) {
  // Connecting unit 6 is ignored, so its lines always take the standard-output path.
  if (unit != kStandardOutputUnit) units_[unit] = std::move(sink);
}

void PlotMessageOutput::disconnect(int unit) { units_.erase(unit); }

void PlotMessageOutput::writeLine(int unit, std::string_view line) {
  if (unit == kStandardOutputUnit) {
    standardOutput(line);
    return;
  }
  const auto it = units_.find(unit);
  if (it != units_.end() && it->second) it->second(line);
}

void PlotMessageOutput::standardOutput(std::string_view line) {
  if (echo_) {
    const std::string text = cp1252ToUtf8(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  if (listener_) listener_(line);
}

std::string paddedTo(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

}  // namespace kalviro
