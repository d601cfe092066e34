// The index of terminals by point and by name answers exactly as a scan of
// the element table in row order does, also while the table changes under
// it, and reads macro descriptions again only when they change.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <tuple>

#include "core/files/macro_description.h"
#include "text/fixed_record.h"
#include "editor/connection/connection_fixture.h"
#include "editor/connection/node_connection.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

using testing_support::ConnectionFixture;
using testing_support::G;

// ---- The scan, as the rules state it ------------------------------------------

struct Scan {
  // Folder that holds the MACRO subfolder read by macroLines; SetUp points it at the same
  // temporary directory the fixture's drawing path uses, so the scan and the index read the same
  // files.
  std::filesystem::path folder;  // the drawing's folder

  // One terminal as the scan sees it: its model point, the cell holding its node name, and the
  // cell holding its found voltage, which stays an empty CellRef when a macro line names no
  // voltage.
  struct Terminal {
    ModelPoint at;
    CellRef node;
    CellRef voltage;
  };

  // Upper-cases parameter 1 of the macro row, reads the description file of that name from folder
  // and parses its terminal lines; a file that cannot be read gives an empty list, so such a macro
  // simply has no terminals.
  std::vector<MacroTerminal> macroLines(const ElementTable& t, std::int32_t h) const {
    const auto text = readMacroDescriptionFile(upperAscii(t.param(h, 1).view()), folder, "");
    return text ? parseMacroTerminals(*text) : std::vector<MacroTerminal>{};
  }

  // Returns the terminals in the order their tables list them. Fixed types take points and cells
  // from fixedTerminalsOf, with cells possibly on rows below the head. A macro takes each
  // description line as a grid offset from point 2, with y running opposite to dy: p2 = (10G, 10G)
  // and a line with dx 1, dy 2 give (11G, 8G).
  std::vector<Terminal> terminals(const ElementTable& t, std::int32_t h) const {
    std::vector<Terminal> out;
    const ElementPoints pts = elementPoints(t, h);
    if (t.typeOf(h) != MAC) {
      for (const FixedTerminal& f : fixedTerminalsOf(t.typeOf(h)))
        out.push_back({pointOf(pts, f.point), nameCell(h + f.node.rowOffset, f.node.column),
                       paramCell(h + f.foundVoltage.rowOffset, f.foundVoltage.column)});
      return out;
    }
    // A macro with a blank parameter 1 has no description, so it has no terminals here at all,
    // unlike knoten2, which then falls back to points 1 and 2.
    if (t.param(h, 1).isBlank()) return out;
    for (const MacroTerminal& m : macroLines(t, h))
      out.push_back({{pts.p2.x + G * m.dx, pts.p2.y - G * m.dy}, macroCell(h, m.cell),
                     m.voltage ? macroCell(h, *m.voltage) : CellRef{}});
    return out;
  }

  // Result of knCheck; kept starts at 1 and drops to 0 only when the entered name is given up.
  struct Check {
    Name8 name, branch;
    Param6 voltage;
    std::int32_t kept = 1;
  };

