#include "platform/qt/qt_painter_device.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPixmap>
#include <QRegion>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "text/cp1252.h"
#include "text/symbol_font.h"

namespace kalviro {

namespace {

QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// The outline rectangle through the outermost pixels of a half-open box: a
// one-pixel pen on it covers exactly left..right-1, and a fill without a pen
// stops one pixel short of right and bottom, as a device context does.
QRect outlineRect(const Rect& box) {
  const Rect r = box.normalized();
  return QRect(r.left, r.top, r.width() - 1, r.height() - 1);
}

QString toQString(std::string_view text) { return QString::fromStdU16String(cp1252ToUtf16(text)); }

// Text in the Symbol face is drawn as the Unicode characters that face shows.
QString textIn(const Font& font, std::string_view text) {
  return isSymbolFace(font.face) ? QString::fromStdU16String(symbolFontToUtf16(text)) : toQString(text);
}

QString familyFor(const std::string& face) {
  const QString f = QString::fromStdU16String(cp1252ToUtf16(face));
  if (f.compare(u"Arial", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
  if (f.compare(u"Times New Roman", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Serif");
  if (f.compare(u"Courier New", Qt::CaseInsensitive) == 0 || f.compare(u"Courier", Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Mono");
  if (isSymbolFace(face)) return QStringLiteral("Liberation Sans");
  return f;
}

// Angle in degrees, counter-clockwise on the screen, from the positive x
// axis, of the ellipse parameter at which the ray from the centre towards p
// meets the ellipse.  Qt's arc angles are these parameter angles, which
// differ from ray angles unless the ellipse is a circle.
double parameterAngle(const QRectF& box, Point p) {
  const double dx = p.x - box.center().x();
  const double dy = box.center().y() - p.y;  // screen y grows downwards
  const double a = std::max(box.width() / 2, 1e-9);
  const double b = std::max(box.height() / 2, 1e-9);
  return std::atan2(dy / b, dx / a) * 180.0 / std::numbers::pi;
}

// A device-independent rectangle in the physical pixels of an image of the
// given pixel ratio.
QRect physicalRect(const Rect& r, qreal ratio) {
  if (ratio == 1.0) return toQRect(r);
  return QRectF(r.left * ratio, r.top * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect();
}

}  // namespace

Size QtBitmap::size() const {
  if (image_.devicePixelRatio() == 1.0) return {image_.width(), image_.height()};
  const QSize s = image_.deviceIndependentSize().toSize();
  return {s.width(), s.height()};
}

std::vector<Rgb> QtBitmap::pixels() const {
  const QImage img = image_.convertToFormat(QImage::Format_RGB32);
  std::vector<Rgb> out;
  out.reserve(static_cast<std::size_t>(img.width()) * static_cast<std::size_t>(img.height()));
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      out.push_back({static_cast<std::uint8_t>(qRed(line[x])), static_cast<std::uint8_t>(qGreen(line[x])),
                     static_cast<std::uint8_t>(qBlue(line[x]))});
  }
  return out;
}

QFont toQFont(const Font& font, QPaintDevice* device) {
  QFont f(familyFor(font.face));
  f.setItalic(font.italic);
  f.setWeight(static_cast<QFont::Weight>(font.weight == 0 ? kFontWeightNormal : std::clamp(font.weight, 100, 900)));
  f.setKerning(false);  // extents stay the sum of the character widths
  f.setStyleStrategy(QFont::NoAntialias);
  const int height = font.height == 0 ? Font::kDefaultCellHeight : font.height;
  if (height < 0) {
    f.setPixelSize(-height);
    return f;
  }
  // Cell height: scale the em size by the face's cell-to-em ratio, then
  // step down while the hinted cell is still too high.  Sizes are whole
  // pixels, so the cell may come out a pixel or two below the request.
  f.setPixelSize(height);
  const QFontMetricsF probe(f, device);
  const double cell = probe.ascent() + probe.descent();
  int px = cell > 0 ? std::max(1, static_cast<int>(std::lround(height * height / cell))) : height;
  f.setPixelSize(px);
  while (px > 1 && QFontMetrics(f, device).height() > height) f.setPixelSize(--px);
  return f;
}

QtPainterDevice::QtPainterDevice(QPaintDevice* device)
    : owned_(std::make_unique<QPainter>(device)), painter_(owned_.get()) {
  preparePainter();
}

QtPainterDevice::QtPainterDevice(QPainter& painter) : painter_(&painter) {
  painter_->save();
  preparePainter();
}

QtPainterDevice::~QtPainterDevice() {
  if (!owned_ && painter_->isActive()) painter_->restore();
}

void QtPainterDevice::preparePainter() {
  if (!painter_->isActive()) return;
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, false);
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter_->resetTransform();
}

void QtPainterDevice::applyLineState() {
  const Pen& pen = state().pen;
  if (appliedPen_ != pen) {
    QPen q;
    if (pen.style == PenStyle::Null) {
      q = QPen(Qt::NoPen);
    } else if (pen.style == PenStyle::Dotted || pen.width <= 1) {
      // Flat caps leave out the end pixel of a one-pixel line.
      q = QPen(toQColor(pen.colour), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      q.setCosmetic(true);
      if (pen.style == PenStyle::Dotted) q.setDashPattern({3, 3});
    } else {
      q = QPen(toQColor(pen.colour), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }
    painter_->setPen(q);
    appliedPen_ = pen;
  }
  // The background fills the gaps of dotted lines in opaque mode.  Qt's
  // opaque mode is set for dotted pens only: it also moves the outline of
  // aliased ellipses by a pixel, and text fills its own background.
  const bool opaque = pen.style == PenStyle::Dotted && state().backgroundMode == BackgroundMode::Opaque;
  const std::pair background{opaque, state().backgroundColour};
  if (appliedBackground_ != background) {
    painter_->setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_->setBackground(QBrush(toQColor(background.second)));
    appliedBackground_ = background;
  }
}

void QtPainterDevice::applyAreaState() {
  applyLineState();
  const Brush& brush = state().brush;
  if (appliedBrush_ != brush) {
    painter_->setBrush(brush.style == BrushStyle::Hollow ? QBrush(Qt::NoBrush) : QBrush(toQColor(brush.colour)));
    appliedBrush_ = brush;
  }
}

const QFont& QtPainterDevice::currentQFont() const {
  if (cachedFont_ != state().font) {
    cachedQFont_ = toQFont(state().font, painter_->device());
    cachedMetrics_.emplace(cachedQFont_, painter_->device());
    cachedFont_ = state().font;
    painterHasFont_ = false;
  }
  return cachedQFont_;
}

const QFontMetrics& QtPainterDevice::currentMetrics() const {
  currentQFont();
  return *cachedMetrics_;
}

void QtPainterDevice::drawLine(Point from, Point to) {
  applyLineState();
  painter_->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void QtPainterDevice::polyline(std::span<const Point> points) {
  if (points.size() < 2) return;
  applyLineState();
  QVarLengthArray<QPoint, 64> q;
  q.reserve(static_cast<qsizetype>(points.size()));
  for (Point p : points) q.append(QPoint(p.x, p.y));
  painter_->drawPolyline(q.constData(), static_cast<int>(q.size()));
}

void QtPainterDevice::rectangle(const Rect& box) {
  if (box.normalized().isEmpty()) return;
  applyAreaState();
  painter_->drawRect(outlineRect(box));
}

void QtPainterDevice::ellipse(const Rect& box) {
  if (box.normalized().isEmpty()) return;
  applyAreaState();
  // The QRect overload shrinks the aliased ellipse by a pixel; the QRectF
  // one covers the box exactly like the rectangle.
  painter_->drawEllipse(QRectF(outlineRect(box)));
}

void QtPainterDevice::arc(const Rect& box, Point start, Point end) {
  if (box.normalized().isEmpty()) return;
  applyLineState();
  const QRectF r = outlineRect(box);
  const double from = parameterAngle(r, start);
  double span = parameterAngle(r, end) - from;
  while (span <= 0) span += 360.0;  // equal rays: the whole ellipse
  painter_->drawArc(r, static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16)));
}

void QtPainterDevice::setPixel(Point p, Rgb colour) { painter_->fillRect(QRect(p.x, p.y, 1, 1), toQColor(colour)); }

void QtPainterDevice::textOut(Point reference, std::string_view text) {
  if (text.empty()) return;
  const QString s = textIn(state().font, text);
  const QFont& font = currentQFont();
  const QFontMetrics& fm = currentMetrics();
  const bool opaque = state().backgroundMode == BackgroundMode::Opaque;
  // The advance is shaped only when the box needs it.
  const bool needWidth = opaque || state().textAlign.horizontal != HAlign::Left;
  const int width = needWidth ? fm.horizontalAdvance(s) : 0;

  // Text-box corner relative to the reference point, before the turn.
  int x = 0;
  switch (state().textAlign.horizontal) {
    case HAlign::Left: break;
    case HAlign::Centre: x = -width / 2; break;
    case HAlign::Right: x = -width; break;
  }
  int baseline = 0;
  switch (state().textAlign.vertical) {
    case VAlign::Top: baseline = fm.ascent(); break;
    case VAlign::Baseline: break;
    case VAlign::Bottom: baseline = -fm.descent(); break;
  }

  const QColor background = toQColor(state().backgroundColour);
  if (state().font.escapement % 3600 == 0) {
    // Level text, the common case (every element name): drawn in place
    // without saving the painter; the line state is applied anew by the
    // next line.
    if (opaque)
      painter_->fillRect(QRect(reference.x + x, reference.y + baseline - fm.ascent(), width,
                               fm.ascent() + fm.descent()),
                         background);
    if (!painterHasFont_) {
      painter_->setFont(font);
      painterHasFont_ = true;
    }
    if (!appliedBackground_ || appliedBackground_->first) {
      painter_->setBackgroundMode(Qt::TransparentMode);  // the box is filled above
      // The background colour counts only in opaque mode.
      appliedBackground_ = std::pair{false, state().backgroundColour};
    }
    // Glyphs take the pen's colour only: a line pen of the text colour
    // (black names beside black symbols) serves as it is.
    if (!appliedPen_ || appliedPen_->style == PenStyle::Null || appliedPen_->colour != state().textColour) {
      painter_->setPen(toQColor(state().textColour));
      appliedPen_.reset();
    }
    painter_->drawText(QPoint(reference.x + x, reference.y + baseline), s);
    return;
  }

  painter_->save();
  painter_->translate(reference.x, reference.y);
  // Escapement turns counter-clockwise on the screen, Qt's rotation clockwise.
  painter_->rotate(-state().font.escapement / 10.0);
  if (opaque) painter_->fillRect(QRect(x, baseline - fm.ascent(), width, fm.ascent() + fm.descent()), background);
  painter_->setBackgroundMode(Qt::TransparentMode);  // the box is filled above
  painter_->setFont(font);
  painter_->setPen(toQColor(state().textColour));
  painter_->drawText(QPoint(x, baseline), s);
  painter_->restore();
}

Size QtPainterDevice::textExtent(std::string_view text) const {
  const QFontMetrics& fm = currentMetrics();
  return {fm.horizontalAdvance(textIn(state().font, text)), fm.height()};
}

FontMetrics QtPainterDevice::fontMetrics() const {
  const QFontMetrics& fm = currentMetrics();
  return {fm.ascent(), fm.descent(), fm.ascent() + fm.descent()};
}

Bitmap QtPainterDevice::loadBitmap(const std::filesystem::path& file) {
  QImage image;
  if (!image.load(QString::fromStdU16String(file.u16string()))) return {};
  return Bitmap(std::make_shared<QtBitmap>(std::move(image)));
}

Bitmap QtPainterDevice::copyRect(const Rect& area) {
  // Only const access to the device: a detaching call would leave the
  // painter drawing into a stale copy.
  const QPaintDevice* device = painter_->device();
  const Rect r = area.normalized();
  QImage copy;
  if (const auto* image = dynamic_cast<const QImage*>(device))
    copy = image->copy(physicalRect(r, image->devicePixelRatio()));
  else if (const auto* pixmap = dynamic_cast<const QPixmap*>(device))
    copy = pixmap->copy(physicalRect(r, pixmap->devicePixelRatio())).toImage();
  else
    return {};
  copy.setDevicePixelRatio(device->devicePixelRatio());
  return Bitmap(std::make_shared<QtBitmap>(std::move(copy)));
}

void QtPainterDevice::drawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  if (const auto* pixels = bitmap.as<PixelBitmap>()) {
    const Size size = pixels->size();
    if (size.width <= 0) return;
    // A view of the pixels, not a copy: the layout is Qt's ARGB32.
    const QImage image(reinterpret_cast<const uchar*>(pixels->argb().data()), size.width, size.height,
                       static_cast<qsizetype>(size.width) * 4, QImage::Format_ARGB32);
    painter_->drawImage(toQRect(dest), image, toQRect(source));
    return;
  }
  const auto* own = bitmap.as<QtBitmap>();
  if (!own) return;
  const qreal ratio = own->image().devicePixelRatio();
  if (ratio == 1.0)
    painter_->drawImage(toQRect(dest), own->image(), toQRect(source));
  else
    painter_->drawImage(QRectF(toQRect(dest)), own->image(), QRectF(physicalRect(source, ratio)));
}

void QtPainterDevice::setClip(std::span<const Rect> area) {
  if (area.empty()) {
    painter_->setClipping(false);
    return;
  }
  QRegion region;
  for (const Rect& r : area) {
    const Rect n = r.normalized();
    if (!n.isEmpty()) region += toQRect(n);
  }
  painter_->setClipRegion(region);
}

DeviceInfo QtPainterDevice::deviceInfo() const {
  const QPaintDevice* d = painter_->device();
  return {{d->width(), d->height()}, {d->widthMM(), d->heightMM()}, d->logicalDpiX(), d->logicalDpiY()};
}

}  // namespace kalviro
