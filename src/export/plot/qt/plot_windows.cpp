/*
 * Builds the Qt dialogs that edit plot curve definitions: a tabbed time-curve window, a two-row
 * locus window, their option windows and a caption editor. Each widget is bound by reference to a
 * field of the object it edits and writes each accepted keystroke or choice straight into it, so
 * those objects must outlive the windows. CurveRowWidgets holds one set of widgets per curve row,
 * passes kind and list choices to the row block, then redraws rows from it. SharedListModels gives
 * rows that show the same name list one shared Qt model. QtPlotDialogViews runs each window
 * modally and reports whether it was accepted.
 */
#include "export/plot/qt/plot_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "editor/qt/small_dialog.h"
#include "export/plot/plot_kinds.h"
#include "platform/qt/qt_user_interaction.h"

namespace kalviro::plot {

namespace {

// Applies trimRight before converting, so the box shows the field without whatever trimRight
// strips from its right end.
QString shown(std::string_view bytes) { return cp1252ToQString(trimRight(bytes)); }

// All widths below are counted in the average character width of the widget's own font.
int charWidth(const QWidget& w) { return w.fontMetrics().averageCharWidth(); }

// A text box over a fixed-width field: what has no Windows-1252 form is
// refused, the field keeps the leftmost characters that fit.
template <std::size_t N>
QLineEdit* fieldEdit(FixedText<N>& field, int widthChars, QWidget* parent, std::function<void()> after = {}) {
  auto* edit = new QLineEdit(parent);
  // Windows-1252 has one byte per character, so N typed characters are at most N bytes of the
  // field.
  edit->setMaxLength(static_cast<int>(N));
  // Ten pixels are added for the frame; with a 7-pixel average width, 12 characters give 94
  // pixels.
  edit->setFixedWidth(widthChars * charWidth(*edit) + 10);
  edit->setText(shown(field.view()));
  // textEdited fires only on user edits, not on setText, so refreshing the box from the field
  // never writes back into it; the connection ends when the edit is destroyed.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, &field, after](const QString& text) {
    const Cp1252Result bytes = qStringToCp1252(text);
    if (!bytes) {
      // The field is left unchanged and the box reverts to it, so the refused keystroke simply
      // vanishes.
      edit->setText(shown(field.view()));
      return;
    }
    field = FixedText<N>::truncated(bytes.value());
    // Runs only after a successful write, so a caller sees the field already updated.
    if (after) after();
  });
  return edit;
}

QComboBox* listBox(int widthChars, QWidget* parent) {
  auto* box = new QComboBox(parent);
  // Measuring every entry of a long list would cost the opening its speed.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // With the size policy above, the width comes from this character count rather than from the
  // entries.
  box->setMinimumContentsLength(widthChars);
  box->setMaxVisibleItems(12);
  return box;
}

// Items keep the order of texts, so item index i stands for position i + 1.
QComboBox* textList(const std::vector<std::string_view>& texts, int widthChars, QWidget* parent) {
  QComboBox* box = listBox(widthChars, parent);
  for (std::string_view t : texts) box->addItem(cp1252ToQString(t));
  return box;
}

// Binds a list of fixed texts to a 1-based integer (0: nothing chosen).
void bindPosition(QComboBox* box, std::int32_t& value) {
  // Example: value 3 selects item 2; value 0 or a value above count selects nothing. This runs
  // before the connection, so the initial selection never writes into value.
  box->setCurrentIndex(value >= 1 && value <= box->count() ? value - 1 : -1);
  // If the selection is later cleared (index -1), value becomes 0, the same "nothing chosen"
  // meaning.
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [&value](int i) { value = i + 1; });
}

QCheckBox* flagBox(std::int32_t& value, const QString& text, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  // Only the value 1 shows as checked; any other value shows unchecked until toggled, which writes
  // 1 or 0.
  box->setChecked(value == 1);
  QObject::connect(box, &QCheckBox::toggled, box, [&value](bool on) { value = on ? 1 : 0; });
  return box;
}

std::vector<std::string_view> kindTexts(bool german, bool locus) {
  std::vector<std::string_view> texts;
  // Positions are 1-based, so entry p - 1 of the list is kind position p.
  for (int p = 1; p <= kKindPositions; ++p) texts.push_back(kindListText(p, german, locus));
  return texts;
}

