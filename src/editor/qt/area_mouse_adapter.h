#pragma once
// Joins the drawing area to the editor: each Qt mouse event of the area,
// already reduced to the buttons held, Shift, the position and whether it
// is a double click, goes to the editor's handler (XDRAW); a resize first
// gives the view its new image and redraws it, then reaches the handler,
// which ignores it, like every other event, while a data step runs.  A
// failed allocation while an event is handled ends the program the way a
// failing command does.
//
// The adapter belongs to the drawing area (a child object), so it goes
// with it.

#include <QObject>

#include "editor/editing.h"

namespace kalviro {

class CommandRegistry;
class DrawingArea;

class AreaMouseAdapter : public QObject {
  Q_OBJECT
 public:
  AreaMouseAdapter(EditorView& view, EditorServices services, DrawingArea* area, const CommandRegistry& commands);

  DrawingEditor& editor() { return editor_; }

  // One event of the area.
  void handle(const DrawingAreaEvent& event);

 private:
  EditorView& view_;
  DrawingEditor editor_;
  DrawingArea* area_;
  const CommandRegistry& commands_;
};

// The adapter installed on the area, or nullptr.
AreaMouseAdapter* mouseAdapterOf(const DrawingArea* area);

}  // namespace kalviro
