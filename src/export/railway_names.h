#pragma once
// The names of the 16.7 Hz railway network file.  A node or branch of the
// drawing is written once per conductor: its first six characters, blanks
// included, followed by ".U" or ".V"; the internal nodes and branches of an
// element model take other suffixes (".G", ".H", ".M", ".X", ...).
// Characters 7 and 8 of a name are dropped, so two different names that
// agree in their first six characters would become one node (or branch) of
// the file and join what the drawing keeps apart.  Such a name is refused
// with a message naming both elements before a card carries it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/text/fixed_text.h"
#include "external_runs/deck_writer.h"

namespace kalviro {

// The first six characters of `name` (blank-padded) and `suffix`:
// "KNOTEN12" and ".U" give "KNOTEN.U".
std::string conductorName(std::string_view name, std::string_view suffix);

enum class RailwayNameRole { Node, Branch };

// Whether `name`, a node or branch name of the element at CUR_ROW, is the
// only name of its role in the railway file that has its first six
// characters: the node names and branch names of every element active for
// calculation that the file writes (feeders, breakers, lines with the
// fault pages of the run's faults, the busbar of the run's fault, loads,
// instrument transformers) are compared.  False when another name differs
// from it only after its sixth character; the message names both elements
// and both names, and the run stops.
bool ownRailwayName(DeckWriter& w, const Name8& name, RailwayNameRole role);

// The same for several name fields of the element at CUR_ROW (page offset,
// name column, role); blank fields are skipped.
struct RailwayNameField {
  std::int32_t page;
  int column;
  RailwayNameRole role;
};
bool ownRailwayNames(DeckWriter& w, std::initializer_list<RailwayNameField> fields);

}  // namespace kalviro
