/*
 * Builds the pictures that Output > Clipboard hands over. drawingSvg draws every element through a
 * Qt SVG generator in metafile units over metafileBox, pngImage renders that SVG into a white
 * bitmap, and drawingMimeData gathers these with the metafiles from clipboardPictures. CLIPBOARD
 * gives the data to the system clipboard and reads it back to check that the clipboard took it.
 * The SVG and the PNG share metafileBox as their box, so they match in size and position.
 */
#include "editor/qt/clipboard_output.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <algorithm>

#include "core/shell/menu_model.h"
#include "editor/drawing_output.h"
#include "editor/metafile_output.h"
#include "platform/qt/qt_painter_device.h"

namespace kalviro {

namespace {

constexpr int kUnitsPerInch = 600;
constexpr int kPngDotsPerInch = 200;
constexpr int kPngLongestSide = 4096;

QByteArray bytesOf(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

QImage pngImage(const QByteArray& svg, const Rect& box) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  // The PNG scale is dots per metafile unit: 200 / 600 = 1/3, so a box of 600 x 300 units gives
  // 200 x 100 pixels.
  double scale = static_cast<double>(kPngDotsPerInch) / kUnitsPerInch;
  // This caps the longer side: a box 30000 units wide gives 4096 / 30000 ≈ 0.137, below 1/3, so
  // the image is 4096 pixels wide. The 1 in the max keeps an empty box from dividing by zero.
  scale = std::min(scale, static_cast<double>(kPngLongestSide) / std::max({box.width(), box.height(), 1}));
  // Sizes are truncated to whole pixels and kept at one pixel or more.
  const QSize size(std::max(1, static_cast<int>(box.width() * scale)), std::max(1, static_cast<int>(box.height() * scale)));
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return {};
  // A new RGB32 image holds undefined pixels, so it is whitened before the SVG is drawn over it.
  image.fill(Qt::white);
  // 200 / 0.0254 ≈ 7874 dots per metre, so programs that read the PNG see 200 dots per inch.
  image.setDotsPerMeterX(static_cast<int>(std::lround(kPngDotsPerInch / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(kPngDotsPerInch / 0.0254)));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
  return image;
}

}  // namespace

QByteArray drawingSvg(EditorView& view) {
  const Rect box = metafileBox(view.state().doc.table);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  // At 600 units per inch a box 1200 units wide becomes an SVG 2 inches wide.
  generator.setResolution(kUnitsPerInch);
  generator.setSize(QSize(box.width(), box.height()));
  // The view box starts at the box's corner, so elements are drawn in their own metafile
  // coordinates.
  generator.setViewBox(QRect(box.left, box.top, box.width(), box.height()));
  generator.setTitle(QStringLiteral("KALVIRO"));
  {
    QtPainterDevice device(&generator);
    // An empty result makes drawingMimeData leave out both the SVG and the PNG.
    if (!device.isActive()) return {};
    // The drawing goes to this device while the switch lives; the inner block ends the device and
    // the switch before the buffer is read.
    const OutputSwitch output(view, OutputKind::Clipboard, device, metafileFactors(), metafileFonts());
    drawEveryElement(view);
  }
  return buffer.data();
}

std::unique_ptr<QMimeData> drawingMimeData(EditorView& view) {
  auto data = std::make_unique<QMimeData>();
  const ClipboardPictures pictures = clipboardPictures(view);
  if (pictures.windowsMetafile) data->setData(kWmfMimeType, bytesOf(*pictures.windowsMetafile));
  // The enhanced metafile is the one format always set; CLIPBOARD checks for it when it reads the
  // clipboard back.
  data->setData(kEmfMimeType, bytesOf(pictures.enhancedMetafile));
  const QByteArray svg = drawingSvg(view);
  if (!svg.isEmpty()) {
    data->setData(kSvgMimeType, svg);
    // The same box as drawingSvg's, so the PNG covers exactly the SVG's area.
    const QImage image = pngImage(svg, metafileBox(view.state().doc.table));
    if (!image.isNull()) {
      data->setImageData(image);
      QBuffer png;
      png.open(QIODevice::WriteOnly);
      if (image.save(&png, "PNG")) data->setData(kPngMimeType, png.data());
    }
  }
  return data;
}

int CLIPBOARD(EditorView& view, UserInteraction& ui) {
  std::unique_ptr<QMimeData> data = drawingMimeData(view);
  QClipboard* clipboard = QGuiApplication::clipboard();
  // When there is no clipboard, the unique_ptr still frees the data.
  if (clipboard == nullptr) {
    reportClipboardFailure(view.state(), ui);
    return kStayOpen;
  }
  // The clipboard takes ownership of the data from here on.
  clipboard->setMimeData(data.release());
  // A clipboard that did not take the data (no connection to the display's
  // clipboard, another owner at once) shows something else.
  const QMimeData* now = clipboard->mimeData();
  if (now == nullptr || !now->hasFormat(kEmfMimeType)) reportClipboardFailure(view.state(), ui);
  return kStayOpen;
}

}  // namespace kalviro
