/*
 * Tests CHECKREADONLY, which runs before a file is saved and looks only at whether the file's
 * owner may write it. If the owner may write, or there is no regular file, it returns 0 without
 * asking. Otherwise it asks a Yes/No question. On Yes it adds the owner write bit and returns 0;
 * on No it leaves the file and returns 1. The question takes its wording from the save texts of
 * UiTexts and shows only the file name, in Windows-1252. Only the owner or the administrator is
 * asked; any other user gets 0 with no question.
 */
#include "core/files/write_protection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/fault_injection.h"
#include "support/temp_dir.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using fs::perms;

// Each test has its own temporary folder; makeFile writes a file there and then sets its
// permission bits exactly to p.
class CheckReadOnly : public testing::Test {
 protected:
  std::string makeFile(const std::string& name, perms p) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "content";
    fs::permissions(path, p);
    return path.string();
  }
  static perms permsOf(const std::string& path) { return fs::status(path).permissions(); }

  testing_support::TempDir tmp_;
  fs::path dir_ = tmp_.path();
  ScriptedInteraction ui_;
  UiTexts texts_ = UiTexts::english();
};

TEST_F(CheckReadOnly, AsksOnlyWhenTheOwnerMayNotWriteAndActsOnTheAnswer) {
  const perms r = perms::owner_read | perms::group_read | perms::others_read;  // 0444
  const struct {
    const char* name;
    perms before;
    std::optional<MessageAnswer> answer;  // nothing: no question expected
    int result;
    perms after;
  } cases[] = {
      {"writable", r | perms::owner_write, std::nullopt, 0, r | perms::owner_write},
      {"owner write only", perms::owner_write, std::nullopt, 0, perms::owner_write},
      {"read-only, remove", r, MessageAnswer::Yes, 0, r | perms::owner_write},
      {"read-only, keep", r, MessageAnswer::No, 1, r},
      // Others may write, the owner may not: still protected.
      {"group writable", r | perms::group_write, MessageAnswer::No, 1, r | perms::group_write},
      {"executable, remove", r | perms::owner_exec | perms::group_exec, MessageAnswer::Yes, 0,
       r | perms::owner_write | perms::owner_exec | perms::group_exec},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh ScriptedInteraction for each case makes the counts of records and pending answers
    // belong to that case alone.
    ScriptedInteraction ui;
    const std::string path = makeFile(std::string(c.name) + ".KVR", c.before);
    if (c.answer) ui.queueAnswer(*c.answer);

    EXPECT_EQ(CHECKREADONLY(path, ui, texts_), c.result);
    EXPECT_EQ(ui.records().size(), c.answer ? 1u : 0u);
    EXPECT_EQ(ui.pendingAnswers(), 0u);
    // Yes adds only owner_write and keeps every other bit, including the exec bits.
    EXPECT_EQ(permsOf(path), c.after);
  }
}

TEST_F(CheckReadOnly, QuestionNamesTheFileInTheSaveTexts) {
  const std::string path = makeFile("PLAN.KVR", perms::owner_read);
  ui_.queueAnswer(MessageAnswer::No);
  CHECKREADONLY(path, ui_, texts_);

  ASSERT_EQ(ui_.records().size(), 1u);
  const auto& q = ui_.records()[0];
  EXPECT_EQ(q.title, "Save data");
  EXPECT_EQ(q.text,
            "Error on writing to file PLAN.KVR\r\rFile is write-protected!\r\rRemove write protection?");
  EXPECT_EQ(q.icon, MessageIcon::Question);
  EXPECT_EQ(q.buttons, MessageButtons::YesNo);
}

