/*
 * Writes the shown admittance matrix to files. The text export (.adm) lays out the dialog's
 * display cells in fixed columns; the table export (.xls) writes separator-delimited values taken
 * from the matrix itself, with more digits. Both headers come from the settings YPLOT recorded.
 * YSFILE builds the path from the current folder and the export name, and for each format the
 * settings select it refuses a symbolic link, asks before replacing an existing file and writes
 * through an atomic writer. Files that cannot be opened are collected and reported in one message,
 * while a failed commit is reported at once.
 */
#include "matrix_tool/export_files.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/files/own_file.h"
#include "text/cp1252.h"
#include "text/fortran_number.h"

namespace kalviro {

namespace {

constexpr std::size_t kMaxPathBeforeExtension = 128;

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

template <std::size_t N>
std::string field(const FixedText<N>& text) {
  return std::string(text.view());
}

std::string leftJustified(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return text;
  return text.substr(first) + std::string(first, ' ');
}

// The header lines 2 to 4 that both files share, as fields; the text file
// puts fixed blanks between them where the table puts separators.
struct Header {
  std::string mode;        // 2
  std::string unit;        // 14
  std::string correction;  // 24
};

Header headerOf(const MatrixSession& s) {
  const ShownMatrix& d = s.dialog.shown;
  Header h;
  const bool lf = d.modeLf == 1;
  h.mode = lf ? "LF" : std::string(s.text("KS", "SC"));
  h.unit = padded(d.unitSiemens == 1 ? "Yad in [S]" : "Yad in [pu]", 14);
  if (lf)
    h.correction = padded("", 24);
  else if (d.editionNone == 1)
    h.correction = padded(s.text("ohne Imp. Korrektur", "no imp. correction"), 24);
  else
    h.correction = padded(s.text("mit Imp. Korrektur", "with imp. correction"), 24);
  return h;
}

// Ten places with 6 decimals, or a mantissa with 4 digits: more than the display's 8 places, so
// the table carries more digits than the dialog shows.
std::string valueText(float v, bool exponential) {
  return leftJustified(exponential ? fortran::writeE(v, 10, 4) : fortran::writeF(v, 10, 6));
}

std::size_t characterCount(std::string_view utf8) {
  // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so the length limit is in
  // characters: a two-byte letter counts once.
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  // An error while checking counts as absent.
  return std::filesystem::exists(std::filesystem::path(path), ec);
}

}  // namespace

// A Fortran-style Fw.d field: the number right-justified in w places with d decimals and a leading
// zero only when room is left. The result is w asterisks when the number does not fit, when d is
// out of range or when x is not finite.
std::string writeFixedDouble(double x, int w, int d) {
  if (w < 1) return {};
  if (d < 0 || d >= w || !std::isfinite(x)) return std::string(static_cast<std::size_t>(w), '*');
  char buffer[400];
  // Formatted without a sign; the sign comes from signbit, so -0.0 and negatives that round to
  // zero keep their minus. A text too long for the buffer ends in asterisks through the error
  // check.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::fixed, d);
  if (r.ec != std::errc()) return std::string(static_cast<std::size_t>(w), '*');
  const std::string_view number(buffer, static_cast<std::size_t>(r.ptr - buffer));
  // With d = 0 there is no point, find gives npos and the whole text is the integer part. A point
  // is still written below: 12 with w 4 and d 0 gives " 12.".
  const std::string_view integer = number.substr(0, number.find('.'));
  const std::string_view fraction = d > 0 ? number.substr(integer.size() + 1) : std::string_view();
  const bool negative = std::signbit(x);
  const bool zeroInteger = integer == "0";
  std::size_t length = (negative ? 1 : 0) + (zeroInteger ? 0 : integer.size()) + 1 + fraction.size();
  // 0.5 with w 6 and d 2 needs 3 places before the zero, so the zero is kept: "  0.50". -0.5 with
  // w 4 and d 2 fills all 4 places without it: "-.50". With d = 0 the zero is always kept,
  // otherwise the field would hold only the point.
  const bool leadingZero = zeroInteger && (d == 0 || length < static_cast<std::size_t>(w));
  if (leadingZero) ++length;
  // 123456.7 with w 8 and d 2 needs 9 places and gives 8 asterisks.
  if (length > static_cast<std::size_t>(w)) return std::string(static_cast<std::size_t>(w), '*');
  std::string text;
  if (negative) text += '-';
  if (!zeroInteger || leadingZero) text += integer;
  text += '.';
  text += fraction;
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

std::vector<std::string> admittanceTextLines(const MatrixSession& s) {
  const MatrixDialogState& dialog = s.dialog;
  const ShownMatrix& d = dialog.shown;
  const Header h = headerOf(s);
  const std::string sb = writeFixedDouble(d.basePower, 8, 2);
  const std::string ub = writeFixedDouble(d.baseVoltage, 6, 2);
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back("    " + h.mode + " : " + h.unit + h.correction);
  // The second header line follows setDialogTexts' notes. Short circuit shows the base voltage
  // with its note and Sb; load flow in siemens shows only Ub; per unit shows the note in place of
  // Ub, together with Sb.
  if (d.modeLf != 1)
    lines.push_back("     Ub: " + ub + " kV " + field(d.baseVoltageNote) + "    Sb: " + sb + " MVA");
  else if (d.unitSiemens == 1)
    lines.push_back("     Ub: " + ub + " kV");
  else
    lines.push_back("     Ub: " + field(d.baseVoltageNote) + "    Sb: " + sb + " MVA");
  lines.push_back("    " + field(d.statusModel) + field(dialog.statusModelTrailer));
  lines.emplace_back();
  lines.emplace_back();

  const std::int32_t n = s.nodes.n;
  std::string names(15, ' ');
  for (std::int32_t j = 1; j <= n; ++j) names += "      " + field(s.nodes.at(j));
  lines.push_back(names);
  // Each node takes a blank line, then a row of real-part texts and a row of imaginary-part texts,
  // both from the display cells, so the file shows what the dialog shows.
  for (std::int32_t i = 1; i <= n; ++i) {
    std::string real = "      " + field(s.nodes.at(i)) + "| ";
    std::string imag = std::string(14, ' ') + "| ";
    for (std::int32_t j = 1; j <= n; ++j) {
      real += field(dialog.cell(i, j).realText) + "    ";
      imag += field(dialog.cell(i, j).imagText) + "    ";
    }
    lines.emplace_back();
    lines.push_back(real + "|");
    lines.push_back(imag + "|");
  }
  return lines;
}

std::vector<std::string> admittanceTableLines(const MatrixSession& s) {
  const MatrixDialogState& dialog = s.dialog;
  const ShownMatrix& d = dialog.shown;
  const Header h = headerOf(s);
  const std::string sep(1, kTableSeparator);
  const std::string sb = writeFixedDouble(d.basePower, 8, 2);
  const std::string ub = writeFixedDouble(d.baseVoltage, 6, 2);
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back(sep + h.mode + sep + sep + h.unit + sep + sep + h.correction);
  if (d.modeLf != 1)
    lines.push_back(sep + "Ub: " + ub + " kV " + field(d.baseVoltageNote) + sep + sep + sep + sep + "Sb: " + sb + " MVA");
  else if (d.unitSiemens == 1)
    lines.push_back(sep + "Ub: " + ub + " kV");
  else
    lines.push_back(sep + "Ub: " + field(d.baseVoltageNote) + sep + sep + sep + sep + "Sb: " + sb + " MVA");
  lines.push_back(sep + field(d.statusModel) + sep + sep + sep + field(dialog.statusModelTrailer));
  lines.emplace_back();
  lines.emplace_back();

  const std::int32_t n = s.nodes.n;
  std::string names;
  std::string parts;
  for (std::int32_t j = 1; j <= n; ++j) {
    names += sep + sep + field(s.nodes.at(j));
    // Every node heads two columns, its real and its imaginary part.
    parts += sep + std::string(s.text("Realteil", "real    ")) + sep + std::string(s.text("Imagin\xE4rt.", "imaginary "));
  }
  lines.push_back(names);
  lines.push_back(parts);
  const bool exponential = dialog.formatFixed != 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    std::string row = field(s.nodes.at(i));
    for (std::int32_t j = 1; j <= n; ++j) {
      // The values come from the matrix rather than the display cells, in valueText's wider
      // format.
      const Complex32& y = s.matrix.at(i, j);
      row += sep + valueText(y.re, exponential) + sep + valueText(y.im, exponential);
    }
    lines.push_back(row);
  }
  return lines;
}

// Returns 2 when the user declines, leaving flag nonzero so the caller skips the file; returns 1
// with flag 0 when replacing is allowed.
int OVERWRITE(UserInteraction& ui, bool german, std::string_view, std::int32_t& flag) {
  // The literal is split after the escape because the letter that follows is a hex digit and would
  // otherwise join the escape.
  const MessageAnswer answer =
      ui.messageBox(german ? "Warnung" : "Warning",
                    german ? "Datei existiert bereits!   \r\t\xDC" "berschreiben? " : "File already exists!   \r\tOverwrite? ",
                    MessageIcon::Exclamation, MessageButtons::YesNo);
  if (answer != MessageAnswer::Yes) return 2;
  flag = 0;
  return 1;
}

void YSAVEERR(UserInteraction& ui, bool german, const std::vector<UnopenedFile>& files) {
  // Split after each escape for the same reason as in OVERWRITE.
  std::string text = german ? "\tDatei konnte nicht ge\xF6" "ffnet werden! " : "\tCan\xB4t open file!  ";
  // Files that failed for the same reason (the folder's, mostly) share it.
  std::vector<bool> told(files.size(), false);
  // Files are grouped by error number in order of first appearance: each group lists its paths and
  // then one reason, and error number 0 gives the in-use question.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (told[i]) continue;
    for (std::size_t j = i; j < files.size(); ++j) {
      if (files[j].errorNumber != files[i].errorNumber) continue;
      text += "\r" + utf8ToCp1252Lossy(files[j].path);
      told[j] = true;
    }
    text += "\r\r";
    if (files[i].errorNumber != 0)
      text += utf8ToCp1252Lossy(std::system_category().message(files[i].errorNumber));
    else
      text += german ? "Bereits ge\xF6" "ffnet?" : "Already in use?";
  }
  ui.messageBox(german ? "Fehlermeldung" : "Error Message", text, MessageIcon::Stop, MessageButtons::Ok);
}

