/*
 * Reads the result tables beside the drawing. resultTablePath derives each file name. ResultTable
 * keeps the file's bytes and walks them as 200-character records through Lines::iterator, without
 * copying. The constructor locates the tap-position section once, and tapPosition searches only
 * that byte range. ResultTables keeps one entry per ResultKind. It rereads a file only when its
 * path, stamp date, stamp time or size changes.
 */
#include "element_data/result_table.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/files/modified_state.h"
#include "core/text/fixed_text.h"
#include "core/text/paths.h"
#include "platform/bounded_read.h"

namespace kalviro {

namespace {

constexpr std::string_view kTapHeading = "Tap-Position";
constexpr std::string_view kSeparator = "-----";
constexpr std::size_t kNameWidth = 8;
constexpr std::size_t kTapPositionWidth = 4;

// Every enumerator has a case. The final return covers values cast from outside the enum.
std::string_view extensionOf(ResultKind kind) {
  switch (kind) {
    case ResultKind::LoadFlow: return "LFR";
    case ResultKind::IecShortCircuit: return "SCR";
    case ResultKind::AnsiShortCircuit: return "SCA";
  }
  return "LFR";
}

bool isBlank(std::string_view s) { return trimmedLength(s) == 0; }

}  // namespace

std::string resultTablePath(std::string_view drawingPath, ResultKind kind) {
  // When extensionPoint gives npos, the whole path is kept. For example, "NET" becomes "NET.LFR".
  const std::size_t dot = extensionPoint(drawingPath, PathSource::Native);
  std::string out(drawingPath.substr(0, dot == std::string_view::npos ? drawingPath.size() : dot));
  out += '.';
  out += extensionOf(kind);
  return out;
}

ResultTable::Lines::iterator::iterator(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) { load(); }

// At the end, at_ and next_ are both set to the byte count. Because operator== compares only at_,
// this iterator then equals end().
void ResultTable::Lines::iterator::load() {
  if (at_ >= bytes_.size()) {
    at_ = next_ = bytes_.size();
    record_ = {};
    return;
  }
  const std::size_t lf = bytes_.find('\n', at_);
  const std::size_t end = lf == std::string_view::npos ? bytes_.size() : lf;
  next_ = lf == std::string_view::npos ? bytes_.size() : lf + 1;
  std::string_view line = bytes_.substr(at_, end - at_);
  // A CR before the LF is removed before the line is cut at 200 characters, so Windows line ends
  // never count as record characters.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  record_ = line.substr(0, kRecordWidth);
}

ResultTable::Lines::iterator& ResultTable::Lines::iterator::operator++() {
  // next_ was computed by the previous load: one past the LF, or the end for a last line with no
  // LF.
  at_ = next_;
  load();
  return *this;
}

// first is 1-based. A first of 0, or one past the record's end, gives width blanks. For example,
// record "T1" with field(record, 1, 8) gives "T1" followed by six blanks.
std::string ResultTable::field(std::string_view record, std::size_t first, std::size_t width) {
  std::string out(width, ' ');
  if (first >= 1 && first <= record.size()) {
    const std::string_view part = record.substr(first - 1, width);
    out.replace(0, part.size(), part);
  }
  return out;
}

// Without a "Tap-Position" line, tapBegin_ and tapEnd_ both stay 0, so the section range is empty
// and every lookup gives nullopt.
ResultTable::ResultTable(std::string bytes) : bytes_(std::move(bytes)) {
  const Lines all = lines();
  auto it = all.begin();
  while (it != all.end() && !(*it).starts_with(kTapHeading)) ++it;
  if (it == all.end()) return;
  ++it;  // the heading's underline or column titles
  // Two steps are taken: past the heading line itself, then past the line after it. So tapBegin_
  // is the first transformer line.
  if (it != all.end()) ++it;
  tapBegin_ = it.offset();
  while (it != all.end() && !isBlank((*it).substr(0, kNameWidth)) && !(*it).starts_with(kSeparator)) ++it;
  // tapEnd_ is the offset of the line that stopped the scan, or the byte count at the end of the
  // table.
  tapEnd_ = it.offset();
}

std::optional<std::string> ResultTable::tapPosition(std::string_view name) const {
  // The key is cut or padded to 8 characters, so "T1" is matched as "T1" plus six blanks.
  const std::string key = field(name, 1, kNameWidth);
  if (isBlank(key)) return std::nullopt;
  // Lines cuts the bytes at tapEnd_, so this loop cannot run past the section.
  for (const std::string_view record : Lines(bytes_, tapBegin_, tapEnd_)) {
    if (field(record, 1, kNameWidth) != key) continue;
    std::string_view rest = record.size() > kNameWidth ? record.substr(kNameWidth) : std::string_view{};
    // When rest is all blanks, find_first_not_of gives npos, and the min with size empties it. For
    // example, "   +3  x" becomes "+3  x", its first four characters are "+3  ", and trimming
    // gives "+3".
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    return std::string(trimRight(rest.substr(0, kTapPositionWidth)));
  }
  return std::nullopt;
}

std::shared_ptr<const ResultTable> ResultTables::current(std::string_view drawingPath, ResultKind kind,
                                                         const ResultStamp& stamp) {
  // entries_ is indexed by the enumerator value, 0 to 2.
  Entry& entry = entries_[static_cast<std::size_t>(kind)];
  try {
    std::string path = resultTablePath(drawingPath, kind);
    const std::optional<ResultStamp> written = fileResultStamp(path);
    // A missing or outdated file gives nullptr without reading it. The cached entry is left as it
    // is.
    if (!written || !stamp.isCurrent(written->date, written->time)) return nullptr;
    std::error_code ec;
    // This file_size overload reports failure through ec instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return nullptr;
    // A cache hit needs the path, stamp date, stamp time and size all to be unchanged.
    if (entry.table && entry.path == path && entry.date == written->date && entry.time == written->time &&
        entry.size == size)
      return entry.table;

    // The entry is cleared before the read, so a failed read leaves no old table behind.
    entry = Entry{};
    BoundedRead read = readFileBounded(path, kMaxResultTableBytes);
    if (!read.ok()) return nullptr;
    // The table is shared: a caller keeps its table even after this entry is replaced.
    auto table = std::make_shared<const ResultTable>(std::move(read.bytes));
    entry = Entry{std::move(path), written->date, written->time, size, table};
    return table;
  } catch (const std::bad_alloc&) {
    entry = Entry{};
    return nullptr;
  }
}

}  // namespace kalviro
