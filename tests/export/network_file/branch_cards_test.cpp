// The branch sections of the network file: the whole file of a drawing
// with one element of each kind for every run kind against files laid out
// from the card layouts, then the decisions of each writer on elements of
// their own, the checks driven by a scripted user, and the values a run
// refuses rather than writes.

#include "export/network_file/branch_cards.h"

#include <gtest/gtest.h>

#include "export/run_files/batch_answers.h"

#include <filesystem>
#include <fstream>

#include "core/files/line_sink.h"
#include "export/network_file/instrument_cards.h"
#include "export/network_file/macro_cards.h"
#include "export/network_file/transformer_cards.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::messages;
using testing_support::readBytes;
using testing_support::RunFixture;

fs::path simulationData(const std::string& name) { return fs::path(KALVIRO_TEST_DATA_DIR) / "simulation" / name; }

class BranchesDrawing : public testing::Test {
 protected:
  BranchesDrawing() {
    run.drawing = (run.dir.path() / "BRANCHES.KVR").string();
    fs::copy_file(simulationData("BRANCHES.KVR"), run.drawing);
    fs::create_directories(run.dir.path() / "macro");
    for (const char* m : {"PSS1.txt", "WRAP.txt"})
      fs::copy_file(simulationData(std::string("macro/") + m), run.dir.path() / "macro" / m);
  }
  void load() {
    std::array<std::string, 5> recent;
    ASSERT_TRUE(FILELOAD(run.state, run.drawing, {}, recent, run.ui));
    run.state.file.savedFlag = 1;
    run.state.file.untitledFlag = 0;
    run.state.config.paths.vastron = "/bin/sh";  // any program that is there
  }
  std::int32_t busbarRow() const {
    std::int32_t row = 0;
    run.state.doc.table.forEachLiveElement([&](std::int32_t h) {
      if (row == 0 && run.state.doc.table.typeOf(h) == BUS) row = h;
    });
    return row;
  }

  RunFixture run;
  SimulationRunServices services{run.ui, run.starter, run.files,  {}, {}, {}, {},
                                 [](AppState& s, UserInteraction&, std::int32_t, std::int32_t) {
                                   // The batch answers' lines are tested with their writer.
                                   testing_support::writeBytes(batchAnswerPath(s.exportWork.netPath), "B\r\n");
                                   return true;
                                 }};
};

