// KNSET and KNOTEN10: an element takes the node names and voltages found at
// its terminals, asking where two names meet.
#include <gtest/gtest.h>


#include "editor/connection/connection_fixture.h"
#include "editor/connection/node_connection.h"

namespace kalviro {
namespace {

using testing_support::ConnectionFixture;
using Kind = ScriptedInteraction::Kind;

// Builds an eight-character name cell by truncation, so longer texts are cut as the table cuts
// them.
Name8 n8(std::string_view s) { return Name8::truncated(s); }

// KNSET writes the name without a question when the cell is blank or already holds it, and when
// both are blank; no dialog is recorded in any of these cases.
TEST(NameAdoption, KnsetTakesABlankOrEqualCellWithoutAsking) {
  ConnectionFixture f;
  Name8 cell;
  EXPECT_EQ(f.connection.KNSET(cell, n8("K1")), ConnectionResult::Done);
  EXPECT_EQ(cell.trimmed(), "K1");
  EXPECT_EQ(f.connection.KNSET(cell, n8("K1")), ConnectionResult::Done);
  Name8 blank;
  EXPECT_EQ(f.connection.KNSET(blank, Name8{}), ConnectionResult::Done);
  EXPECT_TRUE(f.ui.records().empty());
}

// A fresh fixture for each answer, because the one question consumes the one queued answer; Yes
// writes the new name and gives Done, No keeps the old name and gives Refused.
TEST(NameAdoption, KnsetAsksAndYesTakesTheNewNameNoRefuses) {
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    ConnectionFixture f;
    f.ui.queueAnswer(answer);
    Name8 cell = n8("OLD");
    const ConnectionResult r = f.connection.KNSET(cell, n8("NEWNAME1"));
    ASSERT_EQ(f.ui.records().size(), 1u);
    const auto& q = f.ui.records()[0];
    EXPECT_EQ(q.title, "KALVIRO warning");
    // Both names are padded to the eight-character cell width, and "\r" separates the lines of the
    // message.
    EXPECT_EQ(q.text, "Different node names:\rOld:OLD      - New: NEWNAME1\rTake the new name?");
    EXPECT_EQ(q.icon, MessageIcon::Stop);
    EXPECT_EQ(q.buttons, MessageButtons::YesNo);
    EXPECT_EQ(r, answer == MessageAnswer::Yes ? ConnectionResult::Done : ConnectionResult::Refused);
    EXPECT_EQ(cell.trimmed(), answer == MessageAnswer::Yes ? "NEWNAME1" : "OLD");
  }
}

// The language number picks both title and text; the two names are padded to eight characters in
// every language, while the label before the old name varies in length.
TEST(NameAdoption, TheQuestionInTheInterfaceLanguage) {
  struct Case {
    std::int32_t language;
    std::string_view title;
    std::string_view text;
  };
  const Case cases[] = {
      {1, "KALVIRO-Warnung", "Unterschiedliche Knotennamen:\rAlt:A        - Neu: B       \rNeuen Namen \xFC" "bernehmen?"},
      {4, "KALVIRO ostrzez", "Rozne nazwy wezlow:\rStary:A        - Nowy: B       \rWziac nowa nazwe?"},
      {2, "KALVIRO warning", "Different node names:\rOld:A        - New: B       \rTake the new name?"},
  };
  for (const Case& c : cases) {
    const NameQuestion q = nameQuestion(UiTexts::forLanguage(c.language), n8("A"), n8("B"));
    EXPECT_EQ(q.title, c.title) << c.language;
    EXPECT_EQ(q.text, c.text) << c.language;
  }
}

// The generator sits on the busbar's point 2. It takes the node name into name column 1 and the
// voltage into row 1, column 3. With automatic names it also gets a branch name: "B", its row in
// four digits, then the terminal number. The busbar uses rows 1 and 2, so the generator is row 3
// and its name is B00031.
TEST(NameAdoption, AGeneratorOnABusbarTakesItsNameVoltageAndBranchName) {
  ConnectionFixture f;
  f.state.options.autoNames = 1;
  f.busbar(10, 10, "BUS110", "110");
  const std::int32_t gen = f.add(GEN, 10, 10);
  EXPECT_EQ(f.connect(gen), ConnectionResult::Done);
  EXPECT_EQ(f.name(gen, 1), "BUS110");
  EXPECT_EQ(f.name(gen, 3), "B00031");
  EXPECT_EQ(f.param(gen + 1, 3), "110");
  EXPECT_EQ(f.sounds.played, (std::vector<Sound>{Sound::Click}));
  EXPECT_TRUE(f.ui.records().empty());

  // Sound off: no click.
  f.state.options.sound = 0;
  // The second connection still gives Done, but with sound off the click count stays at one.
  EXPECT_EQ(f.connect(gen), ConnectionResult::Done);
  EXPECT_EQ(f.clicks(), 1u);
}

// Per kind, the terminals the connection takes in order: where each lies
// (grid steps from point 2), its node cell, the voltage field it fills and
// the branch-name cell it fills (column 0: none).
struct OwnTerminal {
  // Where the busbar for this terminal is placed, in grid steps from the element's point 2 at (20,
  // 20).
  std::int32_t dx, dy;
  // Each cell is a row offset from the element's first row plus a column; a branch cell with
  // column 0 means the terminal fills no branch name.
  RelativeCell node, voltage, branch;
};
struct OwnCase {
  std::int32_t kind;
  std::int32_t orient;
  std::vector<OwnTerminal> terminals;
};

// For each kind, a fresh drawing gets one busbar per terminal, named T1, T2 and so on, each at
// "33". The element must copy every name into its node cell and the voltage into its voltage cell.
// Where a branch cell is given, it must write "B", its row in four digits and the terminal number.
TEST(NameAdoption, EveryKindConnectsItsTerminalsWithItsOwnCells) {
  auto cell = [](int row, int column) { return RelativeCell{static_cast<std::int8_t>(row), static_cast<std::int8_t>(column)}; };
  // Stands for a terminal without a branch name; the check below skips such terminals by their
  // column of 0.
  const RelativeCell none{};
  const OwnCase cases[] = {
      {GEN, 0, {{0, 0, cell(0, 1), cell(1, 3), cell(0, 3)}}},
      {BUS, 0, {{0, 0, cell(0, 1), cell(0, 1), none}}},
      {LOD, 0, {{0, 0, cell(0, 1), cell(0, 8), cell(0, 3)}}},
      {MOT, 0, {{0, 0, cell(0, 1), cell(0, 4), cell(0, 3)}}},
      {NET, 0, {{0, 0, cell(0, 1), cell(1, 2), cell(0, 3)}}},
      {BRK, 0, {{0, 0, cell(0, 1), cell(0, 6), cell(0, 3)}, {3, 0, cell(0, 2), cell(0, 6), none}}},
      {SER, 1, {{0, 0, cell(0, 1), cell(0, 6), cell(0, 3)}, {0, -3, cell(0, 2), cell(0, 6), none}}},
      {TRF, 0, {{0, 0, cell(0, 1), cell(0, 2), cell(0, 3)}, {-5, 0, cell(1, 1), cell(1, 2), cell(2, 3)}}},
      {TR3, 0,
       {{0, 0, cell(0, 1), cell(0, 2), cell(0, 3)},
        {-6, 2, cell(2, 1), cell(2, 2), none},
        {-6, -2, cell(4, 1), cell(4, 2), none}}},
      {WDL, 0, {{0, 0, cell(0, 1), cell(0, 1), cell(0, 3)}, {3, 0, cell(0, 2), cell(1, 1), cell(1, 3)}}},
  };
  for (const OwnCase& c : cases) {
    ConnectionFixture f;
    f.state.options.autoNames = 1;
    int i = 0;
    // The busbars are added before the element, so they take the first rows and h depends on how
    // many terminals the kind has.
    for (const OwnTerminal& t : c.terminals) f.busbar(20 + t.dx, 20 + t.dy, "T" + std::to_string(++i), "33");
    const std::int32_t h = f.add(c.kind, 20, 20, c.orient);
    ASSERT_EQ(f.connect(h), ConnectionResult::Done);
    EXPECT_TRUE(f.ui.records().empty()) << c.kind;
    i = 0;
    for (const OwnTerminal& t : c.terminals) {
      ++i;
      EXPECT_EQ(f.name(h + t.node.rowOffset, t.node.column), "T" + std::to_string(i)) << c.kind << " terminal " << i;
      EXPECT_EQ(f.param(h + t.voltage.rowOffset, t.voltage.column), "33") << c.kind << " terminal " << i;
      if (t.branch.column == 0) continue;
      char branch[16];
      std::snprintf(branch, sizeof branch, "B%04d%d", h, i);
      EXPECT_EQ(f.name(h + t.branch.rowOffset, t.branch.column), branch) << c.kind << " terminal " << i;
    }
  }
}

// A line takes the node at point 1 into name column 1 and the node at point 2 into column 2, and
// keeps one voltage in parameter 6. With shape 1 the second node is found at (9, 3), although
// point 2 is stored at (9, 5).
TEST(NameAdoption, ALineConnectsAtItsTwoPoints) {
  ConnectionFixture f;
  f.busbar(2, 3, "END1", "20");
  f.busbar(9, 3, "END2", "20");
  const std::int32_t line = f.addLine(2, 3, 9, 5, 1);  // straightened: point 2 at (9, 3)
  ASSERT_EQ(f.connect(line), ConnectionResult::Done);
  EXPECT_EQ(f.name(line, 1), "END1");
  EXPECT_EQ(f.name(line, 2), "END2");
  EXPECT_EQ(f.param(line, 6), "20");
}

// The voltage is filled from the first terminal, 110. The second busbar's 20 then differs and
// raises one Ok-only error, yet the result stays Done and both names are taken.
TEST(NameAdoption, ALineBetweenTwoVoltagesFillsFromTheFirstAndWarnsAtTheSecond) {
  ConnectionFixture f;
  f.busbar(0, 0, "A", "110");
  f.busbar(10, 0, "B", "20");
  const std::int32_t line = f.addLine(0, 0, 10, 0);
  f.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_EQ(f.connect(line), ConnectionResult::Done);
  EXPECT_EQ(f.param(line, 6), "110");
  EXPECT_EQ(f.name(line, 1), "A");
  EXPECT_EQ(f.name(line, 2), "B");
  ASSERT_EQ(f.ui.records().size(), 1u);
  EXPECT_EQ(f.ui.records()[0].title, "Input error");
  EXPECT_EQ(f.ui.records()[0].text, "Different nominal system voltages\rat node 1 and node 2!");
  EXPECT_EQ(f.ui.records()[0].buttons, MessageButtons::Ok);

  // Setting currentLanguage to 2 selects the error texts checked below; the busbars have blank
  // names, so the message rests on the voltages alone.
  ConnectionFixture g;
  g.state.currentLanguage = 2;
  g.busbar(0, 0, "", "110");
  g.busbar(10, 0, "", "20");
  g.ui.queueAnswer(MessageAnswer::Ok);
  g.connect(g.addLine(0, 0, 10, 0));
  ASSERT_EQ(g.ui.records().size(), 1u);
  EXPECT_EQ(g.ui.records()[0].title, "Erreur entr\xE9" "e");
  EXPECT_EQ(g.ui.records()[0].text, "Tensions nominales r\xE9seauaux noeuds 1 et 2\rdiff\xE9rentes!");
}

// For a line, a blank, zero or non-numeric voltage is replaced by the busbar's 110 without a
// message, and "-5" is kept silently. An equal value passes, while a different one is kept and
// warned about, for a breaker as well. A generator only fills a blank field and never warns.
TEST(NameAdoption, VoltageRules) {
  struct Case {
    std::int32_t kind;      // element connected to a 110 kV busbar at its first terminal
    std::string_view own;   // its voltage text before
    std::string_view after;
    bool warned;
  };
  const Case cases[] = {
      {LIN, "", "110", false},   {LIN, "0", "110", false}, {LIN, "abc", "110", false},
      {LIN, "-5", "-5", false},  {LIN, "110", "110", false}, {LIN, "20", "20", true},
      {BRK, "20", "20", true},   {SER, "", "110", false},
      {GEN, "20", "20", false},  // fill only: a value stays, no message
      {GEN, "", "110", false},
  };
  for (const Case& c : cases) {
    ConnectionFixture f;
    const std::int32_t bus = f.add(BUS, 10, 10);
    f.setParam(bus, 1, "110");
    std::int32_t h = 0;
    if (c.kind == LIN) {
      h = f.addLine(10, 10, 30, 30);
    } else {
      h = f.add(c.kind, 10, 10, 2);
    }
    // A generator keeps its voltage in row 1, column 3; the other kinds in this table keep it in
    // parameter 6 of their first row, as in the table of own cells above.
    const CellRef own = c.kind == GEN ? paramCell(h + 1, 3) : paramCell(h, 6);
    f.setParam(own.row, own.column, c.own);
    // An answer is queued only when a message is expected, so the record count shows whether one
    // was asked.
    if (c.warned) f.ui.queueAnswer(MessageAnswer::Ok);
    f.connect(h);
    EXPECT_EQ(f.param(own.row, own.column), c.after) << c.kind << " '" << c.own << "'";
    EXPECT_EQ(f.ui.records().size(), c.warned ? 1u : 0u) << c.kind << " '" << c.own << "'";
  }
}

// The load still carries K1 but no longer lies on K1's busbar. With automatic names the counter
// goes from 4 to 5, and N0005 is offered as the replacement. Yes adopts it and No refuses and
// keeps K1; neither plays a click, since nothing was connected.
TEST(NameAdoption, AMovedElementOnAnEmptyPointIsAskedForANewAutomaticName) {
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    ConnectionFixture f;
    f.state.options.autoNames = 1;
    f.state.doc.autoNodeCounter = 4;
    f.busbar(0, 0, "K1");
    const std::int32_t load = f.add(LOD, 20, 20);  // moved away from K1
    f.setName(load, 1, "K1");
    f.ui.queueAnswer(answer);
    const ConnectionResult r = f.connect(load);
    ASSERT_EQ(f.ui.records().size(), 1u);
    EXPECT_EQ(f.ui.records()[0].text, "Different node names:\rOld:K1       - New: N0005   \rTake the new name?");
    EXPECT_EQ(r, answer == MessageAnswer::Yes ? ConnectionResult::Done : ConnectionResult::Refused);
    EXPECT_EQ(f.name(load, 1), answer == MessageAnswer::Yes ? "N0005" : "K1");
    EXPECT_EQ(f.clicks(), 0u) << "a new name is no connection";
  }
  // Without automatic names the terminal keeps its name.
  ConnectionFixture g;
  g.busbar(0, 0, "K1");
  const std::int32_t load = g.add(LOD, 20, 20);
  g.setName(load, 1, "K1");
  EXPECT_EQ(g.connect(load), ConnectionResult::Done);
  EXPECT_EQ(g.name(load, 1), "K1");
  EXPECT_TRUE(g.ui.records().empty());
}

