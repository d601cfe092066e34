// Export, import, save and export again, from the window as the user runs
// them, over drawings that together hold every element kind and every card
// shape the export writes: feeders in each shape, machines with and
// without a voltage card, two- and three-winding transformers, breakers,
// serial impedances and loads of each letter and connection, lines of each
// equivalent circuit with their ratios, a fault location and a sweep,
// instrument transformers of each kind, a macro; then the forms within
// each kind (a feeder at a second node, the network cards of generators,
// motors of every form, transformers of every form and winding order),
// faults from the start of every type on lines and busbars, and sweeps.
//
// The two network files hold the same cards, in any order, once the
// import's own macro stands in place of its include line.  A card is
// compared with what belongs to it: its continuation cards (a blank in
// column 1), and a colon block is one unit with every card inside it.  The
// few cards that cannot come back as written are named below with the
// reason.

#include <gtest/gtest.h>

#include <QApplication>
#include <QShortcut>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "core/files/drawing_file.h"
#include "core/settings/configuration.h"
#include "import/typed_drawing.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/menu_entries.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/import_user.h"
#include "support/window_home.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::entryOf;
using testing_support::TypedDrawing;
using Lines = std::vector<std::string>;

Lines linesOf(const fs::path& file) { return testing_support::fileLines(file); }

// The lines that frame the sections of a network file or a macro, which
// are no cards.
bool framing(const std::string& line) {
  return line == "****" || line == "E" || line.starts_with("ENDE") || line.starts_with("##") ||
         line.starts_with("CONTROLLER IN LOADFLOW:") || line.starts_with("REGLER IM LASTFLUSS:");
}

// The cards of a file, each with what belongs to it, one text per unit;
// comment lines and the framing left out.
using Units = std::multiset<std::string>;
Units unitsOf(const Lines& lines) {
  Units out;
  std::string unit;
  const auto close = [&] {
    if (!unit.empty()) out.insert(unit);
    unit.clear();
  };
  int depth = 0;
  for (const std::string& line : lines) {
    if (line.starts_with("$")) continue;
    if (depth == 0 && framing(line)) {
      close();
      continue;
    }
    if (line.starts_with(":")) {
      if (depth == 0) close();
      depth += line.starts_with(":END") ? -1 : 1;
      unit += line + "\n";
      continue;
    }
    if (depth > 0 || (line.starts_with(" ") && !unit.empty())) {
      unit += line + "\n";
      continue;
    }
    close();
    unit = line + "\n";
  }
  close();
  return out;
}

// What one file holds that the other does not.
Units minus(const Units& a, const Units& b) {
  Units out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.begin()));
  return out;
}

std::string shown(const Units& units) {
  std::string out;
  for (const std::string& u : units) out += u + "--\n";
  return out;
}

// A card as the export writes it, trailing blanks dropped, with the texts
// at their 1-based columns.
std::string card(std::initializer_list<std::pair<int, std::string_view>> fields) {
  std::string line;
  for (const auto& [column, text] : fields) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  }
  return std::string(trimRight(line)) + "\n";
}

// A drawing to send round, the elements the import makes of it, and what
// may come back otherwise.
struct Trip {
  const char* what;
  TypedDrawing drawing;
  std::map<std::string, int> kinds;  // of the imported drawing, by kind
  Units onlyFirst;                   // units of the first file that come back otherwise
  Units onlySecond;                  // what they come back as
};

// ---- The drawings ------------------------------------------------------------

TypedDrawing& busbar(TypedDrawing& d, std::string_view node, std::string_view kv) {
  return d.add(BUS).name(1, 1, node).param(1, 1, kv);
}

