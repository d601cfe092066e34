#pragma once
// Puts the drawing side of the editor into the main window: the drawing
// area's resizes reach the view with the area's backing image as the
// device, what the view draws is shown by rectangle, the core's full-redraw
// hook redraws, the view commands and the colour dialog are registered,
// and the mouse editing (insert, modify, move, rotate, delete, undo) takes
// the area's mouse events and the toolbar and Edit commands.  `services`
// are the editor's data step and node connection.

#include "core/shell/menu_model.h"
#include "core/shell/qt/main_window.h"
#include "drawing/editor_view.h"
#include "editor/element_handoff.h"

namespace kalviro {

class DrawingEditor;

void installDrawingEditor(EditorView& view, MainWindow& window, CommandRegistry& commands,
                          EditorServices services = {});
// The mouse editing installed on the window's drawing area, or nullptr.
DrawingEditor* installedDrawingEditor(const MainWindow& window);
// Takes the hooks of installDrawingEditor away again, before the window or
// the view goes.
void uninstallDrawingEditor(EditorView& view, MainWindow& window);

}  // namespace kalviro
