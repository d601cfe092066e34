/*
 * Writes the drawing as a vector picture, to a file the user picks or as the clipboard's two
 * pictures. metafileBox turns the table's extent into the picture's box. The Windows path first
 * checks that a placeable header can be built for that box, then maps the box's top left corner to
 * the window origin. The enhanced path sets equal window and viewport extents and adds a
 * description and the box as its frame. Both draw every element in one pass through drawInto.
 * METAFILE chooses the kind by the file's extension, runs the checks before writing, and reports
 * any failure together with the system's reason.
 */
#include "editor/metafile_output.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/files/write_protection.h"
#include "core/shell/file_commands.h"
#include "core/shell/file_dialogs.h"
#include "core/shell/menu_model.h"
#include "text/cp1252.h"
#include "text/paths.h"
#include "editor/drawing_output.h"
#include "platform/emf_writer.h"
#include "platform/file_replace.h"
#include "platform/wmf_writer.h"

namespace kalviro {

namespace {

// Pairs of file pattern and label, all separated by commas.
constexpr std::string_view kFilter = "*.wmf,Windows-Metafile,*.emf,Enh.Windows-Metafile";
constexpr std::string_view kDialogTitle = "KALVIRO-Metafile ausw\xE4hlen";
// Five grid steps of margin around the drawing, in model units.
constexpr std::int32_t kMargin = 5 * kGridStepUnits;
constexpr int kUnitsPerInch = 600;
// The longest metafile path the dialog hands back, as for every file chosen.
constexpr std::size_t kPathWidth = 200;

// The title of every metafile message, from the three texts by language.
std::string_view metafileTitle(Language l) {
  return pickText(l, "Metafile output", "Metafileausgabe", "Sorite m\xE9tafile");
}

// Where metafile output draws from: the screen measures texts and reads
// bitmap files, as the reference device of a metafile does.
DrawingDevice* referenceOf(const EditorView& view) {
  // For any output other than the screen the writer gets no reference device.
  return view.output().kind == OutputKind::Screen ? view.output().device : nullptr;
}

template <class Writer>
void drawInto(EditorView& view, OutputKind kind, Writer& writer) {
  // drawEveryElement runs while `output` exists, so the writer is the view's output only for this
  // one pass.
  const OutputSwitch output(view, kind, writer, metafileFactors(), metafileFonts());
  drawEveryElement(view);
}

std::u16string toUtf16(std::string_view native) {
  try {
    // The name is read as UTF-8; a conversion that throws falls back to the lossy CP1252 round
    // trip below.
    return std::filesystem::path(std::u8string(native.begin(), native.end())).u16string();
  } catch (const std::exception&) {
    // Not valid UTF-8: what can be shown of it.
    return cp1252ToUtf16(utf8ToCp1252Lossy(native));
  }
}

std::u16string description(std::string_view fileName) {
  // This follows the enhanced metafile description layout: the program text, NUL, the file name,
  // NUL, then one more NUL ending the pair.
  std::u16string d = u"Metafile written by KALVIRO";
  d += u'\0';
  d += toUtf16(fileName);
  d += u'\0';
  d += u'\0';
  return d;
}

std::optional<std::string> windowsMetafileOf(EditorView& view, OutputKind kind) {
  const Rect box = metafileBox(view.state().doc.table);
  // The header is built before anything is drawn, so a box too large costs no drawing pass.
  std::optional<std::string> header = placeableHeader(box, kUnitsPerInch);
  if (!header) return std::nullopt;
  WmfWriter writer(referenceOf(view));
  // The player shows the box: its top left corner is the window origin.
  writer.setMapMode(kMapModeAnisotropic);
  writer.setWindowOrigin(box.topLeft());
  writer.setWindowExtent(box.size());
  drawInto(view, kind, writer);
  // The placeable header precedes the metafile records in the returned bytes.
  return *header + writer.metafile();
}

std::string enhancedMetafileOf(EditorView& view, OutputKind kind, std::string_view fileName) {
  const Rect box = metafileBox(view.state().doc.table);
  EmfWriter writer(referenceOf(view));
  writer.setMapMode(kMapModeAnisotropic);
  // Equal extents keep one logical unit per unit of the reference device,
  // as the anisotropic mapping starts out; said explicitly, since players
  // differ in what they assume.
  writer.setWindowExtent(box.size());
  writer.setViewportExtent(box.size());
  drawInto(view, kind, writer);
  // The frame is inclusive, hence right and bottom minus 1: a box of (0, 0, 375, 375) gives (0, 0,
  // 374, 374).
  return writer.file(description(fileName), {box.left, box.top, box.right - 1, box.bottom - 1});
}

// The path, and the system's reason when there is one (errnum 0: none),
// as the drawing's own save says why.
void reportOpenError(const AppState& s, UserInteraction& ui, std::string_view path, int errnum) {
  const Language l = s.language();
  std::string text(pickText(l, "Open error of metafile", "Fehler beim \xD6" "ffnen des Metafiles",
                            "Erreur ouvrir m\xE9tafile"));
  text += '\r';
  text += utf8ToCp1252Lossy(path);
  // With errnum 0 the message holds only the title line and the path.
  if (errnum != 0) text += "\r" + utf8ToCp1252Lossy(std::system_category().message(errnum));
  ui.messageBox(metafileTitle(l), text, MessageIcon::Stop, MessageButtons::Ok);
}

// 0 when written, else the system's error number (EIO when it gave none).
int writeMetafile(const std::string& path, std::string_view bytes) {
  AtomicFileWriter file{std::filesystem::path(path)};
  file.write(bytes);
  // A failed write or commit still returns non-zero: EIO stands in when the writer recorded no
  // error number.
  if (file.commit()) return 0;
  return file.errorNumber() != 0 ? file.errorNumber() : EIO;
}

void reportTooLarge(const AppState& s, UserInteraction& ui) {
  const Language l = s.language();
  ui.messageBox(metafileTitle(l),
                pickText(l,
                         "The drawing is too large for a Windows metafile.\r"
                         "Save it as an enhanced metafile (*.emf).",
                         "Die Zeichnung ist zu gro\xDF f\xFCr ein Windows-Metafile.\r"
                         "Bitte als Enh. Windows-Metafile (*.emf) speichern.",
                         "Le dessin est trop grand pour un m\xE9tafile Windows.\r"
                         "Enregistrez-le en m\xE9tafile am\xE9lior\xE9 (*.emf)."),
                MessageIcon::Stop, MessageButtons::Ok);
}

}  // namespace

FontSet metafileFonts() {
  return makeFontSet(screenPxPerMm(kMetafileReferenceDevice.dpiX, kMetafileReferenceDevice.dpiY), 15);
}

Rect metafileBox(const ElementTable& table) {
  // With no elements the extent is all zero: the margin of 75 gives -75 and 75, times 5 that is
  // -375 and 375, and -375 is raised to 0.
  const DrawingExtent e = drawingExtent(table).value_or(DrawingExtent{});
  // A damaged drawing may hold any coordinate: the box sticks at values
  // whose width still fits 32 bits.
  static constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max() / 2;
  // The product is formed in 64 bits before the clamp, so a large coordinate cannot overflow, and
  // half the int32 maximum keeps right minus left within 32 bits.
  const auto units = [](std::int64_t modelUnits) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(modelUnits * 5, -kLimit, kLimit));
  };
  return {std::max(units(std::int64_t{e.xmin} - kMargin), 0), std::max(units(std::int64_t{e.ymin} - kMargin), 0),
          units(std::int64_t{e.xmax} + kMargin), units(std::int64_t{e.ymax} + kMargin)};
}