  // Reference for the terminal check. It walks the live heads in row order, skipping the current
  // row, and takes the node name and voltage of the first terminal lying exactly on p. A bus being
  // checked may also join a neighbouring bus. With no match, a blank or conflicting entered name
  // is dropped or replaced by a counted one. The table is non-const because the bus case writes
  // attribute 3 of the current row.
  Check knCheck(ElementTable& t, std::int32_t& counter, bool autoNames, ModelPoint p, std::int32_t digit,
                const Name8& in) const {
    const ElementTable& ct = t;
    // The element being checked is t.curRow, so callers must set curRow before calling; the test
    // sets it on its copy.
    const std::int32_t cur = t.curRow;
    Check r;
    r.name = in;
    bool conflict = false;
    bool found = false;
    const bool busbar = ct.typeOf(cur) == BUS;
    for (std::int32_t row = 1; row <= ct.rowsInUse && !found; ++row) {
      if (!ct.isLiveHead(row) || row == cur) continue;
      for (const Terminal& term : terminals(ct, row)) {
        if (term.at == p) {
          r.name = nodeNameIn(ct, term.node);
          r.voltage = paramTextIn(ct, term.voltage);
          found = true;
          break;
        }
        // Only terminals visited before the match are compared, since the loop breaks on a match;
        // a blank entered name never conflicts.
        if (!in.isBlank() && in.view() == nodeNameIn(ct, term.node).view()) conflict = true;
      }
      // The bus reach is tried only when no terminal of this row matched, and only when both the
      // current element and this row are buses.
      if (found || !busbar || ct.typeOf(row) != BUS) continue;
      const ModelPoint q{ct.attr(row, 6), ct.attr(row, 7)};
      // A bus exactly on p is left out here; only buses one or two grid steps away along an axis
      // count.
      if (q == p) continue;
      // The first four offsets run along y and the last four along x. For p = (5G, 5G), a bus at
      // (5G, 7G) matches index 1 and sets attribute 3 to 0, while a bus at (3G, 5G) matches index
      // 7 and sets it to 1.
      const ModelPoint reach[8] = {{0, G}, {0, 2 * G}, {0, -G}, {0, -2 * G}, {G, 0}, {2 * G, 0}, {-G, 0}, {-2 * G, 0}};
      for (int i = 0; i < 8 && !found; ++i) {
        if (q.x != p.x + reach[i].x || q.y != p.y + reach[i].y) continue;
        r.name = ct.name(row, 1);
        r.voltage = ct.param(row, 1);
        t.attr(cur, 3) = i < 4 ? 0 : 1;
        found = true;
      }
    }
    // The counter is raised only here, so a found name or a kept free name leaves it alone. For
    // example, counter 6 becomes 7 and gives the name N0007; without autoNames the name is left
    // blank.
    if (!found && (in.isBlank() || conflict)) {
      r.kept = 0;
      r.name = Name8{};
      if (autoNames) {
        char text[16];
        std::snprintf(text, sizeof text, "N%04d", ++counter);
        r.name = Name8::truncated(text);
      }
    }
    if (autoNames) {
      char text[16];
      // Branch name built from the current row and the digit: row 12 with digit 3 gives B00123.
      std::snprintf(text, sizeof text, "B%04d%d", cur, digit);
      r.branch = Name8::truncated(text);
    }
    return r;
  }

