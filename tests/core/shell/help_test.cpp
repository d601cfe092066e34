/*
 * Tests the help commands and helpDocumentName using a recording HelpService fake and a
 * ScriptedInteraction that captures the message boxes shown. Each fixture test builds an AppState
 * whose programFolder is a fresh temporary directory and whose helpFile names an .HLP file there.
 * It then installs HTML documents into that directory. Finally it checks either which viewer
 * requests were made, with which document path, or which message title, text and icon the user
 * saw. Tests queue one Ok answer for each message they expect.
 */
#include "core/shell/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scripted_interaction.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Records what it was asked to show; answers `shows`.
class FakeHelp : public HelpService {
 public:
  // One recorded viewer request: which service method ran, the document it got (empty for help on
  // help), and the topic (0 except for showTopic).
  struct Call {
    std::string what;
    fs::path file;
    int topic = 0;
  };
  // Returned by every recorded request; tests set it to false to see how the commands react when
  // the viewer fails.
  bool shows = true;
  // Kept in call order, so tests can check the sequence of requests by index.
  std::vector<Call> calls;

  bool showContents(const fs::path& f) override { return record("contents", f, 0); }
  bool showTopic(const fs::path& f, int topic) override { return record("topic", f, topic); }
  bool search(const fs::path& f) override { return record("search", f, 0); }
  bool helpOnHelp() override { return record("help on help", {}, 0); }

 private:
  // Shared by all four overrides: it appends the request and answers with the current value of
  // shows, so a test can flip shows between calls.
  bool record(std::string what, fs::path f, int topic) {
    calls.push_back({std::move(what), std::move(f), topic});
    return shows;
  }
};

class Help : public ::testing::Test {
 protected:
  // programFolder gets a trailing slash, which is also how the not-found messages quote the
  // folder. helpFile is that folder plus helpName, and language defaults to 0.
  AppState stateWithHelp(const std::string& helpName, std::int32_t language = 0) {
    AppState s;
    s.currentLanguage = language;
    s.programFolder = dir.path().string() + "/";
    s.helpFile = s.programFolder + helpName;
    return s;
  }
  // The name is written exactly as given, letter case included, because the lookup tests depend on
  // case-insensitive matching.
  void install(const std::string& name) { std::ofstream(dir.path() / name) << "<html></html>"; }

  TempDir dir;
  FakeHelp help;
  ScriptedInteraction ui;
};

// The directory and extension are dropped and ".html" appended, so "/opt/v1.2/HELP", with its only
// dot in the directory, still gives "HELP.html". A path that is empty or ends in a slash has no
// base name and yields an empty string.
TEST(HelpDocumentName, BaseNameWithHtmlExtension) {
  EXPECT_EQ(helpDocumentName("/opt/kalviro/KALVRO_E.HLP"), "KALVRO_E.html");
  EXPECT_EQ(helpDocumentName("KALVRO_G.HLP"), "KALVRO_G.html");
  EXPECT_EQ(helpDocumentName("/opt/v1.2/HELP"), "HELP.html");
  EXPECT_EQ(helpDocumentName(""), "");
  EXPECT_EQ(helpDocumentName("/opt/kalviro/"), "");
}

// The installed name differs in case from the .HLP name in both stem and extension. All three
// commands must therefore find it case-insensitively and hand the on-disk path to the viewer. No
// message appears when the viewer succeeds.
TEST_F(Help, ContentsSearchAndTopicsOpenTheDocumentFoundInAnyCase) {
  install("kalvro_g.HTML");
  const AppState state = stateWithHelp("KALVRO_G.HLP", 1);

  HELP_CONTENTS(state, help, ui);
  HELP_SEARCH(state, help, ui);
  HELP_TOPIC(state, help, ui, 1102);

  const fs::path doc = dir.path() / "kalvro_g.HTML";
  ASSERT_EQ(help.calls.size(), 3u);
  EXPECT_EQ(help.calls[0].what, "contents");
  EXPECT_EQ(help.calls[1].what, "search");
  EXPECT_EQ(help.calls[2].what, "topic");
  EXPECT_EQ(help.calls[2].topic, 1102);
  for (const auto& c : help.calls) EXPECT_EQ(c.file, doc);
  EXPECT_TRUE(ui.records().empty());
}

// First call: both documents exist and the one derived from helpFile is opened. After that one is
// removed, the same call falls back to the _E document and keeps topic 60.
TEST_F(Help, TheLanguagesDocumentIsTakenAndTheEnglishOneWhereItHasNone) {
  install("KALVRO_E.html");
  install("KALVRO_G.html");
  HELP_TOPIC(stateWithHelp("KALVRO_G.HLP", 1), help, ui, 60);
  fs::remove(dir.path() / "KALVRO_G.html");
  HELP_TOPIC(stateWithHelp("KALVRO_G.HLP", 1), help, ui, 60);

  ASSERT_EQ(help.calls.size(), 2u);
  EXPECT_EQ(help.calls[0].file, dir.path() / "KALVRO_G.html");
  EXPECT_EQ(help.calls[1].file, dir.path() / "KALVRO_E.html");
  EXPECT_EQ(help.calls[1].topic, 60);
  EXPECT_TRUE(ui.records().empty());
}

