#pragma once
// The drawings of 10,000, 20,000 and 40,000 elements the benchmarks work
// on, block after block until the count is reached.  Every block holds
// the mix a real drawing has: a row of five busbar pieces of one node,
// four named breakers below them, two lines, a transformer, two loads, a
// generator and a serial impedance; the first block holds the protection
// relay, which names its first two breakers.
//
// `DrawingDetail::Layout` gives only what drawing, editing and connection
// look at: places, orientations, the names shown and a voltage.  The
// blocks sit 12 by 12 grid steps apart, 40 across, so that the drawing
// grows downwards while its top left corner, the part on the screen,
// stays the same.
//
// `DrawingDetail::Network` completes the same blocks into a network that
// the load flow (F3), the short circuit (F4), the simulation export (F2)
// and the network listing write without asking the user for a field: each
// block a substation joined to the next one by its lines.  The block's
// busbar row is its 20 kV node, fed through the transformer, whose tap
// changer is on, from a 110 kV busbar chain; the breakers (closed and
// open) lead to the block's other 20 kV nodes, the lines to the next
// block (every fourth block's second line with a fault location, every
// eighth a homogeneous line written phase by phase, the others in the T
// circuit), the generator sits on a 10 kV busbar behind its unit
// transformer.  Each block adds what a network needs besides: an
// instrument transformer, a 20/0.4 kV transformer with a low-voltage
// busbar chain and load; every second block a motor, every fifth a
// three-winding transformer, every tenth a macro with its description
// file, every twenty-fifth a feeder.  The relay names its instrument
// transformer too; the first two fault lines are the run's faults, two
// breakers are listed for switching, and the plot definition shows curves
// of nodes and branches spread over the drawing.  These blocks sit 30 by
// 20 grid steps apart, 20 across.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/model/app_state.h"
#include "core/model/field_labels.h"
#include "editor/insertion.h"
#include "editor/pointer_geometry.h"
#include "elements/element_kinds.h"
#include "external_runs/control_data_labels.h"
#include "platform/scripted_interaction.h"

namespace kalviro::bench {

enum class DrawingDetail { Layout, Network };

// The macro every tenth network block uses, and its description beside the
// drawing.
inline constexpr const char* kNetworkMacro = "PSS1";

// The fields of one page: names, kind field, values 1 to 9, code; a field
// not given is blank.
struct PageData {
  std::array<std::string, 3> names;
  std::string mid;
  std::array<std::string, 9> params;
  std::string code;
};

// "H12" and the like, at most eight characters.
inline std::string named(const char* prefix, int number, const char* suffix = "") {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%s%d%s", prefix, number, suffix);
  return buf;
}

namespace detail {

class BlockBuilder {
 public:
  BlockBuilder(AppState& s, int elements) : s_(s), t_(s.doc.table), elements_(elements) {}

  bool room() const { return placed_ < elements_; }
  int placed() const { return placed_; }

  // An element of `kind` with both points at (x, y) grid steps, its
  // derived points stored.
  std::int32_t add(std::int32_t kind, std::int32_t orient, std::int32_t x, std::int32_t y) {
    constexpr std::int32_t G = kGridStepUnits;
    const std::int32_t h = t_.appendElement(kind, rowsPerElement(s_, kind));
    ++t_.typeCounts[static_cast<std::size_t>(kind)];
    t_.attr(h, 3) = orient;
    t_.attr(h, 4) = t_.attr(h, 6) = x * G;
    t_.attr(h, 5) = t_.attr(h, 7) = y * G;
    storeDerivedPoints(t_, h);
    ++placed_;
    return h;
  }

  // The same with point 2 `dx`, `dy` steps from point 1 and the pages of
  // its data (the pages not given stay blank).
  template <std::size_t N>
  std::int32_t add(std::int32_t kind, std::int32_t orient, std::int32_t x, std::int32_t y, std::int32_t dx,
                   std::int32_t dy, const std::array<PageData, N>& pages) {
    constexpr std::int32_t G = kGridStepUnits;
    const std::int32_t h = add(kind, orient, x, y);
    t_.attr(h, 6) = (x + dx) * G;
    t_.attr(h, 7) = (y + dy) * G;
    storeDerivedPoints(t_, h);
    fill(h, pages);
    return h;
  }

