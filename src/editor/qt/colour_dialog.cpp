/*
 * Shows a modal dialog over working copies of the colour selection. The constructor fills ten rows
 * from these copies, and a click on a row's box goes to chooseColour, which asks the chooser for a
 * colour and repaints only that box. The voltage fields are read only when selection() is called,
 * and DEFCOLOR applies that result to the view only after OK. When no chooser is given, Qt's
 * colour dialog is used, with the program's own Cancel text.
 */
#include "editor/qt/colour_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <charconv>

#include "core/shell/menu_model.h"
#include "text/fortran_number.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

constexpr int kBoxWidth = 50;
constexpr int kBoxHeight = 16;

// The shortest text that reads back as the same single-precision level.
QString voltageText(double kv) {
  char buf[32];
  // to_chars on a float gives its shortest round-trip text: a level of 0.1 shows as "0.1", not as
  // the double value of the float (0.10000000149...).
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<float>(kv));
  return ec == std::errc() ? QString::fromLatin1(buf, static_cast<qsizetype>(end - buf)) : QString();
}

// Qt's colour picker with "OK" and the program's own Cancel text, as in the
// dialog that calls it.
std::optional<Rgb> qtChooseColour(Rgb initial, const QString& title, QWidget* parent, const QString& cancelText) {
  QColorDialog dialog(QColor(initial.r, initial.g, initial.b), parent);
  // The non-native dialog is a Qt widget, so its QDialogButtonBox can be found below and its
  // buttons renamed; a native dialog has no such child.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setWindowTitle(title);
  if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) cancel->setText(cancelText);
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QColor c = dialog.selectedColor();
  // An invalid colour counts as a cancel.
  if (!c.isValid()) return std::nullopt;
  // QColor's components lie in 0..255, so the casts keep them whole.
  return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue())};
}

QLabel* boldLabel(std::string_view text, QWidget* parent) {
  auto* label = new QLabel(cp1252ToQString(text), parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

}  // namespace

ColourDialog::ColourDialog(const AppState& state, ColourChooser chooser, QWidget* parent)
    : QDialog(parent), copies_(currentColourSelection(state)), chooser_(std::move(chooser)) {
  // The Cancel text is captured by value, so the default chooser does not depend on `state` after
  // construction.
  if (!chooser_) {
    const QString cancelText = cp1252ToQString(trimRight(state.texts.common(1)));
    chooser_ = [cancelText](Rgb initial, const QString& title, QWidget* parent) {
      return qtChooseColour(initial, title, parent, cancelText);
    };
  }
  const ColourDialogTexts texts = colourDialogTexts(state.language());
  setWindowTitle(cp1252ToQString(texts.caption));

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  const int charWidth = fontMetrics().averageCharWidth();
  grid->setColumnMinimumWidth(0, 10 * charWidth);
  grid->addWidget(boldLabel(texts.voltageHeading, this), 0, 0);
  grid->addWidget(boldLabel(texts.colourHeading, this), 0, 1);
  // Row 0 holds the headings; rows 1 to 10 map to index row - 1 of the copies and of both arrays.
  for (int row = 1; row <= 10; ++row) {
    const auto i = static_cast<std::size_t>(row - 1);
    auto* field = new QLineEdit(voltageText(copies_.kv[i]), this);
    // The field is five average characters plus both frames plus 6 pixels: with a character width
    // of 7 and frames of 1, 35 + 2 + 6 = 43.
    field->setFixedWidth(5 * charWidth + 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6);
    fields_[i] = field;
    auto* box = new QPushButton(this);
    box->setFixedSize(kBoxWidth, kBoxHeight);
    box->setCursor(Qt::ArrowCursor);
    // Without auto-default, Enter typed in a field goes to OK, the default button, rather than to
    // a colour box that has the focus.
    box->setAutoDefault(false);
    // The row is captured by value, so each box opens the chooser for its own row.
    connect(box, &QPushButton::clicked, this, [this, row] { chooseColour(row); });
    boxes_[i] = box;
    // paintBox looks the box up in boxes_, so it must come after the box is stored there.
    paintBox(row);
    grid->addWidget(field, row, 0);
    grid->addWidget(box, row, 1);
  }
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout();
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  cancel_ = new QPushButton(cp1252ToQString(trimRight(state.texts.common(1))), this);
  for (QPushButton* b : {ok_, cancel_}) b->setMinimumWidth(8 * charWidth + 12);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void ColourDialog::paintBox(int row) {
  // at() throws on a row outside 1 to 10.
  const Rgb c = copies_.colour.at(static_cast<std::size_t>(row - 1));
  boxes_.at(static_cast<std::size_t>(row - 1))
      ->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); border: 1px solid gray; }")
                          .arg(c.r)
                          .arg(c.g)
                          .arg(c.b));
}

void ColourDialog::chooseColour(int row) {
  // Rows outside 1 to 10 are ignored, so a bad row never reaches the arrays.
  if (row < 1 || row > 10) return;
  const auto i = static_cast<std::size_t>(row - 1);
  // The title uses the voltage as currently typed, through selection(), not the value stored in
  // the copies.
  const double kv = selection().kv[i];
  if (const std::optional<Rgb> chosen = chooser_(copies_.colour[i], cp1252ToQString(paletteTitle(kv)), this)) {
    // Only the colour changes here; typed voltages reach the result only through selection().
    copies_.colour[i] = *chosen;
    paintBox(row);
  }
}

ColourSelection ColourDialog::selection() const {
  // The copies already hold every colour chosen so far; only the voltages are taken from the
  // fields.
  ColourSelection s = copies_;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const QByteArray text = fields_[i]->text().toLatin1();
    // The result is a float, so a typed "0.1" is stored as the nearest float, which voltageText
    // shows again as 0.1.
    if (const std::optional<float> v = fortran::readReal(std::string_view(text.constData(), text.size())))
      s.kv[i] = *v;
  }
  return s;
}

int DEFCOLOR(EditorView& view, QWidget* parent) {
  ColourDialog dialog(view.state(), {}, parent);
  // Cancel or closing the window leaves the drawing unchanged.
  if (dialog.exec() != QDialog::Accepted) return kStayOpen;
  return applyColourSelection(view, dialog.selection());
}

}  // namespace kalviro
