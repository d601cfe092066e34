#include "import/import_command.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/files/drawing_file.h"
#include "core/files/line_sink.h"
#include "core/files/modified_state.h"
#include "core/files/own_file.h"
#include "core/files/run_folder.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/start_program.h"
#include "text/cp1252.h"
#include "text/fixed_record.h"
#include "text/paths.h"
#include "elements/macro.h"
#include "import/card_reader.h"
#include "import/arrangement.h"
#include "import/import_macro.h"
#include "import/node_placement.h"
#include "import/node_positions.h"
#include "import/section_readers.h"
#include "import/sheet_placement.h"
#include "import/source_builders.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDeckFilter = "*.net";
constexpr std::size_t kPathWidth = 200;
// The summary shows this many notes; the rest are counted.
constexpr std::size_t kNotesShown = 20;

bool german(const AppState& s) { return s.language() == Language::German; }

void showStatus(AppState& s, std::string_view text) {
  s.status.modeText = FixedText<28>::truncated(text);
  s.hooks.notifyStatus();
}

// The "macro" folder beside the deck, in any letter case; made when there
// is none (`made` tells).  Nothing when it cannot be made (after the
// message why).
std::optional<fs::path> macroFolderOf(ImportRun& run, const std::string& deckFolder, bool& made) {
  made = false;
  const fs::path base = deckFolder.empty() ? fs::path(".") : fs::path(deckFolder);
  std::error_code ec;
  if (const auto found = findCaseInsensitive(base, kMacroFolderName); found && fs::is_directory(*found, ec))
    return *found;
  const fs::path folder = base / std::string(kMacroFolderName);
  if (const std::string reason = makeFolder(folder); !reason.empty()) {
    importMessage(run, folderNotCreatedText(folder, reason, run.s.language()));
    return std::nullopt;
  }
  made = true;
  return folder;
}

// The macro folder this import made goes again when the import fails, as
// long as it is still the empty folder it made (a link that took its place
// is not followed, nor anything put into it removed).
void removeMadeFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::symlink_status(folder, ec).type() == fs::file_type::directory && fs::is_empty(folder, ec) && !ec)
    fs::remove(folder, ec);
}

// The name file and the macro with its element and description, all or
// none: they are written together, so that one that is refused (a link in
// its place, a full disk) leaves the others unwritten too.  False when the
// import is to fail.
bool writeImportFiles(ImportRun& run, bool nameFile) {
  ImportState& st = run.st;
  std::vector<LineSink> files;
  if (nameFile) files.push_back(importFileSink(run, st.nameFilePath, st.nameLines));
  ElementTable& t = run.s.doc.table;
  const std::int32_t rowsBefore = t.rowsInUse;
  const std::int32_t currentRow = t.curRow;
  const std::int32_t currentType = run.s.edit.curType;
  if (st.unconverted) {
    std::vector<std::string>& model = st.written.macroModel;
    model.reserve(st.macroLines.size() + 1);
    model.push_back(importMacroOwnerLine(utf8ToCp1252Lossy(fileName(st.deckPath, PathSource::Native))));
    model.insert(model.end(), std::make_move_iterator(st.macroLines.begin()),
                 std::make_move_iterator(st.macroLines.end()));
    files.push_back(importFileSink(run, st.macroPath, model));
    files.push_back(importFileSink(run, st.descriptionPath, std::vector<std::string>(MACROTXT().begin(), MACROTXT().end())));
    // The element first: a drawing without room for it fails before any
    // file is written.
    if (ADD_MACRO(run, st.macroName) != 0) return false;
  }
  std::vector<LineSink*> sinks;
  for (LineSink& file : files) sinks.push_back(&file);
  if (!sinks.empty() && !LineSink::commitTogether(sinks, run.ui, run.s.texts)) {
    // No macro element whose files are not there.
    if (st.unconverted) {
      t.abandonInsertion(t.rowsInUse - rowsBefore);
      --t.typeCounts[static_cast<std::size_t>(MAC)];
      t.curRow = currentRow;
      run.s.edit.curType = currentType;
    }
    return false;
  }
  if (nameFile) {
    st.written.nameLines = std::move(st.nameLines);
    st.written.nameLineOfNode = std::move(st.nameLineOfNode);
  }
  if (!st.unconverted) {
    // Both files are this deck's own or do not exist (chooseImportMacroFiles).
    std::error_code ec;
    fs::remove(st.macroPath, ec);
    fs::remove(st.descriptionPath, ec);
  }
  return true;
}

