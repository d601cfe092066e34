/*
 * Qt views for stepping through a triangular factorisation: the main dialog that shows the matrix
 * equation with step buttons, its options dialog, a table of short-circuit currents with a
 * power-station list, and a table of node voltages over the iterations. Each button hands its work
 * to a routine on the Triangularisation (DOPTION, DPREV, DNEXT, DMAIN or ITOPT). When the routine
 * returns 0 the window closes; otherwise it redraws from the FactorisationStore.
 * triangularisationHooks ties the views together. It creates one shared store, and its hook passes
 * DREIFKT three view callbacks. Each callback shows its window modally while that window owns the
 * questions of the user interaction.
 */
#include "matrix_tool/qt/triangularisation_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/shell/help.h"
#include "text/fortran_number.h"
#include "editor/qt/small_dialog.h"
#include "matrix_tool/computation.h"
#include "matrix_tool/factorisation_files.h"
#include "matrix_tool/qt/admittance_dialog.h"
#include "platform/qt/desktop_open.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro {

namespace {

// `text` drops trailing blanks for captions. `cellText` keeps every blank, so the fixed-width
// value texts stay aligned in the monospaced labels.
QString text(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }
QString cellText(std::string_view bytes) { return cp1252ToQString(bytes); }
// A name up to its first blank.
QString shownName(const Name8& name) {
  // With no blank, find yields npos and substr keeps the whole name. For example, "N1" followed by
  // six blanks shows as "N1".
  const std::string_view v = name.view();
  return cp1252ToQString(v.substr(0, v.find(' ')));
}

QPushButton* button(const QString& label, int widthChars, QWidget* parent) {
  auto* b = new QPushButton(label, parent);
  // Without auto-default, Return does not press a button. The main dialog handles Return itself in
  // keyPressEvent.
  b->setAutoDefault(false);
  b->setMinimumWidth(widthChars * b->fontMetrics().averageCharWidth() + 16);
  return b;
}

QLabel* rich(const QString& html, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(html, parent);
  label->setTextFormat(Qt::RichText);
  label->setAlignment(Qt::AlignCenter);
  if (bold) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
  }
  return label;
}

QLabel* newValueLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  // Wide enough for ten digits in the fixed-pitch system font, plus 8 pixels.
  label->setMinimumWidth(QFontMetrics(label->font()).horizontalAdvance(QString(10, QLatin1Char('0'))) + 8);
  return label;
}

// A ruled box holding widgets one above the other.
QFrame* box(QWidget* parent, std::initializer_list<QWidget*> content, bool ruled = true) {
  auto* frame = new QFrame(parent);
  if (ruled) frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(4, 2, 4, 2);
  inner->setSpacing(0);
  for (QWidget* w : content) inner->addWidget(w);
  return frame;
}

QLabel* pane(int widthChars, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setTextFormat(Qt::PlainText);
  label->setMinimumWidth(widthChars * label->fontMetrics().averageCharWidth() + 8);
  return label;
}

// F1: the drawing's info file when it exists, else the help topic.
void installHelpKey(QWidget& window, const MatrixSession& s, const TriangularisationActions& actions, bool helpTopic) {
  // `actions` is copied into the handler, while `s` is held by reference and must outlive the
  // window. The currents and node-voltage windows pass `helpTopic` false, so without an info file
  // F1 does nothing there.
  onHelpKey(window, [&s, actions, helpTopic] {
    if (s.dialog.infoFileExists == 1) {
      if (actions.openInfoFile) actions.openInfoFile();
    } else if (helpTopic && actions.help) {
      actions.help();
    }
  });
}

void addInfoNote(QBoxLayout& layout, const MatrixSession& s, QWidget* parent) {
  // The note appears only when `infoFileExists` is exactly 1.
  if (s.dialog.infoFileExists == 1) layout.addWidget(new QLabel(text(s.dialog.infoFileNote.view()), parent));
}