  // Reference for renaming. It finds the point and the name of terminal k of the current element.
  // In a pass it writes that name into the node cell of every other live element with a terminal
  // on that point. When a bus is involved it then walks the chain of buses two grid steps apart,
  // one pass per bus.
  void knoten2(ElementTable& t, std::int32_t k) const {
    const ElementTable& ct = t;
    const std::int32_t h0 = t.curRow;
    const std::int32_t kind = ct.typeOf(h0);
    const ElementPoints pts = elementPoints(ct, h0);
    ModelPoint p;
    Name8 n;
    // Single-point kinds have one terminal, at point 2, and ignore k.
    if (kind == GEN || kind == LOD || kind == NET || kind == MOT || kind == BUS) {
      p = pts.p2;
      n = ct.name(h0, 1);
    } else if (kind == MAC && ct.param(h0, 1).isBlank()) {
      if (k != 1 && k != 2) return;
      p = k == 1 ? pts.p1 : pts.p2;
      n = ct.name(h0, k);
    } else if (kind == MAC) {
      // Terminal 1 or 2 is NAME 1 or 2, wherever its line puts it; a higher
      // one is the name of its line's cell, and without a line it is none.
      p = pts.p2;
      bool matched = false;
      for (const MacroTerminal& m : macroLines(ct, h0)) {
        if (m.number != k) continue;
        p = {pts.p2.x + G * m.dx, pts.p2.y - G * m.dy};
        n = nodeNameIn(ct, macroCell(h0, m.cell));
        matched = true;
        break;
      }
      if (k == 1 || k == 2)
        n = ct.name(h0, k);
      else if (!matched)
        return;
    } else {
      // Terminal k is 1-based in the fixed list; k of 0 or past the end renames nothing.
      const auto fixed = fixedTerminalsOf(kind);
      if (k < 1 || static_cast<std::size_t>(k) > fixed.size()) return;
      p = pointOf(pts, fixed[static_cast<std::size_t>(k - 1)].point);
      n = nodeNameIn(ct, nameCell(h0 + fixed[static_cast<std::size_t>(k - 1)].node.rowOffset,
                                  fixed[static_cast<std::size_t>(k - 1)].node.column));
    }
    // chainStart 0 means there is no chain yet. A current bus starts the chain itself; otherwise
    // the first bus found at p during the pass starts it.
    std::int32_t chainStart = kind == BUS ? h0 : 0;
    std::int32_t current = chainStart;
    std::int32_t d = 1;
    std::int32_t source = h0;
    for (;;) {
      // Each pass skips source, so the element whose name is being spread is never written again
      // by its own pass.
      for (std::int32_t i = 1; i <= ct.rowsInUse; ++i) {
        if (!ct.isLiveHead(i) || i == source) continue;
        const std::int32_t ki = ct.typeOf(i);
        const ElementPoints q = elementPoints(ct, i);
        auto set = [&](CellRef c) { setNodeName(t, c, n); };
        if (ki == GEN || ki == LOD || ki == NET || ki == MOT || ki == BUS) {
          if (q.p2 != p) continue;
          set(nameCell(i, 1));
          if (ki == BUS && chainStart == 0) chainStart = current = i;
        } else if (ki == TR3) {
          // The windings of a three-winding transformer keep their node names on rows i+2 and i+4,
          // and a two-winding one keeps its own on row i+1, below the head row.
          if (q.winding3 == p) set(nameCell(i + 4, 1));
          else if (q.winding2 == p) set(nameCell(i + 2, 1));
          else if (q.p2 == p) set(nameCell(i, 1));
        } else if (ki == LIN) {
          if (q.p1 == p) set(nameCell(i, 1));
          else if (q.p2 == p) set(nameCell(i, 2));
        } else if (ki == BRK || ki == WDL || ki == SER) {
          if (q.p1 == p) set(nameCell(i, 2));
          else if (q.p2 == p) set(nameCell(i, 1));
        } else if (ki == TRF) {
          if (q.p1 == p) set(nameCell(i + 1, 1));
          else if (q.p2 == p) set(nameCell(i, 1));
        } else if (ki == MAC && !ct.param(i, 1).isBlank()) {
          // A described macro may have several terminals on p, and every one of them is renamed.
          for (const Terminal& term : terminals(ct, i))
            if (term.at == p) set(term.node);
        } else if (ki == MAC) {
          if (q.p1 == p) set(nameCell(i, 2));
          else if (q.p2 == p) set(nameCell(i, 1));
        }
      }
      // With no bus at the point or in the element, a single pass ends the rename.
      if (chainStart == 0) return;
      std::int32_t next = 0;
      for (;;) {
        // Attribute 3 of 0 lays the chain along y. The next bus is looked for 2G away in direction
        // d: a bus at (5G, 5G) with attribute 3 of 1 and d = 1 looks at (7G, 5G).
        const bool alongY = ct.attr(current, 3) == 0;
        const ModelPoint qn{ct.attr(current, 6) + (alongY ? 0 : 2 * G * d), ct.attr(current, 7) + (alongY ? 2 * G * d : 0)};
        for (std::int32_t j = 1; j <= ct.rowsInUse && next == 0; ++j)
          if (ct.isLiveHead(j) && ct.typeOf(j) == BUS && ct.attr(j, 6) == qn.x && ct.attr(j, 7) == qn.y) next = j;
        if (next != 0) {
          p = qn;
          break;
        }
        // When +1 runs out, the walk restarts from chainStart towards -1. When -1 runs out too, it
        // stops. d stays -1 afterwards, so the second direction is walked to its end.
        if (d == -1) return;
        d = -1;
        current = chainStart;
      }
      // The next bus is renamed and becomes both current and source. The next pass then renames
      // what touches that bus's point without writing the bus again.
      setNodeName(t, nameCell(next, 1), n);
      current = source = next;
    }
  }
};

