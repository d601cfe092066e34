#pragma once
// The coupled parallel line pair: two lines whose "Number of parallel
// lines" holds the same text that is no number (line_prepass.h finds
// them).  They are not written as line cards but as calls of the macro
// TKOPPEL, which models both as one T-equivalent circuit of six coupled
// phase conductors (system 1 the pair's first line in table order, system
// 2 the second).
//
// PARLINE1 runs before any run file: it checks the pair (branch names of
// at most 5 characters, equal lengths), counts the sections its fault
// locations divide it into, and writes TKOPPEL.MAC into the folder MACRO
// beside the network file.  PARLINE2 writes the call blocks into the line
// section when the run meets the pair's first line, one per section,
// followed by the fault branches of the fault locations on the pair.

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "export/common/export_run.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The lines of TKOPPEL.MAC: seven parameter lines, then its cards; with
// capacitances (`capacitances` true) 65 records, without 53 (no
// capacitance matrix).  The file holds no value of the drawing: every
// value is a parameter of the call.
std::vector<std::string> TKOPMAC(bool capacitances);

// The macro file of the run whose network file is `netPath`: the folder
// MACRO beside it, "TKOPPEL.MAC".
std::string coupledMacroPath(std::string_view netPath);

// PARLINE1, for the pair in state.exportWork.pairRow: the checks through
// the typed access (a too-long branch name or different lengths: a message
// and the data dialog on the field), the pair section count
// (exportWork.pairSectionCount: 1 without a fault location on the pair, 2
// for one distance, 3 for two), the macro file written anew (its folder
// created when missing).  False when the user cancelled a dialog, kept the
// file's write protection, or the file could not be written (reported);
// the run then stops.  CUR_ROW is left on a line of the pair.
bool PARLINE1(AppState& state, UserInteraction& ui, const FileReplaceOptions& replace = {});

// PARLINE2, with CUR_ROW on the pair's first line: both lines read and
// checked (a model other than T is warned about: the pair is a T circuit
// all the same; a sweep asked for on either line is refused), the call
// blocks of the sections, then the fault branches unless the mode is below
// 0.  The pair count becomes -2 whatever the outcome, so that the pair is
// written once; CUR_ROW is put back.  False when the run is to stop.
bool PARLINE2(ExportRun& run);

}  // namespace kalviro
