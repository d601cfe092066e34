/*
 * Binds the four result commands to the registry. LFR, SCR and ANSI switch the shown result kind;
 * Results builds a fresh QtResultDisplayDialog on each call and hands it to RESULTS.
 */
#include "element_data/results/qt/result_commands.h"

#include "element_data/results/qt/result_display_dialog.h"
#include "element_data/results/result_display.h"

namespace kalviro {

void registerResultCommands(CommandRegistry& registry, EditorView& view, QWidget* parent) {
  EditorView* v = &view;
  registry.set(Command::Lfr, [v] { return LFR(*v); });
  registry.set(Command::Scr, [v] { return SCR(*v); });
  registry.set(Command::Ansi, [v] { return ANSI(*v); });
  registry.set(Command::Results, [v, parent] {
    QtResultDisplayDialog dialog(v->state().texts, parent);
    return RESULTS(*v, dialog);
  });
}

}  // namespace kalviro
