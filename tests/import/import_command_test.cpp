#include "import/import_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/files/drawing_file.h"
#include "core/files/modified_state.h"
#include "core/model/field_labels.h"
#include "core/settings/configuration.h"
#include "core/shell/startup.h"
#include "drawing/view_mapping.h"
#include "editor/editing.h"
#include "editor/element_handoff.h"
#include "elements/element_kinds.h"
#include "editor/connection/node_connection.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"
#include "import/import_fixture.h"
#include "import/import_macro.h"
#include "import/network_file_export.h"
#include "import/typed_drawing.h"
#include "platform/recording_device.h"
#include "support/drawing_files.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Strings = std::vector<std::string>;

// The lines of a file written with CRLF, trailing blanks dropped.
Strings linesOf(const fs::path& file) {
  Strings out;
  const std::string bytes = readBytes(file);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) break;
    out.emplace_back(trimRight(std::string_view(bytes).substr(pos, end - pos)));
    pos = end + 2;
  }
  return out;
}

// Everything below `folder` by its relative path, links not followed: a
// folder, a link and where it points, or a file's bytes.
std::map<std::string, std::string> listing(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    const fs::file_type type = e.symlink_status().type();
    out[e.path().lexically_relative(folder).string()] = type == fs::file_type::directory ? "<folder>"
                                                   : type == fs::file_type::symlink
                                                       ? "<link to " + fs::read_symlink(e.path()).string() + ">"
                                                       : readBytes(e.path());
  }
  return out;
}

class ImportCommand : public testing::Test {
 protected:
  void SetUp() override {
    env_.set("HOME", (tmp_.path() / "home").string());
    env_.set("XDG_CONFIG_HOME", (tmp_.path() / "config").string());
    env_.unset("XDG_DATA_HOME");
    env_.unset("XDG_DOCUMENTS_DIR");
    fs::create_directories(tmp_.path() / "home");
    fs::copy(fs::path(KALVIRO_TEST_DATA_DIR) / "import", work(), fs::copy_options::recursive);
    ConfigRecords cfg;
    cfg.paths.vastron = (work() / "sim" / "vastron").string();
    fs::create_directories(tmp_.path() / "config/kalviro");
    writeBytes(tmp_.path() / "config/kalviro/kalviro.cfg", formatConfiguration(cfg));
    s_.programFolder = (tmp_.path() / "program").string() + "/";
    CLEAR(s_);
    DEFAULTS(s_);
    s_.file.currentFolder = nets() + "/";
    s_.file.drawingPath = nets() + "/new.kvr";
  }

  fs::path work() const { return tmp_.path() / "work"; }
  std::string nets() const { return (work() / "nets").string(); }
  std::string deck() const { return nets() + "/NORTH.NET"; }
  fs::path macroFolder() const { return work() / "nets" / "macro"; }

  // `arrange`: the answer to the arrangement question a successful import
  // asks; none for an import that fails.
  int importDeck(const std::string& path, std::optional<MessageAnswer> arrange = MessageAnswer::No) {
    ui_.queueOpenFile(path);
    if (arrange) ui_.queueAnswer(*arrange);
    return IMPORT(s_, st_, sv_);
  }

  std::int32_t count(std::int32_t type) const { return s_.doc.table.typeCounts[static_cast<std::size_t>(type)]; }
  std::int32_t headNamed(std::int32_t type, std::string_view branch) const {
    std::int32_t found = 0;
    s_.doc.table.forEachLiveElement([&](std::int32_t h) {
      if (s_.doc.table.typeOf(h) == type && s_.doc.table.name(h, 3) == branch) found = h;
    });
    return found;
  }
  // The messages shown, but the arrangement question.
  Strings messages() const {
    Strings out;
    for (const auto& r : ui_.records())
      if (r.kind == ScriptedInteraction::Kind::Message && r.text != kArrangeQuestion) out.push_back(r.text);
    return out;
  }
  static constexpr std::string_view kArrangeQuestion = "Start topological positioning?";

  ScopedEnv env_;
  TempDir tmp_;
  AppState s_;
  ImportState st_;
  ScriptedInteraction ui_;
  FileCommandServices files_{ui_};
  ImportServices sv_{files_, {}, {}, nullptr, {}};
};

