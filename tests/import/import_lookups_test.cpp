// The import's look-ups by name follow the table as the builders change
// it: after every change they answer as a look through the whole table
// does (the node voltage of a card, the elements named by a name, the T
// lines a coupling card names, the sources of a branch name).

#include "import/import_lookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "import/line_load_builders.h"

namespace kalviro {
namespace {

class RandomImportTable : public ::testing::Test {
 protected:
  std::int32_t pick(std::int32_t n) { return static_cast<std::int32_t>(rng_() % static_cast<std::uint32_t>(n)); }

  // Few names, so that many cells share one; some agree in their first six
  // characters only.
  Name8 someName() {
    static const char* const names[] = {"", "K1", "K2", "LEITUNG1", "LEITUNG2", "LEITUN", "T1", "1.5"};
    return Name8::truncated(names[pick(static_cast<std::int32_t>(std::size(names)))]);
  }

  void add() {
    static constexpr std::int32_t kinds[] = {BUS, LIN, LIN, TRF, BRK, SER, LOD, GEN, NET, WDL, MOT, TR3};
    const std::int32_t kind = kinds[pick(static_cast<std::int32_t>(std::size(kinds)))];
    const std::int32_t h = t_.appendElement(kind, 1 + pick(kNamePages));
    ++t_.typeCounts[static_cast<std::size_t>(kind)];
    const std::int32_t pages = pagesOf(h);
    for (std::int32_t p = 0; p < pages; ++p) {
      for (int c = 1; c <= 3; ++c) t_.name(h + p, c) = someName();
      for (int k = 1; k <= 9; ++k) t_.param(h + p, k) = Param6::truncated(pick(3) == 0 ? "" : "20.");
    }
    t_.attr(h, 8) = pick(5) == 0 ? 1 : 0;
    if (kind == LIN) t_.code(h) = Code2::truncated(pick(2) == 0 ? "T" : "");
    if (pick(3) == 0) sources_.push_back(h);
  }

  // The rows of the element at head row h: up to the next head row.
  std::int32_t pagesOf(std::int32_t h) const {
    const ElementTable& t = t_;
    std::int32_t n = 1;
    while (h + n <= t.rowsInUse && t.row(h + n).attr[1] == 0 && n < kNamePages) ++n;
    return n;
  }

  std::int32_t someHead() {
    for (int tries = 0; tries < 50 && t_.rowsInUse > 0; ++tries) {
      const std::int32_t r = 1 + pick(t_.rowsInUse);
      if (std::as_const(t_).row(r).attr[1] != 0) return r;
    }
    return 0;
  }

  void mutate() {
    const std::int32_t h = someHead();
    switch (h == 0 ? 0 : pick(10)) {
      case 0: add(); break;
      case 1: t_.name(h + pick(pagesOf(h)), 1 + pick(3)) = someName(); break;
      case 2: t_.name(h, 3) = someName(); break;
      case 3: if (t_.isLiveHead(h)) t_.markDeleted(h); break;
      case 4: t_.restoreNewestDeletion(); break;
      case 5: t_.attr(h, 8) = 1 - t_.attr(h, 8); break;
      case 6: t_.code(h) = Code2::truncated(pick(2) == 0 ? "T" : ""); break;
      case 7: t_.param(h, 6) = Param6::truncated(pick(2) == 0 ? "110." : "0"); break;
      case 8: {
        add();
        const std::int32_t last = t_.curRow;
        t_.abandonInsertion(pagesOf(last));
        if (!sources_.empty() && sources_.back() == last) sources_.pop_back();
        break;
      }
      default: add(); break;
    }
  }

  // What a look through the whole table finds.
  std::vector<std::int32_t> scanHeadsNamed(const Name8& name) const {
    const ElementTable& t = t_;
    std::vector<std::int32_t> heads;
    if (name.isBlank()) return heads;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
      if (t.row(h).attr[1] == 0) continue;
      bool holds = false;
      const std::int32_t pages = pagesOf(h);
      for (std::int32_t r = h; r < h + pages; ++r)
        for (int c = 1; c <= 3; ++c) holds = holds || t.name(r, c) == name;
      if (holds) heads.push_back(h);
    }
    return heads;
  }
  std::vector<std::int32_t> scanTLines(std::string_view six) const {
    const ElementTable& t = t_;
    std::vector<std::int32_t> heads;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h)
      if (t.row(h).attr[1] != 0 && t.typeOf(h) == LIN && t.code(h) == "T" && !t.name(h, 3).isBlank() &&
          t.name(h, 3).view().substr(0, 6) == six)
        heads.push_back(h);
    return heads;
  }

  void compare(int step) {
    const ElementTable& t = t_;
    for (int q = 0; q < 4; ++q) {
      const Name8 name = someName();
      ASSERT_EQ(lookups_.headsNamed(t, name), scanHeadsNamed(name)) << "step " << step << " " << name.str();
      ASSERT_EQ(importNodeVoltage(t, name, lookups_), importNodeVoltage(t, name)) << "step " << step;
      const std::string six(name.view().substr(0, 6));
      ASSERT_EQ(lookups_.tLinesLeading(t, six), scanTLines(six)) << "step " << step << " " << six;
      const std::vector<std::int32_t> named = scanHeadsNamed(name);
      std::vector<std::int32_t> sources;
      for (const std::int32_t s : sources_)
        if (std::binary_search(named.begin(), named.end(), s)) sources.push_back(s);
      ASSERT_EQ(lookups_.sourcesNamed(t, sources_, name), sources) << "step " << step;
    }
  }

  // No element of the table has more pages than this.
  static constexpr std::int32_t kNamePages = 7;

  std::mt19937 rng_{56};
  ElementTable t_;
  std::vector<std::int32_t> sources_;
  ImportLookups lookups_;
};

TEST_F(RandomImportTable, EveryLookupAnswersAsTheScanWhileTheTableChanges) {
  for (int i = 0; i < 60; ++i) add();
  for (int step = 0; step < 600; ++step) {
    mutate();
    if (step == 300) {
      // Another import: the content replaced at once.
      ElementTable fresh;
      for (int i = 0; i < 40; ++i) {
        const std::int32_t h = fresh.appendElement(BUS, 1);
        fresh.name(h, 1) = Name8::truncated(i % 2 == 0 ? "K1" : "K2");
      }
      t_ = fresh;
      sources_.clear();
    }
    if (step == 590) {
      // More rows changed at once than the table keeps in mind.
      const std::int32_t before = t_.rowsInUse;
      while (t_.rowsInUse < before + static_cast<std::int32_t>(ElementTable::kChangedRowsKept) + 100) add();
    }
    compare(step);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace kalviro
