#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>

#include "core/files/drawing_file.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/fault_injection.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using namespace std::string_literals;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::vector<std::string> fileLines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CRLF";
    if (end == std::string::npos) break;
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// The state of a new drawing right after the program started.
AppState newDrawing() {
  AppState s;
  CLEAR(s);
  DEFAULTS(s);
  return s;
}

// Appends a live element with a name in NAME 3 of its head row and a text
// in every row's PARAM 1, so that rows can be told apart in the file.
std::int32_t addElement(AppState& s, std::int32_t type, std::int32_t pages, std::string_view name) {
  ElementTable& t = s.doc.table;
  const std::int32_t h = t.appendElement(type, pages);
  ++t.typeCounts[static_cast<std::size_t>(type)];
  t.name(h, 3) = Name8::truncated(name);
  for (std::int32_t r = h; r < h + pages; ++r)
    t.param(r, 1) = Param6::truncated(std::string(name.substr(0, 3)) + "." + std::to_string(r - h + 1));
  return h;
}

// A drawing of `count` generators, large enough to need several writes.
AppState generators(int count) {
  AppState s = newDrawing();
  for (int i = 0; i < count; ++i) addElement(s, GEN, 8, "G" + std::to_string(i));
  s.file.savedFlag = 0;
  return s;
}

class DrawingWriter : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return (tmp_.path() / name).string(); }

  testing_support::TempDir tmp_;
  ScriptedInteraction ui_;
};

TEST_F(DrawingWriter, ANewDrawingSavedAtOnce) {
  AppState s = newDrawing();
  const std::string file = path("NEW.KVR");
  ASSERT_TRUE(SAVEDATA(s, file, ui_).saved());
  const auto lines = fileLines(readBytes(file));

  const std::string names = blanks(24);
  const std::vector<std::string> expected = {
      "KALVIRO V7.09 - OBJEKTLISTE",
      "       5",
      names + "0 " + "50.   1.    1.    " + blanks(18) + "1    " + blanks(10) + "  ",
      names + "  " + "50.   1.E-4 95.   105.  1.05  1.0   " + "0.2  1.1  150  " + "  ",
      names + "  " + "50.   " + blanks(30) + blanks(15) + "  ",
      "3       1       " + blanks(8) + "  " + "50.   " + blanks(12) + "1.05  0.95  " + blanks(6) + "1.1  1.0  " +
          blanks(5) + "  ",
      "3       " + blanks(16) + "  " + "50.   " + blanks(6) + "1.    " + blanks(18) + blanks(15) + "  ",
      "       0",
      "      36",
  };
  ASSERT_GE(lines.size(), expected.size() + 3 + 36 + 2 + 11);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  std::size_t i = expected.size();
  for (int c = 0; c < 3; ++c) EXPECT_EQ(lines[i++], blanks(70));
  for (int c = 0; c < 36; ++c) EXPECT_EQ(lines[i++], blanks(40) + " 1 0 1 0 1" + blanks(40)) << "curve " << c + 1;
  // Before any drawing was loaded the locus fields hold NUL bytes and
  // zeros; a new drawing writes them so (CLEAR blanked the names only).
  const std::string locus = "       0" + blanks(16) + std::string(24, '\0') + "       0       0";
  EXPECT_EQ(lines[i++], locus);
  EXPECT_EQ(lines[i++], locus);
  const std::vector<std::string> tail = {"       0       0", "       1", "       1", "       1",
                                         "       1",         "       1", "       1", "       1       1",
                                         "       1       0       0", "       1", "       3", "       1",
                                         "       0"};
  for (const auto& t : tail) EXPECT_EQ(lines[i++], t) << "line " << i;
  EXPECT_EQ(i, lines.size()) << "no element lines";
  EXPECT_TRUE(ui_.records().empty());
}

