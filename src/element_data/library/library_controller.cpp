#include "element_data/library/library_controller.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/files/write_protection.h"
#include "core/model/app_state.h"
#include "core/settings/configuration.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/help.h"
#include "text/paths.h"
#include "element_data/dialog/page_plan.h"
#include "platform/bounded_read.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// The data dialog has eight sheets; an entry's further rows are not loaded.
constexpr int kDialogSheets = 8;
constexpr std::string_view kLibraryFilter = "*.lib";

std::string systemText(int code) { return std::error_code(code, std::generic_category()).message(); }

// A file of `folder` (empty: the current folder) found in any letter case,
// or the name as given when there is none yet.
std::string inFolder(const fs::path& folder, std::string_view name) {
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  if (std::optional<fs::path> found = findCaseInsensitive(dir, name)) return found->string();
  return (folder / std::string(name)).string();
}

fs::path folderOfFile(const std::string& path) { return fs::path(path).parent_path(); }

// Two names of one folder, however spelt ("a/b/", "a//b", "a/./b") or
// linked.
bool sameFolder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const auto normal = [](const std::string& p) {
    std::string n = fs::path(p).lexically_normal().string();
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return n;
  };
  std::error_code ec;
  return normal(a) == normal(b) || fs::equivalent(a, b, ec);
}

// Why a file could not be read, for libraryRefusedMessage and
// importRefusedMessage.
struct ReadFailure {
  LibraryRefusal why = LibraryRefusal::Unreadable;
  std::string reason;
};
ReadFailure readFailure(const BoundedRead& read) {
  switch (read.status) {
    case BoundedReadStatus::TooLarge: return {LibraryRefusal::TooLarge, {}};
    case BoundedReadStatus::OutOfMemory: return {LibraryRefusal::Unreadable, systemText(ENOMEM)};
    default: return {LibraryRefusal::Unreadable, systemText(read.errorNumber)};
  }
}

// A new empty file in `folder` named "KALVIRO-xxxxxx.ABL", where no other
// file has the name: two programs cutting at the same time never share it.
std::optional<std::string> createCutFile(const fs::path& folder, std::string& reason) {
  std::string pattern = ((folder.empty() ? fs::path(".") : folder) / "KALVIRO-XXXXXX.ABL").string();
  const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
  if (fd < 0) {
    reason = systemText(errno);
    return std::nullopt;
  }
  ::close(fd);
  return pattern;
}

// Names in values 2 to 9 and none in value 1: what a protection relay's
// channel-name pages (7 and 8) hold.
bool holdsChannelNames(const LibraryRow& row) {
  return row.param[0].isBlank() &&
         std::any_of(row.param.begin() + 1, row.param.end(), [](const Param6& v) { return !v.isBlank(); });
}

}  // namespace

std::vector<LibraryRow> rowsBySheet(const LibraryRecord& record) {
  const std::vector<LibraryRow>& rows = record.rows;
  // A relay has six sheets, so an entry stored by sheet has nothing to say
  // in its rows 7 and 8.  Earlier versions of this program stored a relay's
  // eight pages in page order, where rows 7 and 8 are the channel-name
  // pages; such an entry is read as the sheets would have shown it.
  if (record.kind != PRB || rows.size() < 8) return rows;
  const LibraryRow& row7 = rows[6];
  const LibraryRow& row8 = rows[7];
  const bool pageOrder = row7.param[0].isBlank() && row8.param[0].isBlank() &&
                         (holdsChannelNames(row7) || holdsChannelNames(row8));
  if (!pageOrder) return rows;
  const int type = relayModeOf(rows[1].param[5].view());
  return {rows[0], rows[1], rows[static_cast<std::size_t>(1 + type)], rows[5], rows[6], rows[7]};
}

LibraryController::LibraryController(const AppState& state, UserInteraction& ui, LibraryElement& element,
                                     LibraryDialogs& dialogs, LibraryHooks hooks, LibraryServices services)
    : state_(state),
      ui_(ui),
      element_(element),
      dialogs_(dialogs),
      hooks_(std::move(hooks)),
      services_(std::move(services)),
      kind_(static_cast<std::int16_t>(element.kind())) {}

std::string LibraryController::caption() const { return libraryCaption(state_.texts, kind_); }

