#pragma once
// The description file of a macro element, as far as loading a drawing
// needs it: which cells of the macro's rows hold its node names and its
// branch names.  The file is "macro/<NAME>.txt" beside the drawing or in the
// library folder; its sections begin with a line in brackets.  In the
// "[NODES]" section and in a "[BRANCHES]" section that follows it directly,
//   NAMEn=...    names NAME cell (n-1) div 3 rows below the head row,
//                column (n-1) mod 3 + 1, for n from 1 to 15;
//   STRINGm=...  names PARAM cell (m-1) div 8 rows below the head row,
//                column (m-1) mod 8 + 2, for m from 1 to 40.
// Other lines are ignored.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalviro {

// Far above any description a user writes: a few sections of short lines.
inline constexpr std::uint64_t kMaxMacroDescriptionBytes = 16ull * 1024 * 1024;

// One cell of the macro's rows, relative to its head row.
struct MacroCell {
  enum Column { Name, Param };
  Column kind = Name;
  std::int32_t rowOffset = 0;
  int column = 1;  // NAME 1..3, PARAM 2..9

  friend bool operator==(const MacroCell&, const MacroCell&) = default;
};

struct MacroDescription {
  std::vector<MacroCell> nodes;     // in file order
  std::vector<MacroCell> branches;  // in file order
};

// The node and branch cells named by the text of a description file (LF or
// CRLF lines, each taken with its first 80 columns).  The node section is
// the first line that contains "[NODES]" in any letter case; it ends at the
// next line beginning with "["; when that line contains "[BRANCHES]" in any
// letter case, the branch section follows up to the next such line.  The
// entries themselves are taken as they stand: "NAME" and "STRING" in
// capitals.  A text without a node section names nothing.
MacroDescription parseMacroDescription(std::string_view text);

// The content of the macro's description file: "macro/<name>.txt" first in
// the drawing's folder, then in the library folder, each path segment found
// in any letter case.  `macroName` is the macro's name as stored (trailing
// blanks are dropped; it is looked up in capitals, Windows-1252 converted to
// UTF-8 for the file system).  A name that is blank, or that could reach
// outside the macro folder (a separator, "." or "..", a NUL), names no
// file.  An empty drawing folder or library folder is not searched.
// Nothing when no file can be read; a file larger than
// kMaxMacroDescriptionBytes counts as unreadable (it is refused before it
// is read).  Throws std::bad_alloc when a file that may be read does not
// fit in memory, so that the drawing's reader reports it.
std::optional<std::string> readMacroDescriptionFile(std::string_view macroName,
                                                    const std::filesystem::path& drawingFolder,
                                                    const std::filesystem::path& libraryFolder);

}  // namespace kalviro
