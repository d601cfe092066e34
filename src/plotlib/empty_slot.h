#pragma once
// The drivers of the slots 4 to 16, which hold no device: every entry
// writes one line to the standard output, " FEHLER IN " with the entry's
// name (GRPL7, GRCOL10) and ": KEIN TREIBER VORHANDEN", German only and
// whatever the message settings say, and does nothing else: no argument is
// read or changed.

#include <string>

#include "plotlib/plot_driver.h"
#include "plotlib/plot_messages.h"

namespace kalviro {

class EmptySlotDriver final : public PlotDriver {
 public:
  EmptySlotDriver(int slot, PlotMessageOutput& messages) : slot_(slot), messages_(messages) {}

  // The line of the entry with base name `entry` ("GRPL") of `slot`.
  static std::string missingDriverLine(std::string_view entry, int slot);

  void open(float&, float&, int&) override { say("GRIN"); }
  // The open entry's second entry point: its line is the open entry's.
  void hold(float&, float&, int&) override { say("GRIN"); }
  void line(float, float, float, float, int) override { say("GRPL"); }
  void colour(int) override { say("GRCOL"); }
  void penWidth(float) override { say("GRPEN"); }
  void font(FixedText<20>&) override { say("GRFNT"); }
  void text(float, float, float, float, std::string_view) override { say("GRTXT"); }
  void textLength(std::string_view, int, float, float&) override { say("GRTLN"); }
  void nextPicture(float, float, const PlotEndText&) override { say("GRVS"); }
  void close(bool, float, float, const PlotEndText&) override { say("GREN"); }

 private:
  void say(std::string_view entry) { messages_.standardOutput(missingDriverLine(entry, slot_)); }

  int slot_;
  PlotMessageOutput& messages_;
};

}  // namespace kalviro
