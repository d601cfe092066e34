// The tap regulator card: its fields from the tap changer page (golden of
// make_line_fault_fixtures.py), the angle code, the direction of active
// power asked for until it reads 12 or nothing.

#include "export/lines/regulator_card.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/line_sink.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

using testing_support::messages;
using testing_support::readBytes;

std::filesystem::path simulationData(const std::string& name) {
  return std::filesystem::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name;
}

// A two-winding transformer T1 from HV to LV with its tap changer page.
struct Regulated {
  Regulated() {
    ElementTable& t = state.doc.table;
    head = t.appendElement(TRF, 6);
    t.curRow = head;
    t.name(head, 1) = Name8::truncated("HV");
    t.name(head, 2) = Name8::truncated("LV");
    t.name(head, 3) = Name8::truncated("T1");
    t.name(head + 1, 1) = Name8::truncated("LV");
    t.name(head + 3, 3) = Name8::truncated("1");
    const char* values[] = {"105.", "95.", "110.", "-10", "10", "0", "1.5", "150.", "40."};
    for (int p = 1; p <= 9; ++p) tap(p, values[p - 1]);
  }
  Regulated& tap(int p, const char* text) {
    state.doc.table.param(head + 3, p) = Param6::truncated(text);
    return *this;
  }
  Regulated& direction(const char* text) {
    state.doc.table.code(head + 3) = Code2::truncated(text);
    return *this;
  }
  std::string card() const { return sink.lines().empty() ? std::string() : std::string(sink.lines().back()); }

  AppState state;
  ScriptedInteraction ui;
  LineSink sink{"unused"};
  DeckWriter writer{state, ui, sink, "VASTRON simulation"};
  std::int32_t head = 0;
};

TEST(TapRegulator, CardsByteForByte) {
  Regulated a;
  EXPECT_TRUE(TRAFOREG(a.writer, 3, 0, ' '));
  // The active-power direction and the suffix of a second winding.
  a.direction("12").tap(8, "-15.");
  a.state.doc.table.name(a.head + 3, 2) = Name8::truncated("REG");
  EXPECT_TRUE(TRAFOREG(a.writer, 3, 1, '2'));
  // Percentages and the angle blank.
  a.direction("").tap(1, "").tap(2, "").tap(3, "").tap(7, "").tap(8, "").tap(4, "1").tap(5, "5");
  a.state.doc.table.name(a.head + 3, 2) = Name8{};
  EXPECT_TRUE(TRAFOREG(a.writer, 3, 0, ' '));
  std::string out;
  for (auto l : a.sink.lines()) out += std::string(l) + "\r\n";
  EXPECT_EQ(out, readBytes(simulationData("REGULATOR.CRD")));
  EXPECT_TRUE(messages(a.ui).empty());
}

TEST(TapRegulator, AngleCodeInStepsOf30Degrees) {
  const struct {
    const char* angle;
    const char* code;
  } cases[] = {{"150.", "05"}, {"15.", "00"}, {"30.", "01"}, {"45.", "01"},  {"360.", "12"},
               {"-30.", "11"}, {"-15.", "11"}, {"0", "  "},  {"", "  "}};
  for (const auto& c : cases) {
    Regulated r;
    r.tap(8, c.angle);
    EXPECT_TRUE(TRAFOREG(r.writer, 3, 0, ' '));
    ASSERT_EQ(r.card().size(), 80u);
    EXPECT_EQ(r.card().substr(78), c.code) << c.angle;
  }
  // A step beyond two digits has no room: refused, nothing written.
  Regulated wide;
  wide.tap(8, "3000.");
  wide.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(TRAFOREG(wide.writer, 3, 0, ' '));
  EXPECT_TRUE(wide.sink.lines().empty());
  EXPECT_EQ(messages(wide.ui).size(), 1u);
}

// The direction field must hold 12, nothing, zero or a negative number; a
// control node left blank gives the regulated winding's node.
TEST(TapRegulator, ADirectionOtherThan12IsAskedFor) {
  const struct {
    const char* direction;
    bool asked;
    const char* code;
  } cases[] = {{"12", false, "12"}, {"", false, "  "}, {"-1", false, "  "}, {"0", false, "  "},
               {"21", true, "12"},  {"1", true, "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    Regulated r;
    r.direction(c.direction);
    if (c.asked) r.ui.queueElementDialog(DialogResult::Ok, [&] { r.direction("12"); });
    EXPECT_TRUE(TRAFOREG(r.writer, 3, 1, ' '));
    EXPECT_EQ(r.ui.records().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(r.ui.records()[0].field, (ElementField{3, 1, ElementField::Code}));
    }
    EXPECT_EQ(r.card().substr(0, 9), "1LV      ");
    EXPECT_EQ(r.card().substr(25, 2), c.code);
    EXPECT_EQ(r.card().substr(39, 6), std::string(c.code) == "12" ? "-1.   " : "+1.   ");
  }
  Regulated cancelled;
  cancelled.direction("21");
  cancelled.ui.queueElementDialog(DialogResult::Cancelled);
  EXPECT_FALSE(TRAFOREG(cancelled.writer, 3, 0, ' '));
  EXPECT_TRUE(cancelled.sink.lines().empty());
}

}  // namespace
}  // namespace kalviro