// While a window of the tool is open, its questions belong to it.
class OwnerScope {
 public:
  // Keeps the current parent and installs `owner`. The destructor restores the kept parent on any
  // exit from the scope, and copying is deleted so it is restored only once.
  OwnerScope(QtUserInteraction& ui, QWidget* owner) : ui_(ui), previous_(ui.parentWidget()) { ui.setParentWidget(owner); }
  ~OwnerScope() { ui_.setParentWidget(previous_); }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;

 private:
  QtUserInteraction& ui_;
  QWidget* previous_;
};

}  // namespace

// ---- the stepping dialog -------------------------------------------------------------

TriangularisationDialog::TriangularisationDialog(Triangularisation& t, TriangularisationActions actions,
                                                 QWidget* parent)
    : QDialog(parent), t_(t), actions_(std::move(actions)) {
  MatrixSession& s = t_.s;
  // Load-flow mode changes the spacing, the Δ on the unknowns and the last row.
  const bool lf = t_.loadFlow();
  setWindowTitle(text(s.text("Dreieckfaktorisierung (pu)", "Triangularization (pu)")));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QGridLayout;
  baseVoltage_ = new QLabel(this);
  basePower_ = new QLineEdit(this);
  basePower_->setFixedWidth(8 * basePower_->fontMetrics().averageCharWidth() + 8);
  powerUnit_ = new QLabel(this);
  top->addWidget(new QLabel(text(s.text("Bezugsspannung:", "Base Voltage:")), this), 0, 0);
  top->addWidget(baseVoltage_, 0, 1, 1, 2);
  top->addWidget(new QLabel(text(s.text("Bezugsleistung:", "Base Power S:")), this), 1, 0);
  top->addWidget(basePower_, 1, 1);
  top->addWidget(powerUnit_, 1, 2);
  top->setColumnStretch(3, 1);
  layout->addLayout(top);
  layout->addSpacing((lf ? 2 : 1) * fontMetrics().height());

  // The equation: matrix * unknowns = right-hand side.
  const std::vector<Name8> names = t_.rowNames();
  const std::int32_t n = t_.size();
  // Integer division picks the row that carries "*" and "=". For example, 5 nodes give row 3 in
  // both modes, and 4 nodes give row 2 in load flow and row 3 otherwise.
  const std::int32_t markRow = lf ? (t_.f.toolNodeCount + 1) / 2 : (t_.f.toolNodeCount + 2) / 2;
  const QString letter = s.german() ? QStringLiteral("U") : QStringLiteral("V");
  // In load flow the unknowns are written as differences, with a Greek capital delta in front.
  const QString delta = lf ? QString(QChar(0x0394)) : QString();
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  // Grid columns 0 to n−1 hold the matrix, n the "*", n+1 the unknowns, n+2 the "=", and n+3 the
  // right-hand side. Row 0 is the header.
  for (std::int32_t j = 1; j <= n; ++j)
    grid->addWidget(box(this, {rich(shownName(names[static_cast<std::size_t>(j - 1)]), this)}), 0, j - 1);
  grid->addWidget(box(this, {rich(delta + letter + (s.german() ? "<sub>k</sub>" : "<sub>n</sub>"), this)}), 0, n + 1);
  grid->addWidget(box(this, {rich("I<sub>" + text(s.text("Knoten", "node")) + "</sub>", this)}), 0, n + 3);
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) {
      QLabel* re = newValueLabel(this);
      QLabel* im = newValueLabel(this);
      // The label arrays are indexed from zero, while the loops run from 1, as realLabel and
      // imagLabel expect.
      real_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = re;
      imag_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = im;
      grid->addWidget(box(this, {re, im}), i, j - 1);
    }
    const bool mark = i == markRow;
    grid->addWidget(box(this, {new QLabel(this), rich(mark ? QStringLiteral("*") : QString(), this, true)}, false), i, n);
    // Outside load flow, the last unknown is shown as c_max and its right-hand side as Ik" text
    // instead of value labels.
    const QString unknown = (!lf && i == n) ? QStringLiteral("c<sub>max</sub>")
                                            : delta + letter + "<sub>" + QString::number(i) + "</sub>";
    grid->addWidget(box(this, {rich(unknown, this), new QLabel(QString(8, QLatin1Char(' ')), this)}), i, n + 1);
    grid->addWidget(box(this, {new QLabel(this), rich(mark ? QStringLiteral("=") : QString(), this, true)}, false), i,
                    n + 2);
    // The right-hand-side label pointers of that row stay null, and refresh skips them.
    if (!lf && i == n) {
      grid->addWidget(box(this, {rich("I<sub>k</sub>\"", this), new QLabel(this)}), i, n + 3);
    } else {
      QLabel* re = newValueLabel(this);
      QLabel* im = newValueLabel(this);
      rhsReal_[static_cast<std::size_t>(i - 1)] = re;
      rhsImag_[static_cast<std::size_t>(i - 1)] = im;
      grid->addWidget(box(this, {re, im}), i, n + 3);
    }
  }
  auto* equation = new QHBoxLayout;
  equation->addStretch();
  equation->addLayout(grid);
  equation->addStretch();
  layout->addLayout(equation);
  layout->addSpacing(2 * fontMetrics().height());
  layout->addWidget(new QLabel(text(s.state.texts.common(7)), this));

  auto* buttons = new QHBoxLayout;
  options_ = button(text(s.text("&Optionen", "&Options")), 10, this);
  previous_ = button(text(s.text("<<  &Vorh. Schritt", "<<   &Prev. Step")), 18, this);
  next_ = button(text(s.text("&N\xE4" "chster Schritt  >>", "&Next Step   >>")), 18, this);
  close_ = button(text(s.text("BE&ENDEN", "&CLOSE")), 10, this);
  buttons->addStretch();
  for (QPushButton* b : {options_, previous_, next_, close_}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  addInfoNote(*layout, s, this);

  auto* statusBar = new QHBoxLayout;
  statusBar->setSpacing(2);
  // Character widths of the four status panes. Only pane 2 gets stretch, so it takes the spare
  // width.
  constexpr int kPaneWidths[4] = {10, 20, 32, 16};
  for (int p = 0; p < 4; ++p) {
    status_[static_cast<std::size_t>(p)] = pane(kPaneWidths[p], this);
    statusBar->addWidget(status_[static_cast<std::size_t>(p)], p == 2 ? 1 : 0);
  }
  layout->addLayout(statusBar);

  connect(options_, &QPushButton::clicked, this, [this] {
    // DOPTION receives the options dialog as a callback. Through `run`, a result of 0 closes this
    // dialog and anything else redraws it.
    run([this] {
      return DOPTION(t_, [this] {
        // The options dialog's save callback redraws this dialog at once, before DOPTION returns.
        FactorisationOptionsDialog options(t_, [this] { refresh(); }, this, actions_.replace);
        options.exec();
      });
    });
  });
  connect(previous_, &QPushButton::clicked, this, [this] { run([this] { return DPREV(t_); }); });
  connect(next_, &QPushButton::clicked, this, [this] { run([this] { return DNEXT(t_); }); });
  // Close always calls YMAIN before accepting; no result is checked.
  connect(close_, &QPushButton::clicked, this, [this] {
    YMAIN(t_.s);
    accept();
  });
  // The base power is taken when editing ends, and also before DMAIN on Return.
  connect(basePower_, &QLineEdit::editingFinished, this, [this] { takeBasePower(); });
  installHelpKey(*this, s, actions_, true);
  // Filled once before exec, so the first view already shows the store.
  refresh();
}

