#pragma once
// Typed access to the fields of the current element.  Element data are kept
// as the texts the user typed; calculations and exports fetch every field
// they need through these accessors, which judge the field and, while it is
// unusable, open the element's data dialog on it and read it again after
// OK.  The caller thus either gets a usable field or learns that the user
// cancelled, and then abandons its whole run: no input deck is ever written
// from a missing or malformed parameter.
//
// The element is the one whose head row is state.doc.table.curRow (the
// accessors never change it); the field lies in row curRow + rowOffset:
//   kind 1  NAME, column 1..3    (8 characters)
//   kind 2  MIDCODE, column unused (2)
//   kind 3  PARAM, column 1..9   (6)
//   kind 4  CODE, column unused  (2)
// Every test looks at the field padded with blanks to 8 characters.  The
// caller guarantees that row and column exist; otherwise, or for another
// kind, std::out_of_range or std::invalid_argument is thrown.
//
// A field holding a line break or a NUL is never usable: it would break
// the line of the file it goes into.
//
// Result of all four: 0 usable, 1 cancelled.  Every OK in the dialog marks
// the drawing modified (UNSAVED), changed or not; what the dialog stored
// before a cancel stays.  The dialog is shown whatever the "Open dialog
// box" option says: a dialog that returned OK without being shown could not
// change the field, and the accessor would ask forever.

#include <cstdint>

#include "core/model/app_state.h"
#include "platform/user_interaction.h"

namespace kalviro {

inline constexpr std::int32_t kMandatory = 0;  // optional flag of RCHECK, RCHECK2
inline constexpr std::int32_t kOptional = 1;

// A number, refused while the text has a comma, does not read as a number,
// or (mandatory fields) reads as zero.  An optional blank field gives 0
// without a dialog; an optional field may hold 0.  Numbers read like a
// Fortran F8.0 field: 50 is 50.0, 1.E-4 is 0.0001, blanks are ignored.
// On 1 `value` holds nothing usable.
int RCHECK(AppState& state, UserInteraction& ui, float& value, std::int32_t rowOffset, std::int32_t kind,
           std::int32_t column, std::int32_t optional);

// A number that must not equal `avoided` (exact comparison): makes the user
// change a value the caller found unusable, or one that repeats another
// field.  There is no zero test, so a blank mandatory field passes as 0
// unless 0 is the avoided value; an optional blank field gives 0 without
// any comparison.
int RCHECK2(AppState& state, UserInteraction& ui, float& value, float avoided, std::int32_t rowOffset,
            std::int32_t kind, std::int32_t column, std::int32_t optional);

// required 1: the text must not be blank; the dialog returns after every OK
// until it is not.  required 0: the caller has found the text unusable
// itself; the dialog is shown once and OK gives 0 whatever the field holds.
int TCHECK(AppState& state, UserInteraction& ui, std::int32_t rowOffset, std::int32_t kind,
           std::int32_t column, std::int32_t required);

// The field names something that does not exist or conflicts: the dialog
// returns until the user has changed the field (blanking it counts).
int TCHECK2(AppState& state, UserInteraction& ui, std::int32_t rowOffset, std::int32_t kind,
            std::int32_t column);

}  // namespace kalviro
