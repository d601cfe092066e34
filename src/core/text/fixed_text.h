#pragma once
// Fixed-width texts of the drawing model: every name, code, parameter and
// label is a blank-padded field of Windows-1252 bytes without terminator.
// Two texts compare equal when they differ only in trailing blanks, and the
// comparison is case-sensitive.  NUL bytes are ordinary content: older files
// and the text element keep NUL marks in some fields.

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

using Name8 = FixedText<8>;    // node, branch and element names
using Code2 = FixedText<2>;    // middle code and code of a row
using Param6 = FixedText<6>;   // parameter text as typed
using Label60 = FixedText<60>; // field-label line
using Path200 = FixedText<200>;

}  // namespace kalviro
