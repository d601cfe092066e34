#pragma once
// The element library dialog without its widgets: the state of one opening
// of the dialog and every button's action.  The dialog works on the element
// whose data dialog opened it, seen through LibraryElement; it asks the user
// through UserInteraction (messages, the file dialog of the import) and
// LibraryDialogs (its own small dialogs), so that tests drive it with
// fakes and the widgets (qt/library_dialog.h) only show its state.
//
// The library file is read afresh by every operation and every change is
// written as a whole new file beside the library that then replaces it in
// one step; a failure leaves the library and its backup as they were.
//
// Button actions return 2 (the dialog stays) or 0 (it closes); they keep
// the system's routine names.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "element_data/library/library_records.h"
#include "element_data/library/library_texts.h"
#include "element_data/library/library_tree.h"
#include "platform/file_backup.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

// F1 in the library dialogs.
inline constexpr int kLibraryHelpTopic = 2000;

struct AppState;
class HelpService;
class LibraryController;

// The element whose data dialog opened the library, sheet by sheet: row s
// of an entry holds sheet s of the dialog, whichever page of the element
// that sheet shows.  For most kinds sheet s shows page s; a protection
// relay's six sheets show pages 1, 2, the page of its protection type, 6, 7
// and 8, and a line that shows only its first page and its reliability
// page shows page 7 on its second sheet.
class LibraryElement {
 public:
  virtual ~LibraryElement() = default;

  virtual std::int32_t kind() const = 0;
  // The rows of an entry stored from it: PAGES_PER_TYPE of its kind.
  virtual int rowCount() const = 0;
  // The dialog's sheets; rows beyond them are not loaded.
  virtual int sheetCount() const = 0;
  // Row s as it is stored: the edit texts of sheet s.  A row beyond the
  // sheets holds the element's page s as the dialog holds it (blank where a
  // kind has no such row to give).
  virtual LibraryRow rowTexts(int s) const = 0;
  // Puts row s of an entry into the edit texts of sheet s and shows them.
  // Loading a row may change which page a later sheet shows (a protection
  // relay's type), so rows are loaded in order.
  virtual void loadRow(int s, const LibraryRow& row) = 0;

 protected:
  LibraryElement() = default;
  LibraryElement(const LibraryElement&) = default;
  LibraryElement& operator=(const LibraryElement&) = default;
};

// The rows of an entry as the sheets of its kind's dialog take them, row s
// for sheet s.  Earlier versions of this program stored a protection
// relay's eight pages in page order; such an entry is told by its rows 7
// and 8, which then hold the channel names of pages 7 and 8 (an entry
// stored by sheet leaves them blank: a relay has six sheets), and comes
// back as pages 1, 2, the page of the protection type in its row 2, 6, 7
// and 8.  Every other entry is taken as it stands.
std::vector<LibraryRow> rowsBySheet(const LibraryRecord& record);

// What the add dialog gives back: the name as typed (Windows-1252, at most
// 33 characters; the entry keeps the first 30) and the choice "behind".
struct NewEntryRequest {
  std::string name;
  bool behind = true;
};

// What the folder dialog offers: with an empty list only the name; with an
// element entry selected a folder above it; with a folder selected a folder
// below, inside or outside it.
enum class FolderDialogKind { EmptyList, AboveEntry, BelowFolder };
struct FolderDialogSetup {
  FolderDialogKind kind = FolderDialogKind::EmptyList;
  LibraryItem selected;
};
struct FolderRequest {
  std::string name;  // Windows-1252, at most 33 characters; the folder keeps the first 30
  bool inside = false;
};

// The other library of an import: its items of the current kind as the
// import dialog lists them, the record of each, and the import dialog's
// selection (1 = the first item, 0 = none).
struct LibraryImport {
  std::string path;  // native
  LibraryList items;
  std::vector<LibraryRecord> records;
  int selection = 1;
  // The library dialog's selected item when the import dialog opened.
  LibraryItem insertBehind;
};

// The library's own small dialogs.  Each is modal and gives back nothing
// when cancelled.
class LibraryDialogs {
 public:
  virtual ~LibraryDialogs() = default;
  // The add dialog: an empty name field, the radio buttons with `behind`
  // chosen, and the selected item's name.
  virtual std::optional<NewEntryRequest> askNewEntry(const LibraryItem& selected, bool behind) = 0;
  // The rename dialog, pre-filled with the item's name: the new name
  // (Windows-1252, at most 33 characters).
  virtual std::optional<std::string> askNewName(const LibraryItem& item) = 0;
  virtual std::optional<FolderRequest> askFolder(const FolderDialogSetup& setup) = 0;
  // The import dialog, until the user closes it; its copy button runs
  // controller.ELEM_COPY(import), and the library dialog underneath shows
  // the changed tree.
  virtual void showImport(LibraryController& controller, LibraryImport& import) = 0;

 protected:
  LibraryDialogs() = default;
  LibraryDialogs(const LibraryDialogs&) = default;
  LibraryDialogs& operator=(const LibraryDialogs&) = default;
};

struct LibraryHooks {
  // Loading an entry into a macro runs this right after page 1, which names
  // the macro, is loaded: the macro dialog reads the macro's description
  // again and enables the fields it uses (GETMACROTEXT, ENABLEMACROFIELDS).
  // Filled by the macro data dialog; nothing happens while it is empty.
  std::function<void()> macroEntryLoaded;
};

