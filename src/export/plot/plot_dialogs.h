#pragma once
// The plot-data dialogs without widgets: the time curves (PLOTDAT, with
// its options PLOTOPT), the locus diagram (ORTSKURV, with its options
// OKOPT) and the diagram caption (PLOTTEXT).  Each works on a copy of the
// plot definition and stores it only on OK, which also marks the drawing
// modified.  Opening the time-curve or locus dialog marks every curve whose
// two names are blank unused in the definition itself, whatever follows.
//
// A view (the Qt dialogs, a scripted view in tests) shows a controller,
// lets the user edit it and calls its callbacks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/app_state.h"
#include "export/plot/curve_rows.h"
#include "platform/user_interaction.h"

namespace kalviro::plot {

// The texts both curve dialogs share.
struct CurveDialogTexts {
  std::string title;
  std::string phase = "Phase";
  std::string maximum = "Maximum";
  std::string unit;
  std::string label;
  std::string furtherOptions;
  std::string helpHint;  // F1 hint of the interface texts
  std::string cancel;
};

class TimeCurveDialog {
 public:
  // Opens: normalises the definition and fills the rows from it.
  explicit TimeCurveDialog(AppState& state);

  CurveRowBlock& rows() { return rows_; }
  const CurveRowBlock& rows() const { return rows_; }
  CurveDialogTexts texts() const;
  std::string sheetTitle(int sheet) const;   // "Plot  1" / "Bild  1"
  std::string comtradeText() const;
  std::string replaceText() const;

  int currentSheet = 1;  // 1..6
  std::array<std::int32_t, PlotDefinition::kSheets> comtrade{};
  std::int32_t replacePlotFiles = 1;

  // Curve number of row r (1..6) of the current sheet.
  int curveOf(int rowOnSheet) const { return (currentSheet - 1) * PlotDefinition::kCurvesPerSheet + rowOnSheet; }

  // CHECKTXT: one warning per label of the current sheet that holds "!".
  void CHECKTXT(UserInteraction& ui) const;
  // OK of the options dialog: every row's unit anew.
  void optionsAccepted() { rows_.refreshUnits(); }
  // OK: the rows into the definition, the drawing marked modified.
  void accept();

 private:
  AppState& state_;
  CurveRowBlock rows_;
};

class LocusDialog {
 public:
  explicit LocusDialog(AppState& state);

  CurveRowBlock& rows() { return rows_; }
  const CurveRowBlock& rows() const { return rows_; }
  CurveDialogTexts texts() const;
  std::string optionsTitle() const;

  // The diagram's colour and grid live in row 1's options.
  std::int32_t& colour() { return rows_.row(1).colour; }
  std::int32_t& grid() { return rows_.row(1).grid; }

  void optionsAccepted() { rows_.refreshUnits(); }
  void accept();

 private:
  AppState& state_;
  CurveRowBlock rows_;
};

// The options dialogs' texts.
std::string timeCurveOptionsTitle(Language language);

// The caption lines as the caption dialog edits them: the lines without
// their trailing blanks, empty ones left out, joined by CR LF.
std::string captionEditText(const PlotDefinition& plot);

struct CaptionLines {
  std::array<FixedText<70>, 3> lines;
  bool droppedText = false;  // a line after the third held text
};
// The edited text split at its line breaks (a CR ends a line, an LF starts
// the next), each line cut after 70 characters; what follows the third
// line is dropped.
CaptionLines splitCaptionText(std::string_view text);

class CaptionDialog {
 public:
  explicit CaptionDialog(AppState& state);
  std::string title() const;
  std::string text;  // Windows-1252, lines joined by CR LF

  // OK: the lines into the caption, the drawing marked modified; a notice
  // when lines after the third had to be dropped.
  void accept(UserInteraction& ui);

 private:
  AppState& state_;
};

class PlotDialogViews {
 public:
  virtual ~PlotDialogViews() = default;
  // Each true when the user left with OK.
  virtual bool runTimeCurves(TimeCurveDialog& dialog) = 0;
  virtual bool runLocus(LocusDialog& dialog) = 0;
  virtual bool runCaption(CaptionDialog& dialog) = 0;
};

// The menu callbacks; each returns 2.
int PLOTDAT(AppState& state, PlotDialogViews& views);
int ORTSKURV(AppState& state, PlotDialogViews& views);
int PLOTTEXT(AppState& state, PlotDialogViews& views, UserInteraction& ui);

}  // namespace kalviro::plot