TEST_F(ImportCommand, ADeckWithIncludesBecomesAnUnsavedDrawingNamedAfterIt) {
  EXPECT_EQ(importDeck(deck()), 2);
  EXPECT_TRUE(messages().empty()) << "every card was read, no note is due";

  // Every card the drawing can take became an element.
  const std::pair<std::int32_t, std::int32_t> counts[] = {{NET, 1}, {GEN, 1}, {MOT, 1}, {LIN, 3}, {TRF, 1},
                                                          {TR3, 1}, {LOD, 1}, {BRK, 1}, {SER, 1}, {MAC, 1}};
  for (const auto& [type, n] : counts) EXPECT_EQ(count(type), n) << elementShortName(type);
  const ElementTable& t = s_.doc.table;
  // The lines of the include file, and the ratios its own include gives.
  const std::int32_t l3 = headNamed(LIN, "L3");
  ASSERT_NE(l3, 0);
  EXPECT_EQ(t.param(l3, 1), "1.");
  EXPECT_EQ(t.param(l3, 7), "2.8");
  EXPECT_EQ(t.param(headNamed(LIN, "L1"), 8), "3.2");
  // Completion cards and the voltage a machine takes from its node.
  const std::int32_t generator = headNamed(GEN, "G1");
  EXPECT_EQ(t.name(generator, 1), "N10");
  EXPECT_EQ(t.param(generator + 1, 3), "10.");
  EXPECT_EQ(t.param(headNamed(MOT, "M1"), 4), "10.");
  EXPECT_EQ(t.name(headNamed(NET, "NET1"), 1), "N110A");
  EXPECT_EQ(t.name(headNamed(MOT, "M1"), 1), "N10");
  const std::int32_t trafo = headNamed(TRF, "T1");
  EXPECT_EQ(t.midcode(trafo + 2), "US");
  EXPECT_EQ(t.param(trafo + 2, 2), "5.");
  EXPECT_EQ(t.midcode(trafo + 3), "US");
  EXPECT_EQ(s_.doc.control.record(CTL_SIMULATION).param[4], "1.");

  // The drawing: beside the deck, unsaved, named.
  const std::string drawing = nets() + "/NORTH.kvr";
  EXPECT_EQ(s_.file.drawingPath, drawing);
  EXPECT_EQ(s_.file.currentFolder, nets() + "/");
  EXPECT_EQ(s_.file.captionName, "NORTH.KVR");
  EXPECT_TRUE(s_.file.captionMarked);
  EXPECT_EQ(s_.file.savedFlag, 0);
  EXPECT_EQ(s_.file.untitledFlag, 0);
  EXPECT_TRUE(s_.config.recentFiles[0].empty()) << "listed once it is written";
  EXPECT_EQ(s_.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(s_.options.openDialogBox, 1);

  // The generated macro: its element, its model with what the drawing cannot
  // take, in deck order, and its description.
  const std::string name = importMacroName(deck());
  const std::int32_t macro = headNamed(MAC, "");
  ASSERT_NE(macro, 0);
  EXPECT_EQ(t.param(macro, 1), name);
  EXPECT_EQ(t.attr(macro, 6), 2 * kGridStepUnits);
  std::string upper = name;
  upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
  EXPECT_EQ(linesOf(macroFolder() / (upper + ".MAC")),
            (Strings{"$ IMPORT NORTH.NET", "MOTOR-ZEILE 4 NICHT UMGESETZT!",
                     "$4                          1.", "@P1=10", "KN20             KX        1.", "##8.1",
                     "RREG1                      1.", "##", "##8.2", "CGOV1                      2.",
                     "CGOV2                      3.", "##"}));
  EXPECT_EQ(readBytes(macroFolder() / (name + ".txt")),
            "[Nodes]\r\n[Branches]\r\n[Machines]\r\n[Variables]\r\n[Language=0]\r\nCARDNAME1=General\r\n"
            "CARDNAME2=\r\nCARDNAME3=\r\nCARDNAME4=\r\nCARDNAME5=\r\n[Language=1]\r\nCARDNAME1=Allgemein\r\n"
            "CARDNAME2=\r\nCARDNAME3=\r\nCARDNAME4=\r\nCARDNAME5=\r\n[End]\r\n");

  // The name file beside the deck, and the node records kept for later.
  // Each line: the short name in 8 columns, two blanks, columns 8-60 of
  // the record card (which hold the long node name from column 37 too).
  const auto record = [](std::string shortName, std::string text, std::string node) {
    shortName.resize(10, ' ');
    text.resize(29, ' ');
    text += node;
    text.resize(53, ' ');
    return shortName + text + "\r\n";
  };
  EXPECT_EQ(readBytes(nets() + "/NORTH.nam"), record("N110A", "BUS NORTH 110 KV", "NORTH 110 A") +
                                                 record("N20", "BUS NORTH 20 KV", "NORTH 20") +
                                                 record("L1", "OVERHEAD LINE NORTH-EAST", ""));
  EXPECT_EQ(s_.file.nameFilePresent, 1);
  ASSERT_EQ(st_.nodeRecords.size(), 2u);
  EXPECT_EQ(st_.nodeRecords[0].longName, "NORTH 110 A");
  EXPECT_EQ(st_.nodeRecords[1].shortName, "N20");
}

TEST_F(ImportCommand, ImportingTheDeckAgainReplacesItsOwnMacroFiles) {
  importDeck(deck());
  const Strings before = linesOf(macroFolder() / (st_.macroName + ".MAC"));
  ui_.queueAnswer(MessageAnswer::No);  // give the unsaved import up
  importDeck(deck());
  EXPECT_EQ(st_.macroName, importMacroName(deck()));
  EXPECT_EQ(linesOf(macroFolder() / (st_.macroName + ".MAC")), before);
  Strings files;
  for (const auto& e : fs::directory_iterator(macroFolder())) files.push_back(e.path().filename().string());
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(count(MAC), 1);
}

TEST_F(ImportCommand, AnotherDecksMacroFilesOfTheSameNameAreLeftAlone) {
  const std::string name = importMacroName(deck());
  fs::create_directories(macroFolder());
  writeBytes(macroFolder() / (name + ".MAC"), "$ IMPORT SOUTH.NET\r\nOTHER\r\n");
  writeBytes(macroFolder() / (name + ".txt"), "other description");
  ui_.queueAnswer(MessageAnswer::Ok);  // the note naming the new name
  importDeck(deck());
  EXPECT_NE(st_.macroName, name);
  EXPECT_EQ(readBytes(macroFolder() / (name + ".MAC")), "$ IMPORT SOUTH.NET\r\nOTHER\r\n");
  EXPECT_EQ(readBytes(macroFolder() / (name + ".txt")), "other description");
  EXPECT_EQ(linesOf(macroFolder() / (st_.macroName + ".MAC")).front(), "$ IMPORT NORTH.NET");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].find(name), std::string::npos);
}

// The files an import writes beside the deck are its own: a name file that
// is a link, or a macro folder that is one, is refused with a message
// naming the link, and nothing is written where it points.
TEST_F(ImportCommand, TheImportsFilesAreNeverWrittenThroughALink) {
  const struct {
    const char* what;
    std::string link;
  } cases[] = {{"name file", nets() + "/NORTH.nam"}, {"macro folder", macroFolder().string()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir elsewhere;
    writeBytes(elsewhere.path() / "keep", "theirs");
    fs::remove_all(macroFolder());
    fs::remove(nets() + "/NORTH.nam");
    fs::create_symlink(c.link.ends_with(".nam") ? elsewhere.path() / "keep" : elsewhere.path(), c.link);
    ui_ = ScriptedInteraction{};
    s_.file.savedFlag = 1;  // what the case before built is given up
    ui_.queueAnswer(MessageAnswer::Ok);
    ui_.queueAnswer(MessageAnswer::Ok);
    ui_.queueOpenFile(deck());
    IMPORT(s_, st_, sv_);
    const Strings shown = messages();
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        c.link + "\ris a link or no ordinary file:\rit is neither opened nor replaced."),
              shown.end());
    Strings there;
    for (const auto& e : fs::directory_iterator(elsewhere.path())) there.push_back(e.path().filename().string());
    EXPECT_EQ(there, Strings{"keep"});
    EXPECT_EQ(readBytes(elsewhere.path() / "keep"), "theirs");
    EXPECT_TRUE(fs::is_symlink(c.link));
    fs::remove(c.link);
  }
}

