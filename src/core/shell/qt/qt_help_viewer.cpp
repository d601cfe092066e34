/*
 * Shows the HTML help file in a window that is built on the first successful show and reused
 * afterwards. Every public entry goes through show, which first checks that the file exists and
 * can be read, then sets the browser's source to a local file URL whose fragment is the anchor and
 * scrolls there or to the top. Topics are anchors named by their number. Links are resolved
 * against the page shown and followed only to existing local files. search and findNext work on
 * whatever document the browser holds.
 */
#include "core/shell/qt/qt_help_viewer.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace kalviro {
namespace {

// Any language other than German or French gets the English word.
QString findPlaceholder(Language language) {
  switch (language) {
    case Language::German: return QStringLiteral("Suchen");
    case Language::French: return QStringLiteral("Rechercher");
    default: return QStringLiteral("Find");
  }
}

}  // namespace

QtHelpViewer::QtHelpViewer(QWidget* owner, Language language) : owner_(owner), language_(language) {}

// If the owner was destroyed first, it took the window with it; the QPointer is then null, and
// deleting null does nothing.
QtHelpViewer::~QtHelpViewer() { delete window_.data(); }

void QtHelpViewer::ensureWindow() {
  // A null QPointer also covers a window destroyed with its owner: a new one is built.
  if (window_) return;
  // Qt::Window keeps it a top-level window even though it has a parent.
  window_ = new QWidget(owner_, Qt::Window);
  window_->resize(800, 600);
  auto* layout = new QVBoxLayout(window_);
  find_ = new QLineEdit(window_);
  find_->setPlaceholderText(findPlaceholder(language_));
  find_->setClearButtonEnabled(true);
  browser_ = new QTextBrowser(window_);
  // Links are followed here, never handed to a browser or mail program.
  browser_->setOpenLinks(false);
  browser_->setOpenExternalLinks(false);
  layout->addWidget(find_);
  layout->addWidget(browser_);
  // With window_ as the context object, these connections end when the window is destroyed.
  QObject::connect(browser_, &QTextBrowser::anchorClicked, window_, [this](const QUrl& url) { followLink(url); });
  QObject::connect(find_, &QLineEdit::returnPressed, window_, [this] { findNext(find_->text()); });
  QObject::connect(browser_, &QTextBrowser::sourceChanged, window_, [this] {
    const QString title = browser_->documentTitle();
    // A page without a title shows its file name.
    window_->setWindowTitle(title.isEmpty() ? browser_->source().fileName() : title);
  });
}

void QtHelpViewer::followLink(const QUrl& link) {
  // Resolving against the current page makes both "#5" and relative files work; "#5" stays in the
  // same file with fragment 5.
  const QUrl target = browser_->source().resolved(link);
  if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile()) browser_->setSource(target);
}

bool QtHelpViewer::show(const std::filesystem::path& helpFile, const QString& anchor) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(helpFile.string()));
  QFile file(path);
  // The file is opened only to prove it is readable, and no window is built when that fails.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  file.close();

  ensureWindow();
  QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  if (!anchor.isEmpty()) url.setFragment(anchor);
  // The same URL is not loaded again; the scrolling below still runs.
  if (browser_->source() != url) browser_->setSource(url);
  // Also when the same place is asked for again after the reader scrolled on.
  if (anchor.isEmpty()) {
    browser_->verticalScrollBar()->setValue(0);
  } else {
    browser_->scrollToAnchor(anchor);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  return true;
}

bool QtHelpViewer::showContents(const std::filesystem::path& helpFile) { return show(helpFile, QString()); }

bool QtHelpViewer::showTopic(const std::filesystem::path& helpFile, int topic) {
  // Topic 42 becomes the anchor "42".
  return show(helpFile, QString::number(topic));
}

bool QtHelpViewer::search(const std::filesystem::path& helpFile) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(helpFile.string()));
  // Searching again in the document already shown keeps the reader's place.
  const bool sameDocument = browser_ && browser_->source().adjusted(QUrl::RemoveFragment) ==
                                           QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  if (sameDocument) {
    window_->show();
    window_->raise();
    window_->activateWindow();
  } else if (!show(helpFile, QString())) {
    return false;
  }
  find_->setFocus();
  // Selecting the old text lets new typing replace it.
  find_->selectAll();
  return true;
}

bool QtHelpViewer::findNext(const QString& text) {
  // No window yet or nothing to look for: nothing is searched.
  if (!browser_ || text.isEmpty()) return false;
  if (browser_->find(text)) return true;
  // The first search ran forward from the cursor. On a miss the cursor goes to the start for one
  // more search, so a second miss means the text is nowhere.
  QTextCursor cursor = browser_->textCursor();
  cursor.movePosition(QTextCursor::Start);
  browser_->setTextCursor(cursor);
  return browser_->find(text);
}

}  // namespace kalviro