  template <std::size_t N>
  void fill(std::int32_t h, const std::array<PageData, N>& pages) {
    const std::int32_t rows = rowsPerElement(s_, t_.typeOf(h));
    for (std::size_t p = 0; p < N && static_cast<std::int32_t>(p) < rows; ++p) {
      const std::int32_t r = h + static_cast<std::int32_t>(p);
      const PageData& d = pages[p];
      for (int n = 0; n < 3; ++n) t_.name(r, n + 1) = Name8::truncated(d.names[static_cast<std::size_t>(n)]);
      t_.midcode(r) = Code2::truncated(d.mid);
      for (int k = 0; k < 9; ++k) t_.param(r, k + 1) = Param6::truncated(d.params[static_cast<std::size_t>(k)]);
      t_.code(r) = Code2::truncated(d.code);
    }
  }

 private:
  AppState& s_;
  ElementTable& t_;
  int elements_;
  int placed_ = 0;
};

}  // namespace detail

// The control data of the network: 50 Hz, the load flow's slack at 110 kV,
// a three-pole short circuit with delays per level, a simulation of one
// second.
inline void networkControlData(AppState& s) {
  auto set = [](ControlRecord& r, std::array<const char*, 3> names, const char* code,
                std::array<const char*, 9> params, const char* flag = "") {
    for (int i = 0; i < 3; ++i) r.name[static_cast<std::size_t>(i)] = Name8::truncated(names[static_cast<std::size_t>(i)]);
    r.code = Code2::truncated(code);
    for (int i = 0; i < 9; ++i) r.param[static_cast<std::size_t>(i)] = Param6::truncated(params[static_cast<std::size_t>(i)]);
    r.flag = FixedText<1>::truncated(flag);
  };
  ControlData& c = s.doc.control;
  set(c.record(CTL_SIMULATION), {"", "", ""}, "0", {"50.", "0.05", "1.", "1.0", "0.1", "0.8", "1", "", ""});
  set(c.record(CTL_RIMO_LOADFLOW), {"", "110.", ""}, "20",
      {"50.", "1.E-4", "95.", "105.", "1.05", "1.0", "0.2", "1.1", "150"});
  set(c.record(CTL_RIMO_SHORTCIRCUIT), {"", "", "0"}, "1", {"50.", "110/25", "20/10", "", "", "", "", "1", ""}, "0");
  set(c.record(CTL_SIM_IEC), {"1", "1", ""}, "", {"50.", "", "", "1.05", "0.95", "", "1.1", "1.0", ""});
  set(c.record(CTL_SIM_ANSI), {"3", "", ""}, "", {"50.", "", "1.", "", "", "", "", "", ""});
  c.replaceDisturbanceFiles = 1;
}

// Curves of node voltages and line currents spread over `blocks` blocks.
inline void networkPlotCurves(AppState& s, int blocks) {
  PlotDefinition& p = s.doc.plot;
  p.caption[0] = FixedText<70>::truncated("Generated network");
  for (int n = 1; n <= 12; ++n) {
    const int b = (blocks - 1) * n / 12;
    PlotCurve& u = p.curve(2 * n - 1);
    u.resetOptions(2);
    u.firstName = Name8::truncated(named("K", b));
    u.quantityCode = Code2::truncated("3");
    u.label = FixedText<16>::truncated(named("U K", b));
    PlotCurve& i = p.curve(2 * n);
    i.resetOptions(3);
    i.secondName = Name8::truncated(named("L", 2 * b));
    i.quantityCode = Code2::truncated("b");
    i.label = FixedText<16>::truncated(named("I L", 2 * b));
  }
}

// Fills the element table of a fresh drawing with `elements` elements.
inline void fillDrawing(AppState& s, int elements, DrawingDetail detail = DrawingDetail::Layout) {
  using P = PageData;
  ElementTable& t = s.doc.table;
  const bool network = detail == DrawingDetail::Network;
  if (network) networkControlData(s);
  detail::BlockBuilder nb(s, elements);
  std::int32_t faultLines = 0;
  int b = 0;
  for (; nb.room(); ++b) {
    const std::int32_t bx = network ? 2 + (b % 20) * 30 : 2 + (b % 40) * 12;
    const std::int32_t by = network ? 2 + (b / 20) * 20 : 2 + (b / 40) * 12;
    // The block's nodes: its busbar row K (20 kV), the other 20 kV nodes
    // N, O, P and R, 110 kV H, 0.4 kV L, the generator's 10 kV G, the
    // three-winding transformer's 10 kV C and the instrument
    // transformer's secondary S; the lines end at the next block's K.
    const std::string K = named("K", b), N = named("N", b), O = named("O", b), Pn = named("P", b),
                      R = named("R", b), H = named("H", b), L = named("L", b), G = named("G", b),
                      C = named("C", b), S = named("S", b), next = named("K", b + 1);
    auto busbars = [&](const std::string& node, const char* kv, std::int32_t x, std::int32_t y, int pieces) {
      for (int i = 0; i < pieces && nb.room(); ++i)
        nb.add(BUS, 1, x + 2 * i, y, 0, 0, std::array<P, 1>{{{{node, "", ""}, "", {kv}}}});
    };

    for (int i = 0; i < 5 && nb.room(); ++i) {
      const std::int32_t h = nb.add(BUS, 1, bx + 1 + 2 * i, by + 2);
      if (network) {
        nb.fill(h, std::array<P, 1>{{{{K, "", ""}, "", {"20."}}}});
      } else {
        t.name(h, 1) = Name8::truncated(K);
        t.param(h, 1) = Param6::truncated(b % 3 == 0 ? "110" : "20");
      }
    }
    std::array<std::int32_t, 4> breakers{};
    for (int i = 0; i < 4 && nb.room(); ++i) {
      const std::int32_t h = nb.add(BRK, 3, bx + 1 + 2 * i, by + 2);
      breakers[static_cast<std::size_t>(i)] = h;
      const std::string q = named("Q", 4 * b + i);
      if (!network) {
        t.name(h, 1) = Name8::truncated(K);
        t.name(h, 3) = Name8::truncated(q);
        t.param(h, 6) = Param6::truncated("20");
        continue;
      }
      // K-N and K-P closed, N-O closed (the first two blocks' switch during
      // the simulation), K-O open.
      const bool listed = i == 1 && b < 2;
      const std::array<std::string, 4> from{K, N, K, K};
      const std::array<std::string, 4> to{N, O, O, Pn};
      nb.fill(h, std::array<P, 1>{{{{from[static_cast<std::size_t>(i)], to[static_cast<std::size_t>(i)], q}, "",
                                    {i == 2 ? "0" : "1", "", listed ? "0.05" : "", listed ? "0.1" : "", "", "20."}}}});
      if (listed) {
        s.doc.faults.switchedBreaker[static_cast<std::size_t>(b)] = h;
        s.doc.faults.switchedBreakerCount = b + 1;
      }
    }
    for (int i = 0; i < 2 && nb.room(); ++i) {
      const std::int32_t h = nb.add(LIN, 1, bx + 1 + 2 * i, by + 5);
      t.attr(h, 7) = (by + 10) * kGridStepUnits;
      const std::string l = named("L", 2 * b + i);
      if (!network) {
        t.name(h, 3) = Name8::truncated(l);
        t.param(h, 6) = Param6::truncated("20");
      } else if (i == 0) {
        nb.fill(h, std::array<P, 1>{{{{O, next, l}, "", {"10.", "0.12", "0.4", "9.", "", "20.", "", "", "0.65"}}}});
      } else if (b % 4 == 1) {
        nb.fill(h, std::array<P, 2>{{{{N, next, l}, "", {"5.", "0.1", "0.3", "9.", "", "20.", "", "", "0.5"}},
                                     {{named("F", b), N, named("Z", b)}, "", {"abc", "3.", "0.2"}}}});
        if (faultLines < 2) s.doc.faults.faultedElement[static_cast<std::size_t>(faultLines++)] = h;
      } else if (b % 8 == 3) {
        // Written phase by phase: its phase nodes take the first five
        // characters of its branch name.
        nb.fill(h, std::array<P, 1>{{{{N, next, l}, "", {"5.", "0.1", "0.3", "", "6.1", "20.", "3.", "2."}, "H"}}});
      } else {
        nb.fill(h, std::array<P, 1>{{{{N, next, l}, "", {"5.", "0.1", "0.3", "9.", "", "20."}, "T"}}});
      }
    }
    struct Rest {
      std::int32_t kind, orient, x, y;
    };
    constexpr Rest kRest[] = {{TRF, 1, 5, 6}, {LOD, 0, 5, 9}, {LOD, 0, 7, 6}, {GEN, 3, 7, 9}, {SER, 1, 9, 6}};
    for (const Rest& r : kRest) {
      if (!nb.room()) break;
      const std::int32_t h = nb.add(r.kind, r.orient, bx + r.x, by + r.y);
      const std::string e = named("E", nb.placed());
      if (!network) {
        t.name(h, 3) = Name8::truncated(e);
        continue;
      }
      switch (r.kind) {
        case TRF:  // 110/20 kV, its tap changer on at the 20 kV node
          nb.fill(h, std::array<P, 4>{{{{H, "", e}, "Yd", {"115.", "110.", "40.", "0.5", "12.", "25.", "0.4", "0.9", "0.95"}},
                                       {{K, "", ""}, "05", {"21.", "20."}},
                                       {},
                                       {{"", K, "1"}, "", {"102.5", "90.", "110.", "-10", "10", "2", "1.25", "30."}}}});
          break;
        case LOD:
          nb.fill(h, std::array<P, 1>{{{{r.x == 5 ? N : Pn, "", e}, "",
                                        {r.x == 5 ? "-2." : "-1.5", r.x == 5 ? "-0.5" : "-0.3", "", "", "", "", "", "20.", "V"}}}});
          break;
        case GEN:
          nb.fill(h, std::array<P, 7>{{{{G, "", e}, "", {"1.0", "", "80", "", "", "40", "-30"}},
                                       {{"1.", "", ""}, "", {"100", "10.5", "10.", "0.85", "1.0500", "0.95", "50.000"}},
                                       {{}, "", {"7.5", "", "0.002", "0.3", "0.15", "", "", "", "0.05"}},
                                       {{}, "", {"0.03", "0.2", "1.2", "0.3", "2.0"}},
                                       {{}, "", {"0.05", "0.25", "0.8", "0.5", "1.9"}},
                                       {{}, "", {"0.5", "0.8", "1.0", "1.1", "1.2", "1.25", "1.2800", "1.3"}},
                                       {{}, "", {"0.5", "0.8", "1.0", "1.2", "1.5", "1.8", "2.2", "2.6"}}}});
          break;
        case SER:  // a reactor
          nb.fill(h, std::array<P, 2>{{{{O, R, e}, "", {"", "5.", "", "", "", "20."}}, {{}, "", {"20.", "1.", "6.", "0.05"}}}});
          break;
        default: break;
      }
    }
    if (b == 0 && nb.room()) {
      const std::int32_t h = nb.add(PRB, 0, bx + 4, by + 8);
      if (network) {
        // Its breakers and its instrument transformer in this block.
        nb.fill(h, std::array<P, 3>{{{{named("Q", 0), named("Q", 1), "PR0"}},
                                     {{}, "1", {"110.", "1.25", "2.9"}, "0"},
                                     {{}, "", {N, named("V", 0)}}}});
      } else {
        t.name(h, 1) = Name8::truncated("Q0");
        t.name(h, 2) = Name8::truncated("Q1");
      }
      s.doc.probex.present = 1;
      s.doc.probex.links[0] = h;
    }
    if (!network) continue;

    // What the network needs besides the drawing's block.
    busbars(H, "110.", bx + 12, by, 4);
    busbars(N, "20.", bx + 12, by + 8, 2);
    busbars(G, "10.", bx + 24, by, 2);
    if (nb.room())
      nb.add(TRF, 1, bx + 22, by, -20, 0,
             std::array<P, 2>{{{{H, "", named("B", b)}, "Yd", {"115.", "110.", "100.", "0.4", "12.", "40.", "0.2"}},
                               {{G, "", ""}, "05", {"10.5", "10."}}}});
    busbars(L, "0.4", bx, by + 16, 3);
    if (nb.room())
      nb.add(TRF, 1, bx + 3, by + 12, 0, 4,
             std::array<P, 2>{{{{K, "", named("U", b)}, "Dy", {"20.", "20.", "0.63", "1.", "4."}},
                               {{L, "", ""}, "05", {"0.42", "0.4"}}}});
    if (nb.room())
      nb.add(LOD, 0, bx + 1, by + 19, 0, -3,
             std::array<P, 1>{{{{L, "", named("P", b, "c")}, "", {"-0.1", "-0.02", "", "", "", "", "", "0.4", "V"}}}});
    if (nb.room())
      nb.add(WDL, 1, bx + 16, by + 4, 0, 4,
             std::array<P, 4>{{{{N, S, named("V", b)}, "", {"20.", "", "", "600.", "1.", "0.2", "0.5", "20.", "CTS"}, "1"},
                               {{"", "VT", named("X", b)}, "", {"", "0.11"}},
                               {{}, "", {"0.1", "1.0"}},
                               {{}, "", {"0.5", "1.2"}}}});
    if (b % 2 == 0 && nb.room())
      nb.add(MOT, 1, bx + 5, by + 19, 0, -3,
             std::array<P, 6>{{{{L, "", named("A", b)}, "A", {"", "0.1", "0.4", "0.4", "0.86", "2", "50", "0.94", "6."}, "1"},
                               {{"1", "", ""}, "", {"", "0.4", "0.05", "", "0.1", "", "0.02", "0.9", "0.15"}},
                               {{}, "", {"0.02", "0.1", "0.05", "0.12", "0.3"}},
                               {},
                               {{}, "", {"0.5", "0.6", "0.7", "0.8", "1.0", "1.5", "2.0", "2.5"}},
                               {{}, "", {"0.0", "0.2", "0.4", "0.6", "0.8", "0.9", "0.95", "0.98"}}}});
    if (b % 5 == 2 && nb.room()) {
      busbars(C, "10.", bx + 20, by + 16, 1);
      if (nb.room())
        nb.add(TR3, 1, bx + 19, by + 12, 0, 8,
               std::array<P, 7>{{{{H, "", named("J", b)}, "", {"110.", "110.", "40.", "0.3", "10.", "20.", "0.05", "Y", "00"}},
                                 {},
                                 {{K, "", ""}, "", {"20.", "20.", "40.", "0.3", "8.", "", "", "Y", "05"}},
                                 {},
                                 {{C, "", ""}, "", {"10.5", "10.", "40.", "0.3", "15.", "", "", "D", "05"}},
                                 {},
                                 {{"", K, "0"}, "", {"", "", "", "", "", "-2", "1.5"}}}});
    }
    if (b % 10 == 6 && nb.room())
      nb.add(MAC, 0, bx + 26, by + 4, 0, 2,
             std::array<P, 1>{{{{O, "", named("MC", b)}, "", {kNetworkMacro, "0.5", "abc"}}}});
    if (b % 25 == 0 && nb.room())
      nb.add(NET, 3, bx + 18, by - 1, 0, 1,
             std::array<P, 2>{{{{H, "", named("NF", b)}, "", {"1.0", "0"}},
                               {{}, "", {"110", "110", "3000", "0.1", "1.0", "", "1.1"}}}});
  }
  if (network) {
    s.doc.faults.faultLocationCount = faultLines;
    networkPlotCurves(s, b);
  }
  t.curRow = 0;
}

// The network macro's description beside the drawing (its variables and
// labels) and its model.
inline void writeNetworkMacro(const std::filesystem::path& drawingFolder) {
  std::filesystem::create_directories(drawingFolder / "macro");
  std::ofstream(drawingFolder / "macro" / (std::string(kNetworkMacro) + ".txt"), std::ios::binary)
      << "Power system stabiliser\r\n[NODES]\r\nNAME1=0,0\r\n[Variables]\r\nNAME1=N1\r\nPARAM1=P1\r\n"
         "STRING2=S1\r\n[End]\r\n[Language=0]\r\nTITLE=Stabiliser\r\nNAME1=Node\r\nPARAM2=Gain\r\n";
  std::ofstream(drawingFolder / "macro" / (std::string(kNetworkMacro) + ".MAC"), std::ios::binary)
      << "$ power system stabiliser\r\n";
}

// A fresh program state with its field labels and the network drawing.
inline void makeNetwork(AppState& s, int elements) {
  CLEAR(s);
  DEFAULTS(s);
  ScriptedInteraction quiet;
  LabelRoutines routines = elementLabelRoutines();
  routines.bySlot[CONTROL_DATA_SLOT] = controlDataLabelRoutine();
  INITTEXT(s.labels, routines, Language::English, quiet);
  fillDrawing(s, elements, DrawingDetail::Network);
}

}  // namespace kalviro::bench
