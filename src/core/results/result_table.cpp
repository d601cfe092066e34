#include "core/results/result_table.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/files/modified_state.h"
#include "text/fixed_text.h"
#include "text/fortran_number.h"
#include "text/paths.h"
#include "platform/bounded_read.h"

namespace kalviro {

namespace {

constexpr std::string_view kTapHeading = "Tap-Position";
constexpr std::string_view kSeparator = "-----";
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kTapPositionWidth = 4;
constexpr std::string_view kPhaseWiseMark = "Current";
// A meter's node key (name, two blanks, phase letter) stands in characters
// 3 to 13 of a line.
constexpr std::size_t kKeyColumn = 3;
constexpr std::size_t kKeyWidth = 11;

std::string_view extensionOf(ResultKind kind) {
  switch (kind) {
    case ResultKind::LoadFlow: return "LFR";
    case ResultKind::IecShortCircuit: return "SCR";
    case ResultKind::AnsiShortCircuit: return "SCA";
  }
  // Reached only for a value outside the enum; it falls back to the load-flow extension.
  return "LFR";
}

bool isBlank(std::string_view s) { return trimmedLength(s) == 0; }

// The value text of a number: F9.d and one blank, leading blanks removed.
// The decimals are one digit of the format.
std::string formatNumber(float v, std::int32_t decimals) {
  // Decimals outside 0 to 9 are clamped so that the format keeps to one digit. For 1.5 with 2
  // decimals the text becomes "1.50 " after the blanks are removed.
  std::string text = fortran::writeF(v, 9, std::clamp(decimals, 0, 9)) + " ";
  // An all-blank text has no non-blank character; min turns npos into the full length, so
  // everything is erased.
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

}  // namespace

std::string resultTablePath(std::string_view drawingPath, ResultKind kind) {
  const std::size_t dot = extensionPoint(drawingPath, PathSource::Native);
  std::string out(drawingPath.substr(0, dot == std::string_view::npos ? drawingPath.size() : dot));
  out += '.';
  out += extensionOf(kind);
  return out;
}

ResultTable::Lines::iterator::iterator(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) { load(); }

void ResultTable::Lines::iterator::load() {
  // At the end, at_ and next_ both become the size, which makes this iterator equal to end(). A
  // file ending in '\n' therefore yields no extra empty line.
  if (at_ >= bytes_.size()) {
    at_ = next_ = bytes_.size();
    record_ = {};
    return;
  }
  const std::size_t lf = bytes_.find('\n', at_);
  const std::size_t end = lf == std::string_view::npos ? bytes_.size() : lf;
  next_ = lf == std::string_view::npos ? bytes_.size() : lf + 1;
  std::string_view line = bytes_.substr(at_, end - at_);
  // A CRLF line end loses its '\r' before the cut at 200 characters, so the '\r' never reaches a
  // field.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  record_ = line.substr(0, kRecordWidth);
}

ResultTable::Lines::iterator& ResultTable::Lines::iterator::operator++() {
  at_ = next_;
  load();
  return *this;
}

std::string ResultTable::field(std::string_view record, std::size_t first, std::size_t width) {
  std::string out(width, ' ');
  // Positions are numbered from 1. A first of 0, or one beyond the record, gives all blanks:
  // field("AB", 2, 3) is "B  " and field("AB", 5, 3) is "   ".
  if (first >= 1 && first <= record.size()) {
    const std::string_view part = record.substr(first - 1, width);
    out.replace(0, part.size(), part);
  }
  return out;
}

ResultTable::ResultTable(std::string bytes) : bytes_(std::move(bytes)) {
  const Lines all = lines();
  std::uint32_t number = 0;
  // Line numbers are pushed in rising order, so each byKey_ list is sorted, which the upper_bound
  // in meterResultLine depends on.
  for (auto line = all.begin(); line != all.end(); ++line) {
    ++number;
    lineStarts_.push_back(line.offset());
    const std::string_view record = *line;
    if (number == 2) phaseWise_ = record.find(kPhaseWiseMark) != std::string_view::npos;
    // Separator lines are counted and located but never indexed, so a key search can't land on
    // one.
    if (record.starts_with(kSeparator)) continue;
    byKey_[field(record, kKeyColumn, kKeyWidth)].push_back(number);
  }

  auto it = all.begin();
  while (it != all.end() && !(*it).starts_with(kTapHeading)) ++it;
  if (it == all.end()) return;
  // The heading line is skipped here and the line after it below; if the heading is the last line,
  // tapBegin_ becomes the table's size and the section is empty.
  ++it;  // the heading's underline or column titles
  if (it != all.end()) ++it;
  // This offset always lies after the non-empty heading line, so it is never 0, which keeps 0 free
  // to mean "no section".
  tapBegin_ = it.offset();
}

std::string_view ResultTable::record(std::size_t number) const {
  if (number < 1 || number > lineStarts_.size()) return {};
  // The line is parsed again from its stored start, so record() returns the same cut, '\r'-free
  // text as the Lines iteration.
  return *Lines::iterator(bytes_, lineStarts_[number - 1]);
}

std::span<const std::uint32_t> ResultTable::linesWithKey(std::string_view key) const {
  // The key is padded or cut to 11 characters, so "N1" matches lines whose characters 3 to 13 are
  // "N1" followed by blanks.
  const auto found = byKey_.find(field(key, 1, kKeyWidth));
  if (found == byKey_.end()) return {};
  return found->second;
}

std::optional<std::string> ResultTable::tapPosition(std::string_view name) const {
  const std::string key = field(name, 1, kNameWidth);
  if (isBlank(key)) return std::nullopt;
  if (tapBegin_ == 0) return std::nullopt;  // no "Tap-Position" line
  // The search runs from the first line after the heading to the end of the table, so lines after
  // the section are searched too.
  for (const std::string_view record : Lines(bytes_, tapBegin_, bytes_.size())) {
    if (field(record, 1, kNameWidth) != key) continue;
    // For "T1      " followed by "  5", the leading blanks are dropped and the first four
    // characters trimmed give "5"; a listed name with nothing after it gives "", not nullopt.
    std::string_view rest = record.size() > kNameWidth ? record.substr(kNameWidth) : std::string_view{};
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    return std::string(trimRight(rest.substr(0, kTapPositionWidth)));
  }
  return std::nullopt;
}

namespace {

constexpr std::size_t kLabelWidth = 35;
constexpr std::size_t kValueFieldWidth = 10;
constexpr std::string_view kPhaseLetters = "RST";

// Where a branch line carries its branch: the load-flow table from
// character 42 (name, two blanks, phase letter), the short-circuit tables
// in characters 16 to 23.
constexpr std::size_t kFlowBranchColumn = 42;
constexpr std::size_t kFlowPhaseColumn = 52;
constexpr std::size_t kSectionPrefix = 6;
constexpr std::size_t kFaultBranchColumn = 16;

enum class Measured : std::uint8_t { Node, Branch, NodeOrBranch };
enum class DecimalsOf : std::uint8_t { Voltages, Currents, Angles, Powers };

struct Quantity {
  ResultKind kind;
  std::string_view name;
  Measured measured;
  // Whether the value stands on the line of the meter's branch when one is
  // named; every other quantity is read from the node's own line.
  bool onBranchLine;
  std::size_t column;  // first character of the value's field
  DecimalsOf decimals;
};

// Each row names the quantity as the label spells it before "=", which line of the table holds it,
// and the column of its 10-character field. The same column can mean different quantities in
// different kinds.
constexpr Quantity kQuantities[] = {
    {ResultKind::LoadFlow, "U", Measured::Node, false, 16, DecimalsOf::Voltages},
    {ResultKind::LoadFlow, "<", Measured::Node, false, 29, DecimalsOf::Angles},
    {ResultKind::LoadFlow, "P", Measured::Branch, true, 55, DecimalsOf::Powers},
    {ResultKind::LoadFlow, "Q", Measured::Branch, true, 68, DecimalsOf::Powers},
    {ResultKind::IecShortCircuit, "Ik\"", Measured::Node, false, 29, DecimalsOf::Currents},
    {ResultKind::IecShortCircuit, "ip", Measured::Node, false, 42, DecimalsOf::Currents},
    {ResultKind::IecShortCircuit, "Ib", Measured::Node, false, 55, DecimalsOf::Currents},
    {ResultKind::IecShortCircuit, "Ik", Measured::Node, false, 68, DecimalsOf::Currents},
    {ResultKind::IecShortCircuit, "Ika\"", Measured::Branch, true, 29, DecimalsOf::Currents},
    {ResultKind::IecShortCircuit, "Ith", Measured::Branch, true, 81, DecimalsOf::Currents},
    {ResultKind::AnsiShortCircuit, "Sk\"", Measured::Node, false, 29, DecimalsOf::Currents},
    {ResultKind::AnsiShortCircuit, "Isym", Measured::NodeOrBranch, true, 42, DecimalsOf::Currents},
    {ResultKind::AnsiShortCircuit, "Iint", Measured::NodeOrBranch, true, 55, DecimalsOf::Currents},
    {ResultKind::AnsiShortCircuit, "Ipeek", Measured::Node, false, 68, DecimalsOf::Currents},
};

const Quantity* quantityNamed(ResultKind kind, std::string_view name) {
  for (const Quantity& q : kQuantities)
    if (q.kind == kind && q.name == name) return &q;
  return nullptr;
}

std::int32_t decimalsFor(const Quantity& q, const ResultDecimals& d) {
  switch (q.decimals) {
    case DecimalsOf::Voltages:
      return d.voltages;
    case DecimalsOf::Currents:
      return d.currents;
    case DecimalsOf::Angles:
      return d.angles;
    case DecimalsOf::Powers:
      return d.powers;
  }
  return d.voltages;
}

// A name, two blanks and the phase letter (a blank outside the phase-wise
// form): how the tables spell a node or branch of one phase.
std::string keyOf(std::string_view name, char phase) {
  // For "N1" and phase 'R' the key is "N1", six blanks, two blanks and "R", 11 characters in all,
  // matching the width of the index key.
  std::string key = ResultTable::field(name, 1, 8);
  key += "  ";
  key += phase;
  return key;
}

std::optional<float> readField(std::string_view record, std::size_t first) {
  return fortran::readReal(ResultTable::field(record, first, kValueFieldWidth));
}

bool accepted(std::string_view record, ResultKind kind, const Quantity& q, const MeterKeys& keys,
              std::string_view branchKey) {
  if (kind == ResultKind::LoadFlow) {
    // A node quantity, or a meter without branch, takes the first line found under the node key.
    if (!q.onBranchLine || isBlank(branchKey)) return true;
    // A sectioned line's lines carry only six characters of its name, so those six and the phase
    // letter in character 52 are compared instead of the whole key.
    if (keys.sectionedBranch)
      return ResultTable::field(record, kFlowBranchColumn, kSectionPrefix) ==
                 ResultTable::field(keys.branch, 1, kSectionPrefix) &&
             ResultTable::field(record, kFlowPhaseColumn, 1)[0] == branchKey.back();
    return ResultTable::field(record, kFlowBranchColumn, branchKey.size()) == branchKey;
  }
  // In the short-circuit tables a branch quantity needs the meter's branch in characters 16 to 23;
  // any other quantity takes only a line with those characters blank, the node's own line.
  const std::string branch = ResultTable::field(record, kFaultBranchColumn, 8);
  if (q.onBranchLine && !isBlank(branchKey)) return branch == ResultTable::field(keys.branch, 1, 8);
  return isBlank(branch);
}

// The power of one phase of a branch from the phase-wise table: the
// node's voltage U at angle a times the conjugate branch current, scaled by
// s / sqrt(3), in single precision as the table's own programs compute it.
std::optional<float> phasePower(std::string_view record, bool reactive) {
  const auto u = readField(record, 16);
  const auto a = readField(record, 29);
  const auto re = readField(record, 55);
  const auto im = readField(record, 68);
  const auto s = readField(record, 81);
  // Any field that does not read as a number gives no power, so the box shows no value for that
  // phase.
  if (!u || !a || !re || !im || !s) return std::nullopt;
  const float phi = 3.1415927f * *a / 180.0f;
  const float vr = *u * std::cos(phi);
  const float vi = *u * std::sin(phi);
  // V times conj(I): (vr + j vi)(re - j im).
  const float p = vr * *re + vi * *im;
  const float q = vi * *re - vr * *im;
  // 3.1415927f and 1.7320508f are pi and the square root of 3 in float. With u=1, a=0, re=2, im=1:
  // p=2 and q=-1, each then times s/sqrt(3).
  return (reactive ? q : p) * *s / 1.7320508f;
}

}  // namespace

std::optional<std::string> formatResultValue(std::string_view field, std::int32_t decimals) {
  const std::optional<float> v = fortran::readReal(ResultTable::field(field, 1, kValueFieldWidth));
  if (!v) return std::nullopt;
  return formatNumber(*v, decimals);
}

std::string meterResultLine(const ResultTable& table, ResultKind kind, std::string_view label, const MeterKeys& keys,
                            const ResultDecimals& decimals) {
  // The label is cut or padded to 35 characters first, so every return gives a 35-character line.
  std::string line = ResultTable::field(label, 1, kLabelWidth);
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return line;
  const Quantity* q = quantityNamed(kind, std::string_view(line).substr(0, equals));
  if (q == nullptr) return line;

  const bool phaseWise = kind == ResultKind::LoadFlow && table.phaseWise();
  // Lines up to this number are header and are never matched, because the search starts after it.
  const std::uint32_t header = phaseWise ? 2 : 4;
  std::uint32_t after = header;
  // Phase index: 0 outside the phase-wise form, then 1, 2, 3 for R, S, T.
  for (std::size_t k = phaseWise ? 1 : 0;; ++k) {
    const char phase = k == 0 ? ' ' : kPhaseLetters[k - 1];
    const std::string nodeKey = keyOf(keys.node, phase);
    const std::string branchKey = keyOf(keys.branch, phase);
    const std::span<const std::uint32_t> candidates = table.linesWithKey(nodeKey);
    std::uint32_t found = 0;
    // Each phase searches only after the line found for the previous phase, so R, S and T are
    // taken in file order. If any phase is missing, the line built so far is returned.
    for (auto it = std::upper_bound(candidates.begin(), candidates.end(), after); it != candidates.end(); ++it) {
      if (accepted(table.record(*it), kind, *q, keys, branchKey)) {
        found = *it;
        break;
      }
    }
    if (found == 0) return line;

    const std::string_view record = table.record(found);
    // A key must be non-blank for its value to be read; a matched line can still leave the value
    // empty.
    const bool readable = q->measured == Measured::Node     ? !isBlank(nodeKey)
                          : q->measured == Measured::Branch ? !isBlank(branchKey)
                                                            : !isBlank(nodeKey) || !isBlank(branchKey);
    std::string value;
    if (readable) {
      const std::int32_t d = decimalsFor(*q, decimals);
      if (phaseWise && q->measured == Measured::Branch) {
        // The phase-wise table holds currents instead of powers, so P and Q are computed from the
        // line's fields rather than read from a column.
        if (const auto power = phasePower(record, q->name == "Q")) value = formatNumber(*power, d);
      } else {
        value = formatResultValue(ResultTable::field(record, q->column, kValueFieldWidth), d).value_or("");
      }
    }

    if (k <= 1) {
      // The first value replaces everything after "="; for example "U=" becomes "U=1.023 ", padded
      // to 35 characters.
      line.replace(equals + 1, std::string::npos, ResultTable::field(value, 1, kLabelWidth - equals - 1));
    } else {
      // Later phases are added after the trimmed line and a "|", giving "U=1.023|1.019 ", and the
      // result is cut back to 35 characters.
      line = ResultTable::field(std::string(trimRight(line)) + "|" + value, 1, kLabelWidth);
    }
    if (k == 0 || k == 3) return line;
    after = found;
  }
}

const std::string& ResultTables::locate(const std::string& path, ResultKind kind) {
  Location& l = locations_[static_cast<std::size_t>(kind)];
  // A path without a folder is looked up in the working directory.
  const std::filesystem::path file(path);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const std::optional<FileStamp> folderStamp = fileStampOf(folder);
  const auto now = std::chrono::steady_clock::now();
  // The cached location is reused only for the same path and an unchanged folder stamp; an
  // unreadable folder stamp always forces a fresh lookup.
  if (l.path == path && folderStamp && l.folder == folderStamp) {
    // File systems with coarse clocks give entries made within one tick the
    // same folder time, so a folder changed in the last seconds is read
    // again, but at most every tenth of a second (a redraw asks once per
    // meter).
    if (l.settled || now - l.scanned < std::chrono::milliseconds(100)) return l.found;
  }
  l.path = path;
  l.folder = folderStamp;
  // The folder counts as settled once its stamp is more than two seconds older than the wall
  // clock, after which even a quick repeat call skips the lookup.
  l.settled = folderStamp && std::chrono::system_clock::now().time_since_epoch() -
                                     std::chrono::seconds(folderStamp->seconds) >
                                 std::chrono::seconds(2);
  l.scanned = now;
  const std::optional<std::filesystem::path> found = findCaseInsensitive(folder, file.filename().string());
  // A path with a folder gets the full found path, a bare name gets only the found file name, and
  // when nothing is found the path is returned as given.
  l.found = found && file.has_parent_path() ? found->string() : found ? found->filename().string() : path;
  // The reference points into locations_ and changes at the next locate for this kind; current
  // copies it at once.
  return l.found;
}

std::shared_ptr<const ResultTable> ResultTables::current(std::string_view drawingPath, ResultKind kind,
                                                         const ResultStamp& stamp) {
  Entry& entry = entries_[static_cast<std::size_t>(kind)];
  try {
    std::string path = locate(resultTablePath(drawingPath, kind), kind);
    const std::optional<ResultStamp> written = fileResultStamp(path);
    // The stamp is checked before the file is opened, so a table that is not current is never
    // read.
    if (!written || !stamp.isCurrent(written->date, written->time)) return nullptr;
    const std::optional<FileStamp> file = fileStampOf(path);
    if (!file || file->isFolder) return nullptr;
    // A cached table is reused only when the path and every part of its file stamp match.
    if (entry.table && entry.path == path && entry.file == *file) return entry.table;

    // The entry is cleared before reading, so a failed or oversized read leaves no earlier table
    // behind.
    entry = Entry{};
    BoundedRead read = readFileBounded(path, kMaxResultTableBytes);
    if (!read.ok()) return nullptr;
    // Callers hold the table through the shared pointer, so replacing the entry later does not
    // free a table still in use.
    auto table = std::make_shared<const ResultTable>(std::move(read.bytes));
    entry = Entry{std::move(path), *file, table};
    return table;
  } catch (const std::bad_alloc&) {
    entry = Entry{};
    return nullptr;
  }
}

}  // namespace kalviro