// After the first connection the generator already holds K1, so the second finds equal names. It
// asks nothing, clicks a second time and leaves the automatic node counter where it was.
TEST(NameAdoption, AConnectedElementOpenedAgainAsksNothingAndClicks) {
  ConnectionFixture f;
  f.state.options.autoNames = 1;
  f.busbar(0, 0, "K1");
  const std::int32_t gen = f.add(GEN, 0, 0);
  f.connect(gen);
  const std::int32_t counter = f.state.doc.autoNodeCounter;
  EXPECT_EQ(f.connect(gen), ConnectionResult::Done);
  EXPECT_TRUE(f.ui.records().empty());
  EXPECT_EQ(f.clicks(), 2u);
  EXPECT_EQ(f.state.doc.autoNodeCounter, counter);
}

// The breaker's terminals at (0, 0) and (3, 0) start as X and Y. The first question is answered
// Yes, so A replaces X. The second is answered No, which ends the connection with Refused, leaves
// Y and plays no click. The branch name is still written: the busbars take rows 1 to 4, so the
// breaker is row 5 and gets B00051.
TEST(NameAdoption, ABreakerBetweenTwoNamedNodesAsksPerTerminalAndNoStopsAtOnce) {
  ConnectionFixture f;
  f.state.options.autoNames = 1;
  f.busbar(0, 0, "A");
  f.busbar(3, 0, "B");
  const std::int32_t brk = f.add(BRK, 0, 0, 0);  // point 1 at (3, 0)
  f.setName(brk, 1, "X");
  f.setName(brk, 2, "Y");
  f.ui.queueAnswer(MessageAnswer::Yes);
  f.ui.queueAnswer(MessageAnswer::No);
  EXPECT_EQ(f.connect(brk), ConnectionResult::Refused);
  EXPECT_EQ(f.ui.records().size(), 2u);
  EXPECT_EQ(f.name(brk, 1), "A") << "the first adoption stays";
  EXPECT_EQ(f.name(brk, 2), "Y");
  EXPECT_EQ(f.name(brk, 3), "B00051");
  EXPECT_EQ(f.clicks(), 0u);
}

