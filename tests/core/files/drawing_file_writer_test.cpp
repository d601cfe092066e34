#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <ctime>

#include "core/files/drawing_file.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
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

TEST_F(DrawingWriter, AnElementParameterTooLongForItsFiveColumnsStopsTheSave) {
  const std::string file = path("P.KVR");
  writeBytes(file, "previous content");
  AppState s = newDrawing();
  addElement(s, LOD, 3, "LOAD1");
  const std::int32_t h = addElement(s, BRK, 1, "BRK1");
  s.doc.table.name(h, 3) = Name8::truncated("Q7");
  s.doc.table.param(h, 9) = Param6::truncated("ABCDEF");
  const SaveResult r = SAVEDATA(s, file, ui_);
  EXPECT_EQ(r.status, SaveStatus::FieldTooLong);
  EXPECT_NE(r.message.find("Element 2 (BRK Q7), page 1, parameter 9: \"ABCDEF\""), std::string::npos) << r.message;
  EXPECT_EQ(readBytes(file), "previous content");

  // Five characters fit, and a deleted element is not written at all.
  s.doc.table.param(h, 9) = Param6::truncated("ABCDE");
  s.doc.table.param(h, 7) = Param6::truncated("12345");
  ASSERT_TRUE(SAVEDATA(s, file, ui_).saved());
  const LoadResult back = loadDrawing(file, {});
  ASSERT_TRUE(back.loaded());
  EXPECT_EQ(back.doc.table.param(4, 7).str(), "12345 ");
  EXPECT_EQ(back.doc.table.param(4, 9).str(), "ABCDE ");
  s.doc.table.param(1, 8) = Param6::truncated("123456");
  s.doc.table.markDeleted(1);
  EXPECT_TRUE(SAVEDATA(s, file, ui_).saved());
}

TEST_F(DrawingWriter, AControlParameterTooLongForItsColumnsStopsTheSave) {
  const std::string file = path("C.KVR");
  writeBytes(file, "previous content");
  for (int record = 1; record <= 5; ++record) {
    for (int param = 7; param <= 9; ++param) {
      AppState s = newDrawing();
      s.file.savedFlag = 0;
      s.doc.control.record(record).param[static_cast<std::size_t>(param - 1)] = Param6::truncated("1.2345");
      const SaveResult r = SAVEDATA(s, file, ui_);
      EXPECT_EQ(r.status, SaveStatus::FieldTooLong);
      EXPECT_NE(r.message.find("record " + std::to_string(record) + ", parameter " + std::to_string(param)),
                std::string::npos)
          << r.message;
      EXPECT_NE(r.message.find("1.2345"), std::string::npos);
      EXPECT_EQ(s.file.savedFlag, 0);
    }
  }
  EXPECT_EQ(readBytes(file), "previous content");
  EXPECT_TRUE(ui_.records().empty()) << "nothing asked, nothing shown: the caller shows the message";

  // Five characters and trailing blanks fit.
  AppState s = newDrawing();
  s.doc.control.record(2).param[8] = Param6::truncated("12345 ");
  EXPECT_TRUE(SAVEDATA(s, file, ui_).saved());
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

TEST_F(DrawingWriter, AFileThatCannotBeCreatedIsReported) {
  AppState s = newDrawing();
  s.file.savedFlag = 0;
  s.file.stamp = {20240101, 120000};
  ui_.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(SAVEDATA(s, path("missing/X.KVR"), ui_).status, SaveStatus::OpenFailed);
  ASSERT_EQ(ui_.records().size(), 1u);
  EXPECT_EQ(ui_.records()[0].title, "Save data");
  EXPECT_EQ(ui_.records()[0].text, "KALVIRO file could not be saved!\r\rCheck pathnames in menu\rPARAMETERS - PATHNAMES!");
  EXPECT_EQ(ui_.records()[0].icon, MessageIcon::Stop);
  EXPECT_EQ(s.file.savedFlag, 0);
  EXPECT_EQ(s.file.stamp.date, 20240101);
}

// A write that fails after the file was opened (here: the file-size limit
// of the process) is reported, keeps the previous file and leaves the
// drawing modified.
TEST_F(DrawingWriter, AWriteErrorIsReportedAndKeepsThePreviousFile) {
  const std::string file = path("BIG.KVR");
  writeBytes(file, "previous");
  AppState s = newDrawing();
  for (int i = 0; i < 200; ++i) addElement(s, GEN, 8, "G" + std::to_string(i));
  s.file.savedFlag = 0;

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
