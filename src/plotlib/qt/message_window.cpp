/*
 * A read-only, unwrapped, monospaced text window that collects lines. Each append cuts trailing
 * blanks, decodes the line from Windows-1252 and adds it. If the user has closed the window, the
 * append shows it again.
 */
#include "plotlib/qt/message_window.h"

#include <QFontDatabase>
#include <QVBoxLayout>

#include "text/cp1252.h"
#include "text/fixed_text.h"

namespace kalviro {

PlotMessageWindow::PlotMessageWindow(bool german, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(new QPlainTextEdit(this)) {
  // Showing the window for a new line never takes the focus from the window the user is working
  // in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(german ? QStringLiteral("Grafik-Meldungen") : QStringLiteral("Graphic messages"));
  view_->setReadOnly(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setFont(QFont(QStringLiteral("Liberation Mono")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  resize(640, 240);
}

void PlotMessageWindow::append(std::string_view line) {
  view_->appendPlainText(QString::fromStdU16String(cp1252ToUtf16(trimRight(line))));
  if (!isVisible()) show();
}

}  // namespace kalviro
