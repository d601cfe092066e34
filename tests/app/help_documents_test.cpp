// The help documents that come with the program: every topic the program
// can open has its place in the English and the German document, their
// links lead somewhere, and F1 shows the place in the help window.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextBlock>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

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
#include "export/plot/plot_kinds.h"
#include "external_runs/control_data_dialog.h"
#include "external_runs/control_data_labels.h"
#include "matrix_tool/qt/matrix_commands.h"
#include "matrix_tool/qt/triangularisation_dialog.h"
#include "platform/scripted_interaction.h"
#include "support/drawing_files.h"
#include "support/placed_element.h"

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

}  // namespace
}  // namespace kalviro
