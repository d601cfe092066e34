/*
 * Checks the text templates the macro code writes. BUILDTXT's description template is compared
 * whole, line for line, and its raw content is checked for CRLF endings. BUILDMAC's model template
 * is checked by length, by the markers that open its six sections, and by its first eight and last
 * three lines in three languages. linesOf copies a sink's lines into strings so that gtest can
 * compare and print them as one vector.
 */
#include "element_data/macros/macro_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalviro {
namespace {

// Each string_view is copied into an owned string, so the result outlives the loop and compares as
// one vector in EXPECT_EQ.
std::vector<std::string> linesOf(const LineSink& sink) {
  std::vector<std::string> out;
  for (std::string_view l : sink.lines()) out.emplace_back(l);
  return out;
}

TEST(BUILDTXT, WritesTheDescriptionTemplateLineForLine) {
  LineSink sink("x.txt");
  BUILDTXT(sink);
  const std::vector<std::string> expected = {
      "[Nodes]",        "[Branches]",          "[Machines]",        "[Variables]",    "NAME1=N1",
      "NAME2=N2",       "NAME3=B1",            "PARAM1=P1",         "[Language=0]",   "TITLE=VASTRON-Macro",
      "CARDNAME1=General", "NAME1=Node 1",     "NAME2=Node 2",      "NAME3=Branch",   "PARAM1=Parameter 1",
      "CARDNAME2=",     "CARDNAME3=",          "CARDNAME4=",        "CARDNAME5=",     "[Language=1]",
      "TITLE=VASTRON-Macro", "CARDNAME1=Allgemein", "NAME1=Knoten 1", "NAME2=Knoten 2", "NAME3=Zweig",
      "PARAM1=Parameter 1", "CARDNAME2=",      "CARDNAME3=",        "CARDNAME4=",     "CARDNAME5=",
      "[End]"};
  EXPECT_EQ(linesOf(sink), expected);
  // lines() gives the lines without terminators. The raw content shows CRLF after every line, the
  // last one included.
  EXPECT_TRUE(sink.content().starts_with("[Nodes]\r\n[Branches]\r\n"));
  EXPECT_TRUE(sink.content().ends_with("[End]\r\n"));
}

TEST(BUILDMAC, SixSectionsOfSevenLinesInGermanOrEnglish) {
  const std::string ruler = "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ";
  const struct {
    Language language;
    std::vector<std::string> first8;
    std::vector<std::string> last3;
  } cases[] = {
      {Language::English,
       {"##4.", "$ Fixed Frequency Source Data", ruler, "$", "$ Insert data of fixed frequency sources here", "$",
        "##", "##5."},
       {"$ Insert data of controller in integration here", "$", "##"}},
      {Language::German,
       {"##4.", "$ Einspeisungsdaten", ruler, "$", "$ Hier Einspeisungsdaten einf\xFCgen", "$", "##", "##5."},
       {"$ Hier Daten f\xFCr Regler in der Integration einf\xFCgen", "$", "##"}},
      // Every other language writes the English template.
      {Language::French,
       {"##4.", "$ Fixed Frequency Source Data", ruler, "$", "$ Insert data of fixed frequency sources here", "$",
        "##", "##5."},
       {"$ Insert data of controller in integration here", "$", "##"}},
  };
  for (const auto& c : cases) {
    LineSink sink("x.mac");
    BUILDMAC(sink, c.language);
    const std::vector<std::string> lines = linesOf(sink);
    // 42 lines are six sections of seven lines each. So the markers sit at indexes 0, 7, 14, 21,
    // 28 and 35, which is where the next check reads them.
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), c.first8);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), c.last3);
    const std::vector<std::string> markers = {lines[0], lines[7], lines[14], lines[21], lines[28], lines[35]};
    EXPECT_EQ(markers, (std::vector<std::string>{"##4.", "##5.", "##6.", "##7.", "##8.1", "##8.2"}));
    // The ruler line at index 2 is 80 characters wide in every language.
    EXPECT_EQ(lines[2].size(), 80u);
  }
  // Index 22 is the line right after the "##7." marker at index 21; it is only checked for German.
  LineSink german("x.mac");
  BUILDMAC(german, Language::German);
  EXPECT_EQ(linesOf(german)[22], "$ Nichtlinearit\xE4ten");
}

}  // namespace
}  // namespace kalviro