TEST_F(ImportCommand, ADeckWhoseCardsAllConvertLeavesNoMacro) {
  const std::string small = nets() + "/SMALL.NET";
  const std::string body = deckBytes({"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE", "E", "E",
                                      cardAt({{1, "L"}, {2, "A"}, {10, "B"}, {18, "L1"}}), "E", "ENDE"});
  // An earlier import of the same deck left a macro behind.
  writeBytes(small, deckBytes({"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE", "E", "E", "K CARD", "E",
                               "ENDE"}));
  importDeck(small);
  ASSERT_TRUE(fs::exists(macroFolder() / (st_.macroName + ".MAC")));
  writeBytes(small, body);
  ui_.queueAnswer(MessageAnswer::No);
  importDeck(small);
  EXPECT_EQ(count(MAC), 0);
  EXPECT_EQ(count(LIN), 1);
  EXPECT_TRUE(fs::is_directory(macroFolder()));
  EXPECT_TRUE(fs::is_empty(macroFolder()));
  EXPECT_FALSE(fs::exists(nets() + "/SMALL.nam")) << "a deck without records writes no name file";
}

TEST_F(ImportCommand, CancellingThePromptOrTheDialogKeepsTheDrawing) {
  UNSAVED(s_);
  s_.edit.editMode = EDIT_DELETE;
  ui_.queueAnswer(MessageAnswer::Cancel);
  EXPECT_EQ(IMPORT(s_, st_, sv_), 2);
  EXPECT_EQ(s_.edit.editMode, EDIT_DELETE) << "a cancelled prompt changes nothing";
  EXPECT_EQ(s_.file.drawingPath, nets() + "/new.kvr");

  ui_.queueAnswer(MessageAnswer::No);
  ui_.queueOpenFile(std::nullopt);
  EXPECT_EQ(IMPORT(s_, st_, sv_), 2);
  EXPECT_EQ(s_.file.drawingPath, nets() + "/new.kvr");
  EXPECT_EQ(s_.file.savedFlag, 0) << "the changes given up in the prompt are still there";
  EXPECT_EQ(s_.edit.editMode, EDIT_MODIFY);
  EXPECT_EQ(s_.status.modeText, s_.texts.status(1));
  EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

TEST_F(ImportCommand, AFailedImportKeepsWhatWasBuiltAndStaysUntitled) {
  const std::string broken = nets() + "/BROKEN.NET";
  writeBytes(broken, deckBytes({"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE", "E", "E",
                                cardAt({{1, "L"}, {18, "L1"}}), "E", "REGLER IM LASTFLUSS:", "R1"}));
  const std::array<std::string, 5> recent = s_.config.recentFiles;
  ui_.queueAnswer(MessageAnswer::Ok);
  ui_.queueAnswer(MessageAnswer::Ok);
  importDeck(broken, std::nullopt);
  EXPECT_EQ(messages(), (Strings{"ENDE-Zeile nicht gefunden!", "Error during import!"}));
  EXPECT_EQ(count(LIN), 1);
  EXPECT_EQ(count(MAC), 0) << "the controller read so far is not written, so no macro carries it";
  EXPECT_EQ(s_.file.untitledFlag, 1);
  EXPECT_EQ(s_.file.drawingPath, nets() + "/BROKEN.kvr");
  EXPECT_EQ(s_.config.recentFiles, recent);
}

// A failed import leaves the deck's folder as it found it: neither the
// macro files of what it had read, nor the name file, nor a macro folder
// it made stay behind; what was there before stays as it was.
TEST_F(ImportCommand, AFailedImportLeavesTheDecksFolderAsItFoundIt) {
  TempDir elsewhere;
  const struct {
    const char* what;
    std::string deck;
    Strings lines;  // none: the deck is there already
    bool macroFolderIsALink;
  } cases[] = {
      {"refused include", nets() + "/OUTSIDE.NET",
       {"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE", "E", "E", "K CARD",
        cardAt({{1, "kno :"}, {37, "OUTSIDE"}, {71, "K1"}}), "#../OUTSIDE", "E", "ENDE"},
       false},
      {"macro folder a link", deck(), {}, true},
      {"run files missing", nets() + "/RUN.NET", {"HEAD", "****", "K CARD", "E"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(macroFolder());
    if (!c.lines.empty()) writeBytes(c.deck, deckBytes(c.lines));
    if (c.macroFolderIsALink) fs::create_symlink(elsewhere.path(), macroFolder());
    const std::map<std::string, std::string> before = listing(nets());
    ui_ = ScriptedInteraction{};
    s_.file.savedFlag = 1;
    ui_.queueAnswer(MessageAnswer::Ok);
    ui_.queueAnswer(MessageAnswer::Ok);
    importDeck(c.deck, std::nullopt);
    EXPECT_TRUE(st_.importFailed);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Error during import!");
    EXPECT_EQ(listing(nets()), before);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_EQ(count(MAC), 0) << "no macro element without its files";
  }
}

TEST_F(ImportCommand, WithoutTheSimulationProgramsConfigurationNothingIsCreated) {
  fs::remove(work() / "sim" / "VASTRON.CFG");
  ui_.queueAnswer(MessageAnswer::Ok);
  ui_.queueAnswer(MessageAnswer::Ok);
  importDeck(deck(), std::nullopt);
  EXPECT_EQ(messages(), (Strings{"Datei VASTRON.CFG im Pfad\r" + (work() / "sim").string() + "/ nicht gefunden!",
                                 "Error during import!"}));
  EXPECT_FALSE(fs::exists(macroFolder()));
  EXPECT_EQ(s_.doc.table.rowsInUse, 0);
}

TEST_F(ImportCommand, WithoutASimulationProgramPathTheMessageSaysToSetIt) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "File VASTRON.CFG not found:\rNo path defined for program VASTRON\rin menu Parameters/Pathnames!"},
      {1, "Datei VASTRON.CFG nicht gefunden:\rKein Pfad im Men\xFC Parameter/Suchpfade\r"
          "f\xFCr das Programm VASTRON definiert!"},
  };
  for (const auto& [language, expected] : cases) {
    SCOPED_TRACE(language);
    ConfigRecords cfg;
    cfg.paths.vastron = "";
    writeBytes(tmp_.path() / "config/kalviro/kalviro.cfg", formatConfiguration(cfg));
    ui_ = ScriptedInteraction{};
    s_.file.savedFlag = 1;
    s_.currentLanguage = language;
    ui_.queueAnswer(MessageAnswer::Ok);
    ui_.queueAnswer(MessageAnswer::Ok);
    importDeck(deck(), std::nullopt);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], expected);
    EXPECT_FALSE(fs::exists(macroFolder()));
  }
}

