/*
 * Two plot drivers, one black-and-white and one colour, share one MetafileState and draw through a
 * WmfWriter or an EmfWriter, chosen from the path by metafileKindFor. open takes the path from the
 * library state or a save dialog, and begin makes the writer. line, text and bitmap then draw in
 * 0.01 cm units with y turned, and grow the box of what was drawn. finish, reached from close and
 * nextPicture, turns the records into file bytes and replaces the file on disk. nextPicture ends
 * one picture and begins the next at a new path.
 */
#include "plotlib/metafile_driver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include "core/model/app_state.h"
#include "core/shell/file_commands.h"
#include "core/shell/file_dialogs.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "editor/metafile_output.h"
#include "platform/emf_writer.h"
#include "platform/file_replace.h"
#include "platform/wmf_writer.h"
#include "plotlib/bitmap_output.h"
#include "plotlib/monitor_driver.h"

namespace kalviro {

namespace {

constexpr float kAreaCm = 35.0f;
constexpr float kUnitsPerCm = 100.0f;
// kAreaCm times kUnitsPerCm: the 35 cm square at 0.01 cm per unit.
constexpr int kAreaUnits = 3500;
// Units added on each side of the drawn box by plotMetafileBox.
constexpr int kMargin = 10;
// What the header states, although the drawing holds 254 units per inch.
constexpr int kHeaderUnitsPerInch = 1000;
constexpr std::string_view kFilter = "*.wmf,Windows-Metafile,*.emf,Enh.Windows-Metafile";
constexpr std::string_view kDialogTitle = "Metafile-Name";
// Width the dialog's path buffer gets, and to which paths in messages are padded.
constexpr std::size_t kPathWidth = 200;
// Longest description of an enhanced metafile in UTF-16 units: this one for a picture begun by
// open, the next for those begun by nextPicture.
constexpr std::size_t kDescriptionChars = 100;
constexpr std::size_t kNextDescriptionChars = 80;
// After the end record: 22 one-digit fields written from the values 31,
// 128, thirteen zeros, 1, three zeros, 1 and two zeros (the first two do
// not fit one digit).
constexpr std::string_view kFillerLine = "**00000000000001000100\r\n";

// NaN fails both tests' negations the same way and goes to the low end.
int units(double v) {
  if (!(v > -1.0e9)) return -1000000000;
  if (!(v < 1.0e9)) return 1000000000;
  return static_cast<int>(v);
}

// The description is the application text, a NUL, the file name and two NULs, cut to `limit`
// UTF-16 units.
std::u16string descriptionOf(std::string_view fileName, std::size_t limit) {
  std::u16string d = u"Metafile written by ZEPHRIX";
  d += u'\0';
  try {
    d += std::filesystem::path(std::u8string(fileName.begin(), fileName.end())).u16string();
  } catch (const std::exception&) {
    // When the name cannot become a path, it is passed through CP1252 instead, losing characters
    // that code page lacks.
    d += cp1252ToUtf16(utf8ToCp1252Lossy(fileName));
  }
  d += u'\0';
  d += u'\0';
  if (d.size() > limit) d.resize(limit);
  return d;
}

// The state both metafile devices share.
struct MetafileState {
  // begin resets both writers and makes only the one for the file's kind; finish resets both
  // again.
  std::unique_ptr<WmfWriter> wmf;
  std::unique_ptr<EmfWriter> emf;
  std::string path;
  MetafileKind kind = MetafileKind::Windows;
  // The box starts inverted (minimum 3500, maximum 0) so the first take() sets it; plotMetafileBox
  // treats a box still inverted as nothing drawn.
  int xmin = kAreaUnits;
  int xmax = 0;
  int ymin = kAreaUnits;
  int ymax = 0;
  int colourIndex = 1;
  int penWidth = 2;
  std::string face;  // blank: texts draw nothing
  // Set by font(): 50 over the ascent of a 50-unit font of the face, scaling asked heights so the
  // ascent matches them.
  float fontRatio = 1.0f;

