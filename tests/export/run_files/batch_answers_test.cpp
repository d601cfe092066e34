// The batch answer file of a simulation run: its lines for each kind, mode
// and relay setting, the relay's counts fetched through its dialog, the
// wait-and-redraw flag, and the file beside the network file.

#include "export/run_files/batch_answers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "export/simulation_run.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// Builds an expected line through the same batchAnswerLine the code under test calls, so the cases
// below compare whole lines without spelling out padding; LineLayoutAndFileName is where that
// padding is pinned down.
std::string L(std::string_view answer, int menu, std::string_view comment = {}) {
  return batchAnswerLine(answer, menu, comment);
}

// The lines of a run, with every dialog refused (no test here expects one).
Lines linesOf(AppState& s, std::int32_t mode, std::int32_t kind) {
  // Nothing is queued on this interaction, so every case using linesOf relies on the run asking
  // nothing; a false result is recorded as a failure, but the lines gathered so far are still
  // returned.
  ScriptedInteraction ui;
  Lines out;
  EXPECT_TRUE(batchAnswerLines(s, ui, mode, kind, out));
  return out;
}

// Appends a five-row PRB element and fills parameters 7, 8 and 9 of its second row (h + 1) with
// the given texts, which the relay lines echo as answers to menu 79; calculationMode 2 is the
// open-loop starting point, and the relay case later sets 1 for the closed loop.
std::int32_t addRelay(AppState& s, const char* tests, const char* failed, const char* offset) {
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.appendElement(PRB, 5);
  t.param(h + 1, 7) = Param6::truncated(tests);
  t.param(h + 1, 8) = Param6::truncated(failed);
  t.param(h + 1, 9) = Param6::truncated(offset);
  s.exportWork.measuringRow = h;
  s.exportWork.probexEvaluation = 1;
  s.exportWork.calculationMode = 2;
  return h;
}

TEST(BatchAnswers, LineLayoutAndFileName) {
  // 75 characters: a 39-column answer field, the menu number right-aligned as "!  1!", one space,
  // then the 30-character comment; 75 - 30 - 1 - 5 gives the 39.
  EXPECT_EQ(L("2", 1, "Haupt-Menue: Rechnen ohne Bild"),
            "2                                      !  1! Haupt-Menue: Rechnen ohne Bild");
  EXPECT_EQ(L("2", 1, "Haupt-Menue: Rechnen ohne Bild").size(), 75u);
  // Without a comment the line ends at the closing "!", with no trailing space, and the answer's
  // own blanks are kept.
  EXPECT_EQ(L("  12  ", 79), "  12                                   ! 79!");
  // Only the extension after the last point is replaced, so ".NET" becomes ".BAT" and the rest of
  // the path stays as it is.
  EXPECT_EQ(batchAnswerPath("/nets/PLANT.NET"), "/nets/PLANT.BAT");
  // Only the last point counts, also in a folder's name.
  EXPECT_EQ(batchAnswerPath("/my.nets/PLANT.V2.NET"), "/my.nets/PLANT.V2.BAT");
}