void addBottom(QDialog& dialog, QVBoxLayout& layout, const CurveDialogTexts& texts) {
  auto* hint = new QLabel(cp1252ToQString(texts.helpHint), &dialog);
  layout.addWidget(hint);
  // Every dialog ends the same way: the help hint text, then the button row labelled with the
  // cancel text.
  addButtonRow(dialog, layout, cp1252ToQString(texts.cancel));
}

void setDialogLook(QDialog& dialog, const std::string& title) {
  dialog.setWindowTitle(cp1252ToQString(title));
  dialog.setBackgroundRole(QPalette::Button);
  dialog.setAutoFillBackground(true);
  QFont font = dialog.font();
  // Scales the inherited font to 90 percent, e.g. 10 pt becomes 9 pt.
  font.setPointSizeF(font.pointSizeF() * 0.9);
  dialog.setFont(font);
}

}  // namespace

// ---- the shared list models -----------------------------------------------

NameListModel::NameListModel(SharedNames names, QObject* parent)
    : QAbstractListModel(parent), names_(std::move(names)), shown_(names_ ? names_->size() + 1 : 1) {}

// A flat list: only the invisible root has children.
int NameListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(shown_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const auto i = static_cast<std::size_t>(index.row());
  // Row 0 is a blank first entry and row i shows name i - 1, so a list of three names has four
  // rows; a null list has only the blank row.
  if (i == 0 || i >= shown_.size()) return QString();
  // data() is const, but the converted text is cached in shown_ on first request, so long lists
  // are converted only as rows are drawn.
  QString& text = const_cast<QString&>(shown_[i]);
  if (text.isEmpty()) text = cp1252ToQString((*names_)[i - 1]);
  return text;
}

QAbstractItemModel* SharedListModels::of(const SharedNames& names) {
  // Keyed by the list's address; the cached pair also keeps the shared pointer, so that address
  // stays taken while the model exists, and every row showing the same list gets one model.
  const NameEntries* key = names.get();
  auto it = models_.find(key);
  // Models are parented to parent_ and are destroyed with it, not with the map entry.
  if (it == models_.end()) it = models_.emplace(key, std::pair{names, new NameListModel(names, parent_)}).first;
  return it->second.second;
}

// ---- curve rows -------------------------------------------------------------

CurveRowWidgets::CurveRowWidgets(CurveRowBlock& rows, QWidget* owner)
    : QObject(owner), rows_(rows), models_(this), widgets_(static_cast<std::size_t>(rows.rowCount())) {}

// n is the 1-based curve number and selects widget slot n - 1; at and column give the grid row and
// first grid column.
void CurveRowWidgets::place(int n, QGridLayout& grid, int at, int column, QWidget* parent) {
  CurveRow& r = rows_.row(n);
  Row& w = widgets_.at(static_cast<std::size_t>(n - 1));
  w.kind = textList(kindTexts(rows_.german(), rows_.locus()), 12, parent);
  w.list1 = listBox(8, parent);
  w.list2 = listBox(8, parent);
  w.edit1 = fieldEdit(r.typed1, 12, parent);
  w.edit2 = fieldEdit(r.typed2, 12, parent);
  w.code = fieldEdit(r.code, 2, parent);
  w.maximum = fieldEdit(r.maximum, 6, parent);
  w.unit = new QLabel(parent);
  w.unit->setFixedWidth(6 * charWidth(*w.unit) + 4);
  w.label = fieldEdit(r.label, 16, parent, [this, n] {
    if (labelChanged) labelChanged(n);
  });
  grid.addWidget(w.kind, at, column);
  grid.addWidget(w.list1, at, column + 1);
  // Each list box shares its grid cell with a typed edit; refresh shows only one of the pair,
  // chosen by boxesShown.
  grid.addWidget(w.edit1, at, column + 1);
  grid.addWidget(w.list2, at, column + 2);
  grid.addWidget(w.edit2, at, column + 2);
  grid.addWidget(w.code, at, column + 3);
  grid.addWidget(w.maximum, at, column + 4);
  grid.addWidget(w.unit, at, column + 5);
  grid.addWidget(w.label, at, column + 6);
  // A kind change goes to CHGMODE, whose result is a row number to redraw, 0 meaning none; an
  // index of -1 (no selection) is ignored.
  connect(w.kind, &QComboBox::currentIndexChanged, this, [this, n](int i) {
    if (i < 0) return;
    rows_.row(n).kind = i + 1;
    if (const int changed = rows_.CHGMODE()) refresh(changed);
  });
  connect(w.list1, &QComboBox::currentIndexChanged, this, [this, n](int i) {
    if (i < 0) return;
    rows_.row(n).sel1 = i + 1;
    // CHGNAM1 takes the row number, so the recomputed state of this row is redrawn straight after.
    rows_.CHGNAM1(n);
    refresh(n);
  });
  connect(w.list2, &QComboBox::currentIndexChanged, this, [this, n](int i) {
    if (i < 0) return;
    rows_.row(n).sel2 = i + 1;
    // CHGNAM2 takes no row, so the changed row and every row of kind POS_MACHINE are redrawn.
    rows_.CHGNAM2();
    for (int m = 1; m <= rows_.rowCount(); ++m)
      if (m == n || rows_.row(m).kind == POS_MACHINE) refresh(m);
  });
  // Fills the new widgets from the row; because refresh blocks the boxes' signals, this first fill
  // runs no handler above.
  refresh(n);
}

