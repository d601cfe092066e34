#pragma once
// Export of the admittance matrix the dialog shows: a text file (".adm",
// the screen texts in a fixed-width listing) and a table file (".xls", a
// plain text file whose fields are divided by the character 20 decimal,
// the values in a fixed number format), in the current folder under the
// export name.  Both are written whole through a temporary file, so a
// failed write leaves an existing file as it was.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "matrix_tool/matrix_session.h"
#include "platform/file_replace.h"

namespace kalviro {

inline constexpr char kTableSeparator = '\x14';

// Fw.d of a 64-bit value, as writeF writes a 32-bit one.
std::string writeFixedDouble(double x, int w, int d);

// The lines of the two files, without line ends.
std::vector<std::string> admittanceTextLines(const MatrixSession& s);
std::vector<std::string> admittanceTableLines(const MatrixSession& s);

// A file that could not be opened for writing, and the system's error code
// (0 when unknown).
struct UnopenedFile {
  std::string path;
  int errorNumber = 0;
};

// Each writes its file under `path` from the session (writeMatrixFile).
bool YBUILDSFTXT(MatrixSession& s, const std::string& path, const FileReplaceOptions& replace = {},
                 std::vector<UnopenedFile>* unopened = nullptr);
bool YBUILDSFXLS(MatrixSession& s, const std::string& path, const FileReplaceOptions& replace = {},
                 std::vector<UnopenedFile>* unopened = nullptr);

// The Save button of the options: writes the files whose format is chosen
// and says "Data saved!" in the status pane after each complete file; the
// files that cannot be opened are told in one message at the end.
// Returns 2 (the options stay open).  `replace` reaches the file layer.
int YSFILE(MatrixSession& s, const FileReplaceOptions& replace = {});

// Asks whether the existing file `path` may be overwritten; Yes sets flag
// to 0.  Returns 1 for Yes, 2 for No.
int OVERWRITE(UserInteraction& ui, bool german, std::string_view path, std::int32_t& flag);
// The files cannot be opened for writing: one message naming each, those
// that failed for the same reason together, followed by the system's
// reason ("Already in use?" when it is not known).
void YSAVEERR(UserInteraction& ui, bool german, const std::vector<UnopenedFile>& files);

// A link named `path` is never written through: true after the message
// naming it, asked before any overwrite question.
bool refuseForeignFile(UserInteraction& ui, bool german, const std::string& path);

// Writes `lines` (CRLF after each) to `path`.  A file that cannot be
// opened is reported by YSAVEERR (or, with `unopened`, added there for the
// caller to report with the others), a write that fails after the open by
// a message with the file and the system's reason; false then, and an
// existing file is unchanged.
bool writeMatrixFile(UserInteraction& ui, bool german, const std::string& path, const std::vector<std::string>& lines,
                     const FileReplaceOptions& replace = {}, std::vector<UnopenedFile>* unopened = nullptr);

}  // namespace kalviro
