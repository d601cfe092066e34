#pragma once
// The labels of the five control-data records (one label page per record,
// in record order) and the texts the control data dialog builds around
// them: its captions and page titles, and the labels of the switching
// delays of the short-circuit record, which name a voltage level each.

#include <string>
#include <string_view>

#include "core/model/field_labels.h"

namespace kalviro {

// TXSTEUER: writes the labels of the five records into the pages from
// `firstPage` on in `language` and reports 5 pages.  Only labelled fields
// are written; the others stay blank, and so do the captions.
void TXSTEUER(FieldLabelTable& table, int firstPage, int& pageCount, Language language);

// The label routine of the control-data slot, for the start-up's table.
LabelRoutine controlDataLabelRoutine();

// The label of a switching delay: "Switching delay 110 kV net [s]", in
// German "Schaltverzug 110-kV-Netz [s]".
std::string switchingDelayLabel(std::string_view levelText, Language language);

// The heading shown in the place of the first delay when the drawing has no
// voltage level: " Switching delay" (German " Schaltverzug").
std::string_view switchingDelayHeading(Language language);

}  // namespace kalviro