// A network file that a run wrote holds no run control, disturbance or
// plot section: those are in the run files beside it.  Copied alone to
// another folder, the import takes its first sections for them and meets
// the end of the file while looking for the plot data's end: the box says
// so, naming the file and the run files it missed, before the error box.
TEST_F(ImportCommand, ANetworkFileCopiedWithoutItsRunFilesSaysWhereItEnded) {
  // The network file of a drawing with one induction motor, as F2 writes it.
  AppState drawing;
  CLEAR(drawing);
  DEFAULTS(drawing);
  ElementTable& t = drawing.doc.table;
  const std::int32_t h = t.appendElement(MOT, kStandardPageCounts[MOT]);
  const auto set = [&t, h](int page, int n, const char* text) { t.param(h + page - 1, n) = Param6::truncated(text); };
  t.name(h, 1) = Name8::truncated("N10");
  t.name(h, 3) = Name8::truncated("M1");
  t.midcode(h) = Code2::truncated("A");
  t.code(h) = Code2::truncated("2");
  for (const auto& [page, n, text] : std::initializer_list<std::tuple<int, int, const char*>>{
           {1, 1, "2."}, {1, 2, "1.8"}, {1, 3, "10.5"}, {1, 4, "10."}, {1, 5, ".85"}, {1, 7, "50."}, {1, 8, ".95"},
           {2, 1, ".5"}, {2, 3, ".01"}, {2, 4, ".05"}, {2, 5, ".1"}, {2, 7, ".01"},
           {3, 1, ".02"}, {3, 2, ".1"}, {3, 3, ".04"}, {3, 4, ".12"}, {3, 5, "3."}})
    set(page, n, text);
  fs::create_directories(work() / "run");
  drawing.file.drawingPath = (work() / "run" / "RT.KVR").string();
  drawing.config.paths.vastron = "/bin/sh";
  {
    testing_support::RunStarter starter;
    ScriptedInteraction quiet;
    FileCommandServices files{quiet, &starter};
    SimulationRunServices services{quiet, starter, files};
    VASTRON(drawing, services, SIM_FILES_ONLY, KIND_DYNAMIC);
    ASSERT_EQ(drawing.exportWork.abortFlag, 0);
  }
  const std::string alone = nets() + "/RT.NET";
  fs::copy_file(work() / "run" / "RT.NET", alone);

  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "The file\r" + alone +
              "\rends before the end of its plot data!\rThe run files beside it are missing:"
              "\rCTL/RT.CTL\rDIS/RT.DIS\rPLOT/RT.PLO\rso their data were looked for in the file itself."},
      {1, "Die Datei\r" + alone +
              "\rendet vor dem Ende der Plotdaten!\rNeben ihr fehlen die Laufdateien"
              "\rCTL/RT.CTL\rDIS/RT.DIS\rPLOT/RT.PLO\rderen Daten darum in ihr selbst gesucht wurden."},
  };
  for (const auto& [language, expected] : cases) {
    SCOPED_TRACE(language);
    ui_ = ScriptedInteraction{};
    s_.file.savedFlag = 1;
    s_.currentLanguage = language;
    for (int i = 0; i < 3; ++i) ui_.queueAnswer(MessageAnswer::Ok);
    importDeck(alone, std::nullopt);
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages()[0], "Die automatische Skalie-\rrung wird abgeschaltet!");
    EXPECT_EQ(messages()[1], expected);
    EXPECT_EQ(messages()[2], language == 1 ? "Fehler beim Import aufgetreten!" : "Error during import!");
  }

  // With only the plot file missing, the box names that one.
  for (const char* folder : {"CTL", "DIS"}) fs::create_directories(work() / "nets" / folder);
  writeBytes(work() / "nets" / "CTL" / "RT.CTL", "");
  writeBytes(work() / "nets" / "DIS" / "RT.DIS", "");
  ui_ = ScriptedInteraction{};
  s_.file.savedFlag = 1;
  s_.currentLanguage = 0;
  ui_.queueAnswer(MessageAnswer::Ok);
  ui_.queueAnswer(MessageAnswer::Ok);
  importDeck(alone, std::nullopt);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0], "The file\r" + alone +
                               "\rends before the end of its plot data!\rThe run file beside it is missing:"
                               "\rPLOT/RT.PLO\rso its data were looked for in the file itself.");

  // With all of them beside it, the file is imported.
  fs::create_directories(work() / "nets" / "PLOT");
  writeBytes(work() / "nets" / "PLOT" / "RT.PLO", "");
  ui_ = ScriptedInteraction{};
  s_.file.savedFlag = 1;
  importDeck(alone);
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(st_.importFailed);
  EXPECT_EQ(count(MOT), 1);
}

