/*
 * Builds three modal settings dialogs: the matrix options, the load-flow transformer model and the
 * short-circuit parameters. Every control is bound directly to a flag or a value in the session's
 * dialog state or tool settings, so a change is written the moment a control changes. The bound
 * references must therefore stay valid for the dialog's lifetime. The small helpers in the unnamed
 * namespace do the binding. In each pair or group, turning one choice on writes 1 to its own flag
 * and 0 to the others. The options dialog also drives saving through YSFILE and keeps its name
 * fields in step with the two save-format checkboxes.
 */
#include "matrix_tool/qt/matrix_settings_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/qt/small_dialog.h"
#include "matrix_tool/export_files.h"
#include "matrix_tool/qt/admittance_dialog.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

// Trims trailing blanks before converting from Windows-1252, so padded captions have no tail of
// spaces.
QString text(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }

QLabel* boldCentred(const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QLabel* centred(const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Sets a width of two extra characters plus 8 pixels of frame. For example, 4 characters with an
// average width of 7 px give (4+2)*7+8 = 50 px.
QLineEdit* narrowField(int widthChars, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setFixedWidth((widthChars + 2) * field->fontMetrics().averageCharWidth() + 8);
  return field;
}

// Two radio buttons of which exactly one is on, bound to two flags.
void bindPair(QWidget* owner, QRadioButton* first, QRadioButton* second, std::int32_t& firstFlag,
              std::int32_t& secondFlag) {
  // The button group makes the two buttons exclusive. A button starts checked only when its flag
  // is 1, so if both flags are 0 neither button is checked at the start.
  auto* group = new QButtonGroup(owner);
  group->addButton(first);
  group->addButton(second);
  first->setChecked(firstFlag == 1);
  second->setChecked(secondFlag == 1);
  // Only the button that turns on writes the flags. Because the group switches the other button
  // off, each change writes the pair once and never leaves both flags at 1.
  QObject::connect(first, &QRadioButton::toggled, owner, [&firstFlag, &secondFlag](bool on) {
    if (!on) return;
    firstFlag = 1;
    secondFlag = 0;
  });
  QObject::connect(second, &QRadioButton::toggled, owner, [&firstFlag, &secondFlag](bool on) {
    if (!on) return;
    firstFlag = 0;
    secondFlag = 1;
  });
}

// The box starts checked only for the value 1. Any other stored value shows as unchecked and
// becomes 0 or 1 only once the box is toggled.
void bindCheck(QWidget* owner, QCheckBox* box, std::int32_t& flag) {
  box->setChecked(flag == 1);
  QObject::connect(box, &QCheckBox::toggled, owner, [&flag](bool on) { flag = on ? 1 : 0; });
}

// Only the OK button of the row is kept, and the caption passed in is empty.
QPushButton* addOk(QDialog& dialog, QBoxLayout& layout) {
  QPushButton* ok = addButtonRow(dialog, layout, QString()).ok;
  return ok;
}

}  // namespace

MatrixOptionsDialog::MatrixOptionsDialog(MatrixSession& session, std::function<void()> statusChanged, QWidget* parent,
                                         FileReplaceOptions replace)
    : QDialog(parent), s_(session), statusChanged_(std::move(statusChanged)), replace_(std::move(replace)) {
  // `d` holds per-opening dialog flags and `m` holds tool settings. The controls below write into
  // both, so the session must outlive the dialog.
  MatrixDialogState& d = s_.dialog;
  MatrixToolSettings& m = s_.settings();
  setWindowTitle(text(s_.text("Optionen", "Options")));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_);

  auto* matrix = new QWidget(pages_);
  auto* matrixLayout = new QVBoxLayout(matrix);
  fixed_ = new QRadioButton(text(s_.text("Festkomma - Darstellung", "Fixed Point - Mode")), matrix);
  floating_ = new QRadioButton(text(s_.text("Exponential - Darstellung", "Floating Point - Mode")), matrix);
  perUnit_ = new QRadioButton(QStringLiteral("Yad in [pu]"), matrix);
  siemens_ = new QRadioButton(QStringLiteral("Yad in [S]"), matrix);
  // These are the display format pair (fixed or exponential) and the unit pair (pu or S). Each
  // flag of a pair is stored separately in the dialog state.
  bindPair(this, fixed_, floating_, d.formatFixed, d.formatExponential);
  bindPair(this, perUnit_, siemens_, d.unitPu, d.unitSiemens);
  matrixLayout->addWidget(fixed_);
  matrixLayout->addWidget(floating_);
  matrixLayout->addSpacing(fontMetrics().height());
  matrixLayout->addWidget(perUnit_);
  matrixLayout->addWidget(siemens_);
  matrixLayout->addStretch();
  pages_->addTab(matrix, QStringLiteral("Matrix"));

  // The Iteration tab is added only when `modeLf` is 1, so the General tab is the third or the
  // fourth tab depending on the mode.
  if (d.modeLf == 1) {
    auto* iteration = new QWidget(pages_);
    addIterationFields(iteration, m, s_.german(), iterations_, convergence_);
    pages_->addTab(iteration, QStringLiteral("Iteration"));
  }

  const SaveFormatPage page = addSaveFormatPage(*pages_, m, s_.german(), " .adm", 30, "Speichern", "Save");
  saveText_ = page.text;
  saveTable_ = page.table;
  textName_ = page.textName;
  tableName_ = page.tableName;
  save_ = page.save;
  // Toggling either save format reruns updateOptions, so the name fields follow the chosen
  // formats.
  connect(saveText_, &QCheckBox::toggled, this, [this] { updateOptions(); });
  connect(saveTable_, &QCheckBox::toggled, this, [this] { updateOptions(); });
  // Each edit tries to take the typed name at once; both name fields feed the same stored export
  // name.
  connect(textName_, &QLineEdit::textEdited, this, [this] { takeName(textName_); });
  connect(tableName_, &QLineEdit::textEdited, this, [this] { takeName(tableName_); });
  // Saves through YSFILE with the replace options, then redraws the name fields, then tells the
  // dialog underneath that its status pane has changed.
  connect(save_, &QPushButton::clicked, this, [this] {
    YSFILE(s_, replace_);
    updateOptions();
    if (statusChanged_) statusChanged_();
  });

  auto* general = new QWidget(pages_);
  auto* generalLayout = new QVBoxLayout(general);
  showErrors_ = new QCheckBox(text(s_.text("Fehlermeldungen anzeigen", "Show Error Messages")), general);
  showHints_ = new QCheckBox(text(s_.text("Hinweise anzeigen", "Show Related Information")), general);
  bindCheck(this, showErrors_, m.showErrorMessages);
  bindCheck(this, showHints_, m.showRelatedInformation);
  generalLayout->addWidget(showErrors_);
  generalLayout->addWidget(showHints_);
  generalLayout->addSpacing(fontMetrics().height());
  generalLayout->addWidget(centred(text(s_.text("Aktuelle Einstellungen sichern:", "Save actual settings:")), general));
  generalLayout->addWidget(centred(text(s_.text("Hauptmen\xFC - Parameter - Einstellungen sichern",
                                                "Mainmenu - Parameter - Save Configuration")),
                                   general));
  generalLayout->addStretch();
  pages_->addTab(general, text(s_.text("Allgemein", "General")));

  ok_ = addOk(*this, *layout);
  // Runs once before the dialog is shown, so the name fields already match the stored formats and
  // name.
  updateOptions();
}

