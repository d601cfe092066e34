#pragma once
// HelpService in a window of our own: a QTextBrowser showing the HTML help
// document, with a find field.  Links inside the document are followed;
// links leaving it (web addresses, mail) are not handed to any outside
// program.

#include <QLineEdit>
#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

#include "core/settings/ui_texts.h"
#include "platform/help_service.h"

namespace kalviro {

class QtHelpViewer : public HelpService {
 public:
  // `owner`: the window the help window belongs to (it stays a window of its
  // own); `language` chooses the words of the find field.
  explicit QtHelpViewer(QWidget* owner = nullptr, Language language = Language::English);
  ~QtHelpViewer() override;
  QtHelpViewer(const QtHelpViewer&) = delete;
  QtHelpViewer& operator=(const QtHelpViewer&) = delete;

  bool showContents(const std::filesystem::path& helpFile) override;
  bool showTopic(const std::filesystem::path& helpFile, int topic) override;
  bool search(const std::filesystem::path& helpFile) override;
  // There is no separate help program on this platform.
  bool helpOnHelp() override { return false; }

  // The parts of the window, for tests; null until something was shown.
  QWidget* window() const { return window_; }
  QTextBrowser* browser() const { return browser_; }
  QLineEdit* findField() const { return find_; }

  // Selects the next place of `text` after the current selection, wrapping
  // at the end of the document; false when the document does not hold it.
  bool findNext(const QString& text);

 private:
  bool show(const std::filesystem::path& helpFile, const QString& anchor);
  void ensureWindow();
  void followLink(const QUrl& link);

  QPointer<QWidget> owner_;
  Language language_;
  QPointer<QWidget> window_;
  QPointer<QTextBrowser> browser_;
  QPointer<QLineEdit> find_;
};

}  // namespace kalviro
