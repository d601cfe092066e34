/*
 * Builds the admittance-matrix dialog on a session and keeps it in step with it: each control
 * writes its setting into the session and hands a callback to run, which closes the dialog on 0
 * and otherwise calls refresh to copy the whole session back into the controls. The matrix grid is
 * built once for the node count at construction, so refresh walks the same n. Helpers shared with
 * the options dialogs build the iteration fields and the Save page, whose fields write straight
 * into MatrixToolSettings; realFieldText and realFieldValue give every real field the same display
 * and range check.
 */
#include "matrix_tool/qt/admittance_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "editor/qt/small_dialog.h"
#include "matrix_tool/computation.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

// Trims the trailing blanks of a fixed-width text and converts its CP-1252 bytes for Qt.
QString text(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }
// A fixed-width text with its leading blanks, which place the number.
QString cellText(std::string_view bytes) { return cp1252ToQString(bytes); }

// Buttons never become default on focus, so Return reaches keyPressEvent and runs the computation
// instead of clicking a button; 12 characters at an average of 7 pixels ask for 100 pixels.
QPushButton* button(const QString& label, int widthChars, QWidget* parent) {
  auto* b = new QPushButton(label, parent);
  b->setAutoDefault(false);
  if (widthChars > 0) b->setMinimumWidth(widthChars * b->fontMetrics().averageCharWidth() + 16);
  return b;
}

// Two spare characters plus 8 pixels of frame: 6 characters at 7 pixels give a fixed 64 pixels.
QLineEdit* realField(int widthChars, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setFixedWidth((widthChars + 2) * field->fontMetrics().averageCharWidth() + 8);
  return field;
}

QLabel* pane(int widthChars, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Plain text keeps a '<' in a status text from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setMinimumWidth(widthChars * label->fontMetrics().averageCharWidth() + 8);
  return label;
}

}  // namespace

// The lambdas below keep a reference to the settings, so they must outlive the page; each field
// takes a value only when it passes its check.
void addIterationFields(QWidget* page, MatrixToolSettings& m, bool german, QLineEdit*& count, QLineEdit*& factor) {
  auto* form = new QVBoxLayout(page);
  auto row = [&](QLineEdit*& field, int width, std::string_view label) {
    auto* line = new QHBoxLayout;
    field = new QLineEdit(page);
    field->setFixedWidth((width + 2) * field->fontMetrics().averageCharWidth() + 8);
    line->addWidget(field);
    line->addWidget(new QLabel(text(label), page));
    line->addStretch();
    form->addLayout(line);
  };
  row(count, 2, german ? "Iterationsschritte (10 - 99)" : "No. of Iteration (10 - 99)");
  row(factor, 3, german ? "Konvergenzfaktor G-Typ" : "Convergence Factor G-Type");
  form->addStretch();
  // Two characters hold the largest accepted count, 99.
  count->setMaxLength(2);
  count->setText(QString::number(m.iterations));
  factor->setText(realFieldText(m.convergenceFactor));
  QLineEdit* c = count;
  QLineEdit* k = factor;
  // A value out of range is refused when the field is left.
  QObject::connect(c, &QLineEdit::editingFinished, page, [c, &m] {
    bool ok = false;
    const int v = c->text().trimmed().toInt(&ok);
    // A typed 5 or 100 is refused and the field shows the stored count again; blanks around the
    // number are trimmed first.
    if (ok && v >= 10 && v <= 99) m.iterations = v;
    c->setText(QString::number(m.iterations));
  });
  QObject::connect(k, &QLineEdit::editingFinished, page, [k, &m] {
    // The convergence factor is taken from 0 to 10, both ends included.
    if (const auto v = realFieldValue(k->text(), 0.0, 10.0)) m.convergenceFactor = *v;
    k->setText(realFieldText(m.convergenceFactor));
  });
}