TEST_F(CheckReadOnly, FileNameIsShownInWindows1252) {
  // "Müller-Łódź.KVR" in UTF-8 on disk; the message text is Windows-1252.
  const std::string path = makeFile(
      "M\xC3\xBCller-\xC5\x81\xC3\xB3"
      "d\xC5\xBA.KVR",
      perms::owner_read);
  ui_.queueAnswer(MessageAnswer::No);
  CHECKREADONLY(path, ui_, texts_);
  ASSERT_EQ(ui_.records().size(), 1u);
  // ü and ó map to their single Windows-1252 bytes, while Ł and ź, which Windows-1252 lacks,
  // become question marks.
  EXPECT_NE(ui_.records()[0].text.find(" M\xFCller-?\xF3"
                                       "d?.KVR\r"),
            std::string::npos);
}

TEST_F(CheckReadOnly, TrailingBlanksOfTheTextTableAreNotShown) {
  // Entry 5 of the save messages is the question's lead text; its trailing blanks are cut and a
  // single blank is put before the file name.
  texts_.saveMessages.texts[5] = "Cannot write   ";
  const std::string path = makeFile("A.KVR", perms::owner_read);
  ui_.queueAnswer(MessageAnswer::No);
  CHECKREADONLY(path, ui_, texts_);
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].text.substr(0, 19), "Cannot write A.KVR\r");
}

// Only who can lift a protection is asked: the owner, or the
// administrator.  Anyone else gets no question; the write that follows is
// refused as any write to that file would be.
TEST_F(CheckReadOnly, OnlyWhoCanLiftTheProtectionIsAsked) {
  // Changing a file's owner and switching users need the administrator, so the test is skipped for
  // anyone else.
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: run as the administrator";
  // The folder is opened to all so that the other user can reach both files.
  fs::permissions(dir_, perms::all);
  const perms r = perms::owner_read | perms::group_read | perms::others_read;
  const std::string theirs = makeFile("THEIRS.KVR", r);
  // THEIRS now belongs to the other user, while MINE stays the administrator's.
  ASSERT_EQ(::chown(theirs.c_str(), testing_support::kOtherUser, testing_support::kOtherUser), 0);
  const std::string mine = makeFile("MINE.KVR", r);  // the administrator's

  // The administrator may lift anyone's protection.
  ui_.queueAnswer(MessageAnswer::Yes);
  EXPECT_EQ(CHECKREADONLY(theirs, ui_, texts_), 0);
  EXPECT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(permsOf(theirs), r | perms::owner_write);
  fs::permissions(theirs, r);

  // As the other user, MINE is someone else's file, so it must pass with 0 and no question; THEIRS
  // is that user's own file, so it must be asked about and give 1 on No. The codes 2 to 4 show
  // which step failed.
  const int status = testing_support::inChildProcess([&] {
    if (!testing_support::becomeOtherUser()) return 2;
    ScriptedInteraction asksNothing;  // any question throws
    if (CHECKREADONLY(mine, asksNothing, texts_) != 0) return 3;
    ScriptedInteraction owner;
    owner.queueAnswer(MessageAnswer::No);
    if (CHECKREADONLY(theirs, owner, texts_) != 1 || owner.records().size() != 1) return 4;
    return 0;
  });
  EXPECT_TRUE(testing_support::exitedWith(status, 0)) << status;
  // Nobody lifted the protection on MINE.
  EXPECT_EQ(permsOf(mine), r);
}

TEST_F(CheckReadOnly, NothingToAskWhenThereIsNoRegularFile) {
  // ScriptedInteraction throws on any question.
  EXPECT_EQ(CHECKREADONLY((dir_ / "missing.KVR").string(), ui_, texts_), 0);
  EXPECT_EQ(CHECKREADONLY((dir_ / "no-folder" / "x.KVR").string(), ui_, texts_), 0);
  EXPECT_EQ(CHECKREADONLY("", ui_, texts_), 0);
  const fs::path folder = dir_ / "sub";
  fs::create_directory(folder);
  fs::permissions(folder, perms::owner_read | perms::owner_exec);
  // A folder without owner write is not a regular file, so it passes without a question, as do the
  // missing file, the missing folder and the empty path.
  EXPECT_EQ(CHECKREADONLY(folder.string(), ui_, texts_), 0);
  EXPECT_TRUE(ui_.records().empty());
}

}  // namespace
}  // namespace kalviro