// Each winding reads its own terminal: HV at point 2 into row 0, and LV five steps left into row
// 1, each with its own voltage. The differing voltages therefore raise no message. The branch
// names for terminals 1 and 2 go into rows 0 and 2, from row 5.
TEST(NameAdoption, TransformerWindingsConnectOnTheirOwnAndFillTheirBranchNames) {
  ConnectionFixture f;
  f.state.options.autoNames = 1;
  f.busbar(10, 10, "HV", "110");
  f.busbar(5, 10, "LV", "20");
  const std::int32_t trf = f.add(TRF, 10, 10, 0);  // point 1 five steps left
  EXPECT_EQ(f.connect(trf), ConnectionResult::Done);
  EXPECT_EQ(f.name(trf, 1), "HV");
  EXPECT_EQ(f.name(trf + 1, 1), "LV");
  EXPECT_EQ(f.param(trf, 2), "110");
  EXPECT_EQ(f.param(trf + 1, 2), "20");
  EXPECT_EQ(f.name(trf, 3), "B00051");
  EXPECT_EQ(f.name(trf + 2, 3), "B00052") << "the neutral earthing reactor's branch";
  EXPECT_TRUE(f.ui.records().empty()) << "no voltage check for transformers";

  // The three-winding transformer starts at row 9, after the four rows of the first one. Only its
  // second terminal, at (24, 32), meets a busbar. The first and third terminals find nothing and
  // get N0001 and N0002 in turn, and only terminal 1 fills a branch name.
  const std::int32_t tr3 = f.add(TR3, 30, 30, 0);
  f.busbar(24, 32, "W2");
  EXPECT_EQ(f.connect(tr3), ConnectionResult::Done);
  EXPECT_EQ(f.name(tr3, 1), "N0001");
  EXPECT_EQ(f.name(tr3 + 2, 1), "W2");
  EXPECT_EQ(f.name(tr3 + 4, 1), "N0002");
  EXPECT_EQ(f.name(tr3, 3), "B00091");
  EXPECT_TRUE(f.name(tr3 + 2, 3).empty());
}

