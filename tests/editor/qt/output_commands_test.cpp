/*
 * Checks that the output commands are registered, and that the metafile command returns 2 with one
 * recorded interaction when its save-file prompt is cancelled.
 */
#include "editor/qt/output_commands.h"

#include <gtest/gtest.h>

#include "editor/editor_fixture.h"
#include "platform/scripted_interaction.h"

namespace kalviro {
namespace {

TEST(OutputCommands, PrintMetafileClipboardStatisticsAndSearchAreRegistered) {
  testing_support::EditorFixture f;
  ScriptedInteraction ui;
  CommandRegistry registry;
  registerOutputCommands(registry, f.view, ui, nullptr);
  for (Command c : {Command::Drucken, Command::Metafile, Command::Clipboard, Command::Statistik, Command::Knsearch})
    EXPECT_TRUE(registry.has(c)) << commandName(c);
  // The metafile command asks for its file first; cancelled, it ends.
  ui.queueSaveFile(std::nullopt);
  // The queued empty answer cancels the file prompt, so that prompt is the only record.
  EXPECT_EQ(registry.run(Command::Metafile), 2);
  EXPECT_EQ(ui.records().size(), 1u);
}

}  // namespace
}  // namespace kalviro
