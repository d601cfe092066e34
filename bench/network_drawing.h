#pragma once
// A generated drawing of the mix a real network has, complete enough that
// the load flow (F3), the short circuit (F4), the simulation export (F2)
// and the network listing run through without asking the user for a
// field: blocks of about thirty elements, each block a substation of its
// own joined to the next one by a line.
//
// A block holds busbar chains of its 110 kV, 20 kV and 0.4 kV nodes, a
// 110/20 kV transformer whose tap changer is on, a 20/0.4 kV transformer,
// breakers (closed and open), two 20 kV lines to the next block (every
// fourth block's second line with a fault location), loads at 20 and
// 0.4 kV, an instrument transformer and a reactor; every second block a
// motor, every fourth a generator on its own unit transformer, every fifth
// a three-winding transformer, every eighth a homogeneous line written
// phase by phase, every tenth a macro with its description file, every
// twenty-fifth a feeder.  The first block holds the protection relay,
// which names two of its breakers and its instrument transformer; the
// first two fault lines are the run's faults, two breakers are listed for
// switching, and the plot definition shows curves of nodes and branches
// spread over the drawing.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/model/app_state.h"
#include "core/model/field_labels.h"
#include "editor/pointer_geometry.h"
#include "elements/element_kinds.h"
#include "external_runs/control_data_labels.h"
#include "platform/scripted_interaction.h"

namespace kalviro::bench {

// The macro every tenth block uses, and its description beside the drawing.
inline constexpr const char* kNetworkMacro = "PSS1";

// The fields of one page: names, kind field, values 1 to 9, code; a field
// left out (null) is blank.
struct PageData {
  std::array<const char*, 3> names{"", "", ""};
  const char* mid = "";
  std::array<const char*, 9> params{"", "", "", "", "", "", "", "", ""};
  const char* code = "";
};

class NetworkBuilder {
 public:
  explicit NetworkBuilder(AppState& s) : s_(s), t_(s.doc.table) {}

  // Appends an element of `kind` at (x, y) in grid steps with point 2 `dx`,
  // `dy` steps from point 1; its pages from `pages` (missing ones blank).
  template <std::size_t N>
  std::int32_t add(std::int32_t kind, std::int32_t orient, std::int32_t x, std::int32_t y, std::int32_t dx,
                   std::int32_t dy, const std::array<PageData, N>& pages) {
    const std::int32_t rows = kStandardPageCounts[static_cast<std::size_t>(kind)];
    const std::int32_t h = t_.appendElement(kind, rows);
    ++t_.typeCounts[static_cast<std::size_t>(kind)];
    t_.attr(h, 3) = orient;
    t_.attr(h, 4) = x * kGridStepUnits;
    t_.attr(h, 5) = y * kGridStepUnits;
    t_.attr(h, 6) = (x + dx) * kGridStepUnits;
    t_.attr(h, 7) = (y + dy) * kGridStepUnits;
    for (std::size_t p = 0; p < N && static_cast<std::int32_t>(p) < rows; ++p) {
      const std::int32_t r = h + static_cast<std::int32_t>(p);
      const PageData& d = pages[p];
      for (int n = 0; n < 3; ++n) t_.name(r, n + 1) = Name8::truncated(text(d.names[static_cast<std::size_t>(n)]));
      t_.midcode(r) = Code2::truncated(text(d.mid));
      for (int k = 0; k < 9; ++k) t_.param(r, k + 1) = Param6::truncated(text(d.params[static_cast<std::size_t>(k)]));
      t_.code(r) = Code2::truncated(text(d.code));
    }
    storeDerivedPoints(t_, h);
    ++placed_;
    return h;
  }

  int placed() const { return placed_; }

 private:
  static std::string_view text(const char* t) { return t == nullptr ? std::string_view() : std::string_view(t); }

