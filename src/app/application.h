#pragma once
// The running program: its state, the services behind the two seams, the
// command registry and the main window, put together in the order the
// program starts.

#include <QTranslator>
#include <memory>
#include <string>

#include "core/model/app_state.h"
#include "core/shell/menu_model.h"
#include "core/shell/qt/main_window.h"
#include "core/shell/startup.h"
#include "drawing/editor_view.h"
#include "editor/element_handoff.h"
#include "drawing/symbol_table.h"
#include "platform/qt/qt_program_starter.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

class QtHelpViewer;
class NodeConnection;
class ElementDialogs;
class ExternalRunWiring;
class SoundPlayer;
class QtPlotLibrary;
struct ImportState;
struct ImportServices;
struct SimulationRunServices;

class Application {
 public:
  // `commandLineArgument`: the first program argument, empty when none.
  // `programFolder`: the executable's folder with its trailing "/".
  Application(std::string programFolder, std::string commandLineArgument);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  AppState& state() { return *state_; }
  MainWindow& window() { return *window_; }
  CommandRegistry& commands() { return commands_; }
  QtUserInteraction& ui() { return ui_; }
  EditorView& editor() { return *editor_; }
  // The plot library with its devices; the matrix tool's iteration plot
  // draws through it.
  QtPlotLibrary& plot() { return *plot_; }

 private:
  void registerCommands();
  EditorServices editorServices();

  std::unique_ptr<AppState> state_;
  std::unique_ptr<QTranslator> qtTexts_;
  QtUserInteraction ui_;
  QtProgramStarter starter_;
  std::unique_ptr<QtHelpViewer> help_;
  std::unique_ptr<SoundPlayer> sound_;
  CommandRegistry commands_;
  LifecycleServices lifecycle_;
  std::string argument_;
  SymbolTable symbols_;
  std::unique_ptr<EditorView> editor_;
  std::unique_ptr<NodeConnection> connection_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<ElementDialogs> elementDialogs_;
  std::unique_ptr<QtPlotLibrary> plot_;
  std::unique_ptr<ImportState> import_;
  std::unique_ptr<ImportServices> importServices_;
  std::unique_ptr<ExternalRunWiring> externalRuns_;
  std::unique_ptr<SimulationRunServices> simulation_;
};

}  // namespace kalviro
