/*
 * Writes the files a new macro starts from into a LineSink. BUILDTXT copies the fixed description
 * lines in order. BUILDMAC walks the six model sections and writes, for each one, its marker, a
 * title comment, the ruler, a blank comment, the invitation, another blank comment and a closing
 * "##". The language only picks between each section's German and English texts.
 */
#include "element_data/macros/macro_templates.h"

#include <string_view>

namespace kalviro {

namespace {

// The marker is written as a plain line; the four texts go through sink.comment, which puts them
// after their "$".
struct ModelSection {
  std::string_view marker;
  std::string_view germanTitle;
  std::string_view germanInvitation;
  std::string_view englishTitle;
  std::string_view englishInvitation;
};

// Comment texts after their "$".
constexpr ModelSection kModelSections[] = {
    {"##4.", " Einspeisungsdaten", " Hier Einspeisungsdaten einf\xFCgen", " Fixed Frequency Source Data",
     " Insert data of fixed frequency sources here"},
    {"##5.", " Maschinendaten", " Hier Maschinendaten einf\xFCgen", " Machine Data", " Insert machine data here"},
    {"##6.", " Netzdaten", " Hier Netzdaten einf\xFCgen", " Network Data", " Insert network data here"},
    {"##7.", " Nichtlinearit\xE4ten", " Hier Daten von Nichtlinearit\xE4ten einf\xFCgen", " Non-linearities",
     " Insert data of non-linearities here"},
    {"##8.1", " Regler im Lastfluss", " Hier Daten f\xFCr Regler im Lastfluss einf\xFCgen",
     " Controller in Loadflow", " Insert data of controller in loadflow here"},
    {"##8.2", " Reglerdaten", " Hier Daten f\xFCr Regler in der Integration einf\xFCgen", " Controller Data",
     " Insert data of controller in integration here"},
};

// Written line for line whatever the interface language, so both language blocks always end up in
// the file.
constexpr std::string_view kDescriptionTemplate[] = {
    "[Nodes]",
    "[Branches]",
    "[Machines]",
    "[Variables]",
    "NAME1=N1",
    "NAME2=N2",
    "NAME3=B1",
    "PARAM1=P1",
    "[Language=0]",
    "TITLE=VASTRON-Macro",
    "CARDNAME1=General",
    "NAME1=Node 1",
    "NAME2=Node 2",
    "NAME3=Branch",
    "PARAM1=Parameter 1",
    "CARDNAME2=",
    "CARDNAME3=",
    "CARDNAME4=",
    "CARDNAME5=",
    "[Language=1]",
    "TITLE=VASTRON-Macro",
    "CARDNAME1=Allgemein",
    "NAME1=Knoten 1",
    "NAME2=Knoten 2",
    "NAME3=Zweig",
    "PARAM1=Parameter 1",
    "CARDNAME2=",
    "CARDNAME3=",
    "CARDNAME4=",
    "CARDNAME5=",
    "[End]",
};

}  // namespace

void BUILDTXT(LineSink& sink) {
  for (std::string_view line : kDescriptionTemplate) sink.line(line);
}

void BUILDMAC(LineSink& sink, Language language) {
  // Only Language::German picks the German texts; every other language gets the English ones.
  const bool german = language == Language::German;
  for (const ModelSection& s : kModelSections) {
    sink.line(s.marker);
    sink.comment(german ? s.germanTitle : s.englishTitle);
    sink.ruler();
    sink.comment("");
    sink.comment(german ? s.germanInvitation : s.englishInvitation);
    sink.comment("");
    // Each section takes seven sink calls, so the six sections come to 42.
    sink.line("##");
  }
}

}  // namespace kalviro
