/*
 * Tests the language settings. READ_STRINGS picks the help file and text set from currentLanguage.
 * NEWLANGUAGE shows one stop notice worded in the language in effect. chooseLanguage records only
 * the language for the next start. setLanguageChecks marks exactly one of five slots. Codes 0 to 4
 * are known; the unknown codes 5, 7, -1 and -3 are treated as English wherever they are tried.
 */
#include "core/settings/languages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

// The folder ends in a slash because the help path is built by plain concatenation, kFolder + file
// name.
const std::string kFolder = "/opt/kalviro/";

// "Cancel" is worded differently in each language, so it tells which set
// was filled.
TEST(ReadStrings, PicksHelpFileAndTextsOfTheLanguageInEffect) {
  // Only code 1 gets the German help file; codes 2 to 4 have their own texts but share the English
  // help file.
  const struct {
    std::int32_t code;
    const char* helpFile;
    const char* cancel;
  } cases[] = {
      {0, "KALVRO_E.HLP", "Cancel"},  {1, "KALVRO_G.HLP", "Abbruch"}, {2, "KALVRO_E.HLP", "Annuler"},
      {3, "KALVRO_E.HLP", "Cancelar"}, {4, "KALVRO_E.HLP", "Anuluj"},  {5, "KALVRO_E.HLP", "Cancel"},
      {7, "KALVRO_E.HLP", "Cancel"},  {-1, "KALVRO_E.HLP", "Cancel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // A fresh state for each case, so no texts or help path carry over from the previous code.
    AppState state;
    state.programFolder = kFolder;
    state.currentLanguage = c.code;
    // Both fields hold the same code, so the check below also proves READ_STRINGS leaves the
    // next-start choice alone.
    state.nextStartLanguage = c.code;

    READ_STRINGS(state);

    EXPECT_EQ(state.helpFile, kFolder + c.helpFile);
    EXPECT_EQ(state.texts.common(1), c.cancel);
    // An unknown code acts as English but is kept, to be written back.
    EXPECT_EQ(state.currentLanguage, c.code);
    EXPECT_EQ(state.nextStartLanguage, c.code);
  }
}

TEST(ReadStrings, KeepsTheWholeHelpPathBehindALongProgramFolder) {
  AppState state;
  // 240 characters plus two slashes give a 242-character folder; with the 12-character file name
  // the expected help path is 254 characters and must come back uncut.
  state.programFolder = "/" + std::string(240, 'k') + "/";
  state.currentLanguage = 1;
  READ_STRINGS(state);
  EXPECT_EQ(state.helpFile, state.programFolder + "KALVRO_G.HLP");
}

TEST(NewLanguage, SpeaksTheLanguageInEffect) {
  const std::string english = "The change takes place after\ra restart of KALVIRO!";
  // Only codes 0 to 2 have their own wording; 3, 4 and the unknown 7 fall back to the English
  // title and text, whose lines are split by "\r".
  const struct {
    std::int32_t current;
    std::string title;
    std::string text;
  } cases[] = {
      {0, "New language", english},
      {1, "Neue Sprache", "Die \xC4nderung wird erst nach\reinem Neustart von KALVIRO wirksam!"},
      {2, "Nouveau langage", "Le changement s'\xE9" "ffectue apr\xE8s\rle red\xE9marrage de KALVIRO!"},
      {3, "New language", english},
      {4, "New language", english},
      {7, "New language", english},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    AppState state;
    state.currentLanguage = c.current;
    ScriptedInteraction ui;
    // One OK answer for the one notice; the ASSERT below stops the case before records()[0] is
    // read if no notice appeared.
    ui.queueAnswer(MessageAnswer::Ok);

    NEWLANGUAGE(state, ui);

    ASSERT_EQ(ui.records().size(), 1u);
    const auto& q = ui.records()[0];
    EXPECT_EQ(q.title, c.title);
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.icon, MessageIcon::Stop);
    EXPECT_EQ(q.buttons, MessageButtons::Ok);
    EXPECT_LE(q.title.size(), 30u);
  }
}

// SetUp runs setLanguageChecks and READ_STRINGS for German, so marks, texts and help path all
// match code 1 before any choice and can be checked for staying that way.
class ChooseLanguage : public testing::Test {
 protected:
  // A run started in German.
  void SetUp() override {
    state_.programFolder = kFolder;
    state_.currentLanguage = 1;
    state_.nextStartLanguage = 1;
    setLanguageChecks(state_.options, 1);
    READ_STRINGS(state_);
  }

  // Queues the OK for the notice chooseLanguage shows, expects it to return 2 and hands back what
  // it stored for the next start.
  std::int32_t choose(std::int32_t code) {
    ui_.queueAnswer(MessageAnswer::Ok);
    const int result = chooseLanguage(state_, code, ui_);
    EXPECT_EQ(result, 2);
    return state_.nextStartLanguage;
  }

  AppState state_;
  ScriptedInteraction ui_;
};

TEST_F(ChooseLanguage, RecordsTheNextStartAndChangesNothingOfThisRun) {
  // A copy of the texts taken before the choice, compared group by group at the end.
  const UiTexts before = state_.texts;

  EXPECT_EQ(choose(2), 2);

  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "Neue Sprache");
  EXPECT_EQ(state_.currentLanguage, 1);
  EXPECT_EQ(state_.options.languageMarks, (std::array<std::int32_t, 5>{0, 1, 0, 0, 0}));
  EXPECT_EQ(state_.helpFile, kFolder + "KALVRO_G.HLP");
  // kUiTextGroups holds member pointers, so .* reaches each text group in both the live texts and
  // the copy.
  for (const auto group : kUiTextGroups) EXPECT_EQ((state_.texts.*group).texts, (before.*group).texts);
}

TEST_F(ChooseLanguage, TheLastChoiceWins) {
  choose(4);
  EXPECT_EQ(choose(0), 0);
  EXPECT_EQ(ui_.records().size(), 2u);
  // Each choice shows its own notice, and both queued OK answers are used up.
  EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

TEST(LanguageChecks, MarkOnlyTheLanguageInEffect) {
  const struct {
    std::int32_t code;
    std::array<std::int32_t, 5> marks;
  } cases[] = {
      {0, {1, 0, 0, 0, 0}}, {1, {0, 1, 0, 0, 0}}, {2, {0, 0, 1, 0, 0}}, {3, {0, 0, 0, 1, 0}},
      {4, {0, 0, 0, 0, 1}}, {5, {1, 0, 0, 0, 0}}, {7, {1, 0, 0, 0, 0}}, {-3, {1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    OptionFlags options;
    // Every slot starts at 1, so the test proves the call clears the other slots rather than only
    // setting one.
    options.languageMarks = {1, 1, 1, 1, 1};
    setLanguageChecks(options, c.code);
    EXPECT_EQ(options.languageMarks, c.marks) << c.code;
  }
}

}  // namespace
}  // namespace kalviro