TEST_F(DrawingWriter, LeavesDeletedElementsOutAndNumbersTheRest) {
  AppState s = newDrawing();
  const std::int32_t a = addElement(s, BUS, 2, "BUS1");
  addElement(s, LOD, 3, "LOAD1");
  addElement(s, BRK, 1, "BRK1");
  s.doc.table.markDeleted(a);
  s.doc.table.highestSerial = 7;  // serials in memory need not be 1, 2, 3
  s.doc.table.row(3).attr[1] = 5;
  s.doc.table.row(6).attr[1] = 7;

  std::int32_t m = -1;
  const auto lines = fileLines(renderDrawingFile(s, &m));
  EXPECT_EQ(m, 4);
  // Records 1 to 16 take 63 lines.
  ASSERT_EQ(lines.size(), 63u + 4);
  EXPECT_EQ(lines[62], "       4");
  const struct {
    std::string attr1;
    std::string param1;
  } rows[] = {{"       1", "LOA.1 "}, {"       0", "LOA.2 "}, {"       0", "LOA.3 "}, {"       2", "BRK.1 "}};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string& l = lines[63 + k];
    EXPECT_EQ(l.size(), 143u);
    EXPECT_EQ(l.substr(0, 8), rows[k].attr1) << k;
    EXPECT_EQ(l.substr(64 + 24 + 2, 6), rows[k].param1) << k;
  }
  // The table in memory is not renumbered.
  EXPECT_EQ(s.doc.table.row(1).attr[1], -1);
  EXPECT_EQ(s.doc.table.row(3).attr[1], 5);
}

// Parameters 7 to 9 have five columns.  A sixth character that is a
// further decimal is left out, as the file always did, and the user is told
// once; a sixth character whose loss changes the value is refused.
TEST_F(DrawingWriter, SixCharactersInParameters7To9) {
  const struct {
    std::string text;
    std::string written;  // empty: refused
  } cases[] = {
      {"1.1000", "1.100"}, {"16.001", "16.00"}, {"1.6667", "1.666"}, {"-1.234", "-1.23"},
      {".12345", ".1234"}, {" 1.234", " 1.23"}, {"1234.5", "1234."}, {"+0.125", "+0.12"},
      {"123456", ""},      {"1.5E-5", ""},      {"1.0E10", ""},      {"12345.", ""},
      {"-12345", ""},      {"ABCDEF", ""},      {"1 .234", ""},      {"1.2.34", ""},
  };
  const std::string file = path("P.KVR");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (const bool control : {true, false}) {
      writeBytes(file, "previous content");
      AppState s = newDrawing();
      addElement(s, LOD, 3, "LOAD1");
      const std::int32_t h = addElement(s, BRK, 1, "BRK1");
      s.doc.table.name(h, 3) = Name8::truncated("Q7");
      Param6& field = control ? s.doc.control.record(3).param[7] : s.doc.table.param(h, 9);
      field = Param6::truncated(c.text);
      s.file.savedFlag = 0;
      const std::string named = control ? "Control data record 3, parameter 8" : "Element 2 (BRK Q7), page 1, parameter 9";
      ScriptedInteraction ui;
      if (!c.written.empty()) ui.queueAnswer(MessageAnswer::Ok);

      const SaveResult r = SAVEDATA(s, file, ui);
      if (c.written.empty()) {
        EXPECT_EQ(r.status, SaveStatus::FieldTooLong);
        EXPECT_EQ(r.message, named + ": \"" + std::string(trimRight(c.text)) +
                                 "\" has more than 5 characters, which the drawing file cannot hold. The drawing "
                                 "was not saved.");
        EXPECT_EQ(readBytes(file), "previous content");
        EXPECT_EQ(s.file.savedFlag, 0);
        EXPECT_TRUE(ui.records().empty()) << "nothing shown: the caller shows the message";
        continue;
      }
      ASSERT_TRUE(r.saved()) << r.message;
      EXPECT_EQ(r.shortened, (std::vector<ShortenedField>{{named, std::string(trimRight(c.text)),
                                                            std::string(trimRight(c.written))}}));
      ASSERT_EQ(ui.records().size(), 1u);
      EXPECT_EQ(ui.records()[0].icon, MessageIcon::Information);
      EXPECT_EQ(ui.records()[0].text,
                "These values were saved with their first 5 characters; the drawing file has no room for more:\r" +
                    named + ": \"" + std::string(trimRight(c.text)) + "\" -> \"" +
                    std::string(trimRight(c.written)) + "\"");
      EXPECT_EQ(s.file.savedFlag, 1);
      EXPECT_EQ(field.view(), c.text) << "the drawing in memory is not changed by writing";
      const LoadResult back = loadDrawing(file, {});
      ASSERT_TRUE(back.loaded());
      const Param6& read = control ? back.doc.control.record(3).param[7] : back.doc.table.param(4, 9);
      EXPECT_EQ(read.str(), c.written + " ");
    }
  }
}

