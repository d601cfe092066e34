#pragma once
// The picture the device tests draw: a 20 x 13 cm diagram fitted to the
// device as the iteration plot of the matrix tool fits it, with two axes,
// three curves in colours with plus-sign markers, and a legend in a
// TrueType face, then a stroke-font title.

#include <algorithm>
#include <array>
#include <string>

#include "plotlib/plot_library.h"

namespace kalviro::testing_support {

inline void drawTestPlot(PlotLibrary& lib) {
  float w = 0;
  float h = 0;
  lib.WKSIZE(w, h);
  lib.FACTOR(std::min(w / 20.0f, h / 13.0f) - 0.01f);
  lib.RAHMEN(0, 0, 20, 13);
  lib.SETFNT("ARIAL");
  lib.SETCHR(-0.5f, 999, 0, 0, -999);
  lib.OFFSET(3, 2);
  lib.LINAX(1, {0, 0, 16, 0, 1, 1}, "Iteration No.", 13, 1);
  lib.LINAX(2, {0, 0, 10, 0.9f, 0.02f, 1}, "Nodevoltage (pu)", 16, -1);
  int colours = -1;
  lib.NEWPEN(colours);
  const std::array<std::string, 3> names = {"V1, BUS A", "V2, BUS B", "VS, SLACK"};
  for (int k = 0; k < 3; ++k) {
    int pen = colours > 1 ? k + 2 : 1;
    lib.NEWPEN(pen);
    std::array<float, 17> x{};
    std::array<float, 17> y{};
    for (int it = 0; it < 17; ++it) {
      x[static_cast<std::size_t>(it)] = static_cast<float>(it);
      y[static_cast<std::size_t>(it)] =
          2.0f + 3.0f * static_cast<float>(k) + 4.0f / (1.0f + static_cast<float>(it));
      lib.SYMBOL(x[static_cast<std::size_t>(it)], y[static_cast<std::size_t>(it)], 0.6f, "4", 0, -1);
    }
    lib.LINES(x, y, 17);
    lib.SYMBOL(3.0f * static_cast<float>(k), -1.5f, 0.4f, names[static_cast<std::size_t>(k)], 0,
               static_cast<int>(names[static_cast<std::size_t>(k)].size()));
  }
  int black = 1;
  lib.NEWPEN(black);
  lib.SETFNT("STANDARD");
  lib.SYMBOL(0, 10.5f, 0.5f, "LOAD FLOW", 0, 9);
}

}  // namespace kalviro::testing_support
