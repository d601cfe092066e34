/*
 * Exercises LineSink, which gathers output lines in memory and writes them to one file only when
 * commit is called. Each test builds lines through line, comment, ruler and card, sometimes with a
 * marker set, then checks content, lines or the bytes on disk. Commit and checkWriteProtection
 * report through a ScriptedInteraction, so the tests queue exactly the answers the expected boxes
 * need and count the boxes shown. A failed or refused commit must leave any earlier file
 * unchanged, and a base folder given to the constructor makes links on the way from it count as
 * refusals.
 */
#include "core/files/line_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

using testing_support::readBytes;
using testing_support::writeBytes;

class LineSinkTest : public testing::Test {
 protected:
  // Writes the content and leaves the file readable by its owner only, the state that both the
  // write-protection question and the refused commit are about.
  fs::path protectedFile(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    writeBytes(path, content);
    fs::permissions(path, fs::perms::owner_read);
    return path;
  }

  testing_support::TempDir tmp_;
  // Initialised from tmp_, so it relies on tmp_ being declared, and therefore constructed, before
  // it.
  fs::path dir_ = tmp_.path();
  ScriptedInteraction ui_;  // any question nobody queued an answer for fails
  UiTexts texts_ = UiTexts::english();
};

TEST_F(LineSinkTest, CollectsLinesAsGivenEachEndedWithCrLf) {
  LineSink sink((dir_ / "grid.NET").string());
  sink.line("****");
  sink.comment(" Netzdaten \xC4nderung ");  // Windows-1252 bytes, trailing blank kept
  sink.ruler();
  sink.card(InputCard("S").name(1, "BUS1"));
  // An empty comment gives a bare "$" with no trailing blank, while line("") below gives a line
  // with nothing on it at all.
  sink.comment("");
  sink.line("");
  sink.line("ENDE");

  // The card puts name field 1 at column 6, so "S" is followed by four blanks and then "BUS1".
  const std::string expected = std::string("****\r\n") + "$ Netzdaten \xC4nderung \r\n" + std::string(kRulerLine) +
                               "\r\n" + "S    BUS1\r\n" + "$\r\n" + "\r\n" + "ENDE\r\n";
  EXPECT_EQ(sink.content(), expected);
  EXPECT_EQ(sink.lineCount(), 7u);
  // lines() yields each line without its CR LF, one view per call that added a line.
  const std::vector<std::string_view> lines = sink.lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "$ Netzdaten \xC4nderung ");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "ENDE");
}

TEST_F(LineSinkTest, MarkerFillsEveryLineToColumn80UntilItIsTakenAway) {
  LineSink sink((dir_ / "grid.PLO").string());
  // While a marker is set, each line is padded with blanks to 80 columns and the marker follows:
  // "$ Plot Figure Title" is 19 characters, so 61 blanks are added.
  sink.setMarker(kPlotTitleMarker);
  sink.line("$ Plot Figure Title");
  sink.line("E        NEWFORM");
  sink.setMarker(kPlotDescriptionMarker);
  sink.ruler();
  // The channel fills columns 78 to 80, "U" plus 76 blanks, so the marker follows it with no
  // padding.
  sink.card(PlotCard("U").channel("020"));
  // An empty marker ends the padding, and END is written as given.
  sink.setMarker("");
  sink.line("END");

  const std::vector<std::string_view> lines = sink.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "$ Plot Figure Title" + std::string(61, ' ') + "<04");
  EXPECT_EQ(lines[1], "E        NEWFORM" + std::string(64, ' ') + "<04");
  EXPECT_EQ(lines[2], std::string(kRulerLine) + "<05");
  EXPECT_EQ(lines[3], "U" + std::string(76, ' ') + "020<05");
  EXPECT_EQ(lines[4], "END");
}

