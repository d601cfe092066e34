#pragma once
// Output > Print network listing (PRTLIST) on Qt's printer support: the
// listing in Liberation Mono, paginated to the printable area, on the
// printer the user chooses, or, where no printer exists, into a PDF file
// the user names (an existing file is replaced only when the user agrees).

#include <QPrinter>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

class QPagedPaintDevice;
class QWidget;

namespace kalviro {

// The listing's font: Liberation Mono, 9 points.
QFont listingFont();

// Draws the lines on the pages of `device` (a printer or a PDF writer);
// false when a page could not be begun.
bool paintListing(const std::vector<std::string>& lines, QPagedPaintDevice& device);

struct ListingPrintOptions {
  // Whether a printer exists; unset asks Qt.
  std::optional<bool> printerAvailable;
  // Lets the user choose a printer; false when cancelled.  Unset shows
  // Qt's print dialog.
  std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter;
};

// PRTLIST.  Returns 2.
int PRTLIST(const AppState& state, UserInteraction& ui, QWidget* parent, const ListingPrintOptions& options = {});

}  // namespace kalviro