// Feeders of every shape and machines with and without a voltage card.
Trip sourcesAndMachines() {
  Trip t{"sources and machines", {}, {{"NET", 6}, {"GEN", 2}, {"MOT", 2}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N110", "110.");
  busbar(d, "N10", "10.");
  const auto feederData = [&](std::string_view r0, std::string_view x0) {
    d.params(2, {"110.", "110.", "5000.", ".1", r0, x0, "1.1"});
  };
  d.add(NET).name(1, 1, "N110").name(1, 3, "FS").params(1, {"1.", "0."});
  feederData("", "");
  d.add(NET).name(1, 1, "N110").name(1, 3, "FG").params(1, {"1.", "", "20."});
  feederData("", "");
  d.add(NET).name(1, 1, "N110").name(1, 3, "FGQ").params(1, {"1.", "", "20.", "", "", "10.", "-5."});
  feederData("", "");
  d.add(NET).name(1, 1, "N110").name(1, 3, "FV").params(1, {"", "", "20.", "5."});
  feederData("", "");
  // Behind an internal impedance: with a zero-sequence card, and without
  // one (both ratios 0.5).
  d.add(NET).name(1, 1, "N110").name(1, 2, "NS").name(1, 3, "FZ").params(1, {"1.", "0."});
  feederData("2.", "3.");
  d.add(NET).name(1, 1, "N10").name(1, 3, "FZH").params(1, {"1.", "0."});
  d.params(2, {"10.", "10.", "500.", ".1", ".5", ".5", "1.1"});
  // Generators and motors: a rated voltage above the system's writes a
  // voltage card "T".
  for (const auto& [name, rated] : {std::pair{"G1", "10.5"}, std::pair{"G2", "10."}}) {
    d.add(GEN).name(1, 1, "N10").name(1, 3, name).params(1, {"1.02", "", "40."});
    d.params(2, {"50.", rated, "10.", ".8", "", "", "50."});
    d.param(3, 1, "6.").param(3, 3, ".003").param(3, 5, ".15");
    d.params(4, {".03", ".2", "1.", ".3", "2."}).params(5, {".03", ".2", "1.", ".3", "1.8"});
  }
  for (const auto& [name, rated] : {std::pair{"M1", "10.5"}, std::pair{"M2", "10."}}) {
    d.add(MOT).name(1, 1, "N10").name(1, 3, name).mid(1, "A").code(1, "2");
    d.params(1, {"2.", "1.8", rated, "10.", ".85", "", "50.", ".95"});
    d.params(2, {".5", "", ".01", ".05", ".1", "", ".01", ".8"}).params(3, {".02", ".1", ".04", ".12", "3."});
  }
  return t;
}

// Transformers with their earthing, tap changer and saturation, breakers,
// serial impedances and loads of every letter and connection.
Trip transformersSwitchesAndLoads() {
  // The macro keeps the serial impedance of a signed voltage and the
  // transformer's magnetising curve.
  Trip t{"transformers, breakers, serial impedances and loads",
         {},
         {{"TRF", 2}, {"TR3", 1}, {"BRK", 3}, {"SER", 6}, {"LOD", 14}, {"MAC", 1}},
         {},
         {}};
  TypedDrawing& d = t.drawing;
  // Saturation needs a fine time step.
  d.state.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated(".001");
  busbar(d, "N110", "110.");
  busbar(d, "N20", "20.");
  busbar(d, "N10", "10.");
  // The "Q" form (a no-load current) with a neutral reactor and its
  // magnetising curve; the "T" form with a star point on the low side.
  d.add(TRF).name(1, 1, "N110").name(1, 2, "ST1").name(1, 3, "T1").mid(1, "Yd");
  d.params(1, {"110.", "110.", "40.", ".5", "12.", "25.", ".4", ".9", ".95"});
  d.name(2, 1, "N20").mid(2, "05").params(2, {"21.", "20."});
  d.name(3, 1, "E1").name(3, 3, "NR1").mid(3, "OS").params(3, {"5.", "20."});
  d.name(4, 2, "N20").name(4, 3, "1").mid(4, "US").params(4, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  d.params(5, {"1.", "2.", "3."}).params(6, {"1.", "1.1", "1.15"});
  d.add(TRF).name(1, 1, "N110").name(1, 3, "T2").mid(1, "Dy");
  d.params(1, {"110.", "110.", "40.", ".5", "12."});
  d.name(2, 1, "N20").name(2, 2, "ST2").mid(2, "05").params(2, {"21.", "20."});
  d.add(TR3).name(1, 1, "N110").name(1, 2, "SP1").name(1, 3, "T3X");
  d.params(1, {"110.", "110.", "100.", ".3", "11.", "30.", ".2", "Y", "00"});
  d.params(2, {"", ".8", ".9", "1.", "", "", "1.1", "1.2", "1.3"});
  d.name(3, 1, "N20").name(3, 2, "SP2").params(3, {"20.", "20.", "60.", ".4", "9.", "", "", "Y", "05"});
  d.name(4, 2, "5.").name(4, 3, "20.").param(4, 2, ".7");
  d.name(5, 1, "N10").params(5, {"10.5", "10.", "50.", ".5", "8.", "", "", "D", "05"});
  // Breakers closed and open.
  d.add(BRK).name(1, 1, "N20").name(1, 2, "N20B").name(1, 3, "B1").params(1, {"1", "0", "", "", "", "20."});
  d.add(BRK).name(1, 1, "N20").name(1, 2, "N20C").name(1, 3, "B0").params(1, {"0", "0", "", "", "", "20."});
  // Serial impedances: "R", "X" (of X and of L), "A", "B", "C".
  const auto serial = [&](std::string_view name, std::initializer_list<std::string_view> values) {
    d.add(SER).name(1, 1, "N20B").name(1, 2, "N20C").name(1, 3, name).params(1, values);
  };
  serial("SR", {"5.", "", "", "", "", "20."});
  serial("SX", {"", "3.", "", "", "", "20."});
  serial("SL", {"", "", "", "", "12.", "20."});
  serial("SA", {"1.", "3.", "", "", "", "20."});
  serial("SB", {"1.", "", "", "50.", "", "20."});
  serial("SC", {"", "", "", "50.", "", "20."});
  // A signed voltage writes the code 4: the card stays in the macro.
  serial("SN", {"2.", "", "", "", "", "-20."});
  // Without R, X, C and L the export writes a resistance of 1.0E-6 ohm,
  // which comes back as the closed breaker it is, written 1.0E-8.
  serial("S0", {"", "", "", "", "", "20."});
  t.onlyFirst.insert(card({{1, "R"}, {2, "N20B"}, {10, "N20C"}, {18, "S0"}, {34, "1.0E-6"}, {58, "20."}}));
  t.onlySecond.insert(card({{1, "R"}, {2, "N20B"}, {10, "N20C"}, {18, "S0"}, {34, "1.0E-8"}, {58, "20."}}));
  // Loads: powers ("I", "V") and impedances of every letter, star and
  // delta, one with a neutral point.
  const auto load = [&](std::string_view name, std::string_view connection, std::string_view circuit,
                        std::initializer_list<std::string_view> values) {
    d.add(LOD).name(1, 1, "N10").name(1, 3, name).mid(1, connection).code(1, circuit).params(1, values);
  };
  load("LI", "", "", {"5.", "2."});
  load("LID", "2", "", {"5.", "2."});
  load("LV", "", "", {"5.", "2.", "", "", "", "", "", "", "V"});
  load("LVD", "2", "", {"5.", "2.", "", "", "", "", "", "", "V"});
  load("LR", "", "", {"", "", "", "80.", "", "", "", "10."});
  load("LRD", "2", "", {"", "", "", "80.", "", "", "", "10."});
  load("LX", "", "", {"", "", "", "", "40.", "", "", "10."});
  load("LL", "", "", {"", "", "", "", "", "120.", "", "10."});
  load("LP", "", "", {"", "", "", "80.", "40.", "", "", "10."});
  load("LA", "", "S", {"", "", "", "80.", "40.", "", "", "10."});
  load("LC", "", "", {"", "", "", "", "", "", "300.", "10."});
  load("LB", "", "", {"", "", "", "80.", "", "", "300.", "10."});
  load("LDS", "2", "S", {"", "", "", "80.", "", "", "300.", "10."});
  d.add(LOD).name(1, 1, "N10").name(1, 2, "STL").name(1, 3, "LST").params(1, {"", "", "", "80.", "", "", "", "10."});
  return t;
}

// Lines of each equivalent circuit, with and without zero-sequence ratios.
Trip lines() {
  // The line of a signed voltage stays in the macro.
  Trip t{"lines", {}, {{"LIN", 6}, {"MAC", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  busbar(d, "N2", "110.");
  const auto line = [&](std::string_view name, std::string_view circuit, std::string_view parallel,
                        std::initializer_list<std::string_view> values) {
    d.add(LIN).name(1, 1, "N1").name(1, 2, "N2").name(1, 3, name).mid(1, parallel).code(1, circuit).params(1, values);
  };
  line("LPI", "P", "", {"10.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2", "1.2"});
  line("LP0", "", "2", {"10.", ".1", ".4", "9.", "5.", "110."});
  line("LT", "T", "", {"12.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2", "1.2"});
  line("LT0", "T", "3", {"12.", ".1", ".4", "9.", "5.", "110."});
  line("LH", "H", "", {"20.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2"});
  line("LH0", "H", "", {"20.", ".1", ".4", "", "5.", "110."});
  // A signed voltage: an "E" in column 26, which the import keeps as it is.
  line("LNEG", "", "", {"5.", ".1", ".4", "9.", "5.", "-110."});
  return t;
}

// A line with a fault location and a sequential fault: its sections, the
// resistance, phase and earth branches of both faults.
Trip faultLocations() {
  // The sections come back as lines; of the fault branches the resistances
  // as a serial impedance and a line, the open branches as loads, the
  // earth branch of the fault with earth in the macro.
  Trip t{"a fault location and a sequential fault", {}, {{"LIN", 4}, {"SER", 1}, {"LOD", 2}, {"MAC", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  busbar(d, "N2", "110.");
  d.add(LIN).name(1, 1, "N1").name(1, 2, "N2").name(1, 3, "LF").code(1, "T");
  d.params(1, {"10.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2"});
  d.name(2, 1, "F1").name(2, 2, "N1").name(2, 3, "FB1").params(2, {"bcG", "3.", ".1", "1"});
  d.param(2, 8, "2.").param(2, 9, "3.");
  d.name(3, 1, "F2").name(3, 2, "N1").name(3, 3, "FB2").params(3, {"bc", "7.", ".1", "1"}).param(3, 8, "4.");
  // The resistance of a two-phase fault without earth carries the share
  // 0.5 in the field of the length: it comes back as a line of 0.5 km and
  // that resistance per km, which writes the same impedance as an "L" card.
  t.onlyFirst.insert(card({{1, "R"}, {2, "F2"}, {10, "FB2   .F"}, {28, "0.5"}, {34, "4."}, {58, "110."}}));
  t.onlySecond.insert(card({{1, "L"}, {2, "F2"}, {10, "FB2   .F"}, {28, "0.5"}, {34, "4."}, {58, "110."}}));
  return t;
}

// A fault location swept along a line of the T circuit: the sections'
// cards in colon blocks with their lengths, the variants' blocks.
Trip sweep() {
  // The blocks stay in the macro; the open fault branch comes back as a
  // load.
  Trip t{"a fault-location sweep", {}, {{"LOD", 1}, {"MAC", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  busbar(d, "N2", "110.");
  d.add(LIN).name(1, 1, "N1").name(1, 2, "N2").name(1, 3, "LS").code(1, "T");
  d.params(1, {"10.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2"});
  d.name(2, 1, "F1").name(2, 2, "N1").name(2, 3, "FB1").params(2, {"aG", "3.", ".1", "1"});
  d.params(4, {"1.", "5."});
  return t;
}

// A fault on a busbar, two-phase with earth through resistances: the
// resistance, its open branch and the earth branch.
Trip faultedBusbar() {
  // The resistance comes back as a serial impedance, the open branch as a
  // load, the earth branch stays in the macro.
  Trip t{"a faulted busbar", {}, {{"SER", 1}, {"LOD", 1}, {"MAC", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  d.name(2, 1, "FY").name(2, 2, "N1").name(2, 3, "FX").params(2, {"bcG", "", ".1", "1"}).param(2, 8, "2.").param(2, 9, "3.");
  return t;
}

// Instrument transformers: current only, voltage only, both with the
// saturation of the current transformer.
Trip instrumentTransformers() {
  // Their cards stay in the macro.
  Trip t{"instrument transformers", {}, {{"LOD", 3}, {"MAC", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  d.state.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated(".001");
  busbar(d, "N10", "10.");
  d.add(WDL).name(1, 1, "N10").name(1, 2, "N10A").name(1, 3, "CT1").code(1, "1");
  d.params(1, {"10.", "", "", "400.", "1.", ".1", ".2", "50."});
  d.add(WDL).name(1, 1, "N10").name(1, 2, "N10B").params(1, {"10."});
  d.name(2, 2, "VT2").name(2, 3, "VT2").param(2, 2, ".1");
  d.add(WDL).name(1, 1, "N10").name(1, 2, "N10C").name(1, 3, "CT3").code(1, "2");
  d.params(1, {"10.", "", "", "400.", "1.", ".1", ".2", "50.", "SEC"});
  d.name(2, 2, "VT3").name(2, 3, "VT3").param(2, 2, ".1");
  d.params(3, {"1.", "2.", "3."}).params(4, {".5", "1.", "1.2"});
  for (const char* node : {"N10A", "N10B", "N10C"})
    d.add(LOD).name(1, 1, node).name(1, 3, std::string("L") + node).params(1, {"5.", "2."});
  return t;
}

// A macro whose model the import reads in place of its include: its cards
// come back as the elements they describe.  The include line and the line
// of the element's names that binds no variable of it are not cards.
Trip macro() {
  Trip t{"a macro", {}, {{"LOD", 1}, {"SER", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N10", "10.");
  d.add(MAC).name(1, 1, "N10").param(1, 1, "USERM");
  t.onlyFirst.insert("@'N10'\n");
  t.onlyFirst.insert("#USERM.MAC\n");
  t.onlySecond.insert(card({{1, "R"}, {2, "N10"}, {18, "ML1"}, {26, "01"}, {34, "50."}, {58, "10."}}));
  t.onlySecond.insert(card({{1, "X"}, {2, "N10"}, {10, "N10M"}, {18, "MX1"}, {40, "2."}, {58, "10."}}));
  return t;
}

// Feeders at a second node in each load-flow shape, and one behind an
// internal impedance without a voltage; generators of every network card
// ("S", "V", and "G" with the limits of the voltage regulation), one with
// a no-load characteristic.
Trip secondNodesAndNetworkCards() {
  Trip t{"feeders at a second node, generators of every network card", {}, {{"NET", 5}, {"GEN", 3}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N110", "110.");
  busbar(d, "N10", "10.");
  const auto feeder = [&](std::string_view name, std::string_view second, std::initializer_list<std::string_view> flow,
                          std::string_view r0, std::string_view x0) {
    d.add(NET).name(1, 1, "N110").name(1, 2, second).name(1, 3, name).params(1, flow);
    d.params(2, {"110.", "110.", "5000.", ".1", r0, x0, "1.1"});
  };
  feeder("FS", "NS", {"1.", "5."}, "", "");
  feeder("FG", "NG", {"1.", "", "20."}, "", "");
  feeder("FGQ", "NGQ", {"1.", "", "20.", "", "", "10.", "-5."}, "", "");
  feeder("FV", "NV", {"", "", "20.", "5."}, "", "");
  feeder("FZ", "NZ", {}, "2.", "3.");
  const auto generator = [&](std::string_view name, std::initializer_list<std::string_view> flow) {
    d.add(GEN).name(1, 1, "N10").name(1, 3, name).params(1, flow);
    d.params(2, {"50.", "10.", "10.", ".8", "1.1", ".9", "50."});
    d.param(3, 1, "6.").param(3, 3, ".003").param(3, 5, ".15");
    d.params(4, {".03", ".2", "1.", ".3", "2."}).params(5, {".03", ".2", "1.", ".3", "1.8"});
  };
  generator("GS", {"1.02", "5."});
  generator("GV", {"", "", "40.", "10."});
  generator("GG", {"1.02", "", "40.", "", "", "20.", "-10."});
  d.params(6, {".2", ".4", ".6", ".8", "1.", "1.1", "1.15", "1.2"});
  d.params(7, {".2", ".4", ".6", ".8", "1.", "1.3", "1.6", "2."});
  return t;
}

// Induction motors: with a torque curve, with speed and power worked out
// from the other data at a neutral point, with the rotor of leakage field
// effects; starting motors and others.
Trip motors() {
  Trip t{"motors of every kind and form", {}, {{"MOT", 4}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N10", "10.");
  const auto motor = [&](std::string_view name, std::string_view neutral, std::string_view kind,
                         std::initializer_list<std::string_view> rated, std::initializer_list<std::string_view> data) {
    d.add(MOT).name(1, 1, "N10").name(1, 2, neutral).name(1, 3, name).mid(1, kind).code(1, "1");
    d.params(1, rated).params(2, data);
  };
  motor("MT", "", "A", {"2.", "1.8", "10.", "10.", ".85", "", "50.", ".95"},
        {".5", "", ".01", ".05", ".1", "", ".01", ".8"});
  d.params(3, {".02", ".1", ".04", ".12", "3."});
  d.params(5, {"1.", ".9", ".8", ".7", ".6", ".5", ".4", ".3"});
  d.params(6, {"0.", ".2", ".4", ".6", ".8", ".9", ".95", "1."});
  motor("MS", "NM", "", {"", "1.8", "10.", "10.", ".85", "2", "50.", ".95"},
        {"", "5.", "", "", ".1", "", ".01", ".8"});
  d.params(3, {".02", ".1", ".04", ".12", "3."});
  motor("ML", "", "A", {"2.", "1.8", "10.", "10.", ".85", "", "50.", ".95"},
        {".5", "", ".01", ".05", ".1", "", ".02", ".9"});
  d.params(4, {".02", ".1", ".04", ".12", "3.", ".1", ".2", ".3"});
  motor("MN", "NN", "", {"2.", "1.8", "10.", "10.", ".85", "", "50.", ".95"},
        {".5", "", ".01", ".05", ".1", "", ".01", ".8"});
  d.params(3, {".02", ".1", ".04", ".12", "3."});
  return t;
}

// Two-winding transformers in each form and winding order: "T" cards of
// Yy with ratios, of an autotransformer, of the high-voltage side on
// winding 2 with and without ratios; "Q" cards with the high-voltage side
// on winding 2, with and without ratios; tap changers on either side of
// both forms, one of code 12 with an angle, some without a control node;
// reactors at a low-voltage and a high-voltage star point.  (Where the
// cards cannot tell which winding holds the high voltage, the import puts
// it on winding 1: the cards are the same.)
Trip twoWindingForms() {
  Trip t{"two-winding transformers of every form and winding order", {}, {{"TRF", 15}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N110", "110.");
  busbar(d, "N20", "20.");
  const auto transformer = [&](std::string_view name, std::string_view group, std::string_view clock,
                               bool highOnTwo, std::initializer_list<std::string_view> values) {
    d.add(TRF).name(1, 1, highOnTwo ? "N20" : "N110").name(1, 3, name).mid(1, group).params(1, values);
    d.name(2, 1, highOnTwo ? "N110" : "N20").mid(2, clock);
    if (highOnTwo) {
      d.param(1, 1, "21.").param(1, 2, "20.").params(2, {"110.", "110."});
    } else {
      d.param(1, 1, "110.").param(1, 2, "110.").params(2, {"21.", "20."});
    }
  };
  transformer("TYY", "Yy", "00", false, {"", "", "40.", ".5", "12.", "", "", "3.", "1."});
  transformer("TY0", "Y0", "", false, {"", "", "100.", ".3", "10."});
  transformer("TT2", "Dy", "05", true, {"", "", "40.", ".5", "12."});
  transformer("TT2M", "Dy", "05", true, {"", "", "40.", ".5", "12.", "", "", "3.", "1."});
  transformer("TQ2", "Dy", "05", true, {"", "", "40.", ".5", "12.", "25.", ".4"});
  transformer("TQ2M", "Dy", "05", true, {"", "", "40.", ".5", "12.", "25.", ".4", "3.", "1."});
  // Tap changers: on the high side with code 12 and an angle; on the low
  // side of a "T" pair without a control node; on the low side of a "Q"
  // pair.
  transformer("TP12", "Yd", "05", false, {"", "", "40.", ".5", "12."});
  d.name(4, 2, "N110").name(4, 3, "1").mid(4, "OS").code(4, "12");
  d.params(4, {"102.", "90.", "110.", "-10", "10", "0", "1.25", "30.", "20."});
  transformer("TPL", "Yd", "05", false, {"", "", "40.", ".5", "12."});
  d.name(4, 3, "1").mid(4, "US").params(4, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  transformer("TQL", "Yd", "05", false, {"", "", "40.", ".5", "12.", "25.", ".4"});
  d.name(4, 2, "N20").name(4, 3, "1").mid(4, "US").params(4, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  // With the high-voltage side on winding 2: tap changers on the high
  // side of a "Q" pair without a control node and of a "T" pair, on the
  // low side of a "Q" pair.
  transformer("TQ2H", "Yd", "05", true, {"", "", "40.", ".5", "12.", "25.", ".4"});
  d.name(4, 3, "1").mid(4, "OS").params(4, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  transformer("TT2H", "Yd", "05", true, {"", "", "40.", ".5", "12."});
  d.name(4, 2, "N110").name(4, 3, "1").mid(4, "OS").params(4, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  transformer("TQ2L", "Yd", "05", true, {"", "", "40.", ".5", "12.", "25.", ".4"});
  d.name(4, 2, "N20").name(4, 3, "1").mid(4, "US").params(4, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  // Reactors at the star point of the low-voltage winding of a "T" and a
  // "Q" pair, and at the high-voltage one on winding 2.
  transformer("TRL", "Dy", "05", false, {"", "", "40.", ".5", "12."});
  d.name(2, 2, "STL").name(3, 1, "EL").name(3, 3, "NRL").mid(3, "US").params(3, {"5.", "20."});
  transformer("TQRL", "Yy", "00", false, {"", "", "40.", ".5", "12.", "25.", ".4"});
  d.name(2, 2, "STQ").name(3, 3, "NRQ").mid(3, "US").params(3, {"5.", "20."});
  transformer("TRH2", "Yy", "00", true, {"", "", "40.", ".5", "12."});
  d.name(2, 2, "STH").name(3, 1, "EH").name(3, 3, "NRH").mid(3, "OS").params(3, {"5.", "20."});
  return t;
}

// Three-winding transformers: neutral reactors at several windings, the
// tap changer on the middle winding, windings numbered out of their
// voltage order.
Trip threeWindingForms() {
  Trip t{"three-winding transformers with reactors, a middle tap and windings out of order", {}, {{"TR3", 3}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N110", "110.");
  busbar(d, "N20", "20.");
  busbar(d, "N10", "10.");
  // Winding data on page `page`; the clock number is that of the pair the
  // winding's card stands for.
  const auto winding = [&](int page, std::string_view node, std::string_view star,
                           std::initializer_list<std::string_view> values) {
    d.name(page, 1, node).name(page, 2, star).params(page, values);
  };
  // In voltage order, reactors at windings 1 and 2, the tap changer on
  // the middle winding.
  d.add(TR3).name(1, 3, "T3R");
  winding(1, "N110", "SA1", {"110.", "110.", "100.", ".3", "11.", "30.", ".2", "Y", "00"});
  d.name(2, 1, "EA1").name(2, 2, "5.").name(2, 3, "20.");
  winding(3, "N20", "SA2", {"20.", "20.", "60.", ".4", "9.", "", "", "Y", "05"});
  d.name(4, 2, "2.").name(4, 3, "8.");
  winding(5, "N10", "", {"10.5", "10.", "50.", ".5", "8.", "", "", "D", "05"});
  d.name(7, 2, "N20").name(7, 3, "1").mid(7, "2").params(7, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  // The middle voltage on winding 1, the highest on winding 2; reactors
  // at both, the tap changer on the middle winding without a control node.
  d.add(TR3).name(1, 3, "T3O");
  winding(1, "N20", "SB1", {"20.", "20.", "60.", ".4", "9.", "30.", ".2", "Y", "05"});
  d.name(2, 2, "3.").name(2, 3, "9.");
  winding(3, "N110", "SB2", {"110.", "110.", "100.", ".3", "11.", "", "", "Y", "00"});
  d.name(4, 1, "EB2").name(4, 2, "4.").name(4, 3, "16.").param(4, 2, ".7");
  winding(5, "N10", "", {"10.5", "10.", "50.", ".5", "8.", "", "", "D", "05"});
  d.name(7, 3, "1").mid(7, "2").params(7, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  // The highest voltage on winding 3, the lowest on winding 1: the
  // zero-sequence data and a reactor of every winding, the tap changer on
  // the lowest-voltage winding.
  d.add(TR3).name(1, 3, "T3Z");
  winding(1, "N10", "SC1", {"10.5", "10.", "50.", ".5", "8.", "30.", ".2", "Y", "00"});
  d.name(2, 2, "3.").name(2, 3, "9.").params(2, {"", ".8", ".9", "1.", "", "", "1.1", "1.2", "1.3"});
  winding(3, "N20", "SC2", {"20.", "20.", "60.", ".4", "9.", "", "", "Y", "00"});
  d.name(4, 1, "EC2").name(4, 2, "4.").name(4, 3, "16.").params(4, {"", ".7", ".8", ".9"});
  winding(5, "N110", "SC3", {"110.", "110.", "100.", ".3", "11.", "", "", "Y", "00"});
  d.name(6, 2, "1.").name(6, 3, "2.").params(6, {"", ".6", ".5", ".4"});
  d.name(7, 3, "1").mid(7, "3").params(7, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  return t;
}

// Serial impedances of X with L, of A with L, one with saturation; loads
// of every letter in delta, in delta at a neutral point, powers of either
// sign of the reactive power and a capacitive load of the impedance model
// ("I").
Trip serialImpedancesAndDeltaLoads() {
  // The macro keeps the saturation curve.
  Trip t{"serial impedances with L and saturation, loads in delta", {}, {{"SER", 3}, {"LOD", 13}, {"MAC", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  d.state.doc.control.record(CTL_SIMULATION).param[1] = Param6::truncated(".001");
  busbar(d, "N20", "20.");
  busbar(d, "N20B", "20.");
  busbar(d, "N10", "10.");
  const auto serial = [&](std::string_view name, std::initializer_list<std::string_view> values) {
    d.add(SER).name(1, 1, "N20").name(1, 2, "N20B").name(1, 3, name).params(1, values);
  };
  serial("SXL", {"", "3.", "", "", "12.", "20."});
  serial("SAL", {"1.", "3.", "", "", "12.", "20."});
  serial("SSAT", {"", "3.", "", "", "", "20."});
  d.params(3, {"1.", "2.", "3."}).params(4, {"1.", "1.1", "1.15"});
  const auto load = [&](std::string_view name, std::string_view neutral, std::string_view circuit,
                        std::initializer_list<std::string_view> values) {
    d.add(LOD).name(1, 1, "N10").name(1, 2, neutral).name(1, 3, name).mid(1, "2").code(1, circuit).params(1, values);
  };
  load("DI", "", "", {"5.", "-2."});
  load("DIQ", "", "", {"", "3."});
  load("DV", "", "", {"5.", "-2.", "", "", "", "", "", "", "V"});
  load("DR", "", "", {"", "", "", "80.", "", "", "", "10."});
  load("DX", "", "", {"", "", "", "", "40.", "", "", "10."});
  load("DL", "", "", {"", "", "", "", "", "120.", "", "10."});
  load("DP", "", "", {"", "", "", "80.", "40.", "", "", "10."});
  load("DA", "", "S", {"", "", "", "80.", "40.", "", "", "10."});
  load("DC", "", "", {"", "", "", "", "", "", "300.", "10.", "I"});
  load("DB", "", "", {"", "", "", "80.", "", "", "300.", "10."});
  load("DD", "", "S", {"", "", "", "80.", "", "", "300.", "10."});
  load("DN", "STD", "", {"", "", "", "80.", "40.", "", "", "10."});
  load("DNI", "STI", "", {"5.", "2."});
  return t;
}

// Lines without a name, of the T and the homogeneous circuit with
// parallel systems, homogeneous with and without Cb'.
Trip moreLines() {
  Trip t{"lines without a name and with parallel systems", {}, {{"LIN", 6}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  busbar(d, "N2", "110.");
  const auto line = [&](std::string_view name, std::string_view circuit, std::string_view parallel,
                        std::initializer_list<std::string_view> values) {
    d.add(LIN).name(1, 1, "N1").name(1, 2, "N2").name(1, 3, name).mid(1, parallel).code(1, circuit).params(1, values);
  };
  line("", "", "", {"10.", ".1", ".4", "9.", "5.", "110."});
  line("", "P", "2", {"11.", ".1", ".4", "9.", "5.", "110."});
  line("LT2", "T", "2", {"12.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2"});
  line("LH2", "H", "2", {"20.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2"});
  line("LHP", "H", "3", {"20.", ".1", ".4", "", "5.", "110."});
  line("LHR", "H", "", {"20.", ".1", ".4", "9.", "5.", "110.", "", "3.2"});
  return t;
}

// A fault from the start (no time of its own) on a line of the PI circuit
// or on a busbar, with fault resistances or without.
Trip faultFromTheStart(const char* what, bool onLine, std::string_view type, bool resistances) {
  Trip t{what, {}, {}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  if (onLine) {
    busbar(d, "N2", "110.");
    d.add(LIN).name(1, 1, "N1").name(1, 2, "N2").name(1, 3, "LF");
    d.params(1, {"10.", ".1", ".4", "9.", "5.", "110."});
    d.name(2, 1, "F1").name(2, 2, "N1").name(2, 3, "FB1").params(2, {type, "3.", "", "1"});
  } else {
    d.name(2, 1, "FY").name(2, 2, "N1").name(2, 3, "FX").params(2, {type, "", "", "1"});
  }
  if (resistances) d.param(2, 8, "2.").param(2, 9, "3.");

  // The line comes back as its two sections.  The fault resistance comes
  // back as a serial impedance, or, carrying the share 0.5 of a two-phase
  // fault without earth, as a line of 0.5 km (as in the sequential fault
  // above).
  const std::string node = onLine ? "F1" : "N1";
  const std::string branch = onLine ? "FB1" : "FX";
  const auto named = [&](std::string_view suffix) {
    return branch + std::string(6 - branch.size(), ' ') + std::string(suffix);
  };
  if (onLine) t.kinds["LIN"] += 2;
  if (resistances && type == "bc") {
    t.kinds["LIN"] += 1;
    t.onlyFirst.insert(card({{1, "R"}, {2, node}, {10, named(".F")}, {28, "0.5"}, {34, "2."}, {58, "110."}}));
    t.onlySecond.insert(card({{1, "L"}, {2, node}, {10, named(".F")}, {28, "0.5"}, {34, "2."}, {58, "110."}}));
  } else if (resistances) {
    t.kinds["SER"] += 1;
  }
  if (type.starts_with("abc")) {
    // The closed branch of a three-phase fault has the code of a load.
    t.kinds["LOD"] += 1;
  } else {
    // The phases' card "F" and the phases' branches to earth or to the
    // star point stay in the macro.  The closed branch from the fault point
    // to the first phase, 1.0E-6 ohm, comes back as the closed breaker it
    // is, written 1.0E-8.
    t.kinds["BRK"] += 1;
    t.kinds["MAC"] += 1;
    const std::string point = resistances ? named(".F") : node;
    t.onlyFirst.insert(card({{1, "R"}, {2, point}, {10, named(".R")}, {18, branch}, {34, "1.0E-6"}, {58, "110."}}));
    t.onlySecond.insert(card({{1, "R"}, {2, point}, {10, named(".R")}, {18, branch}, {34, "1.0E-8"}, {58, "110."}}));
  }
  return t;
}

// Both fault locations of a line at one point: two sections; the fault
// resistance of the first comes back as a serial impedance, the open
// branches as loads.
Trip twoFaultsAtOnePoint() {
  Trip t{"two faults at one point of a line", {}, {{"LIN", 2}, {"SER", 1}, {"LOD", 2}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  busbar(d, "N2", "110.");
  d.add(LIN).name(1, 1, "N1").name(1, 2, "N2").name(1, 3, "LF");
  d.params(1, {"10.", ".1", ".4", "9.", "5.", "110."});
  d.name(2, 1, "F1").name(2, 2, "N1").name(2, 3, "FB1").params(2, {"aG", "4.", ".1", "1"}).param(2, 8, "2.");
  d.name(3, 1, "F1").name(3, 2, "N1").name(3, 3, "FB2").params(3, {"bc", "4.", ".1", "1"});
  return t;
}

// A fault on a homogeneous line: its sections' cards stay in the macro,
// the open fault branch comes back as a load.
Trip homogeneousFault() {
  Trip t{"a fault on a homogeneous line", {}, {{"LOD", 1}, {"MAC", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  busbar(d, "N2", "110.");
  d.add(LIN).name(1, 1, "N1").name(1, 2, "N2").name(1, 3, "LH").code(1, "H");
  d.params(1, {"20.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2"});
  d.name(2, 1, "F1").name(2, 2, "N1").name(2, 3, "FB1").params(2, {"abcG", "5.", ".1", "1"});
  return t;
}

// A fault-location sweep along a line of the circuit `circuit`, from
// `from` km: as in the sweep above, the blocks stay in the macro and the
// open fault branch comes back as a load.
Trip sweepAlong(const char* what, std::string_view circuit, std::string_view from) {
  Trip t{what, {}, {{"LOD", 1}, {"MAC", 1}}, {}, {}};
  TypedDrawing& d = t.drawing;
  busbar(d, "N1", "110.");
  busbar(d, "N2", "110.");
  d.add(LIN).name(1, 1, "N1").name(1, 2, "N2").name(1, 3, "LS").code(1, circuit);
  d.params(1, {"10.", ".1", ".4", "9.", "5.", "110.", "3.", "3.2"});
  d.name(2, 1, "F1").name(2, 2, "N1").name(2, 3, "FB1").params(2, {"aG", from, ".1", "1"});
  d.params(4, {"2.", "6."});
  return t;
}

// ---- The window ----------------------------------------------------------------

class EveryKindRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only files are written: the program is named, never started.  Its
    // configuration names the deck's folder and its macro folder as the
    // folders of include files.
    fs::create_directories(tmp_.path() / "sim");
    testing_support::writeBytes(tmp_.path() / "sim" / "vastron", "#!/bin/sh\n");
    fs::permissions(tmp_.path() / "sim" / "vastron", fs::perms::owner_all);
    testing_support::writeBytes(tmp_.path() / "sim" / "VASTRON.CFG",
                                "[General]\r\n[Path]\r\nINPUT_PATH\\MACRO\\\r\n[Filename]\r\n"
                                "INPUT_PATH\\CTL\\    INPUT_FILENAME  .CTL\r\n"
                                "INPUT_PATH\\DIS\\    INPUT_FILENAME  .DIS\r\n"
                                "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PLO\r\n"
                                "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PFD\r\n"
                                "INPUT_PATH\\PLOT\\   INPUT_FILENAME  .PZD\r\n"
                                "INPUT_PATH\\MACRO\\  INPUT_FILENAME  .MAC\r\n"
                                "INPUT_PATH\\OUT\\    INPUT_FILENAME  .OUT\r\n"
                                "INPUT_PATH\\        INPUT_FILENAME  .NET\r\n");
    ConfigRecords records;
    records.paths.vastron = (tmp_.path() / "sim" / "vastron").string();
    records.fileOnly = 1;
    testing_support::useHomeWithConfiguration(env_, tmp_.path(), records);
    fs::create_directories(nets() / "macro");
    testing_support::writeBytes(nets() / "macro" / "USERM.txt",
                                "[Nodes]\r\nNODE1=Node\r\n[Branches]\r\n[Machines]\r\n[Variables]\r\n"
                                "[Language=0]\r\nCARDNAME1=General\r\n[End]\r\n");
    testing_support::writeBytes(nets() / "macro" / "USERM.MAC",
                                "$ a load and a reactor\r\n" +
                                    card({{1, "R"}, {2, "N10"}, {18, "ML1"}, {26, "01"}, {34, "50."}, {58, "10."}}) +
                                    card({{1, "X"}, {2, "N10"}, {10, "N10M"}, {18, "MX1"}, {40, "2."}, {58, "10."}}));
  }

  fs::path nets() const { return tmp_.path() / "nets"; }
  fs::path deck() const { return nets() / (stem_ + ".NET"); }

  // F2, File > Import of the file it wrote, File > Save; the lines of the
  // network file written.
  Lines exportImportSave(Application& app) {
    auto* f2 = app.window().findChild<QShortcut*>("F2");
    EXPECT_NE(f2, nullptr);
    if (f2 == nullptr) return {};
    emit f2->activated();
    EXPECT_TRUE(fs::exists(deck()));
    if (!fs::exists(deck())) return {};
    const Lines written = linesOf(deck());
    app.window().menuAction(entryOf(Command::Import))->trigger();
    app.window().menuAction(entryOf(Command::Savedat))->trigger();
    return written;
  }

  // The import macro element's name, empty without one.
  static std::string importMacro(const AppState& s) {
    std::string name;
    s.doc.table.forEachLiveElement([&](std::int32_t h) {
      const std::string_view macro = s.doc.table.param(h, 1).trimmed();
      if (s.doc.table.typeOf(h) == MAC && macro != "USERM") name = std::string(macro);
    });
    return name;
  }

  // The network file's lines with the import macro's lines in place of its
  // include line.
  Lines withMacro(const Lines& net, const std::string& macro) const {
    Lines out;
    for (const std::string& line : net) {
      if (!macro.empty() && line == "#" + macro + ".MAC") {
        const Lines kept = linesOf(nets() / "macro" / (macro + ".MAC"));
        out.insert(out.end(), kept.begin(), kept.end());
      } else {
        out.push_back(line);
      }
    }
    return out;
  }

  void roundTrip(Trip& trip) {
    ScriptedInteraction ui;
    ASSERT_TRUE(SAVEDATA(trip.drawing.state, (nets() / "RT.KVR").string(), ui).saved());
    Application app(tmp_.path().string() + "/", (nets() / "RT.KVR").string());
    app.window().show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    testing_support::ImportUser user([this] { return deck(); });
    AppState& s = app.state();

    // What the export, the import and the save over the drawing ask.
    const std::vector<std::string> asked = {"file dialog: Select VASTRON file", "Start topological positioning?",
                                            "Filename already exists!\n\nOverwrite file?"};
    const Lines first = exportImportSave(app);
    ASSERT_EQ(user.seen(), asked);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(s.file.savedFlag, 1);
    // Nothing comes back as an element of another kind.
    std::map<std::string, int> kinds;
    s.doc.table.forEachLiveElement([&](std::int32_t h) { ++kinds[std::string(elementShortName(s.doc.table.typeOf(h)))]; });
    EXPECT_EQ(kinds, trip.kinds);
    const std::string macro = importMacro(s);

    // F2 again: nothing asked, the same cards.
    auto* f2 = app.window().findChild<QShortcut*>("F2");
    emit f2->activated();
    EXPECT_EQ(user.seen().size(), asked.size()) << testing::PrintToString(user.seen());
    const Lines second = linesOf(deck());
    EXPECT_EQ(std::count(second.begin(), second.end(), "#" + macro + ".MAC"), macro.empty() ? 0 : 1);
    const Units before = unitsOf(first);
    const Units after = unitsOf(withMacro(second, macro));
    EXPECT_EQ(minus(before, after), trip.onlyFirst) << "written first, not after the import:\n"
                                                    << shown(minus(before, after));
    EXPECT_EQ(minus(after, before), trip.onlySecond) << "written after the import, not first:\n"
                                                     << shown(minus(after, before));

    // The file that includes the import's macro, imported under another
    // name (an import of the same deck would write the macro it reads):
    // the new import's macro keeps the cards of the first as they stand,
    // and the export writes the same cards again.
    if (!macro.empty()) {
      for (const char* folder : {"", "CTL/", "DIS/", "PLOT/"})
        for (const char* extension : {".NET", ".CTL", ".DIS", ".PLO"})
          if (fs::exists(nets() / (std::string(folder) + "RT" + extension)))
            fs::copy_file(nets() / (std::string(folder) + "RT" + extension),
                          nets() / (std::string(folder) + "RT2" + extension));
      stem_ = "RT2";
      const std::size_t mark = user.seen().size();
      app.window().menuAction(entryOf(Command::Import))->trigger();
      app.window().menuAction(entryOf(Command::Savedat))->trigger();
      EXPECT_EQ(user.seenSince(mark), std::vector<std::string>(asked.begin(), asked.begin() + 2));
      const std::string again = importMacro(s);
      EXPECT_NE(again, macro);
      emit f2->activated();
      EXPECT_EQ(user.seenSince(mark).size(), 2u) << testing::PrintToString(user.seenSince(mark));
      EXPECT_EQ(unitsOf(withMacro(linesOf(deck()), again)), after);
    }

    s.file.savedFlag = 1;
    EXPECT_EQ(app.commands().run(Command::Exitdraw), 0);
  }

  testing_support::TempDir tmp_;
  testing_support::ScopedEnv env_;
  std::string stem_ = "RT";
};

// The drawings, each sent round by a test of its own name.
struct NamedTrip {
  const char* name;
  Trip (*make)();
};
constexpr NamedTrip kTrips[] = {
    {"SourcesAndMachines", sourcesAndMachines},
    {"TransformersBreakersSerialImpedancesAndLoads", transformersSwitchesAndLoads},
    {"Lines", lines},
    {"AFaultLocationAndASequentialFault", faultLocations},
    {"AFaultLocationSweep", sweep},
    {"AFaultedBusbar", faultedBusbar},
    {"InstrumentTransformers", instrumentTransformers},
    {"AMacro", macro},
    {"FeedersAtASecondNodeAndGeneratorsOfEveryNetworkCard", secondNodesAndNetworkCards},
    {"MotorsOfEveryKindAndForm", motors},
    {"TwoWindingTransformersOfEveryFormAndWindingOrder", twoWindingForms},
    {"ThreeWindingTransformers", threeWindingForms},
    {"SerialImpedancesAndDeltaLoads", serialImpedancesAndDeltaLoads},
    {"LinesWithoutANameAndWithParallelSystems", moreLines},
    {"AnEarthFaultFromTheStartOnALine",
     [] { return faultFromTheStart("aG from the start on a line", true, "aG", false); }},
    {"ATwoPhaseFaultFromTheStartOnALine",
     [] { return faultFromTheStart("bc from the start on a line", true, "bc", true); }},
    {"ATwoPhaseEarthFaultFromTheStartOnALine",
     [] { return faultFromTheStart("bcG from the start on a line", true, "bcG", true); }},
    {"AThreePhaseFaultFromTheStartOnALine",
     [] { return faultFromTheStart("abc from the start on a line", true, "abc", false); }},
    {"AThreePhaseEarthFaultFromTheStartOnALine",
     [] { return faultFromTheStart("abcG from the start on a line", true, "abcG", true); }},
    {"AnEarthFaultFromTheStartOnABusbar",
     [] { return faultFromTheStart("aG from the start on a busbar", false, "aG", true); }},
    {"ATwoPhaseFaultFromTheStartOnABusbar",
     [] { return faultFromTheStart("bc from the start on a busbar", false, "bc", false); }},
    {"ATwoPhaseEarthFaultFromTheStartOnABusbar",
     [] { return faultFromTheStart("bcG from the start on a busbar", false, "bcG", false); }},
    {"AThreePhaseFaultFromTheStartOnABusbar",
     [] { return faultFromTheStart("abc from the start on a busbar", false, "abc", true); }},
    {"AThreePhaseEarthFaultFromTheStartOnABusbar",
     [] { return faultFromTheStart("abcG from the start on a busbar", false, "abcG", false); }},
    {"TwoFaultsAtOnePointOfALine", twoFaultsAtOnePoint},
    {"AFaultOnAHomogeneousLine", homogeneousFault},
    {"ASweepAlongAHomogeneousLine",
     [] { return sweepAlong("a sweep along a homogeneous line", "H", "1."); }},
    {"ASweepAlongAPiLineFromItsStart",
     [] { return sweepAlong("a sweep along a PI line from its start", "P", "0."); }},
};

class EveryKindRoundTripOf : public EveryKindRoundTrip, public ::testing::WithParamInterface<NamedTrip> {};

TEST_P(EveryKindRoundTripOf, TheSecondFileHoldsTheCardsOfTheFirst) {
  Trip trip = GetParam().make();
  SCOPED_TRACE(trip.what);
  roundTrip(trip);
}

INSTANTIATE_TEST_SUITE_P(Drawings, EveryKindRoundTripOf, ::testing::ValuesIn(kTrips),
                         [](const ::testing::TestParamInfo<NamedTrip>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalviro
