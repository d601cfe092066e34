/*
 * Edits the control records of one sheet: the RIMO load-flow and short-circuit records, or the
 * simulation, IEC and ANSI records. Fields are edited through one text buffer per page.
 * STEUERDATEN constructs the sheet, which copies all control data into before_, and then calls
 * prepare. For RIMO, prepare turns stored codes into their dialog form and gathers the voltage
 * levels into switching-delay slots. After the view runs, accept writes the buffers back, spreads
 * the frequency, converts the codes again and updates the document's flags. reject restores the
 * copy instead. The STEUER_ commands only choose the sheet and the opening page.
 */
#include "external_runs/control_data_dialog.h"

#include <algorithm>
#include <stdexcept>

#include "core/files/modified_state.h"
#include "core/files/typed_access.h"
#include "text/fortran_number.h"
#include "external_runs/control_data_labels.h"
#include "external_runs/switching_delays.h"

namespace kalviro {

namespace {

// The delay slots live in parameters 1 to 5 of the RIMO short-circuit record, and parameter 0
// holds the frequency.
constexpr int kDelaySlots = 5;
constexpr std::size_t kCaptionWidth = 32;
constexpr std::size_t kTitleWidth = 25;

std::string cut(std::string_view text, std::size_t width) {
  // The text is cut to the width first and then stripped of trailing blanks, so a cut never leaves
  // a blank at its end.
  return std::string(trimRight(text.substr(0, std::min(width, text.size()))));
}

// The nominal voltages an element kind contributes to the levels of the
// short-circuit page: (row offset, parameter).
struct VoltageField {
  std::int32_t rowOffset;
  int param;
};

// The row offset counts from the element's own row; a two-winding transformer contributes two
// levels, from its first and second row.
std::vector<VoltageField> levelVoltagesOf(std::int32_t type) {
  switch (type) {
    case BUS: return {{0, 1}};
    case GEN: return {{1, 3}};
    case MOT: return {{0, 4}};
    case NET: return {{1, 2}};
    case LIN:
    case BRK: return {{0, 6}};
    case WDL: return {{0, 1}};
    case TRF: return {{0, 2}, {1, 2}};
    default: return {};
  }
}

}  // namespace

// openingPage is 0-based and clamped to the sheet's pages, while every method below takes 1-based
// pages. before_ is a full copy of the control data, kept for reject and for a cancelled prepare.
ControlDataSheet::ControlDataSheet(AppState& state, ControlSheetKind kind, int openingPage, int fieldKind,
                                   int fieldIndex)
    : state_(state),
      kind_(kind),
      records_(kind == CONTROL_SHEET_RIMO ? std::vector<int>{CTL_RIMO_LOADFLOW, CTL_RIMO_SHORTCIRCUIT}
                                          : std::vector<int>{CTL_SIMULATION, CTL_SIM_IEC, CTL_SIM_ANSI}),
      openingPage_(std::clamp(openingPage, 0, static_cast<int>(records_.size()) - 1)),
      fieldKind_(fieldKind),
      fieldIndex_(fieldIndex),
      before_(state.doc.control),
      buffers_(records_.size()) {}

// at() throws for a page outside 1 to the record count.
int ControlDataSheet::record(int page) const { return records_.at(static_cast<std::size_t>(page - 1)); }

std::string ControlDataSheet::caption() const {
  const Language l = state_.language();
  const bool rimo = kind_ == CONTROL_SHEET_RIMO;
  return cut(rimo ? pickText(l, "RIMO control data", "RIMO Steuerdaten", "Controle donn\xE9" "es RIMO")
                  : pickText(l, "VASTRON control data", "VASTRON Steuerdaten", "Controle donn\xE9" "es VASTRON"),
             kCaptionWidth);
}

std::string ControlDataSheet::pageTitle(int page) const {
  const Language l = state_.language();
  static constexpr std::array<std::array<std::string_view, 3>, 3> kSimulation = {{
      {"Simulation", "Simulation", "Simulation"},
      {"IEC short circuit", "IEC-Kurzschluss", "Court circuit IEC"},
      {"ANSI short circuit", "ANSI-Kurzschluss", "Court circuit ANSI"},
  }};
  static constexpr std::array<std::array<std::string_view, 3>, 2> kRimo = {{
      {"Loadflow", "Lastfluss", "Ecoul. Puis."},
      {"Short circuit", "Kurzschluss", "Court circuit"},
  }};
  // A page out of range gets the title of the nearest page.
  const std::size_t i = static_cast<std::size_t>(std::clamp(page, 1, pageCount()) - 1);
  const auto& t = kind_ == CONTROL_SHEET_RIMO ? kRimo.at(i) : kSimulation.at(i);
  return cut(pickText(l, t[0], t[1], t[2]), kTitleWidth);
}

int ControlDataSheet::labelPage(int page) const {
  // The label page follows the record number, not the page: record 3 takes the label page two
  // after the slot's first.
  return state_.labels.firstPage[static_cast<std::size_t>(CONTROL_DATA_SLOT)] + record(page) - 1;
}

std::string_view ControlDataSheet::label(int page, int line) const {
  return state_.labels.line(labelPage(page), line).view();
}

bool ControlDataSheet::fieldShown(int page, int line) const { return label(page, line)[0] != ' '; }

bool ControlDataSheet::isHeading(int page, int line) const {
  // A heading is a parameter line whose label begins with a blank but still holds text, so it is
  // shown without an input field.
  return line >= controlParamLine(1) && line <= controlParamLine(9) && !fieldShown(page, line) &&
         trimmedLength(label(page, line)) > 0;
}

// Names are 8 wide, code and flag 2, and parameters 6, matching Name8, Code2 and Param6.
std::size_t ControlDataSheet::width(int line) {
  if (line >= 1 && line <= 3) return 8;
  if (line == kControlCodeLine || line == kControlFlagLine) return 2;
  return 6;
}

ControlPageBuffer& ControlDataSheet::buffer(int page) { return buffers_.at(static_cast<std::size_t>(page - 1)); }
const ControlPageBuffer& ControlDataSheet::buffer(int page) const {
  return buffers_.at(static_cast<std::size_t>(page - 1));
}

std::string_view ControlDataSheet::text(int page, int line) const {
  const ControlPageBuffer& b = buffer(page);
  if (line >= 1 && line <= 3) return b.names[static_cast<std::size_t>(line - 1)].view();
  if (line == kControlCodeLine) return b.code.view();
  if (line == kControlFlagLine) return b.flag.view();
  if (line >= controlParamLine(1) && line <= controlParamLine(9))
    return b.params[static_cast<std::size_t>(line - controlParamLine(1))].view();
  // Any line outside names, code, flag and the nine parameters is an error; setText keeps the same
  // rule.
  throw std::out_of_range("control data line out of range");
}

void ControlDataSheet::setText(int page, int line, std::string_view text) {
  ControlPageBuffer& b = buffer(page);
  if (line >= 1 && line <= 3) {
    b.names[static_cast<std::size_t>(line - 1)] = Name8::truncated(text);
  } else if (line == kControlCodeLine) {
    b.code = Code2::truncated(text);
  } else if (line == kControlFlagLine) {
    b.flag = FixedText<2>::truncated(text);
  } else if (line >= controlParamLine(1) && line <= controlParamLine(9)) {
    b.params[static_cast<std::size_t>(line - controlParamLine(1))] = Param6::truncated(text);
  } else {
    throw std::out_of_range("control data line out of range");
  }
}

int ControlDataSheet::highlightedLine(int page) const {
  // Only the opening page highlights a field, and the simulation sheet only when it opens on its
  // first page.
  if (page != openingPage_ + 1) return 0;
  if (kind_ == CONTROL_SHEET_SIMULATION && openingPage_ != 0) return 0;
  switch (fieldKind_) {
    case kControlFieldName: return fieldIndex_ >= 1 && fieldIndex_ <= 3 ? fieldIndex_ : 0;
    case kControlFieldCode: return kControlCodeLine;
    case kControlFieldParam: return fieldIndex_ >= 1 && fieldIndex_ <= 9 ? controlParamLine(fieldIndex_) : 0;
    case kControlFieldFlag: return kControlFlagLine;
    default: return 0;
  }
}

// Help topics are consecutive: pages 1 to 3 of the simulation sheet give 70 to 72, and RIMO pages
// 1 and 2 give 75 and 76.
int ControlDataSheet::helpTopic(int page) const { return (kind_ == CONTROL_SHEET_RIMO ? 74 : 69) + page; }

void ControlDataSheet::fillBuffers() {
  for (int page = 1; page <= pageCount(); ++page) {
    const ControlRecord& rec = state_.doc.control.record(record(page));
    ControlPageBuffer& b = buffer(page);
    b.names = rec.name;
    b.code = rec.code;
    b.params = rec.param;
    // The buffer's flag is two characters wide; accept cuts it back to one.
    b.flag = FixedText<2>::truncated(rec.flag.view());
  }
}

void ControlDataSheet::setDelayLabel(int slot, std::string_view text) {
  const int page = labelPage(2);
  // Slot j's label sits on the line of parameter j of the short-circuit page, the same line the
  // slot's value is edited on.
  state_.labels.setLine(page, controlParamLine(slot + 1), text);
}

void ControlDataSheet::offerLevel(float kv) {
  // `!(kv > 0)` also drops a NaN, not only zero and negative levels.
  if (!(kv > 0.0f)) return;
  for (DelaySlot& s : slots_) {
    // A level already held, by value or by its text naming kv, is only marked as still in use.
    if (s.taken && (s.level == kv || delaySlotNamesLevel(s.levelText, kv))) {
      s.seen = true;
      return;
    }
  }
  ControlRecord& sc = state_.doc.control.record(CTL_RIMO_SHORTCIRCUIT);
  // A new level takes the first free slot with a delay of ".1"; when all five are taken, the level
  // is dropped.
  for (int j = 1; j <= kDelaySlots; ++j) {
    DelaySlot& s = slots_[static_cast<std::size_t>(j - 1)];
    if (s.taken) continue;
    s = DelaySlot{true, kv, delayLevelText(kv), true};
    setDelayLabel(j, switchingDelayLabel(s.levelText, state_.language()));
    sc.param[static_cast<std::size_t>(j)] = Param6::truncated(".1");
    return;
  }
}

bool ControlDataSheet::collectLevels(UserInteraction& ui) {
  ControlRecord& sc = state_.doc.control.record(CTL_RIMO_SHORTCIRCUIT);
  const Language language = state_.language();
  for (int j = 1; j <= kDelaySlots; ++j) {
    DelaySlot& s = slots_[static_cast<std::size_t>(j - 1)];
    Param6& stored = sc.param[static_cast<std::size_t>(j)];
    s = DelaySlot{};
    // A stored slot unreadable as a positive level is cleared together with its label. A readable
    // one becomes a slot, and its stored value shrinks to "." plus its code until accept rebuilds
    // "level/code".
    const auto parts = splitDelaySlot(stored.view());
    const auto level = parts ? fortran::readReal(parts->level) : std::nullopt;
    if (!level || !(*level > 0.0f)) {
      stored.clear();
      setDelayLabel(j, "");
      continue;
    }
    // Leading blanks are dropped as well as trailing ones, so the label and the stored text carry
    // the bare level.
    const std::size_t first = parts->level.find_first_not_of(' ');
    s = DelaySlot{true, *level, std::string(trimRight(std::string_view(parts->level).substr(first))), false};
    setDelayLabel(j, switchingDelayLabel(s.levelText, language));
    stored = Param6::truncated("." + parts->code);
  }

  // The element dialogs work on the current element: each element is made
  // current while its voltage is fetched, and the current one is given back.
  ElementTable& t = state_.doc.table;
  const std::int32_t savedRow = t.curRow;
  bool cancelled = false;
  t.forEachLiveElement([&](std::int32_t h) {
    // Elements with attribute 8 set are skipped, and after a cancel every remaining element is
    // skipped.
    if (cancelled || t.attr(h, 8) != 0) return;
    for (const VoltageField& f : levelVoltagesOf(t.typeOf(h))) {
      t.curRow = h;
      float kv = 0.0f;
      // A nonzero return is the user's cancel; CUR_ROW is restored before false is returned.
      if (RCHECK(state_, ui, kv, f.rowOffset, ElementField::Param, f.param, kMandatory) != 0) {
        cancelled = true;
        return;
      }
      offerLevel(kv);
    }
  });
  t.curRow = savedRow;
  // prepare then restores before_, which undoes the slots already rewritten above.
  if (cancelled) return false;

  // Levels no element uses any more give their slot up; the later slots
  // move up.
  for (int j = 1; j <= kDelaySlots;) {
    DelaySlot& s = slots_[static_cast<std::size_t>(j - 1)];
    if (!s.taken || s.seen) {
      ++j;
      continue;
    }
    for (int k = j; k < kDelaySlots; ++k) {
      slots_[static_cast<std::size_t>(k - 1)] = slots_[static_cast<std::size_t>(k)];
      sc.param[static_cast<std::size_t>(k)] = sc.param[static_cast<std::size_t>(k + 1)];
      setDelayLabel(k, state_.labels.line(labelPage(2), controlParamLine(k + 2)).view());
    }
    slots_[kDelaySlots - 1] = DelaySlot{};
    sc.param[kDelaySlots].clear();
    setDelayLabel(kDelaySlots, "");
    j = 1;
  }
  // With no level at all, the line of slot 2 carries the heading text instead.
  if (!slots_[0].taken) setDelayLabel(2, switchingDelayHeading(language));
  return true;
}

bool ControlDataSheet::prepare(UserInteraction& ui) {
  if (kind_ == CONTROL_SHEET_RIMO) {
    Code2& record = state_.doc.control.record(CTL_RIMO_LOADFLOW).code;
    // The dialog shows "0" for a stored load-flow code of "20" and "1" for any other; the fault
    // type "4" shows as "2" and anything else as "3". accept converts back.
    record = Code2::truncated(record == "20" ? "0" : "1");
    Name8& faultType = state_.doc.control.record(CTL_RIMO_SHORTCIRCUIT).name[2];
    faultType = Name8::truncated(faultType == "4" ? "2" : "3");
    if (!collectLevels(ui)) {
      state_.doc.control = before_;
      return false;
    }
  }
  fillBuffers();
  return true;
}

void ControlDataSheet::accept() {
  ControlData& cd = state_.doc.control;
  for (int page = 1; page <= pageCount(); ++page) {
    ControlRecord& rec = cd.record(record(page));
    const ControlPageBuffer& b = buffer(page);
    for (int line = 1; line <= kControlLines; ++line) {
      // Fields whose label hides them keep the record's value.
      if (!fieldShown(page, line)) continue;
      if (line <= 3) {
        rec.name[static_cast<std::size_t>(line - 1)] = b.names[static_cast<std::size_t>(line - 1)];
      } else if (line == kControlCodeLine) {
        rec.code = b.code;
      } else if (line == kControlFlagLine) {
        rec.flag = FixedText<1>::truncated(b.flag.view());
      } else {
        rec.param[static_cast<std::size_t>(line - controlParamLine(1))] =
            b.params[static_cast<std::size_t>(line - controlParamLine(1))];
      }
    }
  }

  // One network has one frequency: the first page's.  The ANSI record keeps
  // its own.
  const int source = kind_ == CONTROL_SHEET_RIMO ? CTL_RIMO_LOADFLOW : CTL_SIMULATION;
  // The frequency is read after the buffers are written back, so an edit on the first page counts.
  const Param6 frequency = cd.record(source).param[0];
  for (int rec : {CTL_SIMULATION, CTL_RIMO_LOADFLOW, CTL_RIMO_SHORTCIRCUIT, CTL_SIM_IEC})
    cd.record(rec).param[0] = frequency;

  if (kind_ == CONTROL_SHEET_RIMO) {
    ControlRecord& sc = cd.record(CTL_RIMO_SHORTCIRCUIT);
    for (int j = 1; j <= kDelaySlots; ++j) {
      const DelaySlot& s = slots_[static_cast<std::size_t>(j - 1)];
      if (!s.taken) continue;
      Param6& stored = sc.param[static_cast<std::size_t>(j)];
      // The slot is rebuilt as level text, "/", and the delay code read from the edited field,
      // then cut to six characters.
      stored = Param6::truncated(s.levelText + "/" + delayCode(stored.view()));
    }
  }

  Document& doc = state_.doc;
  // Only the exact padded text "16.7  " gives 0, the value that sends VASTRON to the railway run;
  // "16.70 " counts as three-phase.
  doc.threePhaseFlag = cd.record(CTL_SIMULATION).param[0].view() == "16.7  " ? 0 : 1;
  updateMatrixAvailable(doc);
  if (state_.file.savedFlag == 1) UNSAVED(state_);

  if (kind_ == CONTROL_SHEET_SIMULATION) {
    Param6& replace = cd.record(CTL_SIMULATION).param[6];
    // Only "0" turns the replacement off; anything else, blank included, is stored as "1".
    if (replace == "0") {
      cd.replaceDisturbanceFiles = 0;
    } else {
      cd.replaceDisturbanceFiles = 1;
      replace = Param6::truncated("1");
    }
  } else {
    Code2& record = cd.record(CTL_RIMO_LOADFLOW).code;
    // For example "1" stores an empty code and "0" stores "20"; a fault type of "2" stores "4",
    // anything else "0".
    record = record == "1" ? Code2() : Code2::truncated("20");
    Name8& faultType = cd.record(CTL_RIMO_SHORTCIRCUIT).name[2];
    faultType = Name8::truncated(faultType == "2" ? "4" : "0");
  }
}

// before_ also undoes what prepare changed in the records.
void ControlDataSheet::reject() { state_.doc.control = before_; }

int STEUERDATEN(AppState& state, UserInteraction& ui, ControlDataView& view, ControlSheetKind kind, int openingPage,
                int fieldIndex, int fieldKind) {
  ControlDataSheet sheet(state, kind, openingPage, fieldKind, fieldIndex);
  // The kind is shown as open while the sheet runs and is reset on every outcome. The result is -1
  // only when the view is left without accepting.
  state.edit.controlDialogKind = kind;
  int result = 0;
  if (sheet.prepare(ui)) {
    if (view.run(sheet)) {
      sheet.accept();
    } else {
      sheet.reject();
      result = -1;
    }
  }
  state.edit.controlDialogKind = CONTROL_SHEET_NONE;
  return result;
}

int STEUER_VASTRON(AppState& state, UserInteraction& ui, ControlDataView& view) {
  int page = 0;
  // The opening page follows the records' order: 1 is IEC, 2 is ANSI, and 0, the default, is the
  // simulation page.
  if (state.options.symbolStandard[2] == 1) {
    page = 1;
  } else if (state.options.resultKindMarks[2] == 1) {
    page = 2;
  }
  STEUERDATEN(state, ui, view, CONTROL_SHEET_SIMULATION, page, 0, 0);
  return kStayOpen;
}

int STEUER_RIMO(AppState& state, UserInteraction& ui, ControlDataView& view) {
  // The load-flow page when the first result kind is marked, otherwise the short-circuit page.
  STEUERDATEN(state, ui, view, CONTROL_SHEET_RIMO, state.options.resultKindMarks[0] == 1 ? 0 : 1, 0, 0);
  return kStayOpen;
}

int STEUER_L(AppState& state, UserInteraction& ui, ControlDataView& view) {
  STEUERDATEN(state, ui, view, CONTROL_SHEET_RIMO, 0, 0, 0);
  return kStayOpen;
}

int STEUER_K(AppState& state, UserInteraction& ui, ControlDataView& view) {
  STEUERDATEN(state, ui, view, CONTROL_SHEET_RIMO, 1, 0, 0);
  return kStayOpen;
}

}  // namespace kalviro
