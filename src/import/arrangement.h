#pragma once
// The arrangement of an imported network (TOPOLOGY2).  The builders gave
// every element a provisional place; the arrangement brings each terminal
// to the busbar of its node instead, kind after kind: three- and
// two-winding transformers, breakers, lines, serial impedances, feeders,
// generators, motors, loads.  A node's busbar is looked up in the
// positioned-node list (ImportState::busList), whose first entries are the
// busbars of the positions file; a node without one is placed by the user.
// When the user drops that busbar onto another node's and takes its name,
// the two nodes are one from then on: the elements of the deck's node are
// renamed to it, and so are the node fields of the cards the import macro
// keeps and the node's line in the name file.  Two nodes of different
// voltages are not joined, nor is a node that a kept card names where it
// cannot be renamed with certainty: the user is told why, the busbar goes
// and the same node is asked for again.  An element of a joined node takes
// a slot of that node's busbar like every other element of it.
// Where several elements hang on one busbar, each takes a slot two grid
// steps along it and a short busbar piece of the same node is put there,
// so that the node's bar grows without gaps.  Elements without a node
// name are parked in a row at the top of the sheet, not active for
// calculation.
//
// Every offset is in grid steps of 15 model units, whatever the zoom.
// Esc (EXITARRANGE) clears st.arrangementRunning; the step running stops
// at its next element and no further step runs.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/model/element_table.h"

#include "text/fixed_text.h"
#include "import/import_state.h"

namespace kalviro {

// Whether the arrangement takes the busbar the user just placed (its head
// row).  Refused, the busbar is taken away again and the same node asked
// for once more.
using AcceptBusbar = std::function<bool(std::int32_t busbar)>;

// Asks the user to place a new busbar of node `node` with voltage text
// `voltage`: the head row of the busbar placed and accepted, or 0 when the
// arrangement was aborted meanwhile.  The busbar may carry another name by
// then (the editor's connection gave it the name of the node it was
// dropped on).
using PlaceNode =
    std::function<std::int32_t(const Name8& node, const Param6& voltage, const AcceptBusbar& accept)>;

// The arrangement's look-ups by node name, so that placing an element does
// not walk the table or the positioned-node list: the entries of the list
// by the name of their busbar, the live lines by their node names 1 and 2,
// the live two-winding transformers by the node names of their windings.
// Names change only around a node the user places: while the user has the
// editor, and after it when the busbar placed took another node's name and
// the arrangement renames the node to it.  The rows changed meanwhile are
// filed again after both (all of them when the table cannot tell which).  Every
// answer is the plain scan's, which is kept beside it for the tests.
class ArrangementLookups {
 public:
  ArrangementLookups(const ElementTable& table, const std::vector<BusEntry>& busList);

  // busList[e] was added.
  void entryAdded(const ElementTable& table, const std::vector<BusEntry>& busList, std::size_t e);
  // Files again what the rows changed after `revision` hold.
  void refileChangedSince(const ElementTable& table, const std::vector<BusEntry>& busList, std::uint64_t revision);

  // The first entry whose busbar, a row in use, carries `node`.
  std::optional<std::size_t> entryOf(const ElementTable& table, const std::vector<BusEntry>& busList,
                                     const Name8& node) const;
  // The first live line below `row` in row order with `node` as node 1 or
  // 2; 0 when there is none.
  std::int32_t lineAfter(const ElementTable& table, std::int32_t row, const Name8& node) const;
  // The first live two-winding transformer in row order with `node` at a
  // winding; 0 when there is none.
  std::int32_t transformerAt(const ElementTable& table, const Name8& node) const;

  static std::optional<std::size_t> scanEntryOf(const ElementTable& table, const std::vector<BusEntry>& busList,
                                                const Name8& node);
  static std::int32_t scanLineAfter(const ElementTable& table, std::int32_t row, const Name8& node);
  static std::int32_t scanTransformerAt(const ElementTable& table, const Name8& node);

 private:
  // Sorted numbers (rows or entries) by the key of a name.
  using Filing = std::unordered_map<std::uint64_t, std::vector<std::int32_t>>;
  struct Filed {
    std::array<std::uint64_t, 2> keys{};
    int count = 0;
  };

  void fileEverything(const ElementTable& table, const std::vector<BusEntry>& busList);
  void fileHead(const ElementTable& table, std::int32_t head);
  void unfileHead(std::int32_t head);
  void fileEntry(const ElementTable& table, const std::vector<BusEntry>& busList, std::size_t e);
  void unfileEntry(std::size_t e);

  Filing entries_;
  Filing lines_;
  Filing transformers_;
  std::unordered_map<std::int32_t, Filed> heads_;               // what a head row is filed under
  std::vector<std::optional<std::uint64_t>> entryKeys_;         // what an entry is filed under
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> entriesOfRow_;  // entries by busbar row
};

// ARR_BUSBAR: the next slot of side `lower` (else upper) of entry e for
// the element at head row h: a new busbar piece of the node there, point 2
// of h on it, the side's count raised.  False when the drawing has no room.
bool ARR_BUSBAR(ImportRun& run, std::size_t e, std::int32_t h, bool lower);

// TOPOLOGY2: the nine steps in their order, the drawing redrawn after each
// that ends normally.  Returns 0; an aborted step ends it early.
int TOPOLOGY2(ImportRun& run, const PlaceNode& place);

}  // namespace kalviro