// The imported drawing is named after the deck.  A drawing of that name
// in another letter case beside it would share its result tables: the
// first save asks as Save as does, writes over that drawing on Yes and
// nothing on No.  Later saves, and a save where no such file is, ask
// nothing.
TEST_F(ImportCommand, TheFirstSaveAsksBeforeItWritesOverADrawingOfTheDecksName) {
  const std::string existing = nets() + "/NORTH.KVR";
  const std::string question = "Filename already exists!\r\rOverwrite file?";
  for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
    writeBytes(existing, "the drawing that was there");
    ui_ = ScriptedInteraction{};
    s_.file.savedFlag = 1;
    importDeck(deck());
    ASSERT_EQ(s_.file.drawingPath, nets() + "/NORTH.kvr");
    ui_.queueAnswer(answer);
    SAVEDAT(s_, files_);
    ASSERT_EQ(messages(), Strings{question});
    EXPECT_EQ(ui_.records().back().icon, MessageIcon::Question);
    EXPECT_FALSE(fs::exists(nets() + "/NORTH.kvr")) << "never a second drawing beside the first";
    if (answer == MessageAnswer::No) {
      EXPECT_EQ(readBytes(existing), "the drawing that was there");
      EXPECT_EQ(s_.file.savedFlag, 0);
      EXPECT_EQ(s_.file.drawingPath, nets() + "/NORTH.kvr");
      continue;
    }
    EXPECT_NE(readBytes(existing), "the drawing that was there");
    EXPECT_EQ(s_.file.drawingPath, existing);
    EXPECT_EQ(s_.file.savedFlag, 1);
    EXPECT_EQ(s_.config.recentFiles[0], existing) << "the drawing's file, not the name the import gave";
    EXPECT_EQ(std::count(s_.config.recentFiles.begin(), s_.config.recentFiles.end(), nets() + "/NORTH.kvr"), 0);
    UNSAVED(s_);
    SAVEDAT(s_, files_);
    EXPECT_EQ(messages(), Strings{question}) << "the second save asks nothing";
  }

  // Without such a file, the first save writes the name as it stands.
  fs::remove(existing);
  fs::remove(nets() + "/NORTH.BAK");
  ui_ = ScriptedInteraction{};
  s_.file.savedFlag = 1;
  importDeck(deck());
  SAVEDAT(s_, files_);
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(fs::exists(nets() + "/NORTH.kvr"));
}

// The macro folder beside the deck that cannot be made (a file stands in
// its place) stops the import before anything is read, and says why.
TEST_F(ImportCommand, AMacroFolderThatCannotBeMadeStopsTheImport) {
  writeBytes(macroFolder(), "in the way");
  ui_.queueAnswer(MessageAnswer::Ok);
  ui_.queueAnswer(MessageAnswer::Ok);
  importDeck(deck(), std::nullopt);
  EXPECT_EQ(messages(), (Strings{"The folder\r" + macroFolder().string() + "\rcould not be created:\rFile exists",
                                 "Error during import!"}));
  EXPECT_EQ(s_.doc.table.rowsInUse, 0);
  EXPECT_FALSE(fs::exists(nets() + "/NORTH.nam"));
  EXPECT_EQ(readBytes(macroFolder()), "in the way");
}

TEST_F(ImportCommand, CommandsThatChangeTheDrawingWaitWhileTheDeckIsRead) {
  CommandRegistry registry;
  registerImportCommands(registry, s_, st_, sv_);
  int newDrawings = 0;
  int scrolls = 0;
  registry.set(Command::Neudat, [&] { return ++newDrawings, 2; });
  registry.set(Command::Hscroll, [&] { return ++scrolls, 2; });
  std::vector<std::int32_t> guards;
  sv_.yieldToEvents = [&] {
    guards.push_back(s_.edit.dialogGuard);
    registry.run(Command::Neudat);
    registry.run(Command::Hscroll);
  };
  Strings lines = {"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE", "E", "E"};
  lines.insert(lines.end(), 150, "N NODE GROUP");
  lines.insert(lines.end(), {"E", "ENDE"});
  writeBytes(nets() + "/LONG.NET", deckBytes(lines));
  ui_.queueAnswer(MessageAnswer::Ok);  // the notice on New
  ui_.queueOpenFile(nets() + "/LONG.NET");
  ui_.queueAnswer(MessageAnswer::No);  // no arrangement
  registry.run(Command::Import);
  EXPECT_EQ(guards, std::vector<std::int32_t>{1}) << "the drawing area ignores its events";
  EXPECT_EQ(newDrawings, 0);
  EXPECT_EQ(scrolls, 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], "The import is still running.\rThis command can be used again once it has ended.");
  EXPECT_EQ(s_.edit.dialogGuard, 0);
  registry.run(Command::Neudat);
  EXPECT_EQ(newDrawings, 1) << "afterwards every command runs again";
  // Esc without an arrangement asks nothing.
  EXPECT_EQ(registry.run(Command::Exitarrange), 1);
  EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

// A 110/10 kV network: a feeder on the 110 kV node, a transformer down to
// the 10 kV node and a generator there, both nodes in the positions file.
// Every busbar and every element keeps the level of its own node, with or
// without the arrangement.
TEST_F(ImportCommand, EveryBusbarAndGeneratorKeepsTheLevelOfItsOwnNode) {
  const std::string levels = nets() + "/LEVELS.NET";
  writeBytes(levels, deckBytes({"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE",
                                cardAt({{18, "NET1"}, {28, "115."}, {34, "110."}, {40, "5000."}}), "E",
                                cardAt({{1, "S"}, {18, "G1"}}),
                                cardAt({{1, "1"}, {28, "100."}, {40, "10.5"}, {46, ".85"}, {52, "50."}, {58, "3000."}}),
                                "E", cardAt({{1, "S"}, {2, "N110"}, {18, "NET1"}, {28, "1."}, {34, "0."}}),
                                cardAt({{1, "G"}, {2, "N10"}, {18, "G1"}, {28, "1.02"}, {40, "80."}}),
                                cardAt({{1, "T"}, {2, "N110"}, {10, "S110"}, {18, "T1"}, {26, "Yd"}, {28, "110."},
                                        {34, "110."}, {40, "40."}, {46, ".5"}, {52, "12."}}),
                                cardAt({{2, "N10"}, {10, "S10"}, {26, "05"}, {28, "10.5"}, {34, "10."}}),
                                cardAt({{1, "kno :"}, {37, "LEVELS   BB1  K1 110.00"}, {71, "N110"}}),
                                cardAt({{1, "kno :"}, {37, "LEVELS   BB2  K1 10.000"}, {71, "N10"}}), "E", "ENDE"}));
  writeBytes(nets() + "/LEVELS.BILD",
             deckBytes({cardAt({{1, "BD"}, {5, "Two levels"}, {32, "200"}, {41, "100"}}),
                        cardAt({{1, "ST"}, {5, "LEVELS"}}),
                        cardAt({{1, "KN"}, {5, "K1"}, {7, "BB1"}, {11, "110"}, {32, "20"}, {41, "80"}, {54, "1"}}),
                        cardAt({{1, "KN"}, {5, "K1"}, {7, "BB2"}, {11, "10"}, {32, "20"}, {41, "40"}, {54, "1"}})}));
  for (const MessageAnswer arrange : {MessageAnswer::No, MessageAnswer::Yes}) {
    SCOPED_TRACE(arrange == MessageAnswer::Yes ? "arranged" : "not arranged");
    ui_ = ScriptedInteraction{};
    s_.file.savedFlag = 1;
    importDeck(levels, arrange);
    ASSERT_FALSE(st_.importFailed) << testing::PrintToString(messages());
    const ElementTable& t = s_.doc.table;
    const std::int32_t generator = headNamed(GEN, "G1");
    ASSERT_NE(generator, 0);
    EXPECT_EQ(t.param(generator + 1, 3), "10.");
    EXPECT_EQ(t.param(headNamed(NET, "NET1") + 1, 2), "110.");
    std::map<std::string, std::set<std::string>> busbarLevels;
    t.forEachLiveElement([&](std::int32_t h) {
      if (t.typeOf(h) == BUS) busbarLevels[std::string(t.name(h, 1).trimmed())].insert(std::string(t.param(h, 1).trimmed()));
    });
    if (arrange == MessageAnswer::Yes)
      EXPECT_EQ(busbarLevels, (std::map<std::string, std::set<std::string>>{{"N110", {"110."}}, {"N10", {"10."}}}));
    else
      EXPECT_TRUE(busbarLevels.empty());
  }
}