void MatrixOptionsDialog::updateOptions() {
  // Builds a temporary SaveFormatPage from the kept control pointers only to reuse its showName.
  // The stored name is trimmed before it is converted.
  SaveFormatPage{saveText_, saveTable_, textName_, tableName_, save_}.showName(
      cp1252ToQString(s_.dialog.exportName.trimmed()), s_.settings());
}

void MatrixOptionsDialog::takeName(QLineEdit* from) {
  // Only what the files can hold: Windows-1252, 30 characters.
  const Cp1252Result bytes = qStringToCp1252(from->text());
  // If the text cannot be converted, or FixedText<30> rejects it, the stored export name stays as
  // it was; updateOptions still runs.
  if (bytes) {
    if (auto name = FixedText<30>::fromBytes(*bytes)) s_.dialog.exportName = *name;
  }
  updateOptions();
}

LoadFlowModelDialog::LoadFlowModelDialog(MatrixSession& session, QWidget* parent) : QDialog(parent) {
  MatrixSession& s = session;
  setWindowTitle(text(s.text("Lastfluss - ESB", "Loadflow - Model")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(boldCentred(text(s.text("Transformator - Ersatzschaltung (2-W)",
                                            "Transformer - Equivalent Circuit (2-W)")),
                                this));
  layout->addSpacing(fontMetrics().height() / 2);
  // An exclusive group of checkboxes acts like radio buttons. Clicking the checked box does not
  // uncheck it, so one model stays chosen once there is one.
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  const std::string_view captions[3] = {
      s.text("L\xE4ngsimpedanz (Bemessungsspannungen)", "Serial Impedance (rated voltages)"),
      s.text("ohne Ber\xFC" "cksichtigung der Stundenziffer", "with real transformer ratio"),
      s.text("mit Ber\xFC" "cksichtigung der Stundenziffer", "with complex transformer ratio")};
  auto& marks = s.settings().transformerModelMarks;
  for (int i = 0; i < 3; ++i) {
    auto* box = new QCheckBox(text(captions[i]), this);
    // All three marks are 0 → no box starts checked. The group only allows one checked box at a
    // time, though the handler is connected only below, after these initial states are set, so
    // setting them does not write to the marks.
    box->setChecked(marks[static_cast<std::size_t>(i)] == 1);
    group->addButton(box, i);
    models_[static_cast<std::size_t>(i)] = box;
    // The PI caption is inserted just before box 1, so boxes 1 and 2 appear under it and box 0
    // stands above.
    if (i == 1) layout->addWidget(centred(text(s.text("PI-Ersatzschaltung:", "PI-Equivalent Circuit:")), this));
    layout->addWidget(box);
  }
  // Captures the settings array by reference. For example, choosing id 2 first clears all marks
  // and then leaves {0, 0, 1}.
  connect(group, &QButtonGroup::idToggled, this, [&marks](int id, bool on) {
    if (!on) return;
    marks = {0, 0, 0};
    marks[static_cast<std::size_t>(id)] = 1;
  });
  layout->addSpacing(fontMetrics().height());
  ok_ = addOk(*this, *layout);
}

ShortCircuitParameterDialog::ShortCircuitParameterDialog(MatrixSession& session, QWidget* parent) : QDialog(parent) {
  MatrixSession& s = session;
  MatrixDialogState& d = s.dialog;
  MatrixToolSettings& m = s.settings();
  setWindowTitle(text(s.text("KS-Parameter", "SC-Settings")));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_);

  auto* general = new QWidget(pages_);
  auto* generalLayout = new QVBoxLayout(general);
  auto* editionGroup = new QButtonGroup(this);
  const std::string_view editionCaptions[3] = {
      s.text("ohne Korrekturfaktoren", "without correction factors"),
      s.text("MIT Korrekturfakt. VDE0102-90", "WITH correction fact. IEC909-88"),
      s.text("MIT Korrekturfakt. VDE0102-02", "WITH correction fact. IEC60909-01")};
  // Pointers let the loop read each edition flag by index in the same order as the captions.
  std::int32_t* editionFlags[3] = {&d.editionNone, &d.editionIec909_88, &d.editionIec60909_01};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(text(editionCaptions[i]), general);
    b->setChecked(*editionFlags[i] == 1);
    editionGroup->addButton(b, i);
    editions_[static_cast<std::size_t>(i)] = b;
    generalLayout->addWidget(b);
  }
  // Rewrites all three edition flags from the button id. For example, id 1 gives editionNone 0,
  // editionIec909_88 1 and editionIec60909_01 0.
  connect(editionGroup, &QButtonGroup::idToggled, this, [&d](int id, bool on) {
    if (!on) return;
    d.editionNone = id == 0 ? 1 : 0;
    d.editionIec909_88 = id == 1 ? 1 : 0;
    d.editionIec60909_01 = id == 2 ? 1 : 0;
  });
  generalLayout->addSpacing(fontMetrics().height());
  generalLayout->addWidget(boldCentred(text(s.text("Spannungsfaktoren", "Voltage factors")), general));
  // The subscript of U is "r" (rated) in the French interface's English.
  const QString un = s.german() ? QStringLiteral("n") : (s.state.currentLanguage == 2 ? QStringLiteral("r") : QStringLiteral("n"));
  // Builds one voltage-factor row. `field` binds to the member pointer it fills in, and `value`
  // binds to the dialog-state number it edits.
  auto cmaxRow = [&](QLineEdit*& field, double& value, const QString& sub, const QString& limit) {
    auto* row = new QHBoxLayout;
    field = narrowField(4, general);
    field->setText(realFieldText(value));
    // `cmaxEnabled` is read once here, so the fields keep this enabled state for the rest of the
    // dialog.
    field->setEnabled(d.cmaxEnabled == 1);
    // The limit is escaped because it holds "<" or ">". The low-voltage row in English, with
    // subscript n, becomes "c<sub>max,LV</sub>  (U<sub>n</sub> &lt; 1kV)".
    auto* label = new QLabel(QStringLiteral("c<sub>%1</sub>  (U<sub>%2</sub>%3)").arg(sub, un, limit.toHtmlEscaped()),
                             general);
    label->setTextFormat(Qt::RichText);
    row->addWidget(field);
    row->addWidget(label);
    row->addStretch();
    generalLayout->addLayout(row);
    // The connection captures a copy of the pointer, not the lambda parameter that refers to the
    // member.
    QLineEdit* f = field;
    connect(f, &QLineEdit::editingFinished, this, [f, &value] {
      bool ok = false;
      // Text that does not parse, or that parses to infinity or NaN, leaves the value unchanged.
      // For example, "1.1" is stored, while "abc" is refused and the field shows the old value
      // again.
      const double v = f->text().trimmed().toDouble(&ok);
      if (ok && std::isfinite(v)) value = v;
      f->setText(realFieldText(value));
    });
  };
  cmaxRow(cmaxLv_, d.cmaxLv, s.german() ? QStringLiteral("max,NS") : QStringLiteral("max,LV"), QStringLiteral(" < 1kV"));
  cmaxRow(cmaxHv_, d.cmaxHv, s.german() ? QStringLiteral("max,HS") : QStringLiteral("max,HV"), QStringLiteral(" > 1kV"));
  generalLayout->addStretch();
  pages_->addTab(general, text(s.text("Allgemein", "General")));

  auto* calculation = new QWidget(pages_);
  auto* calcLayout = new QVBoxLayout(calculation);
  passive_ = new QCheckBox(text(s.text("Passive L\xE4ngszweige anzeigen", "Show passive series impedances")), calculation);
  capacities_ = new QCheckBox(text(s.text("Leitungskapazit\xE4ten ber\xFC" "cksichtigen", "With line capacities")), calculation);
  // The passive-branch flag is a tool setting, while line capacitances are per-opening dialog
  // state.
  bindCheck(this, passive_, m.showPassiveSeriesImpedances);
  bindCheck(this, capacities_, d.lineCapacitances);
  calcLayout->addWidget(passive_);
  calcLayout->addWidget(capacities_);
  calcLayout->addSpacing(fontMetrics().height());
  calcLayout->addWidget(boldCentred(text(s.text("Asynchronmotoren (ASM)", "Induction Machines (IM)")), calculation));
  excluded_ = new QRadioButton(text(s.text("Asynchronmotoren  NICHT  ber\xFC" "cksichtigt", "WITHOUT Induction Machines")),
                               calculation);
  included_ = new QRadioButton(text(s.text("Asynchronmotoren ber\xFC" "cksichtigt", "with Induction Machines")), calculation);
  // Element 0 marks motors left out and element 1 marks motors taken into account.
  bindPair(this, excluded_, included_, m.inductionMachineMarks[0], m.inductionMachineMarks[1]);
  calcLayout->addWidget(excluded_);
  calcLayout->addWidget(included_);
  calcLayout->addStretch();
  pages_->addTab(calculation, text(s.text("Kurzschlussberechnung", "Short Circuit Calculation")));

  // No Cancel button is added; the changes are already written.
  ok_ = addOk(*this, *layout);
}

}  // namespace kalviro
