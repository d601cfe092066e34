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
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/element_table.h"
#include "core/settings/ui_texts.h"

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

// A macro name that could reach outside the macro folder once it becomes a
// file name: one that holds a path separator ("/" or "\"), "..", a control
// byte (NUL included), or is "." alone.  Such a name is refused where it is
// typed or read; everywhere else it names no file, so its macro has no
// terminals.  Trailing blanks do not count.
bool macroNameReachesOutside(std::string_view name);

// The names of the live macros of `table` (PARAM 1 of their head rows,
// trailing blanks dropped) that could reach outside the macro folder, each
// once, in row order.
std::vector<std::string> macroNamesReachingOutside(const ElementTable& table);

// The warning shown once when a drawing holding such macros is opened
// (Windows-1252, "\r" between lines; control bytes shown as "?"): their
// files are not looked for until they are renamed.  German in German,
// English otherwise.
std::string macroNamesReachingOutsideNotice(const std::vector<std::string>& names, Language language);

// One terminal line of the [NODES] section:
//   NAME<k>=<dx>,<dy>[,PARAM<m>]    the node name is NAME cell k
//   STRING<k>=<dx>,<dy>[,PARAM<m>]  the node name is parameter text k
// The terminal lies dx grid steps right of and dy grid steps above the
// macro's point 2; PARAM<m> names the parameter that holds its nominal
// voltage text.
struct MacroTerminal {
  bool isString = false;
  std::int32_t number = 0;  // k
  MacroCell cell;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::optional<MacroCell> voltage;

  friend bool operator==(const MacroTerminal&, const MacroTerminal&) = default;
};

// A description has a handful of terminals; a file with more terminal lines
// than this is damaged or hostile, and the lines beyond are left out.
inline constexpr std::size_t kMaxMacroTerminals = 1024;

// The terminal lines of a description text in file order.  The section is
// found as parseMacroDescription finds it and ends at the next line
// beginning with "["; its lines are taken as they stand (each with its
// first 80 columns).  A line that is no terminal is skipped: a keyword not
// in capitals, no "=" or no "," after it, a number k that does not read or
// lies outside 1 to 15 (NAME) or 1 to 40 (STRING), an offset that does not
// read as an integer (an empty one is 0).  A PARAM<m> whose m does not read
// or lies outside 1 to 40 names no voltage.
std::vector<MacroTerminal> parseMacroTerminals(std::string_view text);

// The files that may hold the macro's description, in the order they are
// tried: "macro/<NAME>.txt" in the drawing's folder, then in the library
// folder, each path segment found in any letter case, each an existing
// regular file.  The name rules are those of readMacroDescriptionFile.
std::vector<std::filesystem::path> macroDescriptionCandidates(std::string_view macroName,
                                                              const std::filesystem::path& drawingFolder,
                                                              const std::filesystem::path& libraryFolder);

// The content of the first candidate that can be read; see
// readMacroDescriptionFile for the limits.
std::optional<std::string> readFirstMacroDescription(const std::vector<std::filesystem::path>& candidates);

// The content of the macro's description file: "macro/<name>.txt" first in
// the drawing's folder, then in the library folder, each path segment found
// in any letter case.  `macroName` is the macro's name as stored (trailing
// blanks are dropped; it is looked up in capitals, Windows-1252 converted to
// UTF-8 for the file system).  A name that is blank, or that could reach
// outside the macro folder (macroNameReachesOutside), names no file.  An empty drawing folder or library folder is not searched.
// Nothing when no file can be read; a file larger than
// kMaxMacroDescriptionBytes counts as unreadable (it is refused before it
// is read).  Throws std::bad_alloc when a file that may be read does not
// fit in memory, so that the drawing's reader reports it.
std::optional<std::string> readMacroDescriptionFile(std::string_view macroName,
                                                    const std::filesystem::path& drawingFolder,
                                                    const std::filesystem::path& libraryFolder);

// readMacroDescriptionFile for a command that looks at every macro of the
// drawing: each description is read once for the command, however many
// macros of its name there are.  A cache lives as long as one command, so
// that an edit of a description between two commands counts.
class MacroDescriptionCache {
 public:
  const std::optional<std::string>& read(std::string_view macroName, const std::filesystem::path& drawingFolder,
                                         const std::filesystem::path& libraryFolder);

 private:
  // By the folders and the name as the file is looked for (capitals,
  // trailing blanks dropped).
  std::map<std::string, std::optional<std::string>, std::less<>> texts_;
};

}  // namespace kalviro
