/*
 * Tests the reader that turns a deck into cards. It checks hidden comment and parameter lines, cut
 * end-of-line comments, pushed-back cards, refused macro variables, notes on long lines and
 * control characters, include files, and the search folders taken from the simulation
 * configuration. Most tests use the fixture's shared st_, ui_ and run_. Tests with several cases
 * build a fresh ImportState, ScriptedInteraction and ImportRun for each case, so a failed case
 * cannot leave importFailed or messages behind for the next one. Wherever a message is expected,
 * an Ok answer is queued first, and the final check of GET_NETPATH shows that each queued answer
 * gets used.
 */
#include "import/card_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/import_fixture.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;

// Adds helpers to ImportFixture for reading whole decks and for writing include files into a
// per-test search folder under tmp_.
class CardReader : public ImportFixture {
 protected:
  // Every card up to the end of the deck.
  Strings allCards() {
    Strings out;
    // next() yields "<end>" once the deck is exhausted, so this collects every card delivered
    // before that.
    for (std::string c = next(); c != "<end>"; c = next()) out.push_back(c);
    return out;
  }

  // An include file in the test's search folder.
  void include(const std::string& relative, const Strings& lines) {
    // Creates the parent folders so that a relative name with a subfolder, such as
    // "SUB/Regler.mac", can be written.
    fs::create_directories((folder() / relative).parent_path());
    writeBytes(folder() / relative, deckBytes(lines));
  }
  fs::path folder() { return tmp_.path() / "macros"; }
  // The entry ends in a separator, as every folder that searchFolderPath yields does.
  void searchHere() { st_.searchFolders = {folder().string() + "/"}; }

  // Returns an empty string when no message has been shown yet.
  std::string lastMessage() const { return ui_.records().empty() ? "" : ui_.records().back().text; }

  TempDir tmp_;
};

TEST_F(CardReader, HidesCommentsCopiesParameterLinesAndCutsEndOfLineComments) {
  deck({"$ a comment", "@P1=10", "@DEFAULT@", "L N1      N2      L1 ! the first line", "! a comment alone",
        "##6.", "##", "L N2"});
  // "$" lines and "@DEFAULT@" yield no card, "@P1=10" goes to macroLines, "! the first line" is
  // cut off, and a line holding only a "!" comment becomes an empty card.
  EXPECT_EQ(allCards(), (Strings{"L N1      N2      L1", "", "##6.", "##", "L N2"}));
  // The kept parameter line is stored padded, not as typed.
  EXPECT_EQ(st_.macroLines, Strings{padded("@P1=10")});
  EXPECT_TRUE(st_.unconverted);
  EXPECT_TRUE(st_.importFailed) << "the end of the deck ends the reading";
  EXPECT_TRUE(ui_.records().empty()) << "without a message of its own";
}

TEST_F(CardReader, APushedBackCardComesOnceAndAPushedCommentNever) {
  deck({"L A", "L B"});
  ASSERT_EQ(next(), "L A");
  // After a pushBack, the same card comes again exactly once and then reading continues with the
  // next one.
  pushBack(run_);
  EXPECT_EQ(next(), "L A");
  EXPECT_EQ(next(), "L B");
  // A comment card that is pushed back is discarded, so the deck simply ends.
  st_.card = padded("$ dropped");
  pushBack(run_);
  EXPECT_EQ(next(), "<end>");
}

