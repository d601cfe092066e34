#pragma once
// Printing the whole drawing (Output > Print, Ctrl+P), after the print
// dialog: fit to page (one sheet, shrunk only when the drawing is larger
// than the page) or 1:1 (nominal size, a nominal pixel 1/4.3 mm, cut into
// at most 3 x 2 sheets of 186 x 260 mm).  Every sheet is its own print job,
// named after the drawing.  The printer is drawn in its own device units:
// nominal pixels times its pixels per millimetre over 4.3, y growing down
// as on the screen.  Printing leaves the screen as it was.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/editor_view.h"
#include "platform/user_interaction.h"

namespace kalviro {

enum class PrintLayout { FitToPage, OneToOne };

// The 1:1 sheet in model units (186 x 260 mm) and the grid of sheets.
inline constexpr Size kOneToOneSheet{800, 1120};
inline constexpr int kSheetColumns = 3;
inline constexpr int kSheetRows = 2;

struct PrintSheet {
  int number = 1;  // 1..6, row by row
  std::int32_t scrollX = 0;  // grid steps
  std::int32_t scrollY = 0;
  std::string documentName;
  friend bool operator==(const PrintSheet&, const PrintSheet&) = default;
};

struct PrintPlan {
  float scale = 1.0f;
  // The part of the drawing on one sheet, in model units; the dispatcher
  // draws what lies on it and five grid steps around it.
  Size pageExtent = kOneToOneSheet;
  // Fit to page: the model point put at the page's corner, the corner of
  // what the drawing covers.  (0, 0) at 1:1, whose sheets start there.
  Point origin;
  std::vector<PrintSheet> sheets;
  // 1:1 only: part of the drawing lies beyond the six sheets.
  bool cutOff = false;
};

// The print job's name: "KALVIRO " and the drawing's file name without its
// extension (nothing when it has none), with "-" and the sheet number when
// a 1:1 print takes more than one sheet; at most 29 bytes, cut at a
// character boundary.
std::string printDocumentName(std::string_view drawingPath, std::optional<int> sheet);

// The sheets of a 1:1 print: as many of the 3 x 2 grid as the elements'
// points reach.
PrintPlan planOneToOne(const ElementTable& table, std::string_view drawingPath);

// What a fitted print is fitted by: the box (model units, half-open) that
// the drawing covers when printed at `scale`, with all that its elements draw
// (symbols, names, texts, meter boxes, the widths of the pens); nothing
// when nothing is drawn.
using DrawnExtent = std::function<std::optional<Rect>(float scale)>;

// The one sheet of a print fitted to the printable area `page` (size in
// device units and millimetres, resolution): the drawn extent, measured
// with the model's 4.3 units per millimetre, is shrunk only when it is
// larger than the page, and its corner is put at the page's corner.
// Shrinking makes texts smaller but not the pens, so the extent is measured
// again at the new scale until it fits.  The sheet shows everything the
// page holds, and never less than the drawing.
PrintPlan planFitToPage(const ElementTable& table, const DeviceInfo& page, std::string_view drawingPath,
                        const DrawnExtent& drawn);

enum class PageOrientation { Portrait, Landscape };

// The device behind a print: a printer, or a PDF file.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  // The printable area.
  virtual DeviceInfo page() const = 0;
  // Starts the job of one sheet and gives the device to draw it on, valid
  // until endSheet; nothing when the printer cannot start.
  virtual DrawingDevice* beginSheet(std::string_view documentName) = 0;
  // Ends the sheet's job; false when the printer reported a failure.
  virtual bool endSheet() = 0;
  // After the last sheet; false when the output could not be completed.
  virtual bool finish() = 0;
  // A line that the failure messages add (a file name), or nothing.
  virtual std::string failureDetail() const { return {}; }
  // Measures texts as the sheets' devices will, before any sheet is begun;
  // nothing lets a fixed rule measure them.
  virtual DrawingDevice* textReference() { return nullptr; }
  // Before the first sheet: the orientation that suits the drawing.  A
  // target whose page the program chooses itself (a PDF file) takes it; a
  // printer keeps the page its user set.
  virtual void preferOrientation(PageOrientation) {}

 protected:
  PrintTarget() = default;
  PrintTarget(const PrintTarget&) = default;
  PrintTarget& operator=(const PrintTarget&) = default;
};

// Prints the drawing on `target` in the given layout.  A fitted print is
// fitted by what the drawing covers on the target, texts measured by the
// target's reference.  When a 1:1 print needs more than six sheets the user
// is told and may cancel; a printer that does not start or reports a
// failure is reported.  Returns 2.
int printDrawing(EditorView& view, UserInteraction& ui, PrintLayout layout, PrintTarget& target);

// The PDF file a print goes to where no printer exists: the drawing path
// with the extension "pdf" (added when it has none), "KALVIRO.pdf" for an
// empty path.
std::string proposedPdfName(std::string_view drawingPath);

// The texts of the print messages and dialog in the interface language.
std::string_view printTitle(Language l);
std::string_view noPrinterText(Language l);
std::string_view printerStartErrorText(Language l);
std::string_view printFailedText(Language l);

}  // namespace kalviro
