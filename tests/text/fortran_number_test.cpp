#include "text/fortran_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

// The tables in tests/data/fortran hold what the Fortran runtime itself reads
// and writes for each case (see tools/fortran_cases); the tests demand the
// same bits and characters from our implementation.

namespace kalviro::fortran {
namespace {

struct Row {
  int line;
  std::vector<std::string> cols;
};

std::vector<Row> loadTable(const std::string& name) {
  std::ifstream in(std::string(KALVIRO_TEST_DATA_DIR) + "/fortran/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<Row> rows;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    Row row{n, {}};
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      row.cols.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(std::move(row));
  }
  EXPECT_FALSE(rows.empty()) << name;
  return rows;
}

// "|text|" -> "text"; the bars make blanks at the ends visible in the tables.
std::string unbar(const std::string& s) {
  EXPECT_TRUE(s.size() >= 2 && s.front() == '|' && s.back() == '|') << s;
  return s.substr(1, s.size() - 2);
}

float fromBits(const std::string& hex) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
}

std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

TEST(FortranReadReal, AgreesWithFortranOnEveryValidFieldAndRefusesItsErrors) {
  // The Fortran runtime is lenient with these: a lone sign or point and a
  // mantissa without digits read as 0, "--1" as -0, Q as exponent letter,
  // INF/NAN texts, and values beyond the float range read as infinity.  In a
  // data field each of them is a typing error, so we refuse them.
  const std::set<std::string> refusedOnPurpose = {
      "-",     "+",       ".",   "-.",       "  -  ",        "E3",   ".E1",  "-E3",  "--1", "+-1",
      "1.5Q3", "1.5 Q 3", "INF", "-Inf",     "NaN",          "Infinity",
      "1E39",  "-1E39",   "1E50", "3.4028236E38"};
  std::set<std::string> seen;
  for (const Row& row : loadTable("read_real.tsv")) {
    ASSERT_GE(row.cols.size(), 3u) << "line " << row.line;
    const std::string field = unbar(row.cols[0]);
    const int decimals = std::stoi(row.cols[1]);
    SCOPED_TRACE("line " + std::to_string(row.line) + ": |" + field + "| d=" + row.cols[1]);
    const std::optional<float> got = readReal(field, decimals);
    if (row.cols[2] == "ERR") {
      EXPECT_FALSE(got.has_value());
    } else if (refusedOnPurpose.count(field)) {
      seen.insert(field);
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(bitsOf(*got), bitsOf(fromBits(row.cols[2]))) << *got;
    }
  }
  // Every listed difference must still be one the runtime really accepts.
  EXPECT_EQ(seen, refusedOnPurpose);
}

TEST(FortranReadReal, HandlesExtremeExponentsLongMantissasAndOddBytes) {
  const std::string longOne = "0." + std::string(3000, '0') + "1E3001";
  const std::string longDigits = std::string(400, '9') + "E-400";  // just below 1
  struct Case {
    std::string field;
    int decimals;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {"1E999999999999999999999", 0, std::nullopt},
      {"1E-999999999999999999999", 0, 0.0f},
      {"-1E-999999999999999999999", 0, -0.0f},
      {"0E999999999999999999999", 0, 0.0f},
      {longOne, 0, 1.0f},
      {longDigits, 0, 1.0f},
      {"1234", -2, 1234.0f},          // negative implied decimals count as 0
      {"12", 50, 0.0f},               // 12E-50 underflows to zero
      {"1.5\t", 0, std::nullopt},     // only blanks are skipped
      {std::string("1\0", 2), 0, std::nullopt},
      {"1.5e3 ", 0, 1500.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("|" + c.field.substr(0, 40) + "| d=" + std::to_string(c.decimals));
    const std::optional<float> got = readReal(c.field, c.decimals);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(bitsOf(*got), bitsOf(*c.expected)) << *got;
    }
  }
}

TEST(FortranReadInt, AgreesWithFortranIncludingRangeLimits) {
  for (const Row& row : loadTable("read_int.tsv")) {
    ASSERT_EQ(row.cols.size(), 2u) << "line " << row.line;
    const std::string field = unbar(row.cols[0]);
    SCOPED_TRACE("line " + std::to_string(row.line) + ": |" + field + "|");
    const std::optional<std::int32_t> got = readInt(field);
    if (row.cols[1] == "ERR") {
      EXPECT_FALSE(got.has_value()) << *got;
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, std::stol(row.cols[1]));
    }
  }
  EXPECT_FALSE(readInt("9" + std::string(30, '9')).has_value());
  EXPECT_FALSE(readInt("1\t").has_value());
}

void checkWriteTable(const std::string& name, std::string (*write)(float, int, int)) {
  for (const Row& row : loadTable(name)) {
    ASSERT_GE(row.cols.size(), 4u) << "line " << row.line;
    const float x = fromBits(row.cols[0]);
    const int w = std::stoi(row.cols[1]);
    const int d = std::stoi(row.cols[2]);
    EXPECT_EQ("|" + write(x, w, d) + "|", row.cols[3])
        << name << " line " << row.line << ": " << row.cols[0] << " (" << row.cols.back() << ") w=" << w
        << " d=" << d;
  }
}

TEST(FortranWrite, FMatchesFortranOutput) { checkWriteTable("write_f.tsv", writeF); }

TEST(FortranWrite, EMatchesFortranOutput) { checkWriteTable("write_e.tsv", writeE); }

TEST(FortranWrite, IMatchesFortranOutput) {
  for (const Row& row : loadTable("write_i.tsv")) {
    ASSERT_EQ(row.cols.size(), 3u) << "line " << row.line;
    const std::int64_t v = std::stoll(row.cols[0]);
    const int w = std::stoi(row.cols[1]);
    EXPECT_EQ("|" + writeI(v, w) + "|", row.cols[2]) << "line " << row.line;
  }
}

TEST(FortranWrite, ArgumentsWithoutFortranCounterpart) {
  EXPECT_EQ(writeF(1.5f, 0, 1), "");
  EXPECT_EQ(writeF(1.5f, 4, -1), "****");
  EXPECT_EQ(writeE(1.5f, 0, 1), "");
  EXPECT_EQ(writeE(1.5f, 8, 0), "********");
  EXPECT_EQ(writeI(7, 0), "");
  // Wide fields hold the exact decimal expansion of the binary value.
  EXPECT_EQ(writeF(0.1f, 30, 27), " 0.100000001490116119384765625");
  EXPECT_EQ(writeE(0.1f, 35, 27), "  0.100000001490116119384765625E+00");
}

TEST(FortranWrite, NineSignificantDigitsReadBackToTheSameFloat) {
  // Walk the whole float range, subnormals included, with an odd stride.
  for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 0x0001F3A7u) {
    for (const float x : {std::bit_cast<float>(static_cast<std::uint32_t>(bits)),
                          -std::bit_cast<float>(static_cast<std::uint32_t>(bits))}) {
      const std::string text = writeE(x, 16, 9);
      const std::optional<float> back = readReal(text);
      ASSERT_TRUE(back.has_value()) << text;
      ASSERT_EQ(bitsOf(*back), bitsOf(x)) << text;
    }
  }
}

}  // namespace
}  // namespace kalviro::fortran
