/*
 * Writes a protection element's evaluation lines for the plot description, and the channel table
 * beside the network file. Both act only when the work block names a measuring row and calculation
 * mode 1 or 2. probexChannelTexts supplies the curve entries by protection type. PROBEX_PLO turns
 * the first six entries, plus an earth pair when page 2 asks for it, into curve lines. PRBE_TXT
 * writes the fixed channel names, then the sixteen names the user gave on pages 7 and 8.
 */
#include "export/network_file/probex_channels.h"

#include "text/fortran_number.h"
#include "text/paths.h"

namespace kalviro {

namespace {

// Type 1 and type 3 each have an earth pair; type 2 uses the differential texts but gets no earth
// curves.
constexpr std::int32_t kDistance = 1;
constexpr std::int32_t kTransformerDifferential = 3;

// Page 2 (the head row + 1) carries the earth flag in its code; pages 7 and
// 8 the names of output channels 1 to 8 and 9 to 16 in parameters 2 to 9.
constexpr std::int32_t kPage2 = 1;
constexpr std::int32_t kFirstNamePage = 6;

bool evaluated(const ExportWorkBlock& w) {
  return w.measuringRow > 0 && (w.calculationMode == 1 || w.calculationMode == 2);
}

// The earth entries, 13 and 14 for a distance protection, 17 and 18 for a
// differential one (index 12, 13, 16, 17).
constexpr std::size_t kDistanceEarth = 12;
constexpr std::size_t kDifferentialEarth = 16;

// The curve line: card letter "Y", "AUSWERT", "PROBEX", the entry from
// column 18, the curve number in columns 79-80 and the marker.
std::string curveLine(const ChannelText& entry, int curve) {
  // The prefix is 17 characters long, so the entry starts in column 18; curve 7 is written as the
  // digits 0 and 7.
  std::string line = "YAUSWERT PROBEX  ";
  line += entry.view();
  line.append(31, ' ');
  line += fortran::writeI(curve / 10, 1);
  line += fortran::writeI(curve % 10, 1);
  line += kPlotDescriptionMarker;
  return line;
}

}  // namespace

ChannelTexts probexChannelTexts(std::int32_t type, Language language) {
  static constexpr std::array<std::string_view, 6> distanceDe = {
      "UR1       Spannung||U-L1||[V]", "IR1       Strom||I-L1||[A]", "US1       Spannung||U-L2||[V]",
      "IS1       Strom||I-L2||[A]",    "UT1       Spannung||U-L3||[V]", "IT1       Strom||I-L3||[A]"};
  static constexpr std::array<std::string_view, 6> distanceEn = {
      "UR1       Voltage||U-L1||[V]", "IR1       Current||I-L1||[A]", "US1       Voltage||U-L2||[V]",
      "IS1       Current||I-L2||[A]", "UT1       Voltage||U-L3||[V]", "IT1       Current||I-L3||[A]"};
  static constexpr std::array<std::string_view, 6> differentialDe = {
      "IR1       Strom||I1-L1||[A]", "IR2       Strom||I2-L1||[A]", "IS1       Strom||I1-L2||[A]",
      "IS2       Strom||I2-L2||[A]", "IT1       Strom||I1-L3||[A]", "IT2       Strom||I2-L3||[A]"};
  static constexpr std::array<std::string_view, 6> differentialEn = {
      "IR1       Current||I1-L1||[A]", "IR2       Current||I2-L1||[A]", "IS1       Current||I1-L2||[A]",
      "IS2       Current||I2-L2||[A]", "IT1       Current||I1-L3||[A]", "IT2       Current||I2-L3||[A]"};
  ChannelTexts t{};
  // A type outside 1 to 3 leaves every entry blank, which PROBEX_PLO takes as nothing to write.
  if (type < kDistance || type > kTransformerDifferential) return t;
  const bool german = language == Language::German;
  const auto& inputs = type == kDistance ? (german ? distanceDe : distanceEn)
                                         : (german ? differentialDe : differentialEn);
  for (std::size_t n = 0; n < inputs.size(); ++n) t[n] = ChannelText::truncated(inputs[n]);
  // Both earth pairs are set for every type; PROBEX_PLO picks one of them by type.
  t[kDistanceEarth] = ChannelText::truncated("UE1       Spannung||UE1||[V]");
  t[kDistanceEarth + 1] = ChannelText::truncated("IE1       Strom||IE1||[A]");
  t[kDifferentialEarth] = ChannelText::truncated("IE1       Strom||IE1||[A]");
  t[kDifferentialEarth + 1] = ChannelText::truncated("IE2       Strom||IE2||[A]");
  return t;
}

void PROBEX_PLO(AppState& s, LineSink& sink) {
  ExportWorkBlock& w = s.exportWork;
  if (!evaluated(w)) return;
  const ChannelTexts texts = probexChannelTexts(w.protectionType, s.language());
  if (texts[0].isBlank()) return;
  for (int n = 0; n < 6; ++n) sink.line(curveLine(texts[static_cast<std::size_t>(n)], n + 1));
  // Earth curves 7 and 8 follow only when the code on page 2 is exactly "1 ".
  if (s.doc.table.code(w.measuringRow + kPage2) != "1 ") return;
  std::size_t first = 0;
  if (w.protectionType == kDistance) first = kDistanceEarth;
  else if (w.protectionType == kTransformerDifferential) first = kDifferentialEarth;
  else return;
  for (int n = 0; n < 2; ++n) {
    sink.line(curveLine(texts[first + static_cast<std::size_t>(n)], 7 + n));
    // Set only here, so it is 1 only after earth curves were written.
    w.plotCurvesWritten = 1;
  }
}

std::string channelTablePath(std::string_view netPath) {
  return withExtension(netPath, "TXT", PathSource::Native);
}

void PRBE_TXT(AppState& s, UserInteraction& ui, const FileReplaceOptions& replace) {
  const ExportWorkBlock& w = s.exportWork;
  if (!evaluated(w) || w.netPath.empty()) return;
  LineSink sink(channelTablePath(w.netPath));
  // A write-protected file ends the table before any line is written.
  if (!sink.checkWriteProtection(ui, s.texts)) return;

  static constexpr std::array<std::string_view, 8> distance = {"UR ", "IR ", "US ", "IS ",
                                                               "UT ", "IT ", "UE ", "IE "};
  static constexpr std::array<std::string_view, 8> differential = {"IR1", "IR2", "IS1", "IS2",
                                                                   "IT1", "IT2", "IE1", "IE2"};
  const bool isDistance = w.protectionType == kDistance;
  for (std::string_view name : isDistance ? distance : differential) sink.line(name);
  // Channels 9 to 16 get blank names here; for a distance protection the sixteenth is two blanks
  // instead of three.
  for (int n = 9; n <= 16; ++n) sink.line(isDistance && n == 16 ? "  " : "   ");

  // The element the run evaluates, whatever deleted or inactive measuring
  // elements stand before it.
  const ElementTable& t = s.doc.table;
  int channel = 0;
  for (std::int32_t page = kFirstNamePage; page <= kFirstNamePage + 1; ++page) {
    for (int column = 2; column <= 9; ++column) {
      ++channel;
      const Param6& name = t.param(w.measuringRow + page, column);
      if (name.isBlank()) {
        // A blank name becomes its channel number in two columns, " 5" for channel 5 and "12" for
        // channel 12; otherwise the name's first three characters are written.
        sink.line(fortran::writeI(channel, 2));
      } else {
        sink.line(name.view().substr(0, 3));
      }
    }
  }
  // The path is recorded only when the commit succeeds.
  if (sink.commit(ui, s.texts, replace)) s.exportWork.writtenFiles.push_back(sink.path());
}

}  // namespace kalviro
