// The simulation run's look-ups by name answer as the look through the
// whole table does: the line whose phase nodes another line would share,
// and the element that already holds a feeder's internal name; also after
// a data dialog of the run changed the table.

#include "export/export_indexes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kalviro {
namespace {

class RandomRunDrawing : public ::testing::Test {
 protected:
  std::uint32_t pick(std::uint32_t n) { return rng_() % n; }
  template <typename T, std::size_t N>
  const T& oneOf(const T (&from)[N]) {
    return from[pick(N)];
  }

  // Names that often agree in their first five or six characters, and the
  // internal names feeders form from them.
  Name8 someName() {
    static const char* const names[] = {"", "LINE1", "LINE12", "LINE13", "LIN", "KNOT12", "KNOT12.0", "KNOT13.0",
                                        "LINE12.0", "A"};
    return Name8::truncated(oneOf(names));
  }

  void add(AppState& s) {
    static constexpr std::int32_t kinds[] = {LIN, LIN, LIN, NET, NET, BUS, TRF, LOD};
    ElementTable& t = s.doc.table;
    const std::int32_t kind = oneOf(kinds);
    const std::int32_t pages = kind == LIN ? 3 : 2;
    const std::int32_t h = t.appendElement(kind, pages);
    for (std::int32_t p = 0; p < pages; ++p)
      for (int c = 1; c <= 3; ++c) t.name(h + p, c) = someName();
    static const char* const codes[] = {"H", "H", "T", ""};
    static const char* const cb[] = {"", "0", "9.", "x", "-1"};
    static const char* const ratios[] = {"", "1", "0.5", "x"};
    t.code(h) = Code2::truncated(oneOf(codes));
    t.param(h, 4) = Param6::truncated(oneOf(cb));
    t.param(h + 1, 5) = Param6::truncated(oneOf(ratios));
    t.param(h + 1, 6) = Param6::truncated(oneOf(ratios));
    t.attr(h, 8) = pick(5) == 0 ? 1 : 0;
    if (pick(8) == 0) t.markDeleted(h);
  }

  AppState drawing() {
    AppState s;
    for (int e = 0; e < 50; ++e) add(s);
    // The run's faults and its coupled pair are lines of the drawing.
    const ElementTable& t = s.doc.table;
    std::vector<std::int32_t> lines;
    for (std::int32_t h = 1; h <= t.rowsInUse; ++h)
      if (t.isLiveHead(h) && t.typeOf(h) == LIN) lines.push_back(h);
    if (!lines.empty()) {
      s.doc.faults.faultLocationCount = static_cast<std::int32_t>(pick(3));
      for (auto& f : s.doc.faults.faultedElement) f = lines[pick(static_cast<std::uint32_t>(lines.size()))];
      s.exportWork.pairCount = pick(2) == 0 ? 2 : 0;
      for (auto& p : s.exportWork.pairRow) p = lines[pick(static_cast<std::uint32_t>(lines.size()))];
    }
    return s;
  }

  // A data dialog of the run renames a field or takes an element out of
  // the calculation, and is confirmed.
  void dialog(AppState& s) {
    ElementTable& t = s.doc.table;
    const std::int32_t h = 1 + static_cast<std::int32_t>(pick(static_cast<std::uint32_t>(t.rowsInUse)));
    if (pick(2) == 0)
      t.name(h, 1 + static_cast<int>(pick(3))) = someName();
    else
      t.attr(h, 8) = pick(2) == 0 ? 1 : 0;
    ++s.exportWork.dataDialogsAccepted;
  }

  std::mt19937 rng_{56};
};

TEST_F(RandomRunDrawing, TheRunsLookupsFindWhatTheLookThroughTheTableFinds) {
  int clashes = 0;
  int holders = 0;
  for (int d = 0; d < 40; ++d) {
    AppState s = drawing();
    ExportIndexes indexes;
    const ElementTable& t = s.doc.table;
    for (int pass = 0; pass < 3; ++pass) {
      for (std::int32_t h = 1; h <= t.rowsInUse; ++h) {
        if (!t.isLiveHead(h)) continue;
        SCOPED_TRACE(testing::Message() << "drawing " << d << " pass " << pass << " element " << h);
        if (t.typeOf(h) == LIN) {
          const std::int32_t scanned = phaseNodeClash(s, h);
          ASSERT_EQ(indexes.phaseNodes.clash(s, h), scanned);
          clashes += scanned != 0;
        }
        if (t.typeOf(h) == NET) {
          for (const int column : {1, 3}) {
            const std::string internal = internalName(t.name(h, column));
            const std::int32_t scanned = internalNameHolder(t, h, internal, column);
            ASSERT_EQ(indexes.internalNames.holder(s, h, internal, column), scanned) << "column " << column;
            holders += scanned != 0;
          }
        }
        if (pick(10) == 0) dialog(s);
      }
    }
  }
  // Made to meet often, or the comparison would show little.
  EXPECT_GT(clashes, 200);
  EXPECT_GT(holders, 200);
}

}  // namespace
}  // namespace kalviro
