/*
 * Builds the running program in its constructor. The state is cleared and filled from the
 * configuration and texts first. Then come the sound player, the commands, the editor, the main
 * window, the help viewer, the node connection and the element dialogs, several of which need
 * objects made before them. The import, external-run, simulation, matrix and plot commands all go
 * into one registry. The stored lambdas capture this and read members only when they are called.
 */
#include "app/application.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDesktopServices>
#include <QUrl>

#include "core/settings/configuration.h"
#include "core/shell/help.h"
#include "core/shell/start_program.h"
#include "core/settings/languages.h"
#include "core/shell/qt/about_dialog.h"
#include "core/shell/qt/reliability_control_dialog.h"
#include "core/settings/qt/pathnames_dialog.h"
#include "core/settings/qt/qt_translations.h"
#include "core/shell/status_line.h"
#include "editor/connection/node_connection.h"
#include "editor/element_handoff.h"
#include "editor/qt/editor_wiring.h"
#include "element_data/qt/element_dialogs.h"
#include "element_data/macros/qt/macro_dialog.h"
#include "editor/qt/output_commands.h"
#include "element_data/results/qt/result_commands.h"
#include "editor/view_commands.h"
#include "elements/element_kinds.h"
#include "import/import_command.h"
#include "import/import_state.h"
#include "external_runs/control_data_labels.h"
#include "external_runs/qt/external_run_wiring.h"
#include "export/run_files/run_control_file.h"
#include "export/run_files/batch_answers.h"
#include "export/lines/coupled_pair.h"
#include "export/network_file/arc_model.h"
#include "export/network_file/probex_controller.h"
#include "export/simulation_commands.h"
#include "export/plot/qt/plot_commands.h"
#include "matrix_tool/qt/matrix_commands.h"
#include "matrix_tool/qt/triangularisation_dialog.h"
#include "platform/qt/alsa_pcm_output.h"
#include "core/shell/qt/qt_help_viewer.h"
#include "platform/sound_player.h"
#include "plotlib/qt/qt_plot_library.h"

