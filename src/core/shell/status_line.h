#pragma once
// The mode cell of the status bar: the edit mode or the action under way in
// words.

#include "core/model/app_state.h"

namespace kalviro {

// Interface text `statusIndex` of the status group, cut to the 28
// characters of the cell, then shown.
void setStatusText(AppState& s, int statusIndex);

}  // namespace kalviro
