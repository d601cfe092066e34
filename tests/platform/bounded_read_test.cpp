/*
 * Tests `readFileBounded` and `readLargeFileBounded` against one table of inputs. The inputs are a
 * 200000-byte file read under bounds above, equal to and one byte below its size, a sparse 1 TiB
 * file, a FIFO with no writer, the temporary folder itself and a missing name. Every case runs
 * both readers and requires the same status and the same bytes from each. A second test checks
 * that a file of several megabytes arrives intact and is refused one byte short of its size.
 */
#include "platform/bounded_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/fault_injection.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

namespace fs = std::filesystem;

TEST(ReadFileBounded, ReadsUpToTheBoundAndRefusesWhatLiesBeyond) {
  testing_support::TempDir tmp;
  const fs::path file = tmp.path() / "data";
  // More than one step of 64 KiB, with every byte value.
  std::string content(200000, '\0');
  // 7 shares no factor with 256, so the pattern walks through every byte value, NUL included, and
  // any text-mode or NUL-terminated handling would corrupt it; byte 37 holds 259 mod 256 = 3.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  std::ofstream(file, std::ios::binary) << content;
  // The sparse file reports 2^40 bytes without using that much disk, so only its size can be
  // compared with the 256 MiB bound.
  ASSERT_TRUE(testing_support::makeSparseFile(tmp.path() / "huge", off_t{1} << 40));
  // Nothing ever opens the FIFO for writing, so the case finishes only if the reader gives up with
  // `OpenFailed` instead of waiting.
  ASSERT_EQ(::mkfifo((tmp.path() / "pipe").c_str(), 0600), 0);

  const struct {
    const char* name;
    fs::path path;
    std::uint64_t bound;
    BoundedReadStatus status;
  } cases[] = {
      {"within", file, 1000000, BoundedReadStatus::Read},
      {"exactly the bound", file, 200000, BoundedReadStatus::Read},
      {"one byte beyond", file, 199999, BoundedReadStatus::TooLarge},
      {"a terabyte, not read at all", tmp.path() / "huge", 256u << 20, BoundedReadStatus::TooLarge},
      {"a pipe nobody writes to", tmp.path() / "pipe", 1000, BoundedReadStatus::OpenFailed},
      {"a folder", tmp.path(), 1000, BoundedReadStatus::OpenFailed},
      {"missing", tmp.path() / "missing", 1000, BoundedReadStatus::OpenFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BoundedRead r = readFileBounded(c.path, c.bound);
    EXPECT_EQ(r.status, c.status);
    // Every status other than `Read` must come with empty bytes, so a refused file never hands
    // back a partial prefix.
    EXPECT_EQ(r.bytes, c.status == BoundedReadStatus::Read ? content : std::string());
    const LargeBoundedRead large = readLargeFileBounded(c.path, c.bound);
    EXPECT_EQ(large.status, c.status);
    EXPECT_EQ(std::string_view(large.bytes), r.bytes);
  }
  // `errorNumber` carries the errno of the failed open, here `ENOENT` for a name that does not
  // exist.
  EXPECT_EQ(readFileBounded(tmp.path() / "missing", 10).errorNumber, ENOENT);
  EXPECT_EQ(readLargeFileBounded(tmp.path() / "missing", 10).errorNumber, ENOENT);
}

// A drawing of megabytes: every byte arrives, and the bound still holds.
TEST(ReadFileBounded, ALargeFileArrivesWhole) {
  testing_support::TempDir tmp;
  const fs::path file = tmp.path() / "large";
  std::string content(5'000'003, '\0');
  // The `i / 4096` term shifts the pattern every 4096 bytes, so a chunk that is dropped or
  // repeated at such a boundary still shows as a mismatch.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 13 + i / 4096);
  std::ofstream(file, std::ios::binary) << content;
  // 8u << 20 is 8388608 bytes, above the 5000003 written.
  const LargeBoundedRead r = readLargeFileBounded(file, 8u << 20);
  ASSERT_EQ(r.status, BoundedReadStatus::Read);
  // Comparing with `==` inside `EXPECT_TRUE` reports a failure without printing both
  // multi-megabyte strings.
  EXPECT_TRUE(std::string_view(r.bytes) == content);
  EXPECT_EQ(readLargeFileBounded(file, content.size() - 1).status, BoundedReadStatus::TooLarge);
}

}  // namespace
}  // namespace kalviro
