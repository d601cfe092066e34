/*
 * Runs the external load flow and short-circuit program. run writes a deck file beside the drawing
 * (the calculation's data, then E and ENDE), commits it, and starts the program on it with
 * switches for output mode and language. It then ends by restoring the status text and, in graphic
 * mode, redrawing. The LAST and KURZ entries only pick the calculation and the mode. The 0
 * variants first ask the user to save the drawing or accept it unsaved. The element table's
 * current row is saved before the deck is written and put back afterwards.
 */
#include "external_runs/rimo_run.h"

#include "core/files/line_sink.h"
#include "core/shell/menu_model.h"
#include "core/shell/start_program.h"
#include "core/shell/status_line.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "external_runs/deck_writer.h"
#include "external_runs/loadflow_deck.h"
#include "external_runs/shortcircuit_deck.h"

namespace kalviro {

namespace {

// Status texts of the run, and of the edit modes it gives back to.
constexpr int kStatusModify = 1;
constexpr int kStatusDelete = 2;
constexpr int kStatusLoadflow = 21;
constexpr int kStatusShortCircuit = 22;

void tell(UserInteraction& ui, const RimoMessage& m) {
  ui.messageBox(m.title, m.text, MessageIcon::Stop, MessageButtons::Ok);
}

// The end every run takes: the status bar shows the edit mode again (or
// keeps the calculation's text), and the drawing variant redraws.
void endRun(AppState& s, std::int32_t mode) {
  // Modify and delete modes get their own status text back; any other mode leaves the text to
  // notifyStatus.
  if (s.edit.editMode == EDIT_MODIFY) {
    setStatusText(s, kStatusModify);
  } else if (s.edit.editMode == EDIT_DELETE) {
    setStatusText(s, kStatusDelete);
  } else {
    s.hooks.notifyStatus();
  }
  if (mode == RIMO_GRAPHIC) s.hooks.redrawAll();
}

bool writeLoadflow(AppState& s, DeckWriter& w, UserInteraction& ui) {
  const Param6& text = s.doc.control.record(CTL_RIMO_LOADFLOW).param[0];
  // The frequency is the first parameter of the load-flow control record, read as a Fortran
  // number. If it cannot be read, or is zero, the run stops with a message.
  const std::optional<float> frequency = fortran::readReal(text.view());
  if (!frequency || *frequency == 0.0f) {
    tell(ui, missingFrequency(RimoCalculation::LoadFlow, s.language()));
    return false;
  }
  return writeLoadflowDeck(w, *frequency);
}

int run(AppState& s, RimoRunServices& sv, RimoCalculation calculation, std::int32_t mode) {
  UserInteraction& ui = sv.ui;
  // The program may still be reading the deck this run would write anew.
  if (refuseWhileWaiting(sv.starter, s, ui)) return 0;
  const Language language = s.language();
  // Trailing blanks are cut from the configured program path. An empty path is reported, and the
  // run ends without writing a deck.
  const std::string program(trimRight(s.config.paths.rimo));
  if (program.empty()) {
    tell(ui, rimoPathMissing(calculation, language));
    endRun(s, mode);
    return 0;
  }

  ElementTable& table = s.doc.table;
  const std::int32_t savedRow = table.curRow;
  const std::string deck = rimoDeckPath(s, calculation);
  // An empty deck path skips both writing and starting, without a message, but endRun still runs.
  bool ok = !deck.empty();
  // A deck path longer than kRunPathWidth bytes is refused with a message.
  if (ok && deck.size() > kRunPathWidth) {
    tell(ui, pathTooLong(rimoTitle(calculation, language), deck, kRunPathWidth, language));
    ok = false;
  }
  if (ok) {
    setStatusText(s, calculation == RimoCalculation::LoadFlow ? kStatusLoadflow : kStatusShortCircuit);
    LineSink sink(deck);
    DeckWriter writer(s, ui, sink, rimoTitle(calculation, language));
    // Write protection is checked first, and && stops at the first failure, so nothing is written
    // after a failed check or a failed body.
    ok = sink.checkWriteProtection(ui, s.texts) &&
         (calculation == RimoCalculation::LoadFlow ? writeLoadflow(s, writer, ui) : writeShortCircuitDeck(writer));
    if (ok) {
      // Both end lines are added only after the body succeeded; commit then writes the file,
      // honouring sv.replace.
      sink.line("E");
      sink.line("ENDE");
      ok = sink.commit(ui, s.texts, sv.replace);
    }
  }
  // Back before the wait: commands that run during it must find a valid
  // current element.
  table.curRow = savedRow;
  if (ok) {
    // The program gets the deck path after a slash, then the mode switch, then the language
    // switch, as built by rimoArguments.
    const StartResult started = STARTPRG(s, sv.starter, ui, program, rimoArguments(deck, mode, s.currentLanguage), 1,
                                        ProgramSource::Pathnames);
    reportSignalEnd(s, ui, started, program);
  }
  endRun(s, mode);
  return 0;
}

int graphicRun(AppState& s, RimoRunServices& sv, RimoCalculation calculation) {
  // The run happens only when the save prompt allows it; the command returns kStayOpen either way.
  if (graphicRunSavePrompt(s, sv)) run(s, sv, calculation, RIMO_GRAPHIC);
  return kStayOpen;
}

}  // namespace

std::string rimoDeckPath(const AppState& state, RimoCalculation calculation) {
  std::string_view extension = "dlf";
  // Short circuit uses dk2 when its control record says two-pole and dk3 otherwise, and load flow
  // uses dlf; for example, drawing net.xyz with load flow gives net.dlf.
  if (calculation == RimoCalculation::ShortCircuit)
    extension = twoPoleShortCircuit(state.doc.control.record(CTL_RIMO_SHORTCIRCUIT)) ? "dk2" : "dk3";
  return withExtension(state.file.drawingPath, extension, PathSource::Native);
}

std::vector<std::string> rimoArguments(std::string_view deckPath, std::int32_t mode, std::int32_t languageCode) {
  std::vector<std::string> args{"/" + std::string(deckPath)};
  // Screen adds no switch, printer adds /PRINT, file adds /LIST, and any other mode adds /NONE.
  switch (mode) {
    case RIMO_SCREEN: break;
    case RIMO_PRINTER: args.emplace_back("/PRINT"); break;
    case RIMO_FILE: args.emplace_back("/LIST"); break;
    default: args.emplace_back("/NONE"); break;
  }
  // Language code 1 gives /G, 2 gives /F, and anything else /E; deck a.dlf in printer mode with
  // code 2 gives {"/a.dlf", "/PRINT", "/F"}.
  args.emplace_back(languageCode == 1 ? "/G" : languageCode == 2 ? "/F" : "/E");
  return args;
}

int LASTFLUSS(AppState& state, RimoRunServices& services, std::int32_t mode) {
  return run(state, services, RimoCalculation::LoadFlow, mode);
}

int KURZ(AppState& state, RimoRunServices& services, std::int32_t mode) {
  return run(state, services, RimoCalculation::ShortCircuit, mode);
}

bool graphicRunSavePrompt(AppState& state, RimoRunServices& services) {
  // A nonzero savedFlag means no prompt is shown, and the run may proceed.
  if (state.file.savedFlag != 0) return true;
  const bool german = state.language() == Language::German;
  const MessageAnswer answer = services.ui.messageBox(
      german ? "Datensicherung" : "Save data",
      german ? "Die Zeichnung muss vor der Berechnung gesichert werden!\r\xC4nderungen sichern?"
             : "The graphic must be saved before the calculation!\rSave changes?",
      MessageIcon::Stop, MessageButtons::YesNoCancel);
  switch (answer) {
    case MessageAnswer::Yes:
      SAVEDAT(state, services.files);
      // After saving, the run proceeds only if the save set savedFlag to 1; a failed or cancelled
      // save stops it.
      return state.file.savedFlag == 1;
    case MessageAnswer::No:
      // The calculation runs on the drawing as it is, which stays modified:
      // its changes are still offered for saving, and the results of this
      // run are not taken for those of the saved file.
      return true;
    // Cancel, or any other answer, stops the run.
    default:
      return false;
  }
}

int LAST0(AppState& state, RimoRunServices& services) { return graphicRun(state, services, RimoCalculation::LoadFlow); }
int KURZ0(AppState& state, RimoRunServices& services) {
  return graphicRun(state, services, RimoCalculation::ShortCircuit);
}

// The numbered entries are the screen (1), printer (2) and file (3) runs. Their result is dropped,
// and the menu stays open.
int LAST1(AppState& state, RimoRunServices& services) {
  LASTFLUSS(state, services, RIMO_SCREEN);
  return kStayOpen;
}
int LAST2(AppState& state, RimoRunServices& services) {
  LASTFLUSS(state, services, RIMO_PRINTER);
  return kStayOpen;
}
int LAST3(AppState& state, RimoRunServices& services) {
  LASTFLUSS(state, services, RIMO_FILE);
  return kStayOpen;
}
int KURZ1(AppState& state, RimoRunServices& services) {
  KURZ(state, services, RIMO_SCREEN);
  return kStayOpen;
}
int KURZ2(AppState& state, RimoRunServices& services) {
  KURZ(state, services, RIMO_PRINTER);
  return kStayOpen;
}
int KURZ3(AppState& state, RimoRunServices& services) {
  KURZ(state, services, RIMO_FILE);
  return kStayOpen;
}

}  // namespace kalviro
