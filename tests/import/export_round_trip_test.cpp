// Export, then import of the same drawing: the simulation export writes the
// drawing's network file, the import reads that file into a new drawing,
// and the export of the imported drawing writes the same file again.  So
// everything the cards carry survives, within what their columns round,
// and nothing comes back as an element of another kind.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/files/drawing_file.h"
#include "core/model/app_state.h"
#include "core/model/field_labels.h"
#include "text/fortran_number.h"
#include "export/simulation_run.h"
#include "external_runs/run_fixture.h"
#include "import/card_reader.h"
#include "import/import_command.h"
#include "import/import_fixture.h"
#include "import/network_file_export.h"
#include "import/typed_drawing.h"
#include "support/drawing_files.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::TypedDrawing;
using testing_support::writeBytes;

class ExportRoundTrip : public testing::Test {
 protected:
  // The network file the simulation export writes for `s` (a dynamic
  // simulation, file only), as the drawing RT.KVR in the test folder.
  std::string exportNet(AppState& s) {
    testing_support::exportNetworkFile(s, (dir_.path() / "RT.KVR").string());
    const std::string net = readBytes(dir_.path() / "RT.NET");
    fs::remove(dir_.path() / "RT.NET");
    return net;
  }

  // The drawing the import makes of that file.  The run's other files lie
  // beside it, as a run writes them, so that the deck holds no run control,
  // disturbance or plot section.
  AppState importNet(const std::string& net) {
    const fs::path deck = dir_.path() / "RT.NET";
    writeBytes(deck, net);
    for (const char* folder : {"CTL", "DIS", "PLOT"}) fs::create_directories(dir_.path() / folder);
    writeBytes(dir_.path() / "CTL" / "RT.CTL", "");
    writeBytes(dir_.path() / "DIS" / "RT.DIS", "");
    writeBytes(dir_.path() / "PLOT" / "RT.PLO", "");
    AppState back;
    CLEAR(back);
    DEFAULTS(back);
    st_ = ImportState{};
    ScriptedInteraction ui;
    ImportRun run{back, st_, ui, {}};
    st_.deckPath = deck.string();
    EXPECT_TRUE(openDeck(run, deck));
    EXPECT_EQ(readSections(run), 0);
    EXPECT_FALSE(st_.importFailed);
    EXPECT_TRUE(ui.records().empty());
    fs::remove(deck);
    return back;
  }

  // The kinds of the live elements, in table order.
  static std::vector<std::int32_t> kinds(const AppState& s) {
    std::vector<std::int32_t> out;
    s.doc.table.forEachLiveElement([&](std::int32_t h) { out.push_back(s.doc.table.typeOf(h)); });
    return out;
  }
  static std::int32_t firstOf(const AppState& s, std::int32_t type) {
    std::int32_t found = 0;
    s.doc.table.forEachLiveElement([&](std::int32_t h) {
      if (found == 0 && s.doc.table.typeOf(h) == type) found = h;
    });
    return found;
  }
  static float number(const Param6& p) { return fortran::readReal(p.view()).value_or(-999.0f); }

  // The cards of a network file, its comment lines left out.
  static std::string cardsOf(const std::string& net) {
    std::string out;
    std::size_t pos = 0;
    while (pos < net.size()) {
      const std::size_t end = net.find("\r\n", pos);
      const std::size_t next = end == std::string::npos ? net.size() : end + 2;
      if (net[pos] != '$') out += net.substr(pos, next - pos);
      pos = next;
    }
    return out;
  }

  // The cards of a network file without those the import kept in its macro
  // (each taken once, in the order kept): what the export of the imported
  // drawing writes, which holds no macro element at this level.
  std::string withoutKeptCards(const std::string& net) const {
    std::string out;
    std::size_t kept = 0;
    std::size_t pos = 0;
    while (pos < net.size()) {
      const std::size_t end = net.find("\r\n", pos);
      const std::size_t next = end == std::string::npos ? net.size() : end + 2;
      const std::string_view line = std::string_view(net).substr(pos, next - pos);
      if (kept < st_.macroLines.size() &&
          trimRight(line.substr(0, line.size() - 2)) == trimRight(st_.macroLines[kept]))
        ++kept;
      else
        out += line;
      pos = next;
    }
    EXPECT_EQ(kept, st_.macroLines.size()) << "every card kept stands in the file";
    return out;
  }

