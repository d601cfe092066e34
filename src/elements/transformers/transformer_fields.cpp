/*
 * Reads a cell's text as a real number, or 0 when unreadable.
 */
#include "elements/transformers/transformer_fields.h"

#include "text/fortran_number.h"

namespace kalviro {

float TransformerCells::readNumber(std::string_view text) { return fortran::readReal(text, 0).value_or(0.0f); }

}  // namespace kalviro