// However many values are shortened, one notice tells of them; a long list
// is cut with the count of the rest.  Five characters fit as they are, and
// deleted elements are not written and not checked.
TEST_F(DrawingWriter, OneNoticeForAllShortenedValues) {
  AppState s = newDrawing();
  s.doc.control.record(1).param[8] = Param6::truncated("0.1234");
  for (int i = 0; i < 30; ++i) {
    const std::int32_t h = addElement(s, NET, 3, "F" + std::to_string(i));
    s.doc.table.param(h + 1, 7) = Param6::truncated("1.1000");
  }
  const std::int32_t five = addElement(s, BRK, 1, "FIVE");
  s.doc.table.param(five, 7) = Param6::truncated("12345");
  s.doc.table.param(five, 9) = Param6::truncated("ABCDE ");
  const std::int32_t gone = addElement(s, BRK, 1, "GONE");
  s.doc.table.param(gone, 7) = Param6::truncated("123456");
  s.doc.table.markDeleted(gone);
  ui_.queueAnswer(MessageAnswer::Ok);
  const SaveResult r = SAVEDATA(s, path("MANY.KVR"), ui_);
  ASSERT_TRUE(r.saved()) << r.message;
  EXPECT_EQ(r.shortened.size(), 31u);
  ASSERT_EQ(ui_.records().size(), 1u);
  const std::string& text = ui_.records()[0].text;
  EXPECT_NE(text.find("\rControl data record 1, parameter 9: \"0.1234\" -> \"0.123\"\r"), std::string::npos);
  EXPECT_NE(text.find("\rElement 19 (NET F18), page 2, parameter 7: \"1.1000\" -> \"1.100\"\r... and 11 more."),
            std::string::npos)
      << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 21);
}

// A number wider than its columns would be written as asterisks that no
// reader takes back (an old file's curve kind 99 is renumbered to 100).
TEST_F(DrawingWriter, ANumberWiderThanItsColumnsStopsTheSave) {
  const struct {
    const char* name;
    std::function<void(AppState&)> change;
    std::string named;
  } cases[] = {
      {"curve kind", [](AppState& s) { s.doc.plot.curve(3).kind = 100; }, "Curve 3, kind: 100 does not fit in 2"},
      {"curve range", [](AppState& s) { s.doc.plot.curve(36).range = -10; }, "Curve 36, range: -10"},
      {"locus kind", [](AppState& s) { s.doc.plot.locusY.kind = 100000000; }, "Locus axis 2, kind"},
      {"sheet flag", [](AppState& s) { s.doc.plot.comtradeSheet[5] = -10000000; }, "Sheet 6, COMTRADE flag"},
      {"element attribute",
       [](AppState& s) {
         const std::int32_t h = addElement(s, LOD, 3, "L");
         s.doc.table.row(h + 1).attr[4] = 123456789;
       },
       "Element row 2, attribute 4: 123456789"},
  };
  const std::string file = path("N.KVR");
  for (const auto& c : cases) {
    AppState s = newDrawing();
    c.change(s);
    const SaveResult r = SAVEDATA(s, file, ui_);
    EXPECT_EQ(r.status, SaveStatus::FieldTooLong) << c.name;
    EXPECT_NE(r.message.find(c.named), std::string::npos) << r.message;
    EXPECT_FALSE(fs::exists(file)) << c.name;
  }
  // The widest values that fit are written and read back.
  AppState s = newDrawing();
  s.doc.plot.curve(1).kind = 99;
  s.doc.plot.curve(2).kind = -9;
  s.doc.plot.locusX.kind = 99999999;
  s.doc.plot.locusY.kind = -9999999;
  ASSERT_TRUE(SAVEDATA(s, file, ui_).saved());
  const LoadResult r = loadDrawing(file, {});
  ASSERT_TRUE(r.loaded());
  EXPECT_EQ(r.doc.plot.curve(1).kind, 99);
  EXPECT_EQ(r.doc.plot.curve(2).kind, -9);
  EXPECT_EQ(r.doc.plot.locusX.kind, 99999999);
  EXPECT_EQ(r.doc.plot.locusY.kind, -9999999);
}