// Secondary names are tried as "W", a number printed with at least three digits counting up from
// the element's row, then "3". For row 1, W0013 is a terminal's name and W0023 is registered, so
// W0033 is chosen. Point 2 gets the automatic name N0001, and terminal 2 stays blank.
TEST(NameAdoption, TheInstrumentTransformerNamesItsSecondaryNodeUniquely) {
  ConnectionFixture f;
  f.state.options.autoNames = 1;
  const std::int32_t w = f.add(WDL, 10, 10, 0);
  ASSERT_EQ(w, 1);
  f.add(BUS, 13, 10);  // unnamed, on point 1: terminal 2 finds a blank name
  // The first two choices are in use.
  f.setName(f.add(LOD, 40, 40), 1, "W0013");  // a terminal's name
  ADDNAM(f.state.doc, "W0023");               // a registered name
  EXPECT_EQ(f.connect(w), ConnectionResult::Done);
  EXPECT_EQ(f.name(w + 1, 2), "W0033");
  EXPECT_EQ(f.name(w, 1), "N0001");
  EXPECT_TRUE(f.name(w, 2).empty());

  // Stable: connecting again keeps it (a saved drawing keeps its name).
  f.connect(w);
  EXPECT_EQ(f.name(w + 1, 2), "W0033");

  // A name another node took since is replaced.
  const std::int32_t other = f.add(WDL, 60, 60, 0);
  // Another element's secondary now holds W0033, so reconnecting moves on to the next free number,
  // W0043.
  f.setName(other + 1, 2, "W0033");
  f.connect(w);
  EXPECT_EQ(f.name(w + 1, 2), "W0043");

  // Without automatic names, or with a name found at terminal 2, the
  // secondary is left alone.
  f.state.options.autoNames = 0;
  f.setName(w + 1, 2, "");
  f.connect(w);
  EXPECT_TRUE(f.name(w + 1, 2).empty());

  // Here the busbar PRIM lies on point 1 at (13, 10), so terminal 2 takes PRIM into name column 2
  // and no secondary name is made.
  ConnectionFixture g;
  g.state.options.autoNames = 1;
  g.busbar(13, 10, "PRIM");
  const std::int32_t v = g.add(WDL, 10, 10, 0);
  g.connect(v);
  EXPECT_EQ(g.name(v, 2), "PRIM");
  EXPECT_TRUE(g.name(v + 1, 2).empty());
}

