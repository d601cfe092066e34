#pragma once
// The cards of a line or cable of a 16.7 Hz railway network (SINGLELINEB).
//
// A railway line has two conductors, U and V: every card is written once
// per conductor, U first, every node and branch name cut to its first six
// characters and followed by ".U" or ".V".  The values go into the cards
// as typed (code "E ", length, R', X', Cb', Co', nominal voltage); a T
// circuit (code "T ") adds the card code " T", any other code but "H " is
// a PI circuit.  Parallel lines (2 to 9) and homogeneous lines have no
// railway form: each is refused with a warning and the data dialog on the
// field until it changes.  A line whose code was changed to one of them in
// a later dialog stops the run with a message rather than leave a gap in
// the network.
//
// A line carrying one fault location of the run is split there into two
// sections (".1"/".3" from node 1 to the fault node, ".2"/".4" on to node
// 2, named by the branch name's first four characters for a T circuit and
// six otherwise), followed by the fault cards and, with a sweep of the
// fault location (page 4), the per-variant blocks of both sections and the
// distance and percentage lists.  A line carrying both fault locations is
// cut into three sections (railway_line_faults.h).
//
// Names that the file derives from the line (its section names, the
// auxiliary nodes of its fault branches) must stay apart from those of the
// other faulted line and of the instrument transformers: a clash stops the
// run with a message naming both elements.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "export/common/export_run.h"

namespace kalviro {

inline constexpr std::array<std::string_view, 2> kRailwayConductors = {".U", ".V"};

// One section of a railway line: its nodes, its branch name per conductor,
// its length as it goes into the cards (blank when it is swept) and its
// length per variant of a sweep (none without one).
struct RailwaySection {
  Name8 from;
  Name8 to;
  std::array<Name8, 2> names;
  Param6 length;
  std::vector<Param6> variants;
};

// Writes the L cards of the sections of the line at CUR_ROW in order, U
// then V per section; a swept section stands in a block ":2" ... ":END"
// with one value line per variant.  False when a card was refused.
bool railwaySectionCards(DeckWriter& w, bool tCircuit, const std::vector<RailwaySection>& sections);

// The message of two names that the railway network file would make one:
// `own` of the element at CUR_ROW and `theirs` of the element at
// `otherHead` (the same element: named once) agree in the `kept` first
// characters the file keeps of them.  False, for the writer to return.
bool refuseRailwayMerge(DeckWriter& w, std::string_view own, std::int32_t otherHead, std::string_view theirs,
                        std::size_t kept);

// SINGLELINEB: the line at CUR_ROW (type LIN; other types write nothing).
// False when the user cancelled a data dialog or a value was refused; the
// run then stops.
bool railwayLineCards(ExportRun& run, std::int32_t type);

}  // namespace kalviro