// Takes 1-based indices; `at` throws for indices outside the arrays.
QLabel* TriangularisationDialog::realLabel(int i, int j) const {
  return real_.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
}
QLabel* TriangularisationDialog::imagLabel(int i, int j) const {
  return imag_.at(static_cast<std::size_t>(i - 1)).at(static_cast<std::size_t>(j - 1));
}

void TriangularisationDialog::takeBasePower() {
  // The power is stored only when realFieldValue yields a value for the bounds 1 and 100000. The
  // field then always shows the stored power again, so rejected input disappears.
  if (const auto v = realFieldValue(basePower_->text(), 1.0, 100000.0)) t_.s.settings().basePower = *v;
  basePower_->setText(realFieldText(t_.s.settings().basePower));
}

void TriangularisationDialog::keyPressEvent(QKeyEvent* event) {
  // The typed base power is taken first so that DMAIN works with it. Return never reaches the
  // default QDialog handling, so it does not accept the dialog.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    takeBasePower();
    run([this] { return DMAIN(t_); });
    return;
  }
  QDialog::keyPressEvent(event);
}

void TriangularisationDialog::run(const std::function<int()>& callback) {
  // A result of 0 accepts and closes the dialog; any other value redraws it from the store.
  if (callback() == 0) {
    accept();
    return;
  }
  refresh();
}

