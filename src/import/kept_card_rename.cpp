#include "import/kept_card_rename.h"

#include <algorithm>
#include <string_view>

#include "text/fortran_number.h"

namespace kalviro {

namespace {

constexpr std::size_t kFieldWidth = 8;

// Name field k (1 to 3) of a card line, blank-padded where the line ends
// before it.
Name8 field(std::string_view line, int k) {
  const std::size_t first = 1 + kFieldWidth * static_cast<std::size_t>(k - 1);
  return Name8::truncated(first < line.size() ? line.substr(first, kFieldWidth) : std::string_view{});
}

bool nameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || u >= 0x80;
}

// Whether a line of unknown layout names `node`: in one of the name
// fields, or anywhere as a word of its own (a binding "@'K10'", a
// controller's argument).
bool mentions(std::string_view line, const Name8& node) {
  for (int k = 1; k <= 3; ++k)
    if (field(line, k) == node) return true;
  const std::string_view name = node.trimmed();
  const std::size_t start = name.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  const std::string_view word = name.substr(start);
  for (std::size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
    const bool before = at == 0 || !nameCharacter(line[at - 1]);
    const std::size_t end = at + word.size();
    const bool after = end >= line.size() || !nameCharacter(line[end]);
    if (before && after) return true;
  }
  return false;
}

// What the name fields of a card mean, by its letter.
enum class FieldUse { Node, NotNode, Unknown };
struct Layout {
  FieldUse use[3];
  bool known;  // false: nothing of the card is known, a word anywhere counts
};

constexpr Layout kUnknown{{FieldUse::Unknown, FieldUse::Unknown, FieldUse::Unknown}, false};

// The network data's cards: two nodes (or a node and a star point) and a
// branch for the elements; three phase nodes for a phase group; a branch
// for a ratio card, whose other names the export leaves blank.  The
// continuation of a single-phase transformer card holds its secondary
// phase node.
Layout networkLayout(char letter, char previous) {
  constexpr Layout twoNodes{{FieldUse::Node, FieldUse::Node, FieldUse::NotNode}, true};
  switch (letter) {
    case 'A': case 'B': case 'C': case 'D': case 'G': case 'I': case 'J': case 'L': case 'P':
    case 'Q': case 'R': case 'S': case 'T': case 'U': case 'V': case 'X': case 'Y':
      return twoNodes;
    case 'F': return {{FieldUse::Node, FieldUse::Node, FieldUse::Node}, true};
    case 'M': return {{FieldUse::Unknown, FieldUse::Unknown, FieldUse::NotNode}, true};
    case ' ':
      if (previous == 'U') return {{FieldUse::Node, FieldUse::Unknown, FieldUse::Unknown}, true};
      return kUnknown;
    default: return kUnknown;
  }
}

// The non-linearities: a saturation card "S" names the phases and a
// branch, its second card a reference value.
Layout nonLinearLayout(std::string_view line, char previous) {
  constexpr Layout none{{FieldUse::NotNode, FieldUse::NotNode, FieldUse::NotNode}, true};
  if (line[0] == 'S' && field(line, 2) == "RST") return none;
  if (line[0] == ' ' && previous == 'S') return none;
  return kUnknown;
}

enum class Section { Network, NonLinear, Other };

// The section a marker line opens ("##7.") or closes ("##"): its columns
// 3-8 as a number, as the import reads them.
Section sectionOf(std::string_view marker) {
  const std::string_view number = marker.substr(2, std::min<std::size_t>(marker.size() - 2, 6));
  if (trimmedLength(number) == 0) return Section::Network;
  const std::optional<float> n = fortran::readReal(number);
  if (n && *n == 6.0f) return Section::Network;
  if (n && *n == 7.0f) return Section::NonLinear;
  return Section::Other;
}

}  // namespace

KeptNodeFields nodeFieldsNaming(const std::vector<std::string>& lines, const Name8& node) {
  KeptNodeFields out;
  if (node.isBlank()) return out;
  Section section = Section::Network;
  char previous = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line[0] == '$') continue;
    if (line.starts_with("##")) {
      section = sectionOf(line);
      previous = 0;
      continue;
    }
    const Layout layout = section == Section::Network     ? networkLayout(line[0], previous)
                          : section == Section::NonLinear ? nonLinearLayout(line, previous)
                                                          : kUnknown;
    if (line[0] != ' ') previous = line[0];
    if (!layout.known) {
      if (mentions(line, node)) {
        out.uncertain = i;
        return out;
      }
      continue;
    }
    for (int k = 1; k <= 3; ++k) {
      if (field(line, k) != node) continue;
      const FieldUse use = layout.use[k - 1];
      if (use == FieldUse::Unknown) {
        out.uncertain = i;
        return out;
      }
      if (use == FieldUse::Node) out.fields.push_back({i, k});
    }
  }
  return out;
}

void renameNodeFields(std::vector<std::string>& lines, const std::vector<KeptNodeFields::Field>& fields,
                      const Name8& to) {
  for (const KeptNodeFields::Field& f : fields) {
    if (f.line >= lines.size() || f.field < 1 || f.field > 3) continue;
    std::string& line = lines[f.line];
    const std::size_t first = 1 + kFieldWidth * static_cast<std::size_t>(f.field - 1);
    if (line.size() < first + kFieldWidth) line.resize(first + kFieldWidth, ' ');
    line.replace(first, kFieldWidth, to.view());
  }
}

bool renameNodeInNameLines(std::vector<std::string>& lines, std::vector<bool>& nodeLine, const Name8& from,
                           const Name8& to) {
  nodeLine.resize(lines.size(), false);
  const auto shortName = [&](std::size_t i) { return Name8::truncated(std::string_view(lines[i]).substr(0, kFieldWidth)); };
  bool listed = false;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (nodeLine[i] && shortName(i) == to) listed = true;
  bool changed = false;
  std::vector<std::string> kept;
  std::vector<bool> keptNodes;
  kept.reserve(lines.size());
  keptNodes.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (nodeLine[i] && shortName(i) == from) {
      changed = true;
      if (listed) continue;
      if (lines[i].size() < kFieldWidth) lines[i].resize(kFieldWidth, ' ');
      lines[i].replace(0, kFieldWidth, to.view());
    }
    kept.push_back(std::move(lines[i]));
    keptNodes.push_back(nodeLine[i]);
  }
  lines = std::move(kept);
  nodeLine = std::move(keptNodes);
  return changed;
}

}  // namespace kalviro
