// The example drawing that the run command opens must stay readable.

#include <gtest/gtest.h>

#include "core/files/drawing_file.h"

namespace kalviro {
namespace {

TEST(ExampleDrawing, LoadsWithItsNetwork) {
  LoadOptions options;
  const LoadResult r = loadDrawing(KALVIRO_TEST_DATA_DIR "/../../examples/example.kvr", options);
  ASSERT_TRUE(r.loaded()) << static_cast<int>(r.status) << " row " << r.errorRow;
  EXPECT_EQ(r.doc.table.typeCounts[TRF], 1);
  EXPECT_EQ(r.doc.table.typeCounts[BUS], 8);  // segments of three busbars
  std::vector<std::string> nodes;
  for (std::int32_t i = 1; i <= r.doc.nodeNames.count(); ++i) nodes.emplace_back(r.doc.nodeNames.entry(i).trimmed());
  EXPECT_EQ(nodes, (std::vector<std::string>{"K110", "K20", "K20A", "K20B"}));
}

}  // namespace
}  // namespace kalviro
