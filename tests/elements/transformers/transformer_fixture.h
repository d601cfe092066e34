#pragma once
// The symbol fixture (device factor 1, so device pixels are nominal pixels)
// with the transformer symbols, and setters for the transformer cells.

#include <string_view>

#include "elements/element_geometry.h"
#include "elements/symbol_fixture.h"
#include "elements/transformers/transformer_fields.h"
#include "elements/transformers/transformer_labels.h"

namespace kalviro::testing_support {

struct TransformerFixture : SymbolFixture {
  TransformerFixture() { registerTransformerSymbols(symbols); }

  // A transformer of kind TRF or TR3 with point 2 at (x, y) in model units.
  std::int32_t placeTransformer(std::int32_t type, std::int32_t orient, std::int32_t x = 300, std::int32_t y = 300) {
    return place(type, type == TRF ? kTrfPages : kTr3Pages, x, y, orient);
  }

  void set(std::int32_t h, NameCell c, std::string_view v) { table().name(h + c.row, c.column) = Name8::truncated(v); }
  void set(std::int32_t h, MidcodeCell c, std::string_view v) { table().midcode(h + c.row) = Code2::truncated(v); }
  void set(std::int32_t h, ParamCell c, std::string_view v) {
    table().param(h + c.row, c.column) = Param6::truncated(v);
  }

  ModelPoint point1(std::int32_t h) { return {table().attr(h, 4), table().attr(h, 5)}; }
  ModelPoint point2(std::int32_t h) { return {table().attr(h, 6), table().attr(h, 7)}; }
};

}  // namespace kalviro::testing_support
