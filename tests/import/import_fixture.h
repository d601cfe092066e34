#pragma once
// Cards written by column, and an import run on a deck held in memory: the
// program's state of a new drawing, the import's state and a scripted user
// that fails on any question nobody expected.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/app_state.h"
#include "import/card_reader.h"
#include "import/import_state.h"
#include "platform/scripted_interaction.h"

namespace kalviro::testing_support {

// A card line with each text starting at its 1-based column, blanks between.
inline std::string cardAt(std::initializer_list<std::pair<int, std::string_view>> fields) {
  std::string line;
  for (const auto& [column, text] : fields) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  }
  return line;
}

// The lines as the bytes of a deck (LF line ends).
inline std::string deckBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\n";
  return bytes;
}

// A card padded to the reader's 100 columns.
inline std::string padded(std::string_view line) {
  std::string out(line);
  out.resize(kCardWidth, ' ');
  return out;
}

class ImportFixture : public testing::Test {
 protected:
  ImportFixture() {
    CLEAR(s_);
    DEFAULTS(s_);
  }

  // Opens a deck of these lines as the outermost input file.
  void deck(const std::vector<std::string>& lines) { openDeckBytes(run_, "TEST.NET", deckBytes(lines)); }

  // Reads the next card and hands it to `builder`, as the section readers do.
  template <typename Builder>
  int build(Builder&& builder) {
    EXPECT_EQ(GET_LINE(run_), 0);
    return builder(run_);
  }

  // The card reader's next card, trailing blanks dropped; "<end>" when it
  // fails.
  std::string next() {
    if (GET_LINE(run_) != 0) return "<end>";
    return std::string(trimRight(st_.card));
  }

  ElementTable& table() { return s_.doc.table; }

  AppState s_;
  ImportState st_;
  ScriptedInteraction ui_;
  ImportRun run_{s_, st_, ui_, {}};
};

}  // namespace kalviro::testing_support
