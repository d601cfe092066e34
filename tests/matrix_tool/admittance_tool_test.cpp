// Opening the admittance-matrix dialog: the matrix nodes, the internal
// nodes of three-winding transformers, the settings each opening starts
// with, and the drawing's info file.

#include "matrix_tool/admittance_tool.h"

#include <gtest/gtest.h>

#include "matrix_tool/matrix_fixture.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

using testing_support::MatrixDrawing;
using testing_support::TempDir;

// Drives the admittance-matrix command through a fixture drawing. Elements are added,
// registerNodes fills the session's node list, and AMATRIX opens the dialog through a callback
// that receives the session, so a test learns whether the dialog showed by setting a flag inside
// that callback. The node tests check registry order and the internal node that each active
// three-winding transformer adds. The command tests check the one-to-eight node limit, which
// fields each opening resets and which run settings it keeps, and that a failed first computation
// shows no dialog. resetMatrixDialog and drawingBaseName are checked for the info file and the
// export name.
std::vector<std::string> nodeNames(const MatrixSession& s) {
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= s.nodes.n; ++i) out.emplace_back(s.nodes.at(i).trimmed());
  return out;
}

// A closed breaker between two nodes: enough for a complete computation.
void addBreaker(MatrixDrawing& d, const char* a, const char* b, const char* name) {
  d.add(BRK, {{{a, b, name}, {"1", "", "", "", "", "20"}}});
}

TEST(MatrixNodes, RegistryOrderThenOneInternalNodePerActiveThreeWindingTransformer) {
  MatrixDrawing d;
  // Six breakers register N1 to N6 first; N7 appears only on the active transformer, so it comes
  // seventh and the internal node $TRAF3_1 eighth.
  for (int i = 1; i <= 6; ++i) addBreaker(d, ("N" + std::to_string(i)).c_str(), "", ("Q" + std::to_string(i)).c_str());
  const std::int32_t inactive = d.add(TR3, {{{"N1", "", "T0"}}, {}, {{"N2"}}, {}, {{"N3"}}});
  const std::int32_t active = d.add(TR3, {{{"N4", "", "T1"}}, {}, {{"N5"}}, {}, {{"N7"}}});
  // Attribute 8 set to 1 marks the first transformer inactive, and it then gets no internal node;
  // its winding nodes N1 to N3 are registered by the breakers anyway.
  d.state.doc.table.attr(inactive, 8) = 1;
  EXPECT_EQ(d.registerNodes(), 8);
  EXPECT_EQ(nodeNames(d.session), (std::vector<std::string>{"N1", "N2", "N3", "N4", "N5", "N6", "N7", "$TRAF3_1"}));
  // The internal node's name is written back into the active transformer's table, at row offset 4
  // and column 3, while the inactive transformer's row stays blank.
  EXPECT_EQ(d.state.doc.table.name(active + 4, 3).trimmed(), "$TRAF3_1");
  EXPECT_TRUE(d.state.doc.table.name(inactive + 4, 3).isBlank());
  EXPECT_EQ(d.state.file.savedFlag, 1);  // the drawing is not marked modified
}

TEST(MatrixNodes, AStarPointOfAnActiveTransformerIsNoNode) {
  for (std::int32_t active : {1, 0}) {
    MatrixDrawing d;
    const std::int32_t t = d.add(TRF, {{{"A", "S", "T1"}}, {{"B"}}});
    d.add(LOD, {{{"S", "", "LD"}}});
    // Attribute 8 is cleared for the active case and set to 1 otherwise, so the loop runs the
    // active transformer first.
    d.state.doc.table.attr(t, 8) = active == 1 ? 0 : 1;
    d.registerNodes();
    // With the transformer active, its star point S is no node even though a load sits on it; with
    // the transformer inactive, A and B are still registered and S is added through the load.
    const std::vector<std::string> expected = active == 1 ? std::vector<std::string>{"A", "B"}
                                                          : std::vector<std::string>{"A", "B", "S"};
    EXPECT_EQ(nodeNames(d.session), expected);
  }
}

TEST(AdmittanceMatrixCommand, NothingOpensOutsideOneToEightNodes) {
  struct Case {
    const char* what;
    int breakers;
    bool threeWinding;
  };
  // No node lies below the range; eight breakers plus the transformer's internal node make nine,
  // which lies above it.
  const Case cases[] = {
      {"no node", 0, false},
      {"8 nodes and a three-winding transformer", 8, true},
  };
  for (const Case& c : cases) {
    MatrixDrawing d;
    for (int i = 1; i <= c.breakers; ++i)
      addBreaker(d, ("N" + std::to_string(i)).c_str(), "", ("Q" + std::to_string(i)).c_str());
    if (c.threeWinding) d.add(TR3, {{{"N1", "", "T1"}}, {}, {{"N2"}}, {}, {{"N3"}}});
    d.registerNodes();
    bool shown = false;
    // AMATRIX returns 2 here just as after a normal opening, so only the callback flag and the
    // empty message record show that nothing opened.
    EXPECT_EQ(AMATRIX(d.state, d.ui, {}, [&](MatrixSession&) { shown = true; }), 2);
    EXPECT_FALSE(shown) << c.what;
    EXPECT_TRUE(d.ui.records().empty()) << c.what;
  }
}