// The drawing with one element of each kind, in every run kind: the run
// files (not written here) name the busbar as the faulted element, a
// single-phase fault to earth that starts later.  The network data alone
// are written without run files, so without the busbar's fault.
TEST_F(BranchesDrawing, EveryRunKindWritesItsFileByteForByte) {
  const struct {
    std::int32_t mode;
    std::int32_t kind;
    const char* file;
    const char* golden;
  } cases[] = {
      {SIM_FILES_ONLY, KIND_DYNAMIC, "BRANCHES.NET", "BRANCHES_DYN.NET"},
      {SIM_SCREEN, KIND_EIGENVALUES, "BRANCHES.NET", "BRANCHES_EIG.NET"},
      {SIM_SCREEN, KIND_LOADFLOW, "BRANCHES.NET", "BRANCHES_LF.NET"},
      {SIM_IEC, KIND_DYNAMIC, "BRANCHES.NET", "BRANCHES_IEC.NET"},
      {SIM_FILES_ONLY, KIND_NETWORK_DATA, "MACRO/BRANCHES.MAC", "BRANCHES.MAC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    CLEAR(run.state);
    load();
    run.ui = ScriptedInteraction{};
    services.runFiles = [this](AppState& s, UserInteraction&, std::int32_t, std::int32_t) {
      s.exportWork.faultElementRow = busbarRow();
      s.faultScenario.faultType[0] = FixedText<5>::truncated("R");
      s.faultScenario.faultCode[0] = FixedText<2>::truncated("1");
      s.faultScenario.faultEarthed[0] = 1;
      s.faultScenario.faultPhase2[0] = FixedText<2>::truncated(" R");
      return true;
    };
    VASTRON(run.state, services, c.mode, c.kind);
    EXPECT_EQ(readBytes(run.beside(c.file)), readBytes(simulationData(c.golden)));
    EXPECT_EQ(run.state.exportWork.abortFlag, 0);
    EXPECT_EQ(run.ui.pendingAnswers(), 0u);
  }
}

// ---- one element in a table of its own ---------------------------------------

struct OneElement {
  OneElement(std::int32_t type, std::int32_t pages, std::int32_t mode = SIM_FILES_ONLY,
             std::int32_t kind = KIND_DYNAMIC, std::int32_t faultType = 0)
      : run{state, ui, writer, mode, kind, faultType} {
    head = state.doc.table.appendElement(type, pages);
    state.doc.table.curRow = head;
  }
  OneElement& name(int page, int n, std::string_view text) {
    state.doc.table.name(head + page - 1, n) = Name8::truncated(text);
    return *this;
  }
  OneElement& param(int page, int p, std::string_view text) {
    state.doc.table.param(head + page - 1, p) = Param6::truncated(text);
    return *this;
  }
  OneElement& mid(int page, std::string_view text) {
    state.doc.table.midcode(head + page - 1) = Code2::truncated(text);
    return *this;
  }
  OneElement& code(std::string_view text) {
    state.doc.table.code(head) = Code2::truncated(text);
    return *this;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (auto l : sink.lines()) out.emplace_back(l);
    return out;
  }

  AppState state;
  ScriptedInteraction ui;
  LineSink sink{"unused"};
  DeckWriter writer{state, ui, sink, "VASTRON simulation"};
  ExportRun run;
  std::int32_t head = 0;
};

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// ---- transformers -------------------------------------------------------------

TEST(ThreeWindingTransformer, WindingOrderNeverNamesOneWindingTwice) {
  const struct {
    float ur1, ur2, ur3;
    std::int32_t hv, mv, lv;
  } cases[] = {
      {110, 20, 10, 0, 2, 4},  {10, 110, 20, 2, 4, 0},  {110, 110, 20, 0, 2, 4}, {110, 20, 20, 0, 2, 4},
      {20, 20, 110, 4, 0, 2},  {20, 110, 20, 2, 0, 4},  {10, 10, 10, 0, 2, 4},
  };
  for (const auto& c : cases) {
    const WindingOrder o = windingOrder(c.ur1, c.ur2, c.ur3);
    EXPECT_EQ(o.hv, c.hv) << c.ur1 << " " << c.ur2 << " " << c.ur3;
    EXPECT_EQ(o.mv, c.mv) << c.ur1 << " " << c.ur2 << " " << c.ur3;
    EXPECT_EQ(o.lv, c.lv) << c.ur1 << " " << c.ur2 << " " << c.ur3;
  }
}

TEST(ThreeWindingTransformer, PairVectorCodes) {
  const struct {
    const char* first;
    const char* second;
    const char* clock;
    std::optional<std::string> code;
  } cases[] = {
      {"Y", "D", "05", "YD05 "}, {"y", "d", "11", "YD11 "}, {"Y", "Y", "06", "YY06 "},
      {"D", "D", "00", "DD00 "}, {"Y", "D", "00", std::nullopt}, {"Y", "Y", "05", std::nullopt},
      {"Z", "D", "00", "     "}, {"Y", "Z", "07", "Y    "}, {"D", "Y", "spar", "Y0   "},
  };
  for (const auto& c : cases) {
    const Param6 a = Param6::truncated(c.first);
    const Param6 b = Param6::truncated(c.second);
    const Param6 k = Param6::truncated(c.clock);
    EXPECT_EQ(pairVectorCode(a.view(), b.view(), k.view()), c.code) << c.first << c.second << c.clock;
  }
}

void twoWinding(OneElement& t) {
  t.name(1, 1, "A").name(1, 3, "T9").mid(1, "Dy").param(1, 1, "10.").param(1, 2, "10.").param(1, 3, "5.");
  t.param(1, 4, "1.").param(1, 5, "6.");
  t.name(2, 1, "B").name(2, 2, "SB").mid(2, "05").param(2, 1, "110.").param(2, 2, "110.");
}

// Winding 2 has the higher voltage: its card comes first with the vector
// group, and the vector group's letters still belong to the HV winding
// (D) and the LV winding (y), in any letter case.
TEST(TwoWindingTransformer, HighVoltageWindingFirstAndEarthCardsFollowTheLetters) {
  OneElement t(TRF, 7);
  twoWinding(t);
  t.mid(1, "dY");
  ASSERT_TRUE(twoWindingTransformerCards(t.run, {}));
  const std::vector<std::string> expected = {
      "TB       SB      T9      dY110.  110.  5.    1.    6.    ",
      "TA                       05" "10.   10.   ",
      "RB                       01   1.01.0E+6                  110.  ",
  };
  EXPECT_EQ(t.lines(), expected);
}

// A tap changer that is on ("1", " 1", "1.0") calls the regulator hook
// with its page and the regulated winding; without the hook the run stops
// with a message.  A control text that reads as no number stops the run.
TEST(TwoWindingTransformer, TapChangerCallsTheRegulatorHook) {
  for (const char* on : {"1", " 1", "1.0"}) {
    OneElement t(TRF, 7);
    twoWinding(t);
    t.name(4, 3, on).mid(4, "US");
    std::vector<std::array<std::int32_t, 3>> calls;
    const TapRegulator hook = [&](ExportRun&, std::int32_t tap, std::int32_t winding, char suffix) {
      calls.push_back({tap, winding, suffix});
      return true;
    };
    ASSERT_TRUE(twoWindingTransformerCards(t.run, hook)) << on;
    // Winding 2 is HV: the low-voltage side is winding 1 (row offset 0),
    // named in the second T card.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::array<std::int32_t, 3>{3, 0, ' '}));
    EXPECT_EQ(t.lines()[1].substr(17, 8), "T9      ");
  }
  OneElement off(TRF, 7);
  twoWinding(off);
  off.name(4, 3, "0");
  EXPECT_TRUE(twoWindingTransformerCards(off.run, {}));

  OneElement missing(TRF, 7);
  twoWinding(missing);
  missing.name(4, 3, "1");
  missing.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(twoWindingTransformerCards(missing.run, {}));
  ASSERT_EQ(messages(missing.ui).size(), 1u);

  OneElement bad(TRF, 7);
  twoWinding(bad);
  bad.name(4, 3, "on");
  bad.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(twoWindingTransformerCards(bad.run, {}));
  ASSERT_EQ(messages(bad.ui).size(), 1u);
  EXPECT_NE(messages(bad.ui)[0].find("\"on\" is not a number"), std::string::npos);
}

// Q form: the halves of uRr and ukr; a no-load current of six characters
// that would lose more than a decimal in its five columns is refused.
TEST(TwoWindingTransformer, QFormHalvesAndFiveColumnRule) {
  OneElement t(TRF, 7);
  twoWinding(t);
  t.mid(1, "Yy").mid(2, "00").param(1, 7, "0.25");
  ASSERT_TRUE(twoWindingTransformerCards(t.run, {}));
  ASSERT_GE(t.lines().size(), 3u);
  EXPECT_EQ(t.lines()[0], "QB       SB      T9        110.  110.  5.    0.5000 3.000110.       0.25 Yy00 ");
  EXPECT_EQ(t.lines()[1], "QA               T9    .2  10.   10.   5.    0.5000 3.00010.   ");
  EXPECT_EQ(t.lines()[2], "Q");

  OneElement wide(TRF, 7);
  twoWinding(wide);
  wide.mid(1, "Yy").mid(2, "00").param(1, 7, "123456");
  wide.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(twoWindingTransformerCards(wide.run, {}));
  EXPECT_EQ(messages(wide.ui).size(), 1u);
}

// An autotransformer (vector group exactly "Y0") has no iron losses and no
// no-load current in its cards: given either, the run warns in the
// interface language and goes on with the T form.  Without them, or as a
// lower-case "y0", which is written as a transformer, there is no warning.
TEST(TwoWindingTransformer, AutotransformerWarnsOfIronLossesAndNoLoadCurrent) {
  const char* english = "VASTRON simulation|Iron losses and no-load current\rwill not be considered\rwith autotransformers!";
  const char* german =
      "VASTRON-Simulation|Eisenverluste und Leerlaufstrom\rwerden bei Spartransformatoren\rnicht ber\xFC" "cksichtigt!";
  const struct {
    const char* group;
    const char* ironLosses;
    const char* noLoadCurrent;
    std::int32_t language;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"Y0", "0.5", "", 0, english},  {"Y0", "", "0.2", 0, english}, {"Y0", "0.5", "0.2", 1, german},
      {"Y0", "0.5", "", 3, english},  {"Y0", "", "", 0, nullptr},    {"Y0", "0", "0.0", 1, nullptr},
      {"y0", "0.5", "", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " Pfe " << c.ironLosses << " I0 " << c.noLoadCurrent << " language "
                                    << c.language);
    OneElement t(TRF, 7);
    t.state.currentLanguage = c.language;
    twoWinding(t);
    t.mid(1, c.group).mid(2, "").param(1, 6, c.ironLosses).param(1, 7, c.noLoadCurrent);
    if (c.warning != nullptr) t.ui.queueAnswer(MessageAnswer::Ok);
    ASSERT_TRUE(twoWindingTransformerCards(t.run, {}));
    const std::vector<std::string> shown = messages(t.ui);
    if (c.warning != nullptr) {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], c.warning);
      EXPECT_EQ(t.ui.records()[0].icon, MessageIcon::Exclamation);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    // The autotransformer keeps the T form even with a no-load current.
    ASSERT_FALSE(t.lines().empty());
    EXPECT_EQ(t.lines()[0][0], 'T');
  }
}

