#include "import/kept_card_rename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_fixture.h"

namespace kalviro {
namespace {

using testing_support::cardAt;
using testing_support::padded;
using Lines = std::vector<std::string>;

// The lines after renaming K10X to K10, or "<refused at N>".
Lines renamed(Lines lines) {
  const KeptNodeFields fields = nodeFieldsNaming(lines, Name8::truncated("K10X"));
  if (fields.uncertain) return {"<refused at " + std::to_string(*fields.uncertain) + ">"};
  renameNodeFields(lines, fields.fields, Name8::truncated("K10"));
  for (std::string& line : lines) line = std::string(trimRight(line));
  return lines;
}

// The cards of the network data that the macro keeps name the node in
// their node fields, which follow; a branch or element that happens to
// carry the node's name keeps it.
TEST(KeptCardRename, NodeFieldsOfKnownCardsFollowTheJoin) {
  const Lines before = {
      "$ IMPORT RT.NET",
      // A current transformer: its link, winding at the far node, secondary.
      padded(cardAt({{1, "R"}, {2, "K10X"}, {10, "CT1   .H"}, {18, "CT1"}, {34, "1.0E-6"}, {58, "10."}})),
      padded(cardAt({{1, "T"}, {2, "CT1   .H"}, {10, "K10X"}, {26, "ct"}, {28, "1."}, {34, "10."}})),
      padded(cardAt({{1, "X"}, {2, "CT1   .S"}, {18, "CT1   .X"}, {26, " 1"}, {28, "1.0E+3"}})),
      // A voltage transformer: phase groups, the link to the first primary
      // phase, a phase's transformer with its continuation, the secondary.
      cardAt({{1, "F"}, {2, "VT2   .R"}, {10, "VT2   .S"}, {18, "VT2   .T"}}),
      padded(cardAt({{1, "R"}, {2, "K10X"}, {10, "VT2   .R"}, {34, "1.0E-6"}, {58, "10."}})),
      padded(cardAt({{1, "U"}, {2, "VT2   .R"}, {28, "10."}, {34, "10."}})),
      padded(cardAt({{1, " "}, {2, "VT2   .U"}, {28, ".1"}})),
      padded(cardAt({{1, "R"}, {2, "VT2   .U"}, {10, "K10X"}, {34, "1.0E-6"}})),
      // An earth branch from a star point to the node, a line of signed
      // voltage, a branch named like the node, a ratio card of that branch.
      padded(cardAt({{1, "A"}, {2, "ST1"}, {10, "K10X"}, {26, "04"}, {34, "5."}})),
      padded(cardAt({{1, "L"}, {2, "K10X"}, {10, "K20"}, {18, "LNEG"}, {26, "E"}, {28, "5."}})),
      padded(cardAt({{1, "R"}, {2, "K20"}, {10, "K21"}, {18, "K10X"}, {34, "5."}})),
      padded(cardAt({{1, "M"}, {18, "K10X"}, {28, "3."}})),
      // A colon block: its cards are cards of the network data.
      ":1",
      "@@#ORT=0.5",
      padded(cardAt({{1, "L"}, {2, "K10X"}, {10, "F1"}, {18, "LS    -1"}})),
      ":END",
      // Non-linearities: a saturation card of a branch named like the node.
      "##7.",
      padded(cardAt({{1, "S"}, {10, "RST"}, {18, "K10X"}, {28, "1."}})),
      padded(cardAt({{1, " "}, {2, " 0.10585"}, {28, "1."}})),
      "##",
      // Back in the network data; a comment names anything.
      "$ K10X",
      cardAt({{1, "R"}, {2, "K10XA"}, {10, "K10X"}}),
  };
  const Lines after = {
      "$ IMPORT RT.NET",
      cardAt({{1, "R"}, {2, "K10"}, {10, "CT1   .H"}, {18, "CT1"}, {34, "1.0E-6"}, {58, "10."}}),
      cardAt({{1, "T"}, {2, "CT1   .H"}, {10, "K10"}, {26, "ct"}, {28, "1."}, {34, "10."}}),
      cardAt({{1, "X"}, {2, "CT1   .S"}, {18, "CT1   .X"}, {26, " 1"}, {28, "1.0E+3"}}),
      cardAt({{1, "F"}, {2, "VT2   .R"}, {10, "VT2   .S"}, {18, "VT2   .T"}}),
      cardAt({{1, "R"}, {2, "K10"}, {10, "VT2   .R"}, {34, "1.0E-6"}, {58, "10."}}),
      cardAt({{1, "U"}, {2, "VT2   .R"}, {28, "10."}, {34, "10."}}),
      cardAt({{1, " "}, {2, "VT2   .U"}, {28, ".1"}}),
      cardAt({{1, "R"}, {2, "VT2   .U"}, {10, "K10"}, {34, "1.0E-6"}}),
      cardAt({{1, "A"}, {2, "ST1"}, {10, "K10"}, {26, "04"}, {34, "5."}}),
      cardAt({{1, "L"}, {2, "K10"}, {10, "K20"}, {18, "LNEG"}, {26, "E"}, {28, "5."}}),
      cardAt({{1, "R"}, {2, "K20"}, {10, "K21"}, {18, "K10X"}, {34, "5."}}),
      cardAt({{1, "M"}, {18, "K10X"}, {28, "3."}}),
      ":1",
      "@@#ORT=0.5",
      cardAt({{1, "L"}, {2, "K10"}, {10, "F1"}, {18, "LS    -1"}}),
      ":END",
      "##7.",
      cardAt({{1, "S"}, {10, "RST"}, {18, "K10X"}, {28, "1."}}),
      cardAt({{1, " "}, {2, " 0.10585"}, {28, "1."}}),
      "##",
      "$ K10X",
      cardAt({{1, "R"}, {2, "K10XA"}, {10, "K10"}}),
  };
  EXPECT_EQ(renamed(before), after);
  // The widths stay: a card keeps its 100 columns.
  Lines lines = before;
  renameNodeFields(lines, nodeFieldsNaming(lines, Name8::truncated("K10X")).fields, Name8::truncated("K10"));
  EXPECT_EQ(lines[1].size(), before[1].size());
}

// A line that names the node where the card's fields are not known stops
// the whole rename; lines that do not name it never do.
TEST(KeptCardRename, ACardOfUnknownFieldsThatNamesTheNodeRefusesTheRename) {
  struct Case {
    const char* what;
    Lines lines;
    std::string refused;  // empty: renamed
  };
  const std::string link = cardAt({{1, "R"}, {2, "K10X"}, {10, "K20"}});
  const Case cases[] = {
      {"a macro call's binding", {link, "@'K10X'", "#USERM.MAC"}, "<refused at 1>"},
      {"a parameter line of a colon block", {":1", "@@#NODE='K10X'", ":END"}, "<refused at 1>"},
      {"a card of an unknown letter", {link, cardAt({{1, "W"}, {2, "K10X"}, {10, "K20"}})}, "<refused at 1>"},
      {"a continuation card", {link, cardAt({{1, " "}, {10, "K10X"}})}, "<refused at 1>"},
      {"a ratio card's first name", {cardAt({{1, "M"}, {2, "K10X"}, {18, "L1"}})}, "<refused at 0>"},
      {"a controller", {"##8.2", cardAt({{1, "K"}, {2, "REG1"}, {28, "U(K10X)"}}), "##"}, "<refused at 1>"},
      {"a controller section's card of a known letter", {"##8.1", cardAt({{1, "R"}, {2, "K10X"}}), "##"},
       "<refused at 1>"},
      {"a non-linearity other than a saturation card", {"##7.", cardAt({{1, "S"}, {2, "K10X"}}), "##"},
       "<refused at 1>"},
      {"another section of an included macro", {"##5.", "K10X 1 2", "##"}, "<refused at 1>"},
      {"only names that contain it", {"##8.2", cardAt({{1, "K"}, {2, "K10XA"}, {28, "U(K10X2)"}}), "##", link}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines out = renamed(c.lines);
    if (c.refused.empty()) {
      EXPECT_EQ(out.back(), cardAt({{1, "R"}, {2, "K10"}, {10, "K20"}}));
    } else {
      EXPECT_EQ(out, Lines{c.refused});
    }
  }
}

// The name file: the node's line names the node it was joined to, unless
// that node has a line of its own, whose long name then stays its only
// one; a branch line of the same name keeps it.
TEST(KeptCardRename, TheNameFileFollowsTheJoin) {
  const std::string k10x = "K10X      NORTH BB1 10.00";
  const std::string k10 = "K10       NORTH BB2 10.00";
  const std::string branch = "K10X      FEEDER K10X";
  struct Case {
    Lines lines;
    std::vector<bool> nodes;
    Lines after;
  };
  const Case cases[] = {
      {{k10x, branch}, {true, false}, {"K10       NORTH BB1 10.00", branch}},
      {{k10x, k10, branch}, {true, true, false}, {k10, branch}},
      {{k10, k10x}, {true, true}, {k10}},
  };
  for (const Case& c : cases) {
    Lines lines = c.lines;
    std::vector<bool> nodes = c.nodes;
    EXPECT_TRUE(renameNodeInNameLines(lines, nodes, Name8::truncated("K10X"), Name8::truncated("K10")));
    EXPECT_EQ(lines, c.after);
    EXPECT_EQ(nodes.size(), lines.size());
  }
  Lines lines = {k10, branch};
  std::vector<bool> nodes = {true, false};
  EXPECT_FALSE(renameNodeInNameLines(lines, nodes, Name8::truncated("K10X"), Name8::truncated("K10")));
  EXPECT_EQ(lines, (Lines{k10, branch}));
}

}  // namespace
}  // namespace kalviro
