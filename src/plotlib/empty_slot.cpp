#include "plotlib/empty_slot.h"

namespace kalviro {

std::string EmptySlotDriver::missingDriverLine(std::string_view entry, int slot) {
  // The library's line form: one blank column, then the text, which itself
  // begins with a blank.
  return "  FEHLER IN " + std::string(entry) + std::to_string(slot) + ": KEIN TREIBER VORHANDEN";
}

}  // namespace kalviro
