/*
 * Builds the batch answer file. batchAnswerLines chooses an answer sequence by run kind and mode
 * and appends lines through Answers into a vector. VAST_BAT writes that vector through a LineSink
 * only after the write-protection check has passed and every line has been built. Dynamic
 * simulations branch on the F12 mode, PROBEX evaluation with the calculation mode, and the
 * pictures flag. Sequences C and D and the plain run end in closing. relayField may open the
 * relay's data dialog, which moves CUR_ROW; RowKeeper puts it back.
 */
#include "export/run_files/batch_answers.h"

#include <algorithm>
#include <optional>

#include "core/files/line_sink.h"
#include "core/files/typed_access.h"
#include "text/form.h"
#include "text/fortran_number.h"
#include "export/common/export_run.h"
#include "export/common/simulation_texts.h"

namespace kalviro {

namespace {

constexpr std::string_view kEnd = "VASTRON-BATCHFILE-ENDE";
// The literal answer given wherever menu 4 asks for a file name.
constexpr std::string_view kFileName = "INPUT_FILENAME:";
// The element type whose live presence drawingHasMeter reports.
constexpr std::int32_t kMeterType = 16;

// Appends to the caller's vector: add formats through batchAnswerLine, and raw stores the text
// unformatted (channel lines, the empty line, the end marker).
class Answers {
 public:
  explicit Answers(std::vector<std::string>& lines) : lines_(lines) {}
  void add(std::string_view answer, int menu, std::string_view comment = {}) {
    lines_.push_back(batchAnswerLine(answer, menu, comment));
  }
  void raw(std::string_view line) { lines_.emplace_back(line); }

 private:
  std::vector<std::string>& lines_;
};

// Printer gives "2" and metafile gives "3"; every other mode gives "1", and callers add the
// ZEPHRIX end answers only after "1".
std::string_view deviceAnswer(std::int32_t mode) {
  if (mode == SIM_PRINTER) return "2";
  if (mode == SIM_METAFILE) return "3";
  return "1";
}

// True at the first live head row of the meter type among rows 1 to rowsInUse.
bool drawingHasMeter(const ElementTable& t) {
  for (std::int32_t r = 1; r <= t.rowsInUse; ++r)
    if (t.typeOf(r) == kMeterType && t.isLiveHead(r)) return true;
  return false;
}

// Keeps CUR_ROW through every return.
class RowKeeper {
 public:
  explicit RowKeeper(ElementTable& t) : t_(t), row_(t.curRow) {}
  ~RowKeeper() { t_.curRow = row_; }
  RowKeeper(const RowKeeper&) = delete;
  RowKeeper& operator=(const RowKeeper&) = delete;