void CurveRowWidgets::refresh(int n) {
  const CurveRow& r = rows_.row(n);
  const Row& w = widgets_.at(static_cast<std::size_t>(n - 1));
  // Rows whose widgets were never placed are skipped.
  if (w.kind == nullptr) return;
  // Without the blockers, setModel and setCurrentIndex would fire the handlers above, writing back
  // into the row and calling refresh again.
  const QSignalBlocker b1(w.kind), b2(w.list1), b3(w.list2);
  w.kind->setCurrentIndex(r.kind - 1);
  for (auto [box, list, sel] : {std::tuple{w.list1, &r.list1, r.sel1}, std::tuple{w.list2, &r.list2, r.sel2}}) {
    QAbstractItemModel* model = models_.of(*list);
    // Changing the model resets the selection, so it is set only when the row's list has really
    // changed.
    if (box->model() != model) box->setModel(model);
    // List index 0 is the blank entry, so sel 2 selects the first name and an out-of-range sel
    // falls back to the blank.
    box->setCurrentIndex(sel >= 1 && sel <= model->rowCount() ? sel - 1 : 0);
  }
  // boxesShown swaps each list box for its typed edit in the same cell.
  w.list1->setVisible(!r.boxesShown);
  w.list2->setVisible(!r.boxesShown);
  w.edit1->setVisible(r.boxesShown);
  w.edit2->setVisible(r.boxesShown);
  // setText does not emit textEdited, so these lines never write back into the row.
  w.edit1->setText(shown(r.typed1.view()));
  w.edit2->setText(shown(r.typed2.view()));
  w.code->setText(shown(r.code.view()));
  w.code->setEnabled(r.codeOn);
  w.maximum->setText(shown(r.maximum.view()));
  w.label->setText(shown(r.label.view()));
  w.unit->setText(cp1252ToQString(r.unit));
}

// Only the unit labels are rewritten, leaving the selections and typed text as they stand.
void CurveRowWidgets::refreshUnits() {
  for (int n = 1; n <= rows_.rowCount(); ++n) {
    const Row& w = widgets_.at(static_cast<std::size_t>(n - 1));
    if (w.unit != nullptr) w.unit->setText(cp1252ToQString(rows_.row(n).unit));
  }
}

// ---- time curves --------------------------------------------------------------

TimeCurveWindow::TimeCurveWindow(TimeCurveDialog& dialog, UserInteraction& ui, HelpFunction help, QWidget* parent)
    : QDialog(parent), dialog_(dialog), ui_(ui), help_(std::move(help)) {
  const CurveDialogTexts texts = dialog.texts();
  setDialogLook(*this, texts.title);
  // Owned by this window; the widgets it places go into the tab pages.
  rows_ = new CurveRowWidgets(dialog.rows(), this);
  // Any label edit in any row has the dialog check the texts through ui.
  rows_->labelChanged = [this](int) { dialog_.CHECKTXT(ui_); };
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  for (int s = 1; s <= PlotDefinition::kSheets; ++s) tabs_->addTab(buildSheet(s), cp1252ToQString(dialog.sheetTitle(s)));
  // currentSheet is 1-based: tab index i is sheet i + 1.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) { dialog_.currentSheet = i + 1; });
  // The connection is made after the tabs are added, so the starting sheet is set here.
  dialog_.currentSheet = 1;
  layout->addWidget(tabs_);
  // Bound straight to replacePlotFiles, like every other widget here.
  layout->addWidget(flagBox(dialog.replacePlotFiles, cp1252ToQString(dialog.replaceText()), this));
  addBottom(*this, *layout, texts);
  onHelpKey(*this, [this] {
    if (help_) help_(kHelpTimeCurves);
  });
}

