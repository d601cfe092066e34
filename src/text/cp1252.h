#pragma once
// Windows-1252, the single-byte character set of every text in the drawing
// model, the interface text tables and the files we read and write.
//
// Decoding is total: the five bytes that Windows-1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control characters of the same
// value, so any byte string survives a trip to Unicode and back unchanged.
//
// Encoding refuses, it never substitutes: a text that has no Windows-1252
// form (a Polish "Ł", a CJK character, an emoji) must be rejected where it
// comes in, because a silently replaced character would end up in a file.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kalviro {

// The Unicode character of one Windows-1252 byte.
char32_t decodeCp1252(unsigned char byte);

// The byte of a Unicode character, or -1 when it has none.
int encodeCp1252(char32_t character);

std::string cp1252ToUtf8(std::string_view bytes);
std::u16string cp1252ToUtf16(std::string_view bytes);

// Why a text could not be converted to Windows-1252.
struct Cp1252Error {
  // Offset of the offending character in the input: a byte offset for UTF-8,
  // a code-unit offset for UTF-16.
  std::size_t position = 0;
  // The refused character; U+FFFD for bytes that are not valid UTF-8, the
  // lone code unit for an unpaired UTF-16 surrogate.
  char32_t character = 0;
  // A sentence for the user, in UTF-8 (it names a character that by
  // definition has no Windows-1252 form), e.g.
  //   The character "Ł" (U+0141) cannot be stored in a KALVIRO file.
  std::string message;
};

// Either the Windows-1252 bytes or the reason they do not exist.  Shaped like
// std::expected so that callers read the same once the compiler offers it.
class Cp1252Result {
 public:
  Cp1252Result(std::string bytes) : v_(std::move(bytes)) {}
  Cp1252Result(Cp1252Error error) : v_(std::move(error)) {}

  bool has_value() const { return v_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  // Only when has_value().
  const std::string& value() const { return std::get<0>(v_); }
  const std::string& operator*() const { return value(); }
  // Only when !has_value().
  const Cp1252Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<std::string, Cp1252Error> v_;
};

// Strict: overlong forms, encoded surrogates, code points above U+10FFFF and
// truncated sequences are refused like unencodable characters.
Cp1252Result utf8ToCp1252(std::string_view utf8);
Cp1252Result utf16ToCp1252(std::u16string_view utf16);

// Only for showing a text that did not come from the user and must not stop
// the program, e.g. a file name in a message: every character without a
// Windows-1252 form and every invalid UTF-8 byte becomes `replacement`.
std::string utf8ToCp1252Lossy(std::string_view utf8, char replacement = '?');

}  // namespace kalviro
