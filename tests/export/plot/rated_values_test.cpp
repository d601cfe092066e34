/*
 * Checks the rated-value lookups behind the plot scaling: a node's rated voltage, a branch side's
 * rated voltage, a machine's power, the parser for macro description lines, and the RatedValues
 * index against the plain scans. Each test builds a drawing with PlotDrawing, appending elements
 * in row order and filling name and parameter cells page by page, with macro description files
 * beside the drawing or in the library folder. The first active, undeleted element in row order
 * whose cell holds the name usually decides. Some cases let a blank or unreadable value pass the
 * question on to later rows.
 */
#include "export/plot/rated_values.h"

#include <gtest/gtest.h>

#include <random>

#include "core/model/element_types.h"
#include "plot_fixture.h"

namespace kalviro {
namespace {

using testing_support::PlotDrawing;

Name8 n8(std::string_view s) { return Name8::truncated(s); }

// The deleted 380 kV bus and the inactive 220 kV bus come first but are skipped. The line follows
// with its name in page 1 cell 2, so its 20 kV answers before the 110 kV bus. A name no element
// holds gives 0.
TEST(NodeVoltage, RowOrderDecidesAndInactiveOrDeletedNeverAnswer) {
  PlotDrawing d;
  const auto dead = d.add(BUS);
  d.name(dead, 1, 1, "K1");
  d.param(dead, 1, 1, "380");
  d.deleted(dead);
  const auto off = d.add(BUS);
  d.name(off, 1, 1, "K1");
  d.param(off, 1, 1, "220");
  d.inactive(off);
  const auto line = d.add(LIN);
  d.name(line, 1, 2, "K1");
  d.param(line, 1, 6, "20");
  const auto bus = d.add(BUS);
  d.name(bus, 1, 1, "K1");
  d.param(bus, 1, 1, "110");
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("K1")), 20.0f);
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("K9")), 0.0f);
}

// A blank, zero or unreadable voltage on the load lets the bus behind it answer 110. A negative
// value is taken by its size, so -33 gives 33, and exponent notation is read, so 1.5E1 gives 15.
TEST(NodeVoltage, ZeroOrUnreadableValuesLetLaterElementsAnswer) {
  struct Case {
    const char* first;
    float expected;
  } cases[] = {{"", 110.0f}, {"0", 110.0f}, {"11kV", 110.0f}, {"-33", 33.0f}, {"1.5E1", 15.0f}};
  for (const Case& c : cases) {
    PlotDrawing d;
    const auto a = d.add(LOD);
    d.name(a, 1, 1, "N");
    d.param(a, 1, 8, c.first);
    const auto b = d.add(BUS);
    d.name(b, 1, 1, "N");
    d.param(b, 1, 1, "110");
    EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("N")), c.expected) << c.first;
  }
}

// Each kind keeps its node names and voltages in its own cells, so the wrong cell would answer.
// The instrument transformer's secondary node gives the page 1 value 66, not the 0.1 beside the
// name. The network gives page 2 parameter 2, not the 999 in parameter 1.
TEST(NodeVoltage, FieldsOfEveryKind) {
  PlotDrawing d;
  const auto trf = d.add(TRF);
  d.name(trf, 1, 1, "T1");
  d.param(trf, 1, 2, "110");
  d.name(trf, 2, 2, "STAR2");  // neutral point of winding 2
  d.param(trf, 2, 2, "20");
  const auto tr3 = d.add(TR3);
  d.name(tr3, 1, 1, "W1");
  d.name(tr3, 3, 1, "W1");  // winding 1 decides although blank
  d.param(tr3, 3, 2, "30");
  d.name(tr3, 5, 1, "W3");
  d.param(tr3, 5, 2, "10");
  const auto wdl = d.add(WDL);
  d.name(wdl, 2, 2, "SEC");
  d.param(wdl, 1, 1, "66");
  d.param(wdl, 2, 2, "0.1");
  const auto line = d.add(LIN);
  d.name(line, 2, 1, "F1");
  d.param(line, 1, 6, "15");
  const auto net = d.add(NET);
  d.name(net, 1, 1, "NET");
  d.param(net, 2, 1, "999");
  d.param(net, 2, 2, "380");
  const auto gen = d.add(GEN);
  d.name(gen, 1, 1, "G");
  d.param(gen, 2, 3, "10.5");
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("STAR2")), 20.0f);
  // W1 matches winding 1 first, whose voltage is blank. The answer is 0, and the 30 of the page 3
  // winding with the same name is not reached.
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("W1")), 0.0f);
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("W3")), 10.0f);
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("SEC")), 66.0f);
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("F1")), 15.0f);
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("NET")), 380.0f);
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("G")), 10.5f);
}

