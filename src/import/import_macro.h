#pragma once
// What an import writes besides the drawing:
//
// - the import macro: every card the drawing cannot represent, collected
//   line by line (writeMacroLine and the refusals below) and written at the
//   end as the model file "macro/<NAME>.MAC" beside the deck, with its
//   description file "macro/<name>.txt" (MACROTXT) and the macro element
//   that carries it (ADD_MACRO);
// - the name file "<deck stem>.nam" beside the deck: the long names of the
//   deck's node and branch records (ADD_KNOTEN, ADD_ZWEIG), whose node
//   records also fill the work list MNODELIST.
//
// The macro name is a letter and five digits computed from the deck's path
// (importMacroName).  Its model file begins with a comment line naming the
// deck, so that a later import of the same deck replaces its own files and
// never another deck's whose name gives the same digits: that deck's files
// are left alone and the next free digits are taken.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/line_sink.h"
#include "import/import_state.h"

namespace kalviro {

// ---- Lines of the import macro ---------------------------------------------

// Every line written sets st.unconverted.
void writeMacroLine(ImportRun& run, std::string_view line);
// The card in hand, its 100 columns as they stand.
void refuseCard(ImportRun& run);
// The same after a comment line "$ NICHT UMGESETZT: <reason>"; the reason
// is also kept as a note for the user, naming the card's file and line.
void refuseCardWithNote(ImportRun& run, std::string_view reason);
// Cards that belong together (a transformer group), as they stand, after
// one such comment line and one note.
void refuseCardsWithNote(ImportRun& run, const std::vector<std::string>& cards, std::string_view reason);
// A continuation card of a machine block or a tap-changer card that is not
// converted: the note as its own line, then "$" and the card (the card in
// hand when none is given), so that the card is kept without standing
// alone in the model.
void keepCardAsComment(ImportRun& run, std::string_view noteLine);
void keepCardAsComment(ImportRun& run, std::string_view noteLine, std::string_view card);
// As keepCardAsComment, with the note "$ NICHT UMGESETZT: <reason>" and
// the reason kept for the user.
void keepCardAsCommentWithNote(ImportRun& run, std::string_view reason);
void keepCardAsCommentWithNote(ImportRun& run, std::string_view reason, std::string_view card);

// ---- The macro's name and files -----------------------------------------------

// The import macro name of a deck (native path): the first character of
// its file name, in its own case, and five digits: the sum over the
// characters from there up to the point of the file name's extension of
// position times character code (positions in the whole path, in its
// Windows-1252 form, from 1; 0 for a name without extension), divided by
// 10 until it has at most five digits.  A first character that cannot begin a macro name (blank,
// control, ".", a separator, or one of "#!$@") is replaced by "M".
std::string importMacroName(std::string_view deckPath);

// The first line of the model file of an import of the deck `deckFileName`
// (Windows-1252).
std::string importMacroOwnerLine(std::string_view deckFileName);

struct ImportMacroFiles {
  std::string name;                    // the macro name
  std::filesystem::path model;         // "<NAME>.MAC", the name in capitals
  std::filesystem::path description;   // "<name>.txt", the name as computed
};

// The files of this import's macro in `macroFolder`: those of `name` when
// they are free or this deck's own (the model file's first line is
// `ownerLine`), else of the next name whose digits are one higher (after
// 99999 comes 00000) that is.  Existing files are found in any letter
// case and keep their spelling.  Nothing when no name is free within a
// thousand tries.
std::optional<ImportMacroFiles> chooseImportMacroFiles(const std::filesystem::path& macroFolder,
                                                       std::string_view name, std::string_view ownerLine);

// A file the import writes beside the deck (the macro files, the name
// file): its lines, written only below the deck's folder.
LineSink importFileSink(const ImportRun& run, const std::filesystem::path& path, const std::vector<std::string>& lines);

// The description file's 17 lines.
const std::vector<std::string_view>& MACROTXT();

// ADD_MACRO: appends the macro element carrying `name` at two grid steps
// from the sheet's corner.  0, or 1 when the drawing would grow too large.
int ADD_MACRO(ImportRun& run, std::string_view name);

// ---- The name file and the node records -------------------------------------

// The name file of a deck: its path up to the point of the file name's
// extension, then ".nam" (appended when the name has no extension); an
// existing file of that name in another letter case is meant.
std::filesystem::path nameFilePath(std::string_view deckPath);

// One line of the name file for a record card: columns 71-78, two blanks,
// columns 8-60.
std::string nameFileLine(std::string_view card);

int ADD_KNOTEN(ImportRun& run);
int ADD_ZWEIG(ImportRun& run);

}  // namespace kalviro
