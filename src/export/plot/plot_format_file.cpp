// The plot format file (<base>.PFD): eight page formats, always the same
// ones in the same order (267 lines): format 1 for the measuring element's
// curves, formats 10 to 15 for the six time-curve sheets, format 25 for the
// locus diagram.  Only the axis ranges and positions, colours and grid
// marks come from the plot definition.  The comments are German in every
// language; lines are exactly as long as their text.

#include <string>
#include <string_view>

#include "core/files/own_file.h"
#include "text/fortran_number.h"
#include "export/plot/plot_file_common.h"
#include "export/plot/plot_files.h"

namespace kalviro {

namespace {

constexpr std::string_view kRuler = "$1......12......23......3AA1....12....23....34....45....56....67...78...89...9ZZ";
constexpr std::string_view kFormatLine =
    "F001     A4      LANDSCAPE ARIAL              22.00 22.00  0.78 0.07 0.30 0.30";
constexpr std::string_view kTimeXAxis = "X01          0.00    0.00    0.13  0.02  0.8";
constexpr std::string_view kYAxisFixed = "  0.00  0.14  1.00 0.00  0.20 0.1  ";

// Iw.w: w digits with leading zeros, asterisks when the value has no room.
std::string zeros(std::int32_t v, int w) {
  std::string t = std::to_string(v);
  if (v < 0 || static_cast<int>(t.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - t.size(), '0') + t;
}

std::string_view rangeText(std::int32_t range) {
  if (range == 1) return "         -1.00    1.00";
  if (range == 2) return "          0.00    1.00";
  return "         -1.00    0.00";
}

// The y position of the time-curve axis of row r, in single precision.
std::string yPosition(std::int32_t range, int row) {
  const float step = 0.14f + 0.02f;
  const float base = range == 1 ? 0.91f : 0.84f;
  return fortran::writeF(base - step * static_cast<float>(row - 1), 4, 2);
}

void head(LineSink& sink, std::string_view title, std::string_view format) {
  sink.line("$");
  sink.line(title);
  sink.line("$");
  sink.line("$Nummer  Gr\xF6sse  Ausrich-  Schriftart        Points      Xpos  Ypos DickeDicke");
  sink.line("$                tung                        Achse Titel EinzeltitelRahm.Achse");
  sink.line("$");
  sink.line(kRuler);
  sink.line(format);
  sink.line("$");
  sink.line("$ X-Achsen");
  sink.line("$Nummer  Minimum Maximum   Xpos  Ypos  L\xE4nge                        XTextYText");
  sink.line("$");
  sink.line(kRuler);
}

void yHead(LineSink& sink) {
  sink.line("$");
  sink.line("$ Y-Achsen");
  sink.line("$Nummer  Minimum Maximum FbXAchseYPos  YOff  L\xE4nge StrichL\xFC" "cke DickeXTextYTextM0");
  sink.line("$");
  sink.line(kRuler);
}

std::string yAxis(int axis, const PlotCurve& c, int row, std::int32_t colour, std::string_view textOffset,
                  std::string_view grid) {
  return "Y" + zeros(axis, 2) + std::string(rangeText(c.range)) + zeros(colour, 2) + "X01     " +
         yPosition(c.range, row) + std::string(kYAxisFixed) + std::string(textOffset) + "1" + std::string(grid);
}

std::string gridMark(std::int32_t grid) { return fortran::writeI(grid + 1, 1); }

}  // namespace

int plotfile::composeFormat(AppState& s, UserInteraction& ui, std::optional<LineSink>& file) {
  file.reset();
  const PlotDefinition& plot = s.doc.plot;
  const std::string path = plotFilePath(s.exportWork.netPath, "PFD");
  if (path.empty()) return 1;
  std::string kept;
  if (plotfile::keepExisting(s, path, kept)) return 0;
  LineSink sink(path, ownFilesFolder(s.exportWork.netPath));
  if (!sink.checkWriteProtection(ui, s.texts)) return 1;

  // Format 1: the measuring element's curves, black and white.
  head(sink, "$ Bildformat   1   (Querformat, s/w, f\xFCr Zeitverl\xE4ufe PROBEX)", kFormatLine);
  sink.line(kTimeXAxis);
  yHead(sink);
  for (int r = 1; r <= 6; ++r)
    sink.line(yAxis(r, plot.curve(r), r, 1, "0.03", "2"));

  // Formats 10 to 15: one per time-curve sheet; a three-phase curve's
  // three axes are red, green and blue.
  for (int sheet = 1; sheet <= PlotDefinition::kSheets; ++sheet) {
    std::string title = "$ Bildformat  xx   (Querformat, farbig, f\xFCr Zeitverl\xE4ufe)" + std::string(23, ' ');
    title.replace(13, 3, fortran::writeI(sheet + 9, 3));
    std::string format = std::string(kFormatLine) + "  ";
    format.replace(1, 3, zeros(sheet + 9, 3));
    head(sink, title, format);
    sink.line(kTimeXAxis);
    yHead(sink);
    for (int g = 0; g < 3; ++g) {
      for (int r = 1; r <= 6; ++r) {
        const PlotCurve& c = plot.curve((sheet - 1) * 6 + r);
        const bool threePhase = c.quantityCode.view().find('3') != std::string_view::npos;
        std::int32_t colour = 3 + g - 1;
        std::string_view offset = g == 1 ? "0.03" : "0.06";
        if (g == 0) {
          colour = threePhase ? 2 : c.colour;
          offset = threePhase ? "0.00" : "0.03";
        }
        sink.line(yAxis(6 * g + r, c, r, colour, offset, gridMark(c.grid)));
      }
    }
  }

  // Format 25: the locus diagram.
  head(sink, "$ Bildformat  25   (Querformat, farbig, f\xFCr Ortskurve)",
       "F025" + std::string(kFormatLine.substr(4)));
  const std::int32_t xr = plot.locusX.range;
  const std::int32_t yr = plot.locusY.range;
  std::string x = xr == 1 ? "X01         -1.00    1.00  " : xr == 2 ? "X01          0.00    1.00  " : "X01         -1.00    0.00  ";
  x += fortran::writeF(xr == 1 ? 0.50f : 0.15f, 6, 2);
  x += fortran::writeF(yr == 1 ? 0.50f : yr == 2 ? 0.10f : 0.90f, 6, 2);
  x += "   0.7         " + std::string(14, ' ');
  x += fortran::writeF(xr == 1 ? 0.38f : 0.73f, 5, 2);
  x += "-.005";
  sink.line(x);
  yHead(sink);
  std::string y = yr == 1 ? "Y01         -1.00    1.00" : yr == 2 ? "Y01          0.00    1.00" : "Y01         -1.00    0.00";
  y += zeros(plot.locusColour, 2) + "X01   " + fortran::writeF(yr == 1 ? 0.50f : 0.10f, 6, 2);
  y += "  0.00  0.8   1.00 0.00  0.20 0.01-0.080" + gridMark(plot.locusGrid);
  sink.line(y);
  file.emplace(std::move(sink));
  return 0;
}

}  // namespace kalviro
