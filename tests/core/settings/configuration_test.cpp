/*
 * Tests the configuration file as a 32-line, fixed-width, CRLF text: formatConfiguration and
 * parseConfiguration turn ConfigRecords into bytes and back, LOADCFG finds a file and hands its
 * values to the parts of AppState, and SAVECFG1 and SAVECFG write it. Most tests start from the
 * complete.cfg fixture. They change one line with withLine or cut the file with joinLines, then
 * compare records through recordText, which maps record numbers to lines. The ConfigFiles fixture
 * gives each test its own HOME, program folder and PATH, so file lookup, XDG folders and program
 * searches see only what the test creates. ScriptedInteraction answers prompts from a queue and
 * keeps the messages shown, so tests can check both.
 */
#include "core/settings/configuration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "platform/scripted_interaction.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// Reads in binary so CRLF pairs come back unchanged; a path that cannot be opened yields an empty
// string rather than an error.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Missing parent folders are created first, so a test can place the user file before the
// configuration folder exists; binary mode keeps every byte, CRLF included.
void writeBytes(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A shell stub with read, write and execute for the owner only; fs::permissions replaces the whole
// mode by default, and the execute bit is what program searches on PATH look for.
void makeExecutable(const fs::path& p) {
  writeBytes(p, "#!/bin/sh\n");
  fs::permissions(p, fs::perms::owner_all);
}

// Fixtures are raw bytes from the config subfolder of KALVIRO_TEST_DATA_DIR, CRLF included.
std::string fixture(const std::string& name) {
  return readBytes(fs::path(KALVIRO_TEST_DATA_DIR) / "config" / name);
}

// Splits on CRLF only, so a bare LF stays inside its line. A final CRLF adds no empty last
// element, and text without one still yields its last line. Example: "a\r\n\r\nb" gives {"a", "",
// "b"}; empty input gives no lines.
std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    // When no CRLF is left, end is npos and substr takes the rest of the text.
    lines.emplace_back(bytes.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  return lines;
}

// The count is clamped to the number of lines and every line gets its CRLF back, so
// joinLines(lines, 0) is empty and a file cut after n lines still ends in a line break.
std::string joinLines(const std::vector<std::string>& lines, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) s += lines[i] + "\r\n";
  return s;
}

// The text of record q in a written file; record 11 is five lines.
std::string recordText(std::string_view bytes, int q) {
  const std::vector<std::string> lines = linesOf(bytes);
  if (q < 11) return lines.at(static_cast<std::size_t>(q - 1));
  if (q == 11) return lines.at(10) + lines.at(11) + lines.at(12) + lines.at(13) + lines.at(14);
  return lines.at(static_cast<std::size_t>(q + 3));
}

// The fixture with one line (0-based) replaced.
std::string withLine(std::size_t index, const std::string& line) {
  // Every line, the replaced one included, is written back with CRLF, so the result always ends in
  // a line break; an index past the fixture throws.
  std::vector<std::string> lines = linesOf(fixture("complete.cfg"));
  lines.at(index) = line;
  return joinLines(lines, lines.size());
}

// Defaults that differ from the fixture in every record.
ConfigRecords distinctDefaults() {
  // Only paths and recent files are set; every other record keeps its ConfigRecords default. Tests
  // compare formatted records against formatConfiguration of these values to see which records
  // fell back.
  ConfigRecords d;
  d.paths = {"/def/drawings/", "/def/library/", "", "", "", "", "", "/def/editor", ""};
  d.recentFiles = {"/before/1.kvr", "/before/2.kvr", "", "", ""};
  return d;
}

// Gives each test a private HOME, program folder and PATH under a temporary folder, with the XDG
// variables unset.
class ConfigFiles : public testing::Test {
 protected:
  ConfigFiles() {
    // A PATH holding only bin_ means no system program is found unless a test places one there.
    for (const fs::path& p : {home_, prog_, bin_}) fs::create_directories(p);
    env_.set("HOME", home_.string());
    env_.unset("XDG_CONFIG_HOME");
    env_.unset("XDG_DATA_HOME");
    env_.unset("XDG_DOCUMENTS_DIR");
    env_.set("PATH", bin_.string());
    // The program folder carries a trailing separator; expected paths elsewhere append names to it
    // directly and compare folder defaults with it as it stands.
    state_.programFolder = prog_.string() + "/";
  }

  // The path LOADCFG prefers and SAVECFG1 writes while HOME is set and XDG_CONFIG_HOME is unset or
  // relative.
  fs::path userFile() const { return home_ / ".config" / "kalviro" / "kalviro.cfg"; }

  // Declared before home_, prog_ and bin_ because members initialise in declaration order, and
  // those three are built from tmp_.path().
  testing_support::TempDir tmp_;
  fs::path home_ = tmp_.path() / "home";
  fs::path prog_ = tmp_.path() / "prog";
  fs::path bin_ = tmp_.path() / "bin";
  testing_support::ScopedEnv env_;
  AppState state_;
  ScriptedInteraction ui_;
};