  // Null between finish and the next begin, which makes every drawing entry do nothing.
  MetafileDevice* writer() const {
    if (wmf) return wmf.get();
    return emf.get();
  }
  void take(Point p) {
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
};

// Example: (1.234, 2) cm gives (123, 3300). The y = 0 cm bottom is unit 3500, and truncation drops
// fractions.
Point metafilePoint(float x, float y) {
  return {units(std::trunc(x * kUnitsPerCm)), units(std::trunc((kAreaCm - y) * kUnitsPerCm))};
}

class MetafileDriver final : public PlotDriver {
 public:
  MetafileDriver(PlotLibrary& library, const MetafileDriverServices& services, std::shared_ptr<MetafileState> state,
                 bool colour)
      : library_(library), services_(services), m_(std::move(state)), colour_(colour) {}

  void open(float& width, float& height, int& colours) override;
  void line(float xa, float ya, float xb, float yb, int code) override;
  void colour(int index) override;
  void penWidth(float width) override;
  void font(FixedText<20>& name) override;
  void text(float x, float y, float height, float angle, std::string_view text) override;
  void textLength(std::string_view text, int n, float height, float& length) override;
  void nextPicture(float xmax, float ymax, const PlotEndText& text) override;
  void close(bool wait, float xmax, float ymax, const PlotEndText& text) override;
  void bitmap(std::string_view file, float x, float y, float& height, float& width, int mode) override;

 private:
  std::string folder() const;
  bool chooseFile(std::string& path);
  bool begin(const std::string& path, std::size_t descriptionLimit);
  void finish(float xmax);
  void reportFailure(std::string_view path, int errnum);
  // The black-and-white driver draws everything in black.
  Rgb penColour() const {
    return colour_ ? plotPalette()[static_cast<std::size_t>(m_->colourIndex)] : colours::kBlack;
  }
  void selectPen() {
    if (MetafileDevice* w = m_->writer()) w->setPen(Pen{penColour(), PenStyle::Solid, m_->penWidth});
  }
  Font textFont(float height, float angle) const {
    Font f;
    // The height goes negative, the form GDI reads as character height, and is at least 1 unit in
    // size. Example: 0.5 cm at ratio 1: 50 * 96 / 72 = 66.67, truncated, gives -66. Escapement is
    // in tenths of a degree: 90 gives 900.
    f.height = std::min(-1, -units(std::trunc(height * kUnitsPerCm * 96.0f / 72.0f * m_->fontRatio)));
    f.escapement = units(std::trunc(angle * 10.0f));
    f.face = m_->face;
    return f;
  }

