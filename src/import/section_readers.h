#pragma once
// The section readers of the import, called one after the other, each
// reading on from where the previous one stopped:
//
//   RD_STAR     head, up to the first "****" card           skipped
//   RD_CNTL     run control, three items                    skipped
//   RD_DIST     disturbances, up to an "E" card             skipped
//   RD_PLOT     plot definitions, up to "E " and "ENDE"     skipped
//   RD_SOURCES  fixed-frequency sources, up to "E"          feeders
//   RD_MACH     machine blocks, up to "E"                   generators, motors
//   RD_NETWORK  network data, up to "E"                     by card letter
//   RD_REST     controllers, up to "ENDE"                   into the macro
//
// The run control, disturbance and plot sections are not in the deck when
// their file lies beside it (the deck's stem with CTL, DIS or PLO, beside
// the deck or in its CTL, DIS or PLOT folder, in any letter case).  Each
// reader returns 0 when its section ended, 1 when the card reader or a
// builder could not go on (the remaining readers are then skipped).
//
// The network data reader keeps the cards of an instrument transformer as
// the export writes them (a current transformer's link, ratio and
// secondary cards; a voltage transformer's phase nodes and the cards
// between them) in the import macro: the drawing has no element for them.

#include <string>
#include <string_view>
#include <vector>

#include "import/import_state.h"

namespace kalviro {

// Whether the companion file with `extension` ("CTL", "DIS", "PLO") of the
// deck exists beside it or in its folder `folder`.
bool companionFileExists(std::string_view deckPath, std::string_view folder, std::string_view extension);
// The run files (run control, disturbance, plot) that are not beside the
// deck, each as "<folder>/<stem>.<extension>" (native separators): their
// sections are looked for in the deck itself.
std::vector<std::string> missingRunFiles(std::string_view deckPath);

int RD_STAR(ImportRun& run);
int RD_CNTL(ImportRun& run);
int RD_DIST(ImportRun& run);
int RD_PLOT(ImportRun& run);
int RD_SOURCES(ImportRun& run);
int RD_MACH(ImportRun& run);
int RD_NETWORK(ImportRun& run);
int RD_REST(ImportRun& run);

}  // namespace kalviro