TEST_F(CardReader, AMacroVariableInADataFieldStopsWithTheCard) {
  struct Case {
    std::string card;
    bool refused;
  };
  // A "#" at columns 28 or 74 lies in a data field and is refused; one at column 26 or 79 does
  // not, and "##6." is an ordinary card.
  const Case cases[] = {
      {cardAt({{1, "L"}, {2, "N1"}, {28, "#U1"}}), true},
      {cardAt({{1, "L"}, {74, "#A"}}), true},
      {cardAt({{1, "L"}, {26, "#"}}), false},  // the code is no data field
      {cardAt({{1, "L"}, {79, "#"}}), false},  // nor the card code
      {"##6.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    ImportState st;
    ScriptedInteraction ui;
    ImportRun run{s_, st, ui, {}};
    openDeckBytes(run, "T.NET", deckBytes({c.card}));
    if (c.refused) ui.queueAnswer(MessageAnswer::Ok);
    // GET_LINE returns 1 when it refuses the card and 0 when it delivers it.
    EXPECT_EQ(GET_LINE(run), c.refused ? 1 : 0);
    if (c.refused) {
      // The message ends with the refused card, trimmed on the right.
      EXPECT_EQ(ui.records().back().text,
                "#Variable in Datenfeldern werden nicht unterst\xFCtzt!\r" + std::string(trimRight(c.card)));
      EXPECT_TRUE(st.importFailed);
    }
  }
}

TEST_F(CardReader, DataBeyondColumn100AndControlCharactersAreNoted) {
  // "L" plus 100 spaces puts the X at column 102.
  const std::string beyond = std::string(100, ' ') + "X";  // column 102
  deck({"L" + beyond, "$" + beyond, "L ! " + beyond, "L\tA"});
  EXPECT_EQ(allCards(), (Strings{"L", "L", "L A"}));
  ASSERT_EQ(st_.notes.size(), 2u);
  EXPECT_EQ(st_.notes[0], "TEST.NET, Zeile 1: Daten hinter Spalte 100 nicht gelesen");
  EXPECT_EQ(st_.notes[1], "TEST.NET, Zeile 4: Steuerzeichen durch Leerzeichen ersetzt");
}

TEST_F(CardReader, IncludesAreReadInPlaceOfTheirCard) {
  include("tkoppel.MAC", {"L K1", "L K2"});
  include("SUB/Regler.mac", {"L R1", "#", "L NEVER READ"});
  searchHere();
  // The name matches regardless of case, ".MAC" is added when absent, a backslash leads into a
  // subfolder, and the end-of-line comment is cut first.
  deck({"#tkoppel.mac ! coupled lines", "#TKOPPEL", "#Sub\\regler", "L LAST"});
  // The bare "#" in Regler.mac ends that file, so "L NEVER READ" is skipped and reading goes back
  // to the deck.
  EXPECT_EQ(allCards(), (Strings{"L K1", "L K2", "L K1", "L K2", "L R1", "L LAST"}));
  EXPECT_TRUE(ui_.records().empty());
}

// A file the deck includes again and again (a macro's model, once per
// macro element) is looked for and read once per deck; every inclusion
// still counts towards the bound of all files together.
TEST_F(CardReader, AFileIncludedAgainIsReadOncePerDeck) {
  include("MODEL.MAC", {"L M1"});
  searchHere();
  deck({"#MODEL", "L B", "#model", "#MODEL"});
  EXPECT_EQ(next(), "L M1");
  EXPECT_EQ(next(), "L B");
  // The changed file is not seen within this deck, because its first reading is reused.
  include("MODEL.MAC", {"L CHANGED"});
  EXPECT_EQ(next(), "L M1");
  EXPECT_EQ(next(), "L M1");
  EXPECT_EQ(next(), "<end>");
  // The bytes are counted for each of the three inclusions of the 5-byte text, 15 in all, even
  // though the file is read from disk once.
  EXPECT_EQ(st_.bytesRead, 3 * std::string("L M1\n").size());
  deck({"#MODEL"});
  // A new deck drops what was remembered, so the file is read again.
  EXPECT_EQ(next(), "L CHANGED") << "the next deck reads it anew";
  EXPECT_TRUE(ui_.records().empty());
}

TEST_F(CardReader, IncludeCardsStayCardsWhileIncludesAreOff) {
  searchHere();
  deck({"#REGLER1", "#", "# ", "##"});
  st_.includesOff = true;
  // With includes off, "#" cards come through as plain cards, trimmed on the right like "# ".
  EXPECT_EQ(allCards(), (Strings{"#REGLER1", "#", "#", "##"}));
}

TEST_F(CardReader, AnIncludeThatCannotBeReadStopsTheImport) {
  include("A.MAC", {"#B"});
  // A and B include each other, SELF includes itself, and OWN is the state's macroPath.
  include("B.MAC", {"#A"});
  include("SELF.MAC", {"L 1", "#SELF"});
  include("OWN.MAC", {"L 1"});
  searchHere();
  struct Case {
    std::string card;
    std::string message;
  };
  const Case cases[] = {
      {"#MISSING", "Macrodatei \rMISSING.MAC\rnicht gefunden!"},
      {"#A", "Macrodatei\rA.MAC\rwird in sich selbst eingebunden!"},
      {"#SELF", "Macrodatei\rSELF.MAC\rwird in sich selbst eingebunden!"},
      {"#OWN", "MACRO wird von IMPORT bereits benutzt!\rDer Import wird abgebrochen!"},
      {"#/ETC/PASSWD", "Macrodatei\r/ETC/PASSWD\rliegt au\xDF" "erhalb der Suchpfade!\r(Absolute Pfade und \"..\" sind nicht erlaubt.)"},
      {"#..\\MACROS\\A", "Macrodatei\r..\\MACROS\\A\rliegt au\xDF" "erhalb der Suchpfade!\r(Absolute Pfade und \"..\" sind nicht erlaubt.)"},
      {"#C:\\A", "Macrodatei\rC:\\A\rliegt au\xDF" "erhalb der Suchpfade!\r(Absolute Pfade und \"..\" sind nicht erlaubt.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    ImportState st;
    st.searchFolders = st_.searchFolders;
    st.macroPath = folder() / "OWN.MAC";
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);
    ImportRun run{s_, st, ui, {}};
    openDeckBytes(run, "T.NET", deckBytes({c.card, "L"}));
    int result = 0;
    // The 50-call bound makes sure that an undetected include loop still ends the test.
    for (int i = 0; i < 50 && result == 0; ++i) result = GET_LINE(run);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(st.importFailed);
    // Even the A/B loop shows just one message before the import stops.
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].text, c.message);
    EXPECT_EQ(ui.records()[0].title, "KALVIRO-Import");
  }
}