  // Whether every field of five columns in the drawing file holds its text
  // whole, so that a save cuts none.
  static void expectNothingCutAtTheSave(const AppState& s) {
    for (const ShortenedField& f : shortenedFields(s)) ADD_FAILURE() << f.field << ": \"" << f.before << "\"";
    EXPECT_EQ(unstorableField(s), std::nullopt);
  }

  // A generator and an induction motor with the data a dynamic simulation
  // needs, at node N10, their rated and nominal system voltages as given.
  static TypedDrawing& generator(TypedDrawing& d, std::string_view rated, std::string_view system) {
    d.add(GEN).name(1, 1, "N10").name(1, 3, "G1").params(1, {"1.02", "", "40."});
    d.params(2, {"50.", rated, system, ".8"}).param(2, 7, "50.");
    d.param(3, 1, "6.").param(3, 3, ".003").param(3, 5, ".15");
    d.params(4, {".03", ".2", "1.", ".3", "2."}).params(5, {".03", ".2", "1.", ".3", "1.8"});
    return d;
  }
  static TypedDrawing& motor(TypedDrawing& d, std::string_view rated, std::string_view system) {
    d.add(MOT).name(1, 1, "N10").name(1, 3, "M1").mid(1, "A").code(1, "2");
    d.params(1, {"2.", "1.8", rated, system, ".85", "", "50.", ".95"});
    d.params(2, {".5", "", ".01", ".05", ".1", "", ".01", ".8"}).params(3, {".02", ".1", ".04", ".12", "3."});
    return d;
  }

  testing_support::TempDir dir_;
  ImportState st_;
};