// Step 7 to 9 of the driver.  A failed import writes no file and removes
// none: the deck's folder stays as the import found it.
void finishImport(ImportRun& run) {
  ImportState& st = run.st;
  st.files.clear();
  st.sources.clear();
  const bool nameFile = st.nameFileOpen;
  st.nameFileOpen = false;
  if (!st.importFailed && !writeImportFiles(run, nameFile)) {
    st.importFailed = true;
    st.written = {};
  }
  st.macroLines.clear();
  st.nameLines.clear();
  st.nameLineOfNode.clear();
}

// What the driver does once the macro folder is there.
void readDeck(ImportRun& run, const fs::path& macroFolder) {
  ImportState& st = run.st;
  const std::string computed = importMacroName(st.deckPath);
  const std::string deckName = utf8ToCp1252Lossy(fileName(st.deckPath, PathSource::Native));
  const std::optional<ImportMacroFiles> files =
      chooseImportMacroFiles(macroFolder, computed, importMacroOwnerLine(deckName));
  if (!files) {
    importMessage(run, "Kein freier Name f\xFCr das Import-Macro im Ordner\r" +
                           utf8ToCp1252Lossy(macroFolder.string()) + "!");
    st.importFailed = true;
    return;
  }
  st.macroName = files->name;
  st.macroPath = files->model;
  st.descriptionPath = files->description;
  if (st.macroName != computed)
    addNote(run,
            "Das Import-Macro hei\xDFt " + st.macroName + ", da die Macrodateien " + computed +
                " zu einer anderen Datei geh\xF6ren",
            false);
  st.nameFilePath = nameFilePath(st.deckPath);
  if (!openDeck(run, fs::path(st.deckPath))) {
    st.importFailed = true;
    return;
  }
  readSections(run);
  finishImport(run);
}

std::string notesText(const AppState& s, const ImportState& st) {
  std::string text = german(s) ? "Hinweise zum Import:" : "Notes on the import:";
  for (std::size_t i = 0; i < st.notes.size() && i < kNotesShown; ++i) text += "\r" + st.notes[i];
  if (st.noteCount > kNotesShown) {
    const std::string more = std::to_string(st.noteCount - kNotesShown);
    text += german(s) ? "\r... und " + more + " weitere" : "\r... and " + more + " more";
  }
  return text;
}

// While the deck is read: the flag that refuses commands, and the drawing
// area deaf to the mouse.
class RunningImport {
 public:
  RunningImport(AppState& s, ImportState& st) : s_(s), st_(st), guard_(s.edit.dialogGuard) {
    st_.running = true;
    s_.edit.dialogGuard = 1;
  }
  ~RunningImport() {
    st_.running = false;
    s_.edit.dialogGuard = guard_;
  }
  RunningImport(const RunningImport&) = delete;
  RunningImport& operator=(const RunningImport&) = delete;

 private:
  AppState& s_;
  ImportState& st_;
  std::int32_t guard_;
};

void showSheet(AppState& s, ImportServices& sv, int mark) {
  s.view.sheetSize = kSheetSteps[static_cast<std::size_t>(mark)];
  s.view.sheetMarks = {0, 0, 0, 0, 0};
  s.view.sheetMarks[static_cast<std::size_t>(mark)] = 1;
  if (sv.sheetFormatChanged) sv.sheetFormatChanged(mark);
}

// While the arrangement runs: its flags, cleared however it ends.
class RunningArrangement {
 public:
  explicit RunningArrangement(ImportState& st) : st_(st) {
    st_.arrangementRunning = true;
    st_.arranging = true;
  }
  ~RunningArrangement() {
    st_.arrangementRunning = false;
    st_.arranging = false;
    st_.busList.clear();
  }
  RunningArrangement(const RunningArrangement&) = delete;
  RunningArrangement& operator=(const RunningArrangement&) = delete;

 private:
  ImportState& st_;
};

// The positions file, then the arrangement with the user placing the
// nodes it does not know.
void arrange(AppState& s, ImportState& st, ImportServices& sv) {
  ImportRun run{s, st, sv.files.ui, sv.yieldToEvents};
  st.busList.clear();
  if (const int mark = TOPOLOGY1(run); mark >= 0) showSheet(s, sv, mark);
  s.hooks.redrawAll();
  {
    RunningArrangement running(st);
    PlaceNode place;
    if (sv.view != nullptr)
      place = [&st, &sv](const Name8& node, const Param6& voltage, const AcceptBusbar& accept) {
        return placeNodeByUser(st, *sv.view, sv.waitForEvents, node, voltage, accept);
      };
    TOPOLOGY2(run, place);
  }
  s.hooks.redrawAll();
}

}  // namespace

std::string importedDrawingPath(std::string_view deckPath) {
  const std::size_t point = extensionPoint(deckPath, PathSource::Native);
  return std::string(deckPath.substr(0, point == std::string_view::npos ? deckPath.size() : point)) + ".kvr";
}

