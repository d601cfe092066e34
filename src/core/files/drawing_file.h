#pragma once
// The drawing file (extension KVR): a text file of fixed-width lines,
// Windows-1252, written with CRLF and read with LF or CRLF.  In order:
//   1  header "KALVIRO V7.09 - OBJEKTLISTE" (the version in columns 10-13)
//   2  the number of control-data records, 3 the records (79 columns)
//   4  always 0, 5 the number of curves (36)
//   6  three caption lines (70), 7 the curves (90), 8 two locus axes (64)
//   9  locus colour and grid, 10 six COMTRADE sheet flags
//  11  replace-disturbance-files and replace-plot-files flags
//  12  the result kind shown in the meter boxes, 13 always 1
//  14  sheet format (0 A0 .. 4 A4), 15 "Show element names"
//  16  m, the number of element lines, 17 the element rows (143 columns)
// The writer numbers the live elements 1, 2, 3 ... in row order and leaves
// deleted ones out; the table in memory is not changed.  The reader takes
// every version up to its own; older layouts are converted while reading
// (drawing_file_upgrade.cpp), and the next save writes the current one.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "core/model/document.h"
#include "text/fixed_record.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The version the header carries and the reader compares with: the four
// characters of the version text after its "V", read as a real.
float programFileVersion();

// Sheet format code of record 14: 0 A0, 1 A1, 2 A2, 3 A3, 4 A4.
std::int32_t sheetFormatCode(const ViewState& view);
// Selects a format by its code the way the format commands do (one mark,
// the square sheet size); any code other than 0, 1, 2 and 4 selects A3.
// The scroll ranges depend on the drawing area and are left to the editor.
void selectSheetFormat(ViewState& view, std::int32_t code);

// ---- Writing ---------------------------------------------------------------

enum class SaveStatus {
  Saved,
  ProtectionKept,  // the user kept the file's write protection; nothing said
  FieldTooLong,    // a value the file cannot hold or give back; see message
  OpenFailed,      // the file could not be created; the save box was shown
  WriteFailed,     // writing failed after the file was opened; box shown
  Abandoned,       // the caller's step before the replacement said stop
};

// A parameter 7 to 9 of six characters that the file holds with its first
// five, because the sixth is only a further decimal ("1.1000", "16.001").
struct ShortenedField {
  std::string field;   // "Element 3 (NET F1), page 2, parameter 7"
  std::string before;  // the text in memory, without trailing blanks
  std::string after;   // the text in the file, without trailing blanks

  friend bool operator==(const ShortenedField&, const ShortenedField&) = default;
};

struct SaveResult {
  SaveStatus status = SaveStatus::Saved;
  // For FieldTooLong: the sentence to show (Windows-1252), naming the
  // record and the field.  Nothing has been shown or written.
  std::string message;
  // For Saved: the values written shortened, of which the user was told.
  std::vector<ShortenedField> shortened;

  bool saved() const { return status == SaveStatus::Saved; }
};

// The first value the file has no room for, as a sentence naming it, or
// nothing.  Parameters 7 to 9 have five columns: a longer text whose first
// five characters mean something else (integer digits or an exponent cut,
// a text that is no number) is refused, never cut.  A number wider than its
// columns would be written as asterisks, which no reader takes back.
std::optional<std::string> unstorableField(const AppState& state);

// The parameters 7 to 9 that the file holds with their first five
// characters only, in file order: control data first, then the elements.
std::vector<ShortenedField> shortenedFields(const AppState& state);

// The notice that tells the user which values were saved shortened
// (Windows-1252, "\r" for a line break); long lists are cut after a few
// lines with the count of the rest.
std::string shortenedFieldsNotice(const std::vector<ShortenedField>& fields);

// The bytes of the drawing file of `state` (assumes unstorableField found
// nothing; parameters 7 to 9 keep their first five characters, as their
// five columns always did).  `lineCount`, when given, receives the number
// of element lines (record 16).
std::string renderDrawingFile(const AppState& state, std::int32_t* lineCount = nullptr);

// Called by SAVEDATA once the new file is complete and synced, right before
// it takes the old one's place, which is still untouched: the moment to
// keep the old one as the backup.  `inPlace` says that the old file will be
// overwritten where it is (see FileReplaceOptions::keepOwner), so that a
// backup must be a copy of its own.  False ends the save, nothing replaced.
using BeforeReplace = std::function<bool(bool inPlace)>;

