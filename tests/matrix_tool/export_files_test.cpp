// The export of the admittance matrix: the two files byte for byte for a
// small network, their layout for every node count, and the save with its
// questions and failures.

#include "matrix_tool/export_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "matrix_tool/computation.h"
#include "matrix_tool/display.h"
#include "matrix_tool/matrix_fixture.h"
#include "support/drawing_files.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::MatrixDrawing;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

// Tests YSFILE, which writes the matrix under the export name in the current folder, as a text
// file with the extension .adm and a table file with .xls, as exportMarks selects. The GridExport
// fixture builds a four-node grid, runs YMAIN and compares both files byte for byte with golden
// files. The layout tests build the line vectors directly from admittanceTextLines and
// admittanceTableLines after YPLOT. SaveTest covers the questions, refusals and errors of the
// save, answers each message box from the scripted queue and checks the status line, which stays
// blank in these tests wherever nothing was written.
std::string fileBytes(const std::vector<std::string>& lines) {
  std::string out;
  // Every line ends in CR LF, and the written table file is compared against this.
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

fs::path golden(const std::string& name) { return fs::path(KALVIRO_TEST_DATA_DIR) / "matrix_tool" / name; }

// Feeder at A, line A-B, busbar B with a three-phase fault location,
// transformer B-C (110/20 kV), load at C.
void buildGrid(MatrixDrawing& d) {
  d.add(NET, {{{"A", "", "Q1"}, {"1.0"}}, {{}, {"110", "110", "5000", "0.1", "", "", "1.1"}}});
  d.add(LIN, {{{"A", "B", "L1"}, {"50", "0.12", "0.39", "9.5", "", "110"}}});
  d.add(BUS, {{{"B", "", "BB"}, {"110"}}, {{"F1"}, {"RST"}}});
  d.add(TRF, {{{"B", "", "T1"}, {"110", "110", "40", "0.5", "12"}}, {{"C"}, {"20", "20"}}});
  d.add(LOD, {{{"C", "", "LD1"}, {"-10", "-5", "", "", "", "", "", "20"}}});
  // One fault location at B gives short-circuit runs a single location to take their base voltage
  // from.
  d.state.doc.faults.faultLocationCount = 1;
  d.registerNodes();
}

class GridExport : public ::testing::Test {
 protected:
  void SetUp() override {
    buildGrid(d);
    // The drawing path yields the export name GRID, which resetMatrixDialog takes over.
    d.state.file.drawingPath = (dir.path() / "GRID.KVR").string();
    d.state.file.currentFolder = dir.path().string() + "/";
    resetMatrixDialog(d.session);
    // Base power is set after the reset, so the golden files hold the base of 100.
    d.state.matrixTool.basePower = 100.0;
  }
  // A complete run in the dialog's current settings, then Save with both
  // formats.
  void computeAndSave() {
    ASSERT_EQ(YMAIN(d.session), 2);
    d.state.matrixTool.exportMarks = {1, 1};
    EXPECT_EQ(YSFILE(d.session), 2);
    // No queued answer is left over, so the save asked no question.
    EXPECT_EQ(d.ui.pendingAnswers(), 0u);
  }
  std::string written(const char* extension) const { return readBytes(dir.path() / ("GRID" + std::string(extension))); }

  TempDir dir;
  MatrixDrawing d;
};

TEST_F(GridExport, LoadFlowPerUnitFixedPointInEnglish) {
  computeAndSave();
  EXPECT_EQ(written(".adm"), readBytes(golden("grid_lf_pu.adm")));
  EXPECT_EQ(written(".xls"), readBytes(golden("grid_lf_pu.xls")));
  EXPECT_EQ(d.session.dialog.statusMessage.trimmed(), "Data saved!");
}

TEST_F(GridExport, ShortCircuitInSiemensFloatingPointInGerman) {
  d.state.currentLanguage = 1;
  resetMatrixDialog(d.session);
  // Model 3 is a short-circuit model with impedance correction, as the header texts below show.
  d.shortCircuit(3);
  d.session.dialog.unitPu = 0;
  d.session.dialog.unitSiemens = 1;
  d.session.dialog.formatFixed = 0;
  d.session.dialog.formatExponential = 1;
  computeAndSave();
  EXPECT_EQ(written(".adm"), readBytes(golden("grid_sc_siemens.adm")));
  EXPECT_EQ(written(".xls"), readBytes(golden("grid_sc_siemens.xls")));
  EXPECT_EQ(d.session.dialog.statusMessage.trimmed(), "Daten gesichert!");
}

TEST_F(GridExport, LoadFlowInSiemensHasTheShortBaseLine) {
  d.session.dialog.unitPu = 0;
  d.session.dialog.unitSiemens = 1;
  ASSERT_EQ(YMAIN(d.session), 2);
  // The base voltage is the third line of both files; in load flow it carries the 110 kV base.
  EXPECT_EQ(admittanceTextLines(d.session)[2], "     Ub: 110.00 kV");
  EXPECT_EQ(admittanceTableLines(d.session)[2], "\x14Ub: 110.00 kV");
  // A base too wide for its field is written as stars in the text file.
  d.session.dialog.baseVoltage = 1000.0;
  ASSERT_EQ(YMAIN(d.session), 2);
  EXPECT_EQ(admittanceTextLines(d.session)[2], "     Ub: ****** kV");
}

// The options change the unit and the base power at once, the matrix only
// when they close: a save in between writes the matrix shown with its own
// header.
TEST_F(GridExport, SettingsChangedSinceTheLastComputationDoNotRelabelTheMatrix) {
  ASSERT_EQ(YMAIN(d.session), 2);
  d.session.dialog.unitPu = 0;
  d.session.dialog.unitSiemens = 1;
  d.state.matrixTool.basePower = 500.0;
  d.state.matrixTool.exportMarks = {1, 0};
  // The text file follows the matrix and settings of the last run, so it matches the per-unit
  // golden file despite the new unit and base power.
  EXPECT_EQ(YSFILE(d.session), 2);
  EXPECT_EQ(written(".adm"), readBytes(golden("grid_lf_pu.adm")));
}

TEST(AdmittanceExport, HeaderLinesByModeEditionAndLanguage) {
  struct Case {
    std::int32_t language;
    std::int32_t model;
    const char* text;   // line 2 of the text file
    const char* table;  // line 8 of the table file, first node
  };
  // Language 1 gives the German texts, and the other languages shown give English; model 1 reads
  // without impedance correction, while models 2 and 3 read with it.
  const Case cases[] = {
      {0, 0, "    LF : Yad in [pu]                           ", "\x14real    \x14imaginary "},
      {1, 1, "    KS : Yad in [pu]   ohne Imp. Korrektur     ", "\x14Realteil\x14Imagin\xE4rt."},
      {1, 3, "    KS : Yad in [pu]   mit Imp. Korrektur      ", "\x14Realteil\x14Imagin\xE4rt."},
      {2, 1, "    SC : Yad in [pu]   no imp. correction      ", "\x14real    \x14imaginary "},
      {3, 2, "    SC : Yad in [pu]   with imp. correction    ", "\x14real    \x14imaginary "},
      {4, 3, "    SC : Yad in [pu]   with imp. correction    ", "\x14real    \x14imaginary "},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    d.state.currentLanguage = c.language;
    // One node is enough to produce the header and the first node's column titles.
    d.session.nodes.n = 1;
    if (c.model != 0) d.shortCircuit(c.model);
    YPLOT(d.session);
    EXPECT_EQ(admittanceTextLines(d.session)[1], c.text) << c.language << " " << c.model;
    EXPECT_EQ(admittanceTableLines(d.session)[7], c.table) << c.language << " " << c.model;
  }
}

TEST(AdmittanceExport, EveryNodeCountClosesItsRowsOnTheSameLine) {
  for (std::int32_t n = 1; n <= kMaxMatrixNodes; ++n) {
    MatrixDrawing d;
    d.session.nodes.n = n;
    for (std::int32_t i = 1; i <= n; ++i) d.session.nodes.node[static_cast<std::size_t>(i - 1)] = Name8::truncated("N" + std::to_string(i));
    YPLOT(d.session);
    const std::vector<std::string> lines = admittanceTextLines(d.session);
    // Seven header lines, then three per node: a blank line, the real line and the imaginary line.
    ASSERT_EQ(lines.size(), 7u + 3u * static_cast<std::size_t>(n));
    // Node names start at column 21 and lie 14 apart, so with 3 nodes the last name starts at 49,
    // padded to eight characters.
    EXPECT_EQ(lines[6].substr(static_cast<std::size_t>(21 + 14 * (n - 1))), "N" + std::to_string(n) + "      ");
    for (std::int32_t i = 1; i <= n; ++i) {
      const std::string& empty = lines[static_cast<std::size_t>(7 + 3 * (i - 1))];
      const std::string& real = lines[static_cast<std::size_t>(8 + 3 * (i - 1))];
      const std::string& imag = lines[static_cast<std::size_t>(9 + 3 * (i - 1))];
      EXPECT_EQ(empty, "");
      // The row label is the node name in a 14-character field followed by a bar and a space, 16
      // characters before the first cell.
      EXPECT_EQ(real.substr(0, 16), "      N" + std::to_string(i) + "      | ");
      EXPECT_EQ(imag.substr(0, 16), std::string(14, ' ') + "| ");
      // The last cell from column 17 + 14 (n - 1), the bar right after it.
      EXPECT_EQ(real.substr(static_cast<std::size_t>(16 + 14 * (n - 1))), "  0.0000      |") << n;
      EXPECT_EQ(imag.substr(static_cast<std::size_t>(16 + 14 * (n - 1))), "+j0.0000      |") << n;
    }
    const std::vector<std::string> table = admittanceTableLines(d.session);
    // Eight header lines and one per node; each row is 8 characters plus 22 per node, which makes
    // 184 at eight nodes.
    ASSERT_EQ(table.size(), 8u + static_cast<std::size_t>(n));
    EXPECT_EQ(table.back().size(), 8u + 22u * static_cast<std::size_t>(n));
  }
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d.state.file.currentFolder = dir.path().string() + "/";
    d.session.nodes.n = 1;
    d.session.dialog.defaultExportName = FixedText<30>::truncated("NET");
    d.session.dialog.exportName = FixedText<30>::truncated("NET");
    // The single node's cells are formatted before any save writes them.
    YPLOT(d.session);
  }
  fs::path file(const char* extension) const { return dir.path() / ("NET" + std::string(extension)); }

  TempDir dir;
  MatrixDrawing d;
};