// How the library reaches help and the disk; tests make the writes fail.
struct LibraryServices {
  HelpService* help = nullptr;
  // Every rewrite of the library and of the cut file.
  FileReplaceOptions write;
  // The backup at each reading, the restore, and the copy kept of a damaged
  // library: byte copies, which an outside program writing the library in
  // place cannot change.
  FileBackup files{.byteCopy = true};
};

class LibraryController {
 public:
  static constexpr int kClose = 0;
  static constexpr int kStay = 2;

  LibraryController(const AppState& state, UserInteraction& ui, LibraryElement& element,
                    LibraryDialogs& dialogs, LibraryHooks hooks = {}, LibraryServices services = {});

  // Opening: resets the state words and reads the library for the
  // element's kind (INITLIB).  A library missing from the default library
  // folder is made there first, empty.  False when the dialog is not to
  // open: the library is missing, cannot be read, is no library, or has
  // the older form and could not be converted; a message said why.
  bool open();
  // Closing, by "Exit", the window's close box or "Load": offers to put a
  // cut entry that waits for its paste back into the library, then writes
  // a change of the tree not yet written.
  void close();

  // What the dialog shows.
  std::int16_t kind() const { return kind_; }
  std::string caption() const;
  const LibraryList& items() const { return items_; }
  // 1..items().size(), 0 = nothing; a slot past the end is a blank item.
  int selection() const { return selection_; }
  const std::string& libraryPath() const { return libraryPath_; }
  const std::string& backupPath() const { return backupPath_; }
  // The cut entry's name and three blanks, blank when nothing waits.
  const LibraryItem& clipboardName() const { return clipboardName_; }
  const LibraryItem& clipboardText() const { return clipboardText_; }
  // The file that keeps the cut entry; empty before the first cut.
  const std::string& cutFile() const { return cutFile_; }
  bool cutEnabled() const { return cutEnabled_; }
  bool pasteEnabled() const { return pasteEnabled_; }
  // "Abort-recovery" is offered after a rewrite, and only when this opening
  // could make the backup it would copy back.
  bool restoreEnabled() const { return restoreEnabled_ && backupMade_; }
  // A change of the tree that is written when the dialog closes.
  bool changed() const { return changed_; }

  // The user's hand on the tree.
  void select(int slot);
  // A folder opened or closed in the view: its code becomes expanded and
  // open, or collapsed and closed, and is stored with the next rewrite.
  void setExpanded(int slot, bool expanded);

  int LOADLIB();
  int SAVELIB();
  int ADDLIB();
  int DELETELIB();
  int ELEM_AUS();
  int ELEM_IN();
  int ORD_IN();
  int ORD_DEL();
  int RENAMELIB();
  int IMPORT_ELEM();
  int WIEDERHER();
  int INPUTHLP13();
  // "Copy for Import" of the import dialog.
  int ELEM_COPY(LibraryImport& import);

 private:
  enum class WriteOutcome { Written, ProtectionKept, Failed };

  using RefusalMessage = std::string (*)(Language, std::string_view path, LibraryRefusal, std::string_view reason);

  // Where the program looks for the library by default and finds none (a
  // fresh installation), an empty library of the current form is made,
  // never over an existing file.  True when a library is there now.
  bool provideEmptyLibrary();
  bool INITLIB();
  // Reads a library file; nothing when it cannot be read or is no library,
  // after the user was told with `message`.
  std::optional<LibraryParse> readLibraryFile(const std::string& path, RefusalMessage message);
  // The library as it is now, for an operation that changes it.
  std::optional<LibraryContent> readForChange();
  WriteOutcome writeLibrary(const LibraryContent& content);
  WriteOutcome STRUC_SAVE(const LibraryContent& base);
  void restructure();
  void storeEntry(const LibraryItem& text);
  void addEntry(std::string_view name, bool behind);
  // Puts a pasted or imported entry into the tree by the paste placement
  // and, with its rows, into `content`; gives its new text.
  LibraryItem placeCopy(const LibraryItem& entry, const std::vector<LibraryRow>* rows, LibraryContent& content);
  void nameExistsNotice(const LibraryItem& item);
  std::vector<LibraryRow> elementRows() const;
  void loadEntry(const LibraryRecord& record);
  void clearClipboard();
  void openSelectedFolder();
  void clearClipboardIfSelected();
  bool writeCutFile(const std::vector<LibraryRecord>& records);
  void removeCutFile();
  void notice(LibraryTextNo no);
  void stop(std::string_view title, const std::string& text);
  // Whether the selected item is a folder at the deepest level the tree
  // code holds: then nothing can go inside it, and the user is told so.
  bool refusedAsTooDeep();

  const AppState& state_;
  UserInteraction& ui_;
  LibraryElement& element_;
  LibraryDialogs& dialogs_;
  LibraryHooks hooks_;
  LibraryServices services_;
  std::int16_t kind_ = 0;

  std::string libraryPath_;
  std::string backupPath_;
  LibraryList items_;
  int selection_ = 0;
  bool changed_ = false;
  bool cutEnabled_ = true;
  bool pasteEnabled_ = false;
  bool restoreEnabled_ = false;
  bool backupMade_ = false;
  LibraryItem clipboardText_;
  LibraryItem clipboardName_;
  // The cut entry's first record, which a paste puts back.
  std::optional<LibraryRecord> clipboardRecord_;
  std::string cutFile_;
};

}  // namespace kalviro