TEST(BatchAnswers, LoadFlowShortCircuitAndEigenvalues) {
  // Ten lines; the short-circuit and meter cases below are built from this list, so its order
  // fixes theirs.
  const Lines loadFlow = {L("1", 1, "Haupt-Menue: Rechnen ohne Bild"),
                          L("INPUT_FILENAME:", 4, "Dateiname"),
                          L("0", 15, "Eingabedaten auf Bildschirm"),
                          L("1", 3, "Ergebnisausgabe auf Bildschirm"),
                          L("0", 2, "Drucken"),
                          L("1", 18, "Anwahl im Menue Teilergebnisse ausgeben"),
                          L("8", 19, "Untermenue Lastflussergebnisse"),
                          L("-1", 19, "Untermenue Lastflussergebnisse"),
                          L("0", 1, "Anwahl im VASTRON Hauptmenue"),
                          "VASTRON-BATCHFILE-ENDE"};
  AppState s;
  EXPECT_EQ(linesOf(s, SIM_SCREEN, KIND_LOADFLOW), loadFlow);
  // A screen load flow sets the wait-and-redraw flag.
  EXPECT_EQ(s.exportWork.redrawAfterRun, 1);

  Lines shortCircuit = loadFlow;
  // The short-circuit lines are the load-flow lines with one "Short Circuit" answer on menu 94
  // inserted at index 5, after the print answer; IEC and ANSI write the same lines.
  shortCircuit.insert(shortCircuit.begin() + 5, L("Short Circuit", 94, "Kurzschluss"));
  for (const std::int32_t mode : {SIM_IEC, SIM_ANSI}) {
    AppState sc;
    EXPECT_EQ(linesOf(sc, mode, KIND_DYNAMIC), shortCircuit) << mode;
    EXPECT_EQ(sc.exportWork.redrawAfterRun, 1);
  }

  AppState e;
  // Preset to 1, so that still reading 1 afterwards shows the eigenvalue lines leave the flag
  // untouched rather than set it.
  e.exportWork.redrawAfterRun = 1;  // the eigenvalue file leaves the flag as it is
  EXPECT_EQ(linesOf(e, SIM_SCREEN, KIND_EIGENVALUES),
            (Lines{L("2", 1, "Haupt-Menue: Rechnen ohne Bild"), L("INPUT_FILENAME:", 4, "Dateiname"),
                   L("0", 92, "Orva-Start"), L("0", 1, "Anwahl im VASTRON Hauptmenue"), "VASTRON-BATCHFILE-ENDE"}));
  EXPECT_EQ(e.exportWork.redrawAfterRun, 1);
  AppState none;
  // Network data alone yields no lines at all, yet batchAnswerLines still reports success.
  EXPECT_TRUE(linesOf(none, SIM_SCREEN, KIND_NETWORK_DATA).empty());
}

TEST(BatchAnswers, PicturesOnThePrinterAndWithoutPictures) {
  AppState s;
  // Two figures on the printer: device answer "2" on menu 21 both before and inside the output
  // menu, and the figure count written as "02", zero-padded to two digits.
  s.exportWork.picturesFlag = 1;
  s.exportWork.plotFigureCount = 2;
  EXPECT_EQ(linesOf(s, SIM_PRINTER, KIND_DYNAMIC),
            (Lines{L("5", 1, "Haupt-Menue: Rechnen mit Bild"), L("INPUT_FILENAME:", 4, "Dateiname"),
                   L("2", 21, "Plotterausgabegeraet"), L("3", 1, "Haupt-Menue: Zum Ausgabe-Menue"),
                   L("INPUT_FILENAME:", 4, "Dateiname"), L("2", 16, "Ausgabe-Menue: Plotten einzelne Bilder"),
                   L("2", 21, "Plotterausgabegeraet"), L("1", 58, "Blattnumerierung"), L("02", 58, "Bildnummer"),
                   L("0", 16, "Ausgabe-Menue:"), L("ENDPLOTTEN", 5, "Ende"), L("0", 1, "Haupt-Menue: Ende"),
                   "VASTRON-BATCHFILE-ENDE"}));
  // Printer output without a meter leaves the flag at 0.
  EXPECT_EQ(s.exportWork.redrawAfterRun, 0);

  // One sheet: the device answer, then the closing lines; a meter adds the
  // load-flow answers and the wait; a sweep its empty line and "-2" first.
  AppState one;
  one.exportWork.picturesFlag = 1;
  one.exportWork.plotFigureCount = 1;
  one.exportWork.sweepFlag = 1;
  one.doc.table.appendElement(16, 1);
  // One figure plus a sweep plus a live type-16 element: metafile output answers "3" as device,
  // the sweep adds an empty line and "-2", and then the ten load-flow lines follow.
  const Lines got = linesOf(one, SIM_METAFILE, KIND_DYNAMIC);
  // 15 = 5 leading lines (main menu, file name, device, empty line, "-2") + the 10 load-flow
  // lines, so got[12] is the load-flow list's index 7, its "-1" on menu 19.
  ASSERT_EQ(got.size(), 15u);
  EXPECT_EQ(got[2], L("3", 21, "Plotterausgabegeraet"));
  EXPECT_EQ(got[3], "");
  EXPECT_EQ(got[4], L("-2", 1, "Anwahl im VASTRON Hauptmenue"));
  EXPECT_EQ(got[5], L("1", 1, "Haupt-Menue: Rechnen ohne Bild"));
  EXPECT_EQ(got[12], L("-1", 19, "Untermenue Lastflussergebnisse"));
  EXPECT_EQ(one.exportWork.redrawAfterRun, 1);

  // A deleted meter does not count.
  AppState deleted;
  const std::int32_t m = deleted.doc.table.appendElement(16, 1);
  // A type-16 element marked deleted is skipped: the run writes the plain four lines and leaves
  // the flag at 0.
  deleted.doc.table.markDeleted(m);
  EXPECT_EQ(linesOf(deleted, SIM_SCREEN, KIND_DYNAMIC),
            (Lines{L("2", 1, "Haupt-Menue: Rechnen ohne Bild"), L("INPUT_FILENAME:", 4, "Dateiname"),
                   L("0", 1, "Haupt-Menue: Ende"), "VASTRON-BATCHFILE-ENDE"}));
  EXPECT_EQ(deleted.exportWork.redrawAfterRun, 0);
}

