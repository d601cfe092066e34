// Result tables of any content: reading one and looking up tap positions
// must end in a position of at most four characters or none, never in a
// crash or a read beyond the table.
//   ninja -C build-fuzz result_table_fuzz && build-fuzz/fuzz/result_table_fuzz fuzz/corpus/result_table

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/results/result_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalviro;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ResultTable table(bytes);
  std::size_t lines = 0;
  for (const std::string_view record : table.lines()) {
    if (record.size() > ResultTable::kRecordWidth) __builtin_trap();
    ++lines;
  }
  if (lines > size + 1) __builtin_trap();
  // Names taken from the table itself, so that some of them match.
  for (std::size_t at = 0; at + 8 <= size && at < 512; at += 8) {
    const auto position = table.tapPosition(std::string_view(bytes).substr(at, 8));
    if (position && position->size() > 4) __builtin_trap();
  }
  return 0;
}