// SAVEDATA: writes the drawing to `path` (native) through a temporary file
// that replaces the old one only when complete, after CHECKREADONLY.  On
// success: the result stamp becomes the written file's modification time,
// the saved flag 1 and the program's copy of record 13 is 1; when values
// were written shortened, one notice lists them.  On any failure the
// previous file, the stamp and the saved flag stay as they were; a file
// that cannot be created or written is reported with its path and the
// system's reason.  `replace` reaches the file-replace layer (tests make
// the disk fail through it).
SaveResult SAVEDATA(AppState& state, const std::string& path, UserInteraction& ui,
                    const FileReplaceOptions& replace = {}, const BeforeReplace& beforeReplace = {});

// ---- Reading ---------------------------------------------------------------

// No drawing comes near this size (an element line is 145 bytes, so even a
// drawing of a million rows is smaller); a larger file is refused before
// anything of it is read.
inline constexpr std::uint64_t kMaxDrawingFileBytes = 256ull * 1024 * 1024;

enum class LoadStatus {
  Loaded,
  OpenFailed,         // "Error on file opening!"
  NewerVersion,       // "This file was generated by a newer KALVIRO version!"
  ReadFailed,         // a line of records 1 to 16: "Error on file reading!"
  ElementReadFailed,  // an element line; errorRow names its row
  TooLarge,           // larger than kMaxDrawingFileBytes
  OutOfMemory,        // the drawing did not fit in memory
};

struct LoadOptions {
  // The running program's voltage levels.  Reading marks the levels in use
  // and may insert new ones, so the new drawing gets its own copy (marks
  // cleared) and the caller takes the levels over only on success.
  VoltageLevelList levels;
  // German interface language: tap-changer sides of old files are "OS" and
  // "US" instead of "HV" and "LV".
  Language language = Language::English;
  // Where macro description files are looked for after the drawing's own
  // folder (its "macro" folder); empty: not searched.
  std::filesystem::path libraryFolder;
};

struct LoadResult {
  LoadStatus status = LoadStatus::Loaded;
  std::int32_t errorRow = 0;  // ElementReadFailed: the row the line went to
  int errorNumber = 0;        // OpenFailed: the system's reason, 0 for none
  float fileVersion = 0.0f;

  // The drawing read; complete only when status is Loaded.
  Document doc;
  // Display choices the file stores.
  std::int32_t sheetFormat = 3;
  std::int32_t showNames = 1;
  std::array<std::int32_t, 3> resultKindMarks = {1, 0, 0};
  // Modification time of the file read (set by loadDrawing).
  ResultStamp stamp;

  bool loaded() const { return status == LoadStatus::Loaded; }
};

// Reads a drawing from the bytes of a file whose native path is
// `drawingPath` (the path only locates macro description files: beside
// the drawing when the path contains a point).  The stamp is not set.
// Every count the file gives (control-data records, curves, element lines)
// that is negative or larger than the file can hold is a read error.  A
// failed allocation ends the read with OutOfMemory; nothing escapes.
LoadResult parseDrawing(std::string_view bytes, std::string_view drawingPath, const LoadOptions& options);

// Reads the file at `path` (native) in bounded steps and stamps the result
// with the file's modification time.  A file larger than
// kMaxDrawingFileBytes is refused at once (TooLarge).
LoadResult loadDrawing(const std::string& path, const LoadOptions& options);

// The message of a failed load of `path` in the interface language
// (Windows-1252, "\r" for a line break); empty when the load succeeded.  A
// file that could not be opened is named, with the system's reason.
std::string loadErrorText(const LoadResult& result, std::string_view path, const UiTexts& texts);

// FILELOAD: reads the drawing at `path` and, only when that succeeded, puts
// it in place of the open one: drawing, path, folder, caption, stamp,
// display choices, an unscrolled 1:1 view, the recent files (FILESORT), the
// name-file mark; then a full redraw.  A failure, lack of memory included,
// is shown in the reader's box and changes nothing but the edit mode.
// Every outcome ends in modify mode.
// The saved flag is the caller's (it has settled it before).
bool FILELOAD(AppState& state, const std::string& path, const std::filesystem::path& libraryFolder,
              std::array<std::string, 5>& recentFiles, UserInteraction& ui);