void TriangularisationDialog::refresh() {
  const FactorisationStore& f = t_.f;
  // Everything shown is read again from the store, so a routine only has to update the store.
  baseVoltage_->setText(text(f.baseVoltageText.view()));
  powerUnit_->setText(text(f.powerUnitText.view()));
  basePower_->setText(realFieldText(t_.s.settings().basePower));
  previous_->setEnabled(f.prevStepEnabled == 1);
  next_->setEnabled(f.nextStepEnabled == 1);
  const std::int32_t n = t_.size();
  auto show = [](QLabel* re, QLabel* im, const DisplayCell& cell) {
    re->setText(cellText(cell.realText.view()));
    im->setText(cellText(cell.imagText.view()));
    re->setEnabled(cell.enabled);
    im->setEnabled(cell.enabled);
  };
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) show(realLabel(i, j), imagLabel(i, j), f.cell(i, j));
    // Skips rows whose right-hand side has no labels, which is the c_max row outside load flow.
    if (QLabel* re = rhsReal_[static_cast<std::size_t>(i - 1)]) show(re, rhsImag_[static_cast<std::size_t>(i - 1)], f.rhsCell(i));
  }
  status_[0]->setText(cellText(f.stepText.view()));
  status_[1]->setText(cellText(f.nodeText.view()));
  // Pane 2 is cleared on every redraw and never filled here.
  status_[2]->clear();
  status_[3]->setText(cellText(f.fileMessage.view()));
}

// ---- options ------------------------------------------------------------------------