// The imported drawing enters the recent files once it is written, as
// every drawing does.  One given up at exit is not listed, and the next
// start, opening the most recent file, opens the one that was written.
TEST_F(ImportCommand, AnImportedDrawingIsARecentFileOnlyOnceWritten) {
  LifecycleServices life{files_};
  const std::array<std::string, 5> none = s_.config.recentFiles;
  importDeck(deck());
  EXPECT_EQ(s_.config.recentFiles, none);
  SAVEDAT(s_, files_);
  const std::string north = nets() + "/NORTH.kvr";
  ASSERT_TRUE(fs::exists(north));
  EXPECT_EQ(s_.config.recentFiles[0], north);

  const std::string small = nets() + "/SMALL.NET";
  writeBytes(small, deckBytes({"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE", "E", "E",
                               cardAt({{1, "L"}, {2, "A"}, {10, "B"}, {18, "L1"}}), "E", "ENDE"}));
  importDeck(small);
  ui_.queueAnswer(MessageAnswer::No);  // at exit: give the import up
  EXPECT_EQ(EXITDRAW(s_, life), 0);
  EXPECT_FALSE(fs::exists(nets() + "/SMALL.kvr"));

  AppState next;
  next.programFolder = s_.programFolder;
  LOADCFG(next);
  ScriptedInteraction quiet;
  LifecycleServices nextLife{FileCommandServices{quiet}};
  INITDRAW(next, nextLife, "");
  EXPECT_TRUE(quiet.records().empty()) << quiet.records().front().text;
  EXPECT_EQ(next.config.recentFiles[0], north);
  EXPECT_EQ(std::count(next.config.recentFiles.begin(), next.config.recentFiles.end(), nets() + "/SMALL.kvr"), 0);
  EXPECT_EQ(next.file.drawingPath, north);
  EXPECT_EQ(next.file.untitledFlag, 0) << "the written drawing is open";
}

TEST_F(ImportCommand, TheDrawingNameReplacesOnlyTheFileNamesExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"/nets/NORTH.NET", "/nets/NORTH.kvr"},
      {"/nets.v2/north", "/nets.v2/north.kvr"},
      {"/nets/a.b.net", "/nets/a.b.kvr"},
  };
  for (const auto& [deckPath, drawing] : cases) EXPECT_EQ(importedDrawingPath(deckPath), drawing);
}


// An import with its arrangement in a drawing editor: the user's clicks
// and keys arrive while the arrangement waits for events.  The deck has a
// line from A to B; the positions file places A at (300, 300) and leaves B
// to the user.
class ImportArrangement : public ImportCommand {
 protected:
  void SetUp() override {
    ImportCommand::SetUp();
    registerElementSymbols(symbols_);
    view_.screenResized(&device_, {800, 603}, 4.3f);
    sv_.view = &view_;
    sv_.waitForEvents = [this] {
      if (turn_ >= turns_.size()) {
        ADD_FAILURE() << "the arrangement waits for more than the user does";
        st_.arrangementRunning = false;
        return;
      }
      turns_[turn_++]();
    };
    registerImportCommands(registry_, s_, st_, sv_);
    registry_.set(Command::Neudat, [this] { return ++newDrawings_, 2; });
    registry_.set(Command::Zoom2, [this] { return ++zooms_, 2; });
    writeBytes(small(), deckBytes({"HEAD", "****", " 1", " 2", " 3", "E", "E ", "ENDE", "E", "E",
                                   cardAt({{1, "L"}, {2, "A"}, {10, "B"}, {18, "L1"}}),
                                   cardAt({{1, "kno :"}, {37, "NORTH    BB1  K1 110.00"}, {71, "A"}}), "E",
                                   "ENDE"}));
    writeBytes(nets() + "/SMALL.BILD",
               deckBytes({cardAt({{1, "BD"}, {5, "Small network"}, {32, "200"}, {41, "100"}}),
                          cardAt({{1, "ST"}, {5, "NORTH"}}),
                          cardAt({{1, "KN"}, {5, "K1"}, {7, "BB1"}, {11, "110"}, {32, "20"}, {41, "80"}, {54, "1"}})}));
  }

