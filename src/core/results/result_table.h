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
// until its file changes in any way a stat shows (times to the nanosecond,
// size, inode): a calculation run again within the same second, writing a
// table of the same size, is still seen.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_stamp.h"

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

  // Whether line 2 contains "Current": the load-flow table is then in its
  // phase-wise form (one line per phase, branch currents instead of
  // powers) and only lines 1 and 2 are its header.
  bool phaseWise() const { return phaseWise_; }

  // The record of line `number` (1-based, in file order); empty beyond the
  // last line.
  std::string_view record(std::size_t number) const;

  // The numbers of the lines, in file order, whose characters 3 to 13 equal
  // the 11-character `key` (blank-padded): the lines a meter's node key
  // finds.  Separator lines ("-----" in characters 1 to 5) are never among
  // them.
  std::span<const std::uint32_t> linesWithKey(std::string_view key) const;

  // The tap position of the transformer with the 8-character name `name`
  // (trailing blanks count) from the tap-position section: the line after
  // "Tap-Position" is a heading; each further line holds a transformer's
  // name in characters 1 to 8 and, after blanks, its position, of which the
  // first four characters count.  The search runs from there to the end of
  // the table and takes the first line with the name in characters 1 to 8
  // (only there: "XT1" or an indented name is not T1).  A blank name has
  // no position.  nullopt when the transformer is not listed.
  std::optional<std::string> tapPosition(std::string_view name) const;

 private:
  std::string bytes_;
  bool phaseWise_ = false;
  // Where each line begins, and the lines by their characters 3 to 13.
  std::vector<std::size_t> lineStarts_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> byKey_;
  // Where the lines after the tap section's heading begin (0: no section).
  std::size_t tapBegin_ = 0;
};

// Decimals of the values shown in a meter box, 0 to 3 as the settings
// dialog gives them (a value from elsewhere is kept within 0 to 9).
struct ResultDecimals {
  std::int32_t voltages = 3;
  std::int32_t currents = 2;  // every short-circuit quantity
  std::int32_t angles = 1;
  std::int32_t powers = 1;
};

// What a meter measures: its node and branch names, and whether its branch
// is a sectioned line (an active T- or H-model line of that name), whose
// load-flow lines carry only the first six characters of the name.
struct MeterKeys {
  std::string_view node;    // 8 characters, blank-padded
  std::string_view branch;  // 8 characters, blank-padded
  bool sectionedBranch = false;
};

// A value as a meter box shows it: the number read from a 10-character
// field (blanks ignored, all blanks read as 0) written right-aligned in 9
// characters with `decimals` digits after the point, which is written also
// with 0 decimals ("12."); a magnitude below 1 gets its leading zero, a
// number too wide gives nine asterisks.  Returned with its leading blanks
// removed and the one trailing blank of the value text; nothing when the
// field does not read as a number.
std::optional<std::string> formatResultValue(std::string_view field, std::int32_t decimals);

// GETRESULT on a table: `label` (a box line such as "U=", at most 35
// characters) with the value of its quantity for the meter appended after
// its first "=".  The quantity is the label's text before the "=" and must
// belong to the table's kind ("U", "<", "P", "Q"; "Ik\"", "ip", "Ib", "Ik",
// "Ika\"", "Ith"; "Sk\"", "Isym", "Iint", "Ipeek").  A phase-wise
// load-flow table gives the three phases as "U=1.023|1.019|1.021".
// Returns the 35-character line; without a value it is the label as given,
// blank-padded.
std::string meterResultLine(const ResultTable& table, ResultKind kind, std::string_view label, const MeterKeys& keys,
                            const ResultDecimals& decimals);

// The tables of the open drawing, each read once per version of its file.
class ResultTables {
 public:
  // The table of `kind` beside the drawing at `drawingPath` when it exists,
  // is current for `stamp` and can be read within kMaxResultTableBytes;
  // nullptr otherwise.  A table that is not current is not opened.
  std::shared_ptr<const ResultTable> current(std::string_view drawingPath, ResultKind kind,
                                             const ResultStamp& stamp);

 private:
  // The file that stands for `path` in its folder, found in any letter case
  // (calculation programs on this system may write "grid.lfr"); looked up
  // again only when the folder's entries change.
  const std::string& locate(const std::string& path, ResultKind kind);

  struct Entry {
    std::string path;
    FileStamp file;
    std::shared_ptr<const ResultTable> table;
  };
  struct Location {
    std::string path;
    std::optional<FileStamp> folder;
    bool settled = false;  // the folder had not changed for a while
    std::chrono::steady_clock::time_point scanned;
    std::string found;
  };
  std::array<Entry, 3> entries_;  // by ResultKind
  std::array<Location, 3> locations_;
};

}  // namespace kalviro
