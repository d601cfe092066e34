#pragma once
// The settings dialogs of the admittance-matrix dialog: options (Matrix,
// Iteration in load-flow mode only, Save, General), the load-flow model
// and the short-circuit parameters (General, Short Circuit Calculation).
// Every control writes into the settings as soon as it changes, and there
// is no Cancel: OK and closing the window alike keep what was changed.

#include <QDialog>
#include <functional>

#include "matrix_tool/matrix_session.h"
#include "platform/file_replace.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kalviro {

class MatrixOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // `statusChanged` tells the admittance-matrix dialog beneath that a save
  // changed its status pane.  `replace` reaches the file layer of the save.
  MatrixOptionsDialog(MatrixSession& session, std::function<void()> statusChanged, QWidget* parent = nullptr,
                      FileReplaceOptions replace = {});

  QTabWidget* pages() const { return pages_; }
  QRadioButton* fixedPoint() const { return fixed_; }
  QRadioButton* floatingPoint() const { return floating_; }
  QRadioButton* perUnit() const { return perUnit_; }
  QRadioButton* siemens() const { return siemens_; }
  QLineEdit* iterationField() const { return iterations_; }
  QLineEdit* convergenceField() const { return convergence_; }
  QCheckBox* textFormat() const { return saveText_; }
  QCheckBox* tableFormat() const { return saveTable_; }
  QLineEdit* textName() const { return textName_; }
  QLineEdit* tableName() const { return tableName_; }
  QPushButton* saveButton() const { return save_; }
  QCheckBox* showErrors() const { return showErrors_; }
  QCheckBox* showHints() const { return showHints_; }
  QPushButton* okButton() const { return ok_; }

 private:
  // UPDATEOPT: the name fields follow the two save formats.
  void updateOptions();
  void takeName(QLineEdit* from);

  MatrixSession& s_;
  std::function<void()> statusChanged_;
  FileReplaceOptions replace_;
  QTabWidget* pages_ = nullptr;
  QRadioButton* fixed_ = nullptr;
  QRadioButton* floating_ = nullptr;
  QRadioButton* perUnit_ = nullptr;
  QRadioButton* siemens_ = nullptr;
  QLineEdit* iterations_ = nullptr;
  QLineEdit* convergence_ = nullptr;
  QCheckBox* saveText_ = nullptr;
  QCheckBox* saveTable_ = nullptr;
  QLineEdit* textName_ = nullptr;
  QLineEdit* tableName_ = nullptr;
  QPushButton* save_ = nullptr;
  QCheckBox* showErrors_ = nullptr;
  QCheckBox* showHints_ = nullptr;
  QPushButton* ok_ = nullptr;
};

class LoadFlowModelDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LoadFlowModelDialog(MatrixSession& session, QWidget* parent = nullptr);
  // Serial impedance, PI with real ratio, PI with complex ratio.
  QAbstractButton* model(int i) const { return models_.at(static_cast<std::size_t>(i)); }
  QPushButton* okButton() const { return ok_; }

 private:
  std::array<QAbstractButton*, 3> models_{};
  QPushButton* ok_ = nullptr;
};

class ShortCircuitParameterDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ShortCircuitParameterDialog(MatrixSession& session, QWidget* parent = nullptr);

  QTabWidget* pages() const { return pages_; }
  // Without correction, 1988 edition, 2001 edition (the order shown).
  QRadioButton* edition(int i) const { return editions_.at(static_cast<std::size_t>(i)); }
  QLineEdit* cmaxLow() const { return cmaxLv_; }
  QLineEdit* cmaxHigh() const { return cmaxHv_; }
  QCheckBox* showPassive() const { return passive_; }
  QCheckBox* lineCapacities() const { return capacities_; }
  QRadioButton* motorsExcluded() const { return excluded_; }
  QRadioButton* motorsIncluded() const { return included_; }
  QPushButton* okButton() const { return ok_; }

 private:
  std::array<QRadioButton*, 3> editions_{};
  QTabWidget* pages_ = nullptr;
  QLineEdit* cmaxLv_ = nullptr;
  QLineEdit* cmaxHv_ = nullptr;
  QCheckBox* passive_ = nullptr;
  QCheckBox* capacities_ = nullptr;
  QRadioButton* excluded_ = nullptr;
  QRadioButton* included_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace kalviro
