// Opening a drawing whose macros have names that cannot name files in the
// macro folder says so, once.
#include <gtest/gtest.h>

#include "core/files/drawing_file.h"
#include "core/files/macro_description.h"
#include "support/drawing_files.h"

namespace kalviro {
namespace {

using testing_support::TempDir;

TEST(MacroNamesReachingOutside, AreListedOnceInRowOrderLiveMacrosOnly) {
  ElementTable t;
  // Each name goes into parameter 1 of a new macro row.
  for (const char* name : {"../a", "GOOD", "x/y", "../a", "b\\c"}) t.param(t.appendElement(MAC, 5), 1) = Param6::truncated(name);
  const std::int32_t deleted = t.appendElement(MAC, 5);
  t.param(deleted, 1) = Param6::truncated("..");
  t.markDeleted(deleted);
  t.param(t.appendElement(LOD, 3), 1) = Param6::truncated("../l");  // no macro
  // The repeated "../a" is listed once, "GOOD" not at all, and neither the deleted macro nor the
  // non-macro row counts.
  EXPECT_EQ(macroNamesReachingOutside(t), (std::vector<std::string>{"../a", "x/y", "b\\c"}));

  // The listed names are parted by CR, and the control byte in the second name is shown as '?'.
  const std::string notice = macroNamesReachingOutsideNotice({"../a", "c\x01"}, Language::English);
  EXPECT_EQ(notice,
            "These macro names cannot name files in the macro folder:\r  \"../a\"\r  \"c?\"\r"
            "Their files are not looked for until the macros are renamed in their data dialogs.");
  EXPECT_TRUE(macroNamesReachingOutsideNotice({"x"}, Language::German).starts_with("Diese Macronamen"));
}

TEST(MacroNamesReachingOutside, OpeningSuchADrawingWarnsOnce) {
  TempDir dir;
  AppState s;
  for (const char* name : {"../up", "ok", "../up"}) s.doc.table.param(s.doc.table.appendElement(MAC, 5), 1) = Param6::truncated(name);
  ScriptedInteraction quiet;
  const std::string path = (dir.path() / "net.kvr").string();
  // The drawing is saved with these names so that loading it meets them.
  ASSERT_TRUE(SAVEDATA(s, path, quiet).saved());

  AppState opened;
  std::array<std::string, 5> recent;
  ScriptedInteraction ui;
  // One Ok answers the single warning; a second box would find no answer.
  ui.queueAnswer(MessageAnswer::Ok);
  EXPECT_TRUE(FILELOAD(opened, path, {}, recent, ui));
  ASSERT_EQ(ui.records().size(), 1u);
  EXPECT_EQ(ui.records()[0].icon, MessageIcon::Exclamation);
  // find and rfind agree only if "../up" appears once, although two macros carry it.
  EXPECT_EQ(ui.records()[0].text.find("\"../up\"\r"), ui.records()[0].text.rfind("\"../up\"\r"));
  // The names are kept as the file has them.
  EXPECT_EQ(opened.doc.table.param(1, 1).trimmed(), "../up");
}

}  // namespace
}  // namespace kalviro