// The headings sit over grid columns 3 to 6, the code, maximum, unit and label widgets that place
// puts at column + 3 to column + 6 from column 0; kind and the two list/edit pairs get no heading.
QWidget* TimeCurveWindow::buildSheet(int sheet) {
  const CurveDialogTexts texts = dialog_.texts();
  auto* page = new QWidget(tabs_);
  auto* outer = new QVBoxLayout(page);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  const std::string_view headings[] = {texts.phase, texts.maximum, texts.unit, texts.label};
  for (int i = 0; i < 4; ++i) grid->addWidget(new QLabel(cp1252ToQString(headings[i]), page), 0, 3 + i);
  for (int r = 1; r <= PlotDefinition::kCurvesPerSheet; ++r) {
    // Curves are numbered across sheets: row 1 of sheet 2 is curve kCurvesPerSheet + 1.
    const int n = (sheet - 1) * PlotDefinition::kCurvesPerSheet + r;
    rows_->place(n, *grid, r, 0, page);
  }
  // Stretching the column past the label keeps the rows packed to the left.
  grid->setColumnStretch(7, 1);
  outer->addLayout(grid);
  auto* bottom = new QHBoxLayout();
  // One comtrade flag per sheet, at index sheet - 1.
  bottom->addWidget(flagBox(dialog_.comtrade[static_cast<std::size_t>(sheet - 1)],
                            cp1252ToQString(dialog_.comtradeText()), page));
  bottom->addStretch(1);
  auto* options = new QPushButton(cp1252ToQString(texts.furtherOptions), page);
  // Without this, Enter in a field could press this button instead of the dialog's default.
  options->setAutoDefault(false);
  connect(options, &QPushButton::clicked, this, [this] { openOptions(); });
  bottom->addWidget(options);
  outer->addLayout(bottom);
  return page;
}

void TimeCurveWindow::openOptions() {
  // Runs modally on the stack; its widgets write into the same rows this window shows.
  TimeCurveOptionsWindow options(dialog_, dialog_.texts(), help_, this);
  if (options.exec() == QDialog::Accepted) {
    // The dialog is told of acceptance first; the unit labels are then redrawn from the rows.
    dialog_.optionsAccepted();
    rows_->refreshUnits();
  }
}

TimeCurveOptionsWindow::TimeCurveOptionsWindow(TimeCurveDialog& dialog, const CurveDialogTexts& texts,
                                               HelpFunction help, QWidget* parent)
    : QDialog(parent) {
  // The language comes from the row block, so the options match the main window's texts.
  const bool german = dialog.rows().german();
  setDialogLook(*this, timeCurveOptionsTitle(german ? Language::German : Language::English));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  const auto heading = [&](std::string_view text, int row, int column, int span = 1) {
    grid->addWidget(new QLabel(cp1252ToQString(text), this), row, column, 1, span);
  };
  heading(german ? "Einheit" : "  Unit", 0, 1);
  // Spans the four reference-line columns, 4 to 7.
  heading(german ? "Referenzlinien" : "Reference lines", 0, 4, 4);
  heading(german ? "Y-Achse" : "Y-axis", 1, 0);
  heading("  [pu]", 1, 1);
  heading(german ? "Farbe" : "Colour", 1, 2);
  heading(german ? "Gitter" : " Grid", 1, 3);
  heading(german ? "Wert 1" : "Value 1", 1, 4);
  heading("Text 1", 1, 5);
  heading(german ? "Wert 2" : "Value 2", 1, 6);
  heading("Text 2", 1, 7);
  std::vector<std::string_view> ranges, colours;
  for (int i = 1; i <= 3; ++i) ranges.push_back(rangeName(i, german));
  for (int i = 1; i <= 7; ++i) colours.push_back(colourName(i, german));
  // One line per curve of the current sheet; curveOf maps the line number to the curve's row
  // number.
  for (int i = 1; i <= PlotDefinition::kCurvesPerSheet; ++i) {
    CurveRow& r = dialog.rows().row(dialog.curveOf(i));
    // Grid rows 0 and 1 hold the headings, so line i sits at grid row i + 1.
    const int at = i + 1;
    QComboBox* range = textList(ranges, 5, this);
    bindPosition(range, r.range);
    grid->addWidget(range, at, 0);
    // The per-unit box appears only where offersPerUnit allows it for the row's kind and code.
    if (offersPerUnit(r.kind, r.code.view())) grid->addWidget(flagBox(r.perUnit, {}, this), at, 1, Qt::AlignCenter);
    QComboBox* colour = textList(colours, 6, this);
    bindPosition(colour, r.colour);
    grid->addWidget(colour, at, 2);
    grid->addWidget(flagBox(r.grid, {}, this), at, 3, Qt::AlignCenter);
    grid->addWidget(fieldEdit(r.ref1Value, 5, this), at, 4);
    grid->addWidget(fieldEdit(r.ref1Text, 10, this), at, 5);
    grid->addWidget(fieldEdit(r.ref2Value, 5, this), at, 6);
    grid->addWidget(fieldEdit(r.ref2Text, 10, this), at, 7);
  }
  layout->addLayout(grid);
  addBottom(*this, *layout, texts);
  onHelpKey(*this, [help = std::move(help)] {
    if (help) help(kHelpTimeCurveOptions);
  });
}

