#pragma once
// The state of the running program, as a few explicit objects passed by
// reference: the drawing (Document), the field-label table, the option
// flags behind the menus' check marks, the view and edit state of the
// drawing area, the file state, the working block of an export run and the
// interface texts.  Nothing of this lives in globals, so every test starts
// from a fresh AppState.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/files/name_file.h"
#include "core/settings/configuration.h"
#include "core/model/document.h"
#include "core/model/fault_scenario.h"
#include "core/model/field_labels.h"
#include "text/fixed_text.h"
#include "core/settings/ui_texts.h"
#include "core/results/result_table.h"

namespace kalviro {

inline constexpr std::string_view kVersionText = "V7.09";

// 32-bit integers (1 on, 0 off) behind the check-mark menu items.
struct OptionFlags {
  std::int32_t grid = 0;                  // grid lines on the drawing area
  std::int32_t autoNames = 0;             // automatic node and branch names
  std::int32_t showNames = 1;             // element names shown; stored in the drawing
  std::int32_t levelsColoured = 1;        // network levels coloured
  std::int32_t sound = 0;
  std::int32_t openDialogBox = 1;         // data dialog after placing an element
  std::int32_t inputReliabilityData = 1;
  std::int32_t fileOnly = 0;              // simulation runs write files only
  std::int32_t plotColoursAuto = 0;
  std::int32_t gridAuto = 0;
  std::array<std::int32_t, 3> editMarks = {1, 0, 0};     // Modify, Copy, Delete
  std::array<std::int32_t, 3> symbolStandard = {1, 0, 0};  // own, DIN, IEC
  std::array<std::int32_t, 5> languageMarks = {1, 0, 0, 0, 0};
  std::int32_t importEnabled = 1;         // File > Import item
  std::int32_t loadLastFile = 0;          // open the most recent drawing at start
  // Result kind the meter boxes show: load flow, IEC, ANSI short circuit.
  std::array<std::int32_t, 3> resultKindMarks = {1, 0, 0};
};

// Edit modes of the drawing area.
enum EditMode : std::int32_t {
  EDIT_MODIFY = 2,
  EDIT_DELETE = 3,
  EDIT_MOVING = 4,
  EDIT_INSERTING = 6,
  EDIT_READING = 8,
};

// Side of the square sheet in grid steps, DIN A4 to A0.
inline constexpr std::array<std::int32_t, 5> kSheetSteps = {90, 127, 180, 255, 360};

struct ViewState {
  std::int32_t gridPitch = 15;  // pixels per grid step: 15, 10 or 5
  std::int32_t scrollX = 0;     // scroll origin in grid steps
  std::int32_t scrollY = 0;
  std::int32_t rangeX = 100;
  std::int32_t rangeY = 100;
  std::int32_t sheetSize = 90;  // grid steps: A4 90, A3 127, A2 180, A1 255, A0 360
  std::array<std::int32_t, 5> sheetMarks = {0, 0, 0, 0, 0};  // A4..A0
  std::array<std::int32_t, 3> zoomMarks = {1, 0, 0};         // 1:1, 1:1.5, 1:3
  std::int32_t dotRadius = 3;
  std::int32_t colourIndex = 1;
};

// The element of the last drag as it was when the drag started, so that the
// move can be undone once: point 1, point 2 and orientation (ATTR columns
// 4, 5, 6, 7 and 3), and which element it was (head row, serial, kind).
// The connection at the drag's end writes node names, voltages and the
// relay's links for the new place; its rows and those links just before
// and just after that connection tell the undo what to give back.
struct MoveUndoBuffer {
  std::array<std::int32_t, 5> values{};
  std::int32_t row = 0;
  std::int32_t serial = 0;
  std::int32_t type = 0;
  std::vector<ElementRow> beforeConnection{};
  std::vector<ElementRow> afterConnection{};
  std::array<std::int32_t, 6> linksBeforeConnection{};
  std::array<std::int32_t, 6> linksAfterConnection{};
};

struct EditState {
  std::int32_t editMode = EDIT_MODIFY;
  std::int32_t dialogGuard = 0;   // 1 while the element data dialog is open
  std::int32_t undoPending = 0;   // 1 while the last move can be undone
  MoveUndoBuffer moveUndo;
  // Head row of the element a toolbar button appended, while it follows
  // the pointer in insert mode.
  std::int32_t insertingRow = 0;
  std::int32_t curType = 0;
  // Which end of a line or two-winding transformer the mouse moves: 1 the
  // first point, 0 the second.
  std::int32_t twoPointEndFlag = 1;
  Name8 searchText;               // Edit > Search keeps the last name searched
  std::int32_t controlDialogKind = 0;  // 1 simulation, 2 load flow, 0 none
  std::int32_t cursorSelect = 1;  // 1 arrow, 2 cross
  std::array<std::int32_t, 15> toolbarButtons{};
  // 1 while the drawing-area event being handled is a double click; keeps
  // the value of the last mouse event.
  std::int32_t doubleClickFlag = 0;
  // The interactive arrangement of an import waits on this after asking
  // for a busbar; handing an element to its dialog clears it.
  std::int32_t placementWaitFlag = 0;
  // The look of the current element before its data dialog, kept to wipe
  // the old look afterwards: the name it showed, the two codes of a load
  // or text element, and a text element's box (point 1 x, point 2 x,
  // point 1 y, point 2 y).
  Name8 previousName;
  Code2 oldMidcode;
  Code2 oldCode;
  std::array<std::int32_t, 4> oldTextBox{};
};

// Date (YYYYMMDD) and time (HHMMSS) of the drawing file's last write or
// read; a change of the drawing sets values above every real date.
struct ResultStamp {
  std::int32_t date = 0;
  std::int32_t time = 0;

