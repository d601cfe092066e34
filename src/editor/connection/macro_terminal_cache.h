#pragma once
// The terminals of the macros of a drawing, read from their description
// files once and kept until a file or the folders holding them change.
//
// Whether something changed is told by modification times and sizes: of
// the drawing's folder and the library folder and of their "macro" folders
// (a description file appearing, vanishing or renamed changes these), and
// of every description file read.  A file rewritten within the same clock
// tick at the same size goes unnoticed until its folder or size changes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/files/macro_description.h"
#include "text/fixed_text.h"
#include "platform/file_stamp.h"

namespace kalviro {

class MacroTerminalCache {
 public:
  // Looks at the disk.  Macro files are looked for only when the drawing
  // path contains a "." (a drawing saved under a name): in the "macro"
  // folder beside the drawing, then in the one of the library folder.
  // True when the terminals of some macro may differ from what was handed
  // out before (always on the first call).
  bool update(std::string_view drawingPath, std::string_view libraryFolder);

  // The terminal lines of the macro whose name cell (PARAM 1 of its head
  // row) holds `name`, in file order; empty for a blank name, a name that
  // could reach outside the macro folder, and a macro without a readable
  // description.  The reference stays valid until the next update().
  const std::vector<MacroTerminal>& terminalsOf(const Param6& name);

  // Description files read so far (for tests of the caching).
  std::int64_t filesRead() const { return filesRead_; }

 private:
  struct Entry {
    std::vector<std::filesystem::path> files;
    std::vector<std::optional<FileStamp>> stamps;
    std::vector<MacroTerminal> terminals;
  };
  // A folder that may hold a "macro" folder, and that one as last found.
  struct FolderWatch {
    std::filesystem::path folder;
    std::optional<FileStamp> stamp;
    std::optional<std::filesystem::path> macroFolder;
    std::optional<FileStamp> macroStamp;
    bool operator==(const FolderWatch&) const = default;
  };

  static FolderWatch watch(const std::filesystem::path& folder, const FolderWatch& before);
  Entry load(std::string_view name) const;

  bool started_ = false;
  bool lookUp_ = false;
  FolderWatch drawing_;
  FolderWatch library_;
  std::unordered_map<std::string, Entry> entries_;  // by the name in capitals
  mutable std::int64_t filesRead_ = 0;
};

}  // namespace kalviro