// An unfitting clock number opens the dialog on it until it fits.
TEST(TwoWindingTransformer, ClockNumberIsAskedUntilItFits) {
  OneElement t(TRF, 7);
  twoWinding(t);
  t.mid(2, "00");
  t.ui.queueElementDialog(DialogResult::Ok, [&] { t.mid(2, "11"); });
  ASSERT_TRUE(twoWindingTransformerCards(t.run, {}));
  ASSERT_EQ(t.ui.records().size(), 1u);
  EXPECT_EQ(t.ui.records()[0].field, (ElementField{1, 0, ElementField::MidCode}));
}

// Three equal rated voltages describe three windings; a branch name of
// seven characters with MV zero-sequence data is asked for again.
TEST(ThreeWindingTransformer, EqualVoltagesAndLongBranchName) {
  OneElement t(TR3, 8);
  t.name(1, 3, "LONGNAM");
  for (int page : {1, 3, 5}) {
    t.name(page, 1, std::string("W") + char('0' + page)).param(page, 1, "20.").param(page, 2, "20.");
    t.param(page, 3, "10.").param(page, 4, "1.").param(page, 5, "8.").param(page, 8, "Y").param(page, 9, "00");
  }
  t.param(4, 2, "0.5");
  t.ui.queueAnswer(MessageAnswer::Ok);
  t.ui.queueElementDialog(DialogResult::Ok, [&] { t.name(1, 3, "SHORT"); });
  ASSERT_TRUE(threeWindingTransformerCards(t.run, {}));
  const auto lines = t.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 25), "QW1              SHORT   ");
  EXPECT_EQ(lines[1].substr(0, 25), "QW3              SHORT .2");
  EXPECT_EQ(lines[2].substr(0, 25), "M                SHORT .2");
  EXPECT_EQ(lines[3].substr(0, 25), "QW5                      ");
  EXPECT_EQ(messages(t.ui)[0], "Input error|Branch name of transformer may be\rnot longer than 6 characters!");
}