bool refuseForeignFile(UserInteraction& ui, bool german, const std::string& path) {
  std::error_code ec;
  // A status that cannot be read counts as no link, and the file goes on to the writer.
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return false;
  showOwnFileRefusal(ui, path, german ? Language::German : Language::English);
  return true;
}

bool writeMatrixFile(UserInteraction& ui, bool german, const std::string& path, const std::vector<std::string>& lines,
                     const FileReplaceOptions& replace, std::vector<UnopenedFile>* unopened) {
  AtomicFileWriter file{std::filesystem::path(path), replace};
  if (!file.ok()) {
    // A link (one made after the question) is named; any other entry in the
    // file's place, a folder, simply cannot be opened.
    std::error_code ec;
    if (file.refused() && std::filesystem::is_symlink(std::filesystem::symlink_status(file.refusedPath(), ec))) {
      showOwnFileRefusal(ui, file.refusedPath(), german ? Language::German : Language::English);
      return false;
    }
    UnopenedFile failed{path, file.errorNumber()};
    // A directory gets EISDIR so the message names a system reason rather than asking whether the
    // file is in use.
    if (file.refused() && std::filesystem::is_directory(std::filesystem::symlink_status(file.refusedPath(), ec)))
      failed.errorNumber = EISDIR;
    // With a collector the failure waits for YSAVEERR's joint message; without one it is reported
    // at once.
    if (unopened != nullptr)
      unopened->push_back(std::move(failed));
    else
      YSAVEERR(ui, german, {failed});
    return false;
  }
  // Every line ends in CR LF.
  for (const std::string& line : lines) {
    file.write(line);
    file.write("\r\n");
  }
  if (file.commit()) return true;
  // The file was opened, so the user would otherwise believe it written;
  // a full disk and a refused rename call for different remedies.
  std::string text = german ? "Fehler beim Schreiben der Datei:\r" : "Error while writing the file:\r";
  text += utf8ToCp1252Lossy(path);
  if (file.errorNumber() != 0) text += "\r\r" + utf8ToCp1252Lossy(std::system_category().message(file.errorNumber()));
  ui.messageBox(german ? "Fehlermeldung" : "Error Message", text, MessageIcon::Stop, MessageButtons::Ok);
  return false;
}

