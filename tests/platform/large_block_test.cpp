#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace kalviro {
namespace {

TEST(LargeBlock, IsAlignedZeroAndWritableToItsLastByte) {
  for (const std::size_t bytes : {kLargeBlockThreshold, std::size_t{3} << 20, (std::size_t{5} << 20) + 123}) {
    SCOPED_TRACE(bytes);
    auto* block = static_cast<unsigned char*>(allocateLargeBlock(bytes));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t{2} << 20), 0u);
    EXPECT_TRUE(std::all_of(block, block + bytes, [](unsigned char c) { return c == 0; }));
    std::fill(block, block + bytes, 0xA5);
    EXPECT_EQ(block[bytes - 1], 0xA5);
    releaseLargeBlock(block, bytes);
  }
  releaseLargeBlock(nullptr, kLargeBlockThreshold);
}

TEST(LargeBlock, AnImpossibleSizeThrowsInsteadOfEndingTheProgram) {
  EXPECT_THROW(allocateLargeBlock(SIZE_MAX - 10), std::bad_alloc);
  LargeBlockAllocator<std::uint64_t, false> a;
  EXPECT_THROW((void)a.allocate(SIZE_MAX / 4), std::bad_alloc);
}

// A vector and a string that grow from the heap into large blocks and back
// keep every element (mapped blocks even where the program's own
// containers take the heap, under the address sanitizer).
TEST(LargeBlock, ContainersKeepTheirContentAcrossTheThreshold) {
  LargeVector<std::int32_t, false> v;
  for (std::int32_t i = 0; i < 1'000'000; ++i) v.push_back(i);  // 4 MB
  std::vector<std::int32_t> expected(v.size());
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_TRUE(std::equal(v.begin(), v.end(), expected.begin(), expected.end()));
  v.resize(100);
  v.shrink_to_fit();
  EXPECT_TRUE(std::equal(v.begin(), v.end(), expected.begin()));
  LargeVector<std::int32_t, false> moved = std::move(v);
  EXPECT_EQ(moved.back(), 99);

  BasicLargeBytes<false> s;
  for (int i = 0; i < 300'000; ++i) s.append("0123456789", 10);
  EXPECT_EQ(s.size(), 3'000'000u);
  EXPECT_EQ(s.substr(2'999'990), "0123456789");
}

}  // namespace
}  // namespace kalviro
