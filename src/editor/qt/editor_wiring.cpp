#include "editor/qt/editor_wiring.h"

#include "editor/qt/colour_dialog.h"
#include "editor/qt/drawing_area.h"
#include "editor/view_commands.h"

namespace kalviro {

void installDrawingEditor(EditorView& view, MainWindow& window, CommandRegistry& commands) {
  DrawingArea* area = window.drawingArea();
  view.setInvalidate([area](const Rect& r) { area->invalidate(r); });
  // A resize is drawn even while a data dialog is open: the area has a new,
  // white image, and the old device is gone.
  area->setHandler([&view, area](const DrawingAreaEvent& e) {
    if (e.kind == DrawingAreaEvent::Kind::Resize)
      view.screenResized(&area->device(), {e.x, e.y}, area->pixelsPerMm());
  });
  view.state().hooks.fullRedraw = [&view] { view.redrawAll(); };

  registerViewCommands(commands, view);
  commands.set(Command::Defcolor, [&view, &window] { return DEFCOLOR(view, &window); });

  // The area may have its size already.
  view.screenResized(&area->device(), area->areaSize(), area->pixelsPerMm());
}

void uninstallDrawingEditor(EditorView& view, MainWindow& window) {
  view.state().hooks.fullRedraw = nullptr;
  window.drawingArea()->setHandler(nullptr);
  view.setInvalidate(nullptr);
  view.detachScreen();
}

}  // namespace kalviro
