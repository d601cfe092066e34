/*
 * Tests how an info document's path is derived from a drawing path and how an existing one is
 * found on disk.
 */
#include "core/shell/info_file.h"

#include <gtest/gtest.h>

#include "platform/metafile_records.h"
#include "support/temp_dir.h"

namespace kalviro {
namespace {

// Only the last extension becomes ".htm", a dot in a directory is ignored, an extensionless name
// gets ".htm" appended, and empty stays empty.
TEST(InfoFile, BesideTheDrawingWithItsBaseName) {
  struct Case {
    std::string_view drawing;
    std::string_view info;
  };
  for (const Case& c : {Case{"/plans/NET.KVR", "/plans/NET.htm"}, Case{"/plans/net.v2.kvr", "/plans/net.v2.htm"},
                        Case{"/my.plans/net", "/my.plans/net.htm"}, Case{"", ""}})
    EXPECT_EQ(infoFilePath(c.drawing), c.info) << c.drawing;
}

// The derived extension is lower case but "NET.HTM" is found, and the on-disk spelling is
// returned.
TEST(InfoFile, FoundInAnyLetterCaseOfItsExtension) {
  const testing_support::TempDir dir;
  const std::string drawing = (dir.path() / "NET.KVR").string();
  EXPECT_FALSE(existingInfoFile(drawing));
  testing_support::writeFile(dir.path() / "NET.HTM", "<html></html>");
  EXPECT_EQ(existingInfoFile(drawing), (dir.path() / "NET.HTM").string());
}

}  // namespace
}  // namespace kalviro
