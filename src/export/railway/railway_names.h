#pragma once
// The names of the 16.7 Hz railway network file.  A node or branch of the
// drawing is written once per conductor: its first six characters, blanks
// included, followed by ".U" or ".V"; the internal nodes and branches of an
// element model take other suffixes (".G", ".H", ".M", ".X", ...).
// Characters 7 and 8 of a name are dropped, so two different names that
// agree in their first six characters would become one node (or branch) of
// the file and join what the drawing keeps apart.  Such a name is refused
// with a message naming both elements before a card carries it.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/fixed_text.h"
#include "export/common/export_run.h"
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
// instrument transformers with the branch of their secondary) are
// compared.  False when another name differs from it only after its sixth
// character; the message names both elements and both names, and the run
// stops.
bool ownRailwayName(DeckWriter& w, const Name8& name, RailwayNameRole role);
// The same through the run's index when it has one (a check per name would
// otherwise look through the whole table, and a large drawing has many).
bool ownRailwayName(ExportRun& run, const Name8& name, RailwayNameRole role);

// The names the railway file writes, grouped by their first six
// characters.  It follows the table through the run: it is taken again
// when the rows in use, the run's faults or a data dialog's answer may
// have changed what it holds, and it reads the names themselves from the
// table at each look-up.
class RailwayNameIndex {
 public:
  struct Clash {
    std::int32_t head = 0;  // 0: none
    Name8 name;
  };
  // The first name in table order (elements, then their fields) of `role`
  // that agrees with `name` in its first six characters and differs after
  // them.
  Clash firstClash(const AppState& s, const Name8& name, RailwayNameRole role);

 private:
  struct Position {
    std::int32_t head;
    std::int32_t row;  // offset from the head row
    int column;
    bool param;
  };
  struct Key {
    const ElementTable* table = nullptr;
    std::int32_t rowsInUse = -1;
    std::int32_t capacity = -1;
    std::array<std::int32_t, 2> faulted{};
    std::int32_t faultRow = 0;
    std::uint64_t dialogs = 0;
    bool operator==(const Key&) const = default;
  };
  void rebuild(const AppState& s, const Key& key);

  bool built_ = false;
  Key key_;
  // By the first six characters packed into a number.
  std::array<std::unordered_map<std::uint64_t, std::vector<Position>>, 2> byCut_;
};

// The same for several name fields of the element at CUR_ROW (page offset,
// name column, role); blank fields are skipped.
struct RailwayNameField {
  std::int32_t page;
  int column;
  RailwayNameRole role;
  bool param = false;  // a parameter field (six characters)
};
bool ownRailwayNames(ExportRun& run, std::initializer_list<RailwayNameField> fields);

}  // namespace kalviro