// ---- A drawing that changes at random ---------------------------------------------

class RandomDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The macro files go into a MACRO folder beside the drawing path, the folder the scan's folder
    // field also points at.
    std::filesystem::create_directories(tmp_.path() / "MACRO");
    f_.state.file.drawingPath = (tmp_.path() / "net.kvr").string();
    scan_.folder = tmp_.path();
    writeMacros();
  }

  void writeMacros() {
    // Each call raises version_. Odd versions write one line more than the random count, so a
    // rewrite can change a file's line count.
    ++version_;
    for (int m = 1; m <= 3; ++m) {
      std::ofstream out(tmp_.path() / "MACRO" / ("M" + std::to_string(m) + ".txt"));
      out << "[NODES]\n";
      const int lines = 1 + pick(5);
      for (int i = 0; i < lines + version_ % 2; ++i) {
        // Each line is NAME or STRING with a cell number of 1 to 12 and offsets from -2 to 2,
        // optionally followed by a PARAM voltage cell of 1 to 40.
        out << (pick(3) == 0 ? "STRING" : "NAME") << 1 + pick(12) << "=" << pick(5) - 2 << "," << pick(5) - 2;
        if (pick(2) == 0) out << ",PARAM" << 1 + pick(40);
        out << "\n";
      }
    }
  }

  // A value from 0 to n-1 taken from rng_; n must be above zero.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // Mostly names that few terminals share, so that whether a name is in
  // use elsewhere depends on single cells.
  std::string somename() {
    // Out of eight draws, two give blank, one gives N0003, one gives LONGNAME, and four give K0 to
    // K79.
    switch (pick(8)) {
      case 0: case 1: return "";
      case 2: return "N0003";
      case 3: return "LONGNAME";
      default: return "K" + std::to_string(pick(80));
    }
  }

  void addRandom() {
    // BUS appears three times, so buses are drawn about three times as often as any other kind.
    static constexpr std::int32_t kinds[] = {GEN, TRF, BUS, BUS, BUS, LIN, LOD, NET, BRK, MOT, MAC,
                                             TXT, WDL, PRB, TR3, SER, MET};
    const std::int32_t kind = kinds[pick(std::size(kinds))];
    const std::int32_t h = f_.add(kind, pick(13), pick(13), pick(9));
    if (kind == LIN) {
      f_.table().attr(h, 4) = G * pick(13);
      f_.table().attr(h, 5) = G * pick(13);
      f_.table().attr(h, 3) = pick(4);
    }
    // Every row of the new element gets random names in columns 1 to 3 and random voltages in
    // columns 1 to 9, including rows below the head.
    for (std::int32_t r = h; r < h + testing_support::rowsOf(kind); ++r) {
      for (int c = 1; c <= 3; ++c) f_.setName(r, c, somename());
      for (int c = 1; c <= 9; ++c) f_.setParam(r, c, pick(3) == 0 ? "20" : pick(2) == 0 ? "110" : "");
    }
    // Descriptions m1 to m4 are lower case and are upper-cased by the reader. writeMacros writes
    // files only for M1 to M3, so m4 finds no file.
    if (kind == MAC) f_.setParam(h, 1, pick(4) == 0 ? "" : "m" + std::to_string(1 + pick(4)));
  }

  std::int32_t randomHead() {
    const ElementTable& t = f_.table();
    for (int tries = 0; tries < 100; ++tries) {
      // Up to 100 random draws; it returns 0 when none lands on a live head, and callers treat 0
      // as no element.
      const std::int32_t r = 1 + pick(t.rowsInUse);
      if (t.isLiveHead(r)) return r;
    }
    return 0;
  }

  // Makes one random edit of a random live head: a move, a turn, a rename of a cell up to four
  // rows below, a deletion, an undo of the newest deletion, an addition, a new macro description,
  // or a parameter change. With no live head it adds an element instead.
  void mutate() {
    ElementTable& t = f_.table();
    const std::int32_t h = randomHead();
    if (h == 0) return addRandom();
    switch (pick(8)) {
      case 0: t.attr(h, 6) = G * pick(13); t.attr(h, 7) = G * pick(13); break;
      case 1: t.attr(h, 3) = pick(9); break;
      case 2: f_.setName(h + pick(5), 1 + pick(3), somename()); break;
      case 3: t.markDeleted(h); break;
      case 4: t.restoreNewestDeletion(); break;
      case 5: addRandom(); break;
      case 6: if (t.typeOf(h) == MAC) f_.setParam(h, 1, pick(3) == 0 ? "" : "m" + std::to_string(1 + pick(4))); break;
      default: f_.setParam(h + pick(2), 1 + pick(9), pick(2) == 0 ? "110" : ""); break;
    }
  }

  // A fixed seed replays the same drawing and edits on every run, so a failing step number can be
  // reproduced.
  std::mt19937 rng_{20240611};
  int version_ = 0;
  testing_support::TempDir tmp_;
  ConnectionFixture f_;
  Scan scan_;
};