TEST_F(SaveTest, ABlankNameSavesUnderTheDrawingsName) {
  d.session.dialog.exportName.clear();
  // The blank name is replaced by the default export name; with the marks the fixture leaves, only
  // the text file is written.
  YSFILE(d.session);
  EXPECT_EQ(d.session.dialog.exportName.trimmed(), "NET");
  EXPECT_TRUE(fs::exists(file(".adm")));
  EXPECT_FALSE(fs::exists(file(".xls")));
}

TEST_F(SaveTest, EachExistingFileHasItsOwnQuestionTextFirst) {
  d.state.matrixTool.exportMarks = {1, 1};
  writeBytes(file(".adm"), "old text");
  writeBytes(file(".xls"), "old table");
  // Answers are taken in order: No for the .adm question keeps the old text, and Yes for the .xls
  // question replaces the table.
  d.ui.queueAnswer(MessageAnswer::No);
  d.ui.queueAnswer(MessageAnswer::Yes);
  YSFILE(d.session);
  ASSERT_EQ(d.ui.records().size(), 2u);
  for (const auto& r : d.ui.records()) {
    EXPECT_EQ(r.title, "Warning");
    EXPECT_EQ(r.text, "File already exists!   \r\tOverwrite? ");
    EXPECT_EQ(r.buttons, MessageButtons::YesNo);
  }
  EXPECT_EQ(readBytes(file(".adm")), "old text");
  EXPECT_EQ(readBytes(file(".xls")), fileBytes(admittanceTableLines(d.session)));
}

