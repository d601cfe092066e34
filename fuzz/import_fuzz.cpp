// Decks of any content for the import: the bytes up to a line "#####" are
// the deck, the rest the include file INC.MAC in the search folder.  The
// readers and builders must end in a drawing or a failure, never in a
// crash or a hang; every card the macro keeps stays one line; and the
// drawing built must survive a save and a read.

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/files/drawing_file.h"
#include "import/card_reader.h"
#include "import/import_command.h"
#include "import/kept_card_rename.h"
#include "import/sheet_placement.h"
#include "platform/user_interaction.h"

namespace {

// Answers every question with its first button.
class AnyAnswer : public kalviro::UserInteraction {
 public:
  kalviro::MessageAnswer messageBox(std::string_view, std::string_view, kalviro::MessageIcon,
                                    kalviro::MessageButtons buttons) override {
    return buttons == kalviro::MessageButtons::Ok ? kalviro::MessageAnswer::Ok : kalviro::MessageAnswer::Yes;
  }
  std::optional<std::string> openFileDialog(std::string_view, const std::vector<kalviro::FileFilter>&,
                                            std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<kalviro::SaveFileChoice> saveFileDialog(std::string_view, const std::vector<kalviro::FileFilter>&,
                                                      std::string_view, std::string_view) override {
    return std::nullopt;
  }
  kalviro::DialogResult openElementDialog(std::int32_t, const kalviro::ElementField&) override {
    return kalviro::DialogResult::Cancelled;
  }
};

const std::string& includeFolder() {
  static const std::string folder = [] {
    const std::filesystem::path p =
        std::filesystem::temp_directory_path() / ("kalviro-import-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string() + "/";
  }();
  return folder;
}

// Name field k (1 to 3: columns 2-9, 10-17, 18-25) of a line, its bytes
// blank-padded where the line ends before or inside it.
std::string fieldBytes(std::string_view line, int k) {
  const std::size_t first = 1 + 8 * static_cast<std::size_t>(k - 1);
  std::string bytes(first < line.size() ? line.substr(first, 8) : std::string_view{});
  bytes.resize(8, ' ');
  return bytes;
}

// A name that no node of the drawing carries, that stands in no name field
// of the kept cards, and that no card names where its fields are unknown:
// after a rename to it, the cards that name it are the renamed ones.
std::optional<kalviro::Name8> freshName(const kalviro::AppState& state, const std::vector<std::string>& lines) {
  using kalviro::Name8;
  std::unordered_set<std::string> taken;
  for (std::int32_t i = 1; i <= state.doc.nodeNames.count(); ++i)
    taken.insert(state.doc.nodeNames.entry(i).str());
  for (const std::string& line : lines)
    for (int k = 1; k <= 3; ++k) taken.insert(fieldBytes(line, k));
  // A 64 KB deck holds far fewer names than there are candidates; a few
  // tries allow for words that cards of unknown fields carry.
  int tries = 0;
  for (unsigned n = 0; n < 10000000u && tries < 16; ++n) {
    char candidate[9];
    std::snprintf(candidate, sizeof candidate, "J%07u", n);
    const Name8 name = Name8::truncated(candidate);
    if (taken.count(name.str()) != 0) continue;
    ++tries;
    const kalviro::KeptNodeFields naming = kalviro::nodeFieldsNaming(lines, name);
    if (naming.fields.empty() && !naming.uncertain) return name;
  }
  return std::nullopt;
}

// What a rename of `from` to `to` in `fields` may do to the lines: each
// field it changed held `from` and holds `to`, every listed field holds
// `to`, no other byte changes (a line may grow by blanks up to a renamed
// field), and afterwards the cards name `to` exactly where they named
// `from` before and `from` nowhere.
void checkRename(const std::vector<std::string>& before, const std::vector<std::string>& after,
                 const std::vector<kalviro::KeptNodeFields::Field>& fields, const kalviro::Name8& from,
                 const kalviro::Name8& to) {
  if (after.size() != before.size()) __builtin_trap();
  std::vector<std::array<bool, 3>> listed(before.size(), {false, false, false});
  for (const kalviro::KeptNodeFields::Field& f : fields) {
    if (f.line >= before.size() || f.field < 1 || f.field > 3) __builtin_trap();
    listed[f.line][static_cast<std::size_t>(f.field - 1)] = true;
  }
  for (std::size_t k = 0; k < before.size(); ++k) {
    const std::string& a = before[k];
    const std::string& b = after[k];
    if (b.size() < a.size()) __builtin_trap();
    if (!a.empty() && b[0] != a[0]) __builtin_trap();
    if (a.empty() && !b.empty() && b[0] != ' ') __builtin_trap();
    if (a.size() > 25 ? b.size() != a.size() || b.compare(25, std::string::npos, a, 25) != 0 : b.size() > 25)
      __builtin_trap();
    for (int f = 1; f <= 3; ++f) {
      const std::string was = fieldBytes(a, f);
      const std::string now = fieldBytes(b, f);
      if (listed[k][static_cast<std::size_t>(f - 1)]) {
        if (kalviro::Name8::truncated(was) != from || now != to.view()) __builtin_trap();
      } else if (now != was) {
        __builtin_trap();
      }
    }
  }
  const kalviro::KeptNodeFields old = kalviro::nodeFieldsNaming(after, from);
  if (!old.fields.empty() || old.uncertain) __builtin_trap();
  const kalviro::KeptNodeFields renamed = kalviro::nodeFieldsNaming(after, to);
  if (renamed.uncertain || renamed.fields.size() != fields.size()) __builtin_trap();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (renamed.fields[i].line != fields[i].line || renamed.fields[i].field != fields[i].field) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalviro;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find("\n#####\n");
  const std::string_view deck = bytes.substr(0, split);
  const std::string_view include = split == std::string_view::npos ? std::string_view{} : bytes.substr(split + 7);
  std::ofstream(includeFolder() + "INC.MAC", std::ios::binary | std::ios::trunc)
      .write(include.data(), static_cast<std::streamsize>(include.size()));

  AppState state;
  CLEAR(state);
  DEFAULTS(state);
  ImportState st;
  st.searchFolders = {includeFolder()};
  AnyAnswer ui;
  ImportRun run{state, st, ui, {}};
  openDeckBytes(run, "FUZZ.NET", std::string(deck));
  readSections(run);
  for (const std::string& line : st.macroLines)
    if (line.find('\n') != std::string::npos) __builtin_trap();
  // A node joined to another during the arrangement is renamed in the
  // kept cards: only in node fields, and so that no card names it after.
  for (std::int32_t i = 1; i <= state.doc.nodeNames.count() && i <= 3; ++i) {
    const Name8 from = state.doc.nodeNames.entry(i);
    const KeptNodeFields fields = nodeFieldsNaming(st.macroLines, from);
    if (fields.uncertain) continue;
    const std::optional<Name8> to = freshName(state, st.macroLines);
    if (!to) continue;
    std::vector<std::string> lines = st.macroLines;
    renameNodeFields(lines, fields.fields, *to);
    checkRename(st.macroLines, lines, fields.fields, from, *to);
  }
  placeOnSheet(state.doc.table);

  if (unstorableField(state)) return 0;
  const LoadResult read = parseDrawing(renderDrawingFile(state), "fuzz", LoadOptions{});
  if (!read.loaded()) __builtin_trap();
  return 0;
}