TEST(BatchAnswers, ComtradeChannelLists) {
  // Twelve channel slots per line, each number right-aligned in three characters and followed by a
  // comma.
  const std::string zeros = "  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,";
  const struct {
    std::int32_t curves;
    Lines channels;
  } cases[] = {
      {5, {"  1,  2,  3,  4,  5,  0,  0,  0,  0,  0,  0,  0,", "  1,  2,  3,  4,  5,  0,  0,  0,  0,  0,  0,  0,"}},
      {24,
       {"  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12,", "  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, 11, 12,",
        " 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,", " 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,", zeros,
        zeros}},
  };
  for (const auto& c : cases) {
    AppState s;
    // The integration step: written below as "    0.1000E+00", exponent form right-aligned in 14
    // characters, on menu 30.
    s.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("0.1");
    s.exportWork.picturesFlag = 1;
    s.exportWork.plotCurveCount = c.curves;
    Lines want = {L("2", 1, "Haupt-Menue: Rechnen ohne Bild"),
                  L("INPUT_FILENAME:", 4, "Dateiname"),
                  L("3", 1, "Haupt-Menue: Weiterverarbeitung"),
                  L("INPUT_FILENAME:", 4, "Dateiname"),
                  L("22", 16, "Anwahl im Ausgabemenue"),
                  L("2", 93, "Zeitschrittauswahl"),
                  L("    0.1000E+00", 30, "Gewichtung"),
                  L(c.curves < 10 ? "  " + std::to_string(c.curves) : " " + std::to_string(c.curves), 90,
                    "Multi_selection")};
    // Each channel line appears twice; 5 curves give one pair, while 24 give the pairs 1-12 and
    // 13-24 followed by a third, all-zero pair.
    want.insert(want.end(), c.channels.begin(), c.channels.end());
    for (const std::string& l : {L("0", 16, "Ausgabe-Menue:"), L("ENDPLOTTEN", 5, "Ende"),
                                 L("0", 1, "Haupt-Menue: Ende"), std::string("VASTRON-BATCHFILE-ENDE")})
      want.push_back(l);
    EXPECT_EQ(linesOf(s, SIM_COMTRADE, KIND_DYNAMIC), want) << c.curves;
  }
  // Without curves COMTRADE output falls to the pictures on the screen.
  AppState locus;
  locus.exportWork.picturesFlag = 1;
  // With no curves set, COMTRADE falls back to device answer "1".
  EXPECT_EQ(linesOf(locus, SIM_COMTRADE, KIND_DYNAMIC)[2], L("1", 21, "Plotterausgabegeraet"));

  // An integration step that is no number stops the run with a message.
  AppState bad;
  // A step that does not read as a number makes batchAnswerLines return false after one message,
  // answered by the queued Ok.
  bad.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("x");
  bad.exportWork.picturesFlag = 1;
  bad.exportWork.plotCurveCount = 3;
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  Lines out;
  EXPECT_FALSE(batchAnswerLines(bad, ui, SIM_COMTRADE, KIND_DYNAMIC, out));
  EXPECT_EQ(ui.records().size(), 1u);
}

