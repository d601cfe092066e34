#pragma once
// The redraw oracle (Qt test program only): after a command, the drawing
// area's image must be what a full redraw of the same table at the same
// view paints, pixel for pixel.  The full redraw is made by a second view
// on the same state into an image of its own, so nothing the first view
// remembers (the boxes of what it drew, its saved background) helps it.
//
// A mismatch reports how many pixels differ and where, and leaves both
// images, and a third that marks the differing pixels in red, in the test
// home folder ("redraw-oracle/<label>-shown.png", "-redrawn.png",
// "-diff.png") to look at.

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <sstream>
#include <string>

#include "drawing/editor_view.h"
#include "platform/qt/qt_painter_device.h"

namespace kalviro::testing_support {

// Empty when `shown` is what a full redraw of `view`'s table and view
// paints; otherwise a description of the difference.
inline std::string differenceFromFullRedraw(const QImage& shown, const EditorView& view, const std::string& label) {
  const Size area = view.output().area;
  QImage redrawn(area.width, area.height, QImage::Format_RGB32);
  redrawn.fill(Qt::white);
  {
    QtPainterDevice device(&redrawn);
    EditorView fresh(const_cast<AppState&>(view.state()), view.symbols());
    fresh.screenResized(&device, area, view.output().screenPxPerMm);
  }
  const QImage a = shown.convertToFormat(QImage::Format_RGB32);
  if (a.size() != redrawn.size()) return "the images differ in size";
  int count = 0;
  Rect box{area.width, area.height, 0, 0};
  QImage diff = a.copy();
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(redrawn.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if ((p[x] & 0xFFFFFFu) == (q[x] & 0xFFFFFFu)) continue;
      ++count;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
      diff.setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  if (count == 0) return {};
  const QString folder = QDir::home().filePath("redraw-oracle");
  QDir().mkpath(folder);
  QString name = QString::fromStdString(label);
  name.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
  a.save(folder + "/" + name + "-shown.png");
  redrawn.save(folder + "/" + name + "-redrawn.png");
  diff.save(folder + "/" + name + "-diff.png");
  std::ostringstream out;
  out << count << " pixels differ from a full redraw, within (" << box.left << "," << box.top << ")-(" << box.right
      << "," << box.bottom << ")";
  return out.str();
}

}  // namespace kalviro::testing_support
