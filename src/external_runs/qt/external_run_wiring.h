#pragma once
// The external runs put together for the window: the control data dialog
// on Qt, the listing on Qt's printer, and the program starter and file
// commands of the application, registered as the commands of the runs.

#include <memory>

#include "core/shell/file_commands.h"
#include "core/shell/menu_model.h"
#include "external_runs/external_run_commands.h"
#include "external_runs/qt/control_data_window.h"
#include "platform/help_service.h"
#include "platform/program_starter.h"

class QWidget;

namespace kalviro {

class ExternalRunWiring {
 public:
  // Everything given must outlive this object; its dialogs belong to `parent`.
  ExternalRunWiring(AppState& state, UserInteraction& ui, ProgramStarter& starter, FileCommandServices& files,
                    HelpService& help, QWidget* parent);
  ExternalRunWiring(const ExternalRunWiring&) = delete;
  ExternalRunWiring& operator=(const ExternalRunWiring&) = delete;

  void registerCommands(CommandRegistry& registry);
  ExternalRunServices& services() { return services_; }

 private:
  AppState& state_;
  QtControlDataView view_;
  ExternalRunServices services_;
};

}  // namespace kalviro