// A name that stays inside the search folders may still reach outside
// through a link, of the file or of a folder on its way: what counts is
// where the file really lies.  A link that stays inside is read as usual.
TEST_F(CardReader, AnIncludeReachedThroughALinkMustLieInTheSearchFolders) {
  const fs::path outside = tmp_.path() / "system";
  fs::create_directories(outside);
  writeBytes(outside / "passwd", deckBytes({"L SECRET"}));
  writeBytes(outside / "PW.MAC", deckBytes({"L SECRET"}));
  include("INNER.MAC", {"L INNER"});
  // PW.MAC in the search folder is a link to a file outside it, ETC links to a folder outside it,
  // and ALIAS is a relative link to a file inside.
  fs::create_symlink(outside / "passwd", folder() / "PW.MAC");
  fs::create_symlink(outside, folder() / "ETC");
  fs::create_symlink("INNER.MAC", folder() / "ALIAS.MAC");
  searchHere();
  const std::string outsideText =
      "\rliegt au\xDF" "erhalb der Suchpfade!\r(Absolute Pfade und \"..\" sind nicht erlaubt.)";
  struct Case {
    std::string card;
    std::string message;  // empty: read
  };
  const Case cases[] = {
      {"#PW", "Macrodatei\rPW.MAC" + outsideText},
      {"#ETC\\PW", "Macrodatei\rETC\\PW.MAC" + outsideText},
      {"#ALIAS", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    ImportState st;
    st.searchFolders = st_.searchFolders;
    ScriptedInteraction ui;
    if (!c.message.empty()) ui.queueAnswer(MessageAnswer::Ok);
    ImportRun run{s_, st, ui, {}};
    openDeckBytes(run, "T.NET", deckBytes({c.card, "L LAST"}));
    Strings cards;
    int result = 0;
    for (int i = 0; i < 50 && result == 0; ++i) {
      result = GET_LINE(run);
      if (result == 0) cards.push_back(std::string(trimRight(st.card)));
    }
    if (c.message.empty()) {
      EXPECT_EQ(cards, (Strings{"L INNER", "L LAST"}));
      EXPECT_TRUE(ui.records().empty());
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(st.importFailed);
    // No card from the outside file is delivered before the refusal.
    for (const std::string& card : cards) EXPECT_EQ(card.find("SECRET"), std::string::npos);
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].text, c.message);
  }
}