void IMPORTNET(ImportRun& run) {
  ImportState& st = run.st;
  st.unconverted = false;
  st.nameFileOpen = false;
  st.includesOff = false;
  st.tooLarge = false;
  st.files.clear();
  st.bytesRead = 0;
  st.macroLines.clear();
  st.nameLines.clear();
  st.nameLineOfNode.clear();
  st.written = {};
  st.notes.clear();
  st.noteCount = 0;
  st.sources.clear();
  st.nodeRecords.clear();
  st.machine = MachineBlock{};
  st.keptGroupNodes.clear();
  st.cardSource = CardSource{};
  st.endOfDeck = false;

  if (GET_NETPATH(run) != 0) {
    st.importFailed = true;
    return;
  }
  const std::string deckFolder(folderOf(st.deckPath, PathSource::Native));
  bool made = false;
  const std::optional<fs::path> macroFolder = macroFolderOf(run, deckFolder, made);
  if (!macroFolder) {
    st.importFailed = true;
    return;
  }
  readDeck(run, *macroFolder);
  if (st.importFailed && made) removeMadeFolder(*macroFolder);
}

namespace {

// A section reader, and what it says when the deck ends before its
// section does (nothing: it tells its failures itself).
struct SectionReader {
  int (*read)(ImportRun&);
  std::string_view german;
  std::string_view english;
};

constexpr SectionReader kSectionReaders[] = {
    {RD_STAR, "endet vor der Zeile ****!", "ends before the line ****!"},
    {RD_CNTL, "endet vor dem Ende der Steuerdaten!", "ends before the end of its run control data!"},
    {RD_DIST, "endet vor dem Ende der St\xF6rfalldaten!", "ends before the end of its disturbance data!"},
    {RD_PLOT, "endet vor dem Ende der Plotdaten!", "ends before the end of its plot data!"},
    {RD_SOURCES, "endet vor dem Ende der Einspeisungsdaten!", "ends before the end of its source data!"},
    {RD_MACH, "endet vor dem Ende der Maschinendaten!", "ends before the end of its machine data!"},
    {RD_NETWORK, "endet vor dem Ende der Netzdaten!", "ends before the end of its network data!"},
    {RD_REST, {}, {}},
    {CHECK_UN, {}, {}},
};

// The end of the deck came before the end of `reader`'s section.  A deck
// that a run wrote holds no run control, disturbance or plot section: those
// are in the run files beside it, and without them the readers take the
// deck's first sections for them and read on to its end.
void tellEndOfDeck(ImportRun& run, const SectionReader& reader) {
  const ImportState& st = run.st;
  const bool de = german(run.s);
  const std::string deck = !st.deckPath.empty() ? utf8ToCp1252Lossy(st.deckPath)
                           : st.files.empty()   ? std::string()
                                                : st.files.front().label;
  std::string text = (de ? "Die Datei\r" : "The file\r") + deck + "\r" + std::string(de ? reader.german : reader.english);
  const std::vector<std::string> missing = reader.read == RD_STAR ? std::vector<std::string>{} : missingRunFiles(st.deckPath);
  if (!missing.empty()) {
    const bool one = missing.size() == 1;
    if (de)
      text += one ? "\rNeben ihr fehlt die Laufdatei" : "\rNeben ihr fehlen die Laufdateien";
    else
      text += one ? "\rThe run file beside it is missing:" : "\rThe run files beside it are missing:";
    for (const std::string& file : missing) text += "\r" + utf8ToCp1252Lossy(file);
    if (de)
      text += "\rderen Daten darum in ihr selbst gesucht wurden.";
    else
      text += one ? "\rso its data were looked for in the file itself." : "\rso their data were looked for in the file itself.";
  }
  importMessage(run, text);
}

}  // namespace

int readSections(ImportRun& run) {
  for (const SectionReader& reader : kSectionReaders) {
    if (reader.read(run) == 0) continue;
    if (run.st.endOfDeck && !reader.german.empty()) tellEndOfDeck(run, reader);
    return 1;
  }
  return 0;
}