 private:
  ElementTable& t_;
  std::int32_t row_;
};

// A PROBEX count or time offset (value field 7, 8 or 9 of the relay's
// second page) that is not blank: its two lines, once the field reads as a
// whole number (7, 8) or a number (9).  The answer is the text as stored.
// False when the user cancelled the relay's dialog.
bool relayField(AppState& s, UserInteraction& ui, std::int32_t field, std::string_view option,
                std::string_view comment, Answers& out) {
  ElementTable& t = s.doc.table;
  const std::int32_t relay = s.exportWork.measuringRow;
  // Fields 7 and 8 must read as whole numbers, field 9 as any number.
  const bool whole = field != 9;
  for (;;) {
    const std::string text(t.param(relay + 1, field).view());
    // A blank field writes no lines for its option, not even the option answer.
    if (trimmedLength(text) == 0) return true;
    const bool reads = whole ? fortran::readInt(text).has_value() : fortran::readReal(text).has_value();
    // A readable field gives two lines: the option at menu 78, then the stored text at menu 79.
    if (reads) {
      out.add(option, 78, comment);
      out.add(text, 79);
      return true;
    }
    // Constructed inside the loop, so CUR_ROW is restored after each dialog; the loop then reads
    // the edited field again.
    const RowKeeper keep(t);
    t.curRow = relay;
    // "2.5" in field 7 reads as a real but not as an integer, so TCHECK opens on it; text such as
    // "abc" goes to RCHECK as mandatory. A nonzero result from either is the cancellation that
    // returns false.
    if (whole && fortran::readReal(text)) {
      // A count with a fraction passes the number check: the dialog opens
      // on it directly until it holds a whole number.
      if (TCHECK(s, ui, 1, ElementField::Param, field, 0) != 0) return false;
    } else {
      float ignored = 0.0f;
      if (RCHECK(s, ui, ignored, 1, ElementField::Param, field, kMandatory) != 0) return false;
    }
  }
}

// The PROBEX run with calculation mode 2; it fails only when relayField reports a cancelled
// dialog.
bool sequenceA(AppState& s, UserInteraction& ui, std::int32_t mode, Answers& out) {
  out.add("2", 1, "Haupt-Menue: Rechnen ohne Bild");
  out.add(kFileName, 4, "Dateiname");
  out.add("3", 1, "Haupt-Menue: Zum Ausgabe-Menue");
  out.add("0", 4, "Dateiname");
  out.add("20", 16, "Ausgabe-Menue: Zum PROBEX-Menue");
  out.add("2", 56, "Abtastregler PROBEX");
  if (!relayField(s, ui, 7, "5", "Probex-Menue: Anzahl der Pr\xFC" "fungen", out) ||
      !relayField(s, ui, 8, "6", "Probex-Menue: Anzahl der Fehlpr\xFC" "f.", out) ||
      !relayField(s, ui, 9, "7", "Probex-Menue: Zeitverschiebung", out))
    return false;
  out.add("1", 78, "Probex-Menue: Umwandeln in D/A-Format");
  out.add("2", 78, "Probex-Menue: Ausgabe an ...");
  out.add("2", 79, "Probex-Menue: Ergebnisabspeicherung");
  out.add("3", 78, "Probex-Menue: Grafik");
  const std::string_view device = deviceAnswer(mode);
  out.add(device, 21, "Plotterausgabegeraet");
  if (device == "1") out.add("-1", 72, "ZEPHRIX ENDE GRAFIK");
  out.add("0", 78, "Probex-Menue: Ende");
  out.add("0", 16, "Ausgabe-Menue:");
  out.add("ENDPLOTTEN", 5, "Ende");
  // With sweepFlag set, an empty line and "-2" at menu 1 come before the final "0".
  if (s.exportWork.sweepFlag != 0) {
    out.raw("");
    out.add("-2", 1, "Anwahl im VASTRON Hauptmenue");
  }
  out.add("0", 1, "Hauptmenue: Ende");
  out.raw(kEnd);
  return true;
}

// The PROBEX run with calculation mode 1 plots all pictures; on screen, the device and
// end-of-graphics answers are given twice.
void sequenceB(std::int32_t mode, Answers& out) {
  out.add("2", 1, "Haupt-Menue: Rechnen ohne Bild");
  out.add(kFileName, 4, "Dateiname");
  out.add("3", 1, "Haupt-Menue: Zum Ausgabe-Menue");
  out.add("0", 4, "Dateiname");
  out.add("1", 16, "Ausgabe-Menue: Plotten alle Bilder");
  out.add("2", 56, "Abtastregler PROBEX");
  const std::string_view device = deviceAnswer(mode);
  out.add(device, 21, "Plotterausgabegeraet");
  if (device == "1") {
    out.add("-1", 72, "ZEPHRIX ENDE GRAFIK");
    out.add("1", 21, "Plotterausgabegeraet");
    out.add("-1", 72, "ZEPHRIX ENDE GRAFIK");
  }
  out.add("0", 16, "Ausgabe-Menue:");
  out.add("ENDPLOTTEN", 5, "Ende");
  out.add("0", 1, "Haupt-Menue: Ende");
  out.raw(kEnd);
}

// Twelve cells of 4 characters: channel numbers from `first` to `last`,
// "  0," for the cells beyond.
std::string channelLine(std::int32_t first, std::int32_t last) {
  std::string line;
  for (std::int32_t c = first; c < first + 12; ++c) line += fortran::writeI(c <= last ? c : 0, 3) + ",";
  return line;
}

// The weighting is read from the integration-step field of the simulation record; if it is
// unreadable, the user is told and nothing is appended.
bool sequenceC(AppState& s, UserInteraction& ui, Answers& out) {
  const std::string_view step = s.doc.control.record(CTL_SIMULATION).param[1].view();
  const std::optional<float> weighting = fortran::readReal(step);
  if (!weighting) {
    tell(ui, timeStepsUnusable(step, s.doc.control.record(CTL_SIMULATION).param[2].view(), s.language()));
    return false;
  }
  const std::int32_t n = s.exportWork.plotCurveCount;
  out.add("2", 1, "Haupt-Menue: Rechnen ohne Bild");
  out.add(kFileName, 4, "Dateiname");
  out.add("3", 1, "Haupt-Menue: Weiterverarbeitung");
  out.add(kFileName, 4, "Dateiname");
  out.add("22", 16, "Anwahl im Ausgabemenue");
  out.add("2", 93, "Zeitschrittauswahl");
  out.add(fortran::writeE(*weighting, 14, 4), 30, "Gewichtung");
  // Calculation mode 2 answers the weighting menu a second time.
  if (s.exportWork.calculationMode == 2) out.add("1", 30, "Gewichtung");
  out.add(fortran::writeI(n, 3), 90, "Multi_selection");
  // Each full group of twelve channels is written twice, then the remainder twice: n = 14 gives
  // 1–12 twice, then 13, 14 and ten zeros twice. For n = 12 the remainder line is all zeros and is
  // still written twice.
  for (std::int32_t g = 0; g < n / 12; ++g) {
    const std::string line = channelLine(12 * g + 1, 12 * g + 12);
    out.raw(line);
    out.raw(line);
  }
  const std::string rest = channelLine(12 * (n / 12) + 1, n);
  out.raw(rest);
  out.raw(rest);
  out.add("0", 16, "Ausgabe-Menue:");
  out.add("ENDPLOTTEN", 5, "Ende");
  return true;
}

// One picture or none gets only the run-with-picture answers; each further picture, 2 to N, gets a
// single-picture plot with a two-digit number, so 7 is answered as "07" and 12 as "12".
void sequenceD(const AppState& s, std::int32_t mode, Answers& out) {
  const std::string_view device = deviceAnswer(mode);
  const std::int32_t pictures = s.exportWork.plotFigureCount;
  out.add("5", 1, "Haupt-Menue: Rechnen mit Bild");
  out.add(kFileName, 4, "Dateiname");
  out.add(device, 21, "Plotterausgabegeraet");
  if (pictures <= 1) return;
  out.add("3", 1, "Haupt-Menue: Zum Ausgabe-Menue");
  out.add(kFileName, 4, "Dateiname");
  for (std::int32_t k = 2; k <= pictures; ++k) {
    out.add("2", 16, "Ausgabe-Menue: Plotten einzelne Bilder");
    // The PROBEX answer is given only when the calculation mode is nonzero.
    if (s.exportWork.calculationMode != 0) out.add("2", 56, "Abtastregler PROBEX");
    out.add(device, 21, "Plotterausgabegeraet");
    out.add("1", 58, "Blattnumerierung");
    out.add(k < 10 ? "0" + std::to_string(k) : std::to_string(k), 58, "Bildnummer");
  }
  out.add("0", 16, "Ausgabe-Menue:");
  out.add("ENDPLOTTEN", 5, "Ende");
}

// The first answers of the load-flow file, up to the result menus.
void loadFlowAnswers(Answers& out, bool shortCircuit) {
  out.add("1", 1, "Haupt-Menue: Rechnen ohne Bild");
  out.add(kFileName, 4, "Dateiname");
  out.add("0", 15, "Eingabedaten auf Bildschirm");
  out.add("1", 3, "Ergebnisausgabe auf Bildschirm");
  out.add("0", 2, "Drucken");
  if (shortCircuit) out.add("Short Circuit", 94, "Kurzschluss");
  out.add("1", 18, "Anwahl im Menue Teilergebnisse ausgeben");
  out.add("8", 19, "Untermenue Lastflussergebnisse");
  out.add("-1", 19, "Untermenue Lastflussergebnisse");
}

// When redrawAfterRun is set and resultKindMarks[0] is 1, the load-flow answers are added before
// the final "0".
void closing(const AppState& s, Answers& out) {
  if (s.exportWork.sweepFlag != 0) {
    out.raw("");
    out.add("-2", 1, "Anwahl im VASTRON Hauptmenue");
  }
  if (s.exportWork.redrawAfterRun != 0 && s.options.resultKindMarks[0] == 1) loadFlowAnswers(out, false);
  out.add("0", 1, "Haupt-Menue: Ende");
  out.raw(kEnd);
}

// redrawAfterRun is set from the meter check before any branch, so the F12 run sets it too.
// calculationMode 0 with PROBEX falls through to the picture branches.
bool dynamicSimulation(AppState& s, UserInteraction& ui, std::int32_t mode, Answers& out) {
  ExportWorkBlock& w = s.exportWork;
  w.redrawAfterRun = drawingHasMeter(s.doc.table) ? 1 : 0;
  if (mode == SIM_F12) {
    out.add("-5", 1, "Haupt-Menue: Rechnen mit Bild");
    out.add(kFileName, 4, "Dateiname");
    out.add("1", 21, "Plotterausgabegeraet");
    out.add("0", 1, "Haupt-Menue: Ende");
    out.raw(kEnd);
    return true;
  }
  if (w.probexEvaluation != 0 && w.calculationMode == 2) return sequenceA(s, ui, mode, out);
  if (w.probexEvaluation != 0 && w.calculationMode == 1) {
    sequenceB(mode, out);
    return true;
  }
  if (w.picturesFlag != 0 && mode == SIM_COMTRADE && w.plotCurveCount > 0) {
    if (!sequenceC(s, ui, out)) return false;
  } else if (w.picturesFlag != 0) {
    sequenceD(s, mode, out);
  } else {
    out.add("2", 1, "Haupt-Menue: Rechnen ohne Bild");
    out.add(kFileName, 4, "Dateiname");
  }
  closing(s, out);
  return true;
}

}  // namespace

std::string batchAnswerPath(std::string_view netPath) {
  const int p = INDEX2(netPath, ".");
  // A negative INDEX2 result is taken as 0, leaving just "BAT".
  return std::string(netPath.substr(0, static_cast<std::size_t>(std::max(p, 0)))) + "BAT";
}

// The answer is cut or padded to 39 columns: "2" at menu 1 with comment "X" gives "2", 38 blanks,
// "!  1! X".
std::string batchAnswerLine(std::string_view answer, int menu, std::string_view comment) {
  std::string line(answer.substr(0, 39));
  line.resize(39, ' ');
  line += '!';
  line += fortran::writeI(menu, 3);
  line += '!';
  if (!comment.empty()) {
    line += ' ';
    line += comment;
  }
  return line;
}

bool batchAnswerLines(AppState& s, UserInteraction& ui, std::int32_t mode, std::int32_t kind,
                      std::vector<std::string>& lines) {
  // Guards CUR_ROW across the whole build, including every early return.
  const RowKeeper keep(s.doc.table);
  Answers out(lines);
  switch (kind) {
    case KIND_DYNAMIC:
      // The IEC and ANSI short circuits answer the load-flow menus with "Short Circuit" at menu
      // 94.
      if (mode == SIM_IEC || mode == SIM_ANSI) {
        s.exportWork.redrawAfterRun = 1;
        loadFlowAnswers(out, true);
        out.add("0", 1, "Anwahl im VASTRON Hauptmenue");
        out.raw(kEnd);
        return true;
      }
      return dynamicSimulation(s, ui, mode, out);
    case KIND_EIGENVALUES:
      out.add("2", 1, "Haupt-Menue: Rechnen ohne Bild");
      out.add(kFileName, 4, "Dateiname");
      out.add("0", 92, "Orva-Start");
      out.add("0", 1, "Anwahl im VASTRON Hauptmenue");
      out.raw(kEnd);
      return true;
    case KIND_LOADFLOW:
      s.exportWork.redrawAfterRun = 1;
      loadFlowAnswers(out, false);
      out.add("0", 1, "Anwahl im VASTRON Hauptmenue");
      out.raw(kEnd);
      return true;
    // Gives true with no lines; VAST_BAT has already returned for these kinds.
    default:
      return true;
  }
}

int VAST_BAT(AppState& s, UserInteraction& ui, std::int32_t mode, std::int32_t kind, const FileReplaceOptions& replace) {
  // Other kinds return 0 before the file is touched.
  if (kind != KIND_DYNAMIC && kind != KIND_EIGENVALUES && kind != KIND_LOADFLOW) return 0;
  LineSink sink(batchAnswerPath(s.exportWork.netPath));
  // The protection question comes before the answers are built, so a refusal opens no relay
  // dialog.
  if (!sink.checkWriteProtection(ui, s.texts)) return 1;
  std::vector<std::string> lines;
  // Lines reach the sink only once all of them are built; a false result returns before commit, so
  // an old file stays as it was.
  if (!batchAnswerLines(s, ui, mode, kind, lines)) return 1;
  for (const std::string& l : lines) sink.line(l);
  return sink.commit(ui, s.texts, replace) ? 0 : 1;
}

}  // namespace kalviro
