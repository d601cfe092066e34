#pragma once
// "Representation of metering results": decimals of voltages, currents,
// angles and powers (0 to 3), the font size of the boxes (1 to 99 points)
// and the border, black or grey.  It edits a ResultDisplayDraft; Cancel is
// the default button.

#include <QDialog>
#include <array>

#include "element_data/results/result_display.h"

class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kalviro {

class ResultDisplaySettingsDialog : public QDialog {
  Q_OBJECT
 public:
  ResultDisplaySettingsDialog(ResultDisplayDraft& draft, const UiTexts& texts, QWidget* parent = nullptr);

  // Voltages, currents, angles, powers.
  QSpinBox* decimalsField(int index) const { return decimals_.at(static_cast<std::size_t>(index)); }
  QSpinBox* fontSizeField() const { return fontSize_; }
  QRadioButton* blackBorder() const { return black_; }
  QRadioButton* greyBorder() const { return grey_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void showBorders();

  ResultDisplayDraft& draft_;
  std::array<QSpinBox*, 4> decimals_{};
  QSpinBox* fontSize_ = nullptr;
  QRadioButton* black_ = nullptr;
  QRadioButton* grey_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

class QtResultDisplayDialog : public ResultDisplayDialog {
 public:
  QtResultDisplayDialog(const UiTexts& texts, QWidget* parent) : texts_(texts), parent_(parent) {}
  bool run(ResultDisplayDraft& draft) override;

 private:
  const UiTexts& texts_;
  QWidget* parent_;
};

}  // namespace kalviro