SaveFormatPage addSaveFormatPage(QTabWidget& pages, MatrixToolSettings& m, bool german,
                                 std::string_view textExtension, int nameLength, std::string_view saveCaptionDe,
                                 std::string_view saveCaptionEn) {
  SaveFormatPage out;
  auto* page = new QWidget(&pages);
  auto* layout = new QVBoxLayout(page);
  auto row = [&](QCheckBox*& box, QLineEdit*& name, const char* caption, std::string_view extension,
                 std::int32_t& mark) {
    auto* line = new QHBoxLayout;
    box = new QCheckBox(QString::fromLatin1(caption), page);
    name = new QLineEdit(page);
    name->setFixedWidth(10 * name->fontMetrics().averageCharWidth() + 8);
    name->setMaxLength(nameLength);
    line->addWidget(box);
    line->addWidget(name);
    line->addWidget(new QLabel(text(extension), page));
    line->addStretch();
    layout->addLayout(line);
    // Each row binds its check box to one export mark by reference, so a toggle is stored at once,
    // before any Save.
    box->setChecked(mark == 1);
    QObject::connect(box, &QCheckBox::toggled, page, [&mark](bool on) { mark = on ? 1 : 0; });
  };
  // Mark 0 is the text format and mark 1 the table format, as showName reads them.
  row(out.text, out.textName, "txt -  Format:", textExtension, m.exportMarks[0]);
  row(out.table, out.tableName, "xls -  Format:", " .xls", m.exportMarks[1]);
  out.save = new QPushButton(text(german ? saveCaptionDe : saveCaptionEn), page);
  out.save->setAutoDefault(false);
  addCentredRow(*layout, out.save);
  layout->addStretch();
  pages.addTab(page, text(german ? "Speichern" : "Save"));
  return out;
}

void SaveFormatPage::showName(const QString& name, const MatrixToolSettings& m) const {
  // A field that already shows the name is not set again, so its cursor stays where the user left
  // it.
  for (QLineEdit* field : {textName, tableName})
    if (field->text() != name) field->setText(name);
  textName->setEnabled(m.exportMarks[0] == 1);
  tableName->setEnabled(m.exportMarks[1] == 1);
}

// Rounded to 32 bits and written with 7 significant digits, so 1.1 shows as 1.1 rather than its
// double expansion.
QString realFieldText(double value) { return QString::number(static_cast<float>(value), 'g', 7); }

std::optional<double> realFieldValue(const QString& typed, double lowest, double highest) {
  bool ok = false;
  const double v = typed.trimmed().toDouble(&ok);
  // Refuses text that is no number, infinities and NaN, and anything outside the inclusive range.
  if (!ok || !std::isfinite(v) || v < lowest || v > highest) return std::nullopt;
  return v;
}