// Section headers match whatever their case, but a lower-case key is no entry. An entry without
// PARAM is passed over. NAME99 and PARAM77 lie outside the element and are ignored. STRING12
// matches the node whose name is the text in parameter cell 12 and reads cell 10.
TEST(NodeVoltage, MacroNodesSection) {
  PlotDrawing d;
  d.description("M1",
                "[Language]\r\nNAME4=x PARAM1\r\n"
                "[Nodes]\r\n"
                "name4=lower case is no entry PARAM2\r\n"
                "NAME4=first node\r\n"
                "NAME4=node PARAM9\r\n"
                "STRING12=by text PARAM10\r\n"
                "NAME99=out of range PARAM3\r\n"
                "NAME5=bad PARAM77\r\n"
                "[BRANCHES]\r\n");
  const auto m = d.macro("m1");
  d.name(m, 2, 1, "MN");      // name cell 4
  d.param(m, 2, 2, "20");     // parameter cell 9
  d.param(m, 2, 5, "ST");     // parameter cell 12
  d.param(m, 2, 3, "30");     // parameter cell 10
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("MN")), 20.0f);
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("ST")), 30.0f);
  // A 7-character node never matches a string entry.
  d.param(m, 2, 5, "STRING");
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("STRINGX")), 0.0f);
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("STRING")), 30.0f);
}

// The macro file exists only in the library folder, so finding it proves that folder is searched.
// The first entry points at blank cell 2, which ends the file, so cell 3's 66 is never read. Once
// cell 2 holds 33, the node answers 33.
TEST(NodeVoltage, MacroEntryWithBlankParameterEndsItsFileAndLibraryFolderIsSearched) {
  PlotDrawing d;
  testing_support::TempDir library;
  d.state.config.paths.libraryFolder = library.path().string() + "/";
  d.description("LIBM", "[NODES]\nNAME1=a PARAM2\nNAME1=b PARAM3\n", library.path());
  const auto m = d.macro("LIBM");
  d.name(m, 1, 1, "X");
  d.param(m, 1, 4, "66");  // parameter cell 3, never read
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("X")), 0.0f);
  d.param(m, 1, 3, "33");  // parameter cell 2
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("X")), 33.0f);
  // Without a point in the drawing path macros are not looked for.
  d.state.file.drawingPath = (d.dir.path() / "net").string();
  EXPECT_FLOAT_EQ(GETKNTSPG(d.state, n8("X")), 0.0f);
}

// Two- and three-winding transformers pick the side by comparing rated voltages. The high side is
// the larger, 110, and the low side the smaller, 20. A middle side on a two-winding transformer,
// or a blank side, gives 0. On T3 (110, 110, 10) the middle side is 110.
TEST(BranchVoltage, TransformerSidesByVoltageNotWindingNumber) {
  PlotDrawing d;
  const auto t2 = d.add(TRF);
  d.name(t2, 1, 3, "T2");
  d.param(t2, 1, 2, "20");
  d.param(t2, 2, 2, "110");
  const auto t3 = d.add(TR3);
  d.name(t3, 1, 3, "T3");
  d.param(t3, 1, 2, "110");
  d.param(t3, 3, 2, "110");
  d.param(t3, 5, 2, "10");
  struct Case {
    const char* branch;
    const char* side;
    float expected;
  } cases[] = {{"T2", "OS-Seite", 110}, {"T2", "h.v. sid", 110}, {"T2", "US-Seite", 20}, {"T2", "l.v. sid", 20},
               {"T2", "MS-Seite", 0},   {"T2", "", 0},           {"T3", "h.v. sid", 110}, {"T3", "m.v. sid", 110},
               {"T3", "US-Seite", 10}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(d.state, n8(c.branch), n8(c.side)), c.expected)
        << c.branch << " " << c.side;
  // The side comes from the curve's first name.
  d.state.doc.plot.curve(7).firstName = n8("l.v. sid");
  // GETZWGSPG takes the side from curve 7's first name. Curve number 37 answers 0.
  EXPECT_FLOAT_EQ(GETZWGSPG(d.state, n8("T2"), 7), 20.0f);
  EXPECT_FLOAT_EQ(GETZWGSPG(d.state, n8("T2"), 37), 0.0f);
}