TEST_F(SaveTest, NeitherFormatWritesNothing) {
  d.state.matrixTool.exportMarks = {0, 0};
  YSFILE(d.session);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_TRUE(d.session.dialog.statusMessage.isBlank());
}

TEST_F(SaveTest, PathsUpTo128CharactersBeforeTheExtension) {
  // Folder and name together 128 and 129 characters.
  const std::string folder = dir.path().string() + "/";
  // deep is 120 characters and 121 with its slash, so names of 7 or 8 characters make 128 or 129
  // characters; adding .adm to the first gives 132.
  const fs::path deep = dir.path() / std::string(120 - folder.size(), 'd');
  fs::create_directory(deep);
  d.state.file.currentFolder = deep.string() + "/";
  for (std::size_t length : {128u, 129u}) {
    d.session.dialog.exportName = FixedText<30>::truncated(std::string(length - 121, 'n'));
    const std::size_t before = d.ui.records().size();
    // Only the too-long path shows a message, so an answer is queued only then.
    if (length == 129) d.ui.queueAnswer(MessageAnswer::Ok);
    YSFILE(d.session);
    const fs::path written = deep / (std::string(length - 121, 'n') + ".adm");
    EXPECT_EQ(fs::exists(written), length == 128) << length;
    EXPECT_EQ(d.ui.records().size() - before, length == 128 ? 0u : 1u) << length;
  }
  EXPECT_EQ(d.ui.records().back().text, "Path- plus Filename to long!   \r\t(restricted to 132 characters) ");
  EXPECT_EQ(d.ui.records().back().title, "Information");
}

