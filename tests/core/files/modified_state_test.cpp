/*
 * Tests the modified state of the open drawing. UNSAVED clears the saved flag, raises the result
 * stamp, marks the caption and calls the caption hook, and also calls the redraw hook once when a
 * live meter row exists. markSaved takes the drawing file's modification time as fileResultStamp
 * reads it, and a result table then counts as current when its own stamp is not earlier. Observed
 * counts the hook calls through lambdas that attach installs.
 */
#include "core/files/modified_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

// Counts hook calls; it must outlive the AppState whose hooks refer to it.
struct Observed {
  int captions = 0;
  int redraws = 0;
};

void attach(AppState& s, Observed& o) {
  // The lambdas hold a reference to o, not a copy, so the counts land in the caller's object.
  s.hooks.captionChanged = [&o] { ++o.captions; };
  s.hooks.fullRedraw = [&o] { ++o.redraws; };
}

TEST(Unsaved, MarksTheDrawingModifiedAndTheCaptionOnce) {
  AppState s;
  Observed seen;
  attach(s, seen);
  s.file.captionName = "PLAN.KVR";
  s.file.stamp = ResultStamp{20261214, 120000};

  UNSAVED(s);
  UNSAVED(s);

  // After UNSAVED no table counts as current until markSaved, as the currency test below shows.
  EXPECT_EQ(s.file.savedFlag, 0);
  EXPECT_EQ(s.file.stamp.date, 99999999);
  EXPECT_EQ(s.file.stamp.time, 999999);
  EXPECT_TRUE(s.file.captionMarked);
  EXPECT_EQ(seen.captions, 2) << "the caption is shown again on every change";
  const std::string caption = mainCaption(s.file.captionName, s.file.captionMarked);
  // Two calls still leave a single '*' in the caption.
  EXPECT_EQ(std::count(caption.begin(), caption.end(), '*'), 1) << caption;
  EXPECT_EQ(seen.redraws, 0);
}

TEST(Unsaved, RedrawsOnceWhenTheDrawingHoldsALiveMeter) {
  const struct {
    const char* name;
    std::function<void(ElementTable&)> build;
    int redraws;
  } cases[] = {
      {"no meter",
       [](ElementTable& t) {
         t.appendElement(BUS, 2);
         t.appendElement(LOD, 3);
       },
       0},
      {"one meter",
       [](ElementTable& t) {
         t.appendElement(BUS, 2);
         t.appendElement(MET, 1);
       },
       1},
      {"several meters",
       [](ElementTable& t) {
         for (int i = 0; i < 3; ++i) {
           t.appendElement(MET, 1);
           t.appendElement(LIN, 4);
         }
       },
       1},
      {"deleted meter alone",
       [](ElementTable& t) {
         t.appendElement(BUS, 2);
         t.markDeleted(t.appendElement(MET, 1));
       },
       0},
      {"deleted meter and a live one",
       [](ElementTable& t) {
         t.markDeleted(t.appendElement(MET, 1));
         t.appendElement(MET, 1);
       },
       1},
      // Rows given back are no longer part of the drawing.
      {"abandoned meter insertion",
       [](ElementTable& t) {
         t.appendElement(BUS, 2);
         t.appendElement(MET, 1);
         // Abandoning the insertion takes the meter out of the drawing, so no redraw follows.
         t.abandonInsertion(1);
       },
       0},
      {"meter off for calculation", [](ElementTable& t) { t.attr(t.appendElement(MET, 1), 8) = 1; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppState s;
    Observed seen;
    attach(s, seen);
    c.build(s.doc.table);

    UNSAVED(s);
    // Several meters still give only one redraw.
    EXPECT_EQ(seen.redraws, c.redraws);
  }
}

// Sets a file's modification time to the given local calendar time.
void touchLocal(const fs::path& p, int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 lets mktime decide whether daylight saving applies, so the values are taken as local
  // wall-clock time.
  tm.tm_isdst = -1;
  const auto sys = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  // from_sys turns the system time into the file clock that last_write_time expects.
  fs::last_write_time(p, std::chrono::file_clock::from_sys(sys));
}

fs::path makeFile(const fs::path& p) {
  std::ofstream(p) << "x";
  return p;
}

TEST(FileResultStamp, LocalDateAndTimeOfTheLastModification) {
  testing_support::TempDir tmp;
  const fs::path f = makeFile(tmp.path() / "PLAN.KVR");
  const struct {
    int y, mo, d, h, mi, s;
    ResultStamp expected;
  } cases[] = {
      {2026, 12, 14, 9, 5, 7, {20261214, 90507}},
      {1999, 12, 31, 23, 59, 59, {19991231, 235959}},
      {2027, 1, 1, 0, 0, 0, {20270101, 0}},
  };
  // The date is packed as YYYYMMDD and the time as HHMMSS without leading zeros: 9:05:07 gives
  // 90507 and midnight 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.date);
    touchLocal(f, c.y, c.mo, c.d, c.h, c.mi, c.s);
    const auto stamp = fileResultStamp(f.string());
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->date, c.expected.date);
    EXPECT_EQ(stamp->time, c.expected.time);
  }
  // A missing file gives no stamp.
  EXPECT_FALSE(fileResultStamp((tmp.path() / "MISSING.KVR").string()).has_value());
}

TEST(ResultCurrency, TablesCountFromTheLastSaveUntilTheNextChange) {
  testing_support::TempDir tmp;
  const fs::path drawing = makeFile(tmp.path() / "PLAN.KVR");
  const fs::path before = makeFile(tmp.path() / "before.res");
  const fs::path same = makeFile(tmp.path() / "same.res");
  const fs::path after = makeFile(tmp.path() / "after.res");
  // The tables lie one second before, at and one second after the drawing's time.
  touchLocal(drawing, 2026, 12, 14, 12, 0, 0);
  touchLocal(before, 2026, 12, 14, 11, 59, 59);
  touchLocal(same, 2026, 12, 14, 12, 0, 0);
  touchLocal(after, 2026, 12, 14, 12, 0, 1);

  AppState s;
  Observed seen;
  attach(s, seen);
  auto current = [&](const fs::path& table) {
    const ResultStamp t = fileResultStamp(table.string()).value();
    return s.file.stamp.isCurrent(t.date, t.time);
  };

  UNSAVED(s);
  // markSaved takes the drawing's stamp, sets the saved flag, clears the caption mark and calls
  // the caption hook again, which makes the count two.
  markSaved(s, fileResultStamp(drawing.string()).value());
  EXPECT_EQ(s.file.savedFlag, 1);
  EXPECT_FALSE(s.file.captionMarked);
  EXPECT_EQ(seen.captions, 2);
  EXPECT_FALSE(current(before));
  // A table from the same second counts as current.
  EXPECT_TRUE(current(same));
  EXPECT_TRUE(current(after));

  UNSAVED(s);
  // A new change makes even the later table out of date.
  EXPECT_FALSE(current(same));
  EXPECT_FALSE(current(after));

  markSaved(s, fileResultStamp(drawing.string()).value());
  // Saving again brings the later table back to current.
  EXPECT_TRUE(current(after));
}

}  // namespace
}  // namespace kalviro
