/*
 * Maps Windows-1252 text drawn in the Symbol face to the Unicode characters that face shows. A
 * 95-entry table, built once at compile time, holds a replacement for each printable ASCII byte
 * where the face differs and 0 where it does not. symbolFontToUtf16 first converts the whole text
 * as Windows-1252, then overwrites each unit whose byte has a table entry.
 */
#include "text/symbol_font.h"

#include <array>

#include "text/cp1252.h"

namespace kalviro {

namespace {

// Where the Symbol face differs from ASCII in 32..126; 0: the same.
constexpr std::array<char16_t, 95> symbolTable() {
  // Value-initialised, so every byte not set below keeps 0 and is left as Windows-1252 gives it.
  std::array<char16_t, 95> t{};
  const auto set = [&t](char c, char16_t u) { t[static_cast<std::size_t>(c - 32)] = u; };
  set('"', u'\u2200');  // for all
  set('$', u'\u2203');  // there exists
  set('\'', u'\u220B');
  set('*', u'\u2217');
  set('-', u'\u2212');
  set('@', u'\u2245');
  set('\\', u'\u2234');
  set('^', u'\u22A5');
  set('`', u'\u203E');
  set('~', u'\u223C');
  constexpr char16_t upper[26] = {u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393',
                                  u'\u0397', u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D',
                                  u'\u039F', u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5',
                                  u'\u03C2', u'\u03A9', u'\u039E', u'\u03A8', u'\u0396'};
  // "f" is the stroked phi, "j" the open one that labels show as phi.
  constexpr char16_t lower[26] = {u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03D5', u'\u03B3',
                                  u'\u03B7', u'\u03B9', u'\u03C6', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD',
                                  u'\u03BF', u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5',
                                  u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6'};
  // Both letter arrays follow the alphabetical order of the ASCII letters, so index i serves 'A' +
  // i and 'a' + i alike.
  for (int i = 0; i < 26; ++i) {
    t[static_cast<std::size_t>('A' - 32 + i)] = upper[i];
    t[static_cast<std::size_t>('a' - 32 + i)] = lower[i];
  }
  return t;
}

constexpr std::array<char16_t, 95> kSymbol = symbolTable();

}  // namespace

bool isSymbolFace(std::string_view face) {
  constexpr std::string_view kName = "symbol";
  // A length check first rejects names like "Symbol MT" before any letter is compared.
  if (face.size() != kName.size()) return false;
  for (std::size_t i = 0; i < face.size(); ++i) {
    char c = face[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kName[i]) return false;
  }
  return true;
}

std::u16string symbolFontToUtf16(std::string_view bytes) {
  std::u16string out = cp1252ToUtf16(bytes);
  // Byte i is paired with unit i of the converted text; the loop stops at whichever of the two is
  // shorter.
  for (std::size_t i = 0; i < bytes.size() && i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 32 && b <= 126 && kSymbol[b - 32] != 0) out[i] = kSymbol[b - 32];
  }
  return out;
}

}  // namespace kalviro
