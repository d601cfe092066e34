#pragma once
// The result files of the triangular factorisation tool, written by the
// Save button of its options (DSFILE) into the current folder under the
// result name: a text file (".fkt", the elimination steps as framed
// equations, then the results) and a table file (".xls", a plain text file
// whose fields TABLE_SEPARATOR divides).  The load flow writes the steps of
// iteration 1 and the node voltages of the first and the last iteration,
// the short circuit its steps and the currents at the fault node.

#include <string>
#include <vector>

#include "matrix_tool/triangularisation.h"
#include "platform/file_replace.h"

namespace kalviro {

// The lines of the four files, without line ends.
std::vector<std::string> loadFlowTextLines(const Triangularisation& t);
std::vector<std::string> loadFlowTableLines(const Triangularisation& t);
std::vector<std::string> shortCircuitTextLines(const Triangularisation& t);
std::vector<std::string> shortCircuitTableLines(const Triangularisation& t);

// Writes the files of the chosen formats for the tool's mode, asking before
// an existing file is replaced, and says "Data saved!" after each complete
// one.  Nothing is written without complete results.  Returns 2.
int DSFILE(Triangularisation& t, const FileReplaceOptions& replace = {});

}  // namespace kalviro