FactorisationOptionsDialog::FactorisationOptionsDialog(Triangularisation& t, std::function<void()> saved,
                                                       QWidget* parent, FileReplaceOptions replace)
    : QDialog(parent), t_(t), saved_(std::move(saved)), replace_(std::move(replace)) {
  MatrixSession& s = t_.s;
  FactorisationStore& f = t_.f;
  setWindowTitle(text(s.text("Optionen", "Options")));
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  layout->addWidget(pages_);

  // In load flow the Iteration tab comes first here, before Matrix, unlike in the matrix options
  // dialog.
  if (t_.loadFlow()) {
    auto* iteration = new QWidget(pages_);
    addIterationFields(iteration, s.settings(), s.german(), iterations_, convergence_);
    pages_->addTab(iteration, QStringLiteral("Iteration"));
  }

  auto* matrix = new QWidget(pages_);
  auto* matrixLayout = new QVBoxLayout(matrix);
  fixed_ = new QRadioButton(text(s.text(" Festkomma - Darstellung", " Fixed Point - Mode")), matrix);
  floating_ = new QRadioButton(text(s.text(" Exponential - Darstellung", " Floating Point - Mode")), matrix);
  auto* group = new QButtonGroup(this);
  group->addButton(fixed_);
  group->addButton(floating_);
  fixed_->setChecked(f.fixedPointFormat == 1);
  floating_->setChecked(f.floatingPointFormat == 1);
  // Only the fixed button is connected. The exclusive group turns it off when floating is chosen,
  // and that toggle writes both flags.
  connect(fixed_, &QRadioButton::toggled, this, [&f](bool on) {
    f.fixedPointFormat = on ? 1 : 0;
    f.floatingPointFormat = on ? 0 : 1;
  });
  matrixLayout->addWidget(fixed_);
  matrixLayout->addWidget(floating_);
  matrixLayout->addStretch();
  pages_->addTab(matrix, QStringLiteral("Matrix"));

  const SaveFormatPage page =
      addSaveFormatPage(*pages_, s.settings(), s.german(), " .fkt", 8, " Speichern ", "  Save  ");
  saveText_ = page.text;
  saveTable_ = page.table;
  textName_ = page.textName;
  tableName_ = page.tableName;
  save_ = page.save;
  connect(saveText_, &QCheckBox::toggled, this, [this] { updateSave(); });
  connect(saveTable_, &QCheckBox::toggled, this, [this] { updateSave(); });
  connect(textName_, &QLineEdit::textEdited, this, [this] { takeName(textName_); });
  connect(tableName_, &QLineEdit::textEdited, this, [this] { takeName(tableName_); });
  connect(save_, &QPushButton::clicked, this, [this] {
    DSFILE(t_, replace_);
    updateSave();
    if (saved_) saved_();
  });

  // The button row's return value is not used, so the dialog keeps no pointer to its OK button.
  addButtonRow(*this, *layout, QString());
  updateSave();
}

void FactorisationOptionsDialog::updateSave() {
  SaveFormatPage{saveText_, saveTable_, textName_, tableName_, save_}.showName(
      cp1252ToQString(t_.f.resultFileName.trimmed()), t_.s.settings());
}

void FactorisationOptionsDialog::takeName(QLineEdit* from) {
  if (const Cp1252Result bytes = qStringToCp1252(from->text())) {
    // If conversion fails, or Name8 rejects the bytes, the result file name stays unchanged and
    // the fields are shown again.
    if (auto name = Name8::fromBytes(*bytes)) t_.f.resultFileName = *name;
  }
  updateSave();
}

// ---- short-circuit currents ---------------------------------------------------------------

namespace {

void showPowerStations(const MatrixSession& s, QWidget* parent) {
  QDialog window(parent);
  window.setWindowTitle(text(s.text("Kraftwerksbl\xF6" "cke", "Power Station Units")));
  auto* layout = new QVBoxLayout(&window);
  auto* group = new QGroupBox(text(s.text("KW-Bl\xF6" "cke:", "Power Stations:")), &window);
  auto* table = new QGridLayout(group);
  const std::string_view heads[3] = {s.text("  Nr.       ", "  No.       "), s.text("Maschine      ", "Generator   "),
                                     s.text("Transformator ", "Transformer ")};
  for (int c = 0; c < 3; ++c) table->addWidget(new QLabel(cp1252ToQString(heads[c]), group), 0, c + 1);
  const std::vector<PowerStationRow> rows = powerStationRows(s);
  // A lone dash row stands in when the session has no power-station units.
  if (s.nodes.powerStationUnits.empty()) table->addWidget(new QLabel(QStringLiteral("   -       "), group), 1, 1);
  int r = 1;
  for (const PowerStationRow& row : rows) {
    // Rows are numbered by `row.number`, not by their position in the table.
    table->addWidget(new QLabel("   " + QString::number(row.number), group), r, 1);
    table->addWidget(new QLabel(cp1252ToQString(row.generator.view()), group), r, 2);
    table->addWidget(new QLabel(cp1252ToQString(row.transformer.view()), group), r, 3);
    ++r;
  }
  layout->addWidget(group);
  QPushButton* ok = addButtonRow(window, *layout, QString()).ok;
  ok->setText(QStringLiteral("   OK   "));
  window.exec();
}

}  // namespace

