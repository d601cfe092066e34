#pragma once
// Devices 0 and 3 of the plot library: a picture written into a file, a
// placeable Windows metafile (WMF) or an enhanced metafile (EMF) by the
// extension of the chosen name (the three characters after the file name's
// last point, "EMF" in any case, give an enhanced metafile; a point in a
// folder name counts for nothing).  Device 0 draws everything black,
// device 3 in the 16 plot colours; both share one state, so one metafile
// picture is open at a time.
//
// The drawing area is 35 x 35 cm at 100 metafile units per cm, y turned
// downwards.  While drawing, the driver keeps the box of everything drawn:
// a Windows metafile gets it, widened by 1 mm, as its placeable header
// (1000 units per inch) and as the window of its picture, and a line of 22
// filler characters after its end record.  An enhanced metafile carries no
// mapping: one unit is a pixel of the 96-dpi reference screen.
//
// The file is asked for in the save dialog, which starts in the drawing's
// folder and hands the path back as chosen (never upper-cased); an
// existing file is replaced only after the overwrite question, and the
// file is written at the chosen path through a temporary file when the
// picture ends.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/drawing_device.h"
#include "platform/user_interaction.h"
#include "plotlib/plot_driver.h"
#include "plotlib/plot_library.h"

namespace kalviro {

struct AppState;

struct MetafileDriverServices {
  // The drawing's folder, the dialogs' language; with `ui` null no file
  // can be chosen and only a requested name (PlotState::metafileName) opens.
  const AppState* state = nullptr;
  UserInteraction* ui = nullptr;
  // Measures texts and reads bitmap files as the screen does; null: the
  // recorder's fixed rule.
  DrawingDevice* reference = nullptr;
  // Whether a TrueType face can be created; null: every face.
  std::function<bool(std::string_view face)> faceAvailable;
};

// The finished Windows metafile: the placeable header of `box` (1000 units
// per inch), the metafile header of `metafile` (whose size counts what
// follows it), the mapping records that make `box` the picture's window,
// the records and end record of `metafile`, and the filler line.
std::string placeablePlotMetafile(const std::string& metafile, const Rect& box);

// The box of the placeable header for a drawn box in metafile units
// (left > right while nothing was drawn): widened by 10 units, left and
// top not below 0; the whole drawing area for an empty picture.
Rect plotMetafileBox(int xmin, int ymin, int xmax, int ymax);

// Drivers for slots 0 (black and white) and 3 (colour) on one shared state.
std::pair<std::unique_ptr<PlotDriver>, std::unique_ptr<PlotDriver>> makeMetafileDrivers(
    PlotLibrary& library, MetafileDriverServices services);

}  // namespace kalviro
