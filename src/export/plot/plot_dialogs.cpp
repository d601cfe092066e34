/*
 * Controllers for the time-curve, locus and caption dialogs, with no widgets of their own. Each
 * constructor copies the plot definition's curve or axis fields into a CurveRowBlock, or the
 * caption into one text. A PlotDialogViews implementation then edits that copy. accept() writes
 * the copy back: storedRow turns each row's chosen list entries into stored names, and
 * markModified flags the drawing. The menu callbacks build a controller, run its view and call
 * accept only when the view reports OK.
 */
#include "export/plot/plot_dialogs.h"

#include "core/files/modified_state.h"
#include "export/plot/plot_kinds.h"

namespace kalviro::plot {

namespace {

// The names and code of every curve in curve order, from which the row block builds its lists.
std::vector<StoredNames> storedCurves(const PlotDefinition& plot) {
  std::vector<StoredNames> stored;
  for (const PlotCurve& c : plot.curves) stored.push_back({c.firstName, c.secondName, c.quantityCode});
  return stored;
}

// X then Y, matching rows 1 and 2.
std::vector<StoredNames> storedAxes(const PlotDefinition& plot) {
  return {{plot.locusX.firstName, plot.locusX.secondName, plot.locusX.quantityCode},
          {plot.locusY.firstName, plot.locusY.secondName, plot.locusY.quantityCode}};
}

// Fields a drawing never loaded hold NUL bytes; the dialogs show them blank.
template <std::size_t N>
FixedText<N> withoutNul(FixedText<N> text) {
  // Each NUL byte becomes a blank, so a field that was never set shows as blanks.
  std::string bytes = text.str();
  for (char& c : bytes)
    if (c == '\0') c = ' ';
  return FixedText<N>::truncated(bytes);
}

// The title follows germanTexts. The unit and label words follow the exact language, and French
// gets its own label word. The help hint and cancel texts are interface texts 7 and 1 with their
// trailing blanks removed.
CurveDialogTexts curveTexts(const AppState& state, bool locus) {
  const bool german = germanTexts(state.language());
  CurveDialogTexts t;
  if (locus) t.title = german ? "VASTRON Ortskurve" : "VASTRON Locus diagram";
  else t.title = german ? "VASTRON Zeitverlauf" : "VASTRON time curve";
  switch (state.language()) {
    case Language::German:
      t.unit = "Einheit";
      t.label = "Beschriftung";
      break;
    case Language::French:
      t.unit = "Unit";
      t.label = "Texte";
      break;
    default:
      t.unit = "Unit";
      t.label = "Text";
      break;
  }
  t.furtherOptions = german ? "  Weitere Optionen >  " : "  Further Options >  ";
  t.helpHint = std::string(trimRight(state.texts.common(7)));
  t.cancel = std::string(trimRight(state.texts.common(1)));
  return t;
}

// Names of a row as the OK of both dialogs stores them.
struct StoredRow {
  std::int32_t kind;
  Name8 first;
  Name8 second;
};

// With both chosen entries blank, the row is stored unused whatever its kind. Voltage needs nodes
// in the drawing: the first name is l1, or l2 when l1 is empty, and the second name is set only
// when l1 is non-empty; for example, l1 "" and l2 "N2" give first "N2" and no second. Current and
// the powers store l2 first and l1 second; the powers need sel1 above 1. A frequency row keeps the
// old second name. Other kinds take the typed fields.
StoredRow storedRow(const AppState& state, const CurveRow& r, const Name8& oldSecond) {
  const std::string l1 = r.chosen1();
  const std::string l2 = r.chosen2();
  int position = r.kind;
  if (trimRight(l1).empty() && trimRight(l2).empty()) position = POS_UNUSED;
  const bool nodes = state.doc.nodeNames.count() > 0;
  const bool branches = state.doc.branchNames.count() > 0;
  const auto name = [](const std::string& s) { return Name8::truncated(s); };
  StoredRow out{kindOfListPosition(position), {}, {}};
  switch (position) {
    case POS_UNUSED: break;
    case POS_VOLTAGE:
      if (nodes) {
        out.first = l1.empty() ? name(l2) : name(l1);
        if (!l1.empty()) out.second = name(l2);
      }
      break;
    case POS_CURRENT:
      if (branches) {
        out.first = name(l2);
        out.second = name(l1);
      }
      break;
    case POS_ACTIVE_POWER:
    case POS_REACTIVE_POWER:
      if (r.sel1 > 1) {
        out.first = name(l2);
        out.second = name(l1);
      }
      break;
    case POS_MACHINE:
      if (branches) out.second = name(l1);
      break;
    case POS_FREQUENCY:
      if (nodes) out.first = name(l1);
      out.second = oldSecond;
      break;
    default:
      out.first = r.typed1;
      out.second = Name8::truncated(r.typed2.view());
      break;
  }
  return out;
}

void markModified(AppState& state) {
  // UNSAVED is called only while the saved flag is non-zero.
  if (state.file.savedFlag != 0) UNSAVED(state);
}

}  // namespace

// ---- time curves ----------------------------------------------------------

TimeCurveDialog::TimeCurveDialog(AppState& state)
    : state_(state), rows_(state, storedCurves(state.doc.plot), false) {
  // Curves whose two names are blank are set to kind 1 in the definition itself before their rows
  // are prepared, so this change stays even when the dialog is cancelled.
  PlotDefinition& plot = state.doc.plot;
  for (int n = 1; n <= PlotDefinition::kCurves; ++n) {
    PlotCurve& c = plot.curve(n);
    CurveRow& r = rows_.row(n);
    r.perUnit = c.perUnit;
    if (c.firstName.isBlank() && c.secondName.isBlank()) c.kind = 1;
    rows_.prepareStored(n, c.kind);
    r.code = c.quantityCode;
    r.maximum = c.maximum;
    r.label = c.label;
    r.colour = c.colour;
    r.grid = c.grid;
    r.range = c.range;
    r.ref1Value = c.referenceValue1;
    r.ref2Value = c.referenceValue2;
    r.ref1Text = c.referenceText1;
    r.ref2Text = c.referenceText2;
  }
  comtrade = plot.comtradeSheet;
  replacePlotFiles = plot.replacePlotFiles;
}

CurveDialogTexts TimeCurveDialog::texts() const { return curveTexts(state_, false); }

// A one-digit sheet number gets a leading blank, so sheet 3 gives "Plot  3".
std::string TimeCurveDialog::sheetTitle(int sheet) const {
  std::string number = std::to_string(sheet);
  if (number.size() < 2) number.insert(0, 1, ' ');
  return std::string(rows_.german() ? "Bild" : "Plot") + " " + number;
}

std::string TimeCurveDialog::comtradeText() const {
  return rows_.german() ? "Bei COMTRADE-Ausgabe verwenden" : "Use for COMTRADE Output";
}

std::string TimeCurveDialog::replaceText() const {
  return rows_.german() ? "Vorhandene Plotdateien ersetzen" : "Replace existing plot files";
}

// Checks only the rows of the current sheet and shows one message box per label that holds '!'.
void TimeCurveDialog::CHECKTXT(UserInteraction& ui) const {
  const bool german = rows_.german();
  for (int i = 1; i <= PlotDefinition::kCurvesPerSheet; ++i) {
    if (rows_.row(curveOf(i)).label.view().find('!') == std::string_view::npos) continue;
    if (german) ui.messageBox("Warnung", "'!' in Beschriftungnicht erlaubt!", MessageIcon::Exclamation, MessageButtons::Ok);
    else ui.messageBox("Warning", "'!' in textnot allowed!", MessageIcon::Exclamation, MessageButtons::Ok);
  }
}

void TimeCurveDialog::accept() {
  PlotDefinition& plot = state_.doc.plot;
  for (int n = 1; n <= PlotDefinition::kCurves; ++n) {
    PlotCurve& c = plot.curve(n);
    const CurveRow& r = rows_.row(n);
    // The old second name is passed because a frequency row keeps it.
    const StoredRow s = storedRow(state_, r, c.secondName);
    c.kind = s.kind;
    c.firstName = s.first;
    c.secondName = s.second;
    c.quantityCode = r.code;
    c.maximum = r.maximum;
    c.label = r.label;
    c.perUnit = r.perUnit;
    c.colour = r.colour;
    c.grid = r.grid;
    c.range = r.range;
    c.referenceValue1 = r.ref1Value;
    c.referenceValue2 = r.ref2Value;
    c.referenceText1 = r.ref1Text;
    c.referenceText2 = r.ref2Text;
  }
  plot.comtradeSheet = comtrade;
  plot.replacePlotFiles = replacePlotFiles;
  markModified(state_);
}

std::string timeCurveOptionsTitle(Language language) {
  return germanTexts(language) ? "VASTRON Zeitverlauf - Optionen" : "VASTRON time curve - options";
}

// ---- locus diagram ---------------------------------------------------------

LocusDialog::LocusDialog(AppState& state) : state_(state), rows_(state, storedAxes(state.doc.plot), true) {
  // The code, maximum and label are cleaned of NUL bytes. The diagram's single colour and grid are
  // held in row 1.
  PlotDefinition& plot = state.doc.plot;
  LocusAxis* axes[2] = {&plot.locusX, &plot.locusY};
  for (int i = 1; i <= 2; ++i) {
    LocusAxis& a = *axes[i - 1];
    CurveRow& r = rows_.row(i);
    r.perUnit = a.perUnit;
    if (a.firstName.isBlank() && a.secondName.isBlank()) a.kind = 1;
    rows_.prepareStored(i, a.kind);
    r.code = withoutNul(a.quantityCode);
    r.maximum = withoutNul(a.maximum);
    r.label = withoutNul(a.label);
    r.range = a.range;
  }
  rows_.row(1).colour = plot.locusColour;
  rows_.row(1).grid = plot.locusGrid;
}

CurveDialogTexts LocusDialog::texts() const { return curveTexts(state_, true); }

std::string LocusDialog::optionsTitle() const {
  return rows_.german() ? "VASTRON Ortskurve - Optionen" : "VASTRON locus diagram - options";
}

// Row 1's colour and grid go back to the diagram-wide fields.
void LocusDialog::accept() {
  PlotDefinition& plot = state_.doc.plot;
  LocusAxis* axes[2] = {&plot.locusX, &plot.locusY};
  for (int i = 1; i <= 2; ++i) {
    LocusAxis& a = *axes[i - 1];
    const CurveRow& r = rows_.row(i);
    const StoredRow s = storedRow(state_, r, a.secondName);
    a.kind = s.kind;
    a.firstName = s.first;
    a.secondName = s.second;
    a.quantityCode = r.code;
    a.maximum = r.maximum;
    a.label = r.label;
    a.perUnit = r.perUnit;
    a.range = r.range;
  }
  plot.locusColour = rows_.row(1).colour;
  plot.locusGrid = rows_.row(1).grid;
  markModified(state_);
}

// ---- caption ---------------------------------------------------------------

std::string captionEditText(const PlotDefinition& plot) {
  // Blank lines are left out, so caption lines "A", "" and "C" give "A\r\nC".
  std::string text;
  for (int i = 0; i < 3; ++i) {
    const std::string_view line = plot.caption[static_cast<std::size_t>(i)].trimmed();
    if (line.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += line;
  }
  return text;
}

// A CR ends the current line and an LF only moves the start past itself. "A\r\nB" puts "A" at the
// CR, the LF moves the start to "B", and the final check puts "B". A line beyond the third only
// sets droppedText, and only when it holds text.
CaptionLines splitCaptionText(std::string_view text) {
  CaptionLines out;
  std::size_t k = 0;  // caption line being filled
  std::size_t start = 0;
  const auto put = [&](std::string_view line) {
    // Caption lines that no line of the text reaches keep their default value.
    if (k < out.lines.size()) out.lines[k] = FixedText<70>::truncated(line.substr(0, 70));
    else if (!trimRight(line).empty()) out.droppedText = true;
    ++k;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') put(text.substr(start, i - start));
    else if (text[i] == '\n') start = i + 1;
  }
  if (start < text.size()) put(text.substr(start));
  return out;
}

CaptionDialog::CaptionDialog(AppState& state) : text(captionEditText(state.doc.plot)), state_(state) {}

std::string CaptionDialog::title() const {
  return germanTexts(state_.language()) ? "VASTRON Bildunterschrift" : "VASTRON diagram title";
}

void CaptionDialog::accept(UserInteraction& ui) {
  const CaptionLines split = splitCaptionText(text);
  // All three caption lines are overwritten, including those the split left at their default.
  for (std::size_t i = 0; i < split.lines.size(); ++i) state_.doc.plot.caption[i] = split.lines[i];
  markModified(state_);
  if (!split.droppedText) return;
  if (germanTexts(state_.language()))
    ui.messageBox("Hinweis",
                  "Die Bildunterschrift hat drei Zeilen; der Text nach der dritten Zeile wurde nicht "
                  "\xFC" "bernommen.",
                  MessageIcon::Information, MessageButtons::Ok);
  else
    ui.messageBox("Note", "The diagram title has three lines; the text after the third line was dropped.",
                  MessageIcon::Information, MessageButtons::Ok);
}

// ---- menu callbacks --------------------------------------------------------

int PLOTDAT(AppState& state, PlotDialogViews& views) {
  // Constructing the controller already marks blank-named curves unused, even when the view is
  // cancelled.
  TimeCurveDialog dialog(state);
  if (views.runTimeCurves(dialog)) dialog.accept();
  return 2;
}

int ORTSKURV(AppState& state, PlotDialogViews& views) {
  LocusDialog dialog(state);
  if (views.runLocus(dialog)) dialog.accept();
  return 2;
}

int PLOTTEXT(AppState& state, PlotDialogViews& views, UserInteraction& ui) {
  CaptionDialog dialog(state);
  if (views.runCaption(dialog)) dialog.accept(ui);
  return 2;
}

}  // namespace kalviro::plot
