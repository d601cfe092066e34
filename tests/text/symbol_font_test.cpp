/*
 * Checks that symbolFontToUtf16 turns letters typed in the symbol face into Greek letters and
 * keeps digits and the point as they are, and that the face name is matched without regard to
 * case.
 */
#include "text/symbol_font.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

TEST(SymbolFace, LettersAreGreek) {
  EXPECT_EQ(symbolFontToUtf16("D"), u"\u0394");
  EXPECT_EQ(symbolFontToUtf16("j"), u"\u03C6");
  EXPECT_EQ(symbolFontToUtf16("w"), u"\u03C9");
  EXPECT_EQ(symbolFontToUtf16("DU 12.5"), u"\u0394\u03A5 12.5") << "digits and the point stay";
  EXPECT_EQ(symbolFontToUtf16("\xB0"), u"\u00B0") << "beyond ASCII as in Windows-1252";
}

TEST(SymbolFace, TheFaceName) {
  // The name must match in full; only its letter case may differ.
  for (const char* face : {"Symbol", "SYMBOL", "symbol"}) EXPECT_TRUE(isSymbolFace(face)) << face;
  for (const char* face : {"Symbols", "Arial", ""}) EXPECT_FALSE(isSymbolFace(face)) << face;
}

}  // namespace
}  // namespace kalviro
