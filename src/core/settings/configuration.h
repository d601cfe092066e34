#pragma once
// The configuration file "kalviro.cfg": the settings that outlast a run
// (folders and program paths, display options, the ten voltage levels with
// their colours, the recent files, the interface language and a few options
// of other subsystems).  It is a text file of 28 fixed records, 32 lines,
// Windows-1252 with fixed columns and Fortran number fields.
//
// Where it lives on this platform: the program folder is usually not
// writable, so the file is read from the user's configuration folder
// ($XDG_CONFIG_HOME/kalviro/ or ~/.config/kalviro/) when it is there, else
// from the program folder, and always written to the user's folder.
//
// Most settings belong to other parts of AppState (option flags, view state,
// voltage levels, languages); `Configuration` holds only those that have no
// other owner.  `ConfigRecords` is the file form of all 28 records: the
// reader parses into it and LOADCFG hands it out to the owners; the writer
// collects it from them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/fixed_text.h"
#include "core/model/name_registry.h"

namespace kalviro {

struct AppState;
class UserInteraction;

inline constexpr std::string_view kConfigFileName = "kalviro.cfg";
// Width of a path record: the file holds every path in 200 columns.
inline constexpr std::size_t kConfigPathWidth = 200;
inline constexpr int kConfigRecordCount = 28;

// What the last read found.
enum class ConfigReadStatus {
  Missing,   // no file, or it could not be opened: every setting took its default
  Complete,  // all 28 records read
  Short,     // the file ended before a record
  Damaged,   // a number or logical field held a character not allowed there
  TooLarge,  // far larger than any configuration: not read, every setting took its default
};

// No configuration comes near this size (32 lines of at most 200
// characters); a larger file is not read at all.
inline constexpr std::size_t kMaxConfigBytes = 1 << 20;

// Folder and program paths: native paths without trailing blanks.  Folders
// keep their trailing "/" because file names are appended to them directly.
struct ConfigPaths {
  std::string drawingsFolder;  // record 1
  std::string libraryFolder;   // record 2
  std::string vastron;         // record 3: simulation program
  std::string rimo;            // record 4: load-flow and short-circuit program
  std::string paintProgram;    // record 14: edits the symbol bitmaps of macros
  std::string zonaris;         // record 15: distance-protection program
  std::string extraProgram;    // record 20: stored and written, used by nothing
  std::string editor;          // record 23: text editor for macro descriptions
  std::string comtradeViewer;  // record 27: viewer after a railway COMTRADE run