TEST(BatchAnswers, RelayOpenAndClosedLoopAndTheF12Run) {
  AppState s;
  // Tests "  12  " passes through with its blanks, the empty failed count writes no line of its
  // own, and offset "0.5" is answered after the "7" on menu 78.
  addRelay(s, "  12  ", "", "0.5");
  s.exportWork.sweepFlag = 1;
  const Lines open = linesOf(s, SIM_SCREEN, KIND_DYNAMIC);
  const Lines want = {L("2", 1, "Haupt-Menue: Rechnen ohne Bild"),
                      L("INPUT_FILENAME:", 4, "Dateiname"),
                      L("3", 1, "Haupt-Menue: Zum Ausgabe-Menue"),
                      L("0", 4, "Dateiname"),
                      L("20", 16, "Ausgabe-Menue: Zum PROBEX-Menue"),
                      L("2", 56, "Abtastregler PROBEX"),
                      L("5", 78, "Probex-Menue: Anzahl der Pr\xFC" "fungen"),
                      L("  12  ", 79),
                      L("7", 78, "Probex-Menue: Zeitverschiebung"),
                      L("0.5", 79),
                      L("1", 78, "Probex-Menue: Umwandeln in D/A-Format"),
                      L("2", 78, "Probex-Menue: Ausgabe an ..."),
                      L("2", 79, "Probex-Menue: Ergebnisabspeicherung"),
                      L("3", 78, "Probex-Menue: Grafik"),
                      L("1", 21, "Plotterausgabegeraet"),
                      L("-1", 72, "ZEPHRIX ENDE GRAFIK"),
                      L("0", 78, "Probex-Menue: Ende"),
                      L("0", 16, "Ausgabe-Menue:"),
                      L("ENDPLOTTEN", 5, "Ende"),
                      "",
                      L("-2", 1, "Anwahl im VASTRON Hauptmenue"),
                      L("0", 1, "Hauptmenue: Ende"),
                      "VASTRON-BATCHFILE-ENDE"};
  // The second file-name prompt is answered with "0", not INPUT_FILENAME, and the sweep's empty
  // line and "-2" come before the closing main-menu answer.
  EXPECT_EQ(open, want);

  // Closed loop on the printer: no second device answer, no sweep lines.
  s.exportWork.calculationMode = 1;
  // Closed loop on the printer: 11 lines, plotting all figures on menu 16, with one device answer
  // and no sweep lines.
  const Lines closed = linesOf(s, SIM_PRINTER, KIND_DYNAMIC);
  ASSERT_EQ(closed.size(), 11u);
  EXPECT_EQ(closed[4], L("1", 16, "Ausgabe-Menue: Plotten alle Bilder"));
  EXPECT_EQ(closed[6], L("2", 21, "Plotterausgabegeraet"));
  EXPECT_EQ(closed[7], L("0", 16, "Ausgabe-Menue:"));

  // F12 writes its five lines whatever else holds; a meter still waits.
  s.doc.table.appendElement(16, 1);
  // F12 ignores the relay and the sweep and writes five lines; the live type-16 element still sets
  // the flag to 1.
  EXPECT_EQ(linesOf(s, SIM_F12, KIND_DYNAMIC),
            (Lines{L("-5", 1, "Haupt-Menue: Rechnen mit Bild"), L("INPUT_FILENAME:", 4, "Dateiname"),
                   L("1", 21, "Plotterausgabegeraet"), L("0", 1, "Haupt-Menue: Ende"), "VASTRON-BATCHFILE-ENDE"}));
  EXPECT_EQ(s.exportWork.redrawAfterRun, 1);
}