CurrentsWindow::CurrentsWindow(Triangularisation& t, const TriangularisationActions& actions, QWidget* parent)
    : QDialog(parent) {
  MatrixSession& s = t.s;
  setWindowTitle(text(s.text("Kurzschlussstr\xF6me", "Short circuit currents")));
  auto* layout = new QVBoxLayout(this);
  layout->addSpacing(2 * fontMetrics().height());
  const std::int32_t branches = shownBranchCount(t);
  // One column for the fault node plus one for each shown branch. For example, 3 branches give 4
  // columns.
  columns_ = branches + 1;
  auto* grid = new QGridLayout;
  grid->setSpacing(0);
  const QString dq = QStringLiteral("\"");
  const QString labels[5] = {"I<sub>k</sub>" + dq + "   in pu",
                             "I<sub>k</sub>" + dq + "   in kA<br>" + QChar(0x03C6) + text(s.text("  in Grad", "  in deg.")),
                             "S<sub>k</sub>" + dq + "   in MVA", QString(), QString()};
  grid->addWidget(box(this, {new QLabel(this)}), 0, 0);
  grid->addWidget(box(this, {new QLabel(this)}), 1, 0);
  // Only the first three row captions are used, in grid rows 2 to 4.
  for (int r = 0; r < 3; ++r) grid->addWidget(box(this, {rich(labels[r], this)}), r + 2, 0);
  values_.resize(static_cast<std::size_t>(columns_));
  for (std::int32_t i = 1; i <= columns_; ++i) {
    const bool faultColumn = i == 1;
    const QString head = faultColumn ? text(s.text("KS Knoten", "SC node"))
                                     : cp1252ToQString(s.german() ? "Zweig  " + std::to_string(i - 1)
                                                                  : "Branch " + std::to_string(i - 1));
    // Column 1 is the fault node, and column i from 2 on shows branch i−2 of the store.
    const Name8& name = faultColumn ? t.f.slackFaultNode : t.f.sc.branches[static_cast<std::size_t>(i - 2)].name;
    grid->addWidget(box(this, {rich(head.toHtmlEscaped(), this, faultColumn)}), 0, i);
    grid->addWidget(box(this, {rich(shownName(name).toHtmlEscaped(), this, faultColumn)}), 1, i);
    // KSPLOT formats the five texts of column i, and each is shown once; this window has no
    // refresh.
    const CurrentTexts texts = KSPLOT(t, i);
    std::array<QLabel*, 5>& cells = values_[static_cast<std::size_t>(i - 1)];
    // This order fixes the row indices of valueLabel: 0 real, 1 imaginary, 2 kA, 3 angle and 4
    // power.
    const std::string* sources[5] = {&texts.real, &texts.imag, &texts.kiloAmperes, &texts.angle, &texts.power};
    for (int v = 0; v < 5; ++v) {
      cells[static_cast<std::size_t>(v)] = newValueLabel(this);
      cells[static_cast<std::size_t>(v)]->setText(cellText(*sources[v]));
      if (faultColumn) {
        QFont f = cells[static_cast<std::size_t>(v)]->font();
        f.setBold(true);
        cells[static_cast<std::size_t>(v)]->setFont(f);
      }
    }
    grid->addWidget(box(this, {cells[0], cells[1]}), 2, i);
    grid->addWidget(box(this, {cells[2], cells[3]}), 3, i);
    grid->addWidget(box(this, {cells[4]}), 4, i);
  }
  auto* table = new QHBoxLayout;
  table->addStretch();
  table->addLayout(grid);
  table->addStretch();
  layout->addLayout(table);
  layout->addSpacing(2 * fontMetrics().height());
  auto* buttons = new QHBoxLayout;
  stations_ = button(text(s.text("&KW-Bl\xF6" "cke", "&Power Stations")), 10, this);
  close_ = button(text(s.text("BE&ENDEN", "&CLOSE")), 10, this);
  // The power-station list is available only when a correction edition is chosen, that is, when
  // editionNone is not 1.
  stations_->setEnabled(s.dialog.editionNone != 1);
  buttons->addStretch();
  buttons->addWidget(stations_);
  buttons->addSpacing(4 * fontMetrics().averageCharWidth());
  buttons->addWidget(close_);
  buttons->addStretch();
  layout->addLayout(buttons);
  addInfoNote(*layout, s, this);
  // Captures the session by reference, so it must outlive the window.
  connect(stations_, &QPushButton::clicked, this, [this, &s] { showPowerStations(s, this); });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  installHelpKey(*this, s, actions, false);
}

