/*
 * Builds the element data dialog from the controller's sheet layouts and keeps it showing the
 * controller's state. The constructor lays out one page per sheet, in tabs when there are several,
 * then the check box, the buttons and the tool row. buildSheet places each row's box and label by
 * absolute pixel geometry rather than by layouts. Every user action goes to the controller first
 * and then calls sync, which redraws only when the controller's revision differs from shown_. OK,
 * the close box and Cancel reach accept, closeEvent and reject, which record in closing_ how the
 * modal run ended.
 */
#include "element_data/dialog/qt/data_dialog_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "editor/qt/small_dialog.h"
#include "elements/label_width.h"
#include "platform/qt/qt_text_measure.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

constexpr int kTabStop = 12;      // characters from the box to its label
constexpr int kBoxWidth = 9;      // characters of every edit box
// The curve picture's top is counted in these steps: 4 × 1.25 = 5 row lines down.
constexpr double kRowLines = 1.25;

// Trailing padding is cut by trimRight before conversion, so fixed-width controller texts show
// without it.
QString text(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }

// The widget's text as the controller holds it, or nothing when it has no
// Windows-1252 form.
std::optional<std::string> bytesOf(const QString& s) {
  // A text with any character outside Windows-1252 yields nothing, which typed() treats as a
  // refused keystroke.
  const Cp1252Result r = qStringToCp1252(s);
  if (!r) return std::nullopt;
  return *r;
}

}  // namespace

// Only the first occurrence of the row's Greek word is replaced, and a label without that word is
// shown unchanged. Any word other than the two phi forms becomes omega: "phi/phi ratio" with the
// word "phi/phi" gives "φ/φ ratio".
QString shownRowLabel(const SheetRow& row) {
  QString label = cp1252ToQString(row.label);
  if (row.greek.empty()) return label;
  const QString word = QString::fromLatin1(row.greek.data(), static_cast<qsizetype>(row.greek.size()));
  const qsizetype at = label.indexOf(word);
  if (at < 0) return label;
  // phi and omega in the dialog font; "phi/phi" keeps its slash.
  QString greek;
  if (word == QStringLiteral("phi/phi"))
    greek = QStringLiteral("\u03C6/\u03C6");
  else if (word == QStringLiteral("phi"))
    greek = QStringLiteral("\u03C6");
  else
    greek = QStringLiteral("\u03C9");
  return label.replace(at, word.size(), greek);
}

QIcon calculatorIcon() {
  // A small calculator: a grey case, a display and three rows of keys.
  QPixmap pixmap(16, 11);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  p.setBrush(QColor(192, 192, 192));
  // With a one-pixel pen, the outline of a 15 × 10 rectangle covers 16 × 11 pixels, the whole
  // pixmap.
  p.drawRect(0, 0, 15, 10);
  p.setBrush(QColor(0, 128, 0));
  p.drawRect(2, 1, 11, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col) p.drawRect(2 + 3 * col, 5 + 3 * row, 2, 2);
  return QIcon(pixmap);
}

