#pragma once
// What the screen side of the editor is before an output (print, metafile,
// clipboard picture), to check that the output leaves it exactly so.

#include <gtest/gtest.h>

#include "drawing/editor_view.h"

namespace kalviro::testing_support {

struct ScreenSnapshot {
  explicit ScreenSnapshot(const EditorView& v)
      : output(v.output()), fonts(v.fonts()), thinPen(v.pens().thin(1)), thickPen(v.pens().thick(1)),
        view(v.state().view), curRow(v.state().doc.table.curRow) {}

  // Adds a failure for every part that differs from `v`.
  void expectUnchanged(const EditorView& v) const {
    EXPECT_EQ(v.output().kind, OutputKind::Screen);
    EXPECT_EQ(v.output().device, output.device);
    EXPECT_EQ(v.output().devFac, output.devFac);
    EXPECT_EQ(v.output().pageExtent, output.pageExtent);
    EXPECT_EQ(v.output().printScale, output.printScale);
    EXPECT_EQ(v.fonts(), fonts);
    EXPECT_EQ(v.pens().thin(1), thinPen);
    EXPECT_EQ(v.pens().thick(1), thickPen);
    EXPECT_EQ(v.state().view.gridPitch, view.gridPitch);
    EXPECT_EQ(v.state().view.dotRadius, view.dotRadius);
    EXPECT_EQ(v.state().view.scrollX, view.scrollX);
    EXPECT_EQ(v.state().view.scrollY, view.scrollY);
    EXPECT_EQ(v.state().doc.table.curRow, curRow);
  }

  OutputState output;
  FontSet fonts;
  Pen thinPen;
  Pen thickPen;
  ViewState view;
  std::int32_t curRow;
};

}  // namespace kalviro::testing_support