TEST_F(CardReader, TenIncludeLevelsAreReadAndAnEleventhIsRefused) {
  // L1 to L10 each include the next file, and only L11 holds no include.
  for (int level = 1; level <= 11; ++level)
    include("L" + std::to_string(level) + ".MAC",
            {"L AT" + std::to_string(level), level < 11 ? "#L" + std::to_string(level + 1) : "L DEEPEST"});
  searchHere();
  // Level 10 includes level 11: refused.
  deck({"#L1"});
  Strings cards;
  int result = 0;
  ui_.queueAnswer(MessageAnswer::Ok);
  while ((result = GET_LINE(run_)) == 0) cards.push_back(std::string(trimRight(st_.card)));
  // L1 to L10 each deliver their first card, then L10's "#L11" would open an eleventh level and is
  // refused.
  EXPECT_EQ(cards.size(), 10u);
  EXPECT_EQ(cards.back(), "L AT10");
  EXPECT_EQ(lastMessage(), "Mehr als 10 Dateiebenen!");

  // Starting one level lower, the deepest file is the tenth and is read.
  ImportState st;
  st.searchFolders = st_.searchFolders;
  ScriptedInteraction ui;
  ImportRun run{s_, st, ui, {}};
  // Starting from L2, L11 is only the tenth level, so it is read and reading then returns to the
  // deck.
  openDeckBytes(run, "T.NET", deckBytes({"#L2", "L BACK"}));
  Strings second;
  while (GET_LINE(run) == 0) second.push_back(std::string(trimRight(st.card)));
  EXPECT_EQ(second.back(), "L BACK");
  EXPECT_TRUE(ui.records().empty());
}

TEST_F(CardReader, TheSimulationConfigurationNamesTheSearchFolders) {
  // Lines starting with ";", the indented line and the line of 100 characters all give no entry; "
  // ; library" is cut from its entry.
  Strings lines = {"; the simulation program", "[Path]", "C:\\LIB\\  ; library", " indented ignored",
                   "INPUT_PATH\\SUB\\", "INSTALL_PATH\\MACROS\\", std::string(100, 'X'), "[Filename]"};
  // The eighth line after "[Filename]" gives folder1, which is its first word,
  // "INPUT_PATH\\MAC\\".
  for (int i = 1; i <= 8; ++i) lines.push_back(i == 8 ? "INPUT_PATH\\MAC\\   INPUT_FILENAME .MAC" : "x");
  const SimulationConfigFolders parsed = parseSimulationConfig(deckBytes(lines));
  ASSERT_EQ(parsed.status, SimulationConfigFolders::Status::Read);
  EXPECT_EQ(parsed.folder1, "INPUT_PATH\\MAC\\");
  EXPECT_EQ(parsed.entries, (Strings{"C:\\LIB\\", "INPUT_PATH\\SUB\\", "INSTALL_PATH\\MACROS\\"}));

  Strings many = {"[Path]"};
  // Of 25 entries, only the first 19 are kept.
  for (int i = 1; i <= 25; ++i) many.push_back("F" + std::to_string(i) + "\\");
  many.push_back("[Filename]");
  for (int i = 1; i <= 8; ++i) many.push_back("y");
  const SimulationConfigFolders full = parseSimulationConfig(deckBytes(many));
  ASSERT_EQ(full.entries.size(), 19u);
  EXPECT_EQ(full.entries.back(), "F19\\");

  EXPECT_EQ(parseSimulationConfig("").status, SimulationConfigFolders::Status::Empty);
  // Having fewer than eight lines after "[Filename]" counts as damaged, just like having no
  // sections at all.
  EXPECT_EQ(parseSimulationConfig("[Path]\n[Filename]\n1\n2\n").status, SimulationConfigFolders::Status::Damaged);
  EXPECT_EQ(parseSimulationConfig("no sections\n").status, SimulationConfigFolders::Status::Damaged);
}

