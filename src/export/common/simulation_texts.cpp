/*
 * Builds the user-facing texts of a simulation run: the localized section heads of the network
 * file, and the titled message boxes for path, control-data and file problems, which tell shows
 * with an OK button. Each builder picks German or English from the language, and some also have
 * French. Paths and failure texts are converted with utf8ToCp1252Lossy before being joined to the
 * literal text. Inside a message, "\r" separates lines. tellRunStopped checks whether the network
 * file exists before building its report through runStopped.
 */
#include "export/common/simulation_texts.h"

#include <filesystem>
#include <system_error>

#include "text/cp1252.h"
#include "text/fixed_text.h"

namespace kalviro {

namespace {

// Only German switches language here, so French and every other language get the English text from
// the builders that use this test.
bool isGerman(Language l) { return l == Language::German; }

}  // namespace

// Both tables are built once, on the first call, and live for the rest of the program, so the
// returned reference stays valid.
const NetworkHeads& networkHeads(Language language) {
  // The braced list fills NetworkHeads by position, so these seventeen strings must stay in the
  // order of its fields and in step with the English table below.
  static const NetworkHeads german{
      "$ Einspeisungsdaten",
      "$ Maschinendaten",
      "$ Netzdaten",
      "$--- Mitsystem",
      "$--- Einspeisungen",
      "$--- Maschinen",
      "$--- Transformatoren",
      "$--- Schalter",
      "$--- Leitungen (Mit Fehlerorten und Fehlerzweig)",
      "$--- Reihenimpedanzen",
      "$--- Lasten",
      "$--- Wandler",
      "$--- Gegensystem",
      "$--- Nullsystem",
      "REGLER IM LASTFLUSS:",
      "$ Reglerdaten",
      "$ Lastmomente von Motoren",
  };
  static const NetworkHeads english{
      "$ Fixed Frequency Source Data",
      "$ Machine Data",
      "$ Network Data",
      "$--- Positive-sequence System",
      "$--- Fixed Frequency Sources",
      "$--- Machines",
      "$--- Transformers",
      "$--- Breakers",
      "$--- Lines (With Fault Locations and Fault Branches)",
      "$--- Serial Impedances",
      "$--- Loads",
      "$--- Instrumentation Transformers",
      "$--- Negative-sequence System",
      "$--- Zero-sequence System",
      "CONTROLLER IN LOADFLOW:",
      "$ Controller Data",
      "$ Load Torque of Working Machines",
  };
  // Any language but German, French included, gets the English heads.
  return isGerman(language) ? german : english;
}

// Every message is shown with only an OK button; the icon comes from the message, so it is
// whatever the builder set or SimulationMessage's default.
void tell(UserInteraction& ui, const SimulationMessage& m) { ui.messageBox(m.title, m.text, m.icon, MessageButtons::Ok); }

// Unlike isGerman, this has a French case; any other language falls to the English title.
std::string simulationTitle(Language language) {
  switch (language) {
    case Language::German: return "VASTRON-Simulation";
    case Language::French: return "Simulation-VASTRON";
    default: return "VASTRON simulation";
  }
}

SimulationMessage vastronPathMissing(Language language) {
  if (isGerman(language))
    return {simulationTitle(language), "Kein Pfad im Men\xFC Parameter/Suchpfade\rf\xFCr das Programm VASTRON definiert"};
  return {simulationTitle(language), "No path defined for program VASTRON\rin menu Parameters/Pathnames"};
}

// The path is shown as given, after the lossy conversion, between the message's own lines.
SimulationMessage vastronPathNotAbsolute(std::string_view program, Language language) {
  const std::string shown = utf8ToCp1252Lossy(program);
  if (isGerman(language))
    return {simulationTitle(language), "Der Pfad des Programms VASTRON ist kein vollst\xE4ndiger Pfad:\r" + shown +
                                           "\rBitte im Men\xFC Parameter/Suchpfade korrigieren."};
  return {simulationTitle(language), "The path of the program VASTRON is not a full path:\r" + shown +
                                         "\rPlease correct it in menu Parameters/Pathnames."};
}

SimulationMessage eigenvaluesNeedStability(Language language) {
  if (isGerman(language))
    return {"VASTRON-ORVA-Eigenwerte",
            "Die Eigenwertanalyse kann nur\rim Stabilit\xE4tsteil ausgef\xFChrt werden!\r\r-> VASTRON-Steuerdaten"};
  return {"VASTRON-ORVA-Eigenvalues",
          "Eigenvalues analysis can only\rbe done in stability mode!\r\r-> VASTRON control data"};
}

// Both languages give the title as a literal, not through simulationTitle, so a French user sees
// the English one.
SimulationMessage saturationStepWarning(Language language) {
  if (isGerman(language))
    return {"VASTRON-Simulation",
            "F\xFCr die richtige Berechnung\rvon S\xE4ttigungsvorg\xE4ngen\rmuss der Simulationszeitschritt\r"
            "in den Steuerdaten <= 0.1 s\reingestellt werden!",
            MessageIcon::Exclamation};
  return {"VASTRON simulation",
          "For correct calculation\rof saturation effects\rsimulation timestep in\rcontrol data must be \r<= 0.1 s!",
          MessageIcon::Exclamation};
}

// The count is inserted as plain decimal digits, for example 250000 gives "250000".
SimulationMessage manyTimeSteps(std::int32_t steps, Language language) {
  const std::string n = std::to_string(steps);
  if (isGerman(language))
    return {"Warnung",
            "Mehr als 100000 Zeitschritte!\r\rF\xFCr schnellste Ausgabe muss die Variable PLOSIZE\rin VASTRON.CFG auf \xFC"
            "ber" + n + " gesetzt werden!",
            MessageIcon::Exclamation};
  return {"Warning",
          "More than 100000 timesteps!\r\rFor best performance set variable PLOSIZE\rin VASTRON.CFG to more than " + n +
              "!",
          MessageIcon::Exclamation};
}

// Each step value loses its trailing blanks and is put in double quotes, so an empty or all-blank
// control-data field still shows up as a pair of quotes rather than vanishing from the sentence.
SimulationMessage timeStepsUnusable(std::string_view integrationStep, std::string_view plotStep, Language language) {
  const std::string integration = "\"" + std::string(trimRight(integrationStep)) + "\"";
  const std::string plot = "\"" + std::string(trimRight(plotStep)) + "\"";
  if (isGerman(language))
    return {simulationTitle(language),
            "Die Zahl der Zeitschritte (Plotzeitschritt / Integrationszeitschritt)\r"
            "kann aus den Steuerdaten nicht bestimmt werden:\r"
            "Integrationszeitschritt " + integration + ", Plotzeitschritt " + plot + ".\r"
            "Der Lauf wurde beendet; es wurde keine Datei geschrieben.\r\r-> VASTRON-Steuerdaten"};
  return {simulationTitle(language),
          "The number of time steps (plot time step / integration time step)\r"
          "cannot be determined from the control data:\r"
          "integration time step " + integration + ", plot time step " + plot + ".\r"
          "The run was stopped; no file was written.\r\r-> VASTRON control data"};
}

SimulationMessage blanksNotSupported(Language language) {
  if (isGerman(language))
    return {"Abbruch", "Dateinamen mit Leerzeichen werden\rnoch nicht von VASTRON unterst\xFCtzt!"};
  return {"Cancel", "Filenames containing blanks are\rnot yet supported by VASTRON!"};
}

// failure is typically an error description; like the paths it goes through the lossy conversion.
SimulationMessage comtradeFolderFailed(std::string_view failure, Language language) {
  const std::string shown = utf8ToCp1252Lossy(failure);
  switch (language) {
    case Language::German:
      return {simulationTitle(language),
              "Der COMTRADE-Ordner konnte nicht angelegt werden:\r" + shown + "\rVASTRON wurde nicht gestartet."};
    case Language::French:
      return {simulationTitle(language), "Le r\xE9pertoire COMTRADE n'a pas pu \xEAtre cr\xE9\xE9:\r" + shown +
                                             "\rVASTRON n'a pas \xE9t\xE9 d\xE9marr\xE9."};
    default:
      return {simulationTitle(language),
              "The COMTRADE folder could not be prepared:\r" + shown + "\rVASTRON was not started."};
  }
}

// program names the program that was not started and is inserted unchanged, while path is
// converted.
SimulationMessage runFileMissing(std::string_view path, std::string_view program, Language language) {
  const std::string shown = utf8ToCp1252Lossy(path);
  const std::string name(program);
  switch (language) {
    case Language::German:
      return {simulationTitle(language), "Die Datei\r" + shown + "\rfehlt. " + name + " wurde nicht gestartet."};
    case Language::French:
      return {simulationTitle(language),
              "Le fichier\r" + shown + "\rn'existe pas. " + name + " n'a pas \xE9t\xE9 d\xE9marr\xE9."};
    default:
      return {simulationTitle(language), "The file\r" + shown + "\ris missing. " + name + " was not started."};
  }
}

// Two shapes of message: with a list of files already written, or without when written is empty;
// both carry the Information icon.
SimulationMessage runStopped(std::string_view netPath, bool netFileExists, const std::vector<std::string>& written,
                             Language language) {
  const std::string shown = utf8ToCp1252Lossy(netPath);
  const bool german = isGerman(language);
  // The stop comes before the network file is written: a file that was
  // there stays as it was, and none is made where there was none.
  std::string fate;
  // netFileExists comes from tellRunStopped's check and only chooses between "left unchanged" and
  // "not created".
  if (netFileExists) {
    fate = german ? "\rblieb unver\xE4ndert." : "\rwas left unchanged.";
  } else {
    fate = german ? "\rwurde nicht angelegt." : "\rwas not created.";
  }
  if (!written.empty()) {
    // Files are listed relative to the folder that holds the network file when they lie below it.
    // For example, with network file C:/runs/a.net, C:/runs/out/b.dat appears as out/b.dat.
    const std::filesystem::path folder = std::filesystem::path(netPath).parent_path();
    std::string files;
    for (const std::string& file : written) {
      const std::filesystem::path relative = std::filesystem::path(file).lexically_relative(folder);
      // lexically_relative returns an empty path when the roots differ and a path starting with
      // ".." when the file lies outside the folder; either case, or a network path with no folder,
      // shows the full path instead, for example D:/x.dat stays D:/x.dat.
      const bool below = !folder.empty() && !relative.empty() && *relative.begin() != "..";
      files += "\r" + utf8ToCp1252Lossy(below ? relative.string() : file);
    }
    if (german)
      return {simulationTitle(language),
              "Der Lauf wurde beendet, bevor seine Netzdatei geschrieben war.\rDie Datei\r" + shown + fate +
                  "\rVorher geschrieben:" + files,
              MessageIcon::Information};
    return {simulationTitle(language),
            "The run stopped before its network file was written.\rThe file\r" + shown + fate +
                "\rWritten before the stop:" + files,
            MessageIcon::Information};
  }
  if (german)
    return {simulationTitle(language), "Der Lauf wurde beendet, ohne seine Dateien zu schreiben.\rDie Datei\r" + shown + fate,
            MessageIcon::Information};
  return {simulationTitle(language), "The run stopped before its files were written.\rThe file\r" + shown + fate,
          MessageIcon::Information};
}

// Only reports; it writes, moves or deletes nothing.
void tellRunStopped(UserInteraction& ui, std::string_view netPath, const std::vector<std::string>& written,
                    Language language) {
  // Nothing of the run has touched the network file yet: what lies there
  // now lay there before.
  std::error_code ec;
  // symlink_status does not follow a link, so a link at the network path counts as an existing
  // file even when its target is gone.
  const auto type = std::filesystem::symlink_status(std::filesystem::path(netPath), ec).type();
  // An error from the status call counts the same as not_found: the message then says the file was
  // not created.
  tell(ui, runStopped(netPath, !ec && type != std::filesystem::file_type::not_found, written, language));
}

}  // namespace kalviro
