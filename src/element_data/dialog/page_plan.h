#pragma once
// Which pages of an element the data dialog presents, on which sheets, and
// under which caption.  The plan depends on the element's kind, the option
// "Input reliability data" (the last page of the generator, the two-winding
// transformer, the feeder and the line), the placed fault locations (a
// busbar or line without one of them loses its fault pages) and, for the
// protection relay, its protection type, which picks the one of its three
// type pages that the third sheet shows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "editor/element_handoff.h"
#include "element_data/dialog/dialog_buffer.h"

namespace kalviro {

struct DialogPlan {
  std::int32_t type = 0;
  // DIALOG_CAPTION: at most 32 characters, no trailing blanks.
  std::string caption;
  // DIALOG_FIRST_PAGE: the label page of page 1.
  int firstLabelPage = 1;
  // DIALOG_PAGE_COUNT: the pages loaded and stored back.
  int pageCount = 1;
  // PAGES_PER_TYPE of the kind: the element's rows.
  int elementPages = 1;
  // The page each sheet shows; one entry for a dialog of a single page.
  std::vector<int> sheetPages;
  // Tab captions: the first 25 characters of each page's caption, blank for
  // the pages of a line that do not apply to it.
  std::vector<std::string> sheetTitles;
  // The sheet shown first (1-based).
  int initialSheet = 1;
  // Protection relay: its protection type, 1 to 3.
  int relayMode = 1;
  // A curve picture on two of the pages.
  bool curvePreview = false;

  int sheetCount() const { return static_cast<int>(sheetPages.size()); }
  // The sheet that shows `page`, 0 when none does.
  int sheetOf(int page) const;
};

// The dialog caption of a kind in the interface language: its type name,
// "Input data" for a kind outside the table, cut to 32 characters.
std::string dataDialogCaption(const UiTexts& texts, std::int32_t type);

// The protection type as the relay dialog reads it from page 2 value 6:
// 2 or 3 only for exactly "2" or "3" left-aligned, 1 for anything else.
int relayModeOf(std::string_view protectionType);

// The first 25 characters of a label page's caption.
std::string sheetTitleOf(const FieldLabelTable& labels, int labelPage);

// The plan for the element with head row h (a kind with the generic
// dialog), for a caller asking for `request` (its page opens first).
DialogPlan planDataDialog(const AppState& state, std::int32_t h, const FieldRequest& request);

// The plan of the three-winding transformer's dialog: its seven pages, the
// reliability page as the eighth when reliability data are entered.
DialogPlan planThreeWindingDialog(const AppState& state, std::int32_t h, const FieldRequest& request);

}  // namespace kalviro