// Candidate numbers go up from the given number and wrap from 9999 back to 1. Names are compared
// by a key of their first six characters, and once all 9999 candidates are taken the result is
// empty.
TEST(SecondaryNames, NeverTheAutomaticFormAndDistinctInSixCharacters) {
  std::unordered_set<std::uint64_t> taken;
  EXPECT_EQ(freeSecondaryName(23, taken)->trimmed(), "W0233");
  EXPECT_EQ(freeSecondaryName(1234, taken)->trimmed(), "W12343");
  EXPECT_EQ(freeSecondaryName(10000, taken)->trimmed(), "W0013") << "rows beyond the four digits wrap around";
  taken.insert(prefixKey(Name8::truncated("W0233")));
  EXPECT_EQ(freeSecondaryName(23, taken)->trimmed(), "W0243");
  // Names that differ only beyond the sixth character are the same node
  // for the export.
  taken.insert(prefixKey(Name8::truncated("W12343XY")));
  // W12343XY shares its six-character key with W12343, so number 1234 moves on to W12353.
  EXPECT_EQ(freeSecondaryName(1234, taken)->trimmed(), "W12353");
  for (std::int32_t n = 1; n <= 9999; ++n) {
    char text[16];
    std::snprintf(text, sizeof text, "W%03d3", static_cast<int>(n));
    taken.insert(prefixKey(Name8::truncated(text)));
  }
  EXPECT_EQ(freeSecondaryName(23, taken), std::nullopt);
}