std::optional<std::string> windowsMetafile(EditorView& view) { return windowsMetafileOf(view, OutputKind::Metafile); }

std::string enhancedMetafile(EditorView& view, std::string_view fileName) {
  return enhancedMetafileOf(view, OutputKind::Metafile, fileName);
}

MetafileKind metafileKindFor(std::string_view path) {
  const std::size_t point = extensionPoint(path, PathSource::Native);
  if (point == std::string_view::npos) return MetafileKind::Windows;
  // "plan.EMF" and "plan.emf" give Enhanced; "plan.wmf" and "plan" give Windows.
  return sameIgnoringAsciiCase(path.substr(point + 1, 3), "EMF") ? MetafileKind::Enhanced : MetafileKind::Windows;
}

std::string proposedMetafileName(std::string_view drawingPath) {
  const std::size_t point = extensionPoint(drawingPath, PathSource::Native);
  if (point == std::string_view::npos) return {};
  // "net.kal" becomes "net.wmf"; everything up to and including the point is kept.
  return std::string(drawingPath.substr(0, point + 1)) + "wmf";
}

int METAFILE(EditorView& view, UserInteraction& ui) {
  AppState& s = view.state();
  std::string path = proposedMetafileName(s.file.drawingPath);
  // When FISELAS gives false, nothing is written and no message follows.
  if (!FISELAS(s, ui, path, kFilter, kDialogTitle, kPathWidth, SaveExtension::OfChosenType)) return kStayOpen;
  if (!mayWriteOutputFile(s, ui, path, metafileTitle(s.language()))) return kStayOpen;

  std::string bytes;
  if (metafileKindFor(path) == MetafileKind::Enhanced) {
    if (CHECKREADONLY(path, ui, s.texts) != 0) return kStayOpen;
    bytes = enhancedMetafile(view, fileName(path, PathSource::Native));
  } else {
    // The size check comes before CHECKREADONLY, so no read-only question is asked for a file that
    // would be refused anyway; this uses the same box that windowsMetafile builds.
    if (!placeableHeader(metafileBox(s.doc.table), kUnitsPerInch)) {
      reportTooLarge(s, ui);
      return kStayOpen;
    }
    if (CHECKREADONLY(path, ui, s.texts) != 0) return kStayOpen;
    bytes = windowsMetafile(view).value_or(std::string());
  }
  // Empty bytes are reported as an open error without a system reason.
  if (bytes.empty()) {
    reportOpenError(s, ui, path, 0);
  } else if (const int errnum = writeMetafile(path, bytes); errnum != 0) {
    reportOpenError(s, ui, path, errnum);
  }
  return kStayOpen;
}

ClipboardPictures clipboardPictures(EditorView& view) {
  ClipboardPictures p;
  // The clipboard draws with its own output kind; the Windows picture may be absent, while the
  // enhanced one is always produced.
  p.windowsMetafile = windowsMetafileOf(view, OutputKind::Clipboard);
  p.enhancedMetafile =
      enhancedMetafileOf(view, OutputKind::Clipboard, fileName(view.state().file.drawingPath, PathSource::Native));
  return p;
}

void reportClipboardFailure(const AppState& state, UserInteraction& ui) {
  const Language l = state.language();
  ui.messageBox(pickText(l, "Clipboard output", "Zwischenablage", "Presse-papiers"),
                pickText(l, "The drawing could not be copied\rto the clipboard!",
                         "Die Zeichnung konnte nicht in die\rZwischenablage kopiert werden!",
                         "Le dessin n'a pas pu \xEAtre copi\xE9\rdans le presse-papiers!"),
                MessageIcon::Stop, MessageButtons::Ok);
}

}  // namespace kalviro
