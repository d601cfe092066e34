#include "import/section_readers.h"

#include <algorithm>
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

// The name the export gives an inner node or branch of an instrument
// transformer: the first six characters of its name, then a suffix of two.
std::string innerName(std::string_view name, std::string_view suffix) {
  std::string inner(name.substr(0, 6));
  inner.resize(6, ' ');
  return inner + std::string(suffix);
}

// The drawing has no element for an instrument transformer, and the cards
// the export writes for one would make elements of other kinds (a breaker,
// a two-winding transformer, loads) that it writes elsewhere.  They are
// kept in the import macro as they stand instead.
//
// A current transformer: the link from its node to the inner node
// "<branch>.H", named by its branch; the "T" card of its ratio at that node
// (code "ct"), and the cards at its secondary node "<branch>.S" (the second
// "T" card, the magnetising reactance "X" and the burden "R").
bool currentTransformerLink(std::string_view card) {
  return card[0] == 'R' && blankColumns(card, 26, 27) && !blankColumns(card, 18, 25) &&
         cardColumns(card, 10, 17) == innerName(cardColumns(card, 18, 25), ".H");
}

// Keeps the current transformer whose link is in hand; 1 when the deck
// ended.  A link that no ratio card follows is an impedance card.
int keepCurrentTransformer(ImportRun& run) {
  ImportState& st = run.st;
  const std::string link = st.card;
  const CardSource linkSource = st.cardSource;
  if (GET_LINE(run) != 0) return 1;
  if (st.card[0] != 'T' || cardColumns(st.card, 26, 27) != "ct" ||
      cardColumns(st.card, 2, 9) != cardColumns(link, 10, 17)) {
    pushBack(run);
    st.card = link;
    st.cardSource = linkSource;
    return ADD_IMPED(run, 'R');
  }
  writeMacroLine(run, link);
  writeMacroLine(run, st.card);
  const std::string secondary = innerName(cardColumns(link, 18, 25), ".S");
  for (;;) {
    if (GET_LINE(run) != 0) return 1;
    const char letter = st.card[0];
    if ((letter != 'T' && letter != 'X' && letter != 'R') || cardColumns(st.card, 2, 9) != secondary) break;
    writeMacroLine(run, st.card);
  }
  pushBack(run);
  return 0;
}

// A voltage transformer: the phase nodes of its primary ("<name>.R", ".S",
// ".T") and of its secondary (".U", ".V", ".W") on two "F" cards, then the
// cards between them: the links to its node and to its secondary node and
// a single-phase transformer "U" with its second card for each phase.
// The phase nodes of the second "F" card's group, when the card in hand is
// it and `previous` the first.
std::vector<std::string> voltageTransformerPhases(std::string_view previous, std::string_view card) {
  if (card[0] != 'F' || previous.empty() || previous[0] != 'F') return {};
  const std::string_view stem = cardColumns(card, 2, 7);
  std::vector<std::string> phases;
  for (const std::string_view suffix : {".R", ".S", ".T", ".U", ".V", ".W"}) phases.push_back(innerName(stem, suffix));
  const std::string_view fields[] = {cardColumns(previous, 2, 9), cardColumns(previous, 10, 17),
                                     cardColumns(previous, 18, 25), cardColumns(card, 2, 9),
                                     cardColumns(card, 10, 17), cardColumns(card, 18, 25)};
  for (std::size_t i = 0; i < phases.size(); ++i)
    if (fields[i] != phases[i]) return {};
  return phases;
}

// A voltage transformer without a current transformer begins with a
// closed link between the element's two nodes: an "R" card of 1.0E-6
// ohms without branch name or code, then the two "F" cards of its phase
// nodes and the link from its node to its first primary phase.  The link
// belongs to the transformer as much as the cards after it.
bool mayLeadVoltageTransformer(std::string_view card) {
  return card[0] == 'R' && !blankColumns(card, 2, 9) && !blankColumns(card, 10, 17) && blankColumns(card, 18, 33) &&
         cardColumns(card, 34, 39) == "1.0E-6" && blankColumns(card, 40, 57);
}

// Keeps the link in hand when a voltage transformer's cards follow it,
// else builds from it; the cards read ahead are read again either way.  1
// when the deck ended.
int keepVoltageTransformerLink(ImportRun& run) {
  ImportState& st = run.st;
  const PushedCard link{st.card, st.cardSource};
  // Read on only while the cards can be the transformer's, so that the end
  // of the network data is never passed.
  std::vector<PushedCard> ahead;
  for (int i = 0; i < 3; ++i) {
    if (GET_LINE(run) != 0) return 1;
    ahead.push_back(PushedCard{st.card, st.cardSource});
    if (i < 2 && st.card[0] != 'F') break;
  }
  bool group = false;
  if (ahead.size() == 3) {
    const std::vector<std::string> phases = voltageTransformerPhases(ahead[0].card, ahead[1].card);
    const std::string& primary = ahead[2].card;
    group = !phases.empty() && primary[0] == 'R' && cardColumns(primary, 2, 9) == cardColumns(link.card, 2, 9) &&
            cardColumns(primary, 10, 17) == phases[0];
  }
  pushBack(run, ahead);
  st.card = link.card;
  st.cardSource = link.source;
  if (!group) return ADD_IMPED(run, 'R');
  writeMacroLine(run, link.card);
  return 0;
}

