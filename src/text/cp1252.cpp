/*
 * Converts between Windows-1252 bytes and Unicode in UTF-8 and UTF-16. Decoding sends bytes 0x80
 * to 0x9F through kHighControls and every other byte to the code point of the same value; encoding
 * reverses that, searching the same table. The strict converters walk the input one character at a
 * time and stop at the first invalid sequence or unencodable character with a Cp1252Error holding
 * its offset and a message. The lossy converter writes a replacement byte instead and goes on.
 * nextUtf8 is the UTF-8 decoder shared by both, appendUtf8 the encoder used for output and
 * messages.
 */
#include "text/cp1252.h"

#include <array>
#include <cstdio>

namespace kalviro {
namespace {

// 0x80..0x9F; every other byte is the Latin-1 character of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Branches on the code point's range to choose 1 to 4 bytes; U+00E9 gives C3 A9. Every caller
// passes a value no greater than 0x10FFFF.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string hexCode(char32_t c) {
  char buf[16];
  // At least four hex digits, more where needed: 0x41 prints as U+0041, 0x1F600 as U+1F600.
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

Cp1252Error unencodable(std::size_t position, char32_t c) {
  std::string message = "The character ";
  // A control character would be invisible between quotes.
  if (c >= 0x20 && !(c >= 0x7F && c < 0xA0)) {
    message += '"';
    appendUtf8(message, c);
    message += "\" ";
  }
  message += "(" + hexCode(c) + ") cannot be stored in a KALVIRO file.";
  return {position, c, std::move(message)};
}

constexpr char32_t kInvalid = 0xFFFD;

// One code point of strict UTF-8 starting at s[i]; `length` receives the
// number of bytes consumed (1 for an invalid lead so that lossy decoding
// resumes at the next byte).  Returns kInvalid with *ok = false on error.
char32_t nextUtf8(std::string_view s, std::size_t i, std::size_t& length, bool& ok) {
  // Precondition: i < s.size(); the callers' loops guarantee it.
  const auto b0 = static_cast<unsigned char>(s[i]);
  length = 1;
  ok = true;
  if (b0 < 0x80) return b0;

  std::size_t n = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  // Leads C0 and C1 could only begin overlong two-byte forms, F5 and above would exceed U+10FFFF,
  // and a continuation byte as lead falls to the error branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, minimum = 0x10000;
  } else {
    ok = false;
    return kInvalid;
  }
  // A sequence cut off by the end of the text is refused before any byte past the end is read.
  if (i + n > s.size()) {
    ok = false;
    return kInvalid;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ok = false;
      return kInvalid;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Checked after assembly: E0 80 80 builds 0, below the minimum 0x800 (overlong); ED A0 80 builds
  // 0xD800 (a surrogate); F4 90 80 80 builds 0x110000 (too large).
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ok = false;
    return kInvalid;
  }
  // length is raised only on success; on every error it stays 1, so a truncated E2 82 at the end
  // makes the lossy converter emit two replacements, one per byte.
  length = n;
  return c;
}

Cp1252Error invalidUtf8(std::string_view s, std::size_t i) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "The text is not valid UTF-8 (byte 0x%02X at position %zu).",
                static_cast<unsigned>(static_cast<unsigned char>(s[i])), i);
  return {i, kInvalid, buf};
}

}  // namespace

char32_t decodeCp1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

int encodeCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  // Each value occurs once in the table, so a match yields a single byte; C1 controls the table
  // does not list, such as U+0080, get -1.
  for (std::size_t k = 0; k < kHighControls.size(); ++k) {
    if (kHighControls[k] == c) return static_cast<int>(0x80 + k);
  }
  return -1;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) appendUtf8(out, decodeCp1252(static_cast<unsigned char>(b)));
  return out;
}

std::u16string cp1252ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  // Every Windows-1252 character lies in the Basic Multilingual Plane.
  for (char b : bytes) out.push_back(static_cast<char16_t>(decodeCp1252(static_cast<unsigned char>(b))));
  return out;
}

Cp1252Result utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 0;
    bool ok = false;
    const char32_t c = nextUtf8(utf8, i, length, ok);
    // Stops at the first error; the result then holds only the error, not the bytes converted
    // before it.
    if (!ok) return invalidUtf8(utf8, i);
    const int b = encodeCp1252(c);
    if (b < 0) return unencodable(i, c);
    out.push_back(static_cast<char>(b));
    i += length;
  }
  return out;
}

Cp1252Result utf16ToCp1252(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A high surrogate directly followed by a low one is a pair; a low surrogate first, or a
      // high one as the last unit, is not.
      const bool pair =
          c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
      // A pair is combined only for the message, at the high unit's offset: D83D DE00 gives
      // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      if (!pair) {
        return Cp1252Error{i, c,
                           "The text contains an unpaired UTF-16 surrogate (" + hexCode(c) +
                               ") and cannot be stored in a KALVIRO file."};
      }
      // No supplementary character has a Windows-1252 form.
      return unencodable(i, 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
    }
    const int b = encodeCp1252(c);
    if (b < 0) return unencodable(i, c);
    out.push_back(static_cast<char>(b));
  }
  return out;
}

std::string utf8ToCp1252Lossy(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 0;
    bool ok = false;
    const char32_t c = nextUtf8(utf8, i, length, ok);
    // An invalid byte and an unencodable character each become one replacement byte, so a valid
    // multi-byte character without a Windows-1252 form is replaced once for all its bytes.
    const int b = ok ? encodeCp1252(c) : -1;
    out.push_back(b < 0 ? replacement : static_cast<char>(b));
    i += length;
  }
  return out;
}

}  // namespace kalviro