TEST_F(LineSinkTest, CommitWritesTheBytesAndReplacesAnOldFile) {
  const fs::path path = dir_ / "grid.NET";
  // The old content is longer than the new, so an equal read-back proves the file was replaced
  // rather than overwritten in place.
  writeBytes(path, "old content that is longer than the new one\r\n");
  LineSink sink(path.string());
  sink.line("****");
  sink.card(InputCard("E"));

  EXPECT_TRUE(sink.commit(ui_, texts_));
  EXPECT_EQ(readBytes(path), "****\r\nE\r\n");
  EXPECT_TRUE(sink.error().empty());
  EXPECT_TRUE(ui_.records().empty());

  // Committing a sink with no lines still creates the file, zero bytes long.
  LineSink empty((dir_ / "empty.DIS").string());
  EXPECT_TRUE(empty.commit(ui_, texts_));
  EXPECT_TRUE(fs::exists(dir_ / "empty.DIS"));
  EXPECT_EQ(fs::file_size(dir_ / "empty.DIS"), 0u);
}

TEST_F(LineSinkTest, EveryWriteFailureIsShownOnceAndKeepsTheOldFile) {
  const fs::path existing = dir_ / "grid.NET";
  writeBytes(existing, "previous run\r\n");
  const struct {
    const char* name;
    fs::path path;
    FileReplaceOptions replace;
    const char* reason;
  } cases[] = {
      {"disk full", existing, testing_support::diskFullAfter(10), "No space left on device"},
      {"disk full, named temporary", existing, testing_support::diskFullAfter(0, false), "No space left on device"},
      {"folder missing", dir_ / "CTL" / "grid.CTL", {}, "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh interaction per case with one Ok queued; a second box would find no answer and fail
    // the case.
    ScriptedInteraction ui;
    ui.queueAnswer(MessageAnswer::Ok);
    LineSink sink(c.path.string());
    // A hundred cards give the write enough bytes for the injected fault to strike before it ends.
    for (int i = 0; i < 100; ++i) sink.card(InputCard("R").name(1, "N" + std::to_string(i)));

    EXPECT_FALSE(sink.commit(ui, texts_, c.replace));
    ASSERT_EQ(ui.records().size(), 1u);
    const auto& box = ui.records()[0];
    EXPECT_EQ(box.title, "Save data");
    // The text is the path and the system's error reason, parted by two CRs.
    EXPECT_EQ(box.text, "Error on writing to file " + c.path.string() + "\r\r" + c.reason);
    EXPECT_EQ(box.icon, MessageIcon::Stop);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_FALSE(sink.error().empty());
  }
  // No case changed the earlier file, created the missing folder or left a temporary file behind
  // in dir_.
  EXPECT_EQ(readBytes(existing), "previous run\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "CTL"));
  // Nothing but the one file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(LineSinkTest, FailureIsToldInTheInterfaceLanguage) {
  const UiTexts german = UiTexts::german();
  ui_.queueAnswer(MessageAnswer::Ok);
  LineSink sink((dir_ / "no-folder" / "x.NET").string());
  sink.line("E");
  EXPECT_FALSE(sink.commit(ui_, german));
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "Datensicherung");
  // rfind from position 0 checks only that the text begins with the German prefix.
  EXPECT_EQ(ui_.records()[0].text.rfind("Fehler beim Schreiben der Datei ", 0), 0u);
}

TEST_F(LineSinkTest, WriteProtectionIsAskedBeforeTheWriterBegins) {
  const fs::path path = protectedFile("grid.NET", "protected\r\n");

  // Kept: the writer gives up, the file stays as it was.
  ui_.queueAnswer(MessageAnswer::No);
  LineSink kept(path.string());
  // Answering No makes the check return false before anything is written.
  EXPECT_FALSE(kept.checkWriteProtection(ui_, texts_));
  EXPECT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].icon, MessageIcon::Question);
  EXPECT_EQ(readBytes(path), "protected\r\n");

  // Lifted: the writer goes on and the file is replaced.
  ScriptedInteraction lift;
  lift.queueAnswer(MessageAnswer::Yes);
  LineSink sink(path.string());
  // Answering Yes lets the later commit replace the read-only file; the record count staying at
  // one shows commit asked nothing more.
  ASSERT_TRUE(sink.checkWriteProtection(lift, texts_));
  sink.line("ENDE");
  EXPECT_TRUE(sink.commit(lift, texts_));
  EXPECT_EQ(readBytes(path), "ENDE\r\n");
  EXPECT_EQ(lift.records().size(), 1u);

  // A file that needs no question gets none.
  LineSink plain((dir_ / "new.NET").string());
  // ui_ has no answer left, so any question here would fail the test.
  EXPECT_TRUE(plain.checkWriteProtection(ui_, texts_));
}

