#pragma once
// A node renamed in what the import wrote besides the drawing: the cards
// its macro keeps and the lines of its name file.
//
// When the user joins a node of the deck to another node during the
// arrangement, the drawing's elements take the other node's name; the
// cards the macro keeps must follow, or the simulation would see the old
// node as a node of its own that only those cards touch.  A card is
// renamed only in its node fields, and only where its letter says which
// fields those are; a card that names the node where that is not known
// (a controller, a card of an unknown letter, a line of a colon block's
// parameters, a macro call's bindings) cannot be renamed with certainty,
// and then nothing is renamed at all.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "text/fixed_text.h"

namespace kalviro {

// The node fields of the macro's lines that name a node, by line and
// field (1 to 3: columns 2-9, 10-17, 18-25), or the first line that names
// it where its fields are not known.
struct KeptNodeFields {
  struct Field {
    std::size_t line = 0;
    int field = 0;
  };
  std::vector<Field> fields;
  std::optional<std::size_t> uncertain;
};

// Where the macro's lines (the model file, its first line the owner
// comment) name node `node`.  The lines are read section by section: the
// network data outside any "##" marker and inside a "##6." section, the
// non-linearities of a "##7." section, every other section as a block of
// unknown cards.
KeptNodeFields nodeFieldsNaming(const std::vector<std::string>& lines, const Name8& node);

// Writes `to` into each of `fields` (found for the same lines); a line
// shorter than its field is filled with blanks up to it.
void renameNodeFields(std::vector<std::string>& lines, const std::vector<KeptNodeFields::Field>& fields,
                      const Name8& to);

// The name file's lines after node `from` was joined to node `to`: a node
// line of `from` (nodeLine[i]) names `to` instead, unless a node line of
// `to` is already there, whose long name then stays the node's only one.
// Branch lines keep their names.  True when a line changed.
bool renameNodeInNameLines(std::vector<std::string>& lines, std::vector<bool>& nodeLine, const Name8& from,
                           const Name8& to);

}  // namespace kalviro