// `row` is 0 to 4 in the order of `sources`, and `column` is 1-based.
QLabel* CurrentsWindow::valueLabel(int row, int column) const {
  return values_.at(static_cast<std::size_t>(column - 1)).at(static_cast<std::size_t>(row));
}

// ---- node voltages -------------------------------------------------------------------------

NodeVoltagesWindow::NodeVoltagesWindow(Triangularisation& t, const TriangularisationActions& actions, QWidget* parent)
    : QDialog(parent), t_(t) {
  MatrixSession& s = t.s;
  setWindowTitle(text(s.text("Knotenspannungen (pu)", "Node Voltages (pu)")));
  auto* layout = new QVBoxLayout(this);
  const std::vector<Name8> names = t.rowNames();
  const std::int32_t np = static_cast<std::int32_t>(names.size());
  const QString letter = s.german() ? QStringLiteral("U") : QStringLiteral("V");
  auto* grid = new QGridLayout;
  grid->addWidget(rich("Iteration", this), 1, 0);
  grid->addWidget(rich(QStringLiteral("1"), this), 2, 0);
  lastLabel_ = rich(QString(), this);
  grid->addWidget(lastLabel_, 3, 0);
  // Adds one column per row name plus a final slack column named from the store.
  for (std::int32_t k = 1; k <= np + 1; ++k) {
    const bool slack = k == np + 1;
    const Name8& name = slack ? t.f.slackFaultNode : names[static_cast<std::size_t>(k - 1)];
    grid->addWidget(rich(shownName(name).toHtmlEscaped(), this), 0, k);
    grid->addWidget(rich(letter + "<sub>" + (slack ? text(s.text("Slack", "slack")) : QString::number(k)) + "</sub>", this),
                    1, k);
    for (int row = 0; row < 2; ++row) {
      QLabel* re = newValueLabel(this);
      QLabel* im = newValueLabel(this);
      // Each row vector interleaves pairs, with index 2(k−1) real and 2(k−1)+1 imaginary. Row 0
      // shows iteration 1 and row 1 shows the last iteration.
      values_[static_cast<std::size_t>(row)].push_back(re);
      values_[static_cast<std::size_t>(row)].push_back(im);
      grid->addWidget(box(this, {re, im}, false), row + 2, k);
    }
  }
  auto* table = new QHBoxLayout;
  table->addStretch();
  table->addLayout(grid);
  table->addStretch();
  layout->addLayout(table);
  auto* buttons = new QHBoxLayout;
  options_ = button(text(s.text("&Optionen", "&Options")), 10, this);
  iteration_ = button(QStringLiteral("&Iteration"), 10, this);
  close_ = button(text(s.text("BE&ENDEN", "&CLOSE")), 10, this);
  buttons->addStretch();
  for (QPushButton* b : {options_, iteration_, close_}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  addInfoNote(*layout, s, this);

  connect(options_, &QPushButton::clicked, this, [this] {
    // ITOPT gets a small iteration dialog as a callback. A result of 0 closes this window, and any
    // other value redraws it.
    const int result = ITOPT(t_, [this] {
      QDialog options(this);
      options.setWindowTitle(QStringLiteral("Iteration"));
      auto* l = new QVBoxLayout(&options);
      auto* page = new QWidget(&options);
      QLineEdit* count = nullptr;
      QLineEdit* factor = nullptr;
      // The field pointers are not kept after the dialog closes.
      addIterationFields(page, t_.s.settings(), t_.s.german(), count, factor);
      l->addWidget(page);
      addButtonRow(options, *l, QString());
      options.exec();
    });
    if (result == 0) {
      accept();
      return;
    }
    refresh();
  });
  // `plot` is copied at construction. An empty function or a null library makes the button do
  // nothing.
  connect(iteration_, &QPushButton::clicked, this, [this, plot = actions.plot] {
    if (!plot) return;
    if (PlotLibrary* library = plot()) ITVERLAUF(t_, *library);
  });
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  installHelpKey(*this, s, actions, false);
  refresh();
}

QLabel* NodeVoltagesWindow::voltageLabel(int row, int k) const {
  return values_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(2 * (k - 1)));
}

