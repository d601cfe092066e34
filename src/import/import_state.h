#pragma once
// The network import's own data: one ImportState lives as long as the
// program (the application owns it) and every step of an import reads and
// writes it.  It holds the card being read and the cards given back, the
// stack of open input files, the flags of the run, the include search
// folders, the lines collected for the import macro and the name file, and
// the two work lists: the sources built (MGENLIST) and the node records
// (MNODELIST), which outlives the import for the arrangement.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "text/fixed_text.h"
#include "import/import_lookups.h"

namespace kalviro {

struct AppState;
class UserInteraction;

// A card is always this wide: the 80 columns of an input card and 20 more
// that are read and kept.
inline constexpr std::size_t kCardWidth = 100;

// Deeper include nesting is refused.
inline constexpr int kMaxIncludeLevel = 10;
// At most this many include search folders are kept (folder 1 from the
// file list, then the entries of the path list).
inline constexpr int kMaxSearchFolders = 20;

// Bounds of one import, whatever the deck: no input file is read beyond
// kMaxInputFileBytes, all files of one import together (a deck that
// includes the same file again and again) not beyond kMaxImportBytes, and
// the drawing built does not grow beyond kMaxImportRows rows, so that it
// can still be saved and read again.
inline constexpr std::uint64_t kMaxInputFileBytes = 16ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxImportBytes = 64ull * 1024 * 1024;
inline constexpr std::int32_t kMaxImportRows = 1'000'000;

// One input file being read: the deck at level 0, an include file above.
struct InputFile {
  std::string label;             // the file's name as notes show it
  std::filesystem::path path;    // empty for a deck handed over in memory
  std::string bytes;
  std::size_t offset = 0;        // start of the next line
  std::int32_t lineNo = 0;       // number of the line last read
};

// Where the card in hand came from, for the notes about it.
struct CardSource {
  std::string label;
  std::int32_t lineNo = 0;
};

// A card given back to the reader, with where it came from.
struct PushedCard {
  std::string card;
  CardSource source;
};

// A node record of the deck ("kno :" card): long and short name.
struct NodeRecord {
  FixedText<23> longName;
  Name8 shortName;
};

// What a generator block's first two continuation cards leave for the
// later ones.
struct MachineBlock {
  enum class Kind { None, Generator, Motor };
  Kind kind = Kind::None;
  std::int32_t headRow = 0;
  float ratedPower = 0.0f;      // Sn, MVA
  float speed = 0.0f;           // n, 1/min
  float omega = 2.0f * 3.1415927f * 50.0f;
  float leakage = 0.0f;         // xas, pu
};

// A positioned node of the arrangement (MBUSLIST): the head row of the
// busbar that stands for it and how many slots its lower and upper side
// have handed out (0 also: nothing hangs on that side yet).
struct BusEntry {
  std::int32_t busRow = 0;
  std::int32_t lowerCount = 0;
  std::int32_t upperCount = 0;
};

struct ImportState {
  // ---- The card and the card reader --------------------------------------
  std::string card = std::string(kCardWidth, ' ');
  CardSource cardSource;
  // Cards given back, the one to deliver next last: a reader that looks
  // ahead at a group of cards gives back those it does not take.
  std::vector<PushedCard> pushedCards;
  std::vector<InputFile> files;  // [0] the deck, then the open includes
  std::int32_t includeLevel = 0;
  // The include files of the deck opened last by their completed names:
  // where each was found and what it holds (and how many bytes were read
  // for it), looked for and read once however often the deck includes it
  // (a macro's model, once per macro element).
  struct IncludeFile {
    std::filesystem::path path;
    std::string bytes;
    std::uint64_t bytesRead = 0;
  };
  std::map<std::string, IncludeFile, std::less<>> includes;
  bool includesOff = false;
  std::uint64_t bytesRead = 0;   // of all files opened by this import

  // ---- Flags of the run ---------------------------------------------------
  bool importFailed = false;
  bool unconverted = false;      // a line went into the import macro
  bool nameFileOpen = false;
  bool arrangementRunning = false;
  // True while the arrangement runs: it waits for the user's clicks, and
  // commands that could change the drawing are refused meanwhile.
  bool arranging = false;
  // True from the choice of the deck to the end of the reading: commands
  // that could change the drawing are refused meanwhile.
  bool running = false;
  std::int32_t parkColumn = 0;
  // Set once the rows bound was met, so that it is told only once.
  bool tooLarge = false;
  // GET_LINE stopped at the end of the deck, which it does not tell: the
  // reader that was reading tells it (readSections).
  bool endOfDeck = false;

  // ---- Paths --------------------------------------------------------------
  std::string deckPath;          // native
  // Include search folders, native, each ending with "/" where it names a
  // folder (a file name is appended directly).
  std::vector<std::string> searchFolders;
  std::string macroName;         // a letter and five digits
  std::filesystem::path macroPath;        // the model file "<NAME>.MAC"
  std::filesystem::path descriptionPath;  // "<name>.txt"
  std::filesystem::path nameFilePath;

  // ---- What the import writes besides the drawing --------------------------
  std::vector<std::string> macroLines;
  std::vector<std::string> nameLines;
  std::vector<bool> nameLineOfNode;  // per name line: of a node record
  // Notes for the user about cards not taken over as they stand (in
  // Windows-1252), shown together after the reading; noteCount counts
  // those that were not kept any more.
  std::vector<std::string> notes;
  std::size_t noteCount = 0;

  // What was written of them, kept while the arrangement runs: a node the
  // user joins to another node is renamed in the files too.
  struct WrittenFiles {
    std::vector<std::string> macroModel;  // the model file's lines; empty: none written
    std::vector<std::string> nameLines;   // empty: no name file written
    std::vector<bool> nameLineOfNode;
  };
  WrittenFiles written;

  // ---- Work lists ---------------------------------------------------------
  std::vector<std::int32_t> sources;   // MGENLIST: head rows in build order
  std::vector<NodeRecord> nodeRecords; // MNODELIST
  MachineBlock machine;
  // The winding nodes of transformer groups kept whole in the import
  // macro: the earth resistances written for such a transformer's windings
  // go there with its cards.
  std::vector<Name8> keptGroupNodes;
  // MBUSLIST: appended only; a node's first entry counts.
  std::vector<BusEntry> busList;

  // The builders' look-ups by name in the drawing being built.
  ImportLookups lookups;
};

// What one import works with: the program's state, the import's state,
// the user, and the wish to let the window breathe now and then.
struct ImportRun {
  AppState& s;
  ImportState& st;
  UserInteraction& ui;
  std::function<void()> yieldToEvents;
};

}  // namespace kalviro
