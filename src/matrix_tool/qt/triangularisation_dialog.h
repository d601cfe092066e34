#pragma once
// The windows of the triangular factorisation tool: the stepping dialog
// with the equation of the shown step, its options (iteration, number
// format, result files), the short-circuit currents with the power-station
// units, and the node voltages with their iteration options.  Each shows
// what triangularisation.h computes and calls its routines.

#include <QDialog>
#include <array>
#include <functional>

#include "matrix_tool/triangularisation.h"
#include "platform/file_replace.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kalviro {

class HelpService;
class PlotLibrary;
class QtUserInteraction;

inline constexpr int kTriangularisationHelpTopic = 1215;

// What the windows do beyond the computation.
struct TriangularisationActions {
  std::function<void()> help;          // F1 without an info file
  std::function<void()> openInfoFile;  // F1 with one
  std::function<PlotLibrary*()> plot;  // the iteration plot's library
  FileReplaceOptions replace;          // reaches the result files' layer
};

class TriangularisationDialog : public QDialog {
  Q_OBJECT
 public:
  TriangularisationDialog(Triangularisation& t, TriangularisationActions actions, QWidget* parent = nullptr);
  void refresh();

  QPushButton* optionsButton() const { return options_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* closeButton() const { return close_; }
  QLineEdit* basePowerField() const { return basePower_; }
  QLabel* statusPane(int i) const { return status_.at(static_cast<std::size_t>(i)); }
  QLabel* realLabel(int i, int j) const;
  QLabel* imagLabel(int i, int j) const;
  QLabel* rhsRealLabel(int i) const { return rhsReal_.at(static_cast<std::size_t>(i - 1)); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void run(const std::function<int()>& callback);
  void takeBasePower();

  Triangularisation& t_;
  TriangularisationActions actions_;
  QLineEdit* basePower_ = nullptr;
  QLabel* baseVoltage_ = nullptr;
  QLabel* powerUnit_ = nullptr;
  QPushButton* options_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* close_ = nullptr;
  std::array<QLabel*, 4> status_{};
  std::array<std::array<QLabel*, kMaxMatrixNodes>, kMaxMatrixNodes> real_{};
  std::array<std::array<QLabel*, kMaxMatrixNodes>, kMaxMatrixNodes> imag_{};
  std::array<QLabel*, kMaxMatrixNodes> rhsReal_{};
  std::array<QLabel*, kMaxMatrixNodes> rhsImag_{};
};

class FactorisationOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // `saved`: the status bar beneath shows the save's message.
  FactorisationOptionsDialog(Triangularisation& t, std::function<void()> saved, QWidget* parent = nullptr,
                             FileReplaceOptions replace = {});
  QTabWidget* pages() const { return pages_; }
  QRadioButton* fixedPoint() const { return fixed_; }
  QRadioButton* floatingPoint() const { return floating_; }
  QLineEdit* iterationField() const { return iterations_; }
  QLineEdit* convergenceField() const { return convergence_; }
  QCheckBox* textFormat() const { return saveText_; }
  QCheckBox* tableFormat() const { return saveTable_; }
  QLineEdit* textName() const { return textName_; }
  QLineEdit* tableName() const { return tableName_; }
  QPushButton* saveButton() const { return save_; }

 private:
  // DUPDATESAVE: the name fields follow the two formats.
  void updateSave();
  void takeName(QLineEdit* from);

  Triangularisation& t_;
  std::function<void()> saved_;
  FileReplaceOptions replace_;
  QTabWidget* pages_ = nullptr;
  QRadioButton* fixed_ = nullptr;
  QRadioButton* floating_ = nullptr;
  QLineEdit* iterations_ = nullptr;
  QLineEdit* convergence_ = nullptr;
  QCheckBox* saveText_ = nullptr;
  QCheckBox* saveTable_ = nullptr;
  QLineEdit* textName_ = nullptr;
  QLineEdit* tableName_ = nullptr;
  QPushButton* save_ = nullptr;
};

class CurrentsWindow : public QDialog {
  Q_OBJECT
 public:
  CurrentsWindow(Triangularisation& t, const TriangularisationActions& actions, QWidget* parent = nullptr);
  QPushButton* powerStationsButton() const { return stations_; }
  QPushButton* closeButton() const { return close_; }
  // Columns shown: the fault node and the branches.
  int valueColumns() const { return columns_; }
  QLabel* valueLabel(int row, int column) const;

 private:
  QPushButton* stations_ = nullptr;
  QPushButton* close_ = nullptr;
  int columns_ = 0;
  std::vector<std::array<QLabel*, 5>> values_;
};

class NodeVoltagesWindow : public QDialog {
  Q_OBJECT
 public:
  NodeVoltagesWindow(Triangularisation& t, const TriangularisationActions& actions, QWidget* parent = nullptr);
  void refresh();
  QPushButton* optionsButton() const { return options_; }
  QPushButton* iterationButton() const { return iteration_; }
  QPushButton* closeButton() const { return close_; }
  QLabel* lastIterationLabel() const { return lastLabel_; }
  // Row 0 iteration 1, row 1 the last; column k the reduced position k.
  QLabel* voltageLabel(int row, int k) const;

 private:
  Triangularisation& t_;
  QPushButton* options_ = nullptr;
  QPushButton* iteration_ = nullptr;
  QPushButton* close_ = nullptr;
  QLabel* lastLabel_ = nullptr;
  std::array<std::vector<QLabel*>, 2> values_;
};

// The hooks of the admittance-matrix dialog that open the tool; the data
// of the tool live as long as the hooks.
MatrixToolHooks triangularisationHooks(QtUserInteraction& ui, HelpService& help, std::function<PlotLibrary*()> plot);

}  // namespace kalviro
