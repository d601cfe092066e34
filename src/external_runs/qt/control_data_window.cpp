/*
 * Builds the control data dialog from a ControlDataSheet and keeps the two in step. The
 * constructor adds one tab per page through buildPage, and each edit box writes its Windows-1252
 * bytes back into the sheet as the user types. field and label look the widgets up again by page
 * and line. The per-page vectors are sized before any page is built and are indexed by line number
 * from 1, so slot 0 stays null. QtControlDataView::run builds a window over the sheet and reports
 * whether the user accepted it.
 */
#include "external_runs/qt/control_data_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "editor/qt/small_dialog.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

constexpr int kBoxChars = 9;
constexpr int kTabStopChars = 12;
constexpr double kRowPitch = 1.25;

// Trailing blanks are cut before conversion, so a stored text padded to its full width shows
// without them.
QString shown(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }

}  // namespace

ControlDataWindow::ControlDataWindow(ControlDataSheet& sheet, const UiTexts& texts, std::function<void(int topic)> help,
                                     QWidget* parent)
    : QDialog(parent), sheet_(sheet) {
  setWindowTitle(cp1252ToQString(sheet.caption()));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  // These are sized first because buildPage writes into the slot of its own page; page p lives at
  // index p - 1.
  fields_.resize(static_cast<std::size_t>(sheet.pageCount()));
  labels_.resize(static_cast<std::size_t>(sheet.pageCount()));
  for (int page = 1; page <= sheet.pageCount(); ++page)
    tabs_->addTab(buildPage(page), cp1252ToQString(sheet.pageTitle(page)));
  // openingPage is used here as a zero-based tab index, while pages elsewhere count from 1;
  // showEvent adds 1 for the same reason.
  tabs_->setCurrentIndex(sheet.openingPage());
  layout->addWidget(tabs_);
  const DialogButtons buttons = addButtonRow(*this, *layout, cp1252ToQString(trimRight(texts.common(1))));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  auto* hint = new QLabel(cp1252ToQString(trimRight(texts.common(7))), this);
  hint->setAlignment(Qt::AlignCenter);
  layout->addWidget(hint);
  // F1 asks the sheet for the topic of the tab shown, and tab index 0 is page 1. Nothing happens
  // when no help function was given.
  onHelpKey(*this, [this, help = std::move(help)] {
    if (help) help(sheet_.helpTopic(tabs_->currentIndex() + 1));
  });
}

QWidget* ControlDataWindow::buildPage(int page) {
  auto* widget = new QWidget(tabs_);
  widget->setAutoFillBackground(true);
  widget->setBackgroundRole(QPalette::Button);
  auto* grid = new QGridLayout(widget);
  const int charWidth = fontMetrics().averageCharWidth();
  // Each row is 1.25 font heights; a 16-pixel font gives lround(20.0) = 20 pixels.
  const int rowHeight = static_cast<int>(std::lround(kRowPitch * fontMetrics().height()));
  grid->setColumnMinimumWidth(0, kTabStopChars * charWidth);
  // The labels begin at the tab stop; a wider page widens only their column.
  grid->setColumnStretch(1, 1);
  grid->setVerticalSpacing(0);
  auto& fields = fields_[static_cast<std::size_t>(page - 1)];
  auto& labels = labels_[static_cast<std::size_t>(page - 1)];
  // There are kControlLines + 1 slots so that line numbers index the vectors directly. Lines
  // without a box or a heading keep null, and field and label then return it.
  fields.assign(kControlLines + 1, nullptr);
  labels.assign(kControlLines + 1, nullptr);
  const int highlighted = sheet_.highlightedLine(page);
  int row = 0;
  for (int line = 1; line <= kControlLines; ++line) {
    const bool box = sheet_.fieldShown(page, line);
    const bool heading = sheet_.isHeading(page, line);
    if (!box && !heading) continue;
    grid->setRowMinimumHeight(row, rowHeight);
    if (box) {
      auto* edit = new QLineEdit(widget);
      // The box accepts no more characters than the line's stored width.
      edit->setMaxLength(static_cast<int>(ControlDataSheet::width(line)));
      // The width is nine average characters plus 8 pixels; 7-pixel characters give 71 pixels.
      edit->setFixedWidth(kBoxChars * charWidth + 8);
      edit->setText(shown(sheet_.text(page, line)));
      // textEdited fires on user edits only, not on setText, so restoring the old text inside the
      // handler does not call the handler again.
      connect(edit, &QLineEdit::textEdited, this, [this, edit, page, line](const QString& text) {
        const Cp1252Result bytes = qStringToCp1252(text);
        if (!bytes) {
          // No Windows-1252 form: the text as it was.
          edit->setText(shown(sheet_.text(page, line)));
          return;
        }
        sheet_.setText(page, line, bytes.value());
      });
      // Only the sheet's highlighted line is coloured: a lightened highlight colour when the sheet
      // reports a name or flag, and yellow otherwise.
      if (line == highlighted) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, sheet_.highlightIsNameOrFlag() ? palette.color(QPalette::Highlight).lighter(170)
                                                                        : QColor(Qt::yellow));
        edit->setPalette(palette);
      }
      grid->addWidget(edit, row, 0, Qt::AlignLeft);
      fields[static_cast<std::size_t>(line)] = edit;
    }
    // Every shown row gets a label, headings included, with one blank appended after the trimmed
    // text.
    auto* text = new QLabel(cp1252ToQString(std::string(trimRight(sheet_.label(page, line))) + " "), widget);
    // A heading sits a little lower, between its neighbours.
    if (heading) text->setContentsMargins(0, static_cast<int>(0.39 * rowHeight), 0, 0);
    grid->addWidget(text, row, 1);
    labels[static_cast<std::size_t>(line)] = text;
    ++row;
  }
  // The stretch row after the last row keeps all rows packed at the top of the page.
  grid->setRowStretch(row, 1);
  return widget;
}

QLineEdit* ControlDataWindow::field(int page, int line) const {
  // A page or line out of range gives null instead of indexing past the vectors.
  if (page < 1 || page > sheet_.pageCount() || line < 1 || line > kControlLines) return nullptr;
  return fields_[static_cast<std::size_t>(page - 1)][static_cast<std::size_t>(line)];
}

QLabel* ControlDataWindow::label(int page, int line) const {
  if (page < 1 || page > sheet_.pageCount() || line < 1 || line > kControlLines) return nullptr;
  return labels_[static_cast<std::size_t>(page - 1)][static_cast<std::size_t>(line)];
}

void ControlDataWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const int page = sheet_.openingPage() + 1;
  // field returns null when the highlighted line has no box, and then nothing takes the focus.
  if (QLineEdit* edit = field(page, sheet_.highlightedLine(page))) {
    edit->setFocus();
    edit->selectAll();
  }
}

// exec blocks until the dialog closes; only OK (Accepted) gives true, and any other ending gives
// false.
bool QtControlDataView::run(ControlDataSheet& sheet) {
  ControlDataWindow window(sheet, texts_, help_, parent_);
  return window.exec() == QDialog::Accepted;
}

}  // namespace kalviro