AdmittanceMatrixDialog::AdmittanceMatrixDialog(MatrixSession& session, Actions actions, QWidget* parent)
    : QDialog(parent), s_(session), actions_(std::move(actions)) {
  setWindowTitle(text(s_.text("Admittanzmatrix", "Admittance Matrix")));
  auto* layout = new QVBoxLayout(this);

  // Lines 1 and 2: model, its parameters, the base values.
  auto* top = new QGridLayout;
  loadFlow_ = new QRadioButton(text(s_.text("&Lastfluss - Ersatzschaltung", "&Loadflow - Equivalent Circuit")), this);
  shortCircuit_ = new QRadioButton(text(s_.text("3ph. &Kurzschluss - ESB", "3ph. &Short Circuit Equivalent")), this);
  // One button group makes checking one model uncheck the other.
  auto* modes = new QButtonGroup(this);
  modes->addButton(loadFlow_);
  modes->addButton(shortCircuit_);
  // The two Parameter buttons use different mnemonic letters, a and r, so each has a shortcut of
  // its own.
  lfParameter_ = button(QStringLiteral("P&arameter"), 0, this);
  scParameter_ = button(QStringLiteral("Pa&rameter"), 0, this);
  baseVoltage_ = realField(6, this);
  basePower_ = realField(6, this);
  baseVoltageNote_ = new QLabel(this);
  basePowerNote_ = new QLabel(this);
  // Both notes get room for 30 characters, the longer of the two note texts.
  for (QLabel* note : {baseVoltageNote_, basePowerNote_}) {
    note->setTextFormat(Qt::PlainText);
    note->setMinimumWidth(30 * note->fontMetrics().averageCharWidth());
  }
  top->addWidget(loadFlow_, 0, 0);
  top->addWidget(lfParameter_, 0, 1);
  top->addWidget(new QLabel(text(s_.text("Bezugsspannung:", "Base Voltage:")), this), 0, 2);
  top->addWidget(baseVoltage_, 0, 3);
  top->addWidget(baseVoltageNote_, 0, 4);
  top->addWidget(shortCircuit_, 1, 0);
  top->addWidget(scParameter_, 1, 1);
  top->addWidget(new QLabel(text(s_.text("Bezugsleistung:", "Base Power S:")), this), 1, 2);
  top->addWidget(basePower_, 1, 3);
  top->addWidget(basePowerNote_, 1, 4);
  top->setColumnStretch(5, 1);
  layout->addLayout(top);
  layout->addSpacing(2 * fontMetrics().height());

  // The matrix: node names along the top and down the left.
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Wraps content in a plain box and returns the box with its layout, so the cell loop below can
  // add two labels afterwards.
  auto box = [this](QWidget* content) {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(4, 2, 4, 2);
    inner->setSpacing(0);
    if (content != nullptr) inner->addWidget(content);
    return std::pair{frame, inner};
  };
  auto heading = [&](std::string_view name) {
    auto* label = new QLabel(text(name), this);
    label->setAlignment(Qt::AlignCenter);
    return label;
  };
  // Row 0 and column 0 hold the headings, so matrix entry (i, j) sits at grid row i, column j,
  // keeping the 1-based numbering.
  grid->addWidget(box(heading(" Yad ")).first, 0, 0);
  const std::int32_t n = s_.nodes.n;
  for (std::int32_t j = 1; j <= n; ++j) {
    // A name is shown up to its first blank.
    const std::string_view name = s_.nodes.at(j).view();
    // For a name without blanks find gives npos and substr keeps the whole name.
    const std::string_view shown = name.substr(0, name.find(' '));
    grid->addWidget(box(heading(shown)).first, 0, j);
    grid->addWidget(box(heading(shown)).first, j, 0);
  }
  // Ten digits of the fixed font plus 8 pixels, the width of the 10-character cell texts.
  const int cellWidth = QFontMetrics(fixed).horizontalAdvance(QString(10, QLatin1Char('0'))) + 8;
  // Labels exist only for rows and columns 1 to n; entries past n stay null, and refresh reads
  // only up to n.
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      auto [frame, inner] = box(nullptr);
      for (QLabel** slot : {&real_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)],
                            &imag_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]}) {
        auto* label = new QLabel(frame);
        label->setFont(fixed);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(cellWidth);
        inner->addWidget(label);
        *slot = label;
      }
      grid->addWidget(frame, i, j);
    }
  auto* gridRow = new QHBoxLayout;
  gridRow->addLayout(grid);
  gridRow->addStretch();
  layout->addLayout(gridRow);
  layout->addSpacing(2 * fontMetrics().height());

  // Line 4: help hint and buttons; line 5: the info-file note.
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel(text(s_.state.texts.common(7)), this));
  buttons->addStretch();
  options_ = button(text(s_.text("&Optionen", "&Options")), 12, this);
  triangularisation_ = button(text(s_.text("&Dreieckfakt.", "&Triangularization")), 12, this);
  close_ = button(text(s_.text("BE&ENDEN", "&CLOSE")), 12, this);
  buttons->addWidget(options_);
  buttons->addWidget(triangularisation_);
  buttons->addWidget(close_);
  buttons->addStretch();
  layout->addLayout(buttons);
  if (s_.dialog.infoFileExists == 1) layout->addWidget(new QLabel(text(s_.dialog.infoFileNote.view()), this));

  auto* statusBar = new QHBoxLayout;
  statusBar->setSpacing(2);
  // Unit, mode, model and message panes; only the model pane stretches with the window.
  constexpr int kPaneWidths[4] = {10, 12, 32, 12};
  for (int p = 0; p < 4; ++p) {
    status_[static_cast<std::size_t>(p)] = pane(kPaneWidths[p], this);
    statusBar->addWidget(status_[static_cast<std::size_t>(p)], p == 2 ? 1 : 0);
  }
  layout->addLayout(statusBar);

  // The flags are set before YMAIN so it recomputes the matrix in the chosen model; a result of 0
  // closes the dialog.
  connect(loadFlow_, &QRadioButton::clicked, this, [this] {
    s_.dialog.modeLf = 1;
    s_.dialog.modeSc = 0;
    run([this] { return YMAIN(s_); });
  });
  connect(shortCircuit_, &QRadioButton::clicked, this, [this] {
    s_.dialog.modeLf = 0;
    s_.dialog.modeSc = 1;
    run([this] { return YMAIN(s_); });
  });
  connect(lfParameter_, &QPushButton::clicked, this, [this] {
    // The action has no result of its own; returning 2 keeps the dialog open and refreshes it,
    // picking up parameters changed meanwhile.
    if (actions_.loadFlowParameters) run([this] { actions_.loadFlowParameters(); return 2; });
  });
  connect(scParameter_, &QPushButton::clicked, this, [this] {
    if (actions_.shortCircuitParameters) run([this] { actions_.shortCircuitParameters(); return 2; });
  });
  connect(options_, &QPushButton::clicked, this, [this] {
    if (actions_.options) run([this] { actions_.options(); return 2; });
  });
  connect(triangularisation_, &QPushButton::clicked, this, [this] {
    // Without an installed hook a click does nothing; refresh also keeps the button grey then.
    if (s_.hooks.triangularisation) run([this] { return s_.hooks.triangularisation(s_); });
  });
  // CLOSE accepts the dialog without running any computation.
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(baseVoltage_, &QLineEdit::editingFinished, this, [this] { takeBaseVoltage(); });
  connect(basePower_, &QLineEdit::editingFinished, this, [this] { takeBasePower(); });

  // The note under the buttons promises the info file; without one F1 is
  // the dialog's help.
  onHelpKey(*this, [this] {
    // An info file without an open action falls back to the help action; with neither, F1 does
    // nothing.
    if (s_.dialog.infoFileExists == 1 && actions_.openInfoFile)
      actions_.openInfoFile();
    else if (actions_.help)
      actions_.help();
  });
  refresh();
}

