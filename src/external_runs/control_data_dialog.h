#pragma once
// The control data dialog (STEUERDATEN): the only editor of the five
// control-data records, shown as a property sheet of pages built from the
// records' labels.  Two sheets exist:
//   simulation sheet (1): records 1, 4 and 5 on pages 1 to 3;
//   external-program sheet (2): records 2 and 3 (load flow, short circuit).
// Before the second sheet opens, the voltage levels of the drawing are
// collected, so that its short-circuit page shows one switching delay per
// level (up to five).
//
// Fields the dialog shows differently from their stored form are converted
// when it opens and back after OK only; any other way out leaves the
// control data exactly as they were.  The dialog checks no values.
//
// The logic lives in ControlDataSheet; a ControlDataView shows it (the Qt
// property sheet, or a scripted view in tests) and edits its buffers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/app_state.h"
#include "core/shell/menu_model.h"
#include "platform/help_service.h"
#include "platform/user_interaction.h"

namespace kalviro {

enum ControlSheetKind : std::int32_t {
  CONTROL_SHEET_NONE = 0,
  CONTROL_SHEET_SIMULATION = 1,
  CONTROL_SHEET_RIMO = 2,
};

// The lines of a page, as in the field-label table: 1-3 names, 4 the code,
// 5-13 parameters 1 to 9, 14 the flag.
inline constexpr int kControlLines = 14;
inline constexpr int kControlCodeLine = 4;
inline constexpr int kControlFlagLine = 14;
constexpr int controlParamLine(int k) { return 4 + k; }

// Field kinds of a highlighted field, as the callers pass them.
inline constexpr int kControlFieldName = 1;
inline constexpr int kControlFieldCode = 2;
inline constexpr int kControlFieldParam = 3;
inline constexpr int kControlFieldFlag = 4;

// What a page edits: three names, the code, nine parameters and the flag
// with a blank after it.
struct ControlPageBuffer {
  std::array<Name8, 3> names;
  Code2 code;
  std::array<Param6, 9> params;
  FixedText<2> flag;
};

// A switching-delay slot of the short-circuit page (parameter slot + 1).
struct DelaySlot {
  bool taken = false;
  float level = 0.0f;
  std::string levelText;
  bool seen = false;
};

class ControlDataSheet {
 public:
  // The sheet of `kind` over the state's control data, opening on
  // `openingPage` (0-based) with the field (kind, index) highlighted
  // ({0, 0}: none).  Nothing is converted yet.
  ControlDataSheet(AppState& state, ControlSheetKind kind, int openingPage, int fieldKind, int fieldIndex);

  ControlSheetKind kind() const { return kind_; }
  int pageCount() const { return static_cast<int>(records_.size()); }
  int record(int page) const;  // page 1-based
  int openingPage() const { return openingPage_; }

  // Caption (32 characters) and page titles (25), in the interface
  // language, without trailing blanks.
  std::string caption() const;
  std::string pageTitle(int page) const;

  // The label of a line of a page, as the field-label table holds it.
  std::string_view label(int page, int line) const;
  // A field is shown where its label begins with a character other than a
  // blank; a parameter whose label begins with a blank but holds text is a
  // heading shown without a field.
  bool fieldShown(int page, int line) const;
  bool isHeading(int page, int line) const;

  // The edit buffers: the text of a line (8, 2, 6 or 2 characters) and its
  // width.  setText keeps the leftmost characters that fit.
  static std::size_t width(int line);
  std::string_view text(int page, int line) const;
  void setText(int page, int line, std::string_view text);

  // The field to highlight on a page (0 when none): the line, and whether
  // it is a name or the flag (the highlight colour) or a code or a
  // parameter (yellow).  Only on the opening page, and on the simulation
  // sheet only when it opens on its simulation page.
  int highlightedLine(int page) const;
  bool highlightIsNameOrFlag() const { return fieldKind_ == kControlFieldName || fieldKind_ == kControlFieldFlag; }

  // The help topic of a page (1-based): 69 + page on the simulation sheet,
  // 74 + page on the external-program sheet.
  int helpTopic(int page) const;

  // ---- the steps of STEUERDATEN ----
  // RIMO sheet: the shown forms of record 2's code and record 3's fault
  // type, then the voltage levels (GETTKNETZ).  False when the user
  // cancelled an element dialog there: the control data are back as they
  // were and the sheet is not shown.
  bool prepare(UserInteraction& ui);
  // GETSPARAM and the conversions after it: the buffers into the records
  // where a label shows a field, the frequency of the first page into the
  // other records, the delays joined (SETTKNETZ), the railway flag, the
  // drawing marked modified.
  void accept();
  // Any other way out: the control data as before prepare().
  void reject();

  const std::array<DelaySlot, 5>& delaySlots() const { return slots_; }

 private:
  ControlPageBuffer& buffer(int page);
  const ControlPageBuffer& buffer(int page) const;
  int labelPage(int page) const;
  void fillBuffers();
  bool collectLevels(UserInteraction& ui);
  void offerLevel(float kv);
  void setDelayLabel(int slot, std::string_view text);

  AppState& state_;
  ControlSheetKind kind_;
  std::vector<int> records_;
  int openingPage_;
  int fieldKind_;
  int fieldIndex_;
  ControlData before_;
  std::vector<ControlPageBuffer> buffers_;
  std::array<DelaySlot, 5> slots_{};
};

// Shows a sheet and lets the user edit its buffers.  True when the user
// pressed OK; `help` answers F1 with the 1-based page shown.
class ControlDataView {
 public:
  virtual ~ControlDataView() = default;
  virtual bool run(ControlDataSheet& sheet) = 0;

 protected:
  ControlDataView() = default;
  ControlDataView(const ControlDataView&) = default;
  ControlDataView& operator=(const ControlDataView&) = default;
};

// STEUERDATEN(kind, opening page, field index, field kind, result): the
// result is 0 after OK, -1 when the sheet was left another way, and 0 when
// the preparation was cancelled and the sheet never shown.
int STEUERDATEN(AppState& state, UserInteraction& ui, ControlDataView& view, ControlSheetKind kind, int openingPage,
                int fieldIndex, int fieldKind);

// The commands: Parameters > Control data > VASTRON (Ctrl+F2) opens the
// simulation sheet on its IEC page when the IEC symbols are chosen, else on
// its ANSI page when ANSI results are shown, else on its first page;
// > RIMO on the load-flow page when load-flow results are shown, else on
// the short-circuit page; Ctrl+F3 and Ctrl+F4 on the load-flow and the
// short-circuit page.  Each returns 2.
int STEUER_VASTRON(AppState& state, UserInteraction& ui, ControlDataView& view);
int STEUER_RIMO(AppState& state, UserInteraction& ui, ControlDataView& view);
int STEUER_L(AppState& state, UserInteraction& ui, ControlDataView& view);
int STEUER_K(AppState& state, UserInteraction& ui, ControlDataView& view);

}  // namespace kalviro
