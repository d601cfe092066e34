#pragma once
// Printing the whole drawing (Output > Print, Ctrl+P), after the print
// dialog: fit to page (one sheet, shrunk only when the drawing is larger
// than the page) or 1:1 (nominal size, a nominal pixel 1/4.3 mm, cut into
// at most 3 x 2 sheets of 186 x 260 mm).  Every sheet is its own print job,
// named after the drawing.  The printer is drawn in its own device units:
// nominal pixels times its pixels per millimetre over 4.3, y growing down
// as on the screen.  Printing leaves the screen as it was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_view.h"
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
  std::vector<PrintSheet> sheets;
  // 1:1 only: part of the drawing lies beyond the six sheets.
  bool cutOff = false;
};

// The print job's name: "KALVIRO " and the drawing's file name without its
// extension (nothing when it has none), with "-" and the sheet number when
// a 1:1 print takes more than one sheet; at most 29 bytes, cut at a
// character boundary.
std::string printDocumentName(std::string_view drawingPath, std::optional<int> sheet);

// The sheets, scale and page extent of a print on the printable area
// `page` (size in device units and millimetres, resolution).  Fit to page
// measures the drawing with the model's 4.3 units per millimetre and shows
// on its sheet everything the page holds.
PrintPlan planPrint(const ElementTable& table, PrintLayout layout, const DeviceInfo& page,
                    std::string_view drawingPath);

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

 protected:
  PrintTarget() = default;
  PrintTarget(const PrintTarget&) = default;
  PrintTarget& operator=(const PrintTarget&) = default;
};

// Prints the drawing on `target` in the given layout.  When a 1:1 print
// needs more than six sheets the user is told and may cancel; a printer
// that does not start or reports a failure is reported.  Returns 2.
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
