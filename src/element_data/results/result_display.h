#pragma once
// How the meter boxes show calculation results: the result kind shown
// (Parameters > Results: load flow, IEC or ANSI short circuit, Ctrl+L, K,
// A) and the settings dialog "Representation" (decimals, font size,
// border).  None of these marks the drawing modified; each redraws the
// whole drawing so that every box and tap position follows at once.

#include <array>
#include <cstdint>
#include <optional>

#include "core/model/app_state.h"
#include "drawing/editor_view.h"
#include "core/results/result_table.h"
#include "core/results/shown_results.h"

namespace kalviro {

// LFR, SCR, ANSI: shows that kind only and redraws everything (also when
// it was shown already).  Return 2.
int LFR(EditorView& view);
int SCR(EditorView& view);
int ANSI(EditorView& view);

// The settings dialog works on copies of the first seven settings; only
// OK takes them over.
class ResultDisplayDraft {
 public:
  explicit ResultDisplayDraft(const ResultDisplaySettings& settings);

  // Decimals of voltages, currents, angles and powers (index 0..3), kept
  // within 0 to 3.
  std::int32_t decimals(int index) const;
  void setDecimals(int index, std::int32_t value);
  // Font size in points, kept within 1 to 99.
  std::int32_t fontSize() const { return fontSize_; }
  void setFontSize(std::int32_t points);
  // The two border options form one group: choosing one switches the
  // other off.  Both may be off (or, from the configuration, both on)
  // until one is chosen.
  bool blackBorder() const { return blackBorder_ == 1; }
  bool greyBorder() const { return greyBorder_ == 1; }
  void chooseBlackBorder();
  void chooseGreyBorder();

  // Items 1 to 7 into `settings`; the reserved items stay.
  void applyTo(ResultDisplaySettings& settings) const;

 private:
  std::array<std::int32_t, 4> decimals_{};
  std::int32_t fontSize_ = 8;
  std::int32_t blackBorder_ = 1;
  std::int32_t greyBorder_ = 0;
};

// The settings dialog as the logic sees it: shown modally on the draft;
// true when it was left with OK.
class ResultDisplayDialog {
 public:
  virtual ~ResultDisplayDialog() = default;
  virtual bool run(ResultDisplayDraft& draft) = 0;

 protected:
  ResultDisplayDialog() = default;
  ResultDisplayDialog(const ResultDisplayDialog&) = default;
  ResultDisplayDialog& operator=(const ResultDisplayDialog&) = default;
};

// RESULTS: the dialog; OK stores the edited settings and redraws
// everything, Cancel leaves them and draws nothing.  Returns 2.
int RESULTS(EditorView& view, ResultDisplayDialog& dialog);

}  // namespace kalviro
