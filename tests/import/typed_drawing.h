#pragma once
// A drawing typed in by field, for the tests that export a drawing and
// import what the export wrote; and a substation of two voltage levels
// with an element of every kind the import meets in such a file.

#include <cstdint>
#include <string_view>

#include "core/model/app_state.h"
#include "core/model/field_labels.h"

namespace kalviro::testing_support {

// Page p of the element last added is row head + p - 1.
class TypedDrawing {
 public:
  TypedDrawing() {
    CLEAR(state);
    DEFAULTS(state);
  }
  TypedDrawing& add(std::int32_t type) {
    head_ = state.doc.table.appendElement(type, kStandardPageCounts[static_cast<std::size_t>(type)]);
    ++state.doc.table.typeCounts[static_cast<std::size_t>(type)];
    return *this;
  }
  TypedDrawing& name(int page, int n, std::string_view text) {
    state.doc.table.name(head_ + page - 1, n) = Name8::truncated(text);
    return *this;
  }
  TypedDrawing& param(int page, int n, std::string_view text) {
    state.doc.table.param(head_ + page - 1, n) = Param6::truncated(text);
    return *this;
  }
  TypedDrawing& mid(int page, std::string_view text) {
    state.doc.table.midcode(head_ + page - 1) = Code2::truncated(text);
    return *this;
  }
  TypedDrawing& code(int page, std::string_view text) {
    state.doc.table.code(head_ + page - 1) = Code2::truncated(text);
    return *this;
  }
  // Several parameters of one page from parameter 1 on; an empty text
  // leaves its field blank.
  TypedDrawing& params(int page, std::initializer_list<std::string_view> texts) {
    int n = 1;
    for (std::string_view text : texts) param(page, n++, text);
    return *this;
  }

  AppState state;

 private:
  std::int32_t head_ = 0;
};

// A 110/10 kV substation: the busbars of both levels, a network feeder on
// the 110 kV busbar, a two-winding transformer with a no-load current (the
// "Q" form) and a neutral reactor at its star point, on the 10 kV busbar a
// generator whose rated voltage lies above the system's (a voltage card
// "T"), an induction motor at the system's voltage (none), and an
// instrument transformer (current and voltage) in the feeder to a load.
inline TypedDrawing substation() {
  TypedDrawing d;
  d.add(BUS).name(1, 1, "N110").param(1, 1, "110.");
  d.add(BUS).name(1, 1, "N10").param(1, 1, "10.");
  d.add(NET).name(1, 1, "N110").name(1, 3, "F1").params(1, {"1.", "0."});
  d.params(2, {"110.", "110.", "5000.", ".1", "", "", "1.1"});
  d.add(TRF).name(1, 1, "N110").name(1, 2, "ST1").name(1, 3, "T1").mid(1, "Yd");
  d.params(1, {"110.", "110.", "40.", ".5", "12.", "25.", ".4", ".9", ".95"});
  d.name(2, 1, "N10").mid(2, "05").params(2, {"10.5", "10."});
  d.name(3, 1, "E1").name(3, 3, "NR1").mid(3, "OS").params(3, {"5.", "20."});
  d.name(4, 2, "N10").name(4, 3, "1").mid(4, "US").params(4, {"102.", "90.", "110.", "-10", "10", "0", "1.25"});
  d.add(GEN).name(1, 1, "N10").name(1, 3, "G1").params(1, {"1.02", "", "40."});
  d.params(2, {"50.", "10.5", "10.", ".8", "", "", "50."});
  d.param(3, 1, "6.").param(3, 3, ".003").param(3, 5, ".15");
  d.params(4, {".03", ".2", "1.", ".3", "2."});
  d.params(5, {".03", ".2", "1.", ".3", "1.8"});
  d.add(MOT).name(1, 1, "N10").name(1, 3, "M1").mid(1, "A").code(1, "2");
  d.params(1, {"2.", "1.8", "10.", "10.", ".85", "", "50.", ".95"});
  d.params(2, {".5", "", ".01", ".05", ".1", "", ".01", ".8"});
  d.params(3, {".02", ".1", ".04", ".12", "3."});
  d.add(WDL).name(1, 1, "N10").name(1, 2, "N10L").name(1, 3, "CT1").code(1, "1");
  d.params(1, {"10.", "", "", "400.", "1.", ".1", ".2", "50."});
  d.name(2, 2, "VT1").name(2, 3, "VT1").param(2, 2, ".1");
  d.add(LOD).name(1, 1, "N10L").name(1, 3, "LD1").params(1, {"5.", "2."});
  return d;
}

}  // namespace kalviro::testing_support
