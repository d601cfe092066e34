#include "editor/connection/macro_terminal_cache.h"

#include <new>

#include "text/fixed_record.h"
#include "text/paths.h"

namespace kalviro {

MacroTerminalCache::FolderWatch MacroTerminalCache::watch(const std::filesystem::path& folder,
                                                          const FolderWatch& before) {
  FolderWatch w;
  w.folder = folder;
  if (folder.empty()) return w;
  w.stamp = fileStampOf(folder);
  if (!w.stamp) return w;
  // The folder's entries are listed again only when they may have changed.
  w.macroFolder = (before.folder == folder && before.stamp == w.stamp) ? before.macroFolder
                                                                        : findCaseInsensitive(folder, "macro");
  if (w.macroFolder) w.macroStamp = fileStampOf(*w.macroFolder);
  return w;
}

bool MacroTerminalCache::update(std::string_view drawingPath, std::string_view libraryFolder) {
  const bool lookUp = drawingPath.find('.') != std::string_view::npos;
  FolderWatch drawing;
  FolderWatch library;
  if (lookUp) {
    std::filesystem::path folder{std::string(folderOf(drawingPath, PathSource::Native))};
    // A drawing path without a folder names a file in the working folder.
    if (folder.empty()) folder = ".";
    drawing = watch(folder, drawing_);
    library = watch(std::filesystem::path{std::string(trimRight(libraryFolder))}, library_);
  }
  if (!started_ || lookUp != lookUp_ || !(drawing == drawing_) || !(library == library_)) {
    started_ = true;
    lookUp_ = lookUp;
    drawing_ = std::move(drawing);
    library_ = std::move(library);
    entries_.clear();
    return true;
  }
  bool changed = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    bool same = true;
    for (std::size_t i = 0; i < it->second.files.size() && same; ++i)
      same = fileStampOf(it->second.files[i]) == it->second.stamps[i];
    if (same) {
      ++it;
    } else {
      it = entries_.erase(it);
      changed = true;
    }
  }
  return changed;
}

MacroTerminalCache::Entry MacroTerminalCache::load(std::string_view name) const {
  Entry e;
  if (!lookUp_) return e;
  e.files = macroDescriptionCandidates(name, drawing_.folder, library_.folder);
  // Stamped before reading: a change while reading shows at the next update.
  for (const auto& f : e.files) e.stamps.push_back(fileStampOf(f));
  if (e.files.empty()) return e;
  ++filesRead_;
  if (const auto text = readFirstMacroDescription(e.files)) e.terminals = parseMacroTerminals(*text);
  return e;
}

const std::vector<MacroTerminal>& MacroTerminalCache::terminalsOf(const Param6& name) {
  static const std::vector<MacroTerminal> kNone;
  const std::string key = upperAscii(name.trimmed());
  if (key.empty() || macroNameReachesOutside(key)) return kNone;
  try {
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(key, load(key)).first;
    return it->second.terminals;
  } catch (const std::bad_alloc&) {
    // Without memory for its description the macro has no terminals now;
    // the next call tries again.
    return kNone;
  }
}

}  // namespace kalviro
