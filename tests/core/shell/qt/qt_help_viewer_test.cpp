/*
 * Tests for QtHelpViewer, run against an HTML help file written into a temporary folder for each
 * test. The file holds an external link, a relative link to a second page and a numbered anchor
 * 1102 between two long runs of filler, so scroll positions can be compared. The viewer creates
 * its window only on the first document it shows; a missing file or a folder leaves it without
 * one. Tests check the source URL, the scroll position, link handling and the find field's
 * wrap-around search.
 */
#include "core/shell/qt/qt_help_viewer.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// dir is declared before viewer, so the viewer is destroyed before the temporary folder is
// removed.
class QtHelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = dir.path() / "KALVRO_E.html";
    std::ofstream html(doc);
    html << "<html><head><title>KALVIRO Help</title></head><body>"
         << "<p><a href=\"#1102\">Menus</a> <a href=\"https://example.invalid/\">Web</a>"
         << " <a href=\"second.html\">Second</a></p>";
    // Two hundred filler paragraphs push the anchor well below the first screen.
    for (int i = 0; i < 200; ++i) html << "<p>Filler line " << i << "</p>";
    html << "<p><a name=\"1102\"></a>Menus and accelerators</p>";
    for (int i = 0; i < 200; ++i) html << "<p>More filler " << i << "</p>";
    html << "<p>Load flow results</p></body></html>";
    html.close();
    std::ofstream(dir.path() / "second.html") << "<html><body><p>Second page</p></body></html>";
  }

  // Builds the file URL the browser reports as its source, with an optional fragment.
  QUrl docUrl(const QString& fragment = QString()) const {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(doc.string()));
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
  }

  TempDir dir;
  fs::path doc;
  QtHelpViewer viewer;
};

TEST_F(QtHelpViewerTest, ContentsShowTheDocumentInItsOwnWindow) {
  // No window exists until something is shown.
  EXPECT_EQ(viewer.window(), nullptr);
  ASSERT_TRUE(viewer.showContents(doc));
  ASSERT_NE(viewer.window(), nullptr);
  EXPECT_TRUE(viewer.window()->isVisible());
  EXPECT_EQ(viewer.browser()->source(), docUrl());
  EXPECT_EQ(viewer.window()->windowTitle(), QStringLiteral("KALVIRO Help"));
  EXPECT_TRUE(viewer.browser()->toPlainText().contains(QStringLiteral("Menus and accelerators")));
}

TEST_F(QtHelpViewerTest, TopicScrollsToItsNumberedAnchor) {
  ASSERT_TRUE(viewer.showContents(doc));
  // A small window keeps the document taller than the view, so scrolling is measurable.
  viewer.window()->resize(600, 300);
  const int top = viewer.browser()->verticalScrollBar()->value();
  ASSERT_TRUE(viewer.showTopic(doc, 1102));
  EXPECT_EQ(viewer.browser()->source(), docUrl(QStringLiteral("1102")));
  const int atTopic = viewer.browser()->verticalScrollBar()->value();
  EXPECT_GT(atTopic, top);

  // The reader scrolls on; the same topic and the contents find their place again.
  viewer.browser()->verticalScrollBar()->setValue(atTopic + 100);
  ASSERT_TRUE(viewer.showTopic(doc, 1102));
  // Showing the same topic again scrolls back to the anchor although the source is unchanged.
  EXPECT_EQ(viewer.browser()->verticalScrollBar()->value(), atTopic);
  ASSERT_TRUE(viewer.showContents(doc));
  EXPECT_EQ(viewer.browser()->source(), docUrl());
  EXPECT_EQ(viewer.browser()->verticalScrollBar()->value(), top);
}

TEST_F(QtHelpViewerTest, LinksStayInsideTheHelp) {
  ASSERT_TRUE(viewer.showContents(doc));
  // External URLs and missing files are ignored, and the browser stays on the help document.
  emit viewer.browser()->anchorClicked(QUrl(QStringLiteral("https://example.invalid/")));
  EXPECT_EQ(viewer.browser()->source(), docUrl());
  emit viewer.browser()->anchorClicked(QUrl(QStringLiteral("missing.html")));
  EXPECT_EQ(viewer.browser()->source(), docUrl());
  emit viewer.browser()->anchorClicked(QUrl(QStringLiteral("second.html")));
  // A relative link is resolved against the help document's folder.
  EXPECT_EQ(viewer.browser()->source(), QUrl::fromLocalFile(QString::fromStdString((dir.path() / "second.html").string())));
}

TEST_F(QtHelpViewerTest, SearchOffersTheFindFieldAndFindsWrappingAround) {
  ASSERT_TRUE(viewer.search(doc));
  EXPECT_TRUE(viewer.window()->isVisible());
  // Search focuses the find field.
  EXPECT_EQ(viewer.window()->focusWidget(), viewer.findField());

  EXPECT_TRUE(viewer.findNext(QStringLiteral("Load flow")));
  EXPECT_EQ(viewer.browser()->textCursor().selectedText(), QStringLiteral("Load flow"));
  // Past the last place the search starts again from the top.
  EXPECT_TRUE(viewer.findNext(QStringLiteral("Load flow")));
  EXPECT_EQ(viewer.browser()->textCursor().selectedText(), QStringLiteral("Load flow"));
  EXPECT_FALSE(viewer.findNext(QStringLiteral("not in the help")));
}

TEST_F(QtHelpViewerTest, MissingDocumentIsNotShown) {
  EXPECT_FALSE(viewer.showContents(dir.path() / "KALVRO_G.html"));
  EXPECT_FALSE(viewer.showTopic(dir.path() / "KALVRO_G.html", 3));
  EXPECT_FALSE(viewer.search(dir.path() / "KALVRO_G.html"));
  // A folder is refused just as a missing file is.
  EXPECT_FALSE(viewer.showContents(dir.path()));  // a folder
  EXPECT_EQ(viewer.window(), nullptr);
  // Without a shown document, help on help also reports false.
  EXPECT_FALSE(viewer.helpOnHelp());
}

}  // namespace
}  // namespace kalviro
