/*
 * Starts external programs through a ProgramStarter and builds the messages for a start that
 * failed or a wait that a signal ended. The texts are picked by language in Windows-1252, with
 * "\r" between lines. STARTPRG trims the name and starts the program in the drawing's folder. On
 * failure it joins startFailureMessage, programDisplayName and programPlaceLines into one stop
 * box. refuseDrawingChangesWhileWaiting installs a registry gate that calls refuseWhileWaiting for
 * commands that change the drawing.
 */
#include "core/shell/start_program.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

#include "text/cp1252.h"
#include "text/fixed_text.h"
#include "text/fortran_number.h"
#include "text/paths.h"

namespace kalviro {
namespace {

// The limit counts Windows-1252 bytes, one per character.
constexpr std::size_t kNameWidth = 80;

}  // namespace

std::string startWorkingFolder(const AppState& state) {
  // A drawing path without a folder gives an empty string.
  return std::string(folderOf(state.file.drawingPath, PathSource::Native));
}

std::string programDisplayName(std::string_view program) {
  // Only the program's own file name: an argument's name would send the
  // user looking for the wrong file.
  std::string_view name = fileName(program, PathSource::Native);
  // The last point ends the name: "a.b.exe" gives "a.b". A name whose only point comes first, such
  // as ".cfg", is kept whole.
  const std::size_t point = name.rfind('.');
  if (point != std::string_view::npos && point > 0) name = name.substr(0, point);
  std::string shown = utf8ToCp1252Lossy(name);
  if (shown.size() > kNameWidth) shown.resize(kNameWidth);
  return shown;
}

std::string programPlaceLines(const AppState& state, std::string_view program, ProgramSource source) {
  const Language language = state.language();
  const std::string_view name = trimRight(program);
  std::string lines;
  if (!name.empty()) {
    // An empty answer is taken as a bare name that the start looks up on PATH.
    std::string tried = programFileToTry(name, startWorkingFolder(state));
    if (tried.empty()) {
      const std::string shown = utf8ToCp1252Lossy(name);
      lines = std::string(pickText(language, "Looked for on PATH: ", "Im PATH gesucht: ", "Cherch\xE9 dans le PATH : ")) +
              shown;
    } else {
      // Without a drawing folder the start takes this process's own folder.
      std::error_code ec;
      // On failure the relative path is shown as it was tried.
      const std::filesystem::path full = std::filesystem::absolute(tried, ec);
      if (!ec) tried = full.string();
      lines = utf8ToCp1252Lossy(tried);
    }
  }
  std::string where;
  switch (source) {
    case ProgramSource::Fixed: break;
    case ProgramSource::Pathnames: {
      const std::string menu = menuPathOf(Command::Pathname, state.texts);
      // A blank name means no path is set in that menu item.
      if (name.empty()) {
        where = std::string(pickText(language, "No path set in menu: ", "Kein Pfad eingestellt im Men\xFC: ",
                                     "Aucun chemin d\xE9" "fini dans le menu : ")) +
                menu;
      } else {
        where = std::string(pickText(language, "Path set in menu: ", "Pfad eingestellt im Men\xFC: ",
                                     "Chemin d\xE9" "fini dans le menu : ")) +
                menu;
      }
      break;
    }
    case ProgramSource::ConfigurationFile: {
      const std::string& file = state.config.readFrom;
      where = pickText(language, "Path set in the configuration file", "Pfad eingestellt in der Konfigurationsdatei",
                       "Chemin d\xE9" "fini dans le fichier de configuration");
      // The file's name goes on its own line. French puts a blank before the colon.
      if (!file.empty()) where += std::string(language == Language::French ? " :\r" : ":\r") + utf8ToCp1252Lossy(file);
      break;
    }
  }
  // "\r" goes only between two nonempty parts. A blank Fixed program gives an empty string.
  if (!lines.empty() && !where.empty()) lines += '\r';
  return lines + where;
}

StartFailureMessage startFailureMessage(Language language, StartError error, int systemError,
                                        std::string_view displayName, std::string_view place) {
  StartFailureMessage m;
  m.title = pickText(language, "System error", "Systemfehler", "Erreur syst\xE8me");
  switch (error) {
    case StartError::ProgramNotFound:
      m.text = pickText(language, "File not found!", "Datei nicht gefunden!", "Fichier non trouv\xE9!");
      break;
    case StartError::PathNotFound:
      m.text = pickText(language, "Path not found!", "Pfad nicht gefunden!", "R\xE9pertoire non trouv\xE9!");
      break;
    case StartError::InvalidParameter:
      m.text = pickText(language, "Invalid parameter!", "Ung\xFCltiger Parameter!", "Param\xE8tre invalide!");
      break;
    case StartError::BadPathName:
      m.text = pickText(language, "Invalid pathname!", "Ung\xFCltige Pfadangabe!", "R\xE9pertoire invalide!");
      break;
    case StartError::FolderNotFound:
      m.text = pickText(language, "Directory not found!", "Directory nicht gefunden!", "R\xE9pertoire non trouv\xE9!");
      break;
    case StartError::None:
    // A missing error kind gets the same generic text as Other.
    case StartError::Other: {
      // Six characters: the code right-aligned in three, then three blanks.
      const std::string code = fortran::writeI(systemError, 3) + "   ";
      switch (language) {
        case Language::German: m.text = "CreateProcess-Fehler " + code; break;
        case Language::French: m.text = "Erreur Proc\xE9ssus Cr\xE9" "ation " + code; break;
        default: m.text = "Error " + code + " on CreateProcess"; break;
      }
      // The number is the system's error code; its text says what to do.
      if (systemError != 0) m.text += "\r" + utf8ToCp1252Lossy(std::generic_category().message(systemError));
      break;
    }
  }
  // The program's own file is missing, or a folder on the way to it: the
  // user has to know which path was tried, and where to mend it.
  const bool notFound = error == StartError::ProgramNotFound || error == StartError::PathNotFound;
  // For other errors the path lines would not help, so they are left out.
  if (notFound && !place.empty()) {
    m.text += '\r';
    m.text += place;
  }
  // The name line always comes last, for example "File not found!\r<place lines>\rcalc can not be
  // started!".
  m.text += '\r';
  m.text += displayName;
  m.text += pickText(language, " can not be started!", " kann nicht gestartet werden!", " ne peut pas d\xE9marrer!");
  return m;
}

StartResult STARTPRG(const AppState& state, ProgramStarter& starter, UserInteraction& ui,
                     std::string_view program, const std::vector<std::string>& args, int wait,
                     ProgramSource source) {
  // Programs come from blank-padded fields; the padding is not part of the name.
  const std::string_view name = trimRight(program);
  // A default result: nothing started, no box, no raise.
  if (name.empty()) return {};

  StartResult result = starter.start(std::string(name), args, startWorkingFolder(state), wait != 0);
  // A program the user stopped was started; it just has no result.
  if (!result.started && !result.stopped) {
    const StartFailureMessage m = startFailureMessage(state.language(), result.error, result.systemError,
                                                      programDisplayName(name), programPlaceLines(state, name, source));
    ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
  }
  // After the wait and after the message alike: the user's eyes were on the
  // other program or on the box.
  if (wait != 0) starter.raiseMainWindow();
  return result;
}

namespace {

// The usual signals that end a program, with their meaning as the system
// states it in each language.
struct SignalText {
  int number;
  std::string_view name;
  std::string_view english;
  std::string_view german;
  std::string_view french;
};

// Searched one entry at a time. A signal not listed shows only its number.
constexpr SignalText kSignalTexts[] = {
    {SIGHUP, "SIGHUP", "Hangup", "Verbindung beendet", "Raccrochage"},
    {SIGINT, "SIGINT", "Interrupt", "Unterbrechung", "Interruption"},
    {SIGQUIT, "SIGQUIT", "Quit", "Abbruch", "Quitter"},
    {SIGILL, "SIGILL", "Illegal instruction", "Ung\xFCltiger Maschinenbefehl", "Instruction ill\xE9gale"},
    {SIGTRAP, "SIGTRAP", "Trace/breakpoint trap", "Haltepunkt", "Point d'arr\xEAt"},
    {SIGABRT, "SIGABRT", "Aborted", "Abgebrochen", "Abandon"},
    {SIGBUS, "SIGBUS", "Bus error", "Bus-Fehler", "Erreur de bus"},
    {SIGFPE, "SIGFPE", "Floating point exception", "Gleitkomma-Ausnahme", "Exception en virgule flottante"},
    {SIGKILL, "SIGKILL", "Killed", "Get\xF6tet", "Processus arr\xEAt\xE9"},
    {SIGSEGV, "SIGSEGV", "Segmentation fault", "Speicherzugriffsfehler", "Erreur de segmentation"},
    {SIGPIPE, "SIGPIPE", "Broken pipe", "Unterbrochene Datenleitung", "Tube cass\xE9"},
    {SIGALRM, "SIGALRM", "Alarm clock", "Wecker", "Minuterie d'alerte"},
    {SIGTERM, "SIGTERM", "Terminated", "Beendet", "Termin\xE9"},
    {SIGXCPU, "SIGXCPU", "CPU time limit exceeded", "Rechenzeitbegrenzung \xFC" "berschritten",
     "Temps processeur limite d\xE9pass\xE9"},
    {SIGXFSZ, "SIGXFSZ", "File size limit exceeded", "Dateigr\xF6\xDF" "enbegrenzung \xFC" "berschritten",
     "Taille limite de fichier d\xE9pass\xE9" "e"},
    {SIGSYS, "SIGSYS", "Bad system call", "Ung\xFCltiger Systemaufruf", "Appel syst\xE8me erron\xE9"},
};

}  // namespace

SignalEndMessage signalEndMessage(Language language, int signal, std::string_view displayName) {
  SignalEndMessage m;
  m.title = pickText(language, "System error", "Systemfehler", "Erreur syst\xE8me");
  // SIGTERM in English reads "15 (SIGTERM, Terminated)".
  std::string which = std::to_string(signal);
  for (const SignalText& t : kSignalTexts)
    if (t.number == signal)
      which += " (" + std::string(t.name) + ", " + std::string(pickText(language, t.english, t.german, t.french)) + ")";
  const std::string name(displayName);
  switch (language) {
    case Language::German:
      m.text = name + " wurde durch das Signal " + which + " beendet.\rSeine Ergebnisse fehlen oder sind unvollst\xE4ndig.";
      break;
    case Language::French:
      m.text = name + " a \xE9t\xE9 arr\xEAt\xE9 par le signal " + which +
               ".\rSes r\xE9sultats manquent ou sont incomplets.";
      break;
    default:
      m.text = name + " was ended by signal " + which + ".\rIts results are missing or incomplete.";
      break;
  }
  return m;
}

bool reportSignalEnd(const AppState& state, UserInteraction& ui, const StartResult& result,
                     std::string_view program) {
  // All four conditions must hold; any other result shows nothing and returns false.
  if (!result.waited || !result.crashed || result.stopped || result.signal <= 0) return false;
  const SignalEndMessage m = signalEndMessage(state.language(), result.signal, programDisplayName(trimRight(program)));
  ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
  return true;
}

bool refuseWhileWaiting(ProgramStarter& starter, const AppState& state, UserInteraction& ui) {
  // When nothing is awaited, nothing is shown.
  if (!starter.isWaiting()) return false;
  std::string names;
  // Display names joined with ", ", such as "calc, edit".
  for (const std::string& program : starter.waitedPrograms()) {
    if (!names.empty()) names += ", ";
    names += programDisplayName(program);
  }
  // A program that hangs would otherwise block this command for good: the
  // user may end it here.  The command itself still waits, since the command
  // that awaits the program resumes first.
  const Language language = state.language();
  std::string text;
  switch (language) {
    case Language::German:
      text = "KALVIRO wartet auf das Ende von " + names + ".\rDieser Befehl ist erst danach wieder m\xF6glich." +
             "\r\r" + names + " jetzt beenden?";
      break;
    case Language::French:
      text = "KALVIRO attend la fin de " + names + ".\rCette commande sera de nouveau disponible ensuite." +
             "\r\rArr\xEAter " + names + " maintenant ?";
      break;
    default:
      text = "KALVIRO is waiting for " + names + " to end.\rThis command can be used again once it has ended." +
             "\r\rStop " + names + " now?";
      break;
  }
  // Yes stops both the foreign waits and the awaited program; the result is true either way.
  if (ui.messageBox(pickText(language, "Please wait", "Bitte warten", "Veuillez patienter"), text,
                    MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes) {
    starter.stopForeignWaits();
    starter.stopAwaited();
  }
  return true;
}

void refuseDrawingChangesWhileWaiting(CommandRegistry& registry, ProgramStarter& starter, const AppState& state,
                                      UserInteraction& ui) {
  // The lambda keeps references, so starter, state and ui must outlive the gate. Commands that do
  // not change the drawing never reach the starter, because && stops first.
  registry.setGate([&starter, &state, &ui](Command c) {
    return changesDrawing(c) && refuseWhileWaiting(starter, state, ui);
  });
}

}  // namespace kalviro
