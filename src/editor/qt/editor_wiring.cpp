/*
 * Connects the editor view to the main window's drawing area and registers the editor's commands.
 * installDrawingEditor points the view's invalidation and full-redraw hook at the area and creates
 * the mouse adapter as the area's child. It routes the area's events to that adapter and, last,
 * gives the view the area's current size. uninstallDrawingEditor removes these links before it
 * deletes the adapter, after which the editing commands fall back to their modes or do nothing.
 */
#include "editor/qt/editor_wiring.h"

#include <QPointer>

#include "editor/qt/area_mouse_adapter.h"
#include "editor/qt/colour_dialog.h"
#include "platform/qt/drawing_area.h"
#include "editor/view_commands.h"

namespace kalviro {

namespace {

// The editing commands act while the adapter lives; without it Modify and
// Delete only change the mode.
void registerEditingCommandsOf(CommandRegistry& commands, AreaMouseAdapter* adapter, AppState& state) {
  // A QPointer turns null when the adapter is deleted, so commands registered here do not reach a
  // deleted adapter after uninstallDrawingEditor.
  const QPointer<AreaMouseAdapter> a(adapter);
  // Turns a DrawingEditor member into a command that calls it while the adapter lives and
  // otherwise returns kStayOpen.
  const auto editing = [a](int (DrawingEditor::*command)()) {
    return [a, command] { return a ? (a->editor().*command)() : kStayOpen; };
  };
  commands.set(Command::Xdraw0, editing(&DrawingEditor::xdraw0));
  commands.set(Command::Undodel, editing(&DrawingEditor::undoDelete));
  commands.set(Command::Undomove, editing(&DrawingEditor::undoMove));
  commands.set(Command::Modify, [a, &state] { return a ? a->editor().modify() : MODIFY(state); });
  commands.set(Command::Remove, [a, &state] { return a ? a->editor().remove() : REMOVE(state); });
}

}  // namespace

void installDrawingEditor(EditorView& view, MainWindow& window, CommandRegistry& commands, EditorServices services) {
  DrawingArea* area = window.drawingArea();
  // The area is captured as a raw pointer; uninstallDrawingEditor clears this callback before the
  // view outlives it.
  view.setInvalidate([area](const Rect& r) { area->invalidate(r); });
  // The area is the adapter's parent and owns it.
  auto* adapter = new AreaMouseAdapter(view, std::move(services), area, commands);
  area->setHandler([adapter](const DrawingAreaEvent& e) { adapter->handle(e); });
  // The hook holds the view by reference; uninstallDrawingEditor resets it first.
  view.state().hooks.fullRedraw = [&view] { view.redrawAll(); };

  registerViewCommands(commands, view);
  commands.set(Command::Defcolor, [&view, &window] { return DEFCOLOR(view, &window); });
  registerEditingCommandsOf(commands, adapter, view.state());

  // The area may have its size already.
  view.screenResized(&area->device(), area->areaSize(), area->pixelsPerMm());
}

DrawingEditor* installedDrawingEditor(const MainWindow& window) {
  AreaMouseAdapter* adapter = mouseAdapterOf(window.drawingArea());
  return adapter != nullptr ? &adapter->editor() : nullptr;
}

void uninstallDrawingEditor(EditorView& view, MainWindow& window) {
  view.state().hooks.fullRedraw = nullptr;
  // The handler is cleared before the adapter is deleted, so no event reaches a deleted adapter.
  window.drawingArea()->setHandler(nullptr);
  delete mouseAdapterOf(window.drawingArea());
  view.setInvalidate(nullptr);
  // The view drops the screen device last, after nothing can draw or invalidate through the area.
  view.detachScreen();
}

}  // namespace kalviro