// ---- locus diagram --------------------------------------------------------------

LocusWindow::LocusWindow(LocusDialog& dialog, HelpFunction help, QWidget* parent)
    : QDialog(parent), dialog_(dialog), help_(std::move(help)) {
  const CurveDialogTexts texts = dialog.texts();
  setDialogLook(*this, texts.title);
  rows_ = new CurveRowWidgets(dialog.rows(), this);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  const std::string_view headings[] = {texts.phase, texts.maximum, texts.unit, texts.label};
  // Column 0 holds the X and Y labels, so the rows start at column 1 and the headings at column 4.
  for (int i = 0; i < 4; ++i) grid->addWidget(new QLabel(cp1252ToQString(headings[i]), this), 0, 4 + i);
  for (int i = 1; i <= 2; ++i) {
    grid->addWidget(new QLabel(i == 1 ? "X: " : "Y: ", this), i, 0);
    // Row 1 is the X curve and row 2 the Y curve.
    rows_->place(i, *grid, i, 1, this);
  }
  // Column 8 follows the label column, so the stretch keeps the rows to the left.
  grid->setColumnStretch(8, 1);
  layout->addLayout(grid);
  auto* options = new QPushButton(cp1252ToQString(texts.furtherOptions), this);
  options->setAutoDefault(false);
  connect(options, &QPushButton::clicked, this, [this] { openOptions(); });
  auto* line = new QHBoxLayout();
  line->addStretch(1);
  line->addWidget(options);
  layout->addLayout(line);
  addBottom(*this, *layout, texts);
  // F1 opens the locus help topic when a help callback was given.
  onHelpKey(*this, [this] {
    if (help_) help_(kHelpLocus);
  });
}

void LocusWindow::openOptions() {
  // Runs modally; on acceptance the dialog is told and the unit labels are redrawn.
  LocusOptionsWindow options(dialog_, dialog_.texts(), help_, this);
  if (options.exec() == QDialog::Accepted) {
    dialog_.optionsAccepted();
    rows_->refreshUnits();
  }
}