namespace kalviro {

// The initialiser list runs in member declaration order; lifecycle_ takes ui_ and the address of
// starter_, both declared before it, so both exist when it is built.
Application::Application(std::string programFolder, std::string commandLineArgument)
    : state_(std::make_unique<AppState>()),
      lifecycle_{FileCommandServices{ui_, &starter_}},
      argument_(std::move(commandLineArgument)) {
  AppState& s = *state_;
  // The main program's order: an empty store exists before anything else,
  // then the configuration decides the language of every text.
  CLEAR(s);
  // The program folder is set before LOADCFG and before makeSystemSoundPlayer, which receives it;
  // the main program looks for configuration, help and sounds there.
  s.programFolder = std::move(programFolder);
  LOADCFG(s);
  READ_STRINGS(s);
  // The buttons Qt labels itself speak the interface language too.
  qtTexts_ = installQtTranslation(s.language());
  s.doc.matrixAvailable = 0;
  s.options.inputReliabilityData = 1;
  s.options.importEnabled = 1;
  setStatusText(s, 1);
  s.status.arrangePrompt.clear();

  sound_ = makeSystemSoundPlayer(s.programFolder);
  lifecycle_.sound = sound_.get();
  lifecycle_.labelRoutines = elementLabelRoutines();
  lifecycle_.labelRoutines.bySlot[CONTROL_DATA_SLOT] = controlDataLabelRoutine();

  registerCommands();
  // Open and Quit are not the only commands that would pull the drawing
  // away from a command waiting for the paint program or the calculator.
  refuseDrawingChangesWhileWaiting(commands_, starter_, s, ui_);
  registerElementSymbols(symbols_);
  editor_ = std::make_unique<EditorView>(s, symbols_);
  window_ = std::make_unique<MainWindow>(s, commands_);
  // The help window belongs to the main window: it keeps no program running
  // once the main window has closed.
  help_ = std::make_unique<QtHelpViewer>(window_.get(), s.language());
  connection_ = std::make_unique<NodeConnection>(s, ui_, *sound_);
  // Uses editor_, connection_, help_ and window_, all made above; placed earlier, it would
  // dereference empty pointers.
  elementDialogs_ = std::make_unique<ElementDialogs>(*editor_, ui_, *connection_, *help_, starter_, window_.get());
  elementDialogs_->setMacroDialog([this](EditorView& view, const FieldRequest& request) {
    const MacroDialogServices macro{connection_.get(), &starter_, {}};
    return MACRODATEN(view, ui_, *help_, window_.get(), request, macro);
  });
  elementDialogs_->installElementDialogHandler();
  installDrawingEditor(*editor_, *window_, commands_, editorServices());
  registerOutputCommands(commands_, *editor_, ui_, window_.get());
  registerResultCommands(commands_, *editor_, window_.get());
  // File > Import; while it reads, the window's events go on but commands
  // that could change the drawing wait.
  import_ = std::make_unique<ImportState>();
  // The first callback lets pending window events run while the import reads, and the second hands
  // a mark to DINA on the editor; both reach editor_ and the event loop only when called.
  importServices_ = std::make_unique<ImportServices>(ImportServices{
      lifecycle_.files, [] { QCoreApplication::processEvents(); }, [this](int mark) { DINA(*editor_, mark); },
      editor_.get(), [this] {
        // The toolbar, cursor and status show the busbar handed over.
        window_->refreshFromState();
        // WaitForMoreEvents blocks until at least one event is pending, so the import waits here
        // for the next event instead of spinning.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      }});
  registerImportCommands(commands_, s, *import_, *importServices_);
  externalRuns_ = std::make_unique<ExternalRunWiring>(s, ui_, starter_, lifecycle_.files, *help_, window_.get());
  externalRuns_->registerCommands(commands_);
  simulation_ = std::make_unique<SimulationRunServices>(SimulationRunServices{ui_, starter_, lifecycle_.files});
  // runFiles is built from the control data of externalRuns_, so the external-run wiring must
  // exist first; coupledPair takes the finished struct, so it comes after the struct is made.
  simulation_->runFiles = simulationRunFiles(externalRuns_->services().controlData);
  simulation_->coupledPair = coupledPairWriter(*simulation_);
  // Captures the raw pointer so that replace is read at call time; a VAST_BAT result of 0 becomes
  // true.
  simulation_->batchFile = [sv = simulation_.get()](AppState& state, UserInteraction& ui, std::int32_t mode,
                                                   std::int32_t kind) {
    return VAST_BAT(state, ui, mode, kind, sv->replace) == 0;
  };
  simulation_->sections.measuringControllers = measuringControllerBlock;
  simulation_->sections.arcModel = arcModelBlock;
  registerSimulationCommands(commands_, s, *simulation_);
  // The iteration plot draws through the plot library, made below.
  registerMatrixCommands(commands_, s, ui_, *help_, window_.get(),
                         triangularisationHooks(ui_, *help_, [this] { return plot_ ? &plot_->library() : nullptr; }));
  registerPlotDefinitionCommands(commands_, s, ui_, *help_, window_.get());
  // Only from here on do dialogs and started programs get the main window as parent; plot_ is made
  // after this, so its starter already knows the window.
  ui_.setParentWidget(window_.get());
  starter_.setMainWindow(window_.get());
  plot_ = std::make_unique<QtPlotLibrary>(s, ui_, &starter_);

  s.hooks.recentFilesChanged = [this] {
    // Window slots are numbered 1 to 5 while the configuration array runs 0 to 4. For example,
    // recentFiles[0] fills slot 1, with its trailing blanks removed.
    for (int slot = 0; slot < 5; ++slot)
      window_->setRecentFile(slot + 1, trimRight(state_->config.recentFiles[static_cast<std::size_t>(slot)]));
  };
  // Like the commands, opening a recent or dropped file ends the program
  // properly when memory runs out.
  window_->setRecentFileHandler([this](int, const std::string& path) {
    // A refused command returns 2 at once, like a command that ran, so the window stays open;
    // runGuarded hands a failed allocation to the handler set in registerCommands.
    if (commands_.refuses(Command::Lastfile)) return 2;
    return commands_.runGuarded([this, &path] { return MENULOAD(*state_, lifecycle_.files, path); });
  });
  window_->setDropHandler([this](const std::string& path) {
    if (commands_.refuses(Command::Loaddat)) return 2;
    return commands_.runGuarded([this, &path] { return DROPDAT(*state_, lifecycle_.files, path); });
  });
}

// The data step is DATEN with its dialogs (meters have their own).
EditorServices Application::editorServices() {
  EditorServices services;
  services.connect = [this](AppState&, EditorView&) { return connection_->connectCurrentElement(); };
  services.dataStep = elementDialogs_->dataStep();
  services.ui = &ui_;
  services.starter = &starter_;
  return services;
}

// The body runs before any member is destroyed, so editor_ and window_ are still alive for the
// uninstall; the members then go in reverse declaration order.
Application::~Application() { uninstallDrawingEditor(*editor_, *window_); }

void Application::registerCommands() {
  AppState& s = *state_;
  registerCoreCommands(commands_, s, ui_, [](std::string_view address) {
    // The address is copied with its explicit size because a string_view need not end in a null;
    // StrictMode makes a malformed address an invalid QUrl.
    QDesktopServices::openUrl(
        QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode));
  });
  // The file lambdas capture s and files by reference; both live inside this Application (state_
  // on the heap, lifecycle_ as a member), so they stay valid while commands can run.
  FileCommandServices& files = lifecycle_.files;
  commands_.set(Command::Initdraw, [this] { return INITDRAW(*state_, lifecycle_, argument_); });
  commands_.set(Command::Exitdraw, [this] { return EXITDRAW(*state_, lifecycle_); });
  commands_.set(Command::Loaddat, [&s, &files] { return LOADDAT(s, files); });
  commands_.set(Command::Savedat, [&s, &files] { return SAVEDAT(s, files); });
  commands_.set(Command::Savedatas, [&s, &files] { return SAVEDATAS(s, files); });
  commands_.set(Command::Neudat, [&s, &files] { return NEUDAT(s, files); });
  const Command languages[] = {Command::Language0, Command::Language1, Command::Language2, Command::Language3,
                               Command::Language4};
  for (int code = 0; code < 5; ++code)
    commands_.set(languages[code], [this, code] { return chooseLanguage(*state_, code, ui_); });
  commands_.set(Command::Pathname, [this] { return PATHNAME(*state_, ui_, window_.get()); });
  commands_.set(Command::Savecfg, [this] { return SAVECFG(*state_, ui_); });
  commands_.set(Command::HelpContents, [this] {
    HELP_CONTENTS(*state_, *help_, ui_);
    return 2;
  });
  commands_.set(Command::HelpSearch, [this] {
    HELP_SEARCH(*state_, *help_, ui_);
    return 2;
  });
  commands_.set(Command::HelpOnHelp, [this] {
    HELP_ON_HELP(*state_, *help_, ui_);
    return 2;
  });
  commands_.set(Command::Info, [this] { return INFO(state_->texts, window_.get()); });
  commands_.set(Command::Ctrlselvar, [this] { return CTRLSELVAR(*state_, window_.get()); });
  // From here on, a failed allocation inside a command ends the program through
  // exitAfterAllocationFailure with the lifecycle services, not through main's fallback.
  commands_.setAllocationFailureHandler([this] { return exitAfterAllocationFailure(*state_, lifecycle_); });
}

}  // namespace kalviro