// A line break in any text field would end its line early, and a field
// that the reader empties by its first byte (a NUL, or for captions and
// curve names any control character) would lose the text after it: the
// save is refused, naming the field, before anything is written.  NULs the
// reader keeps (the text element's marks, within a text) are written, and
// the file reads back.
TEST_F(DrawingWriter, AFieldTheFileCannotGiveBackStopsTheSave) {
  const std::string nulFirst("\0" "12", 3);
  const std::string withinText("A\0B\0\0 ", 6);
  const struct {
    const char* what;
    std::function<void(AppState&)> change;
    std::string named;  // empty: saved, and read back as `readBack` says
    std::function<bool(const Document&)> readBack = {};
  } cases[] = {
      {"LF in an element value",
       [](AppState& s) { s.doc.table.param(addElement(s, BRK, 1, "Q1"), 6) = Param6::truncated("1\n2"); },
       "Element 1 (BRK Q1), page 1, parameter 6: holds a line break"},
      {"CR in an element name, shown without it",
       [](AppState& s) { addElement(s, BRK, 1, "Q\r1"); },
       "Element 1 (BRK Q 1), page 1, name 3: holds a line break"},
      {"CR in a code of a further page",
       [](AppState& s) { s.doc.table.code(addElement(s, LOD, 3, "L1") + 2) = Code2::truncated("\r1"); },
       "Element 1 (LOD L1), page 3, code: holds a line break"},
      {"LF in a value 7, within its five columns",
       [](AppState& s) { s.doc.table.param(addElement(s, LOD, 3, "L1"), 7) = Param6::truncated("1\n"); },
       "Element 1 (LOD L1), page 1, parameter 7: holds a line break"},
      {"NUL before text in an element value",
       [&](AppState& s) { s.doc.table.param(addElement(s, BRK, 1, "Q1"), 1) = Param6::truncated(nulFirst); },
       "Element 1 (BRK Q1), page 1, parameter 1: begins with a NUL byte"},
      {"LF in a control-data flag",
       [](AppState& s) { s.doc.control.record(2).flag = FixedText<1>::truncated("\n"); },
       "Control data record 2, flag: holds a line break"},
      {"NUL in a control-data name",
       [&](AppState& s) { s.doc.control.record(4).name[1] = Name8::truncated(nulFirst); },
       "Control data record 4, name 2: begins with a NUL byte"},
      {"LF in a caption", [](AppState& s) { s.doc.plot.caption[1] = FixedText<70>::truncated("a\nb"); },
       "Caption line 2: holds a line break"},
      {"a tab before a curve name", [](AppState& s) { s.doc.plot.curve(7).secondName = Name8::truncated("\tK1"); },
       "Curve 7, second name: begins with a control character"},
      {"CR in a curve label", [](AppState& s) { s.doc.plot.curve(5).label = FixedText<16>::truncated("I\r"); },
       "Curve 5, label: holds a line break"},
      {"CR in a locus maximum", [](AppState& s) { s.doc.plot.locusY.maximum = Param6::truncated("\r"); },
       "Locus axis 2, maximum: holds a line break"},
      {"the text element's NUL mark",
       [](AppState& s) {
         const std::int32_t h = addElement(s, TXT, 1, "");
         s.doc.table.name(h, 1) = Name8::truncated(std::string("Hi\0", 3));
       },
       "", [](const Document& d) { return d.table.name(1, 1).str() == std::string("Hi\0     ", 8); }},
      {"NULs within a value",
       [&](AppState& s) { s.doc.table.param(addElement(s, BRK, 1, "Q1"), 2) = Param6::truncated(withinText); }, "",
       [&](const Document& d) { return d.table.param(1, 2).str() == withinText; }},
      {"a NUL-led empty value",
       [](AppState& s) { s.doc.table.param(addElement(s, BRK, 1, "Q1"), 2) = Param6::truncated(std::string(6, '\0')); },
       "", [](const Document& d) { return d.table.param(1, 2).isBlank(); }},
  };
  const std::string file = path("B.KVR");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes(file, "previous");
    AppState s = newDrawing();
    c.change(s);
    const SaveResult r = SAVEDATA(s, file, ui_);
    if (!c.named.empty()) {
      EXPECT_EQ(r.status, SaveStatus::FieldTooLong);
      EXPECT_EQ(r.message.substr(0, c.named.size()), c.named) << r.message;
      EXPECT_TRUE(r.message.ends_with(". The drawing was not saved.")) << r.message;
      EXPECT_EQ(readBytes(file), "previous");
      continue;
    }
    ASSERT_TRUE(r.saved()) << r.message;
    const LoadResult back = loadDrawing(file, {});
    ASSERT_TRUE(back.loaded());
    EXPECT_EQ(back.doc.table.rowsInUse, s.doc.table.rowsInUse);
    EXPECT_TRUE(c.readBack(back.doc));
  }
}

