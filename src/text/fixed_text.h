#pragma once
// Fixed-width texts of the drawing model: every name, code, parameter and
// label is a blank-padded field of Windows-1252 bytes without terminator.
// Two texts compare equal when they differ only in trailing blanks, and the
// comparison is case-sensitive.  The type holds any byte; which bytes a
// field of a file may hold is said below (breaksRecord).

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kalviro {

// Length of a byte text without its trailing blanks.
inline std::size_t trimmedLength(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

inline std::string_view trimRight(std::string_view s) { return s.substr(0, trimmedLength(s)); }

// Equality of two blank-padded texts of any widths.
inline bool sameText(std::string_view a, std::string_view b) { return trimRight(a) == trimRight(b); }

template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t width = N;

  FixedText() { bytes_.fill(' '); }

  // A text that must fit: refused (nullopt) when its trimmed length exceeds N.
  // This is the check at the places where text comes in (dialogs, readers).
  static std::optional<FixedText> fromBytes(std::string_view s) {
    if (trimmedLength(s) > N) return std::nullopt;
    return truncated(s);
  }

  // Left-aligned, padded with blanks or cut to N bytes.  Only for the places
  // whose rule is to cut (a registry entry, a field read from a fixed column).
  static FixedText truncated(std::string_view s) {
    FixedText t;
    std::copy_n(s.data(), std::min(N, s.size()), t.bytes_.data());
    return t;
  }

  std::string_view view() const { return {bytes_.data(), N}; }
  std::string_view trimmed() const { return trimRight(view()); }
  std::string str() const { return std::string(view()); }
  bool isBlank() const { return trimmedLength(view()) == 0; }

  // 0-based byte access.
  char operator[](std::size_t i) const { return bytes_[i]; }
  char& operator[](std::size_t i) { return bytes_[i]; }
  char* data() { return bytes_.data(); }
  const char* data() const { return bytes_.data(); }

  void clear() { bytes_.fill(' '); }
  void fill(char c) { bytes_.fill(c); }

  template <std::size_t M>
  bool operator==(const FixedText<M>& o) const { return sameText(view(), o.view()); }
  bool operator==(std::string_view o) const { return sameText(view(), o); }

 private:
  std::array<char, N> bytes_;
};

// Bytes that no field of a record may hold: CR and LF end the line of the
// record, and a NUL ends a text for the programs that read the input files
// (old files padded their fields with NULs).  Texts from outside (files,
// libraries, dialogs) are cleaned where they come in; the writers refuse a
// field that still holds one.  The text element alone keeps NUL marks in
// its packed text, which only its own dialog writes.
inline bool breaksRecord(char c) { return c == '\r' || c == '\n' || c == '\0'; }
inline bool holdsRecordBreak(std::string_view s) { return std::any_of(s.begin(), s.end(), breaksRecord); }

// A field as it comes in: the text ends at its first NUL (blanks from there
// on), and every CR and LF becomes a blank.
template <std::size_t N>
void clearRecordBreaks(FixedText<N>& t) {
  bool ended = false;
  for (std::size_t i = 0; i < N; ++i) {
    ended = ended || t[i] == '\0';
    if (ended || breaksRecord(t[i])) t[i] = ' ';
  }
}
// The same for a text of any length.
inline std::string withoutRecordBreaks(std::string_view s) {
  std::string out(s.substr(0, std::min(s.find('\0'), s.size())));
  std::replace_if(out.begin(), out.end(), breaksRecord, ' ');
  out.resize(s.size(), ' ');
  return out;
}

using Name8 = FixedText<8>;    // node, branch and element names
using Code2 = FixedText<2>;    // middle code and code of a row
using Param6 = FixedText<6>;   // parameter text as typed
using Label60 = FixedText<60>; // field-label line
using Path200 = FixedText<200>;

}  // namespace kalviro