QLabel* AdmittanceMatrixDialog::realLabel(int i, int j) const {
  return real_.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
}
QLabel* AdmittanceMatrixDialog::imagLabel(int i, int j) const {
  return imag_.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
}

void AdmittanceMatrixDialog::takeBaseVoltage() {
  // The base voltage is taken from 0.1 to 1000 kV into this opening's state; a refused value is
  // overwritten with the old one.
  if (const auto v = realFieldValue(baseVoltage_->text(), 0.1, 1000.0)) s_.dialog.baseVoltage = *v;
  baseVoltage_->setText(realFieldText(s_.dialog.baseVoltage));
}

void AdmittanceMatrixDialog::takeBasePower() {
  // The base power, 1 to 100000, goes into the settings that outlive the opening.
  if (const auto v = realFieldValue(basePower_->text(), 1.0, 100000.0)) s_.settings().basePower = *v;
  basePower_->setText(realFieldText(s_.settings().basePower));
}

void AdmittanceMatrixDialog::keyPressEvent(QKeyEvent* event) {
  // Return and keypad Enter both start the computation; every other key gets QDialog's own
  // handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A field being typed into keeps what was typed before the run.
    takeBaseVoltage();
    takeBasePower();
    run([this] { return YMAIN(s_); });
    return;
  }
  QDialog::keyPressEvent(event);
}

void AdmittanceMatrixDialog::run(const std::function<int()>& callback) {
  // Any result other than 0, not only 2, keeps the dialog open.
  if (callback() == 0) {
    accept();
    return;
  }
  refresh();
}

void AdmittanceMatrixDialog::refresh() {
  const MatrixDialogState& d = s_.dialog;
  loadFlow_->setChecked(d.modeLf == 1);
  shortCircuit_->setChecked(d.modeSc == 1);
  lfParameter_->setEnabled(d.lfParameterEnabled == 1);
  scParameter_->setEnabled(d.scParameterEnabled == 1);
  baseVoltage_->setText(realFieldText(d.baseVoltage));
  baseVoltage_->setEnabled(d.baseVoltageEnabled == 1);
  basePower_->setText(realFieldText(s_.settings().basePower));
  basePower_->setEnabled(d.basePowerEnabled == 1);
  baseVoltageNote_->setText(text(d.baseVoltageNote.view()));
  basePowerNote_->setText(text(d.basePowerNote.view()));
  // Usable only when the session allows it and a factorisation hook is installed.
  triangularisation_->setEnabled(d.triangularisationEnabled == 1 && static_cast<bool>(s_.hooks.triangularisation));
  for (std::int32_t i = 1; i <= s_.nodes.n; ++i)
    for (std::int32_t j = 1; j <= s_.nodes.n; ++j) {
      const DisplayCell& cell = d.cell(i, j);
      realLabel(i, j)->setText(cellText(cell.realText.view()));
      imagLabel(i, j)->setText(cellText(cell.imagText.view()));
      // A cell whose entry is exactly zero is greyed in both its labels.
      realLabel(i, j)->setEnabled(cell.enabled);
      imagLabel(i, j)->setEnabled(cell.enabled);
    }
  // Status panes keep the leading blanks of their fixed-width texts.
  status_[0]->setText(cellText(d.statusUnit.view()));
  status_[1]->setText(cellText(d.statusMode.view()));
  status_[2]->setText(cellText(d.statusModel.view()));
  status_[3]->setText(cellText(d.statusMessage.view()));
}

}  // namespace kalviro
