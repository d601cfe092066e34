// Decks of any content for the import: the bytes up to a line "#####" are
// the deck, the rest the include file INC.MAC in the search folder.  The
// readers and builders must end in a drawing or a failure, never in a
// crash or a hang; every card the macro keeps stays one line; and the
// drawing built must survive a save and a read.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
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
    std::vector<std::string> lines = st.macroLines;
    renameNodeFields(lines, fields.fields, Name8::truncated("JOINED"));
    const KeptNodeFields after = nodeFieldsNaming(lines, from);
    if (!after.fields.empty() || after.uncertain) __builtin_trap();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      // Columns 2-25 are the name fields; nothing else changes.
      const std::string& a = st.macroLines[k];
      const std::string& b = lines[k];
      if (a.size() > 25 ? b.size() != a.size() || b.compare(25, std::string::npos, a, 25) != 0 : b.size() > 25)
        __builtin_trap();
      if (!a.empty() && b[0] != a[0]) __builtin_trap();
    }
  }
  placeOnSheet(state.doc.table);

  if (unstorableField(state)) return 0;
  const LoadResult read = parseDrawing(renderDrawingFile(state), "fuzz", LoadOptions{});
  if (!read.loaded()) __builtin_trap();
  return 0;
}