TEST(AdmittanceMatrixCommand, EachOpeningStartsAfreshButRunSettingsStay) {
  MatrixDrawing d;
  addBreaker(d, "A", "B", "Q1");
  d.registerNodes();
  // curRow is set before the opening so that the check after it can show the command leaves the
  // table row where it was.
  d.state.doc.table.curRow = 1;
  d.state.matrixTool.basePower = 1000.0;

  // Every value changed here is looked at in the second opening. The dialog fields,
  // showPassiveSeriesImpedances and inductionMachineMarks come back at their defaults, while
  // basePower, transformerModelMarks and iterations keep the values set now.
  const std::int32_t opened = AMATRIX(d.state, d.ui, {}, [&](MatrixSession& s) {
    MatrixDialogState& g = s.dialog;
    g.modeLf = 0;
    g.modeSc = 1;
    g.cmaxLv = 2.0;
    g.cmaxHv = 2.0;
    g.editionNone = 1;
    g.editionIec60909_01 = 0;
    g.lineCapacitances = 1;
    g.unitPu = 0;
    g.unitSiemens = 1;
    s.settings().basePower = 500.0;
    s.settings().transformerModelMarks = {0, 0, 1};
    s.settings().showPassiveSeriesImpedances = 1;
    s.settings().inductionMachineMarks = {1, 0};
    s.settings().iterations = 20;
  });
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(d.state.doc.table.curRow, 1);

  bool shown = false;
  AMATRIX(d.state, d.ui, {}, [&](MatrixSession& s) {
    shown = true;
    const MatrixDialogState& g = s.dialog;
    EXPECT_EQ(g.modeLf, 1);
    // The cmax defaults are compared as floats widened to double, because the stored value is
    // 1.05f and not the double 1.05.
    EXPECT_EQ(g.cmaxLv, static_cast<double>(1.05f));
    EXPECT_EQ(g.cmaxHv, static_cast<double>(1.1f));
    EXPECT_EQ(g.editionIec60909_01, 1);
    EXPECT_EQ(g.editionNone, 0);
    EXPECT_EQ(g.lineCapacitances, 0);
    EXPECT_EQ(g.unitPu, 1);
    EXPECT_EQ(s.settings().showPassiveSeriesImpedances, 0);
    EXPECT_EQ(s.settings().inductionMachineMarks, (std::array<std::int32_t, 2>{0, 1}));
    EXPECT_EQ(s.settings().basePower, 500.0);
    EXPECT_EQ(s.settings().transformerModelMarks, (std::array<std::int32_t, 3>{0, 0, 1}));
    EXPECT_EQ(s.settings().iterations, 20);
    // The first computation ran before the dialog shows.
    EXPECT_EQ(g.statusMode.trimmed(), " LF");
    // The breaker couples A and B, so their off-diagonal cell holds a nonzero entry and is
    // enabled.
    EXPECT_EQ(g.cell(1, 2).enabled, true);
  });
  EXPECT_TRUE(shown);
}

TEST(AdmittanceMatrixCommand, AFailedFirstComputationShowsNoDialog) {
  MatrixDrawing d;
  addBreaker(d, "A", "B", "Q1");
  // The second breaker repeats the name Q1, so the name check fails; the one queued answer closes
  // its message and the dialog never shows.
  addBreaker(d, "A", "B", "Q1");
  d.registerNodes();
  d.ui.queueAnswer(MessageAnswer::Ok);
  bool shown = false;
  AMATRIX(d.state, d.ui, {}, [&](MatrixSession&) { shown = true; });
  EXPECT_FALSE(shown);
  EXPECT_EQ(d.ui.records().size(), 1u);
}

TEST(AdmittanceMatrixCommand, TheDrawingsInfoFileAndExportName) {
  for (std::int32_t language : {0, 1}) {
    for (bool present : {true, false}) {
      TempDir dir;
      MatrixDrawing d;
      d.state.currentLanguage = language;
      // Only the drawing path is set: the info file is looked for beside it as TEST.htm, and the
      // export name comes from its base name.
      d.state.file.drawingPath = (dir.path() / "TEST.KVR").string();
      if (present) testing_support::writeBytes(dir.path() / "TEST.htm", "<html></html>");
      resetMatrixDialog(d.session);
      const MatrixDialogState& g = d.session.dialog;
      EXPECT_EQ(g.exportName.trimmed(), "TEST");
      EXPECT_EQ(g.defaultExportName.trimmed(), "TEST");
      EXPECT_EQ(g.infoFileExists, present ? 1 : 0);
      // Without the info file the note is blank in both languages.
      EXPECT_EQ(g.infoFileNote.trimmed(), !present ? "" : language == 1 ? "F1 f\xFCr Info-File" : "F1 for info-file");
      if (present) {
        EXPECT_EQ(g.infoFilePath, (dir.path() / "TEST.htm").string());
      }
    }
  }
}

TEST(AdmittanceMatrixCommand, TheExportNameIsTheDrawingsBaseNameCutTo30) {
  EXPECT_EQ(drawingBaseName("/a/b/plan.kvr").trimmed(), "plan");
  // A 40-character base name is cut to its first 30 characters, and the extension is dropped
  // whether it is written in capitals or not.
  EXPECT_EQ(drawingBaseName("/a/b/" + std::string(40, 'x') + ".KVR").trimmed(), std::string(30, 'x'));
  // The two-byte sequence in the input comes back as a single byte.
  EXPECT_EQ(drawingBaseName("/a/b/Pl\xC3\xA4n.kvr").trimmed(), "Pl\xE4n");
}

}  // namespace
}  // namespace kalviro
