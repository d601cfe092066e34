#pragma once
// The cells of a meter element.  A meter takes three rows (one per page of
// its dialog: load flow, IEC and ANSI short circuit); only its head row h
// carries data:
//   NAME 1   the measured node (blank when the meter touches no terminal)
//   NAME 2   the mark: two 4-character numbers of grid steps, x then y,
//            that move the box's anchor off the connection point
//   NAME 3   the measured branch (blank: node quantities only)
//   PARAM 1-4  "1     " / "0     " per load-flow quantity: U, <, P, Q
//   PARAM 5  six '1'/'0', the ANSI quantities Sk", Isym, Iint, Ipeek and
//            the branch's Isym, Iint
//   PARAM 6  six '1'/'0', the IEC quantities Ik", ip, Ib, Ik and the
//            branch's Ika", Ith
//   ATTR 3   the box's position 0..3; ATTR 6-7 the connection point;
//            ATTR 4-5 the box's far corner, written when it is drawn.

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/element_table.h"
#include "core/model/model_point.h"

namespace kalviro {

inline constexpr std::int32_t kMeterPages = 3;
inline constexpr int kMeterFlowQuantities = 4;
inline constexpr int kMeterFaultQuantities = 6;

// The cells of the meter with head row h.
const Name8& meterNode(const ElementTable& t, std::int32_t h);
const Name8& meterMark(const ElementTable& t, std::int32_t h);
const Name8& meterBranch(const ElementTable& t, std::int32_t h);

// Whether quantity i (1-based, in the order above) is selected: a
// load-flow cell exactly "1     ", a short-circuit flag character '1'.
bool meterFlowSelected(const ElementTable& t, std::int32_t h, int i);
bool meterIecSelected(const ElementTable& t, std::int32_t h, int i);
bool meterAnsiSelected(const ElementTable& t, std::int32_t h, int i);

// The cells of a meter just placed: middle code " 8", load-flow cells
// "0     ", IEC flags "000000", PARAM 9 "    3 ", code "1"; names and the
// ANSI flags blank.
void setMeterInsertionDefaults(ElementTable& t, std::int32_t h);

// The mark's two numbers of grid steps; a field that does not read as a
// number counts as 0, as does a blank one.
struct MeterMark {
  float dx = 0.0f;
  float dy = 0.0f;
};
MeterMark readMeterMark(const Name8& mark);
// A mark written by the fixed-point edit of width 4 with one decimal
// (" 0.5", "-0.5"), as computed offsets are stored.
Name8 computedMeterMark(double dx, double dy);
// A mark of one of the fixed offsets, written with its sign ("+1.0+0.5").
Name8 fixedMeterMark(double dx, double dy);

// The middle point of a line of routing shape `shape` from p1 to p2 (model
// units), where a line's middle node is attached; nothing for the shapes
// that have none for these points.  An unknown shape counts as the direct
// line.
std::optional<ModelPoint> lineMiddlePoint(std::int32_t shape, ModelPoint p1, ModelPoint p2);

// Whether the branch `branch` is a sectioned line: some live, active line
// element of that name whose model code is "T " or "H ".
bool isSectionedLine(const ElementTable& t, const Name8& branch);

}  // namespace kalviro
