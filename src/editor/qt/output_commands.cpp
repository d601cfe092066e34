/*
 * Binds the five output and overview commands to their handlers. Each lambda holds the view and
 * the interaction by pointer, so both must outlive the registry's commands, and `parent` goes only
 * to the commands that open a dialog.
 */
#include "editor/qt/output_commands.h"

#include "editor/metafile_output.h"
#include "editor/qt/clipboard_output.h"
#include "editor/qt/print_dialog.h"
#include "editor/qt/search_dialog.h"
#include "editor/qt/statistics_dialog.h"

namespace kalviro {

void registerOutputCommands(CommandRegistry& registry, EditorView& view, UserInteraction& ui, QWidget* parent) {
  // Capturing `view` by value would copy the EditorView, so its address is captured instead.
  EditorView* v = &view;
  UserInteraction* u = &ui;
  registry.set(Command::Drucken, [v, u, parent] { return DRUCKEN(*v, *u, parent); });
  registry.set(Command::Metafile, [v, u] { return METAFILE(*v, *u); });
  registry.set(Command::Clipboard, [v, u] { return CLIPBOARD(*v, *u); });
  registry.set(Command::Statistik, [v, u, parent] { return STATISTIK(*v, *u, parent); });
  registry.set(Command::Knsearch, [v, u, parent] { return KNSEARCH(*v, *u, parent); });
}

}  // namespace kalviro
