#pragma once
// The cards of a three-phase line or cable in the line section of the
// network file (SINGLELINE), and the pieces a line split into sections is
// written with.
//
// Every value goes into the cards as the text the user typed: the
// simulation program gets the length and the per-kilometre values and
// builds the model itself, so nothing is rescaled here.  Numbers are read
// only to validate a field (through the typed access, which opens the data
// dialog on a missing or bad value) and to choose a card shape.  Only the
// lengths of the sections of a split line are computed; they must fit the
// six columns of their field, or the run stops naming the line.
//
// The equivalent circuit is chosen by the line's code:
//   "T "  T circuit: one L card (card code " T"), and when R0/R1 or X0/X1
//         is given two M cards addressing its halves, named by the
//         section's name cut to six characters followed by "-1" and "-2";
//   "H "  homogeneous line: with Cb' above zero the line lies between two
//         inner nodes ".B" and ".E" joined to its own nodes by resistances
//         of 1.0E-8, and a ratio card follows its Y card; otherwise it is
//         written phase by phase ("E" in column 26);
//   else  PI circuit: one L card without card code, and one M card when a
//         ratio is given.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "export/common/export_run.h"
#include "core/model/row_key_index.h"
#include "external_runs/deck_writer.h"

namespace kalviro {

enum class LineModel { TCircuit, Homogeneous, PiCircuit };

LineModel lineModel(const Code2& code);

// What every card of a line carries in its code field and value field 6.
struct LineTexts {
  // The number of parallel systems (a blank and the digit, for 2 to 9) or
  // two blanks; its first character becomes "E" when the voltage was typed
  // with a sign, and when a homogeneous line is written phase by phase.
  Code2 code;
  // The nominal voltage as typed, its first "+" (or, without one, its first
  // "-") blanked.
  Param6 voltage;
};

// From the fields "Number of parallel lines" and "Nominal system voltage".
LineTexts lineTexts(const Code2& parallelLines, const Param6& nominalVoltage);

// The branch name's first six (short name), five or four characters,
// trailing blanks kept: derived names keep a short name's blanks inside.
std::string leadingCharacters(const Name8& branch, std::size_t count);

// The name of section 1 to 3 of a split line: the first four characters of
// the branch name followed by ".1" to ".3" for a T circuit (its halves add
// "-1" and "-2"), the first six followed by ".1" to ".3" for the others.
Name8 sectionName(const Name8& branch, LineModel model, int section);

// The text of a computed section length: one decimal from 1000 on, two from
// 100 on, three below (negative values too), "1.0E-6" for exactly zero,
// right-aligned in six characters; a positive length that rounds up to 100
// or 1000 in its format is written with one decimal fewer.  Nothing when it
// does not fit (10000 and more, a negative one of -10 and less, infinities,
// NaN).
std::optional<Param6> sectionLengthText(float length);
// The same for the line at CUR_ROW: a length that does not fit is refused
// with a message naming the line and the length (false).
bool sectionLength(DeckWriter& w, float length, Param6& text);

// One section of a line: its two nodes, its branch name and its length as
// it goes into value field 1.  An unsplit line is the one section from its
// node 1 to its node 2, named by its branch name, of its length as typed.
struct LineSection {
  Name8 from;
  Name8 to;
  Name8 name;
  Param6 length;
};

// Writes the cards of the sections of the line at CUR_ROW in `model`, in
// order: a T or PI circuit its L card and, with a ratio, its M cards; a
// homogeneous line its Y card and the ratio card (the caller has checked
// Cb' and Co').  R', X', Cb', Co', the ratios and the thermal current are
// the line's own fields as typed.  `variants` (a sweep of the fault
// location) gives per section its length in every variant: the section's
// main card then stands in a block ":2" ... ":END" followed by one line
// per variant (its length in columns 28-33), and its zero-sequence cards
// follow the block.  False when a field was refused.
bool writeLineSections(DeckWriter& w, LineModel model, const LineTexts& texts,
                       std::span<const LineSection> sections,
                       std::span<const std::vector<Param6>> variants = {});

// The values the checks of a line deliver.
struct LineValues {
  float length = 0;
  float rPerKm = 0;
  float xPerKm = 0;
  float cb = 0;
  float co = 0;
  float voltage = 0;
  float r0r1 = 0;
  float x0x1 = 0;
};

// The checks every line makes of its first page through the typed access,
// in order: nodes, length, R' and X' (asked for until not both zero), Cb',
// Co', nominal voltage, ratios.  False: cancelled.
bool checkLineFields(DeckWriter& w, LineValues& v);

// The outcome of a check that may open a dialog.  After the user confirmed
// one, every field of the line may have changed: the writers run all
// checks again, so that the cards never carry a text that was only
// checked before.
enum class LineCheck { Passed, Asked, Cancelled };

// Which fault locations of the run (the fault-location registry, as far as
// its count goes) the line at `head` carries.
struct FaultsCarried {
  bool first = false;
  bool sequential = false;
  bool any() const { return first || sequential; }
};
FaultsCarried faultsCarried(const AppState& s, std::int32_t head);

// Another line written phase by phase whose phase nodes, named by the
// first five characters of its branch name, would be those of the line at
// `head`: the first such line in row order, 0 when there is none.  A line
// whose Cb' does not read as a number counts as written phase by phase;
// split lines and the coupled pair have no phase nodes.
std::int32_t phaseNodeClash(const AppState& s, std::int32_t head);

// phaseNodeClash for the lines of one run: the lines by the first five
// characters of their branch names, taken once for the run (see
// TableStamp).
class PhaseNodeIndex {
 public:
  std::int32_t clash(const AppState& s, std::int32_t head);

