/*
 * Implements the line splitting, field reading and field writing of fixed-width records.
 * LineSource hands out views into the caller's text, RecordReader cuts fields from one line at a
 * running column, and RecordWriter appends padded or cut fields to a string the caller owns.
 */
#include "text/fixed_record.h"

#include <algorithm>
#include <cstring>

#include "text/fortran_number.h"

namespace kalviro {

std::optional<std::string_view> LineSource::next() {
  // A text ending in LF leaves pos_ at its end, so no empty last line follows.
  if (pos_ >= content_.size()) return std::nullopt;
  const std::size_t end = content_.find('\n', pos_);
  std::string_view line;
  if (end == std::string_view::npos) {
    line = content_.substr(pos_);
    pos_ = content_.size();
  } else {
    line = content_.substr(pos_, end - pos_);
    pos_ = end + 1;
    // The CR is stripped only before an LF; a last line without LF keeps a trailing CR.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line;
}

std::size_t LineSource::remainingLineEnds() const {
  if (pos_ >= content_.size()) return 0;
  return static_cast<std::size_t>(std::count(content_.begin() + static_cast<std::ptrdiff_t>(pos_), content_.end(), '\n'));
}

std::string_view RecordReader::field(std::size_t width) {
  const std::size_t start = col_;
  col_ += width;
  // A field wholly inside the line is a view without copying; otherwise pad_ is used, e.g. line
  // "AB" gives "AB  " for field(4) at column 0 and four blanks at column 5.
  if (start + width <= line_.size()) return line_.substr(start, width);
  pad_.assign(width, ' ');
  if (start < line_.size()) pad_.replace(0, line_.size() - start, line_.substr(start));
  return pad_;
}

std::optional<std::int32_t> RecordReader::integer(std::size_t width, std::int32_t min, std::int32_t max) {
  const auto v = fortran::readInt(field(width));
  // The column advances even when the field is refused.
  if (!v || *v < min || *v > max) return std::nullopt;
  return v;
}

RecordWriter& RecordWriter::text(std::string_view stored, std::size_t width) {
  if (stored.size() >= width) {
    out_.append(stored.substr(0, width));
  } else {
    // A narrower text is right-aligned: "X" in width 2 becomes " X".
    out_.append(width - stored.size(), ' ');
    out_.append(stored);
  }
  return *this;
}

RecordWriter& RecordWriter::integer(std::int64_t value, std::size_t width) {
  out_ += fortran::writeI(value, static_cast<int>(width));
  return *this;
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace kalviro