// Each test gets a fixture whose drawing lies in a temporary folder with a macro subfolder;
// describe writes a description file there holding the given node lines.
class MacroConnection : public ::testing::Test {
 protected:
  void describe(std::string_view name, const std::string& nodes) { folder_.describe(name, nodes); }
  ConnectionFixture f_;
  testing_support::MacroFolder folder_{f_.state};
};

// Terminal line k points k grid steps right of point 2, where busbar Kk lies. Terminals 1 to 15
// fill three name columns per row: row (k-1)/3, column (k-1)%3+1. The sixteenth line is not read,
// and the whole macro plays one click.
TEST_F(MacroConnection, AMacroConnectsItsFirstFifteenTerminalLines) {
  std::string lines;
  for (int k = 1; k <= 15; ++k) lines += "NAME" + std::to_string(k) + "=" + std::to_string(k) + ",0\n";
  lines += "STRING1=16,0,PARAM2\n";  // the sixteenth terminal line
  describe("BIG", lines);
  for (int k = 1; k <= 16; ++k) {
    const std::int32_t b = f_.add(BUS, 10 + k, 10);
    f_.setName(b, 1, "K" + std::to_string(k));
    f_.setParam(b, 1, "20");
  }
  const std::int32_t mac = f_.add(MAC, 10, 10);
  f_.setParam(mac, 1, "big");
  EXPECT_EQ(f_.connect(mac), ConnectionResult::Done);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(f_.name(mac + (k - 1) / 3, (k - 1) % 3 + 1), "K" + std::to_string(k));
  EXPECT_TRUE(f_.param(mac, 2).empty()) << "the sixteenth line is not connected";
  EXPECT_EQ(f_.clicks(), 1u);
}

