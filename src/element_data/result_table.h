#pragma once
// The result tables that the external load-flow and short-circuit
// calculations leave beside the drawing.  The program never writes them; it
// reads them back for the tap positions shown at transformers and for the
// values of the meter boxes.
//
// A table is read as the calculation programs' Fortran readers see it: line
// by line, each line a record of 200 characters (a longer line is cut, and
// characters beyond a shorter line's end count as blanks).  It is shown only
// while it is current: not older than the drawing's result stamp, both
// times taken by the one file-date conversion of the drawing files
// (fileResultStamp), so that they are compared in one time frame.
//
// Every redraw asks for the tables again, so a table is read once and kept
// until its file changes (modification time at whole seconds, or size).

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kalviro {

struct ResultStamp;

enum class ResultKind : std::uint8_t { LoadFlow, IecShortCircuit, AnsiShortCircuit };

// A table larger than this is not read (it shows nothing): the tables of
// the largest networks stay far below it.
inline constexpr std::uint64_t kMaxResultTableBytes = 32ull * 1024 * 1024;

// The table of a kind beside the drawing: the drawing path with its
// extension replaced by "LFR", "SCR" or "SCA" ("GRID.KVR" gives
// "GRID.LFR"); a drawing name without extension gets it appended.
std::string resultTablePath(std::string_view drawingPath, ResultKind kind);

class ResultTable {
 public:
  static constexpr std::size_t kRecordWidth = 200;

  explicit ResultTable(std::string bytes);

  // The lines in file order, each without its line end and cut at 200
  // characters.  A forward range over the bytes: nothing is copied.
  class Lines {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = std::string_view;
      using difference_type = std::ptrdiff_t;
      using pointer = const std::string_view*;
      using reference = std::string_view;

      iterator() = default;
      iterator(std::string_view bytes, std::size_t at);
      std::string_view operator*() const { return record_; }
      iterator& operator++();
      iterator operator++(int) {
        iterator old = *this;
        ++*this;
        return old;
      }
      // Where this line begins in the table's bytes.
      std::size_t offset() const { return at_; }
      friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

     private:
      void load();
      std::string_view bytes_;
      std::size_t at_ = 0;
      std::size_t next_ = 0;
      std::string_view record_;
    };

    Lines(std::string_view bytes, std::size_t begin, std::size_t end)
        : bytes_(bytes.substr(0, end)), begin_(begin) {}
    iterator begin() const { return {bytes_, begin_}; }
    iterator end() const { return {bytes_, bytes_.size()}; }

   private:
    std::string_view bytes_;
    std::size_t begin_;
  };

  Lines lines() const { return {bytes_, 0, bytes_.size()}; }

  // Characters `first` to `first + width - 1` (numbered from 1) of a
  // record, blank-padded to `width`.
  static std::string field(std::string_view record, std::size_t first, std::size_t width);

  // The tap position of the transformer with the 8-character name `name`
  // (trailing blanks count) from the tap-position section: the line after
  // "Tap-Position" is a heading; each further line holds a transformer's
  // name in characters 1 to 8 and, after blanks, its position, of which the
  // first four characters count.  The section ends before the first line
  // that is blank in characters 1 to 8, before a separator line ("-----")
  // or at the end of the table; a name is matched only there and only in
  // its own columns.  A blank name has no position.  nullopt when the
  // transformer is not listed.
  std::optional<std::string> tapPosition(std::string_view name) const;

 private:
  std::string bytes_;
  // The tap-position section's transformer lines, as byte offsets.
  std::size_t tapBegin_ = 0;
  std::size_t tapEnd_ = 0;
};

// The tables of the open drawing, each read once per version of its file.
class ResultTables {
 public:
  // The table of `kind` beside the drawing at `drawingPath` when it exists,
  // is current for `stamp` and can be read within kMaxResultTableBytes;
  // nullptr otherwise.  A table that is not current is not opened.
  std::shared_ptr<const ResultTable> current(std::string_view drawingPath, ResultKind kind,
                                             const ResultStamp& stamp);

 private:
  struct Entry {
    std::string path;
    std::int32_t date = 0;
    std::int32_t time = 0;
    std::uintmax_t size = 0;
    std::shared_ptr<const ResultTable> table;
  };
  std::array<Entry, 3> entries_;  // by ResultKind
};

}  // namespace kalviro
