#include "element_data/dialog/data_dialog_controller.h"

#include <cmath>
#include <optional>

#include "core/model/fault_lists.h"
#include "text/form.h"
#include "text/fortran_number.h"

namespace kalviro {

namespace {

// Serial impedance: R, X on the first sheet; Ur, Ir, uk, R/X on the
// reactor sheet; the nominal system voltage (value 6) and the names on
// both.
constexpr int kR = 5;
constexpr int kX = 6;
constexpr int kThirdValue = 7;
constexpr int kUr = 5;
constexpr int kIr = 6;
constexpr int kUk = 7;
constexpr int kRX = 8;
constexpr int kSystemVoltage = 10;
constexpr float kSqrt3 = 1.7320508f;

// The relay's protection type on its second sheet.
constexpr int kProtectionTypeRow = 10;

// A value text as a number; nothing for a text that does not read.
std::optional<float> number(std::string_view text) { return fortran::readReal(text); }

// A computed value as FORM writes it; nothing when it cannot be written
// (a division by zero), which ends a conversion like a read error.
std::optional<std::string> formed(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  FormResult r = FORM(value, 6);
  if (!r.fits) return std::nullopt;
  return std::move(r.text);
}

bool blank(std::string_view text) { return trimRight(text).empty(); }

// Names and the nominal system voltage from one sheet to the other.
void copyShared(const PageTexts& from, PageTexts& to) {
  to.name = from.name;
  to.param[kSystemVoltage - 5] = from.param[kSystemVoltage - 5];
}

// RCHECK's reading of an optional field: a blank is 0, a comma or a text
// that is no number is refused.
std::optional<float> optionalNumber(const Param6& field) {
  const std::string_view text = field.view();
  if (text.find(',') != std::string_view::npos) return std::nullopt;
  if (field.isBlank()) return 0.0f;
  return number(text);
}

}  // namespace

DataDialogController::DataDialogController(AppState& state, UserInteraction* ui, std::int32_t h, DialogPlan plan,
                                           const FieldRequest& request)
    : state_(state), ui_(ui), h_(h), plan_(std::move(plan)) {
  const ElementTable& t = state_.doc.table;
  // Every page of the element is copied, so that a page a sheet does not
  // show (the line's reliability page behind its fault pages, the relay's
  // other type pages) is stored back as it was.
  buffer_.load(t, h_, std::min(std::max(plan_.elementPages, plan_.pageCount), kMaxDialogPages));
  if (plan_.sheetPages.empty()) {
    plan_.sheetPages.push_back(1);
    plan_.sheetTitles.resize(1);
  }
  buffer_.showPages(plan_.sheetPages);
  current_ = lastSheet_ = std::clamp(plan_.initialSheet, 1, sheetCount());
  active_ = h_ >= 1 && h_ <= t.capacity() && t.attr(h_, 8) == 0;
  buildSheets(request);
  curve_ = computeCurve();
}

std::array<std::string, kFieldRows> DataDialogController::labelLines(int page) const {
  std::array<std::string, kFieldRows> lines;
  const int labelPage = plan_.firstLabelPage + page - 1;
  if (labelPage < 1 || labelPage > FieldLabelTable::kMaxText) {
    lines.fill(std::string(60, ' '));
    return lines;
  }
  for (int m = 1; m <= kFieldRows; ++m)
    lines[static_cast<std::size_t>(m - 1)] = std::string(state_.labels.line(labelPage, m).view());
  return lines;
}

void DataDialogController::buildSheets(const FieldRequest& request) {
  const int requestedPage = request.pageOffset + 1;
  const int requestedRow = request.kind != 0 ? fieldRowOf(request.kind, request.column) : 0;
  VoltageRanks ranks;
  if (plan_.type == TR3) {
    const auto u = [&](int page) {
      return page <= static_cast<int>(buffer_.pages.size())
                 ? number(buffer_.page(page).param[1].view()).value_or(0.0f)
                 : 0.0f;
    };
    ranks = initialVoltageRanks(u(1), u(3), u(5));
  }
  // Read once for all the dialog's name fields, and only when it changed
  // since the last dialog.
  const std::shared_ptr<const NameFileIndex> longNames =
      state_.file.nameFilePresent == 1 ? state_.nameFiles.current(state_.file.drawingPath) : nullptr;
  layouts_.clear();
  for (int s = 1; s <= sheetCount(); ++s) {
    const int page = plan_.sheetPages[static_cast<std::size_t>(s - 1)];
    SheetLayoutInput in;
    in.type = plan_.type;
    in.sheet = s;
    in.page = page;
    in.labels = labelLines(page);
    if (plan_.type == PRB && s == 3) in.forcedFields[6] = in.forcedFields[7] = true;
    if (page == requestedPage) in.requestedRow = requestedRow;
    in.switchingTimeHidden = plan_.type == BRK && switchingTimeHidden(state_.doc.faults, h_);
    for (int k = 1; k <= 3; ++k) in.names[static_cast<std::size_t>(k - 1)] = std::string(buffer_.sheet(s).field(k));
    if (longNames)
      in.nameTip = [longNames](std::string_view name) { return std::string(longNames->longName(name)); };
    layouts_.push_back(layoutSheet(in));
    for (int m = 1; m <= kFieldRows; ++m)
      if (layouts_.back().row(m).highlighted) focus_ = {s, m};
  }
  if (plan_.type == TR3) relabelWindingPairs(ranks);
  requestUnanswerable_ = request.kind != 0 && focus_.sheet == 0;
  if (focus_.sheet != 0) current_ = lastSheet_ = focus_.sheet;
}

void DataDialogController::showLabels(int s, const std::array<std::string, kFieldRows>& lines) {
  SheetLayout& layout = layouts_.at(static_cast<std::size_t>(s - 1));
  for (int m = 1; m <= kFieldRows; ++m) {
    SheetRow& row = layout.row(m);
    row.label = shownLabel(lines[static_cast<std::size_t>(m - 1)]);
    const std::string_view greek = greekWordOn(plan_.type, s, m);
    row.greek = !greek.empty() && row.label.find(greek) != std::string::npos ? greek : std::string_view{};
  }
}

void DataDialogController::edit(int s, int row, std::string_view bytes) {
  // A line break or a NUL pasted into a box never reaches the element.
  buffer_.sheet(s).setField(row, withoutRecordBreaks(bytes));
  ++revision_;
  // The yellow field has no callback.
  if (focus_ == SheetField{s, row} || row < 5 || row > 13) return;
  const int page = plan_.sheetPages.at(static_cast<std::size_t>(s - 1));
  if (plan_.type == PRB && sheetCount() >= 3) {
    // The third tab names the protection type as soon as it is typed.
    const int k = relayModeOf(buffer_.sheet(2).param[kProtectionTypeRow - 5].view());
    plan_.sheetTitles[2] = sheetTitleOf(state_.labels, plan_.firstLabelPage + k + 1);
  }
  if (plan_.type == TR3 && row == 6 && (page == 1 || page == 3 || page == 5)) relabelWindingPairs(typedVoltageRanks());
  if (plan_.curvePreview) curve_ = computeCurve();
}

void DataDialogController::changeSheet(int s) {
  if (s < 1 || s > sheetCount()) return;
  current_ = s;
  ++revision_;
  if (plan_.type == PRB && sheetCount() >= 3) followProtectionType();
  if (plan_.type == SER && sheetCount() >= 2) {
    lastSheet_ = s;
    if (s == 1)
      towardsResistanceAndReactance();
    else
      towardsReactorData();
  }
}

void DataDialogController::followProtectionType() {
  const int k = relayModeOf(buffer_.sheet(2).param[kProtectionTypeRow - 5].view());
  const int o = plan_.relayMode;
  showLabels(3, labelLines(k + 2));
  buffer_.page(o + 2) = buffer_.sheet(3);
  buffer_.sheet(3) = buffer_.page(k + 2);
  plan_.relayMode = k;
  plan_.sheetPages[2] = k + 2;
  plan_.sheetTitles[2] = sheetTitleOf(state_.labels, plan_.firstLabelPage + k + 1);
  layouts_[2].page = k + 2;
  ++revision_;
}

void DataDialogController::towardsResistanceAndReactance() {
  PageTexts& rx = buffer_.sheet(1);
  PageTexts& reactor = buffer_.sheet(2);
  const auto value = [&](int row) { return reactor.field(row); };
  if (!blank(value(kUr)) && !blank(value(kIr)) && !blank(value(kUk))) {
    const auto ur = number(value(kUr));
    const auto ir = number(value(kIr));
    const auto uk = number(value(kUk));
    const auto ratio = blank(value(kRX)) ? std::optional<float>(0.0f) : number(value(kRX));
    std::optional<std::string> x;
    std::optional<std::string> r;
    if (ur && ir && uk && ratio) {
      const float xv = *uk * *ur * 0.01f / (*ir * kSqrt3);
      x = formed(xv);
      r = formed(xv * *ratio);
    }
    if (x && r) {
      rx.setField(kR, *r);
      rx.setField(kX, *x);
    } else {
      for (int row : {kR, kX, kThirdValue}) rx.setField(row, "");
    }
  }
  copyShared(reactor, rx);
  ++revision_;
}

void DataDialogController::towardsReactorData() {
  PageTexts& rx = buffer_.sheet(1);
  PageTexts& reactor = buffer_.sheet(2);
  // The chain stops at the first blank or unreadable value.
  [&] {
    if (blank(reactor.field(kUr)) || blank(reactor.field(kIr)) || blank(reactor.field(kUk))) return;
    const auto ur = number(reactor.field(kUr));
    const auto ir = number(reactor.field(kIr));
    const auto uk = number(reactor.field(kUk));
    if (!ur || !ir || !uk) return;
    float x = *uk * *ur * 0.01f / (*ir * kSqrt3);
    const auto xText = formed(x);
    if (!xText || *xText != rx.field(kX)) {
      const auto typed = number(rx.field(kX));
      if (!typed) return;
      x = *typed;
      const auto ukText = formed(x * *ir * 173.20508f / *ur);
      if (!ukText) return;
      reactor.setField(kUk, *ukText);
    }
    if (blank(reactor.field(kRX))) return;
    const auto ratio = number(reactor.field(kRX));
    if (!ratio) return;
    const auto rText = formed(x * *ratio);
    if (!rText || *rText != rx.field(kR)) {
      const auto typed = number(rx.field(kR));
      if (!typed) return;
      const auto ratioText = formed(*typed / x);
      if (!ratioText) return;
      reactor.setField(kRX, *ratioText);
    }
  }();
  copyShared(rx, reactor);
  ++revision_;
}

VoltageRanks DataDialogController::typedVoltageRanks() const {
  const auto u = [&](int page) {
    const int s = plan_.sheetOf(page);
    const std::string_view text = s != 0 ? buffer_.sheet(s).param[1].view() : buffer_.page(page).param[1].view();
    return number(text).value_or(0.0f);
  };
  return voltageRanks(u(1), u(3), u(5));
}

void DataDialogController::relabelWindingPairs(const VoltageRanks& ranks) {
  for (int s = 1; s <= sheetCount(); ++s) {
    const int page = plan_.sheetPages[static_cast<std::size_t>(s - 1)];
    std::array<std::string, kFieldRows> lines = labelLines(page);
    for (std::string& line : lines) line = threeWindingLabel(line, page, ranks);
    showLabels(s, lines);
  }
  ++revision_;
}

bool DataDialogController::showsCurve(int s) const {
  return plan_.curvePreview && sheetCount() > 1 && sheet(s).curveColumn.has_value();
}

std::vector<CurvePoint> DataDialogController::computeCurve() const {
  const auto pages = curvePagesOf(plan_.type);
  if (!pages || !plan_.curvePreview) return {};
  const int hs = plan_.sheetOf(pages->horizontal);
  const int vs = plan_.sheetOf(pages->vertical);
  if (hs == 0 || vs == 0) return {};
  return curvePolyline(buffer_.sheet(hs).param, buffer_.sheet(vs).param);
}

void DataDialogController::takeBackSheets() {
  if (plan_.type == SER && sheetCount() >= 2) {
    if (lastSheet_ == 2)
      towardsResistanceAndReactance();
    else
      towardsReactorData();
  }
  buffer_.takeBack(plan_.sheetPages);
}

int DataDialogController::checkLineCapacitances(const ElementRow& page1) {
  constexpr int kCb = 8;
  constexpr int kCo = 9;
  const auto cb = optionalNumber(page1.param[kCb - 5]);
  const auto co = optionalNumber(page1.param[kCo - 5]);
  if (!cb || !co) {
    // The field that does not read turns yellow and takes the focus.
    focus_ = {plan_.sheetOf(1), !cb ? kCb : kCo};
    for (SheetLayout& layout : layouts_)
      for (SheetRow& row : layout.rows) row.highlighted = false;
    if (focus_.sheet != 0) {
      layouts_[static_cast<std::size_t>(focus_.sheet - 1)].row(focus_.row).highlighted = true;
      current_ = focus_.sheet;
    }
    ++revision_;
    return kStay;
  }
  if (*co > *cb) {
    const std::string& title = state_.texts.common(5);
    if (ui_ != nullptr)
      ui_->messageBox(trimRight(std::string_view(title).substr(0, std::min<std::size_t>(title.size(), 15))),
                   "Co' > Cb' " + std::string(trimRight(state_.texts.elementData(18))), MessageIcon::Exclamation,
                   MessageButtons::Ok);
    return kStay;
  }
  return kClose;
}

int DataDialogController::accept() {
  takeBackSheets();
  ++revision_;
  ElementTable& t = state_.doc.table;
  std::vector<ElementRow> rows = elementRows(t, h_, static_cast<int>(buffer_.pages.size()));
  applyPages(buffer_, rows, state_.labels, plan_.firstLabelPage);
  // The rows hold the typed texts even while the check keeps the dialog
  // open; Cancel afterwards puts back the rows of the opening.
  putElementRows(t, h_, rows);
  if (plan_.type == LIN && !rows.empty() && checkLineCapacitances(rows.front()) == kStay) return kStay;
  accepted_ = true;
  return kClose;
}

int DataDialogController::helpTopic() const { return dataHelpTopic(plan_.type, plan_.elementPages, current_); }

LibraryRow DataDialogController::rowTexts(int s) const {
  PageTexts texts;
  if (s >= 1 && s <= sheetCount()) {
    texts = buffer_.sheet(s);
    if (plan_.type == PRB && s == 3) {
      const int k = relayModeOf(buffer_.sheet(2).param[kProtectionTypeRow - 5].view());
      if (k != plan_.relayMode && k + 2 <= static_cast<int>(buffer_.pages.size())) texts = buffer_.page(k + 2);
    }
  } else if (plan_.type != PRB && s >= 1) {
    // The page of that number as the dialog holds it: on the sheet that
    // shows it, else as the element has it.
    if (const int shownOn = plan_.sheetOf(s); shownOn != 0) {
      texts = buffer_.sheet(shownOn);
    } else if (s <= static_cast<int>(buffer_.pages.size())) {
      texts = buffer_.page(s);
    }
  }
  return {texts.midcode, texts.param, texts.code};
}

void DataDialogController::loadRow(int s, const LibraryRow& row) {
  if (s < 1 || s > sheetCount()) return;
  PageTexts& texts = buffer_.sheet(s);
  texts.midcode = row.midcode;
  texts.param = row.param;
  texts.code = row.code;
  // A library from elsewhere may hold bytes that no field may hold.
  clearRecordBreaks(texts.midcode);
  for (Param6& v : texts.param) clearRecordBreaks(v);
  clearRecordBreaks(texts.code);
  curve_ = computeCurve();
  ++revision_;
  // A loaded protection type brings its page onto the third sheet at once,
  // so that the next row goes there.
  if (plan_.type == PRB && s == 2 && sheetCount() >= 3) followProtectionType();
}

}  // namespace kalviro