TEST_F(RandomDrawing, TheFinderAnswersAsTheScanWhileTheDrawingChanges) {
  for (int i = 0; i < 150; ++i) addRandom();
  int compared = 0;
  for (int step = 0; step < 1500; ++step) {
    if (pick(3) == 0) mutate();
    if (step % 300 == 299) writeMacros();
    const std::int32_t cur = randomHead();
    if (cur == 0) continue;
    const bool autoNames = pick(2) == 0;
    f_.state.options.autoNames = autoNames ? 1 : 0;
    // Beyond the elements too, where the name in use elsewhere decides.
    const ModelPoint p{G * (pick(20) - 3), G * (pick(20) - 3)};
    const Name8 in = Name8::truncated(somename());
    const std::int32_t digit = 1 + pick(3);

    // The scan runs on a copy, so attribute 3 of the current row, which both sides may write, can
    // be compared afterwards.
    ElementTable copy = f_.table();
    copy.curRow = cur;
    // Both sides start from the document's counter, so their counters must agree afterwards.
    std::int32_t counter = f_.state.doc.autoNodeCounter;
    const Scan::Check expected = scan_.knCheck(copy, counter, autoNames, p, digit, in);
    // check takes grid steps, hence the division; p is always a whole multiple of G.
    const TerminalCheck got = f_.check(cur, p.x / G, p.y / G, in.trimmed(), digit);
    ASSERT_EQ(got.name.view(), expected.name.view()) << "step " << step;
    ASSERT_EQ(got.voltage.view(), expected.voltage.view()) << "step " << step;
    ASSERT_EQ(got.kept, expected.kept) << "step " << step;
    ASSERT_EQ(got.branch.view(), expected.branch.view()) << "step " << step;
    ASSERT_EQ(f_.table().attr(cur, 3), copy.attr(cur, 3)) << "step " << step;
    ASSERT_EQ(f_.state.doc.autoNodeCounter, counter) << "step " << step;
    ++compared;
  }
  EXPECT_GT(compared, 1000);
  // Across 1500 steps with random edits and five rewrites of the macro files, fewer than 100 full
  // rebuilds are allowed.
  EXPECT_LT(f_.connection.index().rebuilds(), 100) << "changes are followed row by row";
}

TEST_F(RandomDrawing, RenamingReachesWhatTheScanReaches) {
  for (int i = 0; i < 200; ++i) addRandom();
  for (int step = 0; step < 400; ++step) {
    if (pick(2) == 0) mutate();
    if (step % 100 == 99) writeMacros();
    const std::int32_t cur = randomHead();
    if (cur == 0) continue;
    const std::int32_t k = 1 + pick(3);
    // Name 1 of the current element is changed first, so there is often a new name to spread.
    f_.setName(cur, 1, somename());
    f_.table().curRow = cur;
    // The copy is taken after curRow is set, so knoten2 starts from the same element as KNOTEN2.
    ElementTable copy = f_.table();
    scan_.knoten2(copy, k);
    f_.connection.KNOTEN2(k, nullptr);
    const ElementTable& got = f_.table();
    // Every name and parameter cell of every row must match, so any cell written by only one side
    // shows up.
    for (std::int32_t r = 1; r <= got.rowsInUse; ++r) {
      for (int c = 1; c <= 3; ++c)
        ASSERT_EQ(got.name(r, c).view(), std::as_const(copy).name(r, c).view()) << "step " << step << " row " << r;
      for (int c = 1; c <= 9; ++c)
        ASSERT_EQ(got.param(r, c).view(), std::as_const(copy).param(r, c).view()) << "step " << step << " row " << r;
    }
  }
}