// ---- breakers, serial impedances, loads --------------------------------------

TEST(Breakers, PositionIsTheNumberOne) {
  const struct {
    const char* position;
    const char* resistance;  // empty: refused
  } cases[] = {{"1", "1.0E-8"}, {" 1", "1.0E-8"}, {"1.0", "1.0E-8"}, {"0", "1.0E+8"},
               {"", "1.0E+8"},  {"2", "1.0E+8"},  {"x", ""}};
  for (const auto& c : cases) {
    OneElement b(BRK, 1);
    b.name(1, 1, "K1").name(1, 2, "K2").param(1, 1, c.position).param(1, 6, "20");
    if (*c.resistance == '\0') b.ui.queueAnswer(MessageAnswer::Ok);
    const bool ok = breakerCards(b.run, BRK);
    EXPECT_EQ(ok, *c.resistance != '\0') << c.position;
    if (!ok) {
      EXPECT_EQ(messages(b.ui).size(), 1u);
      continue;
    }
    EXPECT_EQ(b.lines(), std::vector<std::string>{"RK1      K2      " + blanks(8) + blanks(8) + c.resistance +
                                                  blanks(18) + "20    "})
        << c.position;
  }
}

TEST(SerialImpedances, LetterByWhatIsGiven) {
  const struct {
    const char *r, *x, *c, *l, *voltage, *card;
  } cases[] = {
      {"", "", "", "", "110", "RK1      K2      Z       " "        1.0E-6                  110   "},
      {"5", "", "100", "", "110", "BK1      K2      Z               5     100               110   "},
      {"0", "2", "7", "", "110", "XK1      K2      Z                     2                 110   "},
      {"", "", "", "3", "-20", "XK1      K2      Z        4                        3      20   "},
      {"1", "", "", "3", "+20", "AK1      K2      Z        4      1                 3      20   "},
      {"1", "", "", "", "20", "RK1      K2      Z               1                       20    "},
  };
  for (const auto& c : cases) {
    OneElement z(SER, 4);
    z.name(1, 1, "K1").name(1, 2, "K2").name(1, 3, "Z").param(1, 1, c.r).param(1, 2, c.x);
    z.param(1, 4, c.c).param(1, 5, c.l).param(1, 6, c.voltage);
    ASSERT_TRUE(serialImpedanceCards(z.run, SER));
    EXPECT_EQ(z.lines(), std::vector<std::string>{c.card}) << c.r << "/" << c.x << "/" << c.c << "/" << c.l;
  }
}

