#include "import/section_readers.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/app_state.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "import/card_reader.h"
#include "import/import_macro.h"
#include "import/line_load_builders.h"
#include "import/source_builders.h"
#include "import/transformer_builders.h"
#include "platform/user_interaction.h"

namespace kalviro {

namespace {

// RD_NETWORK lets the window breathe after this many of its own cards.
constexpr int kCardsPerYield = 100;

bool startsWith(std::string_view card, std::string_view text) { return card.substr(0, text.size()) == text; }

// Skips cards up to and including the first with "E" in column 1.
int skipThroughE(ImportRun& run) {
  do {
    if (GET_LINE(run) != 0) return 1;
  } while (run.st.card[0] != 'E');
  return 0;
}

// The section number of a marker card ("##6."): columns 3-8 as a number;
// a marker whose columns hold none counts as another section than 6.
bool isSection6(std::string_view card) {
  const std::optional<float> n = fortran::readReal(cardColumns(card, 3, 8));
  return n && *n == 6.0f;
}

}  // namespace

namespace {

// The companion's file name: the deck's file name up to and including the
// point of its extension, then `extension`.
std::string companionName(std::string_view deckPath, std::string_view extension) {
  const std::size_t start = fileNameStart(deckPath, PathSource::Native);
  const std::size_t point = extensionPoint(deckPath, PathSource::Native);
  const std::string stem = point == std::string_view::npos ? std::string(deckPath.substr(start)) + "."
                                                           : std::string(deckPath.substr(start, point - start + 1));
  return stem + std::string(extension);
}

}  // namespace

bool companionFileExists(std::string_view deckPath, std::string_view folder, std::string_view extension) {
  if (deckPath.empty()) return false;
  const std::string deckFolder(folderOf(deckPath, PathSource::Native));
  const std::string file = companionName(deckPath, extension);
  const std::filesystem::path base = deckFolder.empty() ? std::filesystem::path(".") : std::filesystem::path(deckFolder);
  return resolveCaseInsensitive(base, file).has_value() ||
         resolveCaseInsensitive(base, std::string(folder) + "/" + file).has_value();
}

std::vector<std::string> missingRunFiles(std::string_view deckPath) {
  std::vector<std::string> missing;
  if (deckPath.empty()) return missing;
  constexpr std::pair<std::string_view, std::string_view> kRunFiles[] = {{"CTL", "CTL"}, {"DIS", "DIS"}, {"PLOT", "PLO"}};
  for (const auto& [folder, extension] : kRunFiles)
    if (!companionFileExists(deckPath, folder, extension))
      missing.push_back(std::string(folder) + "/" + companionName(deckPath, extension));
  return missing;
}

int RD_STAR(ImportRun& run) {
  do {
    if (GET_LINE(run) != 0) return 1;
  } while (!startsWith(run.st.card, "****"));
  return 0;
}

int RD_CNTL(ImportRun& run) {
  ControlRecord& simulation = run.s.doc.control.record(CTL_SIMULATION);
  simulation.param[3] = Param6::truncated("1.");
  simulation.param[4] = Param6::truncated("1.");
  if (companionFileExists(run.st.deckPath, "CTL", "CTL")) return 0;
  // Three items: a plain card each, or a colon block (":" cards, nested,
  // each closed by ":END").
  int items = 0;
  bool inBlock = false;
  int depth = 0;
  for (;;) {
    if (GET_LINE(run) != 0) return 1;
    const std::string& card = run.st.card;
    const char letter = card[0];
    if (letter == ':') {
      if (!inBlock) {
        ++items;
        inBlock = true;
        ++depth;
      } else if (startsWith(card, ":END")) {
        if (--depth == 0) inBlock = false;
      } else {
        ++depth;
      }
    } else if (letter != '#' && !inBlock) {
      ++items;
    }
    if (items == 3 && !inBlock && letter != ' ')
      run.ui.messageBox(kImportCaption, "Die automatische Skalie-\rrung wird abgeschaltet!", MessageIcon::Stop,
                        MessageButtons::Ok);
    if (items >= 3) return 0;
  }
}

int RD_DIST(ImportRun& run) {
  if (companionFileExists(run.st.deckPath, "DIS", "DIS")) return 0;
  return skipThroughE(run);
}

int RD_PLOT(ImportRun& run) {
  if (companionFileExists(run.st.deckPath, "PLOT", "PLO")) return 0;
  for (;;) {
    if (GET_LINE(run) != 0) return 1;
    if (run.st.card[0] != 'E' || run.st.card[1] != ' ') continue;
    if (GET_LINE(run) != 0) return 1;
    if (startsWith(run.st.card, "ENDE")) return 0;
  }
}

int RD_SOURCES(ImportRun& run) {
  bool sourceSeen = false;
  for (;;) {
    if (GET_LINE(run) != 0) return 1;
    const char letter = run.st.card[0];
    if (letter == 'E') return 0;
    if (letter == '*') {
      // A leading "*" block holds the sources that are not plotted.
      if (!sourceSeen && skipThroughE(run) != 0) return 1;
      continue;
    }
    sourceSeen = true;
    if (ADD_GRID(run) != 0) return 1;
  }
}

int RD_MACH(ImportRun& run) {
  MachineBlock::Kind current = MachineBlock::Kind::None;
  for (;;) {
    if (GET_LINE(run) != 0) return 1;
    const char letter = run.st.card[0];
    int result = 0;
    if (letter == 'E') return 0;
    if (letter == 'S') {
      current = MachineBlock::Kind::Generator;
      result = ADD_GEN(run, 0);
    } else if (letter == 'A') {
      current = MachineBlock::Kind::Motor;
      result = ADD_MOT(run, 0);
    } else if (letter >= '1' && letter <= '8') {
      if (current == MachineBlock::Kind::Generator) result = ADD_GEN(run, letter - '0');
      if (current == MachineBlock::Kind::Motor) result = ADD_MOT(run, letter - '0');
    } else if (letter == 'T') {
      result = motorVoltageCard(run);
    }
    if (result != 0) return 1;
  }
}

int RD_NETWORK(ImportRun& run) {
  ImportState& st = run.st;
  int count = 0;
  bool converting = true;
  bool inMarker = false;
  for (;;) {
    if (GET_LINE(run) != 0) return 1;
    if (++count >= kCardsPerYield) {
      if (run.yieldToEvents) run.yieldToEvents();
      count = 0;
    }
    const std::string& card = st.card;
    if (startsWith(card, "##")) {
      if (!inMarker) {
        const bool six = isSection6(card);
        if (!six) writeMacroLine(run, card);
        inMarker = true;
        if (six) converting = true;
      } else if (converting) {
        converting = false;
        inMarker = false;
      } else {
        writeMacroLine(run, card);
      }
      continue;
    }
    if (!converting) {
      writeMacroLine(run, card);
      continue;
    }
    int result = 0;
    const char letter = card[0];
    if (letter == 'A' || letter == 'B' || letter == 'C' || letter == 'D' || letter == 'P' || letter == 'R' ||
        letter == 'X') {
      result = ADD_IMPED(run, letter);
    } else if (letter == 'E') {
      st.includesOff = true;
      return 0;
    } else if (startsWith(card, "fel :")) {
      result = ADD_ZWEIG(run);
    } else if (letter == 'G') {
      result = ADD_GTYP(run);
    } else if (letter == 'I' || letter == 'V') {
      result = ADD_LOAD(run);
    } else if (letter == 'J') {
      result = ADD_JTYP(run);
    } else if (startsWith(card, "kno :")) {
      result = ADD_KNOTEN(run);
    } else if (letter == 'L') {
      result = ADD_LINE(run);
    } else if (letter == 'M') {
      result = ADD_KOPP(run);
    } else if (startsWith(card, "NETREDUCTION")) {
      result = skipThroughE(run);
    } else if (letter == 'N' || startsWith(card, "ngr :") || startsWith(card, "stp :")) {
      // Node groups and steps of the simulation program: nothing to keep.
    } else if (letter == 'Q') {
      result = ADD_TRAF3(run);
    } else if (letter == 'S') {
      result = ADD_SLACK(run);
    } else if (letter == 'T') {
      result = ADD_TRAFO(run);
    } else {
      writeMacroLine(run, card);
    }
    if (result != 0) return 1;
  }
}

int RD_REST(ImportRun& run) {
  ImportState& st = run.st;
  bool loadFlow = false;
  bool integration = false;
  bool header = false;
  for (;;) {
    if (GET_LINE(run) != 0) {
      importMessage(run, "ENDE-Zeile nicht gefunden!");
      return 1;
    }
    const std::string& card = st.card;
    if (startsWith(card, "REGLER IM LASTFLUSS:") || startsWith(card, "CONTROLLER IN LOADFLOW:")) {
      loadFlow = true;
      header = false;
      continue;
    }
    if (startsWith(card, "ENDE")) return 0;
    if (card[0] == 'E' && (loadFlow || integration)) {
      if (header) writeMacroLine(run, "##");
      if (loadFlow)
        loadFlow = false;
      else
        integration = false;
      st.includesOff = false;
      continue;
    }
    if (!loadFlow && !integration) {
      integration = true;
      header = false;
    }
    if (card[0] == 'E') {
      integration = false;
      continue;
    }
    if (!header) {
      writeMacroLine(run, loadFlow ? "##8.1" : "##8.2");
      header = true;
      st.includesOff = true;
    }
    writeMacroLine(run, card);
  }
}

}  // namespace kalviro
