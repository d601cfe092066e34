#pragma once
// The text element (kind 11): a few lines of free text in a point size of
// its own, aligned at an anchor and optionally framed.  Its whole content
// is packed into the head row:
// - the text, 76 bytes: names 1-3, values 1-6, the first five bytes of
//   values 7-9 and the first byte of the code; it ends at its end mark,
//   the first byte 0 (within the first 75), and a line break is the two
//   bytes 1 and 2;
// - the size in points in the middle code;
// - code byte 1: the border digit ("1" framed), byte 2: the alignment
//   digit ("0" left, "6" centred, "2" right, as the alignment flags of the
//   original text output);
// - ATTR 4-5 the lower right and ATTR 6-7 the upper left corner of the box.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/element_table.h"
#include "drawing/symbol_table.h"

namespace kalviro {

inline constexpr std::size_t kTextElementBytes = 76;

// The packed text of a head row.
std::array<char, kTextElementBytes> packedText(const ElementRow& head);

// The lines as drawn: the bytes before the end mark, split at each byte 1
// (the byte after it, the 2 of the pair, is skipped).  A text that ends in
// a line break has an empty last line.  No lines for an empty text or a
// text without end mark.
std::vector<std::string> textElementLines(const ElementRow& head);

// How a text element is aligned at its anchor.
enum class TextAlignment : std::uint8_t { Left, Centre, Right };
// The alignment digit: 6 centred, 2 right, anything else (blank, 0, a digit
// that means nothing here, no digit at all) left.
TextAlignment textAlignment(const ElementRow& head);

// The font size in points: the middle code, 10 when it does not read as an
// integer (a blank one reads as 0).
std::int32_t textPointSize(const ElementRow& head);

// Whether the frame is drawn: the border digit read as a number is not 0.
bool textFramed(const ElementRow& head);

// PLTXT: the lines, the frame and the update rectangle; the element is not
// changed.
void PLTXT(SymbolContext& ctx, const SymbolCall& call);

}  // namespace kalviro
