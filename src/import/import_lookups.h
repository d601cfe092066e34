#pragma once
// The look-ups of the import's builders by name.  A card often refers to an
// element built from an earlier card: the zero-sequence ratios of a line or
// transformer, the voltage of a node, the star point of a transformer
// winding, the data of a source.  Instead of walking the table (or the list
// of sources) per card, the builders ask these for the head rows that
// could match and apply their own test to those, in the order their walk
// would have met them.
//
// The name cells follow the table as the builders change it (see
// NameCellIndex); without memory for them, every head row is offered.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/model/element_table.h"
#include "core/model/name_cell_index.h"
#include "text/fixed_text.h"

namespace kalviro {

class ImportLookups {
 public:
  ImportLookups();

  // The head rows (live or deleted), in row order, of the elements with
  // a name cell holding `name`; none for a blank name.
  const std::vector<std::int32_t>& headsNamed(const ElementTable& t, const Name8& name);
  // The head rows, in row order, of the lines of the T circuit (code "T")
  // whose branch name is not blank and begins with these six characters.
  const std::vector<std::int32_t>& tLinesLeading(const ElementTable& t, std::string_view six);
  // Of the heads named `name`, those in `sources` (the import's list of
  // sources), in the list's order.
  std::vector<std::int32_t> sourcesNamed(const ElementTable& t, const std::vector<std::int32_t>& sources,
                                         const Name8& name);

 private:
  const std::vector<std::int32_t>& heads(const ElementTable& t, const NameCellIndex& index, std::uint64_t key);

  NameCellIndex names_;
  NameCellIndex tLines_;
  std::vector<std::int32_t> found_;
};

}  // namespace kalviro