int IMPORT(AppState& s, ImportState& st, ImportServices& sv) {
  FileCommandServices& files = sv.files;
  UserInteraction& ui = files.ui;
  if (files.starter != nullptr && refuseWhileWaiting(*files.starter, s, ui)) return 2;
  st.arrangementRunning = false;
  st.pushedCards.clear();
  st.importFailed = false;

  const PromptAnswer answer = savePrompt(s, files, s.texts.openMessages(1), s.texts.openMessages(2));
  if (s.file.savedFlag != 1) return 2;

  showStatus(s, german(s) ? "Datei-Import" : "File import");
  std::string path = s.file.currentFolder + std::string(kDeckFilter);
  if (!FISEL(s, ui, path, kDeckFilter, german(s) ? "VASTRON-Datei ausw\xE4hlen" : "Select VASTRON file",
             kPathWidth)) {
    // The drawing stays; changes given up in the prompt are still unsaved.
    if (answer == PromptAnswer::Discarded) s.file.savedFlag = 0;
    MODIFY(s);
    return 2;
  }
  st.deckPath = path;

  s.file.drawingPath = importedDrawingPath(st.deckPath);
  s.file.currentFolder = std::string(folderOf(s.file.drawingPath, PathSource::Native));
  s.file.captionName = upperAscii(fileName(s.file.drawingPath, PathSource::Native));
  s.file.captionMarked = true;
  s.hooks.notifyCaption();

  startNewDrawing(s);
  s.hooks.redrawAll();
  UNSAVED(s);
  const std::int32_t openDialogBox = s.options.openDialogBox;
  s.options.openDialogBox = 0;

  {
    RunningImport running(s, st);
    ImportRun run{s, st, ui, sv.yieldToEvents};
    IMPORTNET(run);
  }
  showSheet(s, sv, placeOnSheet(s.doc.table));
  s.file.nameFilePresent = nameFileExists(s.file.drawingPath) ? 1 : 0;
  s.hooks.redrawAll();

  if (st.noteCount > 0)
    ui.messageBox(kImportCaption, notesText(s, st), MessageIcon::Information, MessageButtons::Ok);
  if (st.importFailed) {
    ui.messageBox(kImportCaption, german(s) ? "Fehler beim Import aufgetreten!" : "Error during import!",
                  MessageIcon::Exclamation, MessageButtons::Ok);
  } else {
    if (ui.messageBox(kImportCaption, german(s) ? "Topologische Anordnung beginnen?" : "Start topological positioning?",
                      MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes)
      arrange(s, st, sv);
    st.written = {};
    // Named, but not yet a file: it enters the recent files once it is
    // written (SAVEDAT).
    s.file.untitledFlag = 0;
    s.file.importedName = true;
  }
  s.options.openDialogBox = openDialogBox;
  MODIFY(s);
  return 2;
}

int EXITARRANGE(ImportState& st, UserInteraction& ui) {
  if (st.arrangementRunning &&
      ui.messageBox(kImportCaption, "Topologische Anordnung abbrechen?", MessageIcon::Question,
                    MessageButtons::YesNo) == MessageAnswer::Yes)
    st.arrangementRunning = false;
  return 1;
}

bool refusedDuringImport(Command c) {
  switch (c) {
    case Command::Exitarrange:
    case Command::Hscroll:
    case Command::Vscroll:
    case Command::Lftscroll:
    case Command::Rgtscroll:
    case Command::Upscroll:
    case Command::Dwnscroll:
    case Command::Pgupscroll:
    case Command::Pgdwnscroll:
    case Command::Homescroll:
    case Command::Endscroll:
    case Command::HelpContents:
    case Command::HelpSearch:
    case Command::HelpOnHelp:
    case Command::Info: return false;
    default: return true;
  }
}

bool refusedDuringArrangement(Command c) {
  switch (c) {
    case Command::Zoom:
    case Command::Zoom1:
    case Command::Zoom2:
    case Command::Zoom3:
    case Command::Gitter: return false;
    default: return refusedDuringImport(c);
  }
}

bool refuseDuringImport(const AppState& s, const ImportState& st, Command c, UserInteraction& ui) {
  if (st.running && refusedDuringImport(c)) {
    ui.messageBox(kImportCaption,
                  german(s) ? "Der Import l\xE4uft noch.\rDieser Befehl ist erst danach wieder m\xF6glich."
                            : "The import is still running.\rThis command can be used again once it has ended.",
                  MessageIcon::Information, MessageButtons::Ok);
    return true;
  }
  if (st.arranging && refusedDuringArrangement(c)) {
    ui.messageBox(kImportCaption,
                  german(s) ? "Die topologische Anordnung l\xE4uft noch.\rDieser Befehl ist erst danach "
                              "wieder m\xF6glich.\rEsc bricht die Anordnung ab."
                            : "The topological positioning is still running.\rThis command can be used again "
                              "once it has ended.\rEsc aborts the positioning.",
                  MessageIcon::Information, MessageButtons::Ok);
    return true;
  }
  return false;
}

void registerImportCommands(CommandRegistry& registry, AppState& s, ImportState& st, ImportServices& sv) {
  registry.set(Command::Import, [&s, &st, &sv] { return IMPORT(s, st, sv); });
  registry.set(Command::Exitarrange, [&st, &ui = sv.files.ui] { return EXITARRANGE(st, ui); });
  registry.setRefusal([&s, &st, &ui = sv.files.ui](Command c) { return refuseDuringImport(s, st, c, ui); });
}

}  // namespace kalviro