// Checks one value from each place a record is handed to, then saves and compares the bytes with
// the fixture.
TEST_F(ConfigFiles, CompleteFileReachesEveryOwnerAndIsWrittenBackByteForByte) {
  const std::string original = fixture("complete.cfg");
  writeBytes(userFile(), original);
  LOADCFG(state_);

  EXPECT_EQ(state_.config.readStatus, ConfigReadStatus::Complete);
  // readFrom names the file actually read, here the user file.
  EXPECT_EQ(state_.config.readFrom, userFile().string());
  const ConfigPaths& p = state_.config.paths;
  EXPECT_EQ(p.drawingsFolder, "/home/anna/netze/");
  EXPECT_EQ(p.libraryFolder, "/home/anna/bibliothek/");
  EXPECT_EQ(p.vastron, "/opt/vastron/bin/VASTRON.EXE");
  EXPECT_EQ(p.rimo, "/opt/rimo/RIMO32.EXE");
  EXPECT_EQ(p.paintProgram, "/usr/bin/pinta");
  EXPECT_EQ(p.zonaris, "/opt/zonaris/ZONA32.EXE");
  EXPECT_EQ(p.extraProgram, "/opt/extra/tool");
  EXPECT_EQ(p.editor, "/usr/bin/kate");
  EXPECT_EQ(p.comtradeViewer, "/opt/viewer/comtrade-view");
  EXPECT_EQ(state_.view.gridPitch, 10);
  EXPECT_EQ(state_.view.zoomMarks, (std::array<std::int32_t, 3>{0, 1, 0}));
  EXPECT_EQ(state_.view.dotRadius, 2);
  EXPECT_EQ(state_.options.sound, 1);
  EXPECT_EQ(state_.options.autoNames, 1);
  EXPECT_EQ(state_.options.grid, 1);
  // slot() counts from 1: slot(1) holds the first stored level and slot(10) the last.
  EXPECT_EQ(state_.doc.levels.slot(1).kv, 400.0f);
  EXPECT_EQ(state_.doc.levels.slot(8).kv, 6.3f);
  EXPECT_EQ(state_.doc.levels.slot(10).kv, 0.69f);
  EXPECT_EQ(state_.config.levelPalette, (std::array<std::int32_t, 10>{8, 7, 6, 5, 4, 3, 2, 1, 10, 9}));
  EXPECT_EQ(state_.config.levelColours[0], colourRef(250, 0, 0));
  EXPECT_EQ(state_.config.levelColours[9], colourRef(250, 100, 0));
  // The Windows-1252 "ü" of the file is UTF-8 in memory.
  EXPECT_EQ(state_.config.recentFiles,
            (std::array<std::string, 5>{"/home/anna/netze/Umspannwerk Nord.kvr",
                                        "/home/anna/netze/M\xC3\xBCller.kvr", "/home/anna/netze/test.kvr", "", ""}));
  // After a load, the running language and the one for the next start both take the stored code.
  EXPECT_EQ(state_.currentLanguage, 1);
  EXPECT_EQ(state_.nextStartLanguage, 1);
  EXPECT_EQ(state_.options.languageMarks, (std::array<std::int32_t, 5>{0, 1, 0, 0, 0}));
  EXPECT_EQ(state_.matrixTool.showErrorMessages, 0);
  EXPECT_EQ(state_.matrixTool.showRelatedInformation, 1);
  EXPECT_EQ(state_.options.symbolStandard, (std::array<std::int32_t, 3>{0, 0, 1}));
  EXPECT_EQ(state_.options.loadLastFile, 0);
  EXPECT_EQ(state_.options.fileOnly, 1);
  EXPECT_EQ(state_.view.sheetSize, 180);
  EXPECT_EQ(state_.view.sheetMarks, (std::array<std::int32_t, 5>{0, 0, 1, 0, 0}));
  EXPECT_EQ(state_.options.resultKindMarks, (std::array<std::int32_t, 3>{0, 1, 0}));
  const ResultDisplaySettings& rd = state_.resultDisplay;
  EXPECT_EQ((std::array<std::int32_t, 7>{rd.voltageDecimals, rd.currentDecimals, rd.angleDecimals, rd.powerDecimals,
                                         rd.fontSize, rd.blackBorder, rd.greyBorder}),
            (std::array<std::int32_t, 7>{4, 3, 2, 2, 10, 0, 1}));
  EXPECT_EQ(rd.reserved, (std::array<std::int32_t, 3>{7, 8, 9}));
  EXPECT_EQ(state_.options.plotColoursAuto, 0);
  EXPECT_EQ(state_.options.gridAuto, 1);

  // Removing the file first means the bytes compared afterwards can only come from the writer, not
  // from the old file.
  fs::remove(userFile());
  EXPECT_EQ(SAVECFG1(state_, ui_), 2);
  EXPECT_EQ(readBytes(userFile()), original);
  // No message was shown for a plain write.
  EXPECT_TRUE(ui_.records().empty());
}

// Values include negatives, zeros, large numbers, blanks at the start of a path and non-ASCII
// paths. Parsing against distinctDefaults means equality holds only if no record fell back.
TEST(ConfigRecordsForm, EveryValueSurvivesFormatAndParse) {
  ConfigRecords r;
  r.paths = {"/daten/\xC3\x9C"
             "bung/",                         // Windows-1252 has "Ü"
             "/dane/\xC5\x81\xC3\xB3" "d\xC5\xBA/",  // "Łódź": no Windows-1252 form
             "/x/\xC3\x83\xC2\xBC/",          // "Ã¼", whose Windows-1252 bytes read as UTF-8
             " /leading blank",
             "", "/z", "/e", "/ed", "/c"};
  r.gridPitch = -3;
  r.optionBits = 2;
  r.grid = true;
  r.levels = {-0.5f, 9999.99f, 0.01f, 0.0f, 1.5f, 2.25f, 1000.0f, 7.0f, 3.3f, 0.23f};
  r.levelPalette = {10, 9, 8, 7, 6, 5, 4, 3, 2, -1};
  r.levelColours = {0, 16777215, 1, 2, 3, 4, 5, 6, 7, 99999999};
  r.recentFiles = {"/a.kvr", "", "/c d.kvr", "", "/e.kvr"};
  r.language = 7;
  r.matrixMessages = {0, 0};
  r.symbolStandard = {0, 1, 0};
  r.loadLastFile = 0;
  r.fileOnly = 1;
  r.sheetSize = 100;
  r.resultKind = 3;
  r.resultDisplay = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9999};
  r.plotOptions = {0, 0};

  const std::string bytes = formatConfiguration(r);
  const ConfigParse back = parseConfiguration(bytes, distinctDefaults());
  EXPECT_EQ(back.status, ConfigReadStatus::Complete);
  EXPECT_EQ(back.records, r);

  const std::vector<std::string> lines = linesOf(bytes);
  // 32 lines are records 1 to 10, the five recent-file lines of record 11, and 17 further one-line
  // records.
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  // Each path record is padded to 200 columns; record 11 holds five such fields, 5 × 200 = 1000.
  for (int q : {1, 2, 3, 4, 14, 15, 20, 23, 27}) EXPECT_EQ(recordText(bytes, q).size(), 200u) << "record " << q;
  EXPECT_EQ(recordText(bytes, 11).size(), 1000u);
  // The UTF-8 "Ü" is written as the single byte 0xDC, so "/daten/" plus that byte plus "bung"
  // takes 12 bytes.
  EXPECT_EQ(recordText(bytes, 1).substr(0, 12), "/daten/\xDC" "bung");
}