TEST(Loads, LetterByModelPowersAndCircuit) {
  const struct {
    const char *p, *q, *r, *x, *l, *c, *model, *circuit;
    char letter;
  } cases[] = {
      {"1", "", "", "", "", "", "V", "", 'V'},   {"", "2", "", "", "", "", "V", "", 'V'},
      {"1", "", "", "", "", "", "v", "", 'I'},   {"-0", "", "5", "", "", "", "", "", 'R'},
      {"", "", "", "", "", "9", "", "S", 'C'},   {"", "", "", "", "", "9", "", "", 'C'},
      {"", "", "5", "", "", "9", "", "S", 'D'},  {"", "", "5", "", "", "9", "", "s", 'B'},
      {"", "", "5", "2", "", "9", "", "S", 'A'}, {"", "", "5", "", "4", "", "", "P", 'P'},
      {"", "", "", "", "4", "9", "", "S", 'X'},
  };
  for (const auto& c : cases) {
    OneElement d(LOD, 3);
    d.name(1, 1, "K1").param(1, 1, c.p).param(1, 2, c.q).param(1, 4, c.r).param(1, 5, c.x).param(1, 6, c.l);
    d.param(1, 7, c.c).param(1, 8, "20").param(1, 9, c.model).code(c.circuit).mid(1, " 2");
    ASSERT_TRUE(loadCards(d.run, LOD));
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.lines()[0][0], c.letter) << c.p << "/" << c.q << "/" << c.r << "/" << c.model << "/" << c.circuit;
    EXPECT_EQ(d.lines()[0].substr(25, 2), "02");
  }
  // Constant power with both powers zero asks for the active power.
  OneElement v(LOD, 3);
  v.name(1, 1, "K1").param(1, 9, "V");
  v.ui.queueElementDialog(DialogResult::Ok, [&] { v.param(1, 1, "3."); });
  ASSERT_TRUE(loadCards(v.run, LOD));
  EXPECT_EQ(v.lines(), std::vector<std::string>{"VK1                      013.          "});
  // A connection type that is no number stops the run.
  OneElement bad(LOD, 3);
  bad.name(1, 1, "K1").param(1, 1, "1").mid(1, "D");
  bad.ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(loadCards(bad.run, LOD));
  EXPECT_EQ(messages(bad.ui).size(), 1u);
}

// ---- faulted busbars --------------------------------------------------------------

void busbar(OneElement& b) {
  b.name(1, 1, "BB").param(1, 1, "110.").name(2, 1, "FB").name(2, 3, "X");
  b.state.exportWork.faultElementRow = b.head;
}

TEST(FaultedBusbars, OnlyTheFaultedElementIsWritten) {
  OneElement b(BUS, 2);
  busbar(b);
  b.state.exportWork.faultElementRow = 0;
  EXPECT_TRUE(lineAndBusbarCards(b.run, BUS));
  EXPECT_TRUE(b.lines().empty());
  OneElement unnamed(BUS, 2);
  busbar(unnamed);
  unnamed.name(2, 1, "");
  EXPECT_TRUE(lineAndBusbarCards(unnamed.run, BUS));
  EXPECT_TRUE(unnamed.lines().empty());
}