TEST_F(LineSinkTest, ProtectedFileWrittenWithoutTheQuestionFailsAndIsReported) {
  // Files written without the question (macro templates, the import's
  // files) still never overwrite a protected file silently.
  const fs::path path = protectedFile("T.mac", "mine\r\n");
  ui_.queueAnswer(MessageAnswer::Ok);
  LineSink sink(path.string());
  sink.line("##4.");
  // Without checkWriteProtection first, commit fails and reports instead of lifting the
  // protection.
  EXPECT_FALSE(sink.commit(ui_, texts_));
  EXPECT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(readBytes(path), "mine\r\n");
}

// A link in the file's place, or a linked folder on the way from the
// folder the file belongs in, is never written through nor asked about:
// the file it points to keeps its content and its protection, and the user
// is told which path is a link, in the interface language.
TEST_F(LineSinkTest, ALinkInTheFilesPlaceIsRefusedAndNamed) {
  // A second temporary folder outside dir_ holds a read-only file and a folder with a file, each
  // reached from dir_ only through a link.
  testing_support::TempDir outside;
  writeBytes(outside.path() / "passwd", "root:x:0:0\n");
  fs::permissions(outside.path() / "passwd", fs::perms::owner_read);
  fs::create_directories(outside.path() / "CTL");
  writeBytes(outside.path() / "CTL" / "grid.CTL", "theirs\r\n");
  fs::create_symlink(outside.path() / "passwd", dir_ / "grid.NET");
  fs::create_symlink(outside.path() / "CTL", dir_ / "CTL");
  const struct {
    fs::path file;
    fs::path named;
    UiTexts texts;
    std::string said;
  } cases[] = {
      {dir_ / "grid.NET", dir_ / "grid.NET", UiTexts::english(),
       "\ris a link or no ordinary file:\rit is neither opened nor replaced."},
      {dir_ / "CTL" / "grid.CTL", dir_ / "CTL", UiTexts::german(),
       "\rist eine Verkn\xFCpfung oder keine gew\xF6hnliche Datei:\rsie wird weder ge\xF6" "ffnet noch ersetzt."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    ScriptedInteraction ui;
    // dir_ is given as the folder the file belongs in, so the link to CTL lies on the way from it.
    LineSink sink(c.file.string(), dir_.string());
    // No question is asked even though the link's target is read-only; the refusal comes at
    // commit.
    EXPECT_TRUE(sink.checkWriteProtection(ui, c.texts)) << "no question about a file elsewhere";
    EXPECT_TRUE(ui.records().empty());
    sink.line("E");
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(sink.commit(ui, c.texts));
    ASSERT_EQ(ui.records().size(), 1u);
    // The message names the link itself: the file link in the first case, the linked folder in the
    // second.
    EXPECT_EQ(ui.records()[0].text, c.named.string() + c.said);
    EXPECT_EQ(ui.records()[0].icon, MessageIcon::Stop);
  }
  EXPECT_EQ(readBytes(outside.path() / "passwd"), "root:x:0:0\n");
  EXPECT_EQ(fs::status(outside.path() / "passwd").permissions(), fs::perms::owner_read);
  EXPECT_EQ(readBytes(outside.path() / "CTL" / "grid.CTL"), "theirs\r\n");
  // The link in the file's place is still a link, not a file written over it.
  EXPECT_TRUE(fs::is_symlink(dir_ / "grid.NET"));
}

}  // namespace
}  // namespace kalviro