TEST_F(DrawingWriter, KeepingTheWriteProtectionWritesNothing) {
  const std::string file = path("RO.KVR");
  writeBytes(file, "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  AppState s = newDrawing();
  s.file.savedFlag = 0;
  s.file.stamp = {ResultStamp::kChangedDate, ResultStamp::kChangedTime};
  ui_.queueAnswer(MessageAnswer::No);
  EXPECT_EQ(SAVEDATA(s, file, ui_).status, SaveStatus::ProtectionKept);
  EXPECT_EQ(readBytes(file), "old");
  EXPECT_EQ(s.file.savedFlag, 0);
  EXPECT_EQ(s.file.stamp.date, ResultStamp::kChangedDate);
  ASSERT_EQ(ui_.records().size(), 1u) << "only the protection question";

  // Lifting the protection writes the file.
  ui_.queueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(SAVEDATA(s, file, ui_).saved());
  EXPECT_EQ(s.file.savedFlag, 1);
}

// The box keeps its text and adds the path and the system's reason: the
// hint to the pathnames alone misleads when a folder is missing or a file
// may not be written.
TEST_F(DrawingWriter, AFileThatCannotBeCreatedIsReportedWithPathAndReason) {
  AppState s = newDrawing();
  s.file.savedFlag = 0;
  s.file.stamp = {20240101, 120000};
  ui_.queueAnswer(MessageAnswer::Ok);
  const std::string missing = path("missing/X.KVR");
  EXPECT_EQ(SAVEDATA(s, missing, ui_).status, SaveStatus::OpenFailed);
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "Save data");
  EXPECT_EQ(ui_.records()[0].text, "KALVIRO file could not be saved!\r\rCheck pathnames in menu\rPARAMETERS - PATHNAMES!"
                                   "\r\r" + missing + "\rNo such file or directory");
  EXPECT_EQ(ui_.records()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(s.file.savedFlag, 0);
  EXPECT_EQ(s.file.stamp.date, 20240101);
}

// A full disk while writing: the previous file stays whole, the drawing
// stays modified, and the box says what happened.
TEST_F(DrawingWriter, AFullDiskKeepsThePreviousFile) {
  const std::string file = path("FULL.KVR");
  writeBytes(file, "previous");
  AppState s = generators(300);
  for (const std::size_t budget : {0u, 5000u, 100000u}) {
    for (const bool unnamed : {true, false}) {
      SCOPED_TRACE(std::to_string(budget) + (unnamed ? " unnamed" : " named"));
      ScriptedInteraction ui;
      ui.queueAnswer(MessageAnswer::Ok);
      const SaveResult r = SAVEDATA(s, file, ui, diskFullAfter(budget, unnamed));
      EXPECT_EQ(r.status, SaveStatus::WriteFailed);
      ASSERT_EQ(ui.records().size(), 1u);
      EXPECT_NE(ui.records()[0].text.find("\r\r" + file + "\rNo space left on device"), std::string::npos)
          << ui.records()[0].text;
      EXPECT_EQ(readBytes(file), "previous");
      EXPECT_EQ(s.file.savedFlag, 0);
      EXPECT_EQ(std::distance(fs::directory_iterator(tmp_.path()), fs::directory_iterator()), 1);
    }
  }
}

// Killed in mid-save: the previous file is whole, and the next save leaves
// nothing of the killed one behind.
TEST_F(DrawingWriter, AKillInMidSaveKeepsThePreviousFile) {
  const std::string file = path("KILL.KVR");
  writeBytes(file, "previous");
  AppState s = generators(300);
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    const int status = inChildProcess([&] {
      SAVEDATA(s, file, ui_, killedAfter(100000, unnamed));
      return 0;
    });
    ASSERT_TRUE(wasKilled(status)) << status;
    EXPECT_EQ(readBytes(file), "previous");

    ScriptedInteraction ui;
    ASSERT_TRUE(SAVEDATA(s, file, ui, {.write = {}, .unnamedTemporary = unnamed, .within = {}}).saved());
    EXPECT_EQ(readBytes(file), renderDrawingFile(s));
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp_.path()), fs::directory_iterator()), 1);
    writeBytes(file, "previous");
  }
}