bool YBUILDSFTXT(MatrixSession& s, const std::string& path, const FileReplaceOptions& replace,
                 std::vector<UnopenedFile>* unopened) {
  return writeMatrixFile(s.ui, s.german(), path, admittanceTextLines(s), replace, unopened);
}

bool YBUILDSFXLS(MatrixSession& s, const std::string& path, const FileReplaceOptions& replace,
                 std::vector<UnopenedFile>* unopened) {
  return writeMatrixFile(s.ui, s.german(), path, admittanceTableLines(s), replace, unopened);
}

int YSFILE(MatrixSession& s, const FileReplaceOptions& replace) {
  MatrixDialogState& d = s.dialog;
  // A blank export name takes the default name.
  if (d.exportName.isBlank()) d.exportName = d.defaultExportName;
  // The trimmed folder text is joined directly to the export name converted from CP1252 to UTF-8.
  const std::string path =
      std::string(trimRight(s.state.file.currentFolder)) + cp1252ToUtf8(d.exportName.trimmed());
  // The limit of 128 leaves room for a four-character extension, which gives the 132 the message
  // names.
  if (characterCount(path) > kMaxPathBeforeExtension) {
    s.ui.messageBox(s.text("Hinweis", "Information"),
                    s.text("Pfad- plus Dateiname zu lang!   \r\t(auf 132 Zeichen beschr\xE4nkt) ",
                           "Path- plus Filename to long!   \r\t(restricted to 132 characters) "),
                    MessageIcon::Stop, MessageButtons::Ok);
    return 2;
  }
  // Files that cannot be opened are told together: both formats fail alike
  // in a folder that cannot be written.
  std::vector<UnopenedFile> unopened;
  const auto save = [&](std::string_view extension,
                        bool (*build)(MatrixSession&, const std::string&, const FileReplaceOptions&,
                                      std::vector<UnopenedFile>*)) {
    const std::string file = path + std::string(extension);
    if (refuseForeignFile(s.ui, s.german(), file)) return;
    // flag stays 1 for an existing file unless OVERWRITE clears it; a declined overwrite skips
    // only this format.
    std::int32_t flag = fileExists(file) ? 1 : 0;
    if (flag != 0) OVERWRITE(s.ui, s.german(), file, flag);
    if (flag != 0) return;
    // Writing either format sets the status message; a failure collected in unopened does not.
    if (build(s, file, replace, &unopened))
      d.statusMessage = FixedText<16>::truncated(s.text("Daten gesichert!", "Data saved!"));
  };
  const MatrixToolSettings& m = s.settings();
  // Text first, then table, as the export marks select; the collected failures are reported after
  // both.
  if (m.exportMarks[0] == 1) save(".adm", YBUILDSFTXT);
  if (m.exportMarks[1] == 1) save(".xls", YBUILDSFXLS);
  if (!unopened.empty()) YSAVEERR(s.ui, s.german(), unopened);
  return 2;
}

}  // namespace kalviro
