/*
 * Tests makeFolder and makeRunFolder. makeFolder returns an empty string when the folder exists or
 * was made, and otherwise the system's reason text. makeRunFolder shows one Stop message when it
 * fails and then returns false. That message has its title and wording in the chosen UiTexts
 * language and joins four parts with carriage returns: the lead text, the folder path, the failure
 * clause and the reason. A ScriptedInteraction records each message so its title, text and icon
 * can be compared.
 */
#include "core/files/run_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// A folder that is there stays, a missing one is made; one that cannot be
// made gives the system's reason and leaves what is in its place.
TEST(RunFolder, IsMadeWhenMissingOrTellsWhyNot) {
  testing_support::TempDir tmp;
  const fs::path there = tmp.path() / "CTL";
  fs::create_directory(there);
  testing_support::writeBytes(there / "keep", "x");
  // A plain file named DIS makes creation fail with "File exists"; its bytes are checked at the
  // end to show it was left as it was.
  testing_support::writeBytes(tmp.path() / "DIS", "a file in its place");
  const struct {
    fs::path folder;
    std::string reason;
  } cases[] = {
      {there, ""},
      {tmp.path() / "PLOT", ""},
      {tmp.path() / "DIS", "File exists"},
      {tmp.path() / "gone" / "MACRO", "No such file or directory"},
  };
  // MACRO fails because its parent folder "gone" is absent, so makeFolder makes only the last
  // level of a path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    EXPECT_EQ(makeFolder(c.folder), c.reason);
    // The folder counts as made exactly when no reason came back.
    EXPECT_EQ(fs::is_directory(c.folder), c.reason.empty());
  }
  EXPECT_TRUE(fs::exists(there / "keep"));
  EXPECT_EQ(testing_support::readBytes(tmp.path() / "DIS"), "a file in its place");
}

TEST(RunFolder, TheMessageNamesTheFolderAndTheReasonInTheInterfaceLanguage) {
  testing_support::TempDir tmp;
  // PLOT is a file here, so each language's makeRunFolder call on it fails and must show its
  // message.
  testing_support::writeBytes(tmp.path() / "PLOT", "x");
  const std::string folder = (tmp.path() / "PLOT").string();
  const struct {
    UiTexts texts;
    std::string title;
    std::string text;
  } cases[] = {
      {UiTexts::english(), "Save data", "The folder\r" + folder + "\rcould not be created:\rFile exists"},
      {UiTexts::german(), "Datensicherung", "Der Ordner\r" + folder + "\rkonnte nicht angelegt werden:\rFile exists"},
      {UiTexts::french(), "Sauvegarder donn\xE9" "es",
       "Le r\xE9pertoire\r" + folder + "\rn'a pas pu \xEAtre cr\xE9\xE9 :\rFile exists"},
  };
  for (const auto& c : cases) {
    ScriptedInteraction ui;
    // The single Ok answer is consumed by the one Stop message that the failing call shows.
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(makeRunFolder(folder, ui, c.texts));
    ASSERT_EQ(ui.records().size(), 1u);
    EXPECT_EQ(ui.records()[0].title, c.title);
    EXPECT_EQ(ui.records()[0].text, c.text);
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  }
  ScriptedInteraction quiet;
  // CTL is missing but can be made, so makeRunFolder returns true without any message.
  EXPECT_TRUE(makeRunFolder(tmp.path() / "CTL", quiet, UiTexts::english()));
  EXPECT_TRUE(quiet.records().empty());
}

}  // namespace
}  // namespace kalviro
