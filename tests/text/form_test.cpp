/*
 * Checks FORM, which writes a float into a field of a given width with as many decimals as fit,
 * and INDEX2, which finds the last occurrence of a pattern in a text. Fixed tables pin the exact
 * texts, and a seeded random sweep reads each fitting text back to bound its error by the field's
 * rounding.
 */
#include "text/form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "text/fortran_number.h"

namespace kalviro {
namespace {

// One expectation: the value, the field width, the exact text with its padding blanks, and whether
// FORM reports that the value fit.
struct FormCase {
  float value;
  int width;
  const char* text;
  bool fits;
};

TEST(Form, WritesAsManyDecimalsAsFit) {
  // Texts are left-aligned, drop a leading zero before the point and drop trailing zero decimals,
  // so 100.0 at width 6 becomes "100." and two blanks.
  const FormCase cases[] = {
      {0.0f, 6, "      ", true},
      {-0.0f, 6, "      ", true},
      {0.5f, 6, ".5    ", true},
      {0.4f, 5, ".4   ", true},
      {0.00001f, 6, ".00001", true},
      {0.000004f, 6, "      ", true},  // shows no digit: blank
      {-0.5f, 6, "-.5   ", true},
      {-0.25f, 5, "-.25 ", true},
      {1.5f, 6, "1.5   ", true},
      {-1.5f, 6, "-1.5  ", true},
      {123.456f, 6, "123.46", true},
      {12345.6f, 6, "12346.", true},
      {100.0f, 6, "100.  ", true},
      {7.0f, 8, "7.      ", true},
      {50.0f, 6, "50.   ", true},
      {-9999.4f, 6, "-9999.", true},
      {3.14159265f, 8, "3.141593", true},
      {-273.15f, 8, "-273.15 ", true},
      {0.023f, 5, ".023 ", true},
      {1234567.0f, 8, "1234567.", true},  // needs more room than the 5-decimal probe
      {-123456.0f, 8, "-123456.", true},
      // A negative value that rounds to zero keeps its sign.
      {-0.000001f, 6, "-.    ", true},
      {-0.000001f, 8, "-.000001", true},
      {-0.0000001f, 8, "-.      ", true},
  };
  for (const FormCase& c : cases) {
    const FormResult r = FORM(c.value, c.width);
    EXPECT_EQ(r.text, c.text) << c.value << " width " << c.width;
    EXPECT_EQ(r.fits, c.fits) << c.value << " width " << c.width;
  }
}

// For 9.99999 at width 6, four decimals give 10.0000, which needs seven characters, so one decimal
// is dropped and 10.000 sheds its zeros to "10."; 99999.7 still needs seven as "100000.", so it
// gets stars.
TEST(Form, DropsADecimalWhenRoundingCarriesAndGivesUpWhenNoneIsLeft) {
  const float inf = std::numeric_limits<float>::infinity();
  const FormCase cases[] = {
      {9.99999f, 6, "10.   ", true},
      {0.99999f, 5, "1.   ", true},
      {-0.99999f, 6, "-1.   ", true},
      {99.9999f, 5, "100. ", true},
      {9999.99f, 6, "10000.", true},
      {99999.7f, 6, "******", false},  // 100000. has no decimal left to drop
      {1234567.0f, 6, "******", false},
      {-99999.0f, 6, "******", false},
      {inf, 6, "******", false},
      {-inf, 8, "********", false},
      {std::numeric_limits<float>::quiet_NaN(), 5, "*****", false},
  };
  for (const FormCase& c : cases) {
    const FormResult r = FORM(c.value, c.width);
    EXPECT_EQ(r.text, c.text) << c.value << " width " << c.width;
    EXPECT_EQ(r.fits, c.fits) << c.value << " width " << c.width;
  }
  EXPECT_EQ(FORM(1.0f, 0).text, "");
  EXPECT_FALSE(FORM(1.0f, 0).fits);
}

// Every fitting text reads back (as the calculation programs read it) to
// the value within half a unit of the last place the field could show.
TEST(Form, TextsReadBackWithinTheirRounding) {
  std::uint32_t state = 12345;
  // Linear congruential generator with a fixed seed, so every run sweeps the same values.
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int i = 0; i < 30000; ++i) {
    const int width = (i % 3 == 0) ? 5 : (i % 3 == 1) ? 6 : 8;
    // The exponent runs from -8 to just under 7 in steps of 0.001; for example, a remainder of
    // 9000 gives 10^1 = 10.
    const double magnitude = std::pow(10.0, static_cast<double>(next() % 15000) / 1000.0 - 8.0);
    const float value = static_cast<float>((next() & 1) ? -magnitude : magnitude);
    const FormResult r = FORM(value, width);
    SCOPED_TRACE(std::to_string(value) + " width " + std::to_string(width) + " -> |" + r.text + "|");
    const auto w = static_cast<std::size_t>(width);
    ASSERT_EQ(r.text.size(), w);
    if (!r.fits) {
      EXPECT_EQ(r.text, std::string(w, '*'));
      // Stars are only accepted when the value does not fit even with zero decimals.
      EXPECT_EQ(fortran::writeF(value, width, 0), std::string(w, '*'));  // not even without decimals
      continue;
    }
    const std::size_t point = r.text.find('.');
    if (point == std::string::npos) {  // blank: nothing visible with width - 1 decimals
      EXPECT_EQ(r.text, std::string(w, ' '));
      EXPECT_GT(value, 0.0f);
      // At width 6 the smallest visible step is 0.00001, so only values below 0.000005 may print
      // blank; the factor adds slack for rounding.
      EXPECT_LT(value, 0.5 * std::pow(10.0, 1 - width) * 1.0000001);
      continue;
    }
    EXPECT_NE(r.text[0], ' ');
    const std::size_t used = r.text.find_last_not_of(' ');
    EXPECT_TRUE(used == point || r.text[used] != '0');  // no trailing zero decimals
    // These are the decimals the field could hold: "-273.15 " at width 8 has its point at index 4,
    // which gives 3 decimals and a tolerance near 0.0005.
    const int decimals = width - 1 - static_cast<int>(point);
    const double tolerance = 0.5 * std::pow(10.0, -decimals) * 1.0000001 + std::fabs(value) * 1e-7;
    if (r.text.find_first_not_of(' ', 2) == std::string::npos && r.text.starts_with("-.")) {
      EXPECT_LT(value, 0.0f);  // "-." stands for a negative value that rounds to zero
      EXPECT_LE(-value, tolerance);
      continue;
    }
    const std::optional<float> back = fortran::readReal(r.text);
    ASSERT_TRUE(back.has_value());
    EXPECT_LE(std::fabs(static_cast<double>(*back) - value), tolerance);
  }
}

TEST(Index2, FindsTheLastOccurrenceInTrimmedTexts) {
  // 24 characters padded with 176 blanks to 200, so the trailing blanks of a long field must be
  // trimmed.
  const std::string longPath = "C:\\DATA\\PROJECT\\NET1.DAT" + std::string(176, ' ');
  struct Case {
    std::string text;
    std::string pattern;
    int expected;
  };
  // Each result is the 1-based start of the last match, or 0 for none; trailing blanks of the
  // pattern are ignored too, so ".   " finds the point at 13, just as "." does.
  const Case cases[] = {
      {"C:\\DATA\\NET1.DAT", "\\", 8},
      {"C:\\DATA\\NET1.DAT", ".", 13},
      {"C:\\DATA\\NET1.DAT   ", ".   ", 13},
      {"NET", ".", 0},
      {"\\", "\\", 0},            // as long as the text: never a match
      {"ABC", "ABC", 0},
      {"ABC", "ABCD", 0},
      {"", ".", 0},
      {"        ", ".", 0},
      {"A.B.C", ".", 4},
      {"A.B.C", "B.C", 3},
      {"AAAA", "AA", 3},
      {" A.B", ".", 3},           // leading blanks count
      {"A B.C", "B", 3},
      {"ABC", "   ", 0},          // a blank pattern never matches
      {longPath, "\\", 16},
      {longPath, "NET1.DAT    ", 17},
  };
  for (const Case& c : cases)
    EXPECT_EQ(INDEX2(c.text, c.pattern), c.expected) << "|" << c.text << "| |" << c.pattern << "|";
}

}  // namespace
}  // namespace kalviro
