/*
 * Exercises CurveRowBlock, the state behind each row of a curve list. The Rows fixture adds
 * elements to a PlotDrawing, builds a block from stored name records and prepares every row. A
 * test then sets a row's kind and calls CHGMODE, which finds the changed row and fills its lists,
 * selections, unit, colour and grid; CHGNAM1 and CHGNAM2 react to later picks in the first and
 * second lists. Places in the lists are 1-based, and place 1 stands for no name.
 */
#include "export/plot/curve_rows.h"

#include <gtest/gtest.h>

#include "core/model/element_types.h"
#include "export/plot/plot_kinds.h"
#include "plot_fixture.h"

namespace kalviro::plot {
namespace {

using testing_support::PlotDrawing;

Name8 n8(std::string_view s) { return Name8::truncated(s); }

struct Rows : PlotDrawing {
  // Writes the two node names and the element's own name into cells 1 to 3 of name group 1, then
  // returns the new element's handle.
  std::int32_t element(std::int32_t type, std::string_view n1, std::string_view n2, std::string_view name) {
    const auto h = add(type);
    this->name(h, 1, 1, n1);
    this->name(h, 1, 2, n2);
    this->name(h, 1, 3, name);
    return h;
  }
  // A block of `count` rows whose stored records are `stored`, all unused.
  CurveRowBlock block(std::vector<StoredNames> stored, int count = 6) {
    // Pads the records so every row of the block has one; rows past those given get empty records.
    stored.resize(static_cast<std::size_t>(count));
    CurveRowBlock b(state, stored, false);
    // Stored kind 1 leaves each row unused, so CHGMODE reports nothing until a test changes a
    // kind.
    for (int n = 1; n <= count; ++n) b.prepareStored(n, 1);
    return b;
  }
  // Mimics a pick in the kind list: the kind is set first, then CHGMODE must report exactly this
  // row, and that call is what prepares it.
  static void choose(CurveRowBlock& b, int n, int position) {
    b.row(n).kind = position;
    ASSERT_EQ(b.CHGMODE(), n);
  }
};

TEST(CurveRows, KindChangeFindsTheOneChangedRowOnly) {
  Rows d;
  CurveRowBlock b = d.block({});
  EXPECT_EQ(b.CHGMODE(), 0);
  b.row(3).kind = POS_VOLTAGE;
  b.row(5).kind = POS_CURRENT;
  // With two rows changed, each call handles only the lowest-numbered one; row 5 keeps its
  // previous kind until the next call reports it.
  EXPECT_EQ(b.CHGMODE(), 3);
  EXPECT_EQ(b.row(5).prevKind, POS_UNUSED);
  EXPECT_EQ(b.CHGMODE(), 5);
}

TEST(CurveRows, CurrentPreselectsBranchAndGetsSidesOnlyFromATransformer) {
  Rows d;
  d.branch("L1");
  d.branch("T1");
  d.element(LIN, "K1", "K2", "L1");
  d.element(TRF, "K1", "K3", "T1");
  CurveRowBlock b = d.block({{{}, n8("T1"), {}}});
  Rows::choose(b, 1, POS_CURRENT);
  // T1 is found at place 3 of blank, L1, T1, yet its sides only appear once CHGNAM1 runs for the
  // row.
  EXPECT_EQ(b.row(1).sel1, 3);
  EXPECT_EQ(b.row(1).list2Size(), 0);
  EXPECT_EQ(b.row(1).unit, "[kA]");
  b.CHGNAM1(1);
  EXPECT_EQ(b.row(1).list2Size(), 2);
  EXPECT_EQ(b.row(1).sel2, 2);
  // A line after the transformer keeps its sides.
  b.row(1).sel1 = 2;
  b.CHGNAM1(1);
  EXPECT_EQ(b.row(1).chosen2(), "h.v. side");
}

TEST(CurveRows, PowerRowsOfferTerminals) {
  Rows d;
  d.element(LIN, "K1", "K2", "L1");
  d.element(GEN, "K3", "X", "G1");
  d.element(BUS, "K1", "", "BB");  // never a power element
  d.element(LOD, "K2", "", "");    // nameless: not offered
  CurveRowBlock b = d.block({{n8("K2"), n8("L1"), {}}});
  Rows::choose(b, 1, POS_ACTIVE_POWER);
  // Only the line and the generator are offered; L1 sits at place 2 and its second node K2 at
  // place 3 of blank, K1, K2.
  ASSERT_EQ(b.row(1).list1Size(), 2);
  EXPECT_EQ(b.row(1).sel1, 2);
  EXPECT_EQ(b.row(1).sel2, 3);
  EXPECT_EQ(b.row(1).unit, "[MW]");
  b.row(1).sel1 = 3;  // the generator
  b.CHGNAM1(1);
  EXPECT_EQ(b.row(1).entry2(1), "K3");
  EXPECT_EQ(b.row(1).entry2(2), "");
  EXPECT_EQ(b.row(1).sel2, 2);
}

TEST(CurveRows, MachineVariables) {
  Rows d;
  d.branch("G1");
  d.branch("MX");
  d.element(GEN, "K1", "", "G1");
  d.element(MOT, "K2", "", "G1");
  d.description("MAC", "[machines]\nname1 lower case\nNAME4=x\n[NODES]\n");
  const auto m = d.macro("mac");
  d.name(m, 2, 1, "MX");  // name cell 4
  d.name(m, 1, 1, "G1");  // name cell 1, declared only in lower case
  struct Case {
    const char* stored;
    const char* code;
    int perUnit;
    int sel1, sel2;
    const char* shownCode;
    const char* unit;
  } cases[] = {
      {"G1", "17", 0, 3, 5, "17", "[MW]"},  // the later of the two equal entries
      {"G1", "17", 1, 3, 5, "17", "[pu]"},
      {"G1", "3 ", 0, 3, 9, "03", "[pu]"},
      {"G1", "55", 0, 3, 1, "  ", ""},
      {"MX", "17", 0, 4, 1, "  ", ""},  // a macro machine brings no quantity
  };
  for (const Case& c : cases) {
    // One stored record with a blank first name, the machine name and the code, padded to six
    // rows.
    CurveRowBlock b = d.block({{{}, n8(c.stored), Code2::truncated(c.code)}});
    b.row(1).perUnit = c.perUnit;
    Rows::choose(b, 1, POS_MACHINE);
    const CurveRow& r = b.row(1);
    // Three machines are listed: G1 of the generator, G1 of the motor and MX from the macro's cell
    // 4.
    EXPECT_EQ(r.list1Size(), 3) << c.stored << c.code;
    // Code 17 picks quantity place 5 and "3 " place 9, shown as "03"; the unknown code 55 and a
    // macro machine fall back to place 1 with a blank code and no unit.
    EXPECT_EQ(r.sel1, c.sel1) << c.stored << c.code;
    EXPECT_EQ(r.sel2, c.sel2) << c.stored << c.code;
    EXPECT_EQ(r.code.view(), c.shownCode) << c.stored << c.code;
    EXPECT_EQ(r.unit, c.unit) << c.stored << c.code;
    EXPECT_FALSE(r.codeOn);
  }
  CurveRowBlock b = d.block({});
  Rows::choose(b, 1, POS_MACHINE);
  // Picking quantity place 6 through CHGNAM2 sets code 18 and [Mvar]; place 1 then blanks the
  // code, and the unit becomes [pu].
  b.row(1).sel2 = 6;
  b.CHGNAM2();
  EXPECT_EQ(b.row(1).code.view(), "18");
  EXPECT_EQ(b.row(1).unit, "[Mvar]");
  b.row(1).sel2 = 1;
  b.CHGNAM2();
  EXPECT_TRUE(b.row(1).code.isBlank());
  EXPECT_EQ(b.row(1).unit, "[pu]");
}

TEST(CurveRows, EachDescriptionIsReadOncePerOpeningAndLanguageBlocksHideMachinesAtOpening) {
  Rows d;
  for (int i = 0; i < 50; ++i) d.branch("B" + std::to_string(i));
  d.branch("MG");
  d.description("M1", "[LANGUAGE]\nx\n[MACHINES]\nNAME3\n");
  for (int i = 0; i < 5; ++i) d.name(d.macro("M1"), 1, 3, "MG");
  std::vector<StoredNames> stored(6);
  stored[0].second = n8("MG");
  CurveRowBlock b(d.state, stored, false);
  // Stored kind 4 is prepared during opening, and the language block in front of the machines
  // section leaves this row's machine list empty.
  b.prepareStored(1, 4);  // machine variables at opening
  EXPECT_EQ(b.row(1).list1Size(), 0);
  for (int n = 2; n <= 6; ++n) b.prepareStored(n, 1);
  // Chosen after opening, the same description lists MG once for each of the five macros; row 3
  // gets row 2's list, and the description is read only once.
  Rows::choose(b, 2, POS_MACHINE);
  EXPECT_EQ(b.row(2).list1Size(), 5);
  Rows::choose(b, 3, POS_MACHINE);
  EXPECT_EQ(b.row(2).list1, b.row(3).list1);
  EXPECT_EQ(b.descriptionReads(), 1);
}

TEST(CurveRows, TypedNamesAreRememberedPerKind) {
  Rows d;
  std::vector<StoredNames> stored(2);
  stored[0] = {n8("A"), n8("B"), {}};
  CurveRowBlock b(d.state, stored, false);
  // Stored kind 5 opens as list position 7 with typed-name boxes, so stored kinds and list
  // positions are separate numberings.
  b.prepareStored(1, 5);  // voltage controller
  b.prepareStored(2, 1);
  CurveRow& r = b.row(1);
  EXPECT_TRUE(r.boxesShown);
  Rows::choose(b, 1, 8);  // speed governor
  EXPECT_EQ(r.entry1(0), "");
  Rows::choose(b, 1, 7);
  EXPECT_EQ(r.entry1(0), "A");
  EXPECT_EQ(r.entry2(0), "B");
  // A name typed under position 7 is lost when the row passes through a list kind such as voltage:
  // on return the stored A shows again.
  r.typed1 = n8("C");
  Rows::choose(b, 1, POS_VOLTAGE);
  EXPECT_FALSE(r.boxesShown);
  Rows::choose(b, 1, 7);
  EXPECT_TRUE(r.boxesShown);
  EXPECT_EQ(r.entry1(0), "A");
  // Between the typed kinds 7 and 8 the typed first name is kept, while the second name stays the
  // stored B.
  r.typed1 = n8("C");
  Rows::choose(b, 1, 8);
  Rows::choose(b, 1, 7);
  EXPECT_EQ(r.entry1(0), "C");
  EXPECT_EQ(r.entry2(0), "B");
}

TEST(CurveRows, AutomaticColourAndGrid) {
  Rows d;
  // With automatic colours each kind brings its own colour: voltage 3, current 2, reactive power
  // 4, unused 1. Returning to unused also sets grid 1 and blanks the maximum.
  d.state.options.plotColoursAuto = 1;
  d.state.options.gridAuto = 1;
  CurveRowBlock b = d.block({});
  b.row(1).maximum = Param6::truncated("5");
  Rows::choose(b, 1, POS_VOLTAGE);
  EXPECT_EQ(b.row(1).colour, 3);
  Rows::choose(b, 1, POS_CURRENT);
  EXPECT_EQ(b.row(1).colour, 2);
  Rows::choose(b, 1, POS_REACTIVE_POWER);
  EXPECT_EQ(b.row(1).colour, 4);
  Rows::choose(b, 1, POS_UNUSED);
  EXPECT_EQ(b.row(1).colour, 1);
  EXPECT_EQ(b.row(1).grid, 1);
  EXPECT_TRUE(b.row(1).maximum.isBlank());
}

TEST(CurveRows, ListsHoldAtMost2500NamesAndAreShared) {
  Rows d;
  for (int i = 0; i < 2600; ++i) d.node("N" + std::to_string(i));
  std::vector<StoredNames> stored(36);
  stored[35].first = n8("N2499");
  CurveRowBlock b(d.state, stored, false);
  for (int n = 1; n <= 36; ++n) b.prepareStored(n, 2);
  // The list stops at 2500 names, so N2499, the 2500th node, is the last place, 2501. Every row's
  // list compares equal to row 1's.
  EXPECT_EQ(b.row(1).list1Size(), 2500);
  EXPECT_EQ(b.row(36).sel1, 2501);
  for (int n = 2; n <= 36; ++n) EXPECT_EQ(b.row(n).list1, b.row(1).list1);
}

}  // namespace
}  // namespace kalviro::plot