  std::string small() const { return nets() + "/SMALL.NET"; }
  void press(int x, int y, int buttons) {
    editor_.XDRAW({x, y, buttons});
    editor_.XDRAW({x, y, 0});
  }
  std::int32_t line() const { return headNamed(LIN, "L1"); }
  ModelPoint point(std::int32_t h, int column) const {
    return {s_.doc.table.attr(h, column), s_.doc.table.attr(h, column + 1)};
  }
  // Live busbars of node B.
  std::vector<std::int32_t> busbarsOfB() const {
    std::vector<std::int32_t> out;
    s_.doc.table.forEachLiveElement([&](std::int32_t h) {
      if (s_.doc.table.typeOf(h) == BUS && s_.doc.table.name(h, 1) == "B") out.push_back(h);
    });
    return out;
  }

  SymbolTable symbols_;
  RecordingDevice device_{DeviceInfo{{800, 603}, {186, 140}, 109, 109}};
  EditorView view_{s_, symbols_};
  DrawingEditor editor_{view_};
  CommandRegistry registry_;
  std::vector<std::function<void()>> turns_;
  std::size_t turn_ = 0;
  int newDrawings_ = 0;
  int zooms_ = 0;
};

TEST_F(ImportArrangement, TheUserPlacesTheNodeThePositionsFileLeavesOpen) {
  turns_.push_back([this] {
    EXPECT_EQ(s_.status.arrangePrompt.trimmed(), "Position Node B");
    EXPECT_EQ(s_.edit.editMode, EDIT_INSERTING);
    EXPECT_TRUE(toolbarButtonPressed(s_.edit, 5));
    // Commands that change the drawing wait; zoom does not.
    ui_.queueAnswer(MessageAnswer::Ok);
    registry_.run(Command::Neudat);
    registry_.run(Command::Zoom2);
  });
  // A right click turns the busbar upright, a left click places it.
  turns_.push_back([this] { press(600, 450, kRightButton); });
  turns_.push_back([this] { press(600, 450, kLeftButton); });
  importDeck(small(), MessageAnswer::Yes);

  EXPECT_EQ(turn_, turns_.size());
  EXPECT_EQ(newDrawings_, 0);
  EXPECT_EQ(zooms_, 1);
  EXPECT_EQ(messages(), Strings{"The topological positioning is still running.\rThis command can be used again "
                                "once it has ended.\rEsc aborts the positioning."});
  // The positions file: the title, the sheet and A's busbar.
  EXPECT_EQ(s_.doc.plot.caption[0].trimmed(), "Small network");
  EXPECT_EQ(s_.view.sheetSize, 255);
  const std::int32_t l = line();
  EXPECT_EQ(point(l, 4), (ModelPoint{300, 300}));
  EXPECT_EQ(point(l, 6), (ModelPoint{600, 450}));
  const std::vector<std::int32_t> b = busbarsOfB();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(point(b[0], 6), (ModelPoint{600, 450}));
  EXPECT_EQ(s_.doc.table.attr(b[0], 3), 0);
  // Everything back as after any import.
  EXPECT_TRUE(s_.status.arrangePrompt.isBlank());
  EXPECT_EQ(s_.edit.placementWaitFlag, 0);
  EXPECT_EQ(s_.edit.editMode, EDIT_MODIFY);
  EXPECT_FALSE(st_.arranging || st_.arrangementRunning);
  EXPECT_TRUE(st_.busList.empty());
  EXPECT_EQ(s_.file.savedFlag, 0);
  EXPECT_EQ(s_.options.openDialogBox, 1);
  registry_.run(Command::Neudat);
  EXPECT_EQ(newDrawings_, 1);
}

TEST_F(ImportArrangement, ACancelledBusbarIsOfferedAgainAndEscAbortsTheWait) {
  bool cancelled = false;
  editor_.services().dataStep = [&](AppState& s, EditorView& v, const FieldRequest& r) {
    if (cancelled) return defaultDataStep(s, v, r, {});
    cancelled = true;
    cancelNewElement(v);
    finishDataStep(s);
    return -1;
  };
  turns_.push_back([this] { press(600, 450, kLeftButton); });
  turns_.push_back([this] {
    EXPECT_EQ(s_.status.arrangePrompt.trimmed(), "Position Node B");
    EXPECT_EQ(s_.edit.editMode, EDIT_INSERTING) << "the busbar is handed over again";
    ui_.queueAnswer(MessageAnswer::Yes);
    EXPECT_EQ(registry_.run(Command::Exitarrange), 1);
  });
  importDeck(small(), MessageAnswer::Yes);

  EXPECT_TRUE(cancelled);
  EXPECT_EQ(turn_, turns_.size());
  EXPECT_EQ(messages(), Strings{"Topologische Anordnung abbrechen?"});
  EXPECT_TRUE(busbarsOfB().empty()) << "neither the cancelled nor the unplaced busbar is kept";
  EXPECT_EQ(point(line(), 4), (ModelPoint{300, 300})) << "the end placed before stays";
  EXPECT_NE(point(line(), 6), (ModelPoint{600, 450}));
  EXPECT_TRUE(s_.status.arrangePrompt.isBlank());
  EXPECT_EQ(s_.edit.editMode, EDIT_MODIFY);
  EXPECT_FALSE(st_.arranging || st_.arrangementRunning);
}