DataDialogWindow::DataDialogWindow(DataDialogController& controller, const UiTexts& texts, DataDialogActions actions,
                                   QWidget* parent)
    : QDialog(parent), controller_(controller), actions_(std::move(actions)) {
  setWindowTitle(text(controller.caption()));
  auto* layout = new QVBoxLayout(this);

  // sheets_ must be sized before buildSheet runs, since buildSheet and every accessor index it
  // with at() by sheet − 1.
  sheets_.resize(static_cast<std::size_t>(controller.sheetCount()));
  // A single sheet goes straight into the layout and tabs_ stays null, which sync checks before
  // touching tabs.
  if (controller.sheetCount() == 1) {
    layout->addWidget(buildSheet(1));
  } else {
    tabs_ = new QTabWidget(this);
    tabs_->setUsesScrollButtons(false);
    for (int s = 1; s <= controller.sheetCount(); ++s) tabs_->addTab(buildSheet(s), text(controller.sheetTitle(s)));
    // Tabs count from 0 and sheets from 1. The current tab is set before currentChanged is
    // connected, so this initial choice does not call changeSheet.
    tabs_->setCurrentIndex(controller.currentSheet() - 1);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
      // The controller learns of the tab first; sync then redraws if that moved its revision.
      controller_.changeSheet(index + 1);
      sync();
    });
    layout->addWidget(tabs_);
  }

  active_ = new QCheckBox(text(texts.common(6)), this);
  active_->setChecked(controller.active());
  connect(active_, &QCheckBox::toggled, this, [this](bool on) { controller_.setActive(on); });
  layout->addWidget(active_);
  layout->addSpacing(fontMetrics().height() / 2);

  const DialogButtons buttons = addButtonRow(*this, *layout, text(texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  // OK stays the default button for Enter; Library and Calculator also have autoDefault off, so
  // giving them focus does not take Enter from OK.
  ok_->setAutoDefault(false);
  ok_->setDefault(true);

  layout->addSpacing(fontMetrics().height() / 2);
  auto* hint = new QLabel(text(texts.common(7)), this);
  hint->setAlignment(Qt::AlignCenter);
  layout->addWidget(hint);

  const int charWidth = fontMetrics().averageCharWidth();
  auto* tools = new QHBoxLayout;
  tools->addStretch();
  // The Library button exists only when the controller offers one, so libraryButton() can be null.
  if (controller.hasLibraryButton()) {
    library_ = new QPushButton(text(texts.library(1)), this);
    library_->setMinimumWidth(8 * charWidth);
    library_->setAutoDefault(false);
    connect(library_, &QPushButton::clicked, this, [this] {
      // sync follows whether or not a library action is set, so any change the library made
      // through the controller is shown.
      if (actions_.library) actions_.library(controller_, this);
      sync();
    });
    tools->addWidget(library_);
  }
  tools->addStretch();
  calculator_ = new QPushButton(this);
  calculator_->setObjectName(QStringLiteral("calculator"));
  calculator_->setIcon(calculatorIcon());
  calculator_->setIconSize(QSize(16, 11));
  calculator_->setAutoDefault(false);
  connect(calculator_, &QPushButton::clicked, this, [this] {
    // The calculator action runs to its end before raise and activateWindow bring this dialog back
    // to the front with focus.
    if (actions_.calculator) actions_.calculator();
    raise();
    activateWindow();
  });
  tools->addWidget(calculator_);
  layout->addLayout(tools);

  onHelpKey(*this, [this] {
    // The topic is read from the controller at the moment F1 is pressed.
    if (actions_.help) actions_.help(controller_.helpTopic());
  });
  // shown_ starts with all bits set, so this first sync draws everything unless the controller's
  // revision has exactly that value.
  sync();
}

// Places one sheet's widgets by absolute geometry in character and row units and returns the page.
// right and bottom track the furthest edge, so the page's minimum size covers every widget.
QWidget* DataDialogWindow::buildSheet(int s) {
  SheetWidgets& w = sheets_.at(static_cast<std::size_t>(s - 1));
  const SheetLayout& layout = controller_.sheet(s);
  auto* page = new QWidget;
  w.page = page;
  const QFontMetrics fm = fontMetrics();
  const int charWidth = std::max(fm.averageCharWidth(), 1);
  QLineEdit probe;
  const int boxHeight = probe.sizeHint().height();
  const double line = boxHeight / 1.15;
  const QtTextMeasure measure(font());
  int right = 0;
  int bottom = 0;
  // Where each label's text ends, to keep the curve picture clear of it.
  struct TextSpan {
    int top, bottom, right;
  };
  std::vector<TextSpan> texts;
  // Every row gets a slot that stays null until a box or label is made, so field() returns null
  // for rows without a box.
  w.fields.assign(kFieldRows, nullptr);
  w.labels.assign(kFieldRows, nullptr);
  for (int m = 1; m <= kFieldRows; ++m) {
    const SheetRow& row = layout.row(m);
    const int top = static_cast<int>(std::lround(row.line * line));
    if (row.field) {
      auto* box = new QLineEdit(page);
      box->setMaxLength(row.inputLength);
      box->setGeometry(0, top, kBoxWidth * charWidth + 8, boxHeight);
      if (!row.tooltip.empty()) box->setToolTip(cp1252ToQString(row.tooltip));
      // textEdited fires only for user edits, not for setText, so sync writing the controller's
      // text back does not call typed again.
      connect(box, &QLineEdit::textEdited, this, [this, s, m](const QString& typed) { this->typed(s, m, typed); });
      w.fields[static_cast<std::size_t>(m - 1)] = box;
      bottom = std::max(bottom, top + boxHeight);
    }
    auto* label = new QLabel(page);
    // A label beside a box is centred on the box's height; a label alone starts at the row's top.
    const int labelTop = row.field ? top + (boxHeight - fm.height()) / 2 : top;
    // The width TLENG gives, in pixels, never narrower than the text.
    const int units = layout.fixedLabelWidth != 0 ? layout.fixedLabelWidth
                                                  : std::max(TLENG(row.label, measure), std::int32_t{1});
    // For example, 10 units at 6 pixels per character give 75 pixels, but a label whose text is 90
    // pixels wide gets 96.
    const int width = std::max(static_cast<int>(std::lround(units * charWidth / 0.8)),
                               fm.horizontalAdvance(shownRowLabel(row)) + charWidth);
    label->setGeometry(kTabStop * charWidth, labelTop, width, fm.height());
    w.labels[static_cast<std::size_t>(m - 1)] = label;
    // Only shown labels keep the picture away, while hidden ones still reserve their width in
    // right.
    if (row.labelShown)
      texts.push_back({labelTop, labelTop + fm.height(), kTabStop * charWidth + fm.horizontalAdvance(shownRowLabel(row))});
    right = std::max(right, kTabStop * charWidth + width);
    bottom = std::max(bottom, labelTop + fm.height());
  }
  if (controller_.showsCurve(s) && layout.curveColumn) {
    w.curve = new QLabel(page);
    w.curve->setObjectName(QStringLiteral("curve"));
    const int top = static_cast<int>(std::lround(4 * kRowLines * line));
    // The picture's column suits the short labels beside it; in a wider
    // font it moves right rather than cover them.
    int left = static_cast<int>(std::lround(*layout.curveColumn * charWidth));
    for (const TextSpan& t : texts)
      if (t.bottom > top && t.top < top + kCurveHeight) left = std::max(left, t.right + charWidth);
    w.curve->setGeometry(left, top, kCurveWidth, kCurveHeight);
    w.curve->setFrameShape(QFrame::Box);
    right = std::max(right, left + kCurveWidth);
    bottom = std::max(bottom, top + kCurveHeight);
  }
  // Leaves one character of margin on the right and half a line below.
  page->setMinimumSize(right + charWidth, bottom + fm.height() / 2);
  return page;
}

// at() throws for a sheet or row out of range; a row without a box gives null.
QLineEdit* DataDialogWindow::field(int sheet, int row) const {
  return sheets_.at(static_cast<std::size_t>(sheet - 1)).fields.at(static_cast<std::size_t>(row - 1));
}

QLabel* DataDialogWindow::label(int sheet, int row) const {
  return sheets_.at(static_cast<std::size_t>(sheet - 1)).labels.at(static_cast<std::size_t>(row - 1));
}

QLabel* DataDialogWindow::curvePicture(int sheet) const { return sheets_.at(static_cast<std::size_t>(sheet - 1)).curve; }

void DataDialogWindow::typed(int s, int m, const QString& typedText) {
  QLineEdit* box = field(s, m);
  const auto bytes = bytesOf(typedText);
  if (!bytes) {
    // No Windows-1252 form: the text as it was.
    const int cursor = box->cursorPosition();
    box->setText(text(controller_.text(s, m)));
    // The cursor steps back one place, to where the refused character was typed, and never goes
    // below 0.
    box->setCursorPosition(std::max(cursor - 1, 0));
    return;
  }
  // sync then shows whatever the edit changed, in this row or in others.
  controller_.edit(s, m, *bytes);
  sync();
}

void DataDialogWindow::sync() {
  // Nothing is redrawn while the revision is the one already shown.
  if (controller_.revision() == shown_) return;
  shown_ = controller_.revision();
  for (int s = 1; s <= controller_.sheetCount(); ++s) {
    const SheetLayout& layout = controller_.sheet(s);
    if (tabs_ != nullptr) tabs_->setTabText(s - 1, text(controller_.sheetTitle(s)));
    for (int m = 1; m <= kFieldRows; ++m) {
      const SheetRow& row = layout.row(m);
      QLabel* label = this->label(s, m);
      label->setText(shownRowLabel(row));
      label->setVisible(row.labelShown);
      // A relabelled row (a winding pair's hint, the relay's type page)
      // may be longer than the label it was measured for.
      const int needed = label->fontMetrics().horizontalAdvance(label->text()) + label->fontMetrics().averageCharWidth();
      // Labels and the page only grow here, never shrink, so a row relabelled back to a short text
      // keeps the wider size.
      if (label->width() < needed) {
        label->resize(needed, label->height());
        QWidget* page = sheets_.at(static_cast<std::size_t>(s - 1)).page;
        page->setMinimumWidth(std::max(page->minimumWidth(), label->x() + needed));
      }
      QLineEdit* box = field(s, m);
      if (box == nullptr) continue;
      const QString wanted = text(controller_.text(s, m));
      // setText is called only when the text differs, because setText also moves the cursor to the
      // end and would disturb typing in that box.
      if (box->text() != wanted) box->setText(wanted);
      // A highlighted row's box turns yellow; an empty style sheet returns it to the default look.
      box->setStyleSheet(row.highlighted ? QStringLiteral("QLineEdit { background: yellow; }") : QString());
    }
  }
  if (tabs_ != nullptr && tabs_->currentIndex() != controller_.currentSheet() - 1) {
    // The blocker keeps currentChanged from calling changeSheet back into the controller for a
    // switch the controller itself asked for.
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(controller_.currentSheet() - 1);
  }
  showCurve();
}

// Draws the controller's curve as a polyline of pixel points and gives the same picture to every
// sheet that has a curve label. With fewer than two points, the picture stays blank white.
void DataDialogWindow::showCurve() {
  QPixmap picture(kCurveWidth, kCurveHeight);
  picture.fill(Qt::white);
  const std::vector<CurvePoint>& curve = controller_.curve();
  if (curve.size() >= 2) {
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 1));
    for (std::size_t i = 1; i < curve.size(); ++i)
      p.drawLine(curve[i - 1].x, curve[i - 1].y, curve[i].x, curve[i].y);
  }
  for (const SheetWidgets& w : sheets_)
    if (w.curve != nullptr) w.curve->setPixmap(picture);
}