  PlotLibrary& library_;
  MetafileDriverServices services_;
  std::shared_ptr<MetafileState> m_;
  bool colour_;
  std::size_t descriptionLimit_ = kDescriptionChars;
};

// The drawing's own folder if it has one, otherwise the current folder with a slash appended;
// empty without application state.
std::string MetafileDriver::folder() const {
  if (services_.state == nullptr) return {};
  const std::string_view drawing = services_.state->file.drawingPath;
  const std::string_view own = folderOf(drawing, PathSource::Native);
  if (!own.empty()) return std::string(own);
  const std::string& current = services_.state->file.currentFolder;
  return current.empty() || current.back() == '/' ? current : current + "/";
}

// False without application state or UI, or when the dialog gives nothing.
bool MetafileDriver::chooseFile(std::string& path) {
  if (services_.state == nullptr || services_.ui == nullptr) return false;
  path = folder();
  return FISELAS(*services_.state, *services_.ui, path, kFilter, kDialogTitle, kPathWidth,
                 SaveExtension::OfChosenType);
}

void MetafileDriver::reportFailure(std::string_view path, int errnum) {
  // The literal is split so the hex escape \xF6 stops before "ff", which would otherwise be read
  // as more hex digits.
  library_.messageOutput().standardOutput("Fehler beim Er\xF6" "ffnen des Metafiles " +
                                          paddedTo(utf8ToCp1252Lossy(path), kPathWidth));
  // The system's reason on a line of its own: a missing folder, a refused
  // permission and a full disk call for different remedies.
  if (errnum != 0) library_.messageOutput().standardOutput(utf8ToCp1252Lossy(std::system_category().message(errnum)));
}

// Why a metafile cannot be written at `target` (its folder is not there,
// or is no folder; a folder stands in its place), as an errno; 0 when it
// can be tried.
int openFailure(const std::filesystem::path& target) {
  std::error_code ec;
  // A bare file name is checked against the current folder.
  const std::filesystem::path parent = target.has_parent_path() ? target.parent_path() : ".";
  const std::filesystem::file_status folder = std::filesystem::status(parent, ec);
  if (!std::filesystem::exists(folder)) return ENOENT;
  if (!std::filesystem::is_directory(folder)) return ENOTDIR;
  // A folder of the file's own name cannot be replaced by a file.
  if (std::filesystem::is_directory(target, ec)) return EISDIR;
  return 0;
}

bool MetafileDriver::begin(const std::string& path, std::size_t descriptionLimit) {
  // The file is written when the picture ends; its folder must be there now.
  if (const int failure = openFailure(std::filesystem::path(path)); failure != 0) {
    reportFailure(path, failure);
    return false;
  }
  m_->path = path;
  m_->kind = metafileKindFor(path);
  m_->xmin = kAreaUnits;
  m_->xmax = 0;
  m_->ymin = kAreaUnits;
  m_->ymax = 0;
  m_->wmf.reset();
  m_->emf.reset();
  if (m_->kind == MetafileKind::Windows)
    m_->wmf = std::make_unique<WmfWriter>(services_.reference);
  else
    m_->emf = std::make_unique<EmfWriter>(services_.reference);
  descriptionLimit_ = descriptionLimit;
  // The default pen is 0.02 cm, that is 2 units.
  m_->penWidth = std::max(1, static_cast<int>(std::lround(0.02f * kUnitsPerCm)));
  m_->colourIndex = 1;
  // The fresh writer gets a pen now, so lines drawn before any colour or width call have one.
  selectPen();
  return true;
}

void MetafileDriver::open(float& width, float& height, int& colours) {
  width = 0.0f;
  height = 0.0f;
  std::string path = std::string(trimRight(library_.state().metafileName));
  // The name serves one open only; a later open asks again unless it is set anew.
  library_.state().metafileName.clear();
  // On every early return, width and height stay 0.
  if (path.empty() && !chooseFile(path)) return;
  if (services_.state != nullptr && services_.ui != nullptr &&
      !mayWriteOutputFile(*services_.state, *services_.ui, path, kDialogTitle))
    return;
  if (!begin(path, kDescriptionChars)) return;
  width = kAreaCm;
  height = kAreaCm;
  // 15 colours for the colour driver, 1 for the other.
  colours = colour_ ? 15 : 1;
}

void MetafileDriver::line(float xa, float ya, float xb, float yb, int code) {
  MetafileDevice* w = m_->writer();
  if (w == nullptr) return;
  const Point a = metafilePoint(xa, ya);
  const Point b = metafilePoint(xb, yb);
  switch (code) {
    case kLineDraw: w->lineTo(b); break;
    case kLineMove: w->moveTo(b); break;
    case kLineMoveDraw:
      w->moveTo(a);
      w->lineTo(b);
      break;
    case kLineDot:
      w->moveTo(b);
      w->lineTo(b);
      break;
    // An unknown code draws nothing and leaves the box as it is.
    default: return;
  }
  // Each movement adds its end point to the box, moves included.
  m_->take(b);
}

void MetafileDriver::colour(int index) {
  // The black-and-white driver keeps index 1; indexes outside 0..15 are ignored.
  if (!colour_ || index < 0 || index > 15) return;
  m_->colourIndex = index;
  selectPen();
}

void MetafileDriver::penWidth(float width) {
  // Example: 0.05 cm gives 5 units; 0.004 cm rounds to 0 and becomes 1.
  m_->penWidth = std::max(1, units(std::lround(width * kUnitsPerCm)));
  selectPen();
}

void MetafileDriver::font(FixedText<20>& name) {
  if (name.isBlank()) return;
  m_->face = std::string(name.trimmed());
  MetafileDevice* w = m_->writer();
  // An unknown face, or no writer, clears both the caller's name and the face, so later texts draw
  // nothing.
  if ((services_.faceAvailable && !services_.faceAvailable(m_->face)) || w == nullptr) {
    name.clear();
    m_->face.clear();
    return;
  }
  const StateSaver keep(*w);
  Font f;
  f.height = -50;
  f.face = m_->face;
  w->setFont(f);
  const int ascent = w->fontMetrics().ascent;
  // Example: ascent 40 gives 1.25. When the metrics give no ascent, the ratio is 1.
  m_->fontRatio = ascent > 0 ? 50.0f / static_cast<float>(ascent) : 1.0f;
}

void MetafileDriver::text(float x, float y, float height, float angle, std::string_view text) {
  MetafileDevice* w = m_->writer();
  if (w == nullptr || trimmedLength(text) == 0 || m_->face.empty()) return;
  const StateSaver keep(*w);
  w->setFont(textFont(height, angle));
  w->setTextColour(penColour());
  // Left-baseline alignment makes the reference point the start of the baseline, which the box
  // corners below assume.
  w->setTextAlign({HAlign::Left, VAlign::Baseline});
  w->setBackgroundMode(BackgroundMode::Transparent);
  const Point reference = metafilePoint(x, y);
  w->textOut(reference, text);
  m_->take(reference);
  // The box takes in the text as high as asked, not the font's cell: the
  // top of its start, the end of its baseline and the top of its end.
  const float length = static_cast<float>(w->textExtent(text).width) / kUnitsPerCm;
  const double a = angle * std::acos(-1.0) / 180.0;
  const float s = static_cast<float>(std::sin(a));
  const float c = static_cast<float>(std::cos(a));
  // At angle 0, height 0.5 and length 2, the three points are (x, y + 0.5), (x + 2, y) and (x + 2,
  // y + 0.5).
  m_->take(metafilePoint(x - height * s, y + height * c));
  m_->take(metafilePoint(x + length * c, y + length * s));
  m_->take(metafilePoint(x + length * c - height * s, y + length * s + height * c));
}

void MetafileDriver::textLength(std::string_view text, int n, float height, float& length) {
  MetafileDevice* w = m_->writer();
  // When nothing can be measured, length keeps the caller's value. Otherwise the first n
  // characters are measured at angle 0.
  if (w == nullptr || trimmedLength(text) == 0 || m_->face.empty() || n <= 0) return;
  const StateSaver keep(*w);
  w->setFont(textFont(height, 0.0f));
  length = static_cast<float>(w->textExtent(text.substr(0, static_cast<std::size_t>(n))).width) / kUnitsPerCm;
}

void MetafileDriver::bitmap(std::string_view file, float x, float y, float& height, float& width, int mode) {
  MetafileDevice* w = m_->writer();
  const BitmapPixels px = GET_BMP_SIZE(file);
  Bitmap picture;
  // A height of 0 or less in the header, as in a picture stored top down, is never loaded and ends
  // in the read error.
  if (w != nullptr && px.width > 0 && px.height > 0) picture = w->loadBitmap(std::string(file));
  if (picture.isNull()) {
    library_.messageOutput().standardOutput(kBitmapReadError);
    return;
  }
  if (!colour_) {
    // The black-and-white device places the picture in black and white.
    std::vector<Rgb> pixels = picture.image()->pixels();
    if (!pixels.empty()) {
      std::vector<std::uint32_t> mono;
      mono.reserve(pixels.size());
      for (const Rgb& p : pixels)
        mono.push_back(p.r * 299 + p.g * 587 + p.b * 114 >= 128000 ? 0xFFFFFFFFu : 0xFF000000u);
      picture = Bitmap(std::make_shared<PixelBitmap>(picture.size(), std::move(mono)));
    }
  }
  const PlotState& s = library_.state();
  const BitmapSize size = bitmapSize(px, width, height, s.scaleFactor, kUnitsPerCm, kUnitsPerCm);
  const float cx = (x + s.xOffset) * s.scaleFactor;
  const float cy = (y + s.yOffset) * s.scaleFactor;
  int left = units(std::trunc((cx + 0.05f) * kUnitsPerCm));
  // Metafile y grows downward, so top is the picture's bottom edge less its height. Example: cy
  // 10, drawn height 400: (25.05 * 100) - 400 = 2105.
  int top = units(std::trunc((kAreaCm - cy + 0.05f) * kUnitsPerCm - static_cast<float>(size.drawnHeight)));
  if (mode == 2) {
    // Mode 2 centres the drawn picture in the target box. Example: target 400, drawn 300 moves it
    // 50 units right.
    left = units(std::trunc(static_cast<float>(size.targetWidth - size.drawnWidth) * 0.5f + (cx + 0.05f) * kUnitsPerCm));
    top = units(std::trunc(static_cast<float>(size.targetHeight - size.drawnHeight) * 0.5f +
                           (kAreaCm - cy - 0.05f) * kUnitsPerCm - static_cast<float>(size.targetHeight)));
  }
  // The drawn size goes back to the caller in user cm: units divided by 100 and by the scale
  // factor.
  height = static_cast<float>(size.drawnHeight) / kUnitsPerCm / s.scaleFactor;
  width = static_cast<float>(size.drawnWidth) / kUnitsPerCm / s.scaleFactor;
  w->drawBitmap(picture, Rect::fromPointSize({left, top}, {size.drawnWidth, size.drawnHeight}),
                Rect::fromPointSize({0, 0}, picture.size()));
}

void MetafileDriver::finish(float xmax) {
  MetafileDevice* w = m_->writer();
  if (w == nullptr) return;
  std::string bytes;
  if (m_->wmf) {
    // The Windows form gets a placeable header whose box is the drawn extent plus margin.
    bytes = placeablePlotMetafile(m_->wmf->metafile(), plotMetafileBox(m_->xmin, m_->ymin, m_->xmax, m_->ymax));
  } else {
    // A white stroke on the bottom edge just right of the largest x drawn
    // makes the picture's bounds reach the bottom of the drawing area.
    if (colour_) {
      m_->colourIndex = 0;
      selectPen();
    } else {
      w->setPen(Pen{colours::kWhite, PenStyle::Solid, 1});
    }
    w->moveTo(metafilePoint(xmax, 0.0f));
    w->lineTo(metafilePoint(xmax + 0.1f, 0.0f));
    // The enhanced form is given the whole 3500-unit area as its frame.
    const Rect whole{0, 0, kAreaUnits - 1, kAreaUnits - 1};
    bytes = m_->emf->file(descriptionOf(fileName(m_->path, PathSource::Native), descriptionLimit_), whole);
  }
  if (bytes.empty()) {
    // A picture whose box the file's 16-bit fields cannot hold has no file
    // form; an empty file would only destroy the one that is there.
    library_.messageOutput().standardOutput("Bild zu gro\xDF f\xFCr ein Metafile, nicht geschrieben: " +
                                            paddedTo(utf8ToCp1252Lossy(m_->path), kPathWidth));
  } else {
    // The bytes go to the path through AtomicFileWriter, and a failed commit is reported with its
    // error number.
    AtomicFileWriter file{std::filesystem::path(m_->path)};
    file.write(bytes);
    if (!file.commit()) reportFailure(m_->path, file.errorNumber());
  }
  // Until the next begin, writer() is null, and drawing calls do nothing.
  m_->wmf.reset();
  m_->emf.reset();
}

void MetafileDriver::close(bool, float xmax, float, const PlotEndText& text) {
  finish(xmax);
  // The end text, if any, goes to GRFERROR with one leading blank.
  if (!text.isBlank()) library_.GRFERROR(" " + text.str());
}

void MetafileDriver::nextPicture(float xmax, float, const PlotEndText& text) {
  // The default name keeps the kind of the picture just finished.
  const MetafileKind finished = m_->kind;
  close(false, xmax, 0.0f, text);
  std::string path;
  if (!chooseFile(path))
    path = folder() + (finished == MetafileKind::Windows ? "grafik.wmf" : "grafik.emf");
  if (services_.state != nullptr && services_.ui != nullptr &&
      !mayWriteOutputFile(*services_.state, *services_.ui, path, kDialogTitle))
    return;
  // With a 80-unit description limit; if begin fails, no writer exists and the picture draws
  // nothing.
  begin(path, kNextDescriptionChars);
}

}  // namespace

Rect plotMetafileBox(int xmin, int ymin, int xmax, int ymax) {
  // Nothing drawn: the whole area.
  if (xmin > xmax || ymin > ymax) return {0, 0, kAreaUnits, kAreaUnits};
  // The box is clamped at 0 on the low side only. Example: x from 100 to 3495 gives 90 to 3505.
  return {std::max(xmin - kMargin, 0), std::max(ymin - kMargin, 0), xmax + kMargin, ymax + kMargin};
}

std::string placeablePlotMetafile(const std::string& metafile, const Rect& box) {
  const std::optional<std::string> header = placeableHeader(box, kHeaderUnitsPerInch);
  if (!header || metafile.size() < kWmfHeaderSize) return {};
  LittleEndianBytes mapping;
  // Each record is its size in 16-bit words, its function, then its parameters: 4 + 5 + 5 = 14
  // words in all.
  mapping.u32(4);
  mapping.u16(0x0103);  // set mapping mode
  mapping.u16(static_cast<std::uint16_t>(kMapModeAnisotropic));
  mapping.u32(5);
  mapping.u16(0x020B);  // set window origin: y, then x
  mapping.i16(clampToInt16(box.top));
  mapping.i16(clampToInt16(box.left));
  mapping.u32(5);
  mapping.u16(0x020C);  // set window extent: height, then width
  mapping.i16(clampToInt16(box.bottom - box.top));
  mapping.i16(clampToInt16(box.right - box.left));

  LittleEndianBytes head;
  head.append(std::string_view(metafile).substr(0, kWmfHeaderSize));
  const auto word = [&](std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(metafile[at])} |
           (std::uint32_t{static_cast<unsigned char>(metafile[at + 1])} << 8) |
           (std::uint32_t{static_cast<unsigned char>(metafile[at + 2])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(metafile[at + 3])} << 24);
  };
  // The header counts the mapping records too; the largest record is at
  // least their five words.
  head.patchU32(6, word(6) + static_cast<std::uint32_t>(mapping.size() / 2));
  // Offset 12 holds the largest record's size in words.
  head.patchU32(12, std::max<std::uint32_t>(word(12), 5));
  // The order is placeable header, metafile header, mapping records, the drawing's records with
  // their end record, then the filler line.
  return *header + head.bytes() + mapping.bytes() + metafile.substr(kWmfHeaderSize) + std::string(kFillerLine);
}

std::pair<std::unique_ptr<PlotDriver>, std::unique_ptr<PlotDriver>> makeMetafileDrivers(
    PlotLibrary& library, MetafileDriverServices services) {
  // The first driver is the black-and-white one and the second the colour one; both hold the same
  // state, so each sees the picture the other began.
  auto state = std::make_shared<MetafileState>();
  return {std::make_unique<MetafileDriver>(library, services, state, false),
          std::make_unique<MetafileDriver>(library, services, state, true)};
}

}  // namespace kalviro