  static constexpr std::int32_t kChangedDate = 99999999;
  static constexpr std::int32_t kChangedTime = 999999;

  // A result table is current when it is not older than the stamp.
  bool isCurrent(std::int32_t tableDate, std::int32_t tableTime) const {
    return tableDate > date || (tableDate == date && tableTime >= time);
  }
};

struct FileState {
  std::int32_t savedFlag = 1;     // 0: unsaved changes
  std::int32_t untitledFlag = 1;  // 1: no file name of its own yet
  // The name was given by an import (the deck's, with the drawing
  // extension) and no file of it has been written yet: the first save asks
  // before it replaces a file of that name in any letter case.
  bool importedName = false;
  ResultStamp stamp;
  std::string drawingPath;        // native path of the current drawing
  std::string currentFolder;      // where the file dialogs start
  // 1 when the import's name file lies beside the drawing (nameFileExists).
  std::int32_t nameFilePresent = 0;
  // What the caption shows behind its separator, and whether it carries the
  // modified mark.  The mark is separate from savedFlag: a save prompt
  // answered No clears the flag's meaning but leaves the caption as it is.
  std::string captionName;
  bool captionMarked = false;
};

// The three text cells of the main window's status bar, blank-padded
// Windows-1252 like every text of the model.
struct StatusLine {
  FixedText<28> modeText;        // the edit mode or the action under way
  FixedText<10> cursorPosition;  // mouse position on the sheet
  FixedText<60> arrangePrompt;   // prompt of the interactive arrangement
};

// What the core asks of the window without knowing it: show the caption
// again, show the status line again, redraw the whole drawing area.  Unset
// hooks do nothing.
struct ShellHooks {
  std::function<void()> captionChanged;
  std::function<void()> fullRedraw;
  std::function<void()> statusChanged;
  std::function<void()> recentFilesChanged;

  void notifyCaption() const {
    if (captionChanged) captionChanged();
  }
  void notifyStatus() const {
    if (statusChanged) statusChanged();
  }
  void notifyRecentFiles() const {
    if (recentFilesChanged) recentFilesChanged();
  }
  void redrawAll() const {
    if (fullRedraw) fullRedraw();
  }
};

// How the meter boxes show results: decimal places, font size in points and
// the border marks; the three reserved values are stored and written back
// unchanged.  The configuration stores them.
struct ResultDisplaySettings {
  std::int32_t voltageDecimals = 3;
  std::int32_t currentDecimals = 2;
  std::int32_t angleDecimals = 1;
  std::int32_t powerDecimals = 1;
  std::int32_t fontSize = 8;
  std::int32_t blackBorder = 1;
  std::int32_t greyBorder = 0;
  std::array<std::int32_t, 3> reserved{};
};

// Settings of the admittance-matrix tool.  The two message options are
// stored in the configuration; every configuration read resets the rest.
struct MatrixToolSettings {
  std::int32_t showErrorMessages = 1;
  std::int32_t showRelatedInformation = 1;
  double basePower = 1000.0;  // MVA, 1 to 100000
  std::int32_t iterations = 37;  // 10 to 99
  double convergenceFactor = 2.5;  // 0 to 10
  std::array<std::int32_t, 2> exportMarks = {1, 0};  // as text, as table
  std::int32_t showPassiveSeriesImpedances = 0;
  std::array<std::int32_t, 2> inductionMachineMarks = {1, 0};  // not considered, considered
  // Serial impedance (rated voltages), real ratio, complex ratio.
  std::array<std::int32_t, 3> transformerModelMarks = {1, 0, 0};
};

// Working variables of the simulation export run in progress, shared by
// the driver and every writer it calls.  A run starts from startRun(), so
// no run exports values of an earlier one; only the curve count (which
// kept plot files rely on) and abortFlag (read after the run by its
// caller) outlive a run.
struct ExportWorkBlock {
  std::int32_t plotCurveCount = 0;