void DataDialogWindow::focusRequestedField() {
  const SheetField f = controller_.focus();
  // A sheet of 0 means the controller asks for no focus.
  if (f.sheet == 0) return;
  if (QLineEdit* box = field(f.sheet, f.row)) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
  }
}

void DataDialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The call is deferred to the event loop, so focus is set after the dialog has been shown rather
  // than during showEvent.
  QTimer::singleShot(0, this, [this] { focusRequestedField(); });
}

void DataDialogWindow::accept() {
  // OK closes only when the controller answers kClose. Otherwise the dialog stays open, showing
  // the controller's state and the field it asks to focus.
  if (controller_.accept() == DataDialogController::kClose) {
    closing_ = DialogClose::Ok;
    QDialog::accept();
    return;
  }
  sync();
  focusRequestedField();
}

void DataDialogWindow::closeEvent(QCloseEvent* event) {
  // QDialog's close handling calls reject while this flag is set, which is how reject tells the
  // close box from Cancel or Escape.
  closeBox_ = true;
  QDialog::closeEvent(event);
  closeBox_ = false;
}

void DataDialogWindow::reject() {
  closing_ = closeBox_ ? DialogClose::CloseBox : DialogClose::Cancel;
  QDialog::reject();
}

DialogClose QtDataDialogView::run(DataDialogController& controller) {
  // The window lives only for this modal run, while the controller outlives it.
  DataDialogWindow window(controller, texts_, actions_, parent_);
  window.exec();
  return window.closing();
}

}  // namespace kalviro
