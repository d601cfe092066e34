#pragma once
// The model of the fault arc in the controller section of the network
// file: when the run's fault lies on a busbar or a line whose fault data
// give an arc voltage, one controller block per faulted phase (three-phase
// network: R, S, T) or conductor (16.7 Hz railway network: U, V), each a
// fixed chain of controller elements set by four parameter lines: the
// fault's branch name, the arc voltage in kV, the nominal voltage and the
// integration time step.  German in every language.
//
// It reads the faulted element (exportWork.faultElementRow, a busbar or a
// line, recorded by the run-control writer), the number of fault locations
// of the drawing, and from faultScenario the first fault's type, faulted
// phases and branch name.

#include <cstdint>
#include <string_view>

#include "export/common/export_run.h"

namespace kalviro {

// LIBO_REG: writes the comment "$--- Lichtbogennachbildung" and the blocks
// into run.writer when the drawing has a fault location, a faulted element
// is recorded and its arc voltage (fault page, parameter 6) is above 0;
// nothing otherwise.  The blocks: R, S, T (railway U, V) for a fault type
// beginning with "ABC" or "RST"; otherwise one per faulted phase field
// that is not blank, the first then the second (a two-phase fault in its
// cyclic order R-S, S-T, T-R; a single-phase fault only has the second).
// 0: go on; 1: stop the run (a cancelled data dialog, a faulted element
// that is neither busbar nor line, or a value the block cannot hold, told
// by a message).  CUR_ROW is left on the faulted element.
std::int32_t LIBO_REG(ExportRun& run);

// LIBO_DAT: one block for `phase` ("R", "S", "T", "U" or "V"), with the
// #AMP text (12 characters), the #UNL text (6, as typed) and the #TSTEP
// text (12).  Reads the fault's branch name and the railway flag itself.
void LIBO_DAT(ExportRun& run, std::string_view amp, std::string_view unl, char phase, std::string_view tstep);

// The section writer of NetworkSections::arcModel: false stops the run.
bool arcModelBlock(ExportRun& run);

}  // namespace kalviro