TEST_F(CardReader, SearchFolderEntriesResolveAgainstDeckAndProgramNeverTheCurrentFolder) {
  struct Case {
    std::string raw;
    bool install;
    std::string path;
  };
  // INPUT_PATH becomes the deck folder. INSTALL_PATH becomes the program folder only for install
  // entries; otherwise it stays a folder name under the program folder. A relative entry lies
  // under the program folder, a separator is added when missing, and an empty entry stays empty.
  const Case cases[] = {
      {"INPUT_PATH\\", false, "/decks/"},
      {"INPUT_PATH\\SUB\\", false, "/decks/SUB/"},
      {"INPUT_PATH", false, "/decks/"},
      {"INSTALL_PATH\\MACROS\\", true, "/opt/sim/MACROS/"},
      {"INSTALL_PATH\\MACROS\\", false, "/opt/sim/INSTALL_PATH/MACROS/"},  // folder 1 has no such placeholder
      {"/usr/share/sim/", true, "/usr/share/sim/"},
      {"LIB\\", true, "/opt/sim/LIB/"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(searchFolderPath(c.raw, "/decks/", "/opt/sim/", c.install), c.path);
  }
}

TEST_F(CardReader, GetNetpathReadsTheConfigurationBesideTheProgramOnly) {
  const fs::path program = tmp_.path() / "sim";
  fs::create_directories(program);
  // The configuration is looked for in the folder of this program path.
  s_.config.paths.vastron = (program / "vastron").string();
  st_.deckPath = (tmp_.path() / "decks" / "north.net").string();

  ui_.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(GET_NETPATH(run_), 1);
  EXPECT_EQ(lastMessage(), "Datei VASTRON.CFG im Pfad\r" + program.string() + "/ nicht gefunden!");

  Strings lines = {"[Path]", "INSTALL_PATH\\LIB\\", "[Filename]", "1", "2", "3", "4", "5", "6", "7",
                   "INPUT_PATH\\"};
  // The name written here differs in case from "VASTRON.CFG", yet it is still found.
  writeBytes(program / "Vastron.cfg", deckBytes(lines));
  EXPECT_EQ(GET_NETPATH(run_), 0);
  const std::string decks = (tmp_.path() / "decks").string() + "/";
  // folder1 "INPUT_PATH\\" comes first as the deck folder, followed by the "[Path]" entries.
  EXPECT_EQ(st_.searchFolders, (Strings{decks, program.string() + "/LIB/"}));

  // An empty file gets the not-found message, the one without a folder.
  writeBytes(program / "Vastron.cfg", "");
  ui_.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(GET_NETPATH(run_), 1);
  EXPECT_EQ(lastMessage(), "Datei VASTRON.CFG nicht gefunden!");

  // A "[Path]" section with nothing after it is reported as a read error.
  writeBytes(program / "Vastron.cfg", "[Path]\n");
  ui_.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(GET_NETPATH(run_), 1);
  EXPECT_EQ(lastMessage(), "Fehler beim Lesen der Datei VASTRON.CFG!\r\xDC" "berpr\xFC" "fen Sie die Daten in der Datei!");

  // A program without a folder names no configuration: the current folder
  // is not searched.
  s_.config.paths.vastron = "VASTRON.EXE";
  ui_.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(GET_NETPATH(run_), 1);
  EXPECT_EQ(lastMessage(), "Datei VASTRON.CFG im Pfad\rVASTRON.EXE nicht gefunden!");
  EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

TEST_F(CardReader, TheDecksFolderIsSearchedLastWhenNoEntryNamesIt) {
  const fs::path program = tmp_.path() / "sim";
  fs::create_directories(program);
  s_.config.paths.vastron = (program / "vastron").string();
  st_.deckPath = (tmp_.path() / "north.net").string();
  // folder1 is blank here, so the only entry is LIB, and the deck folder is appended after it.
  writeBytes(program / "VASTRON.CFG", deckBytes({"[Path]", "LIB\\", "[Filename]", "1", "2", "3", "4", "5", "6",
                                                 "7", " "}));
  ASSERT_EQ(GET_NETPATH(run_), 0);
  EXPECT_EQ(st_.searchFolders, (Strings{program.string() + "/LIB/", tmp_.path().string() + "/"}));
}

}  // namespace
}  // namespace kalviro