  AppState& s_;
  ElementTable& t_;
  int placed_ = 0;
};

// Texts of a block: "H12" and the like, at most eight characters.
inline std::string named(const char* prefix, int block, const char* suffix = "") {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%s%d%s", prefix, block, suffix);
  return buf;
}

inline void networkControlData(AppState& s) {
  auto set = [](ControlRecord& r, std::array<const char*, 3> names, const char* code,
                std::array<const char*, 9> params, const char* flag = "") {
    for (int i = 0; i < 3; ++i) r.name[static_cast<std::size_t>(i)] = Name8::truncated(names[static_cast<std::size_t>(i)]);
    r.code = Code2::truncated(code);
    for (int i = 0; i < 9; ++i) r.param[static_cast<std::size_t>(i)] = Param6::truncated(params[static_cast<std::size_t>(i)]);
    r.flag = FixedText<1>::truncated(flag);
  };
  ControlData& c = s.doc.control;
  // 50 Hz, integration step 0.05 ms, plot step 1 ms, end time 1 s.
  set(c.record(CTL_SIMULATION), {"", "", ""}, "0", {"50.", "0.05", "1.", "1.0", "0.1", "0.8", "1", "", ""});
  set(c.record(CTL_RIMO_LOADFLOW), {"", "110.", ""}, "20",
      {"50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150"});
  // Three-pole short circuit, delays per level.
  set(c.record(CTL_RIMO_SHORTCIRCUIT), {"", "", "0"}, "1", {"50.", "110/25", "20/10", "", "", "", "", "1", ""}, "0");
  set(c.record(CTL_SIM_IEC), {"1", "1", ""}, "", {"50.", "", "", "1.05", "0.95", "", "1.1", "1.0", ""});
  set(c.record(CTL_SIM_ANSI), {"3", "", ""}, "", {"50.", "", "1.", "", "", "", "", "", ""});
  c.replaceDisturbanceFiles = 1;
}

// Curves of nodes and branches spread over the drawing of `blocks` blocks.
inline void networkPlotCurves(AppState& s, int blocks) {
  PlotDefinition& p = s.doc.plot;
  p.caption[0] = FixedText<70>::truncated("Generated network");
  for (int n = 1; n <= 12; ++n) {
    const int b = (blocks - 1) * n / 12;
    PlotCurve& u = p.curve(2 * n - 1);
    u.resetOptions(2);
    u.firstName = Name8::truncated(named("M", b));
    u.quantityCode = Code2::truncated("3");
    u.label = FixedText<16>::truncated(named("U M", b));
    PlotCurve& i = p.curve(2 * n);
    i.resetOptions(3);
    i.secondName = Name8::truncated(named("W", b, "a"));
    i.quantityCode = Code2::truncated("b");
    i.label = FixedText<16>::truncated(named("I W", b, "a"));
  }
}

// Fills the element table of a fresh drawing with `elements` elements.
inline void fillNetwork(AppState& s, int elements) {
  NetworkBuilder nb(s);
  ElementTable& t = s.doc.table;
  networkControlData(s);
  int b = 0;
  std::int32_t faultLines = 0;
  for (; nb.placed() < elements; ++b) {
    const std::int32_t bx = 2 + (b % 20) * 30;
    const std::int32_t by = 2 + (b / 20) * 20;
    const std::string H = named("H", b), M = named("M", b), N = named("N", b), O = named("O", b),
                      L = named("L", b), R = named("R", b), C = named("C", b), G = named("G", b),
                      K = named("K", b), F = named("F", b), next = named("M", b + 1);
    auto room = [&] { return nb.placed() < elements; };
    auto busbars = [&](const std::string& node, const char* kv, std::int32_t x, std::int32_t y, int pieces) {
      for (int i = 0; i < pieces && room(); ++i)
        nb.add(BUS, 1, x + 2 * i, y, 0, 0, std::array<PageData, 1>{{{{node.c_str(), "", ""}, "", {kv}}}});
    };
    busbars(H, "110.", bx, by, 4);
    busbars(M, "20.", bx, by + 8, 5);
    busbars(N, "20.", bx + 12, by + 8, 2);
    busbars(L, "0.4", bx, by + 16, 3);
    if (!room()) break;
    const std::string tap = named("T", b);
    nb.add(TRF, 1, bx + 1, by, 0, 8,
           std::array<PageData, 4>{{{{H.c_str(), "", tap.c_str()}, "Yd",
                                     {"115.", "110.", "40.", "0.5", "12.", "25.", "0.4", "0.9", "0.95"}},
                                    {{M.c_str(), "", ""}, "05", {"21.", "20."}},
                                    {},
                                    {{"", M.c_str(), "1"}, "", {"102.5", "90.", "110.", "-10", "10", "2", "1.25", "30."}}}});
    if (!room()) break;
    const std::string lvt = named("U", b);
    nb.add(TRF, 1, bx + 3, by + 8, 0, 8,
           std::array<PageData, 2>{{{{M.c_str(), "", lvt.c_str()}, "Dy", {"20.", "20.", "0.63", "1.", "4."}},
                                    {{L.c_str(), "", ""}, "05", {"0.42", "0.4"}}}});
    const std::string q1 = named("Q", b, "a"), q2 = named("Q", b, "b"), q3 = named("Q", b, "c");
    if (room()) nb.add(BRK, 3, bx + 9, by + 8, 3, 0, std::array<PageData, 1>{{{{M.c_str(), N.c_str(), q1.c_str()}, "", {"1", "", "", "", "", "20."}}}});
    if (room()) {
      // The first two blocks' second breakers switch during the simulation.
      const bool listed = b < 2;
      const std::int32_t h = nb.add(BRK, 3, bx + 14, by + 8, 3, 0,
                                    std::array<PageData, 1>{{{{N.c_str(), O.c_str(), q2.c_str()}, "",
                                                              {"1", "", listed ? "0.05" : "", listed ? "0.1" : "", "", "20."}}}});
      if (listed) s.doc.faults.switchedBreaker[static_cast<std::size_t>(b)] = h;
      if (listed) s.doc.faults.switchedBreakerCount = b + 1;
    }
    if (room()) nb.add(BRK, 3, bx + 9, by + 12, 3, 0, std::array<PageData, 1>{{{{M.c_str(), O.c_str(), q3.c_str()}, "", {"0", "", "", "", "", "20."}}}});
    const std::string w1 = named("W", b, "a"), w2 = named("W", b, "b");
    if (room())
      nb.add(LIN, 0, bx + 18, by + 8, 10, 6,
             std::array<PageData, 1>{{{{O.c_str(), next.c_str(), w1.c_str()}, "",
                                       {"10.", "0.12", "0.4", "9.", "", "20.", "", "", "0.65"}}}});
    if (room()) {
      if (b % 4 == 1) {
        const std::string fn = named("Z", b);
        const std::int32_t h = nb.add(
            LIN, 0, bx + 20, by + 8, 10, 8,
            std::array<PageData, 2>{{{{N.c_str(), next.c_str(), w2.c_str()}, "",
                                      {"5.", "0.1", "0.3", "9.", "", "20.", "", "", "0.5"}},
                                     {{F.c_str(), N.c_str(), fn.c_str()}, "", {"abc", "3.", "0.2"}}}});
        if (faultLines < 2) s.doc.faults.faultedElement[static_cast<std::size_t>(faultLines++)] = h;
      } else if (b % 8 == 3) {
        // A homogeneous line written phase by phase: its phase nodes take the
        // first five characters of its branch name.
        const std::string hom = named("Y", b);
        nb.add(LIN, 0, bx + 20, by + 8, 10, 8,
               std::array<PageData, 1>{{{{N.c_str(), next.c_str(), hom.c_str()}, "",
                                         {"5.", "0.1", "0.3", "", "6.1", "20.", "3.", "2."}, "H"}}});
      } else {
        nb.add(LIN, 0, bx + 20, by + 8, 10, 8,
               std::array<PageData, 1>{{{{N.c_str(), next.c_str(), w2.c_str()}, "",
                                         {"5.", "0.1", "0.3", "9.", "", "20."}, "T"}}});
      }
    }
    const std::string ld1 = named("P", b, "a"), ld2 = named("P", b, "b"), ld3 = named("P", b, "c");
    if (room()) nb.add(LOD, 0, bx + 13, by + 12, 0, -4, std::array<PageData, 1>{{{{N.c_str(), "", ld1.c_str()}, "", {"-2.", "-0.5", "", "", "", "", "", "20.", "V"}}}});
    if (room()) nb.add(LOD, 0, bx + 15, by + 12, 0, -4, std::array<PageData, 1>{{{{M.c_str(), "", ld2.c_str()}, "", {"-1.5", "-0.3", "", "", "", "", "", "20.", "V"}}}});
    if (room()) nb.add(LOD, 0, bx + 1, by + 19, 0, -3, std::array<PageData, 1>{{{{L.c_str(), "", ld3.c_str()}, "", {"-0.1", "-0.02", "", "", "", "", "", "0.4", "V"}}}});
    const std::string ct = named("V", b);
    if (room())
      nb.add(WDL, 1, bx + 16, by + 4, 0, 4,
             std::array<PageData, 4>{{{{N.c_str(), K.c_str(), ct.c_str()}, "",
                                       {"20.", "", "", "600.", "1.", "0.2", "0.5", "20.", "CTS"}, "1"},
                                      {{"", "VT", named("X", b).c_str()}, "", {"", "0.11"}},
                                      {{}, "", {"0.1", "1.0"}},
                                      {{}, "", {"0.5", "1.2"}}}});
    const std::string z = named("D", b);
    if (room())
      nb.add(SER, 1, bx + 24, by + 12, 0, 4,
             std::array<PageData, 2>{{{{O.c_str(), R.c_str(), z.c_str()}, "", {"", "5.", "", "", "", "20."}},
                                      {{}, "", {"20.", "1.", "6.", "0.05"}}}});
    if (b % 2 == 0 && room()) {
      const std::string mot = named("A", b);
      nb.add(MOT, 1, bx + 5, by + 19, 0, -3,
             std::array<PageData, 6>{{{{L.c_str(), "", mot.c_str()}, "A",
                                       {"", "0.1", "0.4", "0.4", "0.86", "2", "50", "0.94", "6."}, "1"},
                                      {{"1", "", ""}, "", {"", "0.4", "0.05", "", "0.1", "", "0.02", "0.9", "0.15"}},
                                      {{}, "", {"0.02", "0.1", "0.05", "0.12", "0.3"}},
                                      {},
                                      {{}, "", {"0.5", "0.6", "0.7", "0.8", "1.0", "1.5", "2.0", "2.5"}},
                                      {{}, "", {"0.0", "0.2", "0.4", "0.6", "0.8", "0.9", "0.95", "0.98"}}}});
    }
    if (b % 4 == 0 && room()) {
      busbars(G, "10.", bx + 24, by, 2);
      const std::string unit = named("B", b);
      if (room())
        nb.add(TRF, 1, bx + 22, by, -20, 0,
               std::array<PageData, 2>{{{{H.c_str(), "", unit.c_str()}, "Yd",
                                         {"115.", "110.", "100.", "0.4", "12.", "40.", "0.2"}},
                                        {{G.c_str(), "", ""}, "05", {"10.5", "10."}}}});
      const std::string gen = named("S", b);
      if (room())
        nb.add(GEN, 3, bx + 27, by, -3, 0,
               std::array<PageData, 7>{{{{G.c_str(), "", gen.c_str()}, "", {"1.0", "", "80", "", "", "40", "-30"}},
                                        {{"1.", "", ""}, "", {"100", "10.5", "10.", "0.85", "1.0500", "0.95", "50.000"}},
                                        {{}, "", {"7.5", "", "0.002", "0.3", "0.15", "", "", "", "0.05"}},
                                        {{}, "", {"0.03", "0.2", "1.2", "0.3", "2.0"}},
                                        {{}, "", {"0.05", "0.25", "0.8", "0.5", "1.9"}},
                                        {{}, "", {"0.5", "0.8", "1.0", "1.1", "1.2", "1.25", "1.2800", "1.3"}},
                                        {{}, "", {"0.5", "0.8", "1.0", "1.2", "1.5", "1.8", "2.2", "2.6"}}}});
    }
    if (b % 5 == 2 && room()) {
      busbars(C, "10.", bx + 6, by + 4, 1);
      const std::string t3 = named("J", b);
      if (room())
        nb.add(TR3, 1, bx + 5, by, 0, 8,
               std::array<PageData, 7>{{{{H.c_str(), "", t3.c_str()}, "",
                                         {"110.", "110.", "40.", "0.3", "10.", "20.", "0.05", "Y", "00"}},
                                        {},
                                        {{M.c_str(), "", ""}, "", {"20.", "20.", "40.", "0.3", "8.", "", "", "Y", "05"}},
                                        {},
                                        {{C.c_str(), "", ""}, "", {"10.5", "10.", "40.", "0.3", "15.", "", "", "D", "05"}},
                                        {},
                                        {{"", M.c_str(), "0"}, "", {"", "", "", "", "", "-2", "1.5"}}}});
    }
    if (b % 10 == 6 && room()) {
      const std::string mac = named("MC", b);
      nb.add(MAC, 0, bx + 26, by + 4, 0, 2,
             std::array<PageData, 1>{{{{O.c_str(), "", mac.c_str()}, "", {kNetworkMacro, "0.5", "abc"}}}});
    }
    if (b % 25 == 0 && room()) {
      const std::string feeder = named("NF", b);
      nb.add(NET, 3, bx + 8, by - 1, 0, 1,
             std::array<PageData, 2>{{{{H.c_str(), "", feeder.c_str()}, "", {"1.0", "0"}},
                                      {{}, "", {"110", "110", "3000", "0.1", "1.0", "", "1.1"}}}});
    }
    if (b == 0 && room()) {
      // The relay: its breakers and instrument transformer in this block.
      const std::int32_t h = nb.add(PRB, 0, bx + 20, by + 4, 0, 0,
                                    std::array<PageData, 3>{{{{q1.c_str(), q2.c_str(), "PR0"}},
                                                             {{}, "1", {"110.", "1.25", "2.9"}, "0"},
                                                             {{}, "", {N.c_str(), ct.c_str()}}}});
      s.doc.probex.present = 1;
      s.doc.probex.links[0] = h;
    }
  }
  s.doc.faults.faultLocationCount = faultLines;
  networkPlotCurves(s, b);
  t.curRow = 0;
}

// The macro's description beside the drawing (its variables and labels)
// and its model.
inline void writeNetworkMacro(const std::filesystem::path& drawingFolder) {
  std::filesystem::create_directories(drawingFolder / "macro");
  std::ofstream(drawingFolder / "macro" / (std::string(kNetworkMacro) + ".txt"), std::ios::binary)
      << "Power system stabiliser\r\n[NODES]\r\nNAME1=0,0\r\n[Variables]\r\nNAME1=N1\r\nPARAM1=P1\r\n"
         "STRING2=S1\r\n[End]\r\n[Language=0]\r\nTITLE=Stabiliser\r\nNAME1=Node\r\nPARAM2=Gain\r\n";
  // The model the network file includes.
  std::ofstream(drawingFolder / "macro" / (std::string(kNetworkMacro) + ".MAC"), std::ios::binary)
      << "$ power system stabiliser\r\n";
}

// A fresh program state with its field labels and the generated drawing.
inline void makeNetwork(AppState& s, int elements) {
  CLEAR(s);
  DEFAULTS(s);
  ScriptedInteraction quiet;
  LabelRoutines routines = elementLabelRoutines();
  routines.bySlot[CONTROL_DATA_SLOT] = controlDataLabelRoutine();
  INITTEXT(s.labels, routines, Language::English, quiet);
  fillNetwork(s, elements);
}

}  // namespace kalviro::bench