// The transformer named T has no voltages, yet it ends the search with 0 instead of letting the
// later load's 20 answer.
TEST(BranchVoltage, MatchingTransformerEndsTheSearchEvenWithoutVoltage) {
  PlotDrawing d;
  const auto t = d.add(TRF);
  d.name(t, 1, 3, "T");
  const auto l = d.add(LOD);
  d.name(l, 1, 3, "T");
  d.param(l, 1, 8, "20");
  EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(d.state, n8("T"), n8("OS-Seite")), 0.0f);
}

// The reactor named on the transformer's page 3 takes its side from the code on row t+2. HV or OS
// gives 110, LV or US gives 20. With a blank code the transformer does not answer, and the later
// load's 5 does.
TEST(BranchVoltage, NeutralEarthingReactorByConnection) {
  for (const auto& [code, expected] : std::initializer_list<std::pair<const char*, float>>{
           {"HV", 110}, {"OS", 110}, {"LV", 20}, {"US", 20}, {"  ", 5}}) {
    PlotDrawing d;
    const auto t = d.add(TRF);
    d.name(t, 1, 3, "T");
    d.name(t, 3, 3, "R");
    d.state.doc.table.midcode(t + 2) = Code2::truncated(code);
    d.param(t, 1, 2, "110");
    d.param(t, 2, 2, "20");
    const auto later = d.add(LOD);
    d.name(later, 1, 3, "R");
    d.param(later, 1, 8, "5");
    EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(d.state, n8("R"), n8("")), expected) << code;
  }
}

// With a fault location on page 2 the bare line name no longer answers. Only the sections answer:
// ".1" and ".2" after six characters, or "-1"/"-2" forms after four for model "T ". The third
// section exists only with the sequential fault on page 3, and each fault branch answers with the
// line's 20.
TEST(BranchVoltage, LineSectionsAndFaultBranches) {
  struct Case {
    const char* model;
    bool sequential;
    const char* branch;
    bool found;
  } cases[] = {
      {"  ", false, "L1", false},      {"  ", false, "L1    .1", true}, {"  ", false, "L1    .2", true},
      {"  ", false, "L1    .3", false}, {"  ", false, "FB", true},      {"  ", true, "L1    .3", true},
      {"  ", true, "SB", true},        {"T ", false, "L1  .1-1", true}, {"T ", false, "L1  .2-2", true},
      {"T ", false, "L1  .3-1", false}, {"T ", true, "L1  .3-2", true},  {"T ", true, "L1    .1", false},
  };
  for (const Case& c : cases) {
    PlotDrawing d;
    const auto l = d.add(LIN);
    d.state.doc.table.code(l) = Code2::truncated(c.model);
    d.name(l, 1, 3, "L1");
    d.name(l, 2, 1, "F");
    d.name(l, 2, 3, "FB");
    if (c.sequential) {
      d.name(l, 3, 1, "S");
      d.name(l, 3, 3, "SB");
    }
    d.param(l, 1, 6, "20");
    EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(d.state, n8(c.branch), n8("")), c.found ? 20.0f : 0.0f)
        << c.model << c.sequential << c.branch;
  }
  // Without any fault location the bare line name answers with the line voltage.
  PlotDrawing plain;
  const auto l = plain.add(LIN);
  plain.name(l, 1, 3, "L1");
  plain.param(l, 1, 6, "20");
  EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(plain.state, n8("L1"), n8("")), 20.0f);
}

// A busbar fault branch takes the bus voltage. Both the instrument transformer's own branch and
// the secondary branch named in its parameter 9 give its page 1 value 10.
TEST(BranchVoltage, BusbarFaultInstrumentTransformerAndMacro) {
  PlotDrawing d;
  const auto bus = d.add(BUS);
  d.name(bus, 2, 1, "BF");
  d.param(bus, 1, 1, "110");
  const auto wdl = d.add(WDL);
  d.name(wdl, 1, 3, "CT");
  d.param(wdl, 1, 9, "SECB");
  d.param(wdl, 1, 1, "10");
  d.description("MB", "[NODES]\nNAME1=a\nNAME2=b PARAM5\n[BRANCHES]\nNAME3=branch\n");
  const auto m = d.macro("MB");
  d.name(m, 1, 3, "MBR");
  d.param(m, 1, 6, "66");  // parameter cell 5
  EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(d.state, n8("BF"), n8("")), 110.0f);
  EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(d.state, n8("CT"), n8("")), 10.0f);
  EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(d.state, n8("SECB"), n8("")), 10.0f);
  EXPECT_FLOAT_EQ(ratedVoltageOfBranchSide(d.state, n8("MBR"), n8("")), 66.0f);
}

// An unknown name, a motor's name and an unreadable value each give 1. A negative power stays
// negative. The inactive 999 is skipped. A blank generator lets the later 250 answer, but a blank
// one with nothing after it gives 0.
TEST(MachinePower, GeneratorsAndMacroMachines) {
  PlotDrawing d;
  const auto mot = d.add(MOT);
  d.name(mot, 1, 3, "M");
  d.param(mot, 2, 1, "5");
  const auto off = d.add(GEN);
  d.name(off, 1, 3, "G");
  d.param(off, 2, 1, "999");
  d.inactive(off);
  const auto blank = d.add(GEN);
  d.name(blank, 1, 3, "G");
  const auto g = d.add(GEN);
  d.name(g, 1, 3, "G");
  d.param(g, 2, 1, "250");
  const auto neg = d.add(GEN);
  d.name(neg, 1, 3, "NEG");
  d.param(neg, 2, 1, "-100");
  const auto bad = d.add(GEN);
  d.name(bad, 1, 3, "BAD");
  d.param(bad, 2, 1, "x");
  const auto zero = d.add(GEN);
  d.name(zero, 1, 3, "ZERO");
  EXPECT_FLOAT_EQ(GETMASCHLEIST(d.state, n8("NONE")), 1.0f);
  EXPECT_FLOAT_EQ(GETMASCHLEIST(d.state, n8("M")), 1.0f);
  EXPECT_FLOAT_EQ(GETMASCHLEIST(d.state, n8("G")), 250.0f);
  EXPECT_FLOAT_EQ(GETMASCHLEIST(d.state, n8("NEG")), -100.0f);
  EXPECT_FLOAT_EQ(GETMASCHLEIST(d.state, n8("BAD")), 1.0f);
  EXPECT_FLOAT_EQ(GETMASCHLEIST(d.state, n8("ZERO")), 0.0f);

  // A macro machine entry without a parameter does not answer, so the later generator's 40 answers
  // NOP.
  d.description("MM", "[MACHINES]\nNAME4=no parameter\nNAME5=x PARAM12\n");
  const auto m = d.macro("MM");
  d.name(m, 2, 2, "MG");   // name cell 5
  d.param(m, 2, 5, "75");  // parameter cell 12
  d.name(m, 2, 1, "NOP");  // name cell 4, no parameter
  const auto later = d.add(GEN);
  d.name(later, 1, 3, "NOP");
  d.param(later, 2, 1, "40");
  EXPECT_FLOAT_EQ(GETMASCHLEIST(d.state, n8("MG")), 75.0f);
  EXPECT_FLOAT_EQ(GETMASCHLEIST(d.state, n8("NOP")), 40.0f);
}

// Rejected lines: missing or non-digit numbers, cell 0, NAME above 15, STRING or PARAM above 40, a
// bare or zero PARAM, trailing words, lower-case keys and the empty line. Blanks around the equals
// sign and the parameter number are allowed.
TEST(MacroEntries, HostileLinesNeverReachOutsideTheElement) {
  const char* lines[] = {"NAME=1 PARAM2", "NAME0=x", "NAME16=x", "STRING41=x", "NAMEx=y", "NAME1=a PARAM",
                         "NAME1=a PARAM0", "NAME1=a PARAM41", "NAME1=a PARAM2 extra", "name1=x", ""};
  for (const char* line : lines) EXPECT_FALSE(parseMacroEntry(line)) << line;
  const auto e = parseMacroEntry("STRING40 =anything PARAM 7 ");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->isString);
  EXPECT_EQ(e->cell, 40);
  EXPECT_EQ(e->param, 7);
  // A NAME key with no equals sign still parses, with its cell and no parameter.
  const auto noEq = parseMacroEntry("NAME15");
  ASSERT_TRUE(noEq);
  EXPECT_EQ(noEq->cell, 15);
  EXPECT_FALSE(noEq->param);
}

// A command's rated values through the index of names answer as the scans
// do, whatever the kinds, their pages, inactive or deleted elements, line
// sections, secondaries and macros hold.
TEST(RatedValues, AnswerAsTheScansDo) {
  // The fixed seed makes every run build the same 25 drawings, so a failure can be traced through
  // SCOPED_TRACE.
  std::mt19937 rng(56);
  const auto pick = [&](std::uint32_t n) { return static_cast<int>(rng() % n); };
  // Line sections take their line's name with ".1-1" to ".3-2" after its
  // first four characters or ".1" to ".3" after its first six.
  const char* const names[] = {"", "K1", "K1  .1-1", "K1    .2", "T1", "h.v. sid", "SEC", "A1", "A2", "A3"};
  const char* const values[] = {"", "0", "20", "110", "-5", "x"};
  const char* const codes[] = {"", "OS", "US", "HV", "LV", "T"};
  const std::int32_t kinds[] = {GEN, TRF, BUS, LIN, LIN, LIN, LOD, NET, BRK, SER, WDL, TR3, MAC, MOT};
  int answered = 0;
  for (int d = 0; d < 25; ++d) {
    testing_support::PlotDrawing drawing;
    drawing.description("M1", "[NODES]\nNAME1=a PARAM2\nSTRING3=s PARAM4\n[BRANCHES]\nNAME2=b\n"
                              "[MACHINES]\nNAME3=m PARAM5\n");
    drawing.description("M2", "[BRANCHES]\nNAME4=b\n[NODES]\nNAME5=a\nNAME6=c PARAM1\n");
    ElementTable& t = drawing.state.doc.table;
    for (int e = 0; e < 40; ++e) {
      const std::int32_t kind = kinds[pick(std::size(kinds))];
      // A macro's head row keeps its macro name in parameter 1, which is why the parameter loop
      // below starts at 2 on that row.
      const std::int32_t h = kind == MAC ? drawing.macro(pick(3) == 0 ? "M2" : "M1") : drawing.add(kind, 1 + pick(7));
      // The element was just appended, so its pages run from h to rowsInUse.
      for (std::int32_t r = h; r <= t.rowsInUse; ++r) {
        for (int k = 1; k <= 3; ++k)
          if (pick(5) == 0) t.name(r, k) = Name8::truncated(names[pick(std::size(names))]);
        for (int k = kind == MAC && r == h ? 2 : 1; k <= 9; ++k)
          if (pick(2) == 0) t.param(r, k) = Param6::truncated(values[pick(std::size(values))]);
        if (pick(3) == 0) t.midcode(r) = Code2::truncated(codes[pick(std::size(codes))]);
        if (pick(4) == 0) t.param(r, 9) = Param6::truncated(names[pick(std::size(names))]);
      }
      if (kind == LIN) {
        // Often a line named K1 with fault locations, whose sections are
        // named after it.
        if (pick(2) == 0) t.name(h, 3) = n8("K1");
        if (pick(2) == 0 && h + 1 <= t.rowsInUse) t.name(h + 1, 1) = n8("F");
        if (pick(2) == 0) t.code(h) = Code2::truncated("T");
        // Every line gets 20, so a section or fault branch that is found answers nonzero.
        t.param(h, 6) = Param6::truncated("20");
      }
      if (pick(6) == 0) drawing.inactive(h);
      if (pick(8) == 0) drawing.deleted(h);
    }
    // Every name but the last is given beforehand; that one is answered by
    // the scan.
    std::vector<Name8> asked;
    for (std::size_t i = 0; i + 1 < std::size(names); ++i) asked.push_back(n8(names[i]));
    // The index is built for the given names only, so the last name checks the path for names not
    // given.
    RatedValues rated(drawing.state, asked);
    for (const char* n : names) {
      const Name8 name = Name8::truncated(n);
      SCOPED_TRACE(testing::Message() << "drawing " << d << " name " << n);
      const float node = GETKNTSPG(drawing.state, name);
      ASSERT_EQ(rated.nodeVoltage(name), node);
      for (const char* side : {"", "h.v. sid", "MS-Seite", "US-Seite"}) {
        const float branch = ratedVoltageOfBranchSide(drawing.state, name, n8(side));
        ASSERT_EQ(rated.branchVoltage(name, n8(side)), branch) << side;
        answered += branch != 0.0f;
      }
      ASSERT_EQ(rated.machinePower(name), GETMASCHLEIST(drawing.state, name));
      answered += node != 0.0f;
    }
  }
  // Random drawings could answer 0 everywhere and make each equality check trivial. More than 300
  // nonzero answers shows the comparisons covered real matches.
  EXPECT_GT(answered, 300);
}

}  // namespace
}  // namespace kalviro
