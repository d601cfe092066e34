// The help documents that come with the program: every topic the program
// can open has its place in the English and the German document, their
// links lead somewhere, F1 shows the place in the help window, and what the
// help says a field means is what the program does with it.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextBlock>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "core/files/line_sink.h"
#include "core/model/field_labels.h"
#include "core/shell/help.h"
#include "core/shell/qt/qt_help_viewer.h"
#include "element_data/dialog/dialog_aids.h"
#include "element_data/dialog/page_plan.h"
#include "element_data/dialog/text_dialog.h"
#include "element_data/library/library_controller.h"
#include "element_data/macros/macro_dialog_texts.h"
#include "element_data/macros/macro_files.h"
#include "element_data/results/meter_dialog.h"
#include "elements/element_kinds.h"
#include "elements/label_pages.h"
#include "elements/transformers/transformer_labels.h"
#include "export/common/export_run.h"
#include "export/network_file/transformer_cards.h"
#include "export/plot/plot_kinds.h"
#include "external_runs/control_data_dialog.h"
#include "external_runs/control_data_labels.h"
#include "matrix_tool/qt/matrix_commands.h"
#include "matrix_tool/qt/triangularisation_dialog.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/placed_element.h"
#include "text/cp1252.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

const fs::path kHelpFolder = fs::path(KALVIRO_TEST_DATA_DIR) / ".." / ".." / "help";

// Every topic F1 can ask for: the sheets of each kind's data dialog as its
// page plan lays them out at most (reliability data on, no fault placed
// elsewhere), the other dialogs' topics and the control data's pages.
std::set<int> topicsTheProgramOpens() {
  AppState s;
  ScriptedInteraction ui;
  LabelRoutines routines = elementLabelRoutines();
  routines.bySlot[CONTROL_DATA_SLOT] = controlDataLabelRoutine();
  INITTEXT(s.labels, routines, Language::English, ui);
  s.options.inputReliabilityData = 1;

  std::set<int> topics;
  for (std::int32_t type : {GEN, TRF, BUS, LIN, LOD, NET, BRK, MOT, WDL, PRB, SER, TR3}) {
    const std::int32_t h = testing_support::placeElement(s, type, {300, 300});
    const DialogPlan plan = type == TR3 ? planThreeWindingDialog(s, h, {}) : planDataDialog(s, h, {});
    EXPECT_GT(plan.sheetCount(), 0) << type;
    for (int sheet = 1; sheet <= plan.sheetCount(); ++sheet)
      topics.insert(dataHelpTopic(type, plan.elementPages, sheet));
  }
  for (int sheet = 1; sheet <= kMacroPages; ++sheet) topics.insert(dataHelpTopic(MAC, kMacroPages, sheet));
  for (ControlSheetKind kind : {CONTROL_SHEET_SIMULATION, CONTROL_SHEET_RIMO}) {
    const ControlDataSheet sheet(s, kind, 0, 0, 0);
    EXPECT_GT(sheet.pageCount(), 0);
    for (int page = 1; page <= sheet.pageCount(); ++page) topics.insert(sheet.helpTopic(page));
  }
  topics.insert({kTextHelpTopic, kMacroFilesHelpTopic, kMeterHelpTopic, kLibraryHelpTopic, plot::kHelpCaption,
                 plot::kHelpTimeCurves, plot::kHelpTimeCurveOptions, plot::kHelpLocus, plot::kHelpLocusOptions,
                 kAdmittanceMatrixHelpTopic, kTriangularisationHelpTopic});
  return topics;
}

// The anchors a document declares and the places its links point to.
struct Places {
  std::set<std::string> anchors;
  std::set<std::string> links;
};

