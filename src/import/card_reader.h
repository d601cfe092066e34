#pragma once
// The import's card reader: GET_LINE hands the section readers and builders
// the deck card by card.  It hides comment lines ("$"), copies parameter
// lines ("@...=...") into the import macro, reads include files ("#NAME")
// in place of their cards, up to ten deep, strips end-of-line comments
// ("!") and refuses macro variables in data fields; a builder gives back
// the cards it looked at but does not take (pushBack).  GET_NETPATH reads the include search folders from
// the simulation program's own configuration file.
//
// What a deck may do is bounded: an include names a file below one of the
// search folders (subfolders allowed; an absolute path or ".." is refused),
// a file that is already being read cannot be included again (a loop), and
// no file is read beyond the bounds of import_state.h.  Lines are cut after
// column 100 and control characters become blanks; both are noted for the
// user where they touch data.
//
// Messages of the reader are German in every interface language, caption
// "KALVIRO-Import", stop icon, OK; only the one that asks the user to set
// the simulation program's path follows the interface language (German,
// else English), as the menu it names does.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_state.h"

namespace kalviro {

inline constexpr std::string_view kImportCaption = "KALVIRO-Import";
inline constexpr std::string_view kSimulationConfigName = "VASTRON.CFG";
// The simulation program's configuration is a few dozen short lines.
inline constexpr std::uint64_t kMaxSimulationConfigBytes = 1024 * 1024;

// Columns first..last (1-based, inclusive) of a card; the card is always
// kCardWidth wide.
std::string_view cardColumns(std::string_view card, int first, int last);
bool blankColumns(std::string_view card, int first, int last);

// A stop message of the import (German texts, "\r" between lines).
void importMessage(ImportRun& run, std::string_view text);

// A note for the user about the card in hand (or about the import as a
// whole when `aboutCard` is false): kept for the summary after the reading,
// prefixed with the file and line the card came from.  Returns the note as
// kept.
std::string addNote(ImportRun& run, std::string_view text, bool aboutCard = true);

// Opens the deck at `path` as the outermost input file.  False (with a
// message) when it cannot be read or is too large.
bool openDeck(ImportRun& run, const std::filesystem::path& path);
// The same for a deck already in memory, named `label` in notes.
void openDeckBytes(ImportRun& run, std::string label, std::string bytes);

// GET_LINE: 0 with the next card in st.card, 1 when reading cannot go on
// (importFailed is then set; the end of the deck has no message of its
// own but sets st.endOfDeck, every other cause shows its message first).
int GET_LINE(ImportRun& run);

// Gives the card in hand back: the next GET_LINE delivers it again.
void pushBack(ImportRun& run);
// Gives back cards read ahead, in the order read: the next GET_LINE
// delivers the first of them, and so on, before any further card.
void pushBack(ImportRun& run, const std::vector<PushedCard>& cards);

// ---- The include search folders -------------------------------------------

// What the simulation program's configuration says about the search
// folders, before its placeholders are replaced: the raw text of folder 1
// (the eighth line after "[Filename]") and of the entries of "[Path]".
struct SimulationConfigFolders {
  enum class Status { Read, Empty, Damaged };
  Status status = Status::Read;
  std::string folder1;
  std::vector<std::string> entries;  // at most kMaxSearchFolders - 1
};
SimulationConfigFolders parseSimulationConfig(std::string_view bytes);

// A raw entry as a native path: "INPUT_PATH" stands for `deckFolder`,
// "INSTALL_PATH" (when `installPlaceholder`) for `programFolder`; of the
// text behind a placeholder the first character (its backslash) is
// dropped.  An entry that stays relative is taken below `programFolder`,
// never below the current folder.  Both folders are native and end with
// "/".  Empty for a blank entry.
std::string searchFolderPath(std::string_view raw, std::string_view deckFolder, std::string_view programFolder,
                             bool installPlaceholder);

// GET_NETPATH: fills st.searchFolders from the configuration file beside
// the simulation program (found in any letter case); 0, or 1 after its
// message.  The deck's folder is searched last when no entry names it.
int GET_NETPATH(ImportRun& run);

// The include file named `name` (the card's text, upper case, ".MAC"
// completed; a backslash or "/" between subfolders) in the search folders, the
// first that holds it, each path segment found in any letter case; nothing
// when none does or the name is not safe.
std::optional<std::filesystem::path> findIncludeFile(const std::vector<std::string>& folders,
                                                     std::string_view name);

// Whether the file, its links resolved, lies below one of the search
// folders (their links resolved too): an include reached through a link
// that leads elsewhere is refused like an absolute name.
bool liesInSearchFolders(const std::filesystem::path& file, const std::vector<std::string>& folders);

// Whether an include name stays below the folder it is looked for in:
// relative, no "..", no drive, no control character.
bool includeNameIsSafe(std::string_view name);

}  // namespace kalviro
