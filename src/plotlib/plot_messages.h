#pragma once
// Where the plot library's lines go.  Every message of the library is one
// line to its message unit (a positive unit number: unit 6 is the standard
// output, other units only when the caller connected them), and a few
// drivers write lines straight to the standard output.  On this platform
// the standard output of the library is standard error and, through the
// optional listener, the program's message window.  Lines are Windows-1252
// bytes as the library forms them.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kalviro {

class PlotMessageOutput {
 public:
  using Listener = std::function<void(std::string_view line)>;

  // Writes standard-output lines to standard error as UTF-8 when `echo`.
  explicit PlotMessageOutput(bool echo = true) : echo_(echo) {}

  // Unit 6 is always connected; others once connected.
  bool isConnected(int unit) const;
  // Lines written to `unit` go to `sink` from now on.
  void connect(int unit, Listener sink);
  void disconnect(int unit);

  // One line to a message unit; nothing for a unit that is not connected.
  void writeLine(int unit, std::string_view line);
  // One line to the standard output (unit 6), whatever unit the messages use.
  void standardOutput(std::string_view line);

  // Sees every standard-output line as well (the message window).
  void setListener(Listener listener) { listener_ = std::move(listener); }

 private:
  bool echo_;
  Listener listener_;
  std::map<int, Listener> units_;
};

// A text padded with blanks to `width` characters (never cut).
std::string paddedTo(std::string_view text, std::size_t width);

}  // namespace kalviro
