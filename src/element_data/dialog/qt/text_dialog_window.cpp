/*
 * Shows and edits a TextDialogState in place. The constructor fills the widgets from the state,
 * and take copies the valid widget values back on OK or on the close box. Every change to the text
 * box is checked at once by textElementBytes, and an edit that fails is undone, so accepted_ is
 * the text a refused edit returns to. closeEvent sets closeBox_ around QDialog's own handling so
 * that reject can store for the close box and not for Cancel or Escape; closing() reports which
 * one ended the run.
 */
#include "element_data/dialog/qt/text_dialog_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "editor/qt/small_dialog.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

QString text(std::string_view bytes) { return cp1252ToQString(bytes); }

// The state's text for the box: line breaks as the box keeps them.
QString shownText(const std::string& bytes) {
  std::string lines;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A CR followed by LF is dropped and a lone CR becomes LF, so "A\r\nB\rC" shows as "A\nB\nC".
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    lines.push_back(bytes[i] == '\r' ? '\n' : bytes[i]);
  }
  return cp1252ToQString(lines);
}

}  // namespace

std::optional<std::string> textElementBytes(const QString& typed) {
  QString withBreaks = typed;
  // Any paragraph separator becomes LF first, so each break is then stored as CR LF. For example,
  // "AB", a break and "C" become the five bytes "AB\r\nC".
  withBreaks.replace(QChar(QChar::ParagraphSeparator), QChar('\n'));
  withBreaks.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  const Cp1252Result r = qStringToCp1252(withBreaks);
  // storedTextLength measures the converted bytes after each line break has grown to two bytes.
  if (!r || storedTextLength(*r) > kTextElementMaxText) return std::nullopt;
  return *r;
}

TextDialogWindow::TextDialogWindow(TextDialogState& state, const TextDialogTexts& texts, std::function<void()> help,
                                   QWidget* parent)
    : QDialog(parent), state_(state), help_(std::move(help)) {
  setWindowTitle(text(texts.caption));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  grid->addWidget(new QLabel(text(texts.text), this), 0, 0, Qt::AlignTop);
  text_ = new QPlainTextEdit(this);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setFrameShape(QFrame::NoFrame);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setTabChangesFocus(true);
  const QFontMetrics fixed(text_->font());
  // Sized to 19 average characters by 4 lines of the fixed font, plus the document margin on both
  // sides and 4 pixels, with no scroll bars, frame or wrapping.
  text_->setFixedSize(19 * fixed.averageCharWidth() + 2 * static_cast<int>(text_->document()->documentMargin()) + 4,
                      4 * fixed.lineSpacing() + 2 * static_cast<int>(text_->document()->documentMargin()) + 4);
  text_->setPlainText(shownText(state.text));
  // accepted_ starts from the box's own text, so an undone edit restores the shown form with LF
  // breaks.
  accepted_ = text_->toPlainText();
  connect(text_, &QPlainTextEdit::textChanged, this, &TextDialogWindow::textChanged);
  grid->addWidget(text_, 0, 1, Qt::AlignLeft);

  grid->addWidget(new QLabel(text(texts.size), this), 1, 0);
  auto* sizeRow = new QHBoxLayout;
  size_ = new QLineEdit(QString::number(state.size), this);
  size_->setMaxLength(2);
  // The two-character limit and the 1–99 validator keep the box to sizes take will accept; take
  // checks the range again.
  size_->setValidator(new QIntValidator(1, 99, size_));
  size_->setFixedWidth(4 * fontMetrics().averageCharWidth() + 8);
  sizeRow->addWidget(size_);
  sizeRow->addWidget(new QLabel(QStringLiteral("pt"), this));
  sizeRow->addStretch();
  grid->addLayout(sizeRow, 1, 1);

  grid->setRowMinimumHeight(2, fontMetrics().height());
  grid->addWidget(new QLabel(text(texts.alignment), this), 3, 0);
  auto* alignRow = new QHBoxLayout;
  alignment_ = new QButtonGroup(this);
  const std::pair<TextAlignment, const char*> buttons[] = {
      {TextAlignment::Left, "L"}, {TextAlignment::Centre, "C"}, {TextAlignment::Right, "R"}};
  for (const auto& [which, caption] : buttons) {
    auto* b = new QRadioButton(QString::fromLatin1(caption), this);
    // The button ids are the TextAlignment values, so take can cast checkedId back.
    alignment_->addButton(b, static_cast<int>(which));
    b->setChecked(which == state.alignment);
    alignRow->addWidget(b);
  }
  alignRow->addStretch();
  grid->addLayout(alignRow, 3, 1);

  grid->setRowMinimumHeight(4, fontMetrics().height());
  border_ = new QCheckBox(text(texts.border), this);
  border_->setChecked(state.border);
  grid->addWidget(border_, 5, 0, 1, 2);

  layout->addSpacing(fontMetrics().height() / 2);
  const DialogButtons row = addButtonRow(*this, *layout, text(texts.cancel));
  ok_ = row.ok;
  cancel_ = row.cancel;
  ok_->setAutoDefault(false);
  ok_->setDefault(true);
  auto* hint = new QLabel(text(texts.help), this);
  hint->setAlignment(Qt::AlignCenter);
  layout->addWidget(hint);

  onHelpKey(*this, [this] {
    if (help_) help_();
  });
}

void TextDialogWindow::textChanged() {
  const QString now = text_->toPlainText();
  // The text is accepted as soon as it converts within the limit.
  if (textElementBytes(now)) {
    accepted_ = now;
    return;
  }
  // Too long, or a character the drawing cannot keep: the text as it was.
  const int cursor = text_->textCursor().position();
  // Signals are blocked so that restoring the text does not run textChanged again.
  const QSignalBlocker quiet(text_);
  text_->setPlainText(accepted_);
  QTextCursor c = text_->textCursor();
  // The cursor goes back one place and is kept between 0 and the restored text's length: at
  // position 75 with a 74-character accepted text, it lands at 74.
  c.setPosition(std::min(std::max(cursor - 1, 0), static_cast<int>(accepted_.size())));
  text_->setTextCursor(c);
}

void TextDialogWindow::take() {
  // Each value goes into the state only when valid. An unconvertible text, a size outside 1 to 99
  // or no checked alignment leaves the state's value as it was.
  if (const auto bytes = textElementBytes(text_->toPlainText())) state_.text = *bytes;
  bool ok = false;
  const int size = size_->text().toInt(&ok);
  if (ok && size >= 1 && size <= 99) state_.size = size;
  const int checked = alignment_->checkedId();
  // checkedId is −1 when no button is checked.
  if (checked >= 0) state_.alignment = static_cast<TextAlignment>(checked);
  state_.border = border_->isChecked();
}

void TextDialogWindow::accept() {
  take();
  closing_ = DialogClose::Ok;
  QDialog::accept();
}

void TextDialogWindow::closeEvent(QCloseEvent* event) {
  closeBox_ = true;
  QDialog::closeEvent(event);
  closeBox_ = false;
}

void TextDialogWindow::reject() {
  // The window's close box stores like OK; Cancel and Escape do not.
  if (closeBox_) {
    take();
    closing_ = DialogClose::CloseBox;
  } else {
    closing_ = DialogClose::Cancel;
  }
  QDialog::reject();
}

DialogClose QtTextDialogView::run(TextDialogState& state, const TextDialogTexts& texts) {
  // The state is edited in place by take, and closing() tells the caller whether it was.
  TextDialogWindow window(state, texts, help_, parent_);
  window.exec();
  return window.closing();
}

}  // namespace kalviro