void LibraryController::notice(LibraryTextNo no) {
  ui_.messageBox("", libraryText(state_.texts, no), MessageIcon::Exclamation, MessageButtons::Ok);
}

void LibraryController::stop(std::string_view title, const std::string& text) {
  ui_.messageBox(title, text, MessageIcon::Stop, MessageButtons::Ok);
}

bool LibraryController::refusedAsTooDeep() {
  const LibraryItem folder = slotItem(items_, selection_);
  if (!isFolderItem(folder) || holdsDeeper(folder)) return false;
  stop(libraryText(state_.texts, kLibTitle), folderTooDeepMessage(state_.language(), itemName(folder)));
  return true;
}

bool LibraryController::open() {
  changed_ = false;
  cutEnabled_ = true;
  pasteEnabled_ = false;
  restoreEnabled_ = false;
  backupMade_ = false;
  clearClipboard();
  items_.clear();
  selection_ = 0;

  const std::string title = libraryText(state_.texts, kLibTitle);
  libraryPath_ = inFolder(fs::path(state_.config.paths.libraryFolder), kLibraryFileName);
  std::error_code ec;
  if (!fs::exists(libraryPath_, ec) && !provideEmptyLibrary()) {
    stop(title, libraryText(state_.texts, kLibMissing));
    return false;
  }
  backupPath_ = inFolder(folderOfFile(libraryPath_), kLibraryBackupName);
  if (!INITLIB()) return false;
  selection_ = 1;
  return true;
}

