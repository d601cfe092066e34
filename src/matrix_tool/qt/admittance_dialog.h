#pragma once
// The admittance-matrix dialog: the two model radio buttons with their
// "Parameter" buttons, the base voltage and base power fields with their
// notes, the matrix grid (node names along the top and the left, each box
// the real part above the imaginary part), "F1 for help", the buttons
// Options, Triangularization and CLOSE, the info-file note and a status
// bar of four panes.  Every control shows the session; after a callback
// the dialog closes (result 0) or shows the session again (result 2).

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "matrix_tool/matrix_session.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kalviro {

class AdmittanceMatrixDialog : public QDialog {
  Q_OBJECT
 public:
  // What the dialog's buttons and keys run besides the computation.
  struct Actions {
    std::function<void()> help;          // F1 without an info file
    std::function<void()> openInfoFile;  // F1 with one
    std::function<void()> options;       // shows the options dialog
    std::function<void()> loadFlowParameters;
    std::function<void()> shortCircuitParameters;
  };

  AdmittanceMatrixDialog(MatrixSession& session, Actions actions, QWidget* parent = nullptr);

  // Shows the session in every control.
  void refresh();

  QRadioButton* loadFlowButton() const { return loadFlow_; }
  QRadioButton* shortCircuitButton() const { return shortCircuit_; }
  QPushButton* loadFlowParameterButton() const { return lfParameter_; }
  QPushButton* shortCircuitParameterButton() const { return scParameter_; }
  QPushButton* optionsButton() const { return options_; }
  QPushButton* triangularisationButton() const { return triangularisation_; }
  QPushButton* closeButton() const { return close_; }
  QLineEdit* baseVoltageField() const { return baseVoltage_; }
  QLineEdit* basePowerField() const { return basePower_; }
  QLabel* baseVoltageNote() const { return baseVoltageNote_; }
  QLabel* statusPane(int i) const { return status_.at(static_cast<std::size_t>(i)); }
  // 1-based, like the matrix.
  QLabel* realLabel(int i, int j) const;
  QLabel* imagLabel(int i, int j) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Runs a callback: 0 closes the dialog, anything else shows the session.
  void run(const std::function<int()>& callback);
  void takeBaseVoltage();
  void takeBasePower();

  MatrixSession& s_;
  Actions actions_;
  QRadioButton* loadFlow_ = nullptr;
  QRadioButton* shortCircuit_ = nullptr;
  QPushButton* lfParameter_ = nullptr;
  QPushButton* scParameter_ = nullptr;
  QLineEdit* baseVoltage_ = nullptr;
  QLineEdit* basePower_ = nullptr;
  QLabel* baseVoltageNote_ = nullptr;
  QLabel* basePowerNote_ = nullptr;
  QPushButton* options_ = nullptr;
  QPushButton* triangularisation_ = nullptr;
  QPushButton* close_ = nullptr;
  std::array<QLabel*, 4> status_{};
  std::array<std::array<QLabel*, kMaxMatrixNodes>, kMaxMatrixNodes> real_{};
  std::array<std::array<QLabel*, kMaxMatrixNodes>, kMaxMatrixNodes> imag_{};
};

// The two iteration settings as fields that refuse values out of range.
void addIterationFields(QWidget* page, MatrixToolSettings& settings, bool german, QLineEdit*& count,
                        QLineEdit*& factor);

// The Save page of an options dialog: for the text and the table format a
// check box bound to the settings' export marks and a field for the file
// name, and the Save button.  The caller connects the fields and the button.
struct SaveFormatPage {
  QCheckBox* text = nullptr;
  QCheckBox* table = nullptr;
  QLineEdit* textName = nullptr;
  QLineEdit* tableName = nullptr;
  QPushButton* save = nullptr;

  // Both name fields show `name`; each can be typed into while its format
  // is marked.
  void showName(const QString& name, const MatrixToolSettings& settings) const;
};
SaveFormatPage addSaveFormatPage(QTabWidget& pages, MatrixToolSettings& settings, bool german,
                                 std::string_view textExtension, int nameLength, std::string_view saveCaptionDe,
                                 std::string_view saveCaptionEn);

// A real number as a field shows it: the shortest text that reads back as
// the same 32-bit value.
QString realFieldText(double value);
// The number typed into a real field when it lies within [lowest, highest];
// nothing otherwise (the field then shows its old value again).
std::optional<double> realFieldValue(const QString& text, double lowest, double highest);

}  // namespace kalviro
