#pragma once
// Texts written in the "Symbol" face: its letters are the Greek ones ("D"
// is the capital delta, "j" the phi of power-factor labels, "w" omega) and
// a few of its signs are mathematical.  Where the face is not installed,
// the same characters are drawn as Unicode in another face.

#include <string>
#include <string_view>

namespace kalviro {

// True for the face name "Symbol" in any letter case.
bool isSymbolFace(std::string_view face);

// The Unicode text that Windows-1252 bytes show in the Symbol face: the
// printable ASCII range as that face draws it, every other byte as in
// Windows-1252.
std::u16string symbolFontToUtf16(std::string_view bytes);

}  // namespace kalviro