// ---- Keeping up with the table and the files ---------------------------------------

TEST(TerminalIndexUpkeep, FollowsMovesDeletionsAndANewDrawing) {
  ConnectionFixture f;
  const std::int32_t bus = f.add(BUS, 5, 5);
  f.setName(bus, 1, "K1");
  const std::int32_t gen = f.add(GEN, 0, 0);
  EXPECT_EQ(f.check(gen, 5, 5).name.trimmed(), "K1");
  // Rebuild count once the first check has built the index; the edits below must not raise it.
  const std::int64_t built = f.connection.index().rebuilds();

  // The bus moves along x to 8 grid steps, leaving (5, 5) empty.
  f.table().attr(bus, 6) = 8 * G;
  EXPECT_TRUE(f.check(gen, 5, 5).name.isBlank());
  EXPECT_EQ(f.check(gen, 8, 5).name.trimmed(), "K1");
  f.setName(bus, 1, "K2");
  EXPECT_EQ(f.check(gen, 8, 5).name.trimmed(), "K2");
  f.table().markDeleted(bus);
  EXPECT_TRUE(f.check(gen, 8, 5).name.isBlank());
  f.table().restoreNewestDeletion();
  EXPECT_EQ(f.check(gen, 8, 5).name.trimmed(), "K2");
  EXPECT_EQ(f.connection.index().rebuilds(), built) << "small changes need no rebuild";

  // A drawing opened in place of this one.
  Document other;
  const std::int32_t b = other.table.appendElement(BUS, 2);
  other.table.attr(b, 6) = 8 * G;
  other.table.attr(b, 7) = 5 * G;
  other.table.name(b, 1) = Name8::truncated("OTHER");
  other.table.appendElement(GEN, 3);
  // The whole document is replaced, and the next check must see the new table.
  f.state.doc = std::move(other);
  EXPECT_EQ(f.check(2, 8, 5).name.trimmed(), "OTHER");
}

TEST(TerminalIndexUpkeep, ANameChangedBelowTheHeadRowCounts) {
  ConnectionFixture f;
  const std::int32_t trf = f.add(TRF, 20, 20);
  const std::int32_t tr3 = f.add(TR3, 40, 40);
  const std::int32_t gen = f.add(GEN, 0, 0);
  // Nothing at (5, 5): a name in use at another point is given up.
  EXPECT_EQ(f.check(gen, 5, 5, "NEW").kept, 1);
  // Row trf+1 holds the second winding's node name, below the head row; changing it must reach the
  // name lookup.
  f.setName(trf + 1, 1, "NEW");
  EXPECT_EQ(f.check(gen, 5, 5, "NEW").kept, 0) << "the second winding's node";
  f.setName(trf + 1, 1, "");
  EXPECT_EQ(f.check(gen, 5, 5, "NEW").kept, 1);
  f.setName(tr3 + 4, 1, "NEW");
  EXPECT_EQ(f.check(gen, 5, 5, "NEW").kept, 0) << "the third winding's node";
}