// A directory with the expected name is not taken as a document, so both commands show the
// information message and never reach the viewer. The table also checks that language 3 uses the
// English title and text, and that \r separates the headline from the detail line.
TEST_F(Help, MissingDocumentSaysNoHelpFileIsInstalled) {
  fs::create_directory(dir.path() / "KALVRO_E.html");  // a folder is no document
  const std::string folder = dir.path().string() + "/";
  const struct {
    std::int32_t language;
    const char* title;
    std::string text;
  } cases[] = {
      {0, "Help", "No help file is installed.\rKALVRO_E.html was not found in " + folder + "."},
      {1, "Hilfe", "Es ist keine Hilfedatei installiert.\rKALVRO_E.html wurde in " + folder + " nicht gefunden."},
      {2, "Aide", "Aucun fichier d'aide n'est install\xE9.\rKALVRO_E.html est introuvable dans " + folder + "."},
      {3, "Help", "No help file is installed.\rKALVRO_E.html was not found in " + folder + "."},
  };
  for (const auto& c : cases) {
    // Tags failures with the language so a failing table row can be found.
    SCOPED_TRACE(c.language);
    const AppState state = stateWithHelp("KALVRO_E.HLP", c.language);
    ScriptedInteraction asked;
    // One answer for each of the two commands below, since each shows its own message.
    asked.queueAnswer(MessageAnswer::Ok);
    asked.queueAnswer(MessageAnswer::Ok);
    HELP_CONTENTS(state, help, asked);
    HELP_TOPIC(state, help, asked, 7);
    EXPECT_TRUE(help.calls.empty());
    ASSERT_EQ(asked.records().size(), 2u);
    for (const auto& r : asked.records()) {
      EXPECT_EQ(r.title, c.title);
      EXPECT_EQ(r.text, c.text);
      EXPECT_EQ(r.icon, MessageIcon::Information);
    }
  }
}

// With a default AppState no document name can be derived, so the message is the headline alone. A
// helpFile without a folder part is looked up in the current folder, and the detail line says so
// instead of quoting a path.
TEST_F(Help, NoHelpFileSetOrNoFolderStillSaysSo) {
  AppState state;
  ui.queueAnswer(MessageAnswer::Ok);
  HELP_SEARCH(state, help, ui);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].text, "No help file is installed.");

  state.helpFile = "KALVRO_E_NOT_HERE.HLP";  // no folder: the current folder
  ui.queueAnswer(MessageAnswer::Ok);
  HELP_CONTENTS(state, help, ui);
  ASSERT_EQ(ui.records().size(), 2u);
  EXPECT_EQ(ui.records()[1].text,
            "No help file is installed.\rKALVRO_E_NOT_HERE.html was not found in the current folder.");
  EXPECT_TRUE(help.calls.empty());
}

// The document exists but the viewer fails, so an exclamation message quoting the full document
// path is shown, in German for language 1.
TEST_F(Help, DocumentTheViewerCannotShowIsReported) {
  install("KALVRO_E.html");
  const AppState state = stateWithHelp("KALVRO_E.HLP", 1);
  help.shows = false;
  ui.queueAnswer(MessageAnswer::Ok);
  HELP_TOPIC(state, help, ui, 3);
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].text,
            "Die Hilfedatei " + (dir.path() / "KALVRO_E.html").string() + " konnte nicht ge\xF6" "ffnet werden.");
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Exclamation);
}

// With the fake failing, each language shows its own not-available text. With shows true, no
// message appears, so the message depends on the service's result.
TEST_F(Help, HelpOnHelpSaysItDoesNotExistHere) {
  const struct {
    std::int32_t language;
    const char* text;
  } cases[] = {
      {0, "Help on the help program does not exist on this platform."},
      {1, "Eine Hilfe zum Hilfeprogramm gibt es auf dieser Plattform nicht."},
      {2, "L'aide sur l'utilisation de l'aide n'existe pas sur cette plate-forme."},
  };
  help.shows = false;
  for (const auto& c : cases) {
    const AppState state = stateWithHelp("KALVRO_E.HLP", c.language);
    ScriptedInteraction asked;
    asked.queueAnswer(MessageAnswer::Ok);
    HELP_ON_HELP(state, help, asked);
    ASSERT_EQ(asked.records().size(), 1u);
    EXPECT_EQ(asked.records()[0].text, c.text);
  }

  // A service that has such help shows it and nothing is said.
  help.shows = true;
  const AppState state = stateWithHelp("KALVRO_E.HLP");
  HELP_ON_HELP(state, help, ui);
  EXPECT_TRUE(ui.records().empty());
}

}  // namespace
}  // namespace kalviro
