#pragma once
// Puts the drawing side of the editor into the main window: the drawing
// area's resizes reach the view with the area's backing image as the
// device, what the view draws is shown by rectangle, the core's full-redraw
// hook redraws, and the view commands and the colour dialog are
// registered.

#include "core/shell/menu_model.h"
#include "core/shell/qt/main_window.h"
#include "editor/editor_view.h"

namespace kalviro {

void installDrawingEditor(EditorView& view, MainWindow& window, CommandRegistry& commands);
// Takes the hooks of installDrawingEditor away again, before the window or
// the view goes.
void uninstallDrawingEditor(EditorView& view, MainWindow& window);

}  // namespace kalviro
