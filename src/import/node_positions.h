#pragma once
// The node-positions file that may lie beside an imported deck
// ("<deck stem>.BILD"): a title and the extent of the network in grid
// steps ("BD " line), station names ("ST " lines) and the nodes of each
// station with their place and direction ("KN " lines).  TOPOLOGY1 reads
// it when the user starts the arrangement: the title becomes the first
// caption line of the plot definition, the extent chooses the sheet, and
// every node line that names a node of the deck becomes a busbar of that
// node at its place, the first entries of the positioned-node list.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "text/fixed_text.h"
#include "import/import_state.h"

namespace kalviro {

// Largest positions file read; a file with a line for every node of a
// large network stays far below.
inline constexpr std::uint64_t kMaxPositionsFileBytes = 16ull * 1024 * 1024;

// The positions file of a deck: its path up to the point of the file
// name's extension, then ".BILD" (appended when it has none); an existing
// file of that name in another letter case is taken.
std::filesystem::path positionsFilePath(std::string_view deckPath);

// The sheet format (1 A3, 2 A2, 3 A1, 4 A0) for the extents of an extent
// line: a y extent not above 0 counts as 360 steps; the larger extent,
// cut to a whole number, picks the smallest of A3, A2 and A1 that holds
// it, else A0.
int sheetFormatForExtent(float xSteps, float ySteps);

// The voltage text of a node line: columns 11-14 and two blanks, with a
// point after the last non-blank character when there is none.
Param6 positionsVoltageText(std::string_view line);

// The 23-character key under which a node line names a deck node: station
// name, designation (columns 7-10), code (columns 5-6) and the voltage
// right-aligned in six characters (three decimals below 100 kV, two from
// 100 kV on; asterisks when it does not fit).  Blanks between the parts.
// Nothing when the voltage text is no number.
std::optional<FixedText<23>> positionsNodeKey(const Name8& station, std::string_view line);

// TOPOLOGY1: reads the positions file of run.st.deckPath, if there is one,
// into the drawing and the positioned-node list.  Returns the sheet format
// chosen from its extent line (as sheetFormatForExtent), or -1 when the
// sheet stays.  The node records are given up once the file has been read.
int TOPOLOGY1(ImportRun& run);

}  // namespace kalviro