 private:
  TableStamp stamp_;
  RowKeyIndex lines_;
};

// The length of the section from node 1 to the fault of page k+1 at d:
// the distance as typed, "1.0E-6" for a fault on node 1.
Param6 firstSectionLength(const DeckWriter& w, int k, float d);

// The distance d of the fault on page k+1 (blank: 0) and the line length
// L; a fault beyond the line's end is told and its distance asked for
// again (Asked).  A fault on node 2 (d = L) passes.
LineCheck checkFaultDistance(DeckWriter& w, int k, float& d, float& length);

// Both fault locations of one line in the order of their distances: the
// nearer page first (the first fault when both lie alike); `sameNode` when
// both fault pages name one node.
struct FaultPair {
  int nearer;
  int farther;
  float dNear;
  float dFar;
  bool sameNode;
};
FaultPair orderedFaults(const DeckWriter& w, float d1, float d2);

// The sweep of one fault location along its line (the line's page 4: step
// and end distance), for the fault at d on the line of length L.
struct FaultSweep {
  int count = 0;  // variants; 0 without a sweep (or a step of 0 or less)
  // Per section (node 1 to the fault, fault to node 2) its length in every
  // variant.
  std::vector<std::vector<Param6>> lengths;
  std::vector<Param6> distances;         // the fault's distance per variant
  std::vector<std::string> percentages;  // its share of the line, five columns
};

// Reads page 4 when both of its fields are filled: sets sweepFlag, checks
// the end distance against the line and the fault (a message and the
// dialog on it: Asked) and counts the variants (sweepCount); more than
// 32767, a length or a percentage without room stops the run with a
// message (Cancelled).
LineCheck planFaultSweep(ExportRun& run, float d, float length, FaultSweep& sweep);

// The two value blocks after the fault branches: the fault distance
// ("@@#ORT=") and its percentage of the line ("@@#PROZ=") per variant.
void sweepValueBlocks(DeckWriter& w, const FaultSweep& sweep);

// SINGLELINE: the line at CUR_ROW, its fields checked through the typed
// access, its branch name within the limit of its model, then its cards.
// False when the user cancelled a data dialog or a value was refused; the
// run then stops.
//
// A line carrying a fault location of the run (the fault-location registry
// names it) is split there: two sections meeting in the fault node for one
// location, three for both (two when both lie on one node at one
// distance; one node at two distances is asked for again), each section
// in the line's model, followed by the fault branches of its locations
// (fault_branches.h; none in the short circuits of IEC and ANSI, mode
// below 0).  The fault branch names go into the fault scenario.  A line
// carrying the first fault alone, or the sequential fault alone, may sweep
// the fault along the line (its page 4: step and end distance): each
// section then carries its length per variant, and two value blocks
// ("@@#ORT=", "@@#PROZ=") follow the fault branches.  A sweep beyond 32767
// variants, or a fault resistance that is no number, stops the run with a
// message.
bool SINGLELINE(ExportRun& run);

// The writer of the line section: every line goes to SINGLELINE, but the
// lines of a valid coupled pair, whose first line writes the pair
// (PARLINE2, coupled_pair.h) and whose second then writes nothing.
// Busbars write nothing yet.
bool lineSectionCards(ExportRun& run, std::int32_t type);

}  // namespace kalviro
