#pragma once
// Whether the drawing in memory differs from its file, and the stamp that
// decides whether the result tables the calculation programs leave beside
// the drawing still belong to it.

#include <optional>
#include <string_view>

#include "core/model/app_state.h"

namespace kalviro {

// Marks the drawing modified, in this order: saved flag 0; result stamp
// above every real date, so that no result table counts as current until
// the next save or load; "*" in the caption (shown again through the
// caption hook); and, when the drawing holds a meter that is not deleted,
// one full redraw, because the meter boxes must drop the values of the
// tables that have just stopped counting.
void UNSAVED(AppState& state);

// After the drawing file was written: no unsaved changes, the stamp of the
// written file, the caption without its mark (shown again).
void markSaved(AppState& state, ResultStamp stamp);

// Local date (YYYYMMDD) and time (HHMMSS) of a file's last modification,
// whole seconds; nothing when the file cannot be looked at.  The drawing
// file after a save or load and every result table are stamped by this one
// conversion, so that ResultStamp::isCurrent compares like with like.
std::optional<ResultStamp> fileResultStamp(std::string_view path);

}  // namespace kalviro
