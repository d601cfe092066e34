#pragma once
// The point fields of a characteristic given on two label pages, the same
// in every language: "i/ib(1) [pu]" to "i/ib(8) [pu]" on values 1-8 of
// the first page, "u/ub(1) [pu]" to "u/ub(8) [pu]" on the second.  The
// load, the serial impedance and the instrument transformer share them.

#include "core/model/field_labels.h"

namespace kalviro {

void writeCurvePointLabels(FieldLabelTable& table, int currentPage, Language language);

}  // namespace kalviro
