#pragma once
// The network listing: a plain-text report of the element data of the
// drawing, kind by kind, every listed field as its data-dialog label in the
// interface language and the text stored for it.  It goes to a file beside
// the drawing or to the printer, reads the element table only and changes
// nothing.
//
//   title, " ", the file line, " "
//   per kind (generators, feeders, two- and three-winding transformers,
//   lines, serial impedances, loads, motors, breakers, instrument
//   transformers): a section head (rule, heading, rule, " "), then each
//   element's field lines and a " " line
//   a fault section per faulted line or busbar
//   the macro section, its labels from the macros' description files
//   a rule and " "
//
// A field line is the label's first 59 columns and the stored text from
// column 60 on; every line keeps the trailing blanks of its fixed texts.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "platform/file_replace.h"
#include "platform/user_interaction.h"

namespace kalviro {

// The lines of the listing, Windows-1252, without line ends.
std::vector<std::string> networkListing(const AppState& state);
// The same lines handed to `out` one by one, in order.
void forEachListingLine(const AppState& state, const std::function<void(std::string_view)>& out);

// The listing laid out on pages of `columns` characters and `rows` lines
// for the printer: trailing blanks dropped, a longer line continued on the
// next line, no page headers.  At least one page, possibly empty.
std::vector<std::vector<std::string>> listingPages(const std::vector<std::string>& lines, int columns, int rows);

// The PDF file the printed listing goes to where no printer exists: beside
// the drawing, its name with "_list.pdf" in place of its extension.
std::string listingPdfPath(const AppState& state);

// The listing file beside the drawing: its path with the file name's
// extension replaced by "lst" (appended when it has none); empty for an
// empty path.
std::string listingPath(const AppState& state);

// DATLIST, Output > Network listing to file: the listing written over the
// file after its write protection was offered to be lifted.  A path longer
// than 200 bytes and a failed write are told; nothing else is.  Returns 2.
int DATLIST(const AppState& state, UserInteraction& ui, const FileReplaceOptions& replace = {});

}  // namespace kalviro
