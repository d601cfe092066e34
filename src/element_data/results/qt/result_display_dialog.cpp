/*
 * Shows a ResultDisplayDraft in a modal dialog: four decimal fields, a font-size field and two
 * border buttons, each writing to the draft as soon as it changes. The draft is a copy, so these
 * edits reach the settings only when RESULTS applies it after OK. QtResultDisplayDialog::run
 * reports whether the dialog was accepted.
 */
#include "element_data/results/qt/result_display_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/qt/small_dialog.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

QString text(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }

// An integer field two characters wide.
QSpinBox* integerField(QWidget* parent, int lowest, int highest, int value) {
  auto* field = new QSpinBox(parent);
  field->setRange(lowest, highest);
  field->setValue(value);
  // The minimum width is two average characters, the frame on both sides, and 24 pixels for the
  // step arrows.
  field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 2 +
                         field->style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth) * 2 + 24);
  return field;
}

}  // namespace

ResultDisplaySettingsDialog::ResultDisplaySettingsDialog(ResultDisplayDraft& draft, const UiTexts& texts,
                                                         QWidget* parent)
    : QDialog(parent), draft_(draft) {
  const UiTextGroup& t = texts.resultDisplay;
  setWindowTitle(text(t(1)));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(text(t(2)), this));
  for (int i = 0; i < 4; ++i) {
    auto* row = new QHBoxLayout;
    // The range 0 to 3 matches the draft's clamp. Row i edits decimals index i under label t(3 +
    // i), so it uses labels 3 to 6.
    QSpinBox* field = integerField(this, 0, 3, draft.decimals(i));
    connect(field, &QSpinBox::valueChanged, this, [this, i](int v) { draft_.setDecimals(i, v); });
    decimals_[static_cast<std::size_t>(i)] = field;
    row->addWidget(field);
    row->addWidget(new QLabel(text(t(3 + i)), this));
    row->addStretch();
    layout->addLayout(row);
  }

  layout->addSpacing(fontMetrics().height());
  layout->addWidget(new QLabel(text(t(7)), this));
  auto* sizeRow = new QHBoxLayout;
  // 1 to 99 points, the same range setFontSize clamps to.
  fontSize_ = integerField(this, 1, 99, draft.fontSize());
  connect(fontSize_, &QSpinBox::valueChanged, this, [this](int v) { draft_.setFontSize(v); });
  sizeRow->addWidget(fontSize_);
  sizeRow->addWidget(new QLabel(QStringLiteral(" [pt]"), this));
  sizeRow->addStretch();
  layout->addLayout(sizeRow);

  layout->addSpacing(fontMetrics().height());
  auto* borderRow = new QHBoxLayout;
  // Not auto-exclusive: both may show off, or both on as the configuration
  // can hold them, until one is chosen.
  black_ = new QRadioButton(text(t(8)), this);
  grey_ = new QRadioButton(text(t(9)), this);
  // A non-exclusive button toggles itself off when clicked while checked; showBorders after each
  // choice puts it back on, since the draft still holds that border.
  for (QRadioButton* b : {black_, grey_}) b->setAutoExclusive(false);
  connect(black_, &QRadioButton::clicked, this, [this] {
    draft_.chooseBlackBorder();
    showBorders();
  });
  connect(grey_, &QRadioButton::clicked, this, [this] {
    draft_.chooseGreyBorder();
    showBorders();
  });
  borderRow->addWidget(black_);
  borderRow->addSpacing(3 * fontMetrics().averageCharWidth());
  borderRow->addWidget(grey_);
  borderRow->addStretch();
  layout->addLayout(borderRow);
  showBorders();

  layout->addSpacing(fontMetrics().height());
  const DialogButtons buttons = addButtonRow(*this, *layout, text(texts.common(1)));
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  // Cancel is the default, so Enter leaves the settings unchanged.
  ok_->setDefault(false);
  cancel_->setDefault(true);
}

void ResultDisplaySettingsDialog::showBorders() {
  black_->setChecked(draft_.blackBorder());
  grey_->setChecked(draft_.greyBorder());
}

bool QtResultDisplayDialog::run(ResultDisplayDraft& draft) {
  ResultDisplaySettingsDialog dialog(draft, texts_, parent_);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace kalviro
