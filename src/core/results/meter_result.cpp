/*
 * Builds the text of a meter box. meterBoxLabels turns the head row's selection cells into labels
 * for the shown result kind, and fillValues passes each label to meterResultLine with the current
 * table of that kind. When no kind is shown, no lines are made; when the kind's table is missing,
 * outdated or unreadable, the lines stay as the padded labels.
 */
#include "core/results/meter_result.h"

#include <array>
#include <string_view>

#include "core/results/meter_fields.h"
#include "core/results/shown_results.h"

namespace kalviro {

namespace {

constexpr std::array<std::string_view, kMeterFlowQuantities> kFlowLabels = {"U=", "<=", "P=", "Q="};
constexpr std::array<std::string_view, kMeterFaultQuantities> kIecLabels = {
    "Ik\"=", "ip=", "Ib=", "Ik=", "Ika\"=", "Ith="};
constexpr std::array<std::string_view, kMeterFaultQuantities> kAnsiLabels = {
    "Sk\"=", "Isym=", "Iint=", "Ipeek=", "Isym=", "Iint="};

// The node and branch names plus the sectioned flag are what meterResultLine needs to find the
// meter's lines in a table.
MeterKeys keysOf(const ElementTable& t, std::int32_t h, bool sectioned) {
  return {meterNode(t, h).view(), meterBranch(t, h).view(), sectioned};
}

// GETRESULT for every line: its value from the current table of `kind`.
void fillValues(AppState& state, std::int32_t h, ResultKind kind, std::vector<std::string>& lines) {
  // A meter with nothing selected never reaches the table lookup, so it causes no file access.
  if (lines.empty()) return;
  const auto table = state.resultTables.current(state.file.drawingPath, kind, state.file.stamp);
  // A null table leaves every line as its padded label.
  if (!table) return;
  const ElementTable& t = state.doc.table;
  const Name8& branch = meterBranch(t, h);
  // The sectioned test walks the whole element table, so it is made once per box rather than once
  // per line.
  const MeterKeys keys = keysOf(t, h, isSectionedLine(t, branch));
  const ResultDecimals decimals = resultDecimals(state.resultDisplay);
  for (std::string& line : lines) line = meterResultLine(*table, kind, line, keys, decimals);
}

}  // namespace

std::vector<std::string> meterBoxLabels(const ElementTable& t, std::int32_t h, ResultKind kind) {
  std::vector<std::string> labels;
  switch (kind) {
    case ResultKind::LoadFlow:
      for (int i = 1; i <= kMeterFlowQuantities; ++i)
        if (meterFlowSelected(t, h, i)) labels.emplace_back(kFlowLabels[static_cast<std::size_t>(i - 1)]);
      break;
    case ResultKind::IecShortCircuit:
      for (int i = 1; i <= kMeterFaultQuantities; ++i)
        if (meterIecSelected(t, h, i)) labels.emplace_back(kIecLabels[static_cast<std::size_t>(i - 1)]);
      break;
    case ResultKind::AnsiShortCircuit:
      for (int i = 1; i <= kMeterFaultQuantities; ++i)
        if (meterAnsiSelected(t, h, i)) labels.emplace_back(kAnsiLabels[static_cast<std::size_t>(i - 1)]);
      break;
  }
  // Padding to 35 gives a line left without a value the same width as one that meterResultLine
  // completes.
  for (std::string& l : labels) l.resize(35, ' ');
  return labels;
}

std::vector<std::string> meterBoxLines(AppState& state, std::int32_t h) {
  const std::optional<ResultKind> kind = shownResultKind(state.options);
  // No result kind shown means an empty box, not one with bare labels.
  if (!kind) return {};
  std::vector<std::string> lines = meterBoxLabels(state.doc.table, h, *kind);
  fillValues(state, h, *kind, lines);
  return lines;
}

}  // namespace kalviro