// FILESORT: puts `path` at the top of the recent files; an equal entry
// moves up from its place, otherwise the oldest entry drops out.
void FILESORT(std::array<std::string, 5>& recentFiles, const std::string& path);

// The import's name file beside a drawing: the drawing path up to and
// including the last point of its file name, then "NAM" (any letter case
// on disk); "<path>.NAM" when the file name has no point.
bool nameFileExists(const std::string& drawingPath);

// ---- Reading older versions (drawing_file_upgrade.cpp) ---------------------
//
// The conversions run inside the reader at the points where it reaches the
// records and rows they concern; each is named after what it converts.
// Versions are compared as single-precision reals, as the header is read.

namespace drawing_upgrade {

// Which of the records 7 to 15 a file of a version holds, and in what layout.
enum class CurveLayout {
  QuantityCode1,   // below 1.25: one-column quantity code, no options
  NoOptions,       // below 3.77
  TwoOptions,      // below 3.83: options 1 and 2, reference values and texts
  ThreeOptions,    // below 4.11: options 1 to 3
  Current,         // kind and options 1 to 4
};
enum class LocusLayout {
  Absent,    // below 3.32
  OneName,   // below 3.68: one name (converted after the rows)
  TwoNames,  // below 4.58
  WithKind,  // below 4.62
  Current,   // kind, names, code, maximum, label and the two integers
};

struct FileLayout {
  CurveLayout curves = CurveLayout::Current;
  LocusLayout locus = LocusLayout::Current;
  bool locusExtras = true;      // record 9
  bool sheetFlags = true;       // record 10
  bool replaceFlags = true;     // record 11
  int resultKinds = 3;          // record 12: 0 absent, 2 without ANSI, 3
  bool record13 = true;
  bool sheetFormat = true;      // record 14
  bool showNames = true;        // record 15
};
FileLayout layoutOf(float version);

// One curve line in the layout of its version, with the values that stand
// in for the fields the layout lacks; false when a number field does not
// read.
bool readCurve(RecordReader& in, PlotCurve& curve, CurveLayout layout);
// One locus axis line (not for Absent); false when a number does not read.
bool readLocusAxis(RecordReader& in, LocusAxis& axis, LocusLayout layout);
// The locus axis of a file without locus records.
void setAbsentLocusAxis(LocusAxis& axis);

// Right after the control-data records were read (`recordsInFile` of them).
void upgradeControlData(ControlData& control, float version, std::int32_t recordsInFile);
// After the curves and their defaults: kind renumbering and empty curves.
void renumberCurveKinds(PlotDefinition& plot, std::int32_t curvesRead, float version);
// After the two locus axes.
void renumberLocusKinds(PlotDefinition& plot, float version);
// After all rows, when the node registry is complete.
void convertLocusNames(PlotDefinition& plot, const NameList& nodeNames, float version);

// The reader's place in the element table: the row being filled and the
// count of rows it inserted itself (both 32-bit).
struct RowCursor {
  ElementTable& table;
  std::int32_t r = 0;
  std::int32_t rowsAdded = 0;

  // Appends an empty row (all 0 and blank) after r and makes it current.
  std::int32_t appendEmptyRow();
};

// Element rules, each called when the reader reaches the row named, with
// r on that row; a rule that appends rows leaves r on the last of them.
// `h` is the element's head row.
void loadHead(RowCursor& c, float version);
void serialImpedanceHead(RowCursor& c, float version);
void feederHead(RowCursor& c, float version);
void macroHead(RowCursor& c, float version);
void lineRow2(RowCursor& c, std::int32_t h, float version);
void instrumentTransformerRow2(RowCursor& c, std::int32_t h, float version);
void transformerRow2(RowCursor& c, std::int32_t h, float version, Language language);
void feederRow2(RowCursor& c, std::int32_t h, float version);
void lineRow3(RowCursor& c, float version);
void transformerRow3(RowCursor& c, float version);
void macroRow2(RowCursor& c, float version);
void motorRow3(RowCursor& c, float version);
void lineRow4(RowCursor& c, float version);
void transformerRow4(RowCursor& c, float version);
void transformerRow5(RowCursor& c, float version);
void generatorRow5(RowCursor& c, float version);
void lineRow6(RowCursor& c, float version);
void transformer3Row6(RowCursor& c, float version);
void transformer3Row7(RowCursor& c, float version);
void generatorRow7(RowCursor& c, float version);

}  // namespace drawing_upgrade

}  // namespace kalviro
