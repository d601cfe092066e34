#pragma once
// The texts of the element library dialogs: the numbers of the library's
// interface texts (UiTexts::library), the kind text of the captions, and
// the few messages the interface text list has no entry for (the library
// refused, a rewrite or restore that failed, the cut entry left on the
// clipboard), which exist in English, German and French.
//
// Every text is Windows-1252; a carriage return is a line break.  Paths in
// messages are native (UTF-8) and shown with their characters that have no
// Windows-1252 form replaced.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/ui_texts.h"

namespace kalviro {

// Positions in UiTexts::library.
enum LibraryTextNo : int {
  kLibTitle = 1,
  kLibGenerators = 2,
  kLibFeeders = 3,
  kLibTransformers2 = 4,
  kLibTransformers3 = 5,
  kLibLines = 6,
  kLibLoads = 7,
  kLibSerialImpedances = 8,
  kLibMotors = 9,
  kLibBreakers = 10,
  kLibInstrumentTransformers = 11,
  kLibLoadButton = 12,
  kLibSaveButton = 13,
  kLibAddButton = 14,
  kLibDeleteButton = 15,
  kLibMissing = 16,
  kLibStoreNameMissing = 17,
  kLibExistsOverwrite = 18,
  kLibNewEntryName = 19,
  kLibAddNameMissing = 20,
  kLibReallyDelete = 21,
  kLibElementNotFound = 22,
  kLibCutButton = 23,
  kLibPasteButton = 24,
  kLibFolderInsertButton = 25,
  kLibFolderDeleteButton = 26,
  kLibFolderAbove = 27,
  kLibFolderName = 28,
  kLibWarningFolder = 29,
  kLibFolderNotEmpty = 30,
  kLibWarningElement = 31,
  kLibCannotPaste = 32,
  kLibNotForStoring = 33,
  kLibNotForLoading = 34,
  kLibNotForDeletion = 35,
  kLibFolderBelow = 36,
  kLibSelection = 37,
  kLibRecovery = 38,
  kLibRejectAll = 39,
  kLibRestoreButton = 40,
  kLibFile = 41,
  kLibClipboard = 42,
  kLibNotForCutting = 43,
  kLibClipboardCleared = 44,
  kLibBefore = 45,
  kLibBehind = 46,
  kLibInsert = 47,
  kLibCopyForImport = 48,
  kLibNoLibrarySelected = 49,
  kLibSelectElement = 50,
  kLibInsertBehindSelection = 51,
  kLibInDestination = 52,
  kLibTheObject = 53,
  kLibReallyRename = 54,
  kLibGiveNewName = 55,
  kLibNoRenameSelection = 56,
  kLibRenameButton = 57,
  kLibProtectionRelay = 58,
  kLibInsideFolder = 59,
  kLibOutsideFolder = 60,
};

// A library text without its trailing blanks.
std::string libraryText(const UiTexts& texts, LibraryTextNo no);

// The kind text of the captions: "Generators", ..., "Macro" in every
// language, the library word for a kind without a text of its own.
std::string libraryKindText(const UiTexts& texts, std::int32_t kind);
// "Library - Generators".
std::string libraryCaption(const UiTexts& texts, std::int32_t kind);
// Title of the file dialog of the import.
std::string_view importFileDialogTitle(Language language);

// The title of the folder delete question, the same in every language.
inline constexpr std::string_view kFolderWarningTitle = "Warnung!";
// The import dialog's button and the macro's kind text, the same in every
// language.
inline constexpr std::string_view kImportButton = "Import";
inline constexpr std::string_view kMacroKindText = "Macro";

// Why a library cannot be used.
enum class LibraryRefusal {
  NotALibrary,  // neither a library of the current form nor entirely of the older one
  TooLarge,
  Unreadable,   // the system's reason is given
};

// "The library file\r<path>\rcannot be read: <why>.\rIt is left unchanged."
std::string libraryRefusedMessage(Language language, std::string_view path, LibraryRefusal why,
                                  std::string_view reason = {});
// The older form could not be converted because the user kept the file's
// write protection.
std::string oldFormProtectedMessage(Language language, std::string_view path);
// The read stopped at a damaged entry; the file as it was is kept as `copy`.
std::string damagedLibraryMessage(Language language, std::size_t entry, std::string_view copy);
// The first part alone, for a library chosen for import, which is only read.
std::string damagedImportMessage(Language language, std::size_t entry);
// The same, when that copy could not be made: the library is not used.
std::string damagedCopyFailedMessage(Language language, std::size_t entry, std::string_view copy,
                                     std::string_view reason);
// A rewrite that failed: the library stays as it was.
std::string libraryWriteFailedMessage(Language language, std::string_view reason);
// The restore copy failed: the library and the backup stay as they are.
std::string restoreFailedMessage(Language language, std::string_view reason);
// "Directory insert" inside a folder already at the deepest level the tree
// code can hold.
std::string folderTooDeepMessage(Language language, std::string_view name);
// A rename to a name that another item of the same sort has.
std::string nameInUseMessage(Language language, std::string_view name);
// The cut file could not be written: the entry stays in the library.
std::string cutFileFailedMessage(Language language, std::string_view file, std::string_view reason);
// Closing with a cut entry not pasted: put it back?
std::string cutWaitingQuestion(Language language, std::string_view name, std::string_view cutFile);
// The file chosen for an import cannot be read as a library.
std::string importRefusedMessage(Language language, std::string_view path, LibraryRefusal why,
                                 std::string_view reason = {});

}  // namespace kalviro