TEST(TerminalIndexUpkeep, MacroDescriptionsAreReadAgainOnlyWhenTheyChange) {
  testing_support::TempDir tmp;
  std::filesystem::create_directories(tmp.path() / "macro");
  const auto file = tmp.path() / "macro" / "M.txt";
  std::ofstream(file) << "[NODES]\nNAME1=1,0\n";
  ConnectionFixture f;
  f.state.file.drawingPath = (tmp.path() / "a.kvr").string();
  const std::int32_t mac = f.add(MAC, 10, 10);
  f.setParam(mac, 1, "M");
  f.setName(mac, 1, "MAC1");
  // Four more macros with description M; with the first one, five macros share one file.
  for (int i = 0; i < 4; ++i) f.add(MAC, 20 + i, 20), f.setParam(f.table().rowsInUse - 4, 1, "M");
  const std::int32_t gen = f.add(GEN, 0, 0);
  // NAME1=1,0 puts terminal 1 one grid step right of point 2, so the macro at (10, 10) has it at
  // (11, 10); the second check must come from the cache.
  EXPECT_EQ(f.check(gen, 11, 10).name.trimmed(), "MAC1");
  EXPECT_EQ(f.check(gen, 11, 10).name.trimmed(), "MAC1");
  EXPECT_EQ(f.connection.macros().filesRead(), 1) << "one file for five macros of one name, read once";

  // The rewrite moves NAME1 to dx 2 and adds NAME2 at dx 3. The changed file must be read again
  // exactly once.
  std::ofstream(file) << "[NODES]\nNAME1=2,0\nNAME2=3,0\n";
  EXPECT_TRUE(f.check(gen, 11, 10).name.isBlank());
  EXPECT_EQ(f.check(gen, 12, 10).name.trimmed(), "MAC1");
  EXPECT_EQ(f.connection.macros().filesRead(), 2);

  // A file in another letter case appearing in the drawing's macro folder.
  std::filesystem::remove(file);
  std::ofstream(tmp.path() / "macro" / "m.TXT") << "[NODES]\nNAME1=4,0\n";
  // dx 4 from (10, 10) gives (14, 10), so the new file was read.
  EXPECT_EQ(f.check(gen, 14, 10).name.trimmed(), "MAC1");
}

TEST_F(RandomDrawing, WithoutMemoryForTheIndexTheScanGivesTheSameEntries) {
  for (int i = 0; i < 120; ++i) addRandom();
  MacroTerminalCache macros;
  macros.update(f_.state.file.drawingPath, "");
  TerminalIndex index;
  index.refresh(f_.table(), macros, true);
  ASSERT_TRUE(index.usable());

  // Entries are compared by head, order, rename flag and point. Each group is sorted so that
  // visiting order does not matter.
  auto key = [](const IndexedTerminal& e) { return std::tuple(e.head, e.order, e.renameOnly, e.at.x, e.at.y); };
  using Keys = std::vector<std::tuple<std::int32_t, std::int32_t, bool, std::int32_t, std::int32_t>>;
  auto entries = [&](const TerminalIndex& ix) {
    std::vector<Keys> out;
    // The grid from -8 to 20 steps covers every placement, line end and macro offset addRandom can
    // produce.
    for (int x = -8; x <= 20; ++x)
      for (int y = -8; y <= 20; ++y) {
        Keys here;
        ix.forEachAt({G * x, G * y}, [&](const IndexedTerminal& e) { here.push_back(key(e)); });
        std::sort(here.begin(), here.end());
        out.push_back(here);
      }
    // The list includes blank and LONGNA, a shorter form of LONGNAME, so a lookup must not match
    // on a prefix.
    for (std::string_view n : {"", "A", "B", "C", "N0003", "LONGNAME", "LONGNA"}) {
      Keys named;
      ix.forEachNamed(Name8::truncated(n), [&](const IndexedTerminal& e) { named.push_back(key(e)); });
      std::sort(named.begin(), named.end());
      out.push_back(named);
    }
    return out;
  };
  const auto indexed = entries(index);
  const auto breakers = index.headsOf(BRK);
  // After forgetAll the index is not usable, yet forEachAt, forEachNamed and headsOf must give the
  // same entries as before.
  index.forgetAll();
  ASSERT_FALSE(index.usable());
  EXPECT_EQ(entries(index), indexed);
  EXPECT_EQ(index.headsOf(BRK), breakers);
  // Refreshing makes the index usable again with the same entries.
  index.refresh(f_.table(), macros, false);
  EXPECT_TRUE(index.usable());
  EXPECT_EQ(entries(index), indexed);
}

}  // namespace
}  // namespace kalviro
