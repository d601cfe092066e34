#pragma once
// What a meter box shows: one line per quantity selected for the result
// kind shown, each its label ("U=", "Ik\"=") completed with the meter's
// value from the current result table beside the drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "core/results/result_table.h"

namespace kalviro {

// The labels of the meter with head row h selected for `kind`, in box
// order: load flow "U=", "<=", "P=", "Q="; IEC "Ik\"=", "ip=", "Ib=",
// "Ik=", "Ika\"=", "Ith="; ANSI "Sk\"=", "Isym=", "Iint=", "Ipeek=",
// "Isym=", "Iint=" (the last two the branch's currents).
std::vector<std::string> meterBoxLabels(const ElementTable& t, std::int32_t h, ResultKind kind);

// The lines of the box of the meter with head row h for the result kind
// shown: its labels, each completed with its value (GETRESULT) when the
// kind's table is current and holds it; each line 35 characters,
// blank-padded.  No lines when no kind is shown.
std::vector<std::string> meterBoxLines(AppState& state, std::int32_t h);

}  // namespace kalviro
