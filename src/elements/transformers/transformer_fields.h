#pragma once
// What every cell of a transformer's rows holds.  A two-winding
// transformer has seven rows (winding 1, winding 2, neutral earthing
// reactor, tap changer, two magnetization curves, reliability), a
// three-winding transformer eight (winding k on row 2(k-1), its zero
// sequence on the row after it, the tap changer on row 6, reliability on
// row 7).  Cells are given by their row offset from the head row.
//
// TransformerCells reads them for the symbols: a row beyond the end of the
// table (a damaged drawing) reads as blank.

#include <cstdint>
#include <string_view>

#include "core/model/element_table.h"

namespace kalviro {

struct NameCell {
  std::int32_t row = 0;
  int column = 1;
};
struct MidcodeCell {
  std::int32_t row = 0;
};
struct ParamCell {
  std::int32_t row = 0;
  int column = 1;
};

// Two-winding transformer.  Winding 1's node belongs to point 2, winding
// 2's to point 1.
inline constexpr NameCell TRF_NODE1{0, 1};
inline constexpr NameCell TRF_STAR1{0, 2};  // blank: star point earthed directly
inline constexpr NameCell TRF_NAME{0, 3};
// Upper-case letter: the higher-voltage winding, lower-case: the other;
// "Y0" the autotransformer.
inline constexpr MidcodeCell TRF_VECTOR_GROUP{0};
inline constexpr ParamCell TRF_UR1{0, 1};
inline constexpr ParamCell TRF_UN1{0, 2};
inline constexpr ParamCell TRF_SR{0, 3};
inline constexpr ParamCell TRF_URR{0, 4};
inline constexpr ParamCell TRF_UKR{0, 5};
inline constexpr ParamCell TRF_PFE{0, 6};
inline constexpr ParamCell TRF_I0{0, 7};
inline constexpr ParamCell TRF_R0R1{0, 8};
inline constexpr ParamCell TRF_X0X1{0, 9};
inline constexpr NameCell TRF_NODE2{1, 1};
inline constexpr NameCell TRF_STAR2{1, 2};
inline constexpr MidcodeCell TRF_CLOCK{1};
inline constexpr ParamCell TRF_UR2{1, 1};
inline constexpr ParamCell TRF_UN2{1, 2};
inline constexpr NameCell TRF_REACTOR_EARTH{2, 1};  // blank: the reactor goes to earth
inline constexpr NameCell TRF_REACTOR_NAME{2, 3};
inline constexpr MidcodeCell TRF_REACTOR_SIDE{2};  // "OS"/"HV" higher, "US"/"LV" lower voltage
inline constexpr ParamCell TRF_REACTOR_R{2, 1};
inline constexpr ParamCell TRF_REACTOR_X{2, 2};
inline constexpr std::int32_t kTrfTapRow = 3;
inline constexpr std::int32_t kTrfSaturationIRow = 4;
inline constexpr std::int32_t kTrfSaturationPhiRow = 5;

// Three-winding transformer, winding k = 1..3.  Winding k's node belongs to
// point 2 of its own row.
constexpr std::int32_t tr3WindingRow(int k) { return 2 * (k - 1); }
constexpr NameCell TR3_NODE(int k) { return {tr3WindingRow(k), 1}; }
constexpr NameCell TR3_STAR(int k) { return {tr3WindingRow(k), 2}; }
inline constexpr NameCell TR3_NAME{0, 3};
constexpr ParamCell TR3_UR(int k) { return {tr3WindingRow(k), 1}; }
constexpr ParamCell TR3_UN(int k) { return {tr3WindingRow(k), 2}; }
constexpr ParamCell TR3_CONNECTION(int k) { return {tr3WindingRow(k), 8}; }  // "Y     " or "D     "
// The clock number of the pair on winding k's row; on winding 1's row
// "SPAR  " marks the autotransformer.
constexpr ParamCell TR3_CLOCK(int k) { return {tr3WindingRow(k), 9}; }
inline constexpr ParamCell TR3_AUTOTRANSFORMER_MARK = TR3_CLOCK(1);
// The neutral earthing reactor of winding k, on its zero-sequence row; R
// and X are numbers kept in 8-character name cells.
constexpr NameCell TR3_REACTOR_EARTH(int k) { return {tr3WindingRow(k) + 1, 1}; }
constexpr NameCell TR3_REACTOR_R(int k) { return {tr3WindingRow(k) + 1, 2}; }
constexpr NameCell TR3_REACTOR_X(int k) { return {tr3WindingRow(k) + 1, 3}; }
inline constexpr std::int32_t kTr3TapRow = 6;

// The tap changer, on row kTrfTapRow or kTr3TapRow.
constexpr NameCell TAP_NODE(std::int32_t tapRow) { return {tapRow, 2}; }
// "0" (off) or "1" (on), left-justified in the 8-character cell.
constexpr NameCell TAP_CONTROL(std::int32_t tapRow) { return {tapRow, 3}; }
// Two-winding: "OS" the higher-voltage, "US" the lower-voltage winding;
// three-winding: the winding number ("1 ", "2 ", "3 ").
constexpr MidcodeCell TAP_SIDE(std::int32_t tapRow) { return {tapRow}; }

class TransformerCells {
 public:
  TransformerCells(const ElementTable& table, std::int32_t headRow) : table_(table), head_(headRow) {}

  std::string_view operator()(NameCell c) const {
    return exists(c.row) ? table_.name(head_ + c.row, c.column).view() : kBlank.substr(0, Name8::width);
  }
  std::string_view operator()(MidcodeCell c) const {
    return exists(c.row) ? table_.midcode(head_ + c.row).view() : kBlank.substr(0, Code2::width);
  }
  std::string_view operator()(ParamCell c) const {
    return exists(c.row) ? table_.param(head_ + c.row, c.column).view() : kBlank.substr(0, Param6::width);
  }

  // A numeric cell as the symbols read it: a real number over the cell's
  // full width without implied decimals; 0 when blank or unreadable.
  template <class Cell>
  float number(Cell c) const {
    return readNumber((*this)(c));
  }

  std::int32_t headRow() const { return head_; }

 private:
  static constexpr std::string_view kBlank = "        ";
  static float readNumber(std::string_view text);
  bool exists(std::int32_t offset) const { return head_ >= 1 && head_ + offset <= table_.capacity(); }

  const ElementTable& table_;
  std::int32_t head_;
};

}  // namespace kalviro
