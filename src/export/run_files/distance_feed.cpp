/*
 * Runs the ZONARIS feed in two stages. ZONA1 needs a fault location, a nonzero three-phase flag
 * and a ZONARIS path that findStartProgram resolves; it then runs the simulation through the given
 * driver and calls ZONA32 unless the run set the abort flag. ZONA32 borrows CUR_ROW for the
 * faulted line, has writeParameterFile build ZONARIS.CFG beside the executable, then starts
 * ZONARIS with zonarisArguments and reports its end. writeParameterFile reads the line through
 * RCHECK and the relay's transformer through transformerRatios, and renders the text with
 * zonarisParameterLines. Each refusal is told to the user with the "not started" suffix.
 */
#include "export/run_files/distance_feed.h"

#include "core/files/line_sink.h"
#include "core/files/typed_access.h"
#include "core/shell/menu_model.h"
#include "core/shell/start_program.h"
#include "core/shell/status_line.h"
#include "text/cp1252.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "export/run_files/simulation_start.h"
#include "export/common/simulation_texts.h"

namespace kalviro {

namespace {

// Status text numbers for setStatusText: the modify and delete edit modes, and the running ZONARIS
// feed.
constexpr int kStatusModify = 1;
constexpr int kStatusDelete = 2;
constexpr int kStatusDistance = 23;

// Width that padded and the PATH line force on every data line of ZONARIS.CFG; a longer line is
// cut at this width.
constexpr std::size_t kLineWidth = 60;
constexpr std::string_view kTitle = "ZONARIS";

// resize pads with blanks up to kLineWidth and cuts anything longer, so each line has exactly 60
// characters.
std::string padded(std::string text) {
  text.resize(kLineWidth, ' ');
  return text;
}

// The status bar as the edit mode shows it; other modes keep the text.
void statusOfEditMode(AppState& s) {
  // Run after the feed ends, whether or not ZONARIS started, so the status bar leaves the
  // "distance" text behind.
  if (s.edit.editMode == EDIT_MODIFY) {
    setStatusText(s, kStatusModify);
  } else if (s.edit.editMode == EDIT_DELETE) {
    setStatusText(s, kStatusDelete);
  } else {
    s.hooks.notifyStatus();
  }
}

// The leading \r starts a new message line, so the suffix sits below the reason it is appended to.
std::string notStarted(Language language) {
  return std::string(pickText(language, "\rZONARIS was not started.", "\rZONARIS wurde nicht gestartet.",
                              "\rZONARIS n'a pas \xE9t\xE9 d\xE9marr\xE9."));
}

// Every refusal in writeParameterFile and transformerRatios goes through here, so each one ends
// with the "was not started" line under the ZONARIS title.
void tellFeed(UserInteraction& ui, Language language, const std::string& text) {
  tell(ui, {std::string(kTitle), text + notStarted(language), MessageIcon::Stop});
}

// Told by ZONA1 before any simulation runs, when the configured ZONARIS path is blank after
// trimming.
SimulationMessage zonarisPathMissing(Language language) {
  return {std::string(kTitle),
          std::string(pickText(language, "No path defined for program ZONARIS\rin menu Parameters/Pathnames",
                               "Kein Pfad im Men\xFC Parameter/Suchpfade\rf\xFCr das Programm ZONARIS definiert",
                               "Aucun chemin d\xE9" "fini pour le programme ZONARIS\r"
                               "dans le menu Param\xE8tres/Chemins"))};
}

// The line's name is trimmed on the right so the padding of the fixed-width name field does not
// appear in the message.
std::string zeroReactance(Language language, std::string_view line) {
  const std::string name(trimRight(line));
  switch (language) {
    case Language::German: return "Die Reaktanz X' der Leitung " + name + " ist 0:\rR/X kann nicht gebildet werden.";
    case Language::French:
      return "La r\xE9" "actance X' de la ligne " + name + " est 0:\rR/X ne peut pas \xEAtre calcul\xE9.";
    default: return "The reactance X' of the line " + name + " is 0:\rR/X cannot be formed.";
  }
}

// Covers both a relay row that is not a protection relay and a relay whose current-transformer
// field is blank.
std::string noRelayTransformer(Language language) {
  return std::string(pickText(
      language, "No protection relay of the faulted line\rnames a current transformer:\rthe transformer ratios cannot be formed.",
      "Kein Schutzrelais der fehlerbehafteten Leitung\rnennt einen Stromwandler:\r"
      "die \xDC" "bersetzungsverh\xE4ltnisse k\xF6nnen nicht gebildet werden.",
      "Aucun relais de protection de la ligne en d\xE9" "faut\rne nomme un transformateur de courant:\r"
      "les rapports ne peuvent pas \xEAtre calcul\xE9s."));
}

// Told when relayTransformer finds no instrument transformer whose third name field equals the
// relay's current-transformer text.
std::string noTransformer(Language language, std::string_view ct) {
  const std::string name(trimRight(ct));
  switch (language) {
    case Language::German:
      return "Kein Messwandler tr\xE4gt den Namen " + name +
             "\rdes Stromwandlers des Schutzrelais:\rdie \xDC" "bersetzungsverh\xE4ltnisse k\xF6nnen nicht gebildet werden.";
    case Language::French:
      return "Aucun transformateur de mesure ne porte le nom " + name +
             "\rdu transformateur de courant du relais:\rles rapports ne peuvent pas \xEAtre calcul\xE9s.";
    default:
      return "No instrument transformer has the name " + name +
             "\rof the relay's current transformer:\rthe transformer ratios cannot be formed.";
  }
}

// `voltage` picks the wording. The caller passes true when the secondary current is nonzero, which
// means the secondary voltage is the zero one; when both are zero, the current is named.
std::string zeroSecondary(Language language, std::string_view transformer, bool voltage) {
  const std::string name(trimRight(transformer));
  switch (language) {
    case Language::German:
      return (voltage ? "Die Sekund\xE4rnennspannung des Messwandlers " : "Der Sekund\xE4rnennstrom des Messwandlers ") +
             name + " ist 0:\r" +
             (voltage ? "das Spannungs\xFC" "bersetzungsverh\xE4ltnis" : "das Strom\xFC" "bersetzungsverh\xE4ltnis") +
             " kann nicht gebildet werden.";
    case Language::French:
      return (voltage ? std::string("La tension secondaire nominale du transformateur de mesure ")
                      : std::string("Le courant secondaire nominal du transformateur de mesure ")) +
             name + " est 0:\r" + (voltage ? "le rapport de tension" : "le rapport de courant") +
             " ne peut pas \xEAtre calcul\xE9.";
    default:
      return (voltage ? std::string("The rated secondary voltage of the instrument transformer ")
                      : std::string("The rated secondary current of the instrument transformer ")) +
             name + " is 0:\r" + (voltage ? "the voltage ratio" : "the current ratio") + " cannot be formed.";
  }
}

// `text` is the field exactly as stored; it is trimmed and shown in quotes so the user can see
// what failed to read as a number.
std::string unreadableValue(Language language, std::string_view transformer, std::string_view text) {
  const std::string name(trimRight(transformer));
  const std::string shown = "\"" + std::string(trimRight(text)) + "\"";
  switch (language) {
    case Language::German: return "Ein Wert des Messwandlers " + name + " ist keine Zahl: " + shown + ".";
    case Language::French:
      return "Une valeur du transformateur de mesure " + name + " n'est pas un nombre: " + shown + ".";
    default: return "A value of the instrument transformer " + name + " is not a number: " + shown + ".";
  }
}

// The field as it goes into the file: a record break would split its line.
Param6 asTyped(const Param6& field) { return Param6::truncated(withoutRecordBreaks(field.view())); }

// The instrument transformer that names the relay's current transformer:
// the last one in table order.  0 when none does.
std::int32_t relayTransformer(const ElementTable& t, const Param6& ct) {
  // Stays 0 when nothing matches. Row numbers start at 1, so 0 never names a real element.
  std::int32_t found = 0;
  // A blank name would match every transformer without a branch name.
  if (ct.isBlank()) return 0;
  // Every match overwrites found, so the last matching WDL row in table order wins. The r + 1
  // bound holds because transformerRatios also reads row w + 1.
  t.forEachLiveElement([&](std::int32_t r) {
    if (t.typeOf(r) == WDL && r + 1 <= t.rowsInUse && t.name(r, 3) == ct) found = r;
  });
  return found;
}

// The ratios of the relay's transformer into `p`; false (told) when they
// cannot be formed.
bool transformerRatios(AppState& s, UserInteraction& ui, ZonarisParameters& p) {
  // The three failures here are told and stop the file: no usable relay, no matching transformer,
  // or a field that does not read as a number.
  const ElementTable& t = s.doc.table;
  const Language language = s.language();
  const std::int32_t relay = s.exportWork.relayRow;
  // Without a protection relay the relay row is the faulted line's own,
  // which names no transformer.
  if (relay <= 0 || relay + 2 > t.rowsInUse || t.typeOf(relay) != PRB || t.param(relay + 2, 2).isBlank()) {
    tellFeed(ui, language, noRelayTransformer(language));
    return false;
  }
  const Param6& ct = t.param(relay + 2, 2);
  const std::int32_t w = relayTransformer(t, ct);
  if (w == 0) {
    tellFeed(ui, language, noTransformer(language, ct.view()));
    return false;
  }
  const Name8& name = t.name(w, 3);
  // Order of reading: rated primary current, rated secondary current, nominal system voltage, then
  // rated secondary voltage from the transformer's second row.
  float values[4] = {};
  const Param6* fields[4] = {&t.param(w, 4), &t.param(w, 5), &t.param(w, 1), &t.param(w + 1, 2)};
  for (int i = 0; i < 4; ++i) {
    // readReal reads the Fortran-style number text; the first field that does not read stops the
    // file and is named in the message.
    const std::optional<float> v = fortran::readReal(fields[i]->view());
    if (!v) {
      tellFeed(ui, language, unreadableValue(language, name.view(), fields[i]->view()));
      return false;
    }
    values[i] = *v;
  }
  const float primaryCurrent = values[0], secondaryCurrent = values[1];
  const float systemVoltage = values[2], secondaryVoltage = values[3];
  // Both divisors are checked before either ratio is formed. For example, 600 A / 1 A gives a
  // current ratio of 600, and 110000 V / 100 V gives a voltage ratio of 1100.
  if (secondaryCurrent == 0.0f || secondaryVoltage == 0.0f) {
    tellFeed(ui, language, zeroSecondary(language, name.view(), secondaryCurrent != 0.0f));
    return false;
  }
  p.currentRatio = primaryCurrent / secondaryCurrent;
  p.voltageRatio = systemVoltage / secondaryVoltage;
  return true;
}

// The parameter file for the faulted line L (CUR_ROW); false when it was
// not written (told, or the user cancelled a data dialog).
bool writeParameterFile(AppState& s, UserInteraction& ui, const FileReplaceOptions& replace,
                        const std::string& executable) {
  // CUR_ROW has been moved to the faulted line by ZONA32, and the RCHECK calls below read relative
  // to it (row offset 0).
  const ElementTable& t = s.doc.table;
  const std::int32_t line = t.curRow;
  ZonarisParameters p;
  // The ratios as they stood before any dialog below.
  p.r0r1 = asTyped(t.param(line, 7));
  p.x0x1 = asTyped(t.param(line, 8));
  float r = 0;
  float x = 0;
  // A nonzero RCHECK result means the user cancelled the data dialog for that field. The file is
  // then dropped without a message.
  if (RCHECK(s, ui, r, 0, ElementField::Param, 2, kOptional) != 0) return false;
  if (RCHECK(s, ui, x, 0, ElementField::Param, 3, kOptional) != 0) return false;
  // The ratio is refused rather than divided: x stays 0 both for a blank field and for a typed
  // zero.
  if (x == 0.0f) {
    tellFeed(ui, s.language(), zeroReactance(s.language(), t.name(line, 3).view()));
    return false;
  }
  // For example, R' = 0.12 and X' = 0.40 give R/X = 0.3, written later as F10.3, "     0.300".
  p.rOverX = r / x;
  // X' is taken as text after the dialogs, so a value corrected in the RCHECK dialog is the one
  // written.
  p.xPerKm = asTyped(t.param(line, 3));
  if (!transformerRatios(s, ui, p)) return false;
  // The folder keeps its trailing separator, so the PATH line becomes the folder followed directly
  // by "*.RES". It is converted to Windows-1252 because the whole file is written in that code
  // page.
  p.folder = utf8ToCp1252Lossy(folderOf(executable, PathSource::Native));

  // Lines are collected in the sink; commit writes the file under the replace options, reports a
  // failure itself, and returns false when nothing was written.
  LineSink sink(zonarisParameterPath(executable));
  for (const std::string& l : zonarisParameterLines(p)) sink.line(l);
  return sink.commit(ui, s.texts, replace);
}

}  // namespace

std::vector<std::string> zonarisParameterLines(const ZonarisParameters& p) {
  // The PATH line is resized to the width without padded, so a long folder is cut at 60
  // characters.
  std::string path = "PATH=  " + p.folder + "*.RES";
  path.resize(kLineWidth, ' ');
  // Numbers are written in Fortran fixed form (F10.3 for R/X, F8.2 for the ratios), so each value
  // sits in fixed columns after its key.
  return {
      "Parameterdatei f\xFCr ZONARIS.EXE",
      std::string(30, '='),
      padded("R0/R1=   " + p.r0r1.str()),
      padded("X0/X1=   " + p.x0x1.str()),
      padded("R/X= " + fortran::writeF(p.rOverX, 10, 3)),
      padded("X/KM=    " + p.xPerKm.str() + " Impedanz pro Kilometer in Ohm"),
      padded("UE-STR=" + fortran::writeF(p.currentRatio, 8, 2) + " \xDC" "bersetzungsverh\xE4ltnis Stromwandler"),
      padded("UE-SPG=" + fortran::writeF(p.voltageRatio, 8, 2) + " \xDC" "bersetzungsverh\xE4ltnis Spannungswandler"),
      padded("PER=          3 Zahl der berechneten Perioden"),
      padded("MAXIMP=  10.000 Begrenzung f\xFCr Impedanzberechnung"),
      std::string(),
      path,
  };
}

std::string zonarisParameterPath(std::string_view executable) {
  // folderOf returns the folder with its separator, or nothing for a bare name, which leaves
  // ZONARIS.CFG in the current folder.
  return std::string(folderOf(executable, PathSource::Native)) + "ZONARIS.CFG";
}

std::vector<std::string> zonarisArguments(const AppState& s) {
  // English is the default for every language other than German and French.
  std::string language = "/E";
  if (s.language() == Language::German) language = "/G";
  if (s.language() == Language::French) language = "/F";
  // The result file is the drawing's path with the extension RES. The argument starts with "/"
  // directly before the path.
  return {"/" + withExtension(s.file.drawingPath, "RES", PathSource::Native), language};
}

// Every path returns kStayOpen, whether the command ran, was refused or was told an error.
int ZONA1(AppState& s, const RunServices& sv, const SimulationRun& simulation) {
  // Without a fault location the command does nothing and tells nothing.
  if (s.doc.faults.faultLocationCount <= 0) return kStayOpen;
  // Greyed in the menu for railway drawings; the key does no more.
  if (s.doc.threePhaseFlag == 0) return kStayOpen;
  // ZONARIS must be there before the run writes its files.
  const std::string program(trimRight(s.config.paths.zonaris));
  if (program.empty()) {
    tell(sv.ui, zonarisPathMissing(s.language()));
    return kStayOpen;
  }
  const ProgramLookup found = findStartProgram(s, program);
  if (found.error != StartError::None) {
    tellStartFailure(s, sv.ui, program, ProgramSource::Pathnames, found);
    return kStayOpen;
  }
  simulation(s, SIM_DISTANCE_FEED, KIND_DYNAMIC);
  // A simulation that sets the abort flag (for example, cancelled) ends the command without
  // writing the parameter file.
  if (s.exportWork.abortFlag == 0) ZONA32(s, sv);
  return kStayOpen;
}

void ZONA32(AppState& s, const RunServices& sv) {
  UserInteraction& ui = sv.ui;
  ExportWorkBlock& w = s.exportWork;
  ElementTable& t = s.doc.table;
  setStatusText(s, kStatusDistance);
  // Saved so both branches below can put CUR_ROW back before ZONARIS is started.
  w.savedRow = t.curRow;
  // The program is looked up again here, because ZONA32 can also be called without ZONA1 and the
  // parameter file goes beside the path that was found.
  const std::string program(trimRight(s.config.paths.zonaris));
  const std::int32_t line = w.faultElementRow;
  // Without a faulted line or a relay there is nothing to write; ZONARIS
  // still runs on what its folder holds.
  if (line > 0 && line <= t.rowsInUse && w.relayRow > 0 && t.typeOf(line) == LIN) {
    const ProgramLookup found = findStartProgram(s, program);
    bool written = false;
    if (found.error != StartError::None) {
      tellStartFailure(s, ui, program, ProgramSource::Pathnames, found);
    } else {
      // writeParameterFile and its RCHECK dialogs work on CUR_ROW, so it is moved to the faulted
      // line for the write only.
      t.curRow = line;
      written = writeParameterFile(s, ui, sv.replace, found.path);
    }
    t.curRow = w.savedRow;
    // A file that was not written, for whatever reason, means ZONARIS is not started at all.
    if (!written) {
      statusOfEditMode(s);
      return;
    }
  }
  // Repeated for the branch that skips the file, so CUR_ROW is back as it was in every case before
  // the program starts.
  t.curRow = w.savedRow;
  // The start waits for ZONARIS and its outcome is reported with the program's name.
  reportSignalEnd(s, ui, STARTPRG(s, sv.starter, ui, program, zonarisArguments(s), 1, ProgramSource::Pathnames), program);
  statusOfEditMode(s);
}

}  // namespace kalviro
