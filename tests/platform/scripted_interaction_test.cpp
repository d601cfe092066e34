#include "platform/scripted_interaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace kalviro {
namespace {

using Kind = ScriptedInteraction::Kind;
using testing::HasSubstr;

TEST(ScriptedInteraction, AnswersInOrderAndRecordsEveryQuestion) {
  ScriptedInteraction ui;
  // The message boxes below take No, then Cancel, in the order queued, although a save and an open
  // dialog are asked between them.
  ui.queueAnswer(MessageAnswer::No);
  ui.queueAnswer(MessageAnswer::Cancel);
  ui.queueSaveFile(std::string("/tmp/NET.KVR"));
  ui.queueOpenFile(std::nullopt);
  const std::vector<FileFilter> filters = {{"*.KVR", "KALVIRO files"}, {"*.*", "All files"}};

  EXPECT_EQ(ui.messageBox("Save data", "Save?", MessageIcon::Question, MessageButtons::YesNo),
            MessageAnswer::No);
  // A queued save path comes back as a SaveFileChoice with its second field empty. The
  // std::nullopt queued for opening comes back as no file.
  EXPECT_EQ(ui.saveFileDialog("Save as", filters, "/tmp", "NEW.KVR"),
            (SaveFileChoice{"/tmp/NET.KVR", std::nullopt}));
  EXPECT_EQ(ui.openFileDialog("Open", filters, "", ""), std::nullopt);
  EXPECT_EQ(ui.messageBox("T", "Again?", MessageIcon::Exclamation, MessageButtons::YesNoCancel),
            MessageAnswer::Cancel);
  EXPECT_EQ(ui.pendingAnswers(), 0u);

  const auto& r = ui.records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].kind, Kind::Message);
  EXPECT_EQ(r[0].title, "Save data");
  EXPECT_EQ(r[0].text, "Save?");
  EXPECT_EQ(r[0].icon, MessageIcon::Question);
  EXPECT_EQ(r[0].buttons, MessageButtons::YesNo);
  EXPECT_EQ(r[1].kind, Kind::SaveFile);
  EXPECT_EQ(r[1].title, "Save as");
  EXPECT_EQ(r[1].filters, filters);
  EXPECT_EQ(r[1].startFolder, "/tmp");
  EXPECT_EQ(r[1].startFile, "NEW.KVR");
  EXPECT_EQ(r[2].kind, Kind::OpenFile);
  EXPECT_EQ(r[3].kind, Kind::Message);
  EXPECT_EQ(r[3].buttons, MessageButtons::YesNoCancel);
}

TEST(ScriptedInteraction, ElementDialogRunsTheUsersEditsBeforeReturning) {
  ScriptedInteraction ui;
  std::string name = "OLD";
  // The callback stands for the user's edits. It runs inside openElementDialog before the result
  // is returned, so name has already changed when the call comes back. The second queued dialog
  // has no callback.
  ui.queueElementDialog(DialogResult::Ok, [&] { name = "NEW"; });
  ui.queueElementDialog(DialogResult::Cancelled);

  const ElementField field{2, 7, ElementField::Param};
  EXPECT_EQ(ui.openElementDialog(40, field), DialogResult::Ok);
  EXPECT_EQ(name, "NEW");
  // A default-constructed ElementField is recorded as none, which the last check reads back.
  EXPECT_EQ(ui.openElementDialog(41, ElementField{}), DialogResult::Cancelled);

  ASSERT_EQ(ui.records().size(), 2u);
  EXPECT_EQ(ui.records()[0].kind, Kind::ElementDialog);
  EXPECT_EQ(ui.records()[0].headRow, 40);
  EXPECT_EQ(ui.records()[0].field, field);
  EXPECT_TRUE(ui.records()[1].field.isNone());
}

TEST(ScriptedInteraction, UnexpectedQuestionsThrowNamingTheQuestionAndAreRecorded) {
  const struct {
    const char* name;
    std::function<void(ScriptedInteraction&)> ask;
    std::string expected;
  } cases[] = {
      {"message",
       [](ScriptedInteraction& ui) {
         // Windows-1252 text: the message is readable UTF-8 with real line breaks.
         ui.messageBox("KALVIRO error", "Datei f\xFCr\rBearbeitung", MessageIcon::Stop, MessageButtons::Ok);
       },
       "Datei für\nBearbeitung"},
      {"open", [](ScriptedInteraction& ui) { ui.openFileDialog("Open KALVIRO file", {}, "", ""); },
       "open file dialog \"Open KALVIRO file\""},
      {"save", [](ScriptedInteraction& ui) { ui.saveFileDialog("Save KALVIRO file as", {}, "", ""); },
       "save file dialog \"Save KALVIRO file as\""},
      {"element",
       [](ScriptedInteraction& ui) {
         ui.openElementDialog(17, {1, 3, ElementField::Name});
       },
       "head row 17"},
  };
  // Each case uses a fresh object with nothing queued, so the question must throw. The record
  // count of 1 shows the question is logged even though it finds no answer.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedInteraction ui;
    try {
      c.ask(ui);
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.expected));
    }
    EXPECT_EQ(ui.records().size(), 1u);
  }
}

TEST(ScriptedInteraction, AnswerTheBoxCannotGiveIsAnError) {
  const struct {
    MessageButtons buttons;
    MessageAnswer answer;
    bool possible;
  } cases[] = {
      {MessageButtons::Ok, MessageAnswer::Ok, true},
      {MessageButtons::Ok, MessageAnswer::Cancel, false},
      {MessageButtons::YesNo, MessageAnswer::No, true},
      {MessageButtons::YesNo, MessageAnswer::Cancel, false},
      {MessageButtons::YesNoCancel, MessageAnswer::Cancel, true},
      {MessageButtons::YesNoCancel, MessageAnswer::Ok, false},
      {MessageButtons::OkCancel, MessageAnswer::Cancel, true},
      {MessageButtons::OkCancel, MessageAnswer::Yes, false},
  };
  // An answer passes only if the box offers it: Ok rejects Cancel, YesNo gives No but not Cancel,
  // YesNoCancel rejects Ok, and OkCancel rejects Yes.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.buttons) << "/" << int(c.answer));
    ScriptedInteraction ui;
    ui.queueAnswer(c.answer);
    if (c.possible) {
      EXPECT_EQ(ui.messageBox("T", "Q", MessageIcon::None, c.buttons), c.answer);
    } else {
      EXPECT_THROW(ui.messageBox("T", "Q", MessageIcon::None, c.buttons), std::logic_error);
    }
  }
}

TEST(ScriptedInteraction, KindsHaveSeparateQueuesAndLeftoversAreCounted) {
  ScriptedInteraction ui;
  ui.queueOpenFile(std::string("/a"));
  ui.queueElementDialog(DialogResult::Ok);
  // An open-file answer does not answer a save dialog.
  EXPECT_THROW(ui.saveFileDialog("Save", {}, "", ""), std::logic_error);
  // The failed save question used up nothing: the open-file and element-dialog answers are both
  // still counted.
  EXPECT_EQ(ui.pendingAnswers(), 2u);
}

}  // namespace
}  // namespace kalviro