// The Documents folder and two executables are created first so the folder and program defaults
// have something to find. Preset values show which fields the load overwrites and that the recent
// files are left alone.
TEST_F(ConfigFiles, MissingFileGivesEveryDefaultAndKeepsTheRecentFiles) {
  fs::create_directories(home_ / "Documents");
  makeExecutable(bin_ / "kate");
  makeExecutable(bin_ / "pinta");
  state_.config.recentFiles = {"/kept/a.kvr", "", "", "", ""};
  state_.options.sound = 1;
  state_.view.gridPitch = 5;
  state_.currentLanguage = 3;

  LOADCFG(state_);

  EXPECT_EQ(state_.config.readStatus, ConfigReadStatus::Missing);
  EXPECT_EQ(state_.config.readFrom, "");
  EXPECT_EQ(state_.config.paths.drawingsFolder, (home_ / "Documents").string() + "/");
  EXPECT_EQ(state_.config.paths.libraryFolder, (home_ / ".local/share/kalviro").string() + "/");
  EXPECT_EQ(state_.config.paths.vastron, "");
  EXPECT_EQ(state_.config.paths.editor, (bin_ / "kate").string());
  EXPECT_EQ(state_.config.paths.paintProgram, (bin_ / "pinta").string());
  EXPECT_EQ(state_.config.recentFiles[0], "/kept/a.kvr");
  EXPECT_EQ(state_.view.gridPitch, 15);
  EXPECT_EQ(state_.options.sound, 0);
  EXPECT_EQ(state_.options.autoNames, 0);
  EXPECT_EQ(state_.options.grid, 0);
  // Slot i takes entry i - 1 of VoltageLevelList::kDefaultLevels.
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(state_.doc.levels.slot(i).kv, VoltageLevelList::kDefaultLevels[static_cast<std::size_t>(i - 1)]);
  // red, dark green, blue, cyan, yellow, magenta, dark red, green, olive, orange
  EXPECT_EQ(state_.config.levelColours,
            (std::array<std::int32_t, 10>{0x0000FF, 0x009000, 0xFF0000, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x0000C8,
                                          0x00FF00, 0x008080, 0x0080FF}));
  EXPECT_EQ(state_.currentLanguage, 0);
  EXPECT_EQ(state_.options.languageMarks, (std::array<std::int32_t, 5>{1, 0, 0, 0, 0}));
  EXPECT_EQ(state_.view.sheetSize, 127);
  EXPECT_EQ(state_.view.sheetMarks, (std::array<std::int32_t, 5>{0, 1, 0, 0, 0}));
  EXPECT_EQ(state_.options.resultKindMarks, (std::array<std::int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(state_.options.loadLastFile, 1);
  EXPECT_EQ(state_.options.plotColoursAuto, 1);
  EXPECT_EQ(state_.matrixTool.showErrorMessages, 1);
}

// Every matrix-tool field and the zoom state start away from the values expected after the read,
// so each check shows that field was reset by LOADCFG.
TEST_F(ConfigFiles, EveryReadResetsTheMatrixToolAndTheZoomState) {
  state_.matrixTool.basePower = 5.0;
  state_.matrixTool.iterations = 12;
  state_.matrixTool.convergenceFactor = 9.0;
  state_.matrixTool.exportMarks = {0, 1};
  state_.matrixTool.showPassiveSeriesImpedances = 1;
  state_.matrixTool.inductionMachineMarks = {0, 1};
  state_.matrixTool.transformerModelMarks = {0, 0, 1};
  state_.view.zoomMarks = {0, 0, 1};
  state_.view.dotRadius = 1;
  writeBytes(userFile(), fixture("complete.cfg"));
  LOADCFG(state_);

  const MatrixToolSettings& m = state_.matrixTool;
  EXPECT_EQ(m.basePower, 1000.0);
  EXPECT_EQ(m.iterations, 37);
  EXPECT_EQ(m.convergenceFactor, 2.5);
  EXPECT_EQ(m.exportMarks, (std::array<std::int32_t, 2>{1, 0}));
  EXPECT_EQ(m.showPassiveSeriesImpedances, 0);
  EXPECT_EQ(m.inductionMachineMarks, (std::array<std::int32_t, 2>{1, 0}));
  EXPECT_EQ(m.transformerModelMarks, (std::array<std::int32_t, 3>{1, 0, 0}));
  // The stored pitch is 10: the zoom marks follow it.
  EXPECT_EQ(state_.view.zoomMarks, (std::array<std::int32_t, 3>{0, 1, 0}));
  EXPECT_EQ(state_.view.dotRadius, 2);
}

// A file that ends after `lines` lines.  Records before the first of the
// stopping record's group are read; the rest take their defaults, except
// the option bits once read and the recent files.
TEST(ConfigShortFile, RecordsFallBackFromTheFirstOfTheirGroup) {
  // The fixture is cut after a given number of lines and parsed against distinctDefaults; each
  // case says where reading stopped and which records came from the file.
  const std::string full = fixture("complete.cfg");
  const std::vector<std::string> lines = linesOf(full);
  const ConfigRecords defaults = distinctDefaults();
  const std::string defaultBytes = formatConfiguration(defaults);
  // Kept means record 11 keeps the defaults' recent files; Read means it takes the fixture's.
  enum Recent { Kept, Read };
  // Each case holds the lines kept, the record where reading stopped, the first record that falls
  // back, whether record 6 keeps its read value, and where record 11 comes from. Example: 22 lines
  // hold records 1 to 18; reading stops at 19, whose group starts at 17, so records 17 and 18 fall
  // back though present. With 6 lines, record 7 is missing and its group starts at 1, so records 1
  // to 5 fall back while record 6 keeps its option bits.
  const struct {
    std::size_t lines;
    int stoppedAt;
    int firstDefault;
    bool optionBitsRead;
    Recent recent;
  } cases[] = {
      {0, 1, 1, false, Kept},   {3, 4, 1, false, Kept},   {6, 7, 1, true, Kept},
      {7, 8, 8, true, Kept},    {10, 11, 11, true, Kept}, {15, 12, 12, true, Read},
      {20, 17, 17, true, Read}, {22, 19, 17, true, Read}, {25, 22, 22, true, Read},
      {26, 23, 22, true, Read}, {31, 28, 28, true, Read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("lines " + std::to_string(c.lines));
    const ConfigParse parsed = parseConfiguration(joinLines(lines, c.lines), defaults);
    EXPECT_EQ(parsed.status, ConfigReadStatus::Short);
    EXPECT_EQ(parsed.stoppedAt, c.stoppedAt);
    const std::string got = formatConfiguration(parsed.records);
    for (int q = 1; q <= kConfigRecordCount; ++q) {
      // fromFile picks the fixture's text for records kept and the defaults' text for records that
      // fell back.
      bool fromFile = q < c.firstDefault;
      if (q == 6) fromFile = c.optionBitsRead;
      if (q == 11) fromFile = c.recent == Read;
      EXPECT_EQ(recordText(got, q), recordText(fromFile ? full : defaultBytes, q)) << "record " << q;
    }
  }
  // Without a last line break the last record still counts.
  const std::string noFinalBreak = full.substr(0, full.size() - 2);
  EXPECT_EQ(parseConfiguration(noFinalBreak, defaults).status, ConfigReadStatus::Complete);
}

TEST(ConfigShortFile, FileEndingInsideTheRecentFilesTakesThoseThatArePresent) {
  const std::vector<std::string> lines = linesOf(fixture("complete.cfg"));
  for (std::size_t present = 1; present <= 4; ++present) {
    SCOPED_TRACE(present);
    // 10 + present lines end inside the five recent-file lines. The entries present are taken and
    // the rest become empty, not the defaults' entries. Record 12 onward falls back, so the
    // language is 0.
    const ConfigParse parsed = parseConfiguration(joinLines(lines, 10 + present), distinctDefaults());
    // stoppedAt stays 11 for every count from 1 to 4, since the five lines form one record.
    EXPECT_EQ(parsed.stoppedAt, 11);
    const std::array<std::string, 5> all = {"/home/anna/netze/Umspannwerk Nord.kvr",
                                            "/home/anna/netze/M\xC3\xBCller.kvr", "/home/anna/netze/test.kvr", "",
                                            ""};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(parsed.records.recentFiles[i], i < present ? all[i] : "");
    EXPECT_EQ(parsed.records.language, 0);
  }
}

TEST(ConfigDamagedFile, AnUnreadableFieldStopsReadingAtItsGroup) {
  const std::string full = fixture("complete.cfg");
  const ConfigRecords defaults = distinctDefaults();
  const std::string defaultBytes = formatConfiguration(defaults);
  // Each case puts text on one line that cannot be read for that field. Reading stops there with
  // status Damaged, and fallbacks follow the same groups as in a short file. A digit and a blank
  // both count as damage in a logical field, though a blank number reads as 0. Record 11 keeps the
  // file's text only when the first fallback lies beyond it.
  const struct {
    const char* what;
    std::size_t line;  // 0-based
    std::string text;
    int stoppedAt;
    int firstDefault;
    bool optionBitsRead;
  } cases[] = {
      {"digit for a logical", 6, "  1", 7, 1, true},
      {"blank logical", 6, "   ", 7, 1, true},
      {"letter in the grid pitch", 4, "       1O", 5, 1, false},
      {"letter in the option bits", 5, "         x", 6, 1, false},
      {"letter in a level", 7, " 400.00 230.00 115.00  66.00  33.00  22.00  11.00   6.3O", 8, 8, true},
      {"letter in one colour", 9, "      250    32768 13107200 1315840O    51400 13107400      128    51200", 10, 10,
       true},
      {"two points in a level", 7, " 400.00 230.00 115.00  66.00  33.00  22.00  11.00  6..30", 8, 8, true},
      {"unreadable record 18", 21, "1O 9", 18, 17, true},
      {"unreadable record 22", 25, " y", 22, 22, true},
      {"unreadable record 28", 31, " 0 -", 28, 28, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = linesOf(full);
    lines.at(c.line) = c.text;
    const ConfigParse parsed = parseConfiguration(joinLines(lines, lines.size()), defaults);
    EXPECT_EQ(parsed.status, ConfigReadStatus::Damaged);
    EXPECT_EQ(parsed.stoppedAt, c.stoppedAt);
    const std::string got = formatConfiguration(parsed.records);
    for (int q = 1; q <= kConfigRecordCount; ++q) {
      bool fromFile = q < c.firstDefault;
      if (q == 6) fromFile = c.optionBitsRead;
      if (q == 11) fromFile = c.firstDefault > 11;
      EXPECT_EQ(recordText(got, q), recordText(fromFile ? full : defaultBytes, q)) << "record " << q;
    }
  }
}

TEST(ConfigFields, FortranFieldFormsAreReadAsTheRuntimeReadsThem) {
  // Each case replaces one line; the file must stay Complete. Example: "  38000" has no decimal
  // point, so its last two digits are decimals: 38000 becomes 380.00. Blanks inside a field are
  // ignored, so "5" in the pitch field reads as 5 and an empty level reads as 0. A logical given
  // as " tr" still reads true, with the letters after the first ignored.
  const struct {
    const char* what;
    std::size_t line;
    std::string text;
    float level1;
    std::int32_t gridPitch;
    bool grid;
  } cases[] = {
      {"no point: two implied decimals", 7, "  38000", 380.0f, 10, true},
      {"blanks inside a number are ignored", 7, " 3 8 0.", 380.0f, 10, true},
      {"exponent", 7, " .38E+3", 380.0f, 10, true},
      {"blank number reads as 0", 7, "", 0.0f, 10, true},
      {"short integer line is padded", 4, "5", 380.0f, 5, true},
      {"logical with a point", 6, " .F", 380.0f, 10, false},
      {"logical in lower case with text behind", 6, " tr", 380.0f, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = linesOf(fixture("complete.cfg"));
    // Level 1 is set to 380 first, so cases that change other lines still expect 380 there.
    lines.at(7) = " 380.00";
    lines.at(c.line) = c.text;
    const ConfigParse parsed = parseConfiguration(joinLines(lines, lines.size()), distinctDefaults());
    EXPECT_EQ(parsed.status, ConfigReadStatus::Complete);
    EXPECT_EQ(parsed.records.levels[0], c.level1);
    EXPECT_EQ(parsed.records.gridPitch, c.gridPitch);
    EXPECT_EQ(parsed.records.grid, c.grid);
  }
}

TEST(ConfigFields, LinesEndWithLfOrCrLf) {
  std::string lf = fixture("complete.cfg");
  // Removes the CR of each CRLF; i is assigned in the loop condition before it is used.
  for (std::size_t i; (i = lf.find("\r\n")) != std::string::npos;) lf.erase(i, 1);
  const ConfigParse a = parseConfiguration(lf, distinctDefaults());
  const ConfigParse b = parseConfiguration(fixture("complete.cfg"), distinctDefaults());
  EXPECT_EQ(a.status, ConfigReadStatus::Complete);
  EXPECT_EQ(a.records, b.records);
}

TEST(ConfigFields, PathFieldsTakeTwoHundredColumnsAndEitherSeparator) {
  // A 251-byte path line is cut to its first 200 bytes on read rather than refused.
  const std::string longPath = "/" + std::string(250, 'a');
  const ConfigParse parsed = parseConfiguration(withLine(0, longPath), distinctDefaults());
  EXPECT_EQ(parsed.records.paths.drawingsFolder, longPath.substr(0, 200));

  const ConfigParse windows = parseConfiguration(withLine(2, "D:\\SIM\\VASTRON.EXE"), distinctDefaults());
  // A backslash read from the file becomes '/'.
  EXPECT_EQ(windows.records.paths.vastron, "D:/SIM/VASTRON.EXE");
}

TEST(ConfigFields, LevelsBeyondSevenColumnsKeepTheFileReadable) {
  // The two levels are too wide for seven columns at full precision, yet the file must still parse
  // Complete. The 5% tolerance is about 6173 for the first value. Level 3 is untouched and must
  // come back exactly.
  ConfigRecords r;
  r.levels[0] = 123456.0f;
  r.levels[1] = -98765.0f;
  const ConfigParse back = parseConfiguration(formatConfiguration(r), distinctDefaults());
  EXPECT_EQ(back.status, ConfigReadStatus::Complete);
  // Two or one significant digits are what seven columns leave.
  EXPECT_NEAR(back.records.levels[0], 123456.0f, 123456.0f * 0.05f);
  EXPECT_NEAR(back.records.levels[1], -98765.0f, 98765.0f * 0.05f);
  EXPECT_EQ(back.records.levels[2], r.levels[2]);
}

TEST(ConfigPathForms, PathsSurviveTheFileOrAreRefused) {
  // fitsConfigPath says whether a path can be stored and read back unchanged. pathFieldBytes gives
  // the bytes written: Windows-1252 when the path has such a form whose bytes would not themselves
  // read as UTF-8, UTF-8 otherwise. Example: 199 'a' plus a two-byte character with no
  // Windows-1252 form is 201 bytes, over the limit, so it is refused and gives no field rather
  // than a cut one. A trailing blank or a backslash still gives bytes but does not fit, since
  // reading strips trailing padding and turns '\' into '/'.
  const struct {
    const char* what;
    std::string path;
    bool fits;
    std::string field;  // the bytes of the record, without the padding
  } cases[] = {
      {"ASCII", "/home/a/nets/", true, "/home/a/nets/"},
      {"Windows-1252 letters", "/home/j\xC3\xBCrgen/", true, "/home/j\xFCrgen/"},
      {"no Windows-1252 form: UTF-8", "/home/\xC5\x81ukasz/", true, "/home/\xC5\x81ukasz/"},
      {"Windows-1252 bytes that read as UTF-8: UTF-8", "/\xC3\x83\xC2\xBC", true, "/\xC3\x83\xC2\xBC"},
      {"200 bytes", std::string(200, 'a'), true, std::string(200, 'a')},
      {"201 bytes: left out, never cut", std::string(201, 'a'), false, ""},
      {"201 bytes of UTF-8", std::string(199, 'a') + "\xC5\x81", false, ""},
      {"backslash reads as a separator", "/a\\b", false, "/a\\b"},
      {"line break", "/a\nb", false, ""},
      {"trailing blank", "/a ", false, "/a "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(fitsConfigPath(c.path), c.fits);
    EXPECT_EQ(pathFieldBytes(c.path), c.field);
    // Only paths that fit are expected to survive; the three blanks stand for the field's padding.
    if (c.fits) {
      EXPECT_EQ(pathFromField(pathFieldBytes(c.path) + "   "), c.path);
    }
  }
}

class ConfigCompletion : public ConfigFiles {
 protected:
  // Runs completeConfigPaths on a copy against the fixture's program folder; the caller's records
  // are untouched.
  ConfigRecords completed(ConfigRecords r) {
    completeConfigPaths(r, state_.programFolder);
    return r;
  }
  std::string prog(const std::string& rest) const { return prog_.string() + "/" + rest; }
};

// Only two executables sit on PATH, so paint and editor names can resolve only to them.
TEST_F(ConfigCompletion, FolderOnlyProgramsAndPlaceholdersAreCompleted) {
  makeExecutable(bin_ / "pinta");
  makeExecutable(bin_ / "mousepad");
  const struct {
    // A program field holding only a folder gets its program name appended. <PROGRAMPATH> and any
    // text before it become the program folder, with the subfolder Rimo/ for rimo. <INSTALLPATH>
    // becomes the program folder. Folders in other fields stay as they are. Paint and editor names
    // resolve to a program found on PATH. Example: "<INSTALLPATH>SIM/" first becomes prog_/SIM/,
    // which then gets VASTRON.EXE.
    const char* what;
    std::string ConfigPaths::*field;
    std::string stored;
    std::string expected;
  } cases[] = {
      {"simulation program folder", &ConfigPaths::vastron, "/sim/", "/sim/VASTRON.EXE"},
      {"load-flow program placeholder", &ConfigPaths::rimo, "<PROGRAMPATH>RIMO32.EXE", prog("Rimo/RIMO32.EXE")},
      {"text before the placeholder goes", &ConfigPaths::rimo, "C:\\X\\<PROGRAMPATH>R.EXE", prog("Rimo/R.EXE")},
      {"load-flow program folder", &ConfigPaths::rimo, "/rimo/", "/rimo/RIMO32.EXE"},
      {"distance-protection folder", &ConfigPaths::zonaris, "/z/", "/z/ZONA32.EXE"},
      {"paint placeholder: this platform's paint program", &ConfigPaths::paintProgram,
       "<PROGRAMPATH>MSPAINT.EXE", (bin_ / "pinta").string()},
      {"the system's paint program by name", &ConfigPaths::paintProgram, "mspaint.exe", (bin_ / "pinta").string()},
      {"the system's editor by name", &ConfigPaths::editor, "NOTEPAD.EXE", (bin_ / "mousepad").string()},
      {"paint folder with a paint program", &ConfigPaths::paintProgram, bin_.string() + "/",
       (bin_ / "pinta").string()},
      {"paint folder without one", &ConfigPaths::paintProgram, "/nothing/", "/nothing/"},
      {"further program folder stays", &ConfigPaths::extraProgram, "/x/", "/x/"},
      {"drawings below the program", &ConfigPaths::drawingsFolder, "<INSTALLPATH>DRAWINGS/", prog("DRAWINGS/")},
      {"library below the program", &ConfigPaths::libraryFolder, "D:\\<INSTALLPATH>lib/", prog("lib/")},
      {"completed first, then resolved", &ConfigPaths::vastron, "<INSTALLPATH>SIM/", prog("SIM/VASTRON.EXE")},
      {"complete path untouched", &ConfigPaths::vastron, "/opt/v/VASTRON.EXE", "/opt/v/VASTRON.EXE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigRecords r;
    // The member pointer writes only the field this case is about; all other paths stay empty.
    r.paths.*c.field = c.stored;
    EXPECT_EQ(completed(r).paths.*c.field, c.expected);
  }
}

TEST_F(ConfigCompletion, NamesAreFoundInTheCaseTheDiskHasThem) {
  // Files and folders are created in a case different from the stored names; completion matches
  // them without regard to case and returns the case on disk.
  fs::create_directories(prog_ / "rimo");
  writeBytes(prog_ / "rimo" / "rimo32.exe", "");
  fs::create_directories(prog_ / "Drawings");
  fs::create_directories(tmp_.path() / "sim");
  writeBytes(tmp_.path() / "sim" / "Vastron.exe", "");
  ConfigRecords r;
  r.paths.rimo = "<PROGRAMPATH>RIMO32.EXE";
  r.paths.drawingsFolder = "<INSTALLPATH>DRAWINGS\\";
  r.paths.vastron = (tmp_.path() / "sim").string() + "/";
  // The folder Drawings exists but a.kvr does not, and the result keeps the stored "drawings", so
  // no part of the name is matched.
  r.recentFiles[2] = "<INSTALLPATH>drawings/a.kvr";
  // Paths come from the file, where "\" separates too.
  r = parseConfiguration(formatConfiguration(r), distinctDefaults()).records;
  const ConfigRecords c = completed(r);
  EXPECT_EQ(c.paths.rimo, prog("rimo/rimo32.exe"));
  EXPECT_EQ(c.paths.drawingsFolder, prog("Drawings/"));
  EXPECT_EQ(c.paths.vastron, (tmp_.path() / "sim" / "Vastron.exe").string());
  // A name that is not on disk stays as stored.
  EXPECT_EQ(c.recentFiles[2], prog("drawings/a.kvr"));
}

TEST_F(ConfigCompletion, ACompletionLongerThanTheRecordIsLeftOutNotCut) {
  ConfigRecords r;
  // 1 + 194 + 1 = 196 bytes; appending the 11-byte VASTRON.EXE would give 207, beyond the
  // 200-column record, so the field is emptied instead.
  r.paths.vastron = "/" + std::string(194, 'v') + "/";
  r.paths.paintProgram = "<PROGRAMPATH>MSPAINT.EXE";  // nothing on PATH
  const ConfigRecords c = completed(r);
  EXPECT_EQ(c.paths.vastron, "") << "a cut name would start another program";
  EXPECT_EQ(c.paths.paintProgram, "");
}

TEST_F(ConfigFiles, GridPitchWithoutZoomLevelFallsBackAndZoomMarksFollowThePitch) {
  const struct {
    const char* field;
    std::int32_t pitch;
    std::array<std::int32_t, 3> marks;
    std::int32_t dotRadius;
  } cases[] = {
      {"        15", 15, {1, 0, 0}, 3}, {"        10", 10, {0, 1, 0}, 2}, {"         5", 5, {0, 0, 1}, 1},
      {"          ", 15, {1, 0, 0}, 3}, {"         7", 15, {1, 0, 0}, 3}, {"        -5", 15, {1, 0, 0}, 3},
      {"    100000", 15, {1, 0, 0}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    writeBytes(userFile(), withLine(4, c.field));
    LOADCFG(state_);
    EXPECT_EQ(state_.config.readStatus, ConfigReadStatus::Complete);
    EXPECT_EQ(state_.view.gridPitch, c.pitch);
    EXPECT_EQ(state_.view.zoomMarks, c.marks);
    EXPECT_EQ(state_.view.dotRadius, c.dotRadius);
  }
}

TEST_F(ConfigFiles, DerivedMarksFollowTheStoredValues) {
  const struct {
    const char* what;
    std::size_t line;
    std::string text;
    std::array<std::int32_t, 5> sheetMarks;
    std::array<std::int32_t, 3> resultMarks;
    std::int32_t sound;
    std::int32_t autoNames;
  } cases[] = {
      {"A1 sheet", 27, "   255", {0, 0, 0, 1, 0}, {0, 1, 0}, 1, 1},
      {"no format for 100", 27, "   100", {0, 0, 0, 0, 0}, {0, 1, 0}, 1, 1},
      {"load flow", 28, " 1", {0, 0, 1, 0, 0}, {1, 0, 0}, 1, 1},
      {"any other result kind is IEC", 28, " 2", {0, 0, 1, 0, 0}, {0, 1, 0}, 1, 1},
      {"sound alone", 5, "         1", {0, 0, 1, 0, 0}, {0, 1, 0}, 1, 0},
      {"automatic names alone", 5, "         2", {0, 0, 1, 0, 0}, {0, 1, 0}, 0, 1},
      {"unknown bits ignored", 5, "         4", {0, 0, 1, 0, 0}, {0, 1, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(userFile(), withLine(c.line, c.text));
    LOADCFG(state_);
    EXPECT_EQ(state_.view.sheetMarks, c.sheetMarks);
    EXPECT_EQ(state_.options.resultKindMarks, c.resultMarks);
    EXPECT_EQ(state_.options.sound, c.sound);
    EXPECT_EQ(state_.options.autoNames, c.autoNames);
  }
}

TEST_F(ConfigFiles, LanguageForTheNextStartIsWrittenWhileTheRunningOneStays) {
  writeBytes(userFile(), withLine(15, " 2"));
  LOADCFG(state_);
  EXPECT_EQ(state_.options.languageMarks, (std::array<std::int32_t, 5>{0, 0, 1, 0, 0}));
  state_.nextStartLanguage = 1;  // German picked from the menu
  SAVECFG1(state_, ui_);
  EXPECT_EQ(recordText(readBytes(userFile()), 12), " 1");
  EXPECT_EQ(state_.currentLanguage, 2);

  // A code without a language of its own acts as English and is kept.
  writeBytes(userFile(), withLine(15, " 7"));
  LOADCFG(state_);
  // Code 7 selects the first mark but stays the running code.
  EXPECT_EQ(state_.currentLanguage, 7);
  EXPECT_EQ(state_.options.languageMarks, (std::array<std::int32_t, 5>{1, 0, 0, 0, 0}));
  SAVECFG1(state_, ui_);
  EXPECT_EQ(recordText(readBytes(userFile()), 12), " 7");
}

TEST_F(ConfigFiles, WriterStoresTheCurrentSettings) {
  // With no file, LOADCFG gives every default, and only the settings changed here differ. Record 6
  // becomes 1 because only sound is on. Record 7 writes the logical as a right-aligned T. Record
  // 17 ends with slot 10's level.
  LOADCFG(state_);
  state_.options.sound = 1;
  state_.options.grid = 1;
  state_.view.gridPitch = 5;  // saved at zoom 1:3
  state_.doc.levels.slot(10).kv = 0.69f;
  state_.config.paths.editor = "/usr/bin/kate";
  state_.options.resultKindMarks = {0, 0, 1};  // ANSI is stored as "not load flow"
  SAVECFG1(state_, ui_);

  const std::string bytes = readBytes(userFile());
  EXPECT_EQ(recordText(bytes, 5), "         5");
  EXPECT_EQ(recordText(bytes, 6), "         1");
  EXPECT_EQ(recordText(bytes, 7), "  T");
  EXPECT_EQ(recordText(bytes, 17), "   3.00   0.69");
  EXPECT_EQ(trimRight(recordText(bytes, 23)), "/usr/bin/kate");
  EXPECT_EQ(recordText(bytes, 25), " 0");

  // A fresh AppState reads the written file, so pitch 5 must bring back the third zoom mark.
  AppState next;
  next.programFolder = state_.programFolder;
  LOADCFG(next);
  EXPECT_EQ(next.view.gridPitch, 5);
  EXPECT_EQ(next.view.zoomMarks, (std::array<std::int32_t, 3>{0, 0, 1}));
}

TEST_F(ConfigFiles, DamagedFileIsKeptBesideItBeforeItIsReplaced) {
  const std::string damaged = withLine(9, "      25O");
  writeBytes(userFile(), damaged);
  const fs::path copy = userFile().string() + ".damaged";

  LOADCFG(state_);
  EXPECT_EQ(state_.config.readStatus, ConfigReadStatus::Damaged);
  SAVECFG1(state_, ui_);
  EXPECT_EQ(readBytes(copy), damaged);
  EXPECT_EQ(parseConfiguration(readBytes(userFile()), distinctDefaults()).status, ConfigReadStatus::Complete);
  // The paths read before the damage are still there.
  EXPECT_EQ(state_.config.paths.drawingsFolder, "/home/anna/netze/");

  // Once replaced, later writes leave the copy alone.
  SAVECFG1(state_, ui_);
  EXPECT_EQ(readBytes(copy), damaged);
}

TEST_F(ConfigFiles, AFileFarTooLargeIsNotReadButKeptWithoutCostingSpace) {
  // The readable file is padded with blanks past kMaxConfigBytes, so only its size can cause the
  // refusal. A sparse file of 1 TiB is prepared for a later check of the same status; if the file
  // system refuses the size, ec is set.
  fs::create_directories(userFile().parent_path());
  std::string bytes = withLine(15, " 4");  // language 4, but the file is not read
  bytes.resize(kMaxConfigBytes + 1, ' ');
  writeBytes(userFile(), bytes);
  const fs::path sparse = tmp_.path() / "sparse.cfg";
  writeBytes(sparse, "");
  std::error_code ec;
  fs::resize_file(sparse, std::uintmax_t{1} << 40, ec);  // 1 TiB where the file system allows it

  LOADCFG(state_);
  EXPECT_EQ(state_.config.readStatus, ConfigReadStatus::TooLarge);
  EXPECT_EQ(state_.currentLanguage, 0) << "every setting takes its default";
  EXPECT_EQ(state_.config.damagedFile, userFile().string());

  ui_.queueAnswer(MessageAnswer::Ok);
  reportDamagedConfiguration(state_, ui_);
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].text, "The configuration file\r" + userFile().string() +
                                       "\ris larger than 1 MB and was not read; every setting is back at its "
                                       "default.\r\rThe file as it was is kept as\r" +
                                       userFile().string() + ".damaged");
  const fs::path copy = userFile().string() + ".damaged";
  // fs::equivalent holds only when both names refer to one file, so no data was copied.
  EXPECT_TRUE(fs::equivalent(copy, userFile())) << "kept as a second name, not a megabyte copied";
  SAVECFG1(state_, ui_);
  // The copy keeps its old size after the save, so the user file was replaced by a new file.
  // Writing through the shared name would have changed the copy as well.
  EXPECT_EQ(fs::file_size(copy), kMaxConfigBytes + 1);
  EXPECT_EQ(parseConfiguration(readBytes(userFile()), distinctDefaults()).status, ConfigReadStatus::Complete);

  // Runs only when the 1 TiB file could be made.
  if (!ec) {
    fs::remove(userFile());
    fs::rename(sparse, userFile());
    LOADCFG(state_);
    EXPECT_EQ(state_.config.readStatus, ConfigReadStatus::TooLarge);
  }
}

TEST_F(ConfigFiles, NoCopyForAShortFileOrADamagedOneThatIsNotReplaced) {
  // A file cut after 12 lines reads as Short, and a Short read leads to no copy.
  const std::vector<std::string> lines = linesOf(fixture("complete.cfg"));
  writeBytes(userFile(), joinLines(lines, 12));
  LOADCFG(state_);
  EXPECT_EQ(state_.config.readStatus, ConfigReadStatus::Short);
  SAVECFG1(state_, ui_);
  EXPECT_FALSE(fs::exists(userFile().string() + ".damaged"));

  // Damaged in the program folder: the write goes to the user's folder.
  fs::remove(userFile());
  // A damaged file in the program folder is only read. The save writes the user file, so the
  // damaged one is neither replaced nor copied.
  const std::string damaged = withLine(4, "x");
  writeBytes(prog_ / "kalviro.cfg", damaged);
  LOADCFG(state_);
  EXPECT_EQ(state_.config.readStatus, ConfigReadStatus::Damaged);
  SAVECFG1(state_, ui_);
  EXPECT_TRUE(fs::exists(userFile()));
  EXPECT_EQ(readBytes(prog_ / "kalviro.cfg"), damaged);
  EXPECT_FALSE(fs::exists(prog_ / "kalviro.cfg.damaged"));
  // Nor a word at start about a copy that is not made.
  fs::remove(userFile());
  LOADCFG(state_);
  reportDamagedConfiguration(state_, ui_);
  EXPECT_TRUE(ui_.records().empty());
  EXPECT_FALSE(fs::exists(prog_ / "kalviro.cfg.damaged"));
}

TEST_F(ConfigFiles, UserFileIsPreferredAndTheProgramFolderIsOnlyRead) {
  // The program-folder file is found though its name is in upper case. It is read and never
  // written: saving creates the user file instead. Once a user file exists, it is read in
  // preference.
  writeBytes(prog_ / "KALVIRO.CFG", withLine(15, " 4"));
  LOADCFG(state_);
  EXPECT_EQ(state_.config.readFrom, (prog_ / "KALVIRO.CFG").string());
  EXPECT_EQ(state_.currentLanguage, 4);

  SAVECFG1(state_, ui_);
  EXPECT_TRUE(fs::exists(userFile()));
  EXPECT_EQ(readBytes(prog_ / "KALVIRO.CFG"), withLine(15, " 4"));

  writeBytes(userFile(), withLine(15, " 3"));
  LOADCFG(state_);
  EXPECT_EQ(state_.config.readFrom, userFile().string());
  EXPECT_EQ(state_.currentLanguage, 3);
}

TEST_F(ConfigFiles, XdgConfigHomeReplacesTheHomeFolderWhenAbsolute) {
  // An absolute XDG_CONFIG_HOME replaces ~/.config, so the file under HOME is ignored; a relative
  // value is ignored and the HOME-based folder applies again.
  const fs::path xdg = tmp_.path() / "xdg";
  env_.set("XDG_CONFIG_HOME", xdg.string());
  EXPECT_EQ(userConfigFolder(), (xdg / "kalviro").string() + "/");
  writeBytes(userFile(), withLine(15, " 3"));  // ~/.config is not looked at now
  writeBytes(xdg / "kalviro" / "kalviro.cfg", withLine(15, " 2"));
  LOADCFG(state_);
  EXPECT_EQ(state_.currentLanguage, 2);

  env_.set("XDG_CONFIG_HOME", "relative/dir");
  EXPECT_EQ(userConfigFolder(), home_.string() + "/.config/kalviro/");
  EXPECT_EQ(configFileToWrite(state_.programFolder), userFile());
}

TEST_F(ConfigFiles, WithoutAHomeTheProgramFolderIsUsed) {
  // Without HOME there is no user folder, so the file is written to the program folder, and the
  // drawings and library defaults are the program folder itself.
  env_.unset("HOME");
  EXPECT_EQ(userConfigFolder(), "");
  EXPECT_EQ(configFileToWrite(state_.programFolder), prog_ / "kalviro.cfg");
  LOADCFG(state_);
  EXPECT_EQ(state_.config.paths.drawingsFolder, state_.programFolder);
  EXPECT_EQ(state_.config.paths.libraryFolder, state_.programFolder);
  SAVECFG1(state_, ui_);
  EXPECT_TRUE(fs::exists(prog_ / "kalviro.cfg"));
}

TEST_F(ConfigFiles, UserFoldersFollowTheXdgVariables) {
  // Each folder ends in a slash, added when the variable lacks one; documents fall back to home
  // until ~/Documents exists.
  EXPECT_EQ(homeFolder(), home_.string() + "/");
  EXPECT_EQ(userDocumentsFolder(), home_.string() + "/");  // no ~/Documents yet
  fs::create_directories(home_ / "Documents");
  EXPECT_EQ(userDocumentsFolder(), home_.string() + "/Documents/");
  env_.set("XDG_DOCUMENTS_DIR", "/srv/docs");
  EXPECT_EQ(userDocumentsFolder(), "/srv/docs/");
  EXPECT_EQ(userDataFolder(), home_.string() + "/.local/share/kalviro/");
  env_.set("XDG_DATA_HOME", "/srv/data/");
  EXPECT_EQ(userDataFolder(), "/srv/data/kalviro/");
}

TEST_F(ConfigFiles, ProgramsAreFoundInListOrderOnAbsolutePathFoldersOnly) {
  // The editor found is in b although a, earlier on PATH, holds another candidate, so the order of
  // candidate names comes before PATH order. A candidate without the execute bit is skipped, and
  // with no paint program anywhere the result is empty.
  const fs::path a = tmp_.path() / "a";
  const fs::path b = tmp_.path() / "b";
  makeExecutable(a / "kate");
  makeExecutable(b / "gedit");
  writeBytes(a / "gnome-calculator", "not executable");
  makeExecutable(b / "kcalc");
  env_.set("PATH", a.string() + ":" + b.string());
  EXPECT_EQ(defaultTextEditor(), (b / "gedit").string());
  EXPECT_EQ(defaultCalculator(), (b / "kcalc").string());
  EXPECT_EQ(defaultPaintProgram(), "");

  // A relative or empty entry would search the current folder.
  const fs::path cwd = fs::current_path();
  // The current folder becomes a, which holds an executable candidate; finding it would mean a
  // relative entry was searched. The old folder is restored afterwards.
  fs::current_path(a);
  env_.set("PATH", ":.:" + b.string());
  EXPECT_EQ(defaultTextEditor(), (b / "gedit").string());
  env_.set("PATH", ".");
  EXPECT_EQ(defaultTextEditor(), "");
  fs::current_path(cwd);
}

// The exact text, both trailing blanks included, is expected.
TEST(ConfigPlatform, AnswersAsTheNtFamily) { EXPECT_EQ(WINVERS().view(), "Windows NT  "); }

TEST_F(ConfigFiles, WriteProtectedFileIsWrittenOnlyWhenTheUserLiftsTheProtection) {
  // The load comes first, and "old" is then written and made read-only. A No answer leaves the
  // file as it was; a Yes lets the save lift the protection and write record 12. An empty queue
  // afterwards shows the queued Yes was used.
  LOADCFG(state_);
  state_.nextStartLanguage = 2;
  writeBytes(userFile(), "old");
  fs::permissions(userFile(), fs::perms::owner_read);

  ui_.queueAnswer(MessageAnswer::No);
  EXPECT_EQ(SAVECFG1(state_, ui_), 2);
  EXPECT_EQ(readBytes(userFile()), "old");

  ui_.queueAnswer(MessageAnswer::Yes);
  SAVECFG1(state_, ui_);
  EXPECT_EQ(recordText(readBytes(userFile()), 12), " 2");
  EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

TEST_F(ConfigFiles, FailedWriteIsReported) {
  // A file where the configuration folder should be.
  writeBytes(home_ / ".config" / "kalviro", "in the way");
  LOADCFG(state_);
  ui_.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(SAVECFG1(state_, ui_), 2);
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "KALVIRO error");
  EXPECT_EQ(ui_.records()[0].text, "Error on writing to file " + userFile().string());
  EXPECT_EQ(ui_.records()[0].icon, MessageIcon::Stop);
}

TEST_F(ConfigFiles, SaveConfigurationAsksFirst) {
  // SAVECFG asks a Yes/No question before writing; No leaves no file behind.
  LOADCFG(state_);
  ui_.queueAnswer(MessageAnswer::No);
  EXPECT_EQ(SAVECFG(state_, ui_), 2);
  EXPECT_FALSE(fs::exists(userFile()));
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "KALVIRO configuration");
  EXPECT_EQ(ui_.records()[0].text, "Save configuration?");
  EXPECT_EQ(ui_.records()[0].icon, MessageIcon::Question);
  EXPECT_EQ(ui_.records()[0].buttons, MessageButtons::YesNo);

  ui_.queueAnswer(MessageAnswer::Yes);
  SAVECFG(state_, ui_);
  EXPECT_TRUE(fs::exists(userFile()));
}

TEST_F(ConfigFiles, ExitSequenceKeepsRunningRecentFilesAndLanguage) {
  // The recent files and next-start language are set aside, the configuration is reloaded from
  // disk, the two are restored and then written. The reload drops the level changed while running,
  // so record 8 still matches the fixture.
  writeBytes(userFile(), fixture("complete.cfg"));
  LOADCFG(state_);
  state_.config.recentFiles = {"/new.kvr", "/home/anna/netze/test.kvr", "", "", ""};
  state_.nextStartLanguage = 4;
  state_.doc.levels.slot(1).kv = 500.0f;  // a level inserted while running

  const auto recent = state_.config.recentFiles;
  const auto language = state_.nextStartLanguage;
  LOADCFG(state_);
  state_.config.recentFiles = recent;
  state_.nextStartLanguage = language;
  SAVECFG1(state_, ui_);

  const std::string bytes = readBytes(userFile());
  // The first 200 columns of record 11 are the first recent-file entry, padded.
  EXPECT_EQ(trimRight(recordText(bytes, 11).substr(0, 200)), "/new.kvr");
  EXPECT_EQ(recordText(bytes, 12), " 4");
  EXPECT_EQ(recordText(bytes, 8), recordText(fixture("complete.cfg"), 8));
}

}  // namespace
}  // namespace kalviro