void NodeVoltagesWindow::refresh() {
  const std::int32_t last = t_.s.settings().iterations;
  // There is one position per column, including slack, because each column added two labels to
  // each row.
  const std::size_t positions = values_[0].size() / 2;
  for (int row = 0; row < 2; ++row)
    for (std::size_t k = 1; k <= positions; ++k) {
      // Row 0 asks for iteration 1 and row 1 for the iteration count in the settings. For example,
      // 12 iterations show iterations 1 and 12.
      const DisplayCell cell = DVPLOT(t_, row == 0 ? 1 : last, static_cast<std::int32_t>(k));
      values_[static_cast<std::size_t>(row)][2 * (k - 1)]->setText(cellText(cell.realText.view()));
      values_[static_cast<std::size_t>(row)][2 * (k - 1) + 1]->setText(cellText(cell.imagText.view()));
    }
  // The last iteration number is formatted by fortran::writeI with width 2.
  lastLabel_->setText(QString::fromStdString(fortran::writeI(last, 2)));
}

// ---- wiring ----------------------------------------------------------------------------------

MatrixToolHooks triangularisationHooks(QtUserInteraction& ui, HelpService& help, std::function<PlotLibrary*()> plot) {
  // One store is shared by every call of the returned hook, and the shared_ptr keeps it alive as
  // long as the hook.
  auto store = std::make_shared<FactorisationStore>();
  MatrixToolHooks hooks;
  // `ui` and `help` are captured by reference and must outlive the hooks.
  hooks.triangularisation = [store, &ui, &help, plot = std::move(plot)](MatrixSession& s) {
    TriangularisationActions actions;
    actions.help = [&s, &ui, &help] { HELP_TOPIC(s.state, help, ui, kTriangularisationHelpTopic); };
    // Unlike the admittance dialog, the info file opens through openWithDesktop.
    actions.openInfoFile = [&s] { openWithDesktop(s.dialog.infoFilePath); };
    actions.plot = plot;
    TriangularisationViews views;
    views.dialog = [&ui, actions](Triangularisation& t) {
      // The parent is read when the view opens, so the window sits over whatever currently owns
      // the questions.
      TriangularisationDialog window(t, actions, ui.parentWidget());
      // Declared after the window, so the scope is destroyed first and hands the questions back
      // before the window goes away.
      OwnerScope owner(ui, &window);
      window.exec();
    };
    views.currents = [&ui, actions](Triangularisation& t) {
      CurrentsWindow window(t, actions, ui.parentWidget());
      OwnerScope owner(ui, &window);
      window.exec();
    };
    views.nodeVoltages = [&ui, actions](Triangularisation& t) {
      NodeVoltagesWindow window(t, actions, ui.parentWidget());
      OwnerScope owner(ui, &window);
      window.exec();
    };
    // DREIFKT decides which of the three views to open, and the hook returns its result.
    return DREIFKT(s, *store, views);
  };
  return hooks;
}

}  // namespace kalviro