// A colon block (":" and a number, the cards it varies, ":END", nested
// alike) is one unit for the simulation program: it is kept whole, with
// every card inside it.  1 when the deck ended inside it.
int keepColonBlock(ImportRun& run) {
  writeMacroLine(run, run.st.card);
  int depth = 1;
  while (depth > 0) {
    if (GET_LINE(run) != 0) return 1;
    const std::string& card = run.st.card;
    if (card[0] == ':') depth += startsWith(card, ":END") ? -1 : 1;
    writeMacroLine(run, card);
  }
  return 0;
}

bool touchesPhases(std::string_view card, const std::vector<std::string>& phases) {
  const std::string_view nodes[] = {cardColumns(card, 2, 9), cardColumns(card, 10, 17)};
  for (const std::string_view node : nodes)
    if (std::find(phases.begin(), phases.end(), node) != phases.end()) return true;
  return false;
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
      result = machineVoltageCard(run);
    }
    if (result != 0) return 1;
  }
}

int RD_NETWORK(ImportRun& run) {
  ImportState& st = run.st;
  int count = 0;
  // A macro's model may hold sections of its own ("##" and a section
  // number, closed by "##"): those of the network data (6) are converted,
  // every other one is kept whole, its markers with it.
  enum class Marked { None, Network, Kept };
  Marked marked = Marked::None;
  // The card before the one in hand, and the phase nodes of the voltage
  // transformer whose cards are being kept.
  std::string previous;
  std::vector<std::string> phases;
  for (;;) {
    if (GET_LINE(run) != 0) return 1;
    if (++count >= kCardsPerYield) {
      if (run.yieldToEvents) run.yieldToEvents();
      count = 0;
    }
    if (!phases.empty() && (st.card[0] == 'R' || st.card[0] == 'U' || st.card[0] == ' ') &&
        touchesPhases(st.card, phases)) {
      writeMacroLine(run, st.card);
      continue;
    }
    phases = voltageTransformerPhases(previous, st.card);
    previous = st.card;
    const std::string& card = st.card;
    if (startsWith(card, "##")) {
      const bool opening = !blankColumns(card, 3, 8);
      if (marked == Marked::None && opening && isSection6(card)) {
        marked = Marked::Network;
      } else if (marked == Marked::Network && !opening) {
        marked = Marked::None;
      } else {
        writeMacroLine(run, card);
        if (marked == Marked::None && opening) marked = Marked::Kept;
        else if (marked == Marked::Kept && !opening) marked = Marked::None;
      }
      continue;
    }
    if (marked == Marked::Kept) {
      writeMacroLine(run, card);
      continue;
    }
    int result = 0;
    const char letter = card[0];
    if (letter == ':') {
      result = keepColonBlock(run);
    } else if (currentTransformerLink(card)) {
      result = keepCurrentTransformer(run);
    } else if (mayLeadVoltageTransformer(card)) {
      result = keepVoltageTransformerLink(run);
    } else if (mayLeadHomogeneousLine(card)) {
      result = ADD_HOMOGENEOUS_LINE(run);
    } else if (const std::int32_t feeder = letter == 'A' ? feederOfImpedanceLink(run) : 0; feeder != 0) {
      result = ADD_FEEDER_IMPEDANCE(run, feeder);
    } else if (letter == 'A' || letter == 'B' || letter == 'C' || letter == 'D' || letter == 'P' || letter == 'R' ||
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
  // A block before the load-flow keyword holds the non-linearities, which
  // the macro keeps in their own section.
  bool beforeKeyword = true;
  for (;;) {
    if (GET_LINE(run) != 0) {
      importMessage(run, "ENDE-Zeile nicht gefunden!");
      return 1;
    }
    const std::string& card = st.card;
    if (startsWith(card, "REGLER IM LASTFLUSS:") || startsWith(card, "CONTROLLER IN LOADFLOW:")) {
      loadFlow = true;
      header = false;
      beforeKeyword = false;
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
      writeMacroLine(run, loadFlow ? "##8.1" : beforeKeyword ? "##7." : "##8.2");
      header = true;
      st.includesOff = true;
    }
    writeMacroLine(run, card);
  }
}

}  // namespace kalviro