// A two-winding transformer with a no-load current goes out in the "Q"
// form: two "Q" cards, each followed by the "M" card of its branch, the
// regulator card and the closing "Q" card, then the earth resistance of
// the delta winding and the neutral reactor of the star point, or its earth
// resistance when it has no reactor.  Without a no-load current it goes
// out as two "T" cards, the regulator card, an "M" card and the same
// earthing cards.  It comes back as the transformer it was, whichever side
// the tap changer regulates.
TEST_F(ExportRoundTrip, ATwoWindingTransformerComesBackWithItsData) {
  struct Case {
    const char* what;
    const char* tapSide;
    const char* noLoadCurrent;
    const char* reactor;  // the neutral reactor's branch name
  };
  const Case cases[] = {
      {"Q form, regulated on the high-voltage side", "OS", ".4", ""},
      {"Q form, regulated on the low-voltage side, a neutral reactor", "US", ".4", "NR1"},
      {"T form, regulated on the high-voltage side, a neutral reactor", "OS", "", "NR1"},
      {"T form, regulated on the low-voltage side", "US", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypedDrawing d;
    d.add(TRF).name(1, 1, "HV1").name(1, 2, "ST1").name(1, 3, "T1").mid(1, "Yd");
    d.param(1, 1, "110.").param(1, 2, "110.").param(1, 3, "40.").param(1, 4, ".5").param(1, 5, "12.");
    d.param(1, 6, "25.").param(1, 7, c.noLoadCurrent).param(1, 8, ".9").param(1, 9, ".95");
    d.name(2, 1, "LV1").mid(2, "05").param(2, 1, "21.").param(2, 2, "20.");
    d.name(3, 1, "E1").name(3, 3, c.reactor).mid(3, "OS").param(3, 1, "5.").param(3, 2, "20.");
    d.name(4, 2, "LV1").name(4, 3, "1").mid(4, c.tapSide).param(4, 1, "102.").param(4, 2, "90.");
    d.param(4, 3, "110.").param(4, 4, "-10").param(4, 5, "10").param(4, 6, "0").param(4, 7, "1.25");
    const std::string net = exportNet(d.state);
    ASSERT_NE(net.find(*c.noLoadCurrent ? "\r\nM                T1    .2" : "\r\nTHV1"), std::string::npos) << net;
    ASSERT_NE(net.find("\r\nRLV1                     01   1.01.0E+6"), std::string::npos) << net;

    AppState back = importNet(net);
    EXPECT_EQ(kinds(back), std::vector<std::int32_t>{TRF});
    EXPECT_TRUE(st_.macroLines.empty());
    EXPECT_TRUE(st_.notes.empty());
    const ElementTable& t = back.doc.table;
    const std::int32_t h = firstOf(back, TRF);
    ASSERT_NE(h, 0);
    EXPECT_EQ(t.name(h, 1), "HV1");
    EXPECT_EQ(t.name(h, 2), "ST1");
    EXPECT_EQ(t.name(h + 2, 3), c.reactor);
    if (*c.reactor) EXPECT_EQ(t.name(h + 2, 1), "E1");
    EXPECT_EQ(t.name(h, 3), "T1");
    EXPECT_EQ(t.midcode(h), "Yd");
    EXPECT_EQ(t.midcode(h + 1), "05");
    EXPECT_FLOAT_EQ(number(t.param(h, 4)), 0.5f);
    EXPECT_FLOAT_EQ(number(t.param(h, 5)), 12.0f);
    EXPECT_FLOAT_EQ(number(t.param(h, 8)), 0.9f);
    EXPECT_FLOAT_EQ(number(t.param(h, 9)), 0.95f);
    EXPECT_EQ(t.name(h + 3, 3), "1");
    const std::string side(std::string_view(t.midcode(h + 3).view()));
    EXPECT_EQ(side == "OS" || side == "HV", std::string_view(c.tapSide) == "OS") << side;
    EXPECT_FLOAT_EQ(number(t.param(h + 3, 1)), 102.0f);
    EXPECT_FLOAT_EQ(number(t.param(h + 3, 7)), 1.25f);

    // The imported drawing is written as the drawing was.
    EXPECT_EQ(exportNet(back), net);
  }
}

// A three-winding transformer: each winding's "Q" card followed by the
// "M" card of its pair, the regulator after the cards of the winding it
// regulates, then the neutral reactor and the earth resistances.
TEST_F(ExportRoundTrip, AThreeWindingTransformerComesBackWithItsZeroSequenceAndTapChanger) {
  TypedDrawing d;
  d.add(TR3).name(1, 1, "N1").name(1, 2, "SP1").name(1, 3, "T3X");
  d.param(1, 1, "220.").param(1, 2, "220.").param(1, 3, "100.").param(1, 4, ".3").param(1, 5, "11.");
  d.param(1, 6, "30.").param(1, 7, ".2").param(1, 8, "Y").param(1, 9, "00");
  d.param(2, 2, ".8").param(2, 3, ".9").param(2, 4, "1.").param(2, 7, "1.1").param(2, 8, "1.2").param(2, 9, "1.3");
  d.name(3, 1, "N2").name(3, 2, "SP2").param(3, 1, "110.").param(3, 2, "110.").param(3, 3, "60.");
  d.param(3, 4, ".4").param(3, 5, "9.").param(3, 8, "Y").param(3, 9, "05");
  d.name(4, 2, "5.").name(4, 3, "20.").param(4, 2, ".7");
  d.name(5, 1, "N3").param(5, 1, "10.5").param(5, 2, "10.").param(5, 3, "50.").param(5, 4, ".5");
  d.param(5, 5, "8.").param(5, 8, "D").param(5, 9, "05");
  d.name(7, 2, "N2").name(7, 3, "1").mid(7, "2").param(7, 1, "101.").param(7, 2, "90.").param(7, 3, "110.");
  d.param(7, 4, "-8").param(7, 5, "8").param(7, 7, "1.5");
  const std::string net = exportNet(d.state);
  ASSERT_NE(net.find("\r\nM                T3X   .2"), std::string::npos) << net;

  AppState back = importNet(net);
  EXPECT_EQ(kinds(back), std::vector<std::int32_t>{TR3});
  EXPECT_TRUE(st_.macroLines.empty());
  const ElementTable& t = back.doc.table;
  const std::int32_t h = firstOf(back, TR3);
  ASSERT_NE(h, 0);
  EXPECT_FLOAT_EQ(number(t.param(h + 1, 8)), 1.2f);
  EXPECT_FLOAT_EQ(number(t.param(h + 3, 2)), 0.7f);
  EXPECT_EQ(t.midcode(h + 6), "2");
  EXPECT_EQ(exportNet(back), net);
}

// An induction motor: its machine block ("A", "T", "1", "2", "3") and its
// "J" card with the rated torque cos phi * eta / (1 - s) and the
// utilisation of that torque.  The slip comes back within the two
// decimals of the torque, and the rest as typed.
TEST_F(ExportRoundTrip, AnInductionMotorComesBackWithItsSlip) {
  struct Case {
    const char* slip;
    const char* utilisation;
  };
  const Case cases[] = {{".01", ".8"}, {".03", "1."}, {".01", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("slip ") + c.slip + ", utilisation " + c.utilisation);
    TypedDrawing d;
    d.add(MOT).name(1, 1, "N10").name(1, 3, "M1").mid(1, "A").code(1, "2");
    d.param(1, 1, "2.").param(1, 2, "1.8").param(1, 3, "10.5").param(1, 4, "10.").param(1, 5, ".85");
    d.param(1, 7, "50.").param(1, 8, ".95");
    d.param(2, 1, ".5").param(2, 3, ".01").param(2, 4, ".05").param(2, 5, ".1").param(2, 7, c.slip);
    d.param(2, 8, c.utilisation);
    d.param(3, 1, ".02").param(3, 2, ".1").param(3, 3, ".04").param(3, 4, ".12").param(3, 5, "3.");
    const std::string net = exportNet(d.state);

    AppState back = importNet(net);
    EXPECT_EQ(kinds(back), std::vector<std::int32_t>{MOT});
    EXPECT_TRUE(st_.macroLines.empty());
    const ElementTable& t = back.doc.table;
    const std::int32_t h = firstOf(back, MOT);
    ASSERT_NE(h, 0);
    // The torque is written with two decimals: the slip is known to within
    // (1 - s) * 0.005 / torque.
    const float slip = number(Param6::truncated(c.slip));
    const float torque = 0.85f * 0.95f / (1.0f - slip);
    EXPECT_NEAR(number(t.param(h + 1, 7)), slip, (1.0f - slip) * 0.005f / torque + 1e-5f);
    EXPECT_EQ(t.param(h + 1, 8), Param6::truncated(c.utilisation));
    EXPECT_EQ(t.name(h, 1), "N10");
    EXPECT_EQ(t.midcode(h), "A");
    EXPECT_EQ(t.code(h), "2");
    EXPECT_EQ(t.param(h, 4), "10.");
    EXPECT_EQ(exportNet(back), net);
  }
}

// A generator block as the export writes it: the frequency in the first
// five-column field of card "1".  It comes back in its field, and the
// export of the imported drawing writes it again.
TEST_F(ExportRoundTrip, AGeneratorComesBackWithItsFrequency) {
  for (const char* frequency : {"60.", "50.", "16.7"}) {
    SCOPED_TRACE(frequency);
    TypedDrawing d;
    generator(d, "10.5", "10.").param(2, 7, frequency);
    const std::string net = exportNet(d.state);
    const std::string rated = testing_support::cardAt({{1, "1"}, {28, "50."}, {40, "10.5"}, {46, ".8"}, {64, frequency}});
    ASSERT_NE(net.find("\r\n" + rated), std::string::npos) << net;

    AppState back = importNet(net);
    const std::int32_t h = firstOf(back, GEN);
    ASSERT_NE(h, 0);
    EXPECT_EQ(back.doc.table.param(h + 1, 7), frequency);
    EXPECT_EQ(exportNet(back), net);
  }
}

// A machine's nominal system voltage: the voltage card "T" of its block
// carries it when the rated machine voltage lies above it.  Without that
// card the machine takes the level of its node, and here, alone on a node
// without one, its rated voltage.  Either way the imported machine has the
// voltage its export needs, and the export writes the same cards without
// asking for it.
TEST_F(ExportRoundTrip, AMachineComesBackWithTheNominalVoltageItsBlockTells) {
  struct Case {
    std::int32_t type;
    const char* rated;
    const char* system;
    const char* comesBack;
    bool voltageCard;
  };
  const Case cases[] = {
      {GEN, "10.5", "10.", "10.", true},  {GEN, "10.", "10.", "10.", false},
      {MOT, "6.3", "6.", "6.", true},     {MOT, "10.", "10.", "10.", false},
      // A system voltage above the rated voltage writes no card either; the
      // machine runs at its rated voltage.
      {MOT, "6.", "10.", "6.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(elementShortName(c.type)) + " rated " + c.rated + ", system " + c.system);
    TypedDrawing d;
    if (c.type == GEN)
      generator(d, c.rated, c.system);
    else
      motor(d, c.rated, c.system);
    const std::string net = exportNet(d.state);
    ASSERT_EQ(net.find("\r\nT      ") != std::string::npos, c.voltageCard) << net;

    AppState back = importNet(net);
    const std::int32_t h = firstOf(back, c.type);
    ASSERT_NE(h, 0);
    EXPECT_EQ(c.type == GEN ? back.doc.table.param(h + 1, 3) : back.doc.table.param(h, 4), c.comesBack);
    EXPECT_EQ(exportNet(back), net);
  }
}

// A motor with neither inertia constant nor armature time constant: its
// card "1" carries the synchronous speed, from which the number of pole
// pairs that the export asks for comes back.
TEST_F(ExportRoundTrip, AMotorWithoutTimeConstantsComesBackWithItsPolePairs) {
  struct Case {
    const char* pairs;
    const char* frequency;
  };
  for (const Case& c : {Case{"2", "50."}, Case{"7", "60."}, Case{"1", "16.7"}}) {
    SCOPED_TRACE(std::string(c.pairs) + " pole pairs at " + c.frequency);
    TypedDrawing d;
    motor(d, "10.", "10.").param(1, 6, c.pairs).param(1, 7, c.frequency).param(2, 1, "").param(2, 2, "1.2").param(2, 4, "");
    const std::string net = exportNet(d.state);

    AppState back = importNet(net);
    const std::int32_t h = firstOf(back, MOT);
    ASSERT_NE(h, 0);
    EXPECT_EQ(number(back.doc.table.param(h, 6)), number(Param6::truncated(c.pairs)));
    EXPECT_EQ(exportNet(back), net);
  }
}

// An instrument transformer goes out as the cards of a current transformer
// (a link to its inner node, two "T" cards of its ratio and secondary node,
// the magnetising reactance and the burden) and of a voltage transformer
// (its phase nodes and the single-phase transformers between them).  The
// drawing has no element for them: the import keeps those cards in its
// macro instead of making a transformer without a name, breakers and loads
// of them, and the rest comes back as it was.
TEST_F(ExportRoundTrip, InstrumentTransformerCardsStayInTheImportMacro) {
  TypedDrawing d;
  d.add(WDL).name(1, 1, "N10").name(1, 2, "N10L").name(1, 3, "CT1").code(1, "1");
  d.params(1, {"10.", "", "", "400.", "1.", ".1", ".2", "50."});
  d.name(2, 2, "VT1").name(2, 3, "VT1").param(2, 2, ".1");
  d.add(LOD).name(1, 1, "N10L").name(1, 3, "LD1").params(1, {"5.", "2."});
  const std::string net = exportNet(d.state);
  ASSERT_NE(net.find("\r\nTCT1   .HN10L"), std::string::npos) << net;

  AppState back = importNet(net);
  EXPECT_EQ(kinds(back), std::vector<std::int32_t>{LOD});
  std::vector<char> letters;
  for (const std::string& line : st_.macroLines) letters.push_back(line[0]);
  EXPECT_EQ(letters, (std::vector<char>{'R', 'T', 'T', 'X', 'R', 'F', 'F', 'R', 'U', ' ', 'U', ' ', 'U', ' ', 'R'}));
  EXPECT_TRUE(st_.notes.empty());
  EXPECT_EQ(cardsOf(exportNet(back)), cardsOf(withoutKeptCards(net)));
}

// A substation of two voltage levels with a feeder, a transformer in the
// "Q" form, a generator, a motor, an instrument transformer and a load:
// the import makes a drawing that the drawing file holds whole, and its
// export writes the network file again but for the cards kept in the
// macro.
TEST_F(ExportRoundTrip, ASubstationComesBackAsItWasWritten) {
  TypedDrawing d = testing_support::substation();
  const std::string net = exportNet(d.state);

  AppState back = importNet(net);
  EXPECT_EQ(kinds(back), (std::vector<std::int32_t>{NET, GEN, MOT, TRF, LOD}));
  EXPECT_TRUE(st_.notes.empty());
  expectNothingCutAtTheSave(back);
  EXPECT_EQ(cardsOf(exportNet(back)), cardsOf(withoutKeptCards(net)));
}

}  // namespace
}  // namespace kalviro