  friend bool operator==(const ConfigPaths&, const ConfigPaths&) = default;
};

// Colour reference red + 256 green + 65536 blue.
constexpr std::int32_t colourRef(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// Colours of the colour indices 2 to 11 before anything is configured.
inline constexpr std::array<std::int32_t, 10> kDefaultLevelColours = {
    colourRef(255, 0, 0),   colourRef(0, 144, 0),   colourRef(0, 0, 255),  colourRef(0, 255, 255),
    colourRef(255, 255, 0), colourRef(255, 0, 255), colourRef(200, 0, 0),  colourRef(0, 255, 0),
    colourRef(128, 128, 0), colourRef(255, 128, 0)};

// The settings that only the configuration owns, plus where it was read.
struct Configuration {
  ConfigPaths paths;
  // Palette index of the voltage levels 1 to 10 (slot order of the level list).
  std::array<std::int32_t, 10> levelPalette = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Colour references of the colour indices 2 to 11.
  std::array<std::int32_t, 10> levelColours = kDefaultLevelColours;
  // Native paths of the recent drawings, newest first; empty entries unused.
  std::array<std::string, 5> recentFiles;

  // Set once the user confirmed Parameters > Pathnames: from then on the
  // seven paths of the dialog are the run's own, and LOADCFG keeps them
  // when it reads the file again (New, Import, exit), so that the exit
  // writes them.
  bool pathnamesConfirmed = false;

  // The file the last LOADCFG read, empty when it found none.
  std::string readFrom;
  ConfigReadStatus readStatus = ConfigReadStatus::Missing;
  // A damaged (or too large) file that was read and not yet replaced:
  // before the writer replaces it, a copy is kept beside it
  // (damagedCopyPath) so that its paths can be recovered by hand.
  std::string damagedFile;
  // The record at which reading stopped in it (0 for a file too large).
  int damagedRecord = 0;
};

// Where a damaged configuration file is kept: beside it, ".damaged" added.
std::string damagedCopyPath(std::string_view configFile);

// All 28 records in their in-memory form.
struct ConfigRecords {
  ConfigPaths paths;                                   // 1 2 3 4 14 15 20 23 27
  std::int32_t gridPitch = 15;                         // 5
  std::int32_t optionBits = 0;                         // 6: 1 sound, 2 automatic names
  bool grid = false;                                   // 7
  std::array<float, 10> levels = VoltageLevelList::kDefaultLevels;    // 8 (levels 1-8), 17 (9-10)
  std::array<std::int32_t, 10> levelPalette = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // 9, 18
  std::array<std::int32_t, 10> levelColours = kDefaultLevelColours;  // 10, 19
  std::array<std::string, 5> recentFiles;              // 11
  std::int32_t language = 0;                           // 12
  std::array<std::int32_t, 2> matrixMessages = {1, 1};  // 13: error messages, related information
  std::array<std::int32_t, 3> symbolStandard = {1, 0, 0};  // 16: own, DIN, IEC
  std::int32_t loadLastFile = 1;                       // 21
  std::int32_t fileOnly = 0;                           // 22
  std::int32_t sheetSize = 127;                        // 24
  std::int32_t resultKind = 1;                         // 25: 1 load flow, else IEC short circuit
  std::array<std::int32_t, 10> resultDisplay = {3, 2, 1, 1, 8, 1, 0, 0, 0, 0};  // 26
  std::array<std::int32_t, 2> plotOptions = {1, 1};    // 28: colours, grid automatically

  friend bool operator==(const ConfigRecords&, const ConfigRecords&) = default;
};

struct ConfigParse {
  ConfigRecords records;
  ConfigReadStatus status = ConfigReadStatus::Complete;
  // The record at which reading stopped (1 to 28); 0 when all were read.
  int stoppedAt = 0;
};

// Reads the records from the file's bytes (LF or CRLF lines).  At the first
// record that cannot be read, every record from the first of its group on
// takes its value from `defaults` (groups: 1-7, 17-19, 22-23, every other
// record alone), except that the option bits keep a value already read and
// the recent files follow their own rule: the entries present are taken when
// the file ends inside record 11, the values of `defaults` are kept when
// reading stopped before it.  Never fails; `defaults` supplies what is
// missing.
ConfigParse parseConfiguration(std::string_view bytes, const ConfigRecords& defaults);

// The file's bytes: 32 lines with CRLF.
std::string formatConfiguration(const ConfigRecords& records);

// Completes folder-only program paths with the program's name and resolves
// the "<PROGRAMPATH>" and "<INSTALLPATH>" placeholders against the program
// folder (native, with its trailing "/").  Every stored path is taken with
// "\" and "/" as separators and made native first.
void completeConfigPaths(ConfigRecords& records, std::string_view programFolder);

// A path as the 200 columns of a path record hold it: Windows-1252 when the
// path has that form, else its UTF-8 bytes.  A path longer than 200 bytes
// is never cut (the cut would name another file): like a path with a line
// break, which has no form in a one-line record, it gives an empty field.
std::string pathFieldBytes(std::string_view nativePath);
// The native path a path field holds: UTF-8 taken as it is, anything else
// read as Windows-1252; trailing blanks dropped.
std::string pathFromField(std::string_view field);
// True when the path survives a write and a read of the file unchanged.
bool fitsConfigPath(std::string_view nativePath);

// --- Where the file and the user's folders are -------------------------------

// Each ends with "/"; an empty text when the environment names no home.
std::string userConfigFolder();    // $XDG_CONFIG_HOME/kalviro/ or ~/.config/kalviro/
std::string userDataFolder();      // $XDG_DATA_HOME/kalviro/ or ~/.local/share/kalviro/
std::string userDocumentsFolder(); // $XDG_DOCUMENTS_DIR, ~/Documents when it exists, else ~
std::string homeFolder();          // $HOME

// The file LOADCFG reads: the user's, else the program folder's (either found
// in any letter case); nothing when neither exists.
std::optional<std::filesystem::path> configFileToRead(std::string_view programFolder);
// The file the writers write: in the user's folder (an existing file there in
// another letter case is kept), the program folder when there is no home.
std::filesystem::path configFileToWrite(std::string_view programFolder);

// --- Programs this platform offers in place of the system's own --------------

// Full path of the first of `names` found as an executable file in a folder
// of $PATH (absolute folders only), or an empty text.
std::string findProgramOnPath(std::span<const std::string_view> names);
std::string defaultTextEditor();
std::string defaultPaintProgram();
std::string defaultCalculator();

// The operating system family for the paint-program default; this platform
// answers as the NT family.
FixedText<12> WINVERS();

// The library folder when the configuration names none: the user's data
// folder, or the program folder when the environment names no home.
std::string defaultLibraryFolder(const AppState& state);

// Every record's value when nothing is read: the user's documents and data
// folders, the editor and paint program found on PATH, and the recent files
// as they are in `state` (they are kept when the file does not reach them).
ConfigRecords configDefaults(const AppState& state);

// Hands the records out to their owners and derives the menu marks, the zoom
// state and the admittance-matrix defaults.
void applyConfiguration(const ConfigRecords& records, AppState& state);
// The records as the writers store them, from the owners' current values.
ConfigRecords collectConfiguration(const AppState& state);

// Reads the configuration into `state`; never shows a message.  The file is
// read in bounded steps; one larger than kMaxConfigBytes is not read.  The
// paths confirmed in Parameters > Pathnames are kept (pathnamesConfirmed).
void LOADCFG(AppState& state);
// Once at start, after LOADCFG: a configuration that could not be read whole
// has reset settings to their defaults without a word.  The file as found is
// kept beside it now, and the user is told so, naming the copy.  Nothing is
// said when the copy cannot be made (the writer tries again before it
// replaces the file).
void reportDamagedConfiguration(AppState& state, UserInteraction& ui);
// Writes the configuration without asking (after CHECKREADONLY); a failure
// is reported.  Returns 2, the main window stays.
int SAVECFG1(AppState& state, UserInteraction& ui);
// Parameters > Save configuration: asks, then SAVECFG1 on Yes.  Returns 2.
int SAVECFG(AppState& state, UserInteraction& ui);

// --- The pathnames dialog's logic --------------------------------------------

// The seven paths of Parameters > Pathnames, in the dialog's row order.
enum PathnameRow : int {
  kPathDrawings = 0,
  kPathLibrary,
  kPathVastron,
  kPathRimo,
  kPathZonaris,
  kPathEditor,
  kPathPaint,
  kPathnameRowCount
};
using PathnameValues = std::array<std::string, kPathnameRowCount>;

PathnameValues pathnameValues(const Configuration& config);
// 1-based index of the row's label in the pathnames text group.
int pathnameLabelText(int row);
// True when every value can be stored (see fitsConfigPath); the dialog keeps
// OK disabled otherwise.
bool pathnamesStorable(const PathnameValues& values);

// SEARCH1 to SEARCH7 (`row` 0 to 6): the file chooser (FISEL) with the
// row's title, filter and start path; a chosen file is stored in `values` (the
// folder part for the two folders, the whole path for the programs) and, for
// the simulation program, followed by the notice naming the folders its own
// configuration must know.  Returns true when something was stored.
bool SEARCH(int row, PathnameValues& values, const AppState& state, UserInteraction& ui);

// OK: stores the seven paths (trailing blanks dropped; the drawings folder
// ends with "/", since file names are appended to it), makes the drawings
// folder the folder in which the file dialogs start and marks the paths
// confirmed, so that they outlive New, Import and exit.  Cancel stores
// nothing.
void acceptPathnames(AppState& state, const PathnameValues& values);

}  // namespace kalviro