TEST(FaultedBusbars, FaultFromTheStart) {
  const std::string v = blanks(18) + "110.  ";
  {
    // Three-phase without earth: one card to the return node.
    OneElement b(BUS, 2);
    busbar(b);
    b.state.exportWork.faultAtStart = 1;
    b.state.faultScenario.faultType[0] = FixedText<5>::truncated("ABC");
    ASSERT_TRUE(faultedBusbarCards(b.run));
    EXPECT_EQ(b.lines(), std::vector<std::string>{"RBB      X     .MX       01      1.0E-6" + v});
  }
  {
    // Two-phase R-S without earth, with a fault resistance.
    OneElement b(BUS, 2);
    busbar(b);
    b.param(2, 8, "0.75");
    b.state.exportWork.faultAtStart = 1;
    FaultScenarioBlock& f = b.state.faultScenario;
    f.faultType[0] = FixedText<5>::truncated("RS");
    f.faultCode[0] = FixedText<2>::truncated("7");
    f.faultPhase1[0] = FixedText<2>::truncated(" R");
    f.faultPhase2[0] = FixedText<2>::truncated(" S");
    ASSERT_TRUE(faultedBusbarCards(b.run));
    const std::vector<std::string> expected = {
        "RBB      X     .F          0.5   0.75  " + blanks(18) + "110.  ",
        "FX     .RX     .SX     .T",
        "RX     .FX     .RX               1.0E-6" + v,
        "RX     .RX     .M        04      1.0E-6" + v,
        "RX     .SX     .M        04      1.0E-6" + v,
    };
    EXPECT_EQ(b.lines(), expected);
  }
}

TEST(FaultedBusbars, FaultEnteringLater) {
  const std::string v = blanks(18) + "110.  ";
  {
    // Two-phase to earth: the open fault branch to the return node and its
    // earth resistance, 1.0E-6 for a resistance that is not above zero.
    OneElement b(BUS, 2);
    busbar(b);
    b.param(2, 9, "-1");
    FaultScenarioBlock& f = b.state.faultScenario;
    f.faultEarthed[0] = 1;
    f.faultCode[0] = FixedText<2>::truncated("4");
    ASSERT_TRUE(faultedBusbarCards(b.run));
    const std::vector<std::string> expected = {
        "RBB      X     .F                1.0E-6" + v,
        "RX     .FFB    .MFB      01      1.0E+6" + v,
        "RFB    .M                04      1.0E-6" + v,
    };
    EXPECT_EQ(b.lines(), expected);
  }
  {
    // A fault resistance that is no number stops the run.
    OneElement b(BUS, 2);
    busbar(b);
    b.param(2, 8, "abc");
    b.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(faultedBusbarCards(b.run));
    EXPECT_EQ(messages(b.ui).size(), 1u);
  }
}

// ---- instrument transformers and saturation -------------------------------------

TEST(InstrumentTransformers, ClosedLoopMakesEveryOneALowResistanceWithoutDialogs) {
  OneElement w(WDL, 4);
  w.name(2, 3, "VT1");  // a voltage transformer only, no fields filled
  w.state.exportWork.calculationMode = 1;
  ASSERT_TRUE(instrumentTransformerCards(w.run, WDL));
  const std::vector<std::string> expected = {"$    Current Transformers as Low-resistance Connection",
                                             "R" + blanks(32) + "1.0E-6" + blanks(24)};
  EXPECT_EQ(w.lines(), expected);
  EXPECT_TRUE(w.ui.records().empty());
}

TEST(Saturation, EightPointsAndTheFiveColumnRule) {
  OneElement z(SER, 4);
  z.name(1, 3, "Z").param(1, 2, "1.");
  const char* first[] = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"};
  const char* second[] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.78", "9"};
  for (int i = 1; i <= 9; ++i) z.param(3, i, first[i - 1]).param(4, i, second[i - 1]);
  ASSERT_EQ(hasSaturationCards(z.run, SER), std::optional<bool>(true));
  ASSERT_TRUE(saturationCards(z.run, SER));
  const std::vector<std::string> expected = {
      "S        RST     Z         0.1   0.2   0.3   0.4   0.5   0.6   0.7  0.8  ",
      blanks(27) + "1.0   1.1   1.2   1.3   1.4   1.5   1.6  1.78 ",
  };
  EXPECT_EQ(z.lines(), expected);

  // A point of six characters that would lose more than a decimal.
  OneElement wide(SER, 4);
  wide.name(1, 3, "Z").param(1, 2, "1.");
  for (int i = 1; i <= 8; ++i) wide.param(3, i, "1").param(4, i, "1");
  wide.param(3, 8, "123456");
  wide.ui.queueAnswer(MessageAnswer::Ok);
  ASSERT_FALSE(saturationCards(wide.run, SER));
  EXPECT_EQ(messages(wide.ui).size(), 1u);

  // A serial impedance without an inductive part gets none.
  OneElement plain(SER, 4);
  plain.name(1, 3, "Z").param(1, 1, "5.");
  for (int i = 1; i <= 2; ++i) plain.param(3, i, "1").param(4, i, "1");
  EXPECT_EQ(hasSaturationCards(plain.run, SER), std::optional<bool>(false));
}