  std::string netPath;                    // the network file, or the macro form
  std::int32_t abortFlag = 0;             // 1: the run ended through its failure exit
  std::int32_t savedRow = 0;              // CUR_ROW at the start of the run
  std::int32_t redrawAfterRun = 0;
  std::int32_t faultDefined = 0;
  std::int32_t sweepFlag = 0;
  std::int32_t sweepCount = 0;
  std::int32_t pairCount = 0;
  std::array<std::int32_t, 2> pairRow{};
  std::int32_t probexEvaluation = 0;
  std::int32_t measuringRow = 0;          // the active protection relay (measuring element)
  std::int32_t protectionType = 0;
  std::int32_t calculationMode = 0;
  float maxCurrent = 0.0f;
  float maxVoltage = 0.0f;
  // Head row of the element whose protection data decide the trip (the
  // relay protecting the first fault's element, else the faulted line);
  // 0 when none.
  std::int32_t relayRow = 0;
  std::int32_t picturesFlag = 0;          // the run's plot description holds a picture
  std::int32_t plotFigureCount = 0;       // plot sheets in use (pictures)
  std::int32_t plotCurvesWritten = 0;
  std::int32_t f12Run = 0;
  std::int32_t forcedClosedLoop = 0;
  std::int32_t shortCircuitFaultType = 0;
  // Set by the run-control writer.
  std::int32_t faultElementRow = 0;       // head row of the first fault's element
  std::int16_t faultAtStart = 0;          // the fault exists from the start of the simulation
  std::int16_t switchingBeforeFault = 0;
  float faultDelay = 0.0f;                // seconds
  std::int32_t simulationModeCode = 0;
  std::int32_t pairSectionCount = 0;      // sections of the coupled pair, 1 to 3
  // Data dialogs of the typed access closed with OK in this run: what an
  // index of the run took from the table may have changed since.
  std::uint64_t dataDialogsAccepted = 0;
  // The files this run has written so far, in order (the run files before
  // the network file): a run that stops later names them.
  std::vector<std::string> writtenFiles;

  void startRun() {
    const std::int32_t curves = plotCurveCount;
    *this = ExportWorkBlock{};
    plotCurveCount = curves;
  }
};

struct AppState {
  Document doc;
  FieldLabelTable labels;
  OptionFlags options;
  ViewState view;
  EditState edit;
  FileState file;
  ExportWorkBlock exportWork;
  FaultScenarioBlock faultScenario;
  StatusLine status;
  ResultDisplaySettings resultDisplay;
  MatrixToolSettings matrixTool;
  // The result tables beside the drawing as last read.
  ResultTables resultTables;
  // The import's name file beside the drawing as last read.
  NameFiles nameFiles;
  // Paths, level colours and recent files; see configuration.h.
  Configuration config;
  UiTexts texts = UiTexts::english();
  // Language codes as stored in the configuration; any value other than 1
  // to 4 acts as English but is kept as it is (languageFromCode).
  std::int32_t currentLanguage = 0;
  std::int32_t nextStartLanguage = 0;
  // The program's own folder, with its trailing separator.
  std::string programFolder;
  // Help file of the interface language (set with the interface texts).
  std::string helpFile;
  ShellHooks hooks;

  Language language() const { return languageFromCode(currentLanguage); }
};

// Resets everything that belongs to one drawing (element store, registries,
// in-use marks of the levels, names of the plot definition, control data,
// fault lists, protection relay, export curve count, grid option).
void CLEAR(AppState& s);

// Gives a new drawing its default control data, plot definition and editing
// state; always runs after CLEAR.
void DEFAULTS(AppState& s);

// Text of the main window caption for a drawing file name:
// "KALVIRO V7.09   -   NAME", with "*" before the name when modified.
std::string mainCaption(std::string_view fileName, bool modified);

}  // namespace kalviro