// Another user's drawing that this user may not write: there is no
// protection of his to lift, so no question; the save is refused and says
// why.
TEST_F(DrawingWriter, AnotherUsersDrawingIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user: run as the administrator";
  fs::permissions(tmp_.path(), fs::perms::all);
  const std::string file = path("THEIRS.KVR");
  for (const unsigned mode : {0644u, 0444u}) {
    SCOPED_TRACE(mode);
    writeBytes(file, "theirs");
    fs::permissions(file, static_cast<fs::perms>(mode));
    const int status = inChildProcess([&] {
      if (!becomeOtherUser()) return 2;
      AppState s = newDrawing();
      ScriptedInteraction ui;  // any question but the save box throws
      ui.queueAnswer(MessageAnswer::Ok);
      if (SAVEDATA(s, file, ui).status != SaveStatus::OpenFailed) return 3;
      if (ui.records().size() != 1 || !ui.records()[0].text.ends_with(file + "\rPermission denied")) return 4;
      return 0;
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
    EXPECT_EQ(readBytes(file), "theirs");
    EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions()), mode);
  }
}

// A write that fails after the file was opened (here: the file-size limit
// of the process) is reported, keeps the previous file and leaves the
// drawing modified.
TEST_F(DrawingWriter, AWriteErrorIsReportedAndKeepsThePreviousFile) {
  const std::string file = path("BIG.KVR");
  writeBytes(file, "previous");
  AppState s = generators(200);

  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ui_.queueAnswer(MessageAnswer::Ok);
  const SaveResult r = SAVEDATA(s, file, ui_);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(r.status, SaveStatus::WriteFailed);
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "Save data");
  EXPECT_EQ(readBytes(file), "previous");
  EXPECT_EQ(s.file.savedFlag, 0);
  for (const auto& e : fs::directory_iterator(tmp_.path()))
    EXPECT_EQ(e.path().filename(), "BIG.KVR") << "no temporary file left behind";
}

TEST_F(DrawingWriter, AfterASaveTheStampIsTheFilesModificationTime) {
  AppState s = newDrawing();
  s.file.savedFlag = 0;
  s.file.stamp = {ResultStamp::kChangedDate, ResultStamp::kChangedTime};
  const std::string file = path("S.KVR");
  ASSERT_TRUE(SAVEDATA(s, file, ui_).saved());

  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  EXPECT_EQ(s.file.stamp.date, (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
  EXPECT_EQ(s.file.stamp.time, local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec);
  EXPECT_EQ(s.file.savedFlag, 1);
  EXPECT_EQ(s.doc.record13, 1);
}

TEST(SheetFormat, CodesAndMarksAgree) {
  const struct {
    std::int32_t code;
    std::size_t mark;  // A4, A3, A2, A1, A0
    std::int32_t size;
    std::int32_t written;
  } cases[] = {{0, 4, 360, 0}, {1, 3, 255, 1}, {2, 2, 180, 2}, {3, 1, 127, 3},
               {4, 0, 90, 4},  {5, 1, 127, 3}, {-1, 1, 127, 3}};
  for (const auto& c : cases) {
    ViewState v;
    v.sheetMarks = {1, 1, 1, 1, 1};
    selectSheetFormat(v, c.code);
    std::array<std::int32_t, 5> marks{};
    marks[c.mark] = 1;
    EXPECT_EQ(v.sheetMarks, marks) << c.code;
    EXPECT_EQ(v.sheetSize, c.size) << c.code;
    EXPECT_EQ(sheetFormatCode(v), c.written) << c.code;
  }
  ViewState none;
  none.sheetMarks = {0, 0, 0, 0, 0};
  EXPECT_EQ(sheetFormatCode(none), 3) << "no format chosen is written as A3";
}

}  // namespace
}  // namespace kalviro
