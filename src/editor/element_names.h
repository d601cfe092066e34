#pragma once
// Which of an element's names the node and branch registries hold, for
// taking an element out of them when it is deleted and putting it back
// when the deletion is undone, and for registering a newly placed element
// with its names and voltage levels.
//
// A line that carries a fault location is split there: its branch name is
// replaced by section names built from it (blanks included), for the model
// with two branches per section (code "T ") four characters and ".s-1",
// ".s-2", otherwise six characters and ".s".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/document.h"

namespace kalviro {

using NameVisitor = std::function<void(std::string_view)>;

// The node names and the branch names of the element of head row `h` as
// the registries hold them while it is live:
// generator, load, feeder, motor: node 1; element name.
// two-winding transformer: node 1, winding 2's node; element name, the
//   neutral reactor's branch.
// busbar: node; the branch of a fault placed on it.
// line: nodes 1 and 2, and with a fault the fault's node; without one the
//   element name, with one the fault's branch and sections 1 and 2.
// breaker, macro, serial impedance: nodes 1 and 2; element name.
// instrument transformer: nodes 1 and 2, the secondary node; element name,
//   the voltage transformer's branch.
// three-winding transformer: the three winding nodes; element name.
// text, protection relay, meter: none.
void forEachRegisteredName(const ElementTable& table, std::int32_t h, const NameVisitor& node,
                           const NameVisitor& branch);

// The section names of the line of head row `h` for sections 1 to
// `sections` (2 or 3).
std::vector<std::string> lineSectionNames(const ElementTable& table, std::int32_t h, int sections);

// Registers the names and voltage levels of a newly placed element of head
// row `h`, as the confirmation of its data does: node names, branch names
// (a line with fault locations by its sections) and the nominal voltages
// of its kind.
void registerNewElement(Document& doc, std::int32_t h);

}  // namespace kalviro