// An export file that is a link to a file elsewhere is refused with a
// message naming it, before the overwrite question and without it; the
// file it points to stays, and the other format is still written.
TEST_F(SaveTest, AnExportFileThatIsALinkIsRefusedBeforeTheQuestion) {
  TempDir elsewhere;
  writeBytes(elsewhere.path() / "notes.txt", "the user's notes");
  fs::create_symlink(elsewhere.path() / "notes.txt", file(".adm"));
  d.state.matrixTool.exportMarks = {1, 1};
  // The one answer closes the refusal; no overwrite question follows for the link.
  d.ui.queueAnswer(MessageAnswer::Ok);
  YSFILE(d.session);
  ASSERT_EQ(d.ui.records().size(), 1u);
  EXPECT_EQ(d.ui.records()[0].title, "Warning");
  EXPECT_EQ(d.ui.records()[0].text,
            file(".adm").string() + "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
  EXPECT_EQ(readBytes(elsewhere.path() / "notes.txt"), "the user's notes");
  EXPECT_TRUE(fs::is_symlink(file(".adm")));
  // The table file is still written as an ordinary file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file(".xls"))));
}

TEST_F(SaveTest, AFailureWithOneFormatLeavesTheOtherToBeWritten) {
  d.state.matrixTool.exportMarks = {1, 1};
  fs::create_directory(file(".adm"));  // a folder where the text file should go
  d.ui.queueAnswer(MessageAnswer::Yes);  // it exists: overwrite?
  d.ui.queueAnswer(MessageAnswer::Ok);
  // The text file fails to open after the overwrite Yes, the table is still saved, and the status
  // line reports the save.
  YSFILE(d.session);
  ASSERT_EQ(d.ui.records().size(), 2u);
  EXPECT_EQ(d.ui.records()[1].title, "Error Message");
  EXPECT_TRUE(fs::is_regular_file(file(".xls")));
  EXPECT_EQ(d.session.dialog.statusMessage.trimmed(), "Data saved!");
}

TEST_F(SaveTest, AFailedWriteIsReportedKeepsTheOldFileAndSaysNothingSaved) {
  writeBytes(file(".adm"), "old text");
  d.ui.queueAnswer(MessageAnswer::Yes);
  d.ui.queueAnswer(MessageAnswer::Ok);
  // A disk-full fault is injected into the writes of this save.
  YSFILE(d.session, testing_support::diskFullAfter(20));
  ASSERT_EQ(d.ui.records().size(), 2u);
  EXPECT_EQ(d.ui.records()[1].icon, MessageIcon::Stop);
  EXPECT_NE(d.ui.records()[1].text.find("NET.adm"), std::string::npos);
  // The old content survives the failed write, and the status line stays blank.
  EXPECT_EQ(readBytes(file(".adm")), "old text");
  EXPECT_TRUE(d.session.dialog.statusMessage.isBlank());
}

// Files that cannot be opened are named with the system's reason, in one
// message for both formats when they fail alike (a folder that is not
// there or cannot be written); a file that fails for a reason of its own
// is named with its own.
TEST_F(SaveTest, AMissingFolderCannotBeOpened) {
  const std::string missing = (dir.path() / "missing" / "NET").string();
  const struct {
    std::array<std::int32_t, 2> marks;
    bool german;
    std::string text;
  } cases[] = {
      {{1, 0}, false, "\tCan\xB4t open file!  \r" + missing + ".adm\r\rNo such file or directory"},
      {{1, 1}, false, "\tCan\xB4t open file!  \r" + missing + ".adm\r" + missing + ".xls\r\rNo such file or directory"},
      {{1, 1}, true,
       "\tDatei konnte nicht ge\xF6" "ffnet werden! \r" + missing + ".adm\r" + missing + ".xls\r\rNo such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The scripted interaction is replaced, so each case starts with no records and no answers.
    d.ui = ScriptedInteraction{};
    d.state.matrixTool.exportMarks = c.marks;
    d.state.currentLanguage = c.german ? 1 : 0;
    // The export name leads into a folder that does not exist.
    d.session.dialog.exportName = FixedText<30>::truncated("missing/NET");
    d.ui.queueAnswer(MessageAnswer::Ok);
    YSFILE(d.session);
    ASSERT_EQ(d.ui.records().size(), 1u);
    EXPECT_EQ(d.ui.records()[0].title, c.german ? "Fehlermeldung" : "Error Message");
    EXPECT_EQ(d.ui.records()[0].text, c.text);
    EXPECT_TRUE(d.session.dialog.statusMessage.isBlank());
  }

  // A folder in the text file's place has a reason of its own.
  d.ui = ScriptedInteraction{};
  d.state.currentLanguage = 0;
  d.state.matrixTool.exportMarks = {1, 1};
  d.session.dialog.exportName = FixedText<30>::truncated("NET");
  fs::create_directory(file(".adm"));
  d.ui.queueAnswer(MessageAnswer::Yes);  // it exists: overwrite?
  d.ui.queueAnswer(MessageAnswer::Ok);
  YSFILE(d.session);
  ASSERT_EQ(d.ui.records().size(), 2u);
  // The system's reason for the folder follows a blank line after the path.
  EXPECT_EQ(d.ui.records()[1].text, "\tCan\xB4t open file!  \r" + file(".adm").string() + "\r\rIs a directory");
}

}  // namespace
}  // namespace kalviro