TEST(BatchAnswers, RelayCountsAreFetchedThroughItsDialog) {
  // A count with a fraction opens the dialog on it until it is whole; text
  // that is no number opens it through the number check; Cancel stops.
  AppState s;
  // "2.5" is a count with a fraction and "x" is no number, so each opens the element dialog once;
  // the queued callbacks store "3" and "1" the way a user edit would.
  const std::int32_t h = addRelay(s, "2.5", "x", "");
  s.doc.table.curRow = 7;
  ScriptedInteraction ui;
  ui.queueElementDialog(DialogResult::Ok, [&] { s.doc.table.param(h + 1, 7) = Param6::truncated("3"); });
  ui.queueElementDialog(DialogResult::Ok, [&] { s.doc.table.param(h + 1, 8) = Param6::truncated("1"); });
  Lines out;
  ASSERT_TRUE(batchAnswerLines(s, ui, SIM_SCREEN, KIND_DYNAMIC, out));
  // Index 7 holds the tests count and index 9 the failed count, both re-read after their dialogs.
  EXPECT_EQ(out[7], L("3", 79));
  EXPECT_EQ(out[9], L("1", 79));
  // The dialogs move curRow while the run is going, yet it is back at 7 once the lines are done.
  EXPECT_EQ(s.doc.table.curRow, 7);

  AppState c;
  addRelay(c, "abc", "", "");
  c.doc.table.curRow = 3;
  ScriptedInteraction cancel;
  cancel.queueElementDialog(DialogResult::Cancelled);
  Lines none;
  // Cancelling the dialog returns false and still puts curRow back to 3.
  EXPECT_FALSE(batchAnswerLines(c, cancel, SIM_SCREEN, KIND_DYNAMIC, none));
  EXPECT_EQ(c.doc.table.curRow, 3);
}

TEST(BatchAnswers, FileBesideTheNetworkFileAndStoppedRunsLeaveTheOldOne) {
  testing_support::TempDir dir;
  AppState s;
  s.exportWork.netPath = (dir.path() / "PLANT.NET").string();
  ScriptedInteraction ui;
  // VAST_BAT returns 0 on success and writes the file next to netPath, with the first line at byte
  // 0.
  ASSERT_EQ(VAST_BAT(s, ui, SIM_SCREEN, KIND_LOADFLOW), 0);
  const std::string bytes = testing_support::readBytes(dir.path() / "PLANT.BAT");
  EXPECT_EQ(bytes.substr(0, 75), L("1", 1, "Haupt-Menue: Rechnen ohne Bild"));
  EXPECT_NE(bytes.find("VASTRON-BATCHFILE-ENDE"), std::string::npos);

  addRelay(s, "abc", "", "");
  ScriptedInteraction cancel;
  cancel.queueElementDialog(DialogResult::Cancelled);
  // A cancelled relay dialog returns 1, and the earlier file is left byte for byte as it was.
  EXPECT_EQ(VAST_BAT(s, cancel, SIM_SCREEN, KIND_DYNAMIC), 1);
  EXPECT_EQ(testing_support::readBytes(dir.path() / "PLANT.BAT"), bytes);
}

// The batch file as a link to a file elsewhere: refused with a message
// naming it, the run stops and the file it points to stays.
TEST(BatchAnswers, ABatchFileThatIsALinkIsRefused) {
  testing_support::TempDir dir;
  testing_support::TempDir elsewhere;
  testing_support::writeBytes(elsewhere.path() / "autoexec.bat", "@echo off\r\n");
  // PLANT.BAT is made a symbolic link to a file in another folder, exactly where VAST_BAT would
  // write.
  fs::create_symlink(elsewhere.path() / "autoexec.bat", dir.path() / "PLANT.BAT");
  AppState s;
  s.exportWork.netPath = (dir.path() / "PLANT.NET").string();
  ScriptedInteraction ui;
  ui.queueAnswer(MessageAnswer::Ok);
  // Returns 1 after a single message, and the linked file's contents are left unchanged.
  EXPECT_EQ(VAST_BAT(s, ui, SIM_SCREEN, KIND_LOADFLOW), 1);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].text, (dir.path() / "PLANT.BAT").string() +
                                      "\ris a link or no ordinary file:\rit is neither opened nor replaced.");
  EXPECT_EQ(testing_support::readBytes(elsewhere.path() / "autoexec.bat"), "@echo off\r\n");
}

}  // namespace
}  // namespace kalviro