// The user joins a node of the deck to another node while placing it: the
// editor asks whether the busbar takes the other node's name, and after
// Yes the deck's node is that node.  Dropped on a node of another voltage
// first, the join is refused, the busbar goes and the node is asked for
// again; dropped on a node of its own level, the generator of the deck's
// node takes a free slot of that busbar, the cards of the instrument
// transformers that the import macro keeps name that node, and the next
// export names the deck's node nowhere.
TEST_F(ImportArrangement, AJoinedNodeReachesTheMacroAndARefusedJoinPutsNoBusbarDown) {
  TypedDrawing d;
  d.add(BUS).name(1, 1, "K110").param(1, 1, "110.");
  d.add(BUS).name(1, 1, "K10").param(1, 1, "10.");
  d.add(BUS).name(1, 1, "K10X").param(1, 1, "10.");
  d.add(BUS).name(1, 1, "K10Y").param(1, 1, "10.");
  d.add(TRF).name(1, 1, "K110").name(1, 3, "T1").mid(1, "Yd").params(1, {"110.", "110.", "40.", ".5", "12."});
  d.name(2, 1, "K10").mid(2, "05").params(2, {"10.5", "10."});
  for (const auto& [node, name] : {std::pair{"K10", "G1"}, std::pair{"K10X", "G2"}}) {
    d.add(GEN).name(1, 1, node).name(1, 3, name).params(1, {"1.02", "", "40."});
    d.params(2, {"50.", "10.", "10.", ".8", "", "", "50."});
    d.param(3, 1, "6.").param(3, 3, ".003").param(3, 5, ".15");
    d.params(4, {".03", ".2", "1.", ".3", "2."}).params(5, {".03", ".2", "1.", ".3", "1.8"});
  }
  // A current and a voltage transformer at K10X, towards a load at K10Y.
  d.add(WDL).name(1, 1, "K10X").name(1, 2, "K10Y").name(1, 3, "CT1").code(1, "1");
  d.params(1, {"10.", "", "", "400.", "1.", ".1", ".2", "50."});
  d.name(2, 2, "VT2").name(2, 3, "VT2").param(2, 2, ".1");
  d.add(LOD).name(1, 1, "K10Y").name(1, 3, "LD1").params(1, {"5.", "2."});
  exportNetworkFile(d.state, nets() + "/RT.KVR");
  const std::string net = readBytes(nets() + "/RT.NET");
  ASSERT_NE(net.find("RK10X    CT1   .HCT1"), std::string::npos);
  ASSERT_NE(net.find("RK10X    VT2   .R"), std::string::npos);
  // The run files beside it, as a run leaves them.
  for (const char* file : {"CTL/RT.CTL", "DIS/RT.DIS", "PLOT/RT.PLO"}) {
    fs::create_directories((fs::path(nets()) / file).parent_path());
    if (!fs::exists(fs::path(nets()) / file)) writeBytes(fs::path(nets()) / file, "");
  }

  struct Silence : SoundPlayer {
    void play(Sound) override {}
  } silence;
  NodeConnection connection(s_, ui_, silence);
  editor_.services().connect = [&](AppState&, EditorView&) { return connection.connectCurrentElement(); };
  const ModelPoint k110{300, 300};
  const ModelPoint k10{300, 375};  // where the transformer puts K10's busbar
  std::vector<std::string> prompts;
  const auto place = [&](ModelPoint at) {
    turns_.push_back([this, &prompts, at] {
      prompts.emplace_back(s_.status.arrangePrompt.trimmed());
      press(at.x, at.y, kLeftButton);
    });
  };
  place(k110);
  place(k110);  // K10X onto K110's busbar: Yes, refused
  place(k10);   // then onto K10's: Yes, joined
  place({600, 600});
  ui_.queueOpenFile(nets() + "/RT.NET");
  ui_.queueAnswer(MessageAnswer::Yes);  // positioning
  ui_.queueAnswer(MessageAnswer::Yes);  // K110's name
  ui_.queueAnswer(MessageAnswer::Ok);   // the refusal
  ui_.queueAnswer(MessageAnswer::Yes);  // K10's name
  IMPORT(s_, st_, sv_);

  EXPECT_EQ(turn_, turns_.size());
  EXPECT_EQ(prompts, (Strings{"Position Node K110", "Position Node K10X", "Position Node K10X", "Position Node K10Y"}));
  const Strings shown = messages();
  ASSERT_EQ(shown.size(), 3u) << testing::PrintToString(shown);
  EXPECT_EQ(shown[0], "Different node names:\rOld:K10X     - New: K110    \rTake the new name?");
  EXPECT_EQ(shown[2], "Different node names:\rOld:K10X     - New: K10     \rTake the new name?");
  EXPECT_EQ(shown[1], "Node K10X (10 kV) cannot be joined to node K110 (110 kV):\rthe voltage levels differ.\r"
                      "Place node K10X again.");
  const ElementTable& t = s_.doc.table;
  // Only K110's busbar stands at K110's point.
  std::map<std::string, int> atK110;
  t.forEachLiveElement([&](std::int32_t h) {
    if (t.typeOf(h) == BUS && point(h, 6) == k110) ++atK110[std::string(t.name(h, 1).trimmed())];
  });
  EXPECT_EQ(atK110, (std::map<std::string, int>{{"K110", 1}}));
  // The generators of K10 at points of their own on K10's busbar.
  const std::int32_t g1 = headNamed(GEN, "G1");
  const std::int32_t g2 = headNamed(GEN, "G2");
  ASSERT_TRUE(g1 != 0 && g2 != 0);
  EXPECT_EQ(t.name(g2, 1), "K10");
  EXPECT_EQ(point(g2, 6).y, k10.y);
  std::set<std::pair<std::int32_t, std::int32_t>> terminals;
  for (const std::int32_t h : {g1, g2, headNamed(TRF, "T1")}) {
    const ModelPoint p = point(h, h == g1 || h == g2 ? 6 : 4);
    EXPECT_TRUE(terminals.insert({p.x, p.y}).second) << "row " << h << " lies on another element";
    bool onK10 = false;
    t.forEachLiveElement([&](std::int32_t b) {
      if (t.typeOf(b) == BUS && t.name(b, 1) == "K10" && point(b, 6) == p) onK10 = true;
    });
    EXPECT_TRUE(onK10) << "row " << h;
  }
  // The macro's cards name K10 where they named K10X.
  std::string macro;
  t.forEachLiveElement([&](std::int32_t h) {
    if (t.typeOf(h) == MAC) macro = std::string(t.param(h, 1).trimmed());
  });
  ASSERT_FALSE(macro.empty());
  const Strings kept = linesOf(macroFolder() / (macro + ".MAC"));
  EXPECT_NE(std::find(kept.begin(), kept.end(), "RK10     CT1   .HCT1             1.0E-6                  10."), kept.end())
      << testing::PrintToString(kept);
  for (const std::string& line : kept)
    if (!line.starts_with("$")) EXPECT_EQ(line.find("K10X"), std::string::npos) << line;

  // The next export names K10X in no card, and every node its cards name
  // at a generator or the transformer is a busbar's.
  exportNetworkFile(s_, nets() + "/RT.kvr");
  for (const std::string& line : linesOf(nets() + "/RT.NET"))
    if (!line.starts_with("$")) EXPECT_EQ(line.find("K10X"), std::string::npos) << line;
}

}  // namespace
}  // namespace kalviro