// The macro form opens the non-linearities with "##7." whichever kind
// comes first.
TEST(Saturation, MacroFormMarksTheSectionWhateverKindComesFirst) {
  OneElement d(LOD, 3, SIM_FILES_ONLY, KIND_NETWORK_DATA);
  d.name(1, 1, "K1").name(1, 3, "LD").param(1, 2, "-1").param(2, 1, "1").param(2, 2, "2");
  d.param(3, 1, "1").param(3, 2, "2");
  d.state.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated("0.01");
  NetworkSections sections;
  sections.netLoads = {};
  ASSERT_TRUE(writeNetworkFile(d.run, sections));
  const auto lines = d.lines();
  const auto at = std::find(lines.begin(), lines.end(), "##7.");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), "$ Non-linearities");
  EXPECT_EQ(*(at + 2), "S        RST     LD        1     2     ");
}

// ---- macros -------------------------------------------------------------------

TEST(MacroVariables, KeyLinesOfTheVariablesSection) {
  const MacroVariables v = macroVariables(
      "[NODES]\r\nNAME1=X\r\n[variables]\r\nNAME1=N1\r\nNAME=skip\r\nname2=low\r\nPARAM40=P40\r\n"
      "STRING2= S2\r\nPARAM2=P2\r\n[END]\r\nNAME3=AFTER\r\n");
  EXPECT_EQ(v.names[0], "N1      ");
  EXPECT_EQ(v.names[1], blanks(8));
  EXPECT_EQ(v.names[2], blanks(8));
  EXPECT_EQ(v.params[39], "P40     ");
  EXPECT_EQ(v.params[1], "P2      ");
  EXPECT_FALSE(v.text[1]);  // the later line replaces value and kind
  EXPECT_TRUE(v.refusedLine.empty());
  EXPECT_EQ(macroVariables("[VARIABLES]\nNAME16=X\n").refusedLine, "NAME16=X");
  EXPECT_EQ(macroVariables("[VARIABLES]\nPARAM0=X\n").refusedLine, "PARAM0=X");
  EXPECT_EQ(macroVariables("[VARIABLES]\nSTRINGA=X\n").refusedLine, "STRINGA=X");
}

struct OneMacro : OneElement {
  OneMacro() : OneElement(MAC, 5) {
    state.file.drawingPath = (dir / "NET.KVR").string();
    fs::create_directories(dir / "macro");
  }
  void describe(std::string_view text) { std::ofstream(dir / "macro" / "M1.txt", std::ios::binary) << text; }
  testing_support::TempDir tempDir;
  fs::path dir = tempDir.path();
};

TEST(Macros, WithoutDescriptionTheFieldsStandAlone) {
  OneMacro m;
  m.param(1, 1, "M1").name(1, 1, "BUS1").param(1, 2, "0.5").param(2, 2, "x");
  ASSERT_TRUE(macroSection(m.run));
  const std::vector<std::string> expected = {"$--- Macros", "@'BUS1',0.5,x", "#M1.MAC"};
  EXPECT_EQ(m.lines(), expected);
}

TEST(Macros, TextsThatWouldBindMoreAreRefused) {
  const struct {
    const char* description;
    const char* node;
    const char* param;
  } cases[] = {
      {"[VARIABLES]\nNAME1=N1\n", "A'B", "1"},
      {"[VARIABLES]\nPARAM1=P1\n", "A", "1,#X=2"},
      {"[VARIABLES]\nNAME1=N,X\n", "A", "1"},
      {"[VARIABLES]\nNAME99=N\n", "A", "1"},
  };
  for (const auto& c : cases) {
    OneMacro m;
    m.describe(c.description);
    m.param(1, 1, "M1").name(1, 1, c.node).param(1, 2, c.param);
    m.ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(macroSection(m.run)) << c.description;
    ASSERT_EQ(messages(m.ui).size(), 1u) << c.description;
    EXPECT_NE(messages(m.ui)[0].find("macro \"M1\""), std::string::npos) << messages(m.ui)[0];
  }
}

}  // namespace
}  // namespace kalviro