LocusOptionsWindow::LocusOptionsWindow(LocusDialog& dialog, const CurveDialogTexts& texts, HelpFunction help,
                                       QWidget* parent)
    : QDialog(parent) {
  const bool german = dialog.rows().german();
  setDialogLook(*this, dialog.optionsTitle());
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  const auto heading = [&](std::string_view text, int row, int column) {
    grid->addWidget(new QLabel(cp1252ToQString(text), this), row, column);
  };
  heading(german ? "Einheit" : "  Unit", 0, 2);
  heading(german ? "Achse" : "Axis", 1, 1);
  heading("  [pu]", 1, 2);
  heading(german ? "Farbe" : "Colour", 1, 3);
  heading(german ? "Gitter" : " Grid", 1, 4);
  std::vector<std::string_view> ranges, colours;
  for (int i = 1; i <= 3; ++i) ranges.push_back(rangeName(i, german));
  // Only four colours are offered here, against seven for time curves.
  for (int i = 1; i <= 4; ++i) colours.push_back(colourName(i, german));
  for (int i = 1; i <= 2; ++i) {
    CurveRow& r = dialog.rows().row(i);
    grid->addWidget(new QLabel(i == 1 ? "X: " : "Y: ", this), i + 1, 0);
    QComboBox* range = textList(ranges, 5, this);
    bindPosition(range, r.range);
    grid->addWidget(range, i + 1, 1);
    if (offersPerUnit(r.kind, r.code.view()))
      grid->addWidget(flagBox(r.perUnit, {}, this), i + 1, 2, Qt::AlignCenter);
  }
  // Colour and grid belong to the whole diagram, so they are placed once, on the X line.
  QComboBox* colour = textList(colours, 6, this);
  bindPosition(colour, dialog.colour());
  grid->addWidget(colour, 2, 3);
  grid->addWidget(flagBox(dialog.grid(), {}, this), 2, 4, Qt::AlignCenter);
  layout->addLayout(grid);
  addBottom(*this, *layout, texts);
  onHelpKey(*this, [help = std::move(help)] {
    if (help) help(kHelpLocusOptions);
  });
}

// ---- caption ----------------------------------------------------------------

CaptionWindow::CaptionWindow(CaptionDialog& dialog, const UiTexts& texts, HelpFunction help, QWidget* parent)
    : QDialog(parent), dialog_(dialog) {
  // Only helpHint and cancel are filled: the two fields addBottom reads.
  CurveDialogTexts bottom;
  bottom.helpHint = std::string(trimRight(texts.common(7)));
  bottom.cancel = std::string(trimRight(texts.common(1)));
  setDialogLook(*this, dialog.title());
  auto* layout = new QVBoxLayout(this);
  edit_ = new QPlainTextEdit(this);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // Starts from the system fixed font, then asks for Courier New, with the monospace hint as a
  // fallback.
  mono.setFamily("Courier New");
  mono.setStyleHint(QFont::Monospace);
  edit_->setFont(mono);
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  const QFontMetrics metrics(mono);
  // Fixed to 64 characters by 3 lines, each dimension plus 12 pixels, with no scroll bars or
  // wrapping.
  edit_->setFixedSize(64 * metrics.horizontalAdvance('M') + 12, 3 * metrics.lineSpacing() + 12);
  std::string text = dialog.text;
  // Each CRLF becomes LF by erasing its CR; the search goes on from the LF left in place, so
  // "a\r\nb" turns into "a\nb".
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
  edit_->setPlainText(cp1252ToQString(text));
  // A character without a Windows-1252 form is refused as it is typed.
  lastGood_ = edit_->toPlainText();
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
    if (qStringToCp1252(edit_->toPlainText())) {
      lastGood_ = edit_->toPlainText();
      return;
    }
    // The blocker stops the restore from re-entering this handler; the cursor goes to the end
    // because setPlainText loses its place.
    const QSignalBlocker block(edit_);
    edit_->setPlainText(lastGood_);
    edit_->moveCursor(QTextCursor::End);
  });
  layout->addWidget(edit_);
  addBottom(*this, *layout, bottom);
  onHelpKey(*this, [help = std::move(help)] {
    if (help) help(kHelpCaption);
  });
}

// Stored text uses CRLF: each LF gets a CR in front, undoing the conversion made on opening; text
// without a Windows-1252 form keeps the window open.
void CaptionWindow::accept() {
  const Cp1252Result bytes = qStringToCp1252(edit_->toPlainText());
  if (!bytes) return;
  std::string text;
  for (char c : bytes.value()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  dialog_.text = std::move(text);
  QDialog::accept();
}

// ---- views ------------------------------------------------------------------

bool QtPlotDialogViews::runTimeCurves(TimeCurveDialog& dialog) {
  // Each run builds its window on the stack and returns true only when it was accepted.
  TimeCurveWindow window(dialog, ui_, help_, parent_);
  return window.exec() == QDialog::Accepted;
}

bool QtPlotDialogViews::runLocus(LocusDialog& dialog) {
  LocusWindow window(dialog, help_, parent_);
  return window.exec() == QDialog::Accepted;
}

bool QtPlotDialogViews::runCaption(CaptionDialog& dialog) {
  CaptionWindow window(dialog, state_.texts, help_, parent_);
  return window.exec() == QDialog::Accepted;
}

}  // namespace kalviro::plot