bool LibraryController::provideEmptyLibrary() {
  if (!sameFolder(state_.config.paths.libraryFolder, defaultLibraryFolder(state_))) return false;
  std::error_code ec;
  fs::create_directories(folderOfFile(libraryPath_), ec);
  FileReplaceOptions newOnly = services_.write;
  newOnly.keepExisting = true;
  try {
    replaceFileAtomically(libraryPath_, formatLibrary({}, kVersionText), nullptr, newOnly);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Also when another program made one meanwhile.
  return fs::exists(libraryPath_, ec);
}

bool LibraryController::INITLIB() {
  const std::string title = libraryText(state_.texts, kLibTitle);
  const Language language = state_.language();
  items_.clear();
  // A damaged or foreign file is never converted: that would turn it into a
  // library of garbage.  It stays as it is, and so does the backup.
  std::optional<LibraryParse> read = readLibraryFile(libraryPath_, libraryRefusedMessage);
  if (!read) return false;
  LibraryParse& parse = *read;
  if (parse.damaged) {
    // What follows the damage is lost at the next rewrite; the file as it
    // is stays beside the library before anything is written.
    const std::string copy = libraryPath_ + ".damaged";
    const BackupResult kept = services_.files.keep(libraryPath_, copy);
    if (kept.failed()) {
      stop(title, damagedCopyFailedMessage(language, parse.damagedAtEntry, copy, kept.reason));
      return false;
    }
    ui_.messageBox(title, damagedLibraryMessage(language, parse.damagedAtEntry, copy), MessageIcon::Exclamation,
                   MessageButtons::Ok);
  }
  // The backup holds the library as it was before this reading, also
  // before a conversion.  Without it, "Abort-recovery" would copy back an
  // older backup, so it is not offered.
  backupMade_ = services_.files.keep(libraryPath_, backupPath_).outcome == BackupResult::Outcome::Kept;
  if (parse.form == LibraryForm::Old) {
    switch (writeLibrary(parse.content)) {
      case WriteOutcome::Written: break;
      case WriteOutcome::ProtectionKept:
        stop(title, oldFormProtectedMessage(language, libraryPath_));
        return false;
      case WriteOutcome::Failed: return false;
    }
  }
  items_ = listKind(parse.content, kind_);
  return true;
}

std::optional<LibraryParse> LibraryController::readLibraryFile(const std::string& path, RefusalMessage message) {
  const std::string title = libraryText(state_.texts, kLibTitle);
  const BoundedRead read = readFileBounded(path, kMaxLibraryBytes);
  if (!read.ok()) {
    const ReadFailure f = readFailure(read);
    stop(title, message(state_.language(), path, f.why, f.reason));
    return std::nullopt;
  }
  try {
    LibraryParse parse = parseLibrary(read.bytes);
    if (parse.form != LibraryForm::NotALibrary) return parse;
    stop(title, message(state_.language(), path, LibraryRefusal::NotALibrary, {}));
  } catch (const std::bad_alloc&) {
    stop(title, message(state_.language(), path, LibraryRefusal::Unreadable, systemText(ENOMEM)));
  }
  return std::nullopt;
}

std::optional<LibraryContent> LibraryController::readForChange() {
  std::optional<LibraryParse> read = readLibraryFile(libraryPath_, libraryRefusedMessage);
  if (!read) return std::nullopt;
  if (read->form == LibraryForm::Old) {
    // Replaced since the dialog read it by a library of the older form:
    // left alone until the dialog reads it again.
    stop(libraryText(state_.texts, kLibTitle),
         libraryRefusedMessage(state_.language(), libraryPath_, LibraryRefusal::NotALibrary));
    return std::nullopt;
  }
  return std::move(read->content);
}

LibraryController::WriteOutcome LibraryController::writeLibrary(const LibraryContent& content) {
  if (CHECKREADONLY(libraryPath_, ui_, state_.texts) == 1) return WriteOutcome::ProtectionKept;
  std::string error;
  try {
    // The library is the user's own file, like a drawing: one kept
    // elsewhere behind a link is rewritten there.
    FileReplaceOptions throughLinks = services_.write;
    throughLinks.followLinks = true;
    if (replaceFileAtomically(libraryPath_, formatLibrary(content, kVersionText), &error, throughLinks))
      return WriteOutcome::Written;
  } catch (const std::bad_alloc&) {
    error = systemText(ENOMEM);
  }
  stop(libraryText(state_.texts, kLibTitle), libraryWriteFailedMessage(state_.language(), error));
  return WriteOutcome::Failed;
}

LibraryController::WriteOutcome LibraryController::STRUC_SAVE(const LibraryContent& base) {
  WriteOutcome outcome = WriteOutcome::Failed;
  try {
    outcome = writeLibrary(rewriteKind(base, kind_, items_));
  } catch (const std::bad_alloc&) {
    stop(libraryText(state_.texts, kLibTitle), libraryWriteFailedMessage(state_.language(), systemText(ENOMEM)));
  }
  // A kept write protection counts as done, as the user decided; a failed
  // write leaves the change to be written when the dialog closes.
  if (outcome != WriteOutcome::Failed) {
    changed_ = false;
    restoreEnabled_ = true;
  }
  return outcome;
}

void LibraryController::restructure() {
  if (std::optional<LibraryContent> content = readForChange()) STRUC_SAVE(*content);
}

std::vector<LibraryRow> LibraryController::elementRows() const {
  std::vector<LibraryRow> rows;
  for (int s = 1; s <= element_.rowCount(); ++s) rows.push_back(element_.rowTexts(s));
  // A line's length belongs to the line drawn, never to a type of line.
  if (kind_ == LIN && !rows.empty()) rows.front().param[0].clear();
  return rows;
}

void LibraryController::loadEntry(const LibraryRecord& record) {
  const std::vector<LibraryRow> rows = rowsBySheet(record);
  const int sheets = std::min({static_cast<int>(rows.size()), element_.sheetCount(), kDialogSheets});
  for (int s = 1; s <= sheets; ++s) {
    LibraryRow row = rows[static_cast<std::size_t>(s - 1)];
    if (kind_ == LIN && s == 1) row.param[0] = element_.rowTexts(1).param[0];
    // A parameter marked with the character 128 stands for no value.
    for (Param6& v : row.param)
      if (static_cast<unsigned char>(v[0]) == 0x80) v.clear();
    element_.loadRow(s, row);
    if (kind_ == MAC && s == 1 && hooks_.macroEntryLoaded) hooks_.macroEntryLoaded();
  }
}

void LibraryController::clearClipboard() {
  clipboardText_.clear();
  clipboardName_.clear();
  clipboardRecord_.reset();
  pasteEnabled_ = false;
  cutEnabled_ = true;
}

void LibraryController::clearClipboardIfSelected() {
  if (clipboardText_.isBlank() || slotItem(items_, selection_).view() != clipboardText_.view()) return;
  notice(kLibClipboardCleared);
  clearClipboard();
}

void LibraryController::openSelectedFolder() {
  LibraryItem& folder = items_[static_cast<std::size_t>(selection_ - 1)];
  folder = openedFolder(folder);
}

void LibraryController::select(int slot) {
  selection_ = (slot >= 0 && slot <= static_cast<int>(items_.size())) ? slot : 0;
}

void LibraryController::setExpanded(int slot, bool expanded) {
  if (slot < 1 || slot > static_cast<int>(items_.size())) return;
  LibraryItem& item = items_[static_cast<std::size_t>(slot - 1)];
  if (!isFolderItem(item)) return;
  item[1] = expanded ? 'E' : 'C';
  item[2] = expanded ? 'B' : 'A';
}

int LibraryController::LOADLIB() {
  if (selection_ == 0) return kStay;
  const LibraryItem item = slotItem(items_, selection_);
  if (isFolderItem(item)) {
    notice(kLibNotForLoading);
    return kStay;
  }
  const std::optional<LibraryContent> content = readForChange();
  if (!content) return kStay;
  const auto found = std::find_if(content->records.begin(), content->records.end(),
                                  [&](const LibraryRecord& r) { return sameEntry(r, kind_, item); });
  if (found != content->records.end()) loadEntry(*found);
  return kClose;
}

int LibraryController::SAVELIB() {
  const LibraryItem item = slotItem(items_, selection_);
  if (selection_ == 0 || isFolderItem(item)) {
    notice(kLibNotForStoring);
    return kStay;
  }
  storeEntry(item);
  return kStay;
}

void LibraryController::storeEntry(const LibraryItem& text) {
  const std::string title = libraryText(state_.texts, kLibTitle);
  if (text.isBlank()) {
    stop(title, libraryText(state_.texts, kLibStoreNameMissing));
    return;
  }
  std::optional<LibraryContent> content = readForChange();
  if (!content) return;
  bool found = false;
  for (LibraryRecord& r : content->records) {
    if (!sameEntry(r, kind_, text)) continue;
    found = true;
    const std::string question =
        std::string(trimRight(itemName(text))) + "\r" + libraryText(state_.texts, kLibExistsOverwrite);
    // The entry keeps its place, its tree code and its name.
    if (ui_.messageBox(title, question, MessageIcon::Stop, MessageButtons::YesNo) == MessageAnswer::Yes)
      r.rows = elementRows();
  }
  if (!found) content->records.push_back(LibraryRecord{kind_, text, elementRows()});
  clearClipboardIfSelected();
  writeLibrary(*content);
}

int LibraryController::ADDLIB() {
  const std::string title = libraryText(state_.texts, kLibTitle);
  bool behind = true;
  std::optional<NewEntryRequest> request;
  for (;;) {
    request = dialogs_.askNewEntry(slotItem(items_, selection_), behind);
    if (!request) break;
    behind = request->behind;
    if (trimmedLength(request->name) != 0) break;
    stop(title, libraryText(state_.texts, kLibAddNameMissing));
  }
  if (request) addEntry(request->name, behind);
  if (selection_ == 0) selection_ = 1;
  return kStay;
}

void LibraryController::addEntry(std::string_view name, bool behind) {
  // The entry keeps the first 30 characters of the name; that is the name
  // an existing entry is looked for under.
  LibraryItem text = makeItem("AEC", name);
  std::optional<LibraryContent> content = readForChange();
  if (!content) return;
  const auto existing = std::find_if(content->records.begin(), content->records.end(),
                                     [&](const LibraryRecord& r) { return sameEntry(r, kind_, text); });
  if (existing != content->records.end()) {
    storeEntry(existing->text);
    return;
  }
  const LibraryList before = items_;
  const int selectionBefore = selection_;
  const int n = static_cast<int>(items_.size());
  if (items_.empty()) {
    text[1] = 'C';
    items_.push_back(text);
    selection_ = 1;
  } else if (selection_ >= 1 && selection_ <= n) {
    const NewEntryPlace place = placeNewEntry(items_, selection_, behind);
    if (place.depth != slotItem(items_, selection_)[0] && refusedAsTooDeep()) return;
    text[0] = place.depth;
    insertBehind(items_, place.at - 1, text);
    selection_ = std::max(place.selection, 1);
  } else {
    // Nothing selected: the entry goes to the end, on the top level.
    insertBehind(items_, n, text);
    selection_ = n;
  }
  content->records.push_back(LibraryRecord{kind_, text, elementRows()});
  clearClipboardIfSelected();
  // A tree that names an entry the file does not hold would lose it at the
  // next rewrite: without the write, the tree stays as it was.
  if (STRUC_SAVE(*content) != WriteOutcome::Written) {
    items_ = before;
    selection_ = selectionBefore;
  }
}

int LibraryController::DELETELIB() {
  if (selection_ == 0) return kStay;
  const std::string title = libraryText(state_.texts, kLibTitle);
  const LibraryItem item = slotItem(items_, selection_);
  if (isFolderItem(item)) {
    notice(kLibNotForDeletion);
    return kStay;
  }
  const std::string name(trimRight(itemName(item)));
  if (ui_.messageBox(title, name + "\r" + libraryText(state_.texts, kLibReallyDelete), MessageIcon::Stop,
                     MessageButtons::YesNo) != MessageAnswer::Yes)
    return kStay;
  std::optional<LibraryContent> content = readForChange();
  if (!content) return kStay;
  if (std::erase_if(content->records, [&](const LibraryRecord& r) { return sameEntry(r, kind_, item); }) == 0) {
    stop(title, name + "\r" + libraryText(state_.texts, kLibElementNotFound));
    return kStay;
  }
  if (item.view() == clipboardText_.view()) clearClipboard();
  removeSlot(items_, selection_);
  selection_ = std::max(selection_ - 1, 1);
  // One rewrite takes the entry out of the file and the tree's change in.
  STRUC_SAVE(*content);
  return kStay;
}

bool LibraryController::writeCutFile(const std::vector<LibraryRecord>& records) {
  const std::string title = libraryText(state_.texts, kLibTitle);
  std::string reason;
  bool created = false;
  if (cutFile_.empty()) {
    const fs::path folder = folderOfFile(libraryPath_);
    std::optional<std::string> made = createCutFile(folder, reason);
    if (!made) {
      stop(title, cutFileFailedMessage(state_.language(), (folder / "KALVIRO-*.ABL").string(), reason));
      return false;
    }
    cutFile_ = std::move(*made);
    created = true;
  }
  if (!replaceFileAtomically(cutFile_, formatEntryRecords(records), &reason, services_.write)) {
    stop(title, cutFileFailedMessage(state_.language(), cutFile_, reason));
    if (created) removeCutFile();
    return false;
  }
  return true;
}

void LibraryController::removeCutFile() {
  std::error_code ec;
  if (!cutFile_.empty()) fs::remove(cutFile_, ec);
  cutFile_.clear();
}

int LibraryController::ELEM_AUS() {
  // Set on every press: the tree is written when the dialog closes.
  changed_ = true;
  if (selection_ == 0) return kStay;
  const LibraryItem item = slotItem(items_, selection_);
  if (!isEntryItem(item)) {
    notice(kLibNotForCutting);
    return kStay;
  }
  std::optional<LibraryContent> content = readForChange();
  if (!content) return kStay;
  std::vector<LibraryRecord> cut;
  for (const LibraryRecord& r : content->records)
    if (r.kind == kind_ && r.text.view() == item.view()) cut.push_back(r);
  // The entry leaves the library only once the cut file holds it.
  if (!writeCutFile(cut)) return kStay;
  clipboardText_ = item;
  clipboardName_ = LibraryItem::truncated(itemName(item));
  clipboardRecord_.reset();
  if (!cut.empty()) clipboardRecord_ = cut.front();
  removeSlot(items_, selection_);
  cutEnabled_ = false;
  pasteEnabled_ = true;
  selection_ -= 1;
  STRUC_SAVE(*content);
  return kStay;
}

void LibraryController::nameExistsNotice(const LibraryItem& item) {
  const std::string text = libraryText(state_.texts, kLibWarningElement) + "\r\r   " +
                           std::string(trimRight(itemName(item))) + "\r\r" +
                           libraryText(state_.texts, kLibCannotPaste);
  ui_.messageBox("", text, MessageIcon::Exclamation, MessageButtons::Ok);
}

LibraryItem LibraryController::placeCopy(const LibraryItem& entry, const std::vector<LibraryRow>* rows,
                                         LibraryContent& content) {
  const PastePlace place = placePaste(items_, selection_, entry);
  if (place.openFolder) openSelectedFolder();
  insertBehind(items_, place.after, place.text);
  selection_ = place.selection;
  if (rows != nullptr) content.records.push_back(LibraryRecord{kind_, place.text, *rows});
  return place.text;
}

int LibraryController::ELEM_IN() {
  if (nameListed(items_, clipboardText_)) {
    nameExistsNotice(clipboardText_);
    return kStay;
  }
  if (clipboardText_.isBlank()) return kStay;
  if (refusedAsTooDeep()) return kStay;
  std::optional<LibraryContent> content = readForChange();
  if (!content) return kStay;
  const LibraryList before = items_;
  const int selectionBefore = selection_;
  // A cut entry that the file did not hold (the tree named it, the file
  // had lost it) comes back as an item without record, as it was.
  const bool hasRecord = clipboardRecord_ && clipboardRecord_->kind == kind_;
  placeCopy(clipboardText_, hasRecord ? &clipboardRecord_->rows : nullptr, *content);
  // Until the pasted entry is in the file, it stays on the clipboard.
  if (STRUC_SAVE(*content) != WriteOutcome::Written) {
    items_ = before;
    selection_ = selectionBefore;
    return kStay;
  }
  clearClipboard();
  removeCutFile();
  return kStay;
}

int LibraryController::ORD_IN() {
  if (selection_ == 0) return kStay;
  changed_ = true;
  const LibraryItem item = slotItem(items_, selection_);
  if (item.isBlank() && !items_.empty()) return kStay;
  FolderDialogSetup setup;
  setup.selected = item;
  setup.kind = items_.empty()           ? FolderDialogKind::EmptyList
               : isFolderItem(item) ? FolderDialogKind::BelowFolder
                                    : FolderDialogKind::AboveEntry;
  const std::optional<FolderRequest> request = dialogs_.askFolder(setup);
  if (!request) return kStay;
  // ORD_INS, the folder dialog's OK.
  if (items_.empty()) {
    items_.push_back(makeItem("AEB", request->name));
  } else if (trimmedLength(std::string_view(request->name).substr(0, kLibraryNameWidth)) != 0) {
    if (request->inside && refusedAsTooDeep()) return kStay;
    const FolderPlace place = placeFolder(items_, selection_, request->inside, request->name);
    if (place.openFolder) openSelectedFolder();
    insertBehind(items_, place.after, place.text);
  }
  selection_ = 0;
  restructure();
  return kStay;
}

int LibraryController::ORD_DEL() {
  if (selection_ == 0) return kStay;
  changed_ = true;
  const LibraryItem item = slotItem(items_, selection_);
  if (isFolderItem(item)) {
    if (subtreeLast(items_, selection_) > selection_) {
      const std::string text = libraryText(state_.texts, kLibWarningFolder) + "\r\r   " +
                               std::string(trimRight(itemName(item))) + "\r\r" +
                               libraryText(state_.texts, kLibFolderNotEmpty);
      if (ui_.messageBox(kFolderWarningTitle, text, MessageIcon::Stop, MessageButtons::YesNo) !=
          MessageAnswer::Yes)
        return kStay;
    }
    removeWithSubtree(items_, selection_);
  }
  restructure();
  return kStay;
}

int LibraryController::RENAMELIB() {
  if (selection_ == 0) {
    notice(kLibNoRenameSelection);
    return kStay;
  }
  const std::string title = libraryText(state_.texts, kLibTitle);
  const LibraryItem item = slotItem(items_, selection_);
  const std::optional<std::string> newName = dialogs_.askNewName(item);
  if (!newName) return kStay;
  const LibraryItem renamed = makeItem(item.view().substr(0, kTreeCodeWidth), *newName);
  // Two items of one name would share one record's rows at the next
  // rewrite; a blank name is a name like any other.
  if (nameUsedByAnother(items_, selection_, renamed)) {
    stop(title, nameInUseMessage(state_.language(), itemName(renamed)));
    return kStay;
  }
  std::optional<LibraryContent> content = readForChange();
  if (!content) return kStay;
  bool found = false;
  for (LibraryRecord& r : content->records) {
    if (isFolderItem(item) ? sameFolder(r, kind_, item) : sameEntry(r, kind_, item)) {
      r.text = makeItem(r.text.view().substr(0, kTreeCodeWidth), *newName);
      found = true;
    }
  }
  if (!found) {
    stop(title, item.str() + "\r" + libraryText(state_.texts, kLibElementNotFound));
    return kStay;
  }
  // The tree follows the file: a renamed item whose record kept the old
  // name would be dropped by the next rewrite.
  if (writeLibrary(*content) != WriteOutcome::Written) return kStay;
  if (item.view() == clipboardText_.view()) clearClipboard();
  if (selection_ <= static_cast<int>(items_.size())) items_[static_cast<std::size_t>(selection_ - 1)] = renamed;
  return kStay;
}

int LibraryController::IMPORT_ELEM() {
  const std::string title = libraryText(state_.texts, kLibTitle);
  const Language language = state_.language();
  std::string path = state_.config.paths.libraryFolder + std::string(kLibraryFilter);
  if (!FISEL(state_, ui_, path, kLibraryFilter, importFileDialogTitle(language))) {
    stop(title, libraryText(state_.texts, kLibNoLibrarySelected));
    return kStay;
  }
  std::optional<LibraryParse> parse = readLibraryFile(path, importRefusedMessage);
  if (!parse) return kStay;
  // What follows a damaged entry is not offered; the user learns why.
  if (parse->damaged)
    ui_.messageBox(title, damagedImportMessage(language, parse->damagedAtEntry), MessageIcon::Exclamation,
                   MessageButtons::Ok);
  // The other library is only read, once: each copy takes its entry from
  // what was read here.
  LibraryImport import;
  import.path = path;
  for (LibraryRecord& r : parse->content.records) {
    if (r.kind != kind_) continue;
    import.items.push_back(asRead(r.text));
    import.records.push_back(std::move(r));
  }
  import.selection = 1;
  import.insertBehind = slotItem(items_, selection_);
  dialogs_.showImport(*this, import);
  return kStay;
}

int LibraryController::ELEM_COPY(LibraryImport& import) {
  if (import.selection == 0) return kStay;
  const LibraryItem item = slotItem(import.items, import.selection);
  if (!isEntryItem(item)) {
    notice(kLibSelectElement);
    return kStay;
  }
  if (nameListed(items_, item)) {
    nameExistsNotice(item);
    return kStay;
  }
  if (refusedAsTooDeep()) return kStay;
  std::optional<LibraryContent> content = readForChange();
  if (!content) return kStay;
  const LibraryList before = items_;
  const int selectionBefore = selection_;
  const LibraryItem placed =
      placeCopy(item, &import.records[static_cast<std::size_t>(import.selection - 1)].rows, *content);
  const bool clipboardNamed = !clipboardName_.isBlank() && sameText(itemName(placed), clipboardName_.view());
  if (STRUC_SAVE(*content) != WriteOutcome::Written) {
    items_ = before;
    selection_ = selectionBefore;
    return kStay;
  }
  // The cut entry of that name gives way to the copied one; the cut file
  // keeps it.
  if (clipboardNamed) clearClipboard();
  return kStay;
}

int LibraryController::WIEDERHER() {
  if (!restoreEnabled()) return kStay;
  if (ui_.messageBox(libraryText(state_.texts, kLibRecovery), libraryText(state_.texts, kLibRejectAll),
                     MessageIcon::Stop, MessageButtons::YesNo) != MessageAnswer::Yes)
    return kStay;
  const std::string reason = services_.files.copy(backupPath_, libraryPath_);
  if (!reason.empty()) {
    stop(libraryText(state_.texts, kLibTitle), restoreFailedMessage(state_.language(), reason));
    return kStay;
  }
  changed_ = false;
  restoreEnabled_ = false;
  clearClipboard();
  // Reading the restored library again renews the backup with it; when that
  // reading stops, there is nothing left to show.
  return INITLIB() ? kStay : kClose;
}

int LibraryController::INPUTHLP13() {
  if (services_.help != nullptr) HELP_TOPIC(state_, *services_.help, ui_, kLibraryHelpTopic);
  return kStay;
}

void LibraryController::close() {
  if (pasteEnabled_ && !clipboardText_.isBlank()) {
    const std::string question = cutWaitingQuestion(state_.language(), itemName(clipboardText_), cutFile_);
    if (ui_.messageBox(libraryText(state_.texts, kLibTitle), question, MessageIcon::Question,
                       MessageButtons::YesNo) == MessageAnswer::Yes)
      ELEM_IN();
  }
  if (changed_) restructure();
}

}  // namespace kalviro
