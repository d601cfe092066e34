#pragma once
// Fixed-width records: lines of fields without separators, as the drawing
// file and the other files of the system hold them.
//
// Text fields follow the Fortran A edit descriptor in both directions, which
// is what gives the files their odd corners:
//  - written: a stored text wider than its field keeps its leftmost
//    characters, a narrower one is right-aligned (a one-character flag in a
//    two-column field is written as a blank and the flag);
//  - read: a field at least as wide as the stored text gives its rightmost
//    characters (the flag is the right-hand column), a narrower field is
//    stored left-aligned and padded with blanks (a five-column parameter in
//    a six-character text gets a blank sixth character).
// Integer fields are right-aligned decimal numbers; reading ignores blanks
// as Fortran does (fortran::readInt).  A line shorter than its layout reads
// as if padded with blanks.  Bytes are taken as they are: NUL and every
// other byte is ordinary content.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/fixed_text.h"

namespace kalviro {

// Lines of a text held in memory.  A line ends at LF; one CR before the LF
// is part of the line end, so LF and CRLF files read alike.  A last line
// without a line end counts as a line.
class LineSource {
 public:
  explicit LineSource(std::string_view content) : content_(content) {}

  // The next line without its line end; nothing at the end of the text.
  std::optional<std::string_view> next();
  // Where the next line starts, to come back to it (look-ahead).
  std::size_t position() const { return pos_; }
  void rewind(std::size_t position) { pos_ = position; }
  // Line ends from the current position to the end of the text (an upper
  // bound of the lines still to come, less a last line without its end).
  std::size_t remainingLineEnds() const;

 private:
  std::string_view content_;
  std::size_t pos_ = 0;
};

// Reads the fields of one line from left to right.
class RecordReader {
 public:
  explicit RecordReader(std::string_view line) : line_(line) {}

  // The next `width` columns, padded with blanks where the line is short.
  // The view is valid until the next call.
  std::string_view field(std::size_t width);
  void skip(std::size_t width) { col_ += width; }

  // A text field of `width` columns into a stored text (A edit input).
  template <std::size_t N>
  void text(FixedText<N>& into, std::size_t width) {
    const std::string_view f = field(width);
    into = FixedText<N>::truncated(width >= N ? f.substr(width - N) : f);
  }

  // An integer field; nothing when it does not read as a number of the
  // given range (a field that does not fit its format).
  std::optional<std::int32_t> integer(std::size_t width, std::int32_t min = INT32_MIN,
                                      std::int32_t max = INT32_MAX);

 private:
  std::string_view line_;
  std::size_t col_ = 0;
  std::string pad_;
};

// Appends the fields of records to a text; every line ends with CRLF.
class RecordWriter {
 public:
  explicit RecordWriter(std::string& out) : out_(out) {}

  // A stored text in a field of `width` columns (A edit output).
  RecordWriter& text(std::string_view stored, std::size_t width);
  template <std::size_t N>
  RecordWriter& text(const FixedText<N>& stored, std::size_t width) {
    return text(stored.view(), width);
  }
  // An integer right-aligned in `width` columns; asterisks when it does not
  // fit, as the Fortran writer gives them.
  RecordWriter& integer(std::int64_t value, std::size_t width);
  void endLine() { out_ += "\r\n"; }

 private:
  std::string& out_;
};

// A text with its ASCII letters in upper case; other bytes unchanged, so a
// UTF-8 path stays valid.
std::string upperAscii(std::string_view s);

}  // namespace kalviro
