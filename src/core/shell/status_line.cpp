/*
 * Puts a status-group interface text into the mode cell, then notifies the window.
 */
#include "core/shell/status_line.h"

namespace kalviro {

void setStatusText(AppState& s, int statusIndex) {
  s.status.modeText = FixedText<28>::truncated(trimRight(s.texts.status(statusIndex)));
  s.hooks.notifyStatus();
}

}  // namespace kalviro
