/*
 * Tests that the main window's title shows the program and the drawing's name, with a star before
 * the name while the drawing has unsaved changes.
 */
#include "core/qt/main_window.h"

#include <gtest/gtest.h>

namespace kalviro {
namespace {

TEST(MainWindow, CaptionNamesTheDrawingAndItsModifiedState) {
  AppState state;
  MainWindow w(state);
  EXPECT_EQ(w.windowTitle(), QString("KALVIRO V7.09   -   NEW.KVR"));

  state.texts.common.texts[2] = "NEU";
  state.file.savedFlag = 0;
  w.updateCaption();
  // An untitled drawing takes its name from common text 2 with .KVR added.
  EXPECT_EQ(w.windowTitle(), QString("KALVIRO V7.09   -  *NEU.KVR"));

  state.file.untitledFlag = 0;
  state.file.savedFlag = 1;
  state.file.drawingPath = "/home/user/Netz\xC3\xA4/Pl\\an \xC3\xBC.kvr";  // UTF-8 path, "\" is a name character
  w.updateCaption();
  // A titled drawing shows only the path's last component, read as UTF-8.
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("KALVIRO V7.09   -   Pl\\an \xC3\xBC.kvr"));
}

}  // namespace
}  // namespace kalviro