Places placesOf(const std::string& html) {
  Places p;
  static const std::regex anchor(R"re(<a\s+name="([^"]+)")re");
  static const std::regex link(R"re(href="#([^"]+)")re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), anchor); it != std::sregex_iterator(); ++it)
    p.anchors.insert((*it)[1]);
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
    p.links.insert((*it)[1]);
  return p;
}

TEST(HelpDocuments, EveryTopicTheProgramOpensHasItsPlaceInBothLanguages) {
  const std::set<int> topics = topicsTheProgramOpens();
  // The element kinds' first sheets, the control data and the tools at least.
  for (int topic : {10, 17, 20, 26, 30, 40, 46, 60, 80, 90, 100, 101, 120, 130, 134, 140, 147, 150, 160, 70, 72, 75,
                    76, 171, 175, 1210, 1215, 2000})
    EXPECT_EQ(topics.count(topic), 1u) << topic;

  for (const char* document : {"KALVRO_E.html", "KALVRO_G.html"}) {
    SCOPED_TRACE(document);
    const std::string html = testing_support::readBytes(kHelpFolder / document);
    ASSERT_FALSE(html.empty());
    const Places places = placesOf(html);
    for (int topic : topics) EXPECT_EQ(places.anchors.count(std::to_string(topic)), 1u) << "topic " << topic;
    for (const std::string& link : places.links) EXPECT_EQ(places.anchors.count(link), 1u) << "link #" << link;
    EXPECT_EQ(places.anchors.count("contents"), 1u);
  }
}

TEST(HelpDocuments, F1ShowsTheTopicsPlaceInTheHelpWindow) {
  for (const auto& [document, heading] : {std::pair{"KALVRO_E.html", "Network feeder: operating data"},
                                          std::pair{"KALVRO_G.html", "Einspeisung: Betriebsdaten"}}) {
    SCOPED_TRACE(document);
    QtHelpViewer viewer;
    ASSERT_TRUE(viewer.showTopic(kHelpFolder / document, 60));
    QTextBrowser* browser = viewer.browser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().fragment(), "60");
    EXPECT_GT(browser->verticalScrollBar()->value(), 0);
    // The first line in view is the topic's heading.
    const QTextBlock top = browser->cursorForPosition(QPoint(4, 4)).block();
    EXPECT_EQ(top.text().toStdString(), heading);
  }
}

// The rows of the field table of topic `topic`: the first cell and the rest
// of each row, tags left in.
std::vector<std::pair<std::string, std::string>> fieldRowsOf(const std::string& html, int topic) {
  const std::string anchor = "<a name=\"" + std::to_string(topic) + "\"";
  const std::size_t begin = html.find(anchor);
  if (begin == std::string::npos) return {};
  const std::size_t end = html.find("<h2", begin);
  const std::string section = html.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  static const std::regex row(R"re(<tr><td>(.*?)</td><td>(.*?)</td></tr>)re");
  std::vector<std::pair<std::string, std::string>> rows;
  for (auto it = std::sregex_iterator(section.begin(), section.end(), row); it != std::sregex_iterator(); ++it)
    rows.emplace_back((*it)[1], (*it)[2]);
  return rows;
}

std::string withoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// The help explains the two-winding transformer's vector group with an
// example whose winding 1 is not the high-voltage winding, and says which
// winding the delta is; the network file the program writes for that
// example must put the delta's earth resistance on that winding's node.
// Reading the letters as "winding 1 first" would name the other winding.
TEST(HelpDocuments, VectorGroupExampleIsWhatTheProgramWrites) {
  const struct {
    const char* document;
    Language language;
    const char* example;
  } cases[] = {
      {"KALVRO_E.html", Language::English,
       R"re(winding 1 at (\d+) kV, winding 2 at (\d+) kV, vector group "(\w\w)", classification figure "(\d\d)": the delta is the (\d+) kV winding)re"},
      {"KALVRO_G.html", Language::German,
       R"re(Wicklung 1 mit (\d+) kV, Wicklung 2 mit (\d+) kV, Schaltgruppe "(\w\w)", Kennzahl "(\d\d)": das Dreieck ist die (\d+)-kV-Wicklung)re"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    // The row of the vector group on the first page, found by the label the
    // dialog shows.
    FieldLabelTable labels;
    int pages = 0;
    TXTRF(labels, 1, pages, c.language);
    const std::string label = withoutBlanks(cp1252ToUtf8(labels.line(1, label_line::kMidcode).trimmed()));
    const std::string html = testing_support::readBytes(kHelpFolder / c.document);
    std::string meaning;
    for (const auto& [field, text] : fieldRowsOf(html, dataHelpTopic(TRF, kTrfPages, 1)))
      if (withoutBlanks(field) == label) meaning = text;
    ASSERT_FALSE(meaning.empty()) << "no row for " << label;

    std::smatch m;
    ASSERT_TRUE(std::regex_search(meaning, m, std::regex(c.example))) << meaning;
    const std::string u1 = m[1], u2 = m[2], group = m[3], clock = m[4], delta = m[5];
    ASSERT_GT(std::stof(u2), std::stof(u1)) << "the example must tell the high-voltage winding from winding 1";
    ASSERT_TRUE(delta == u1 || delta == u2) << delta;

    AppState s;
    ScriptedInteraction ui;
    LineSink sink{"unused"};
    DeckWriter writer{s, ui, sink, "VASTRON simulation"};
    ExportRun run{s, ui, writer, SIM_FILES_ONLY, KIND_DYNAMIC, 0};
    ElementTable& t = s.doc.table;
    const std::int32_t h = t.appendElement(TRF, kTrfPages);
    t.curRow = h;
    t.name(h, 1) = Name8::truncated("W1");
    t.name(h, 3) = Name8::truncated("T1");
    t.midcode(h) = Code2::truncated(group);
    t.name(h + 1, 1) = Name8::truncated("W2");
    t.midcode(h + 1) = Code2::truncated(clock);
    for (int w = 0; w < 2; ++w) {
      const std::string& u = w == 0 ? u1 : u2;
      t.param(h + w, 1) = Param6::truncated(u + ".");
      t.param(h + w, 2) = Param6::truncated(u + ".");
    }
    t.param(h, 3) = Param6::truncated("10.");
    t.param(h, 4) = Param6::truncated("1.");
    t.param(h, 5) = Param6::truncated("6.");
    ASSERT_TRUE(twoWindingTransformerCards(run, {}));

    // The delta winding's node gets the earth resistance card "R".
    std::vector<std::string> earthed;
    for (std::string_view line : sink.lines())
      if (line.starts_with("R")) earthed.emplace_back(trimRight(line.substr(1, 8)));
    EXPECT_EQ(earthed, std::vector<std::string>{delta == u1 ? "W1" : "W2"});
  }
}

}  // namespace
}  // namespace kalviro