// The string terminal finds LONGNAME, and only its first six characters fit parameter 4. The
// busbar's 0.4 fills parameter 6. NAME2 has empty offsets, lies on point 2 and takes NODE2 into
// name column 2, and the voltage-less busbar there leaves parameter 7 blank.
TEST_F(MacroConnection, StringTerminalsTakeSixCharactersAndVoltagesFillTheirParameter) {
  describe("M", "STRING3=0,-2,PARAM5\nNAME2=,,PARAM6\n");
  f_.busbar(10, 12, "LONGNAME", "0.4");
  const std::int32_t sameSix = f_.add(BUS, 10, 10);  // NAME2 lies on point 2 itself
  f_.setName(sameSix, 1, "NODE2");
  const std::int32_t mac = f_.add(MAC, 10, 10);
  f_.setParam(mac, 1, "M");
  EXPECT_EQ(f_.connect(mac), ConnectionResult::Done);
  EXPECT_EQ(f_.param(mac, 4), "LONGNA");
  EXPECT_EQ(f_.param(mac, 6), "0.4");
  EXPECT_EQ(f_.name(mac, 2), "NODE2");
  EXPECT_EQ(f_.param(mac, 7), "") << "the busbar on point 2 had no voltage";
  // Connecting again: the six characters held count as the found name.
  EXPECT_EQ(f_.connect(mac), ConnectionResult::Done);
  EXPECT_TRUE(f_.ui.records().empty());
}

TEST_F(MacroConnection, AMacroWithoutADescriptionOrWithAnUnsafeNameHasNoTerminals) {
  // A missing description, a name with "../" and an empty name each leave the macro without
  // terminals, so HERE under point 2 is never taken.
  for (std::string_view name : {"NOFILE", "../M", ""}) {
    describe("M", "NAME1=0,0\n");
    f_.busbar(10, 10, "HERE");
    const std::int32_t mac = f_.add(MAC, 10, 10);
    f_.setParam(mac, 1, name);
    EXPECT_EQ(f_.connect(mac), ConnectionResult::Done);
    EXPECT_TRUE(f_.name(mac, 1).empty()) << name;
  }
  // A drawing without a name (no "." in its path) has no macro files.
  f_.state.file.drawingPath = (folder_.tmp.path() / "untitled").string();
  const std::int32_t mac = f_.add(MAC, 10, 10);
  f_.setParam(mac, 1, "M");
  f_.connect(mac);
  EXPECT_TRUE(f_.name(mac, 1).empty());
  // Once the drawing path has a file name again, the same macro finds its description and takes
  // HERE.
  f_.state.file.drawingPath = (folder_.tmp.path() / "plan.kvr").string();
  f_.connect(mac);
  EXPECT_EQ(f_.name(mac, 1), "HERE");
}

}  // namespace
}  // namespace kalviro
