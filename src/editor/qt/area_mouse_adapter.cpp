#include "editor/qt/area_mouse_adapter.h"

#include <QCoreApplication>

#include "core/shell/menu_model.h"
#include "platform/qt/drawing_area.h"

namespace kalviro {

AreaMouseAdapter::AreaMouseAdapter(EditorView& view, EditorServices services, DrawingArea* area,
                                   const CommandRegistry& commands)
    : QObject(area), view_(view), editor_(view, std::move(services)), area_(area), commands_(commands) {
  setObjectName(QStringLiteral("areaMouseAdapter"));
}

void AreaMouseAdapter::handle(const DrawingAreaEvent& event) {
  const int answer = commands_.runGuarded([this, &event] {
    // The area has a new, white image and the old device is gone: the view
    // takes the new one and draws, whether or not a data step runs.
    if (event.kind == DrawingAreaEvent::Kind::Resize)
      view_.screenResized(&area_->device(), {event.x, event.y}, area_->pixelsPerMm());
    editor_.handle(event);
    return kStayOpen;
  });
  // Memory ran out and the program has said so: it ends now, without the
  // exit sequence, which has already run.
  if (answer == kCloseWindow) QCoreApplication::exit(0);
}

AreaMouseAdapter* mouseAdapterOf(const DrawingArea* area) {
  return area != nullptr ? area->findChild<AreaMouseAdapter*>(QStringLiteral("areaMouseAdapter"),
                                                              Qt::FindDirectChildrenOnly)
                         : nullptr;
}

}  // namespace kalviro
