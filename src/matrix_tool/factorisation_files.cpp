/*
 * Builds the lines of the factorisation tool's result files from a Triangularisation and writes
 * them. Every value first passes through tField, which turns it into an 8-character text aligned
 * to the left. The cell helpers then frame that text into 10-character columns for the text files,
 * while the table files join the bare texts with separator characters. The load flow and short
 * circuit builders share one step layout: for each elimination step, the matrix from f.Y and the
 * right side from f.V, both of iteration 1, with one line of real parts and one of imaginary parts
 * per row. DSFILE checks the results and the path, then hands each chosen format to
 * writeMatrixFile.
 */
#include "matrix_tool/factorisation_files.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "text/cp1252.h"
#include "text/fortran_number.h"
#include "matrix_tool/export_files.h"

namespace kalviro {

namespace {

// Limit on the path without its extension; with the four characters of ".fkt" or ".xls" a full
// name is at most 132 characters, the figure the message names.
constexpr std::size_t kMaxPathBeforeExtension = 128;

// Cuts or fills with blanks to exactly width characters, so every cell keeps its column even when
// a text is too long.
std::string pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// t: the value in 8 characters, moved to the left end.
std::string tField(float v, int decimals, bool exponential) {
  // Adding +0 turns -0.0 into +0.0, so a zero never prints with a minus sign and never takes the
  // negative layouts of the cell helpers.
  v = v + 0.0f;  // a zero is no negative value, whatever its sign bit
  // The exponential form always has width 8 with 2 digits after the point; the fixed form uses the
  // caller's decimals.
  const std::string field = exponential ? fortran::writeE(v, 8, 2) : fortran::writeF(v, 8, decimals);
  // The number field is filled with blanks on its left; those blanks are dropped and added at the
  // end instead, keeping the width at 8. A field of blanks only is returned as it is.
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return field;
  return pad(field.substr(first), 8);
}

// The cell helpers decide by the first character only, which tField has made the sign or the first
// digit.
bool negative(const std::string& t) { return !t.empty() && t[0] == '-'; }
std::string rest(const std::string& t) { return t.substr(1); }

// The 10-character cells of the text files.
std::string realCell(const std::string& t, bool e) {
  // A positive text gets two blanks in front and a negative one a single blank, so the digits line
  // up under each other; in exponential form a 0 is put after the minus sign.
  if (!negative(t)) return pad("  " + t, 10);
  return pad(e ? " -0" + rest(t) : " " + t, 10);
}
// Matrix imaginary parts carry their sign before the j; in exponential form the cell starts with a
// blank and the sign, followed by t without its first character.
std::string matrixImagCell(const std::string& t, bool e) {
  if (e) return pad((negative(t) ? " -j" : " +j") + rest(t), 10);
  return pad(negative(t) ? "-j" + rest(t) : "+j" + t, 10);
}
// For voltage and current values: +j goes before a positive text and -j before the digits of a
// negative one, with a 0 inserted in exponential form as in realCell.
std::string valueImagCell(const std::string& t, bool e) {
  if (!negative(t)) return pad("+j" + t, 10);
  return pad((e ? "-j0" : "-j") + rest(t), 10);
}
// One blank before a negative angle and two before a positive one, so the minus sign takes the
// place of a blank and the digits align.
std::string angleCell(const std::string& t) { return pad(negative(t) ? " " + t : "  " + t, 10); }

// Magnitude of a single-precision complex value, used for the kA current and the power.
float magnitudeOf(const Complex32& z) { return std::sqrt(z.re * z.re + z.im * z.im); }

// Gathers the language-dependent labels and the base values at the head of each file; the voltage
// letter is U in German and V in English.
struct Texts {
  const Triangularisation& t;
  bool german() const { return t.s.german(); }
  std::string_view text(std::string_view de, std::string_view en) const { return t.s.text(de, en); }
  std::string letter() const { return german() ? "U" : "V"; }
  std::string basePower() const { return writeFixedDouble(t.s.settings().basePower, 8, 2); }
  std::string baseVoltage() const { return std::string(t.f.baseVoltageText.view()); }
  std::string node() const { return std::string(t.f.slackFaultNode.view()); }
  std::string step() const { return std::string(text("Schritt ", "Step    ")); }
  std::string realLabel() const { return std::string(text("Realteil  ", "real      ")); }
  std::string imagLabel() const { return std::string(text("Imagin\xE4rt.", "imaginary ")); }
};

// n separator characters; two in a row leave an empty table column between fields.
std::string sep(int n = 1) { return std::string(static_cast<std::size_t>(n), kTableSeparator); }

// The separator line above row r of a step: the marker line in the middle
// row, a single blank above row 1, otherwise the empty frame.
std::string separatorLine(std::int32_t r, std::int32_t middle, std::int32_t columns, std::size_t labelWidth) {
  // The frame holds 10 blanks per matrix column, the width of one cell. The two narrow marker
  // columns, the label column of labelWidth and one 10-character value column follow it.
  const std::string frame = " | " + blanks(static_cast<std::size_t>(columns) * 10) + "|";
  // Only the middle row carries the * between the matrix and the unknowns, and the = before the
  // right side.
  if (r == middle) return frame + "*|" + blanks(labelWidth) + "|" + "=|" + blanks(10) + "|";
  if (r == 1) return " ";
  return frame + " |" + blanks(labelWidth) + "|" + " |" + blanks(10) + "|";
}

}  // namespace

// Text file of a load flow: steps 1 to m+1, each with m framed rows of m matrix cells, then the
// node voltages.
std::vector<std::string> loadFlowTextLines(const Triangularisation& t) {
  const Texts x{t};
  const FactorisationStore& f = t.f;
  const bool e = t.exponential();
  const std::vector<Name8> names = t.rowNames();
  const std::int32_t m = static_cast<std::int32_t>(names.size());
  // This row takes the markers and follows the tool's node count, not m; for example, 5 nodes give
  // (5+1)/2 = 3.
  const std::int32_t middle = (f.toolNodeCount + 1) / 2;
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back(" Ub: " + x.baseVoltage() + "    Sb: " + x.basePower() + " MVA");
  lines.emplace_back();
  lines.push_back(" " + std::string(x.text("Slack-Knoten: ", "Slack node:   ")) + x.node());
  // There is one step more than there are rows, and every step reads the matrix of iteration 1.
  for (std::int32_t s = 1; s <= m + 1; ++s) {
    lines.insert(lines.end(), 3, std::string());
    lines.push_back(" " + x.step() + fortran::writeI(s, 1));
    lines.push_back(" ");
    std::string head = "   ";
    for (const Name8& n : names) head += "  " + n.str();
    lines.push_back(head + "    Delta " + x.letter() + blanks(10) + "I");
    for (std::int32_t r = 1; r <= m; ++r) {
      lines.push_back(separatorLine(r, middle, m, 10));
      std::string real = " | ", imag = " | ";
      for (std::int32_t c = 1; c <= m; ++c) {
        const Complex32& y = f.Y(1, s, r, c);
        real += realCell(tField(y.re, 4, e), e);
        imag += matrixImagCell(tField(y.im, 4, e), e);
      }
      const Complex32& b = f.V(1, s, r);
      // Each row takes two lines: first the real parts with the Delta label and the real part of
      // the right side, then the imaginary parts under them with a blank label column.
      lines.push_back(real + "| | Delta " + x.letter() + fortran::writeI(r, 1) + " | |" + realCell(tField(b.re, 4, e), e) + "|");
      lines.push_back(imag + "| |" + blanks(10) + "| |" + matrixImagCell(tField(b.im, 4, e), e) + "|");
    }
  }
  lines.insert(lines.end(), 3, std::string());
  lines.push_back(std::string(x.text("Knotenspannungen:", "Nodevoltages:")));
  lines.push_back(std::string(x.text("-----------------", "-------------")));
  lines.emplace_back();
  const std::int32_t last = t.s.settings().iterations;
  // Only the first and the last iteration are listed; with 1 iteration set, the block for
  // iteration 1 appears twice.
  for (std::int32_t it : {1, last}) {
    lines.push_back("Iteration " + fortran::writeI(it, 2));
    lines.emplace_back();
    auto voltage = [&](std::int32_t k) {
      const Complex32& u = f.lf.U(it, k);
      return realCell(tField(u.re, 4, e), e) + valueImagCell(tField(u.im, 4, e), e) + "pu";
    };
    for (std::int32_t v = 1; v <= m; ++v) {
      lines.push_back("  " + names[static_cast<std::size_t>(v - 1)].str() + ":  " + x.letter() + fortran::writeI(v, 1) +
                      "=" + voltage(v));
      lines.emplace_back();
    }
    // The slack voltage is stored after the m row nodes, at index m+1.
    lines.push_back("  " + x.node() + ":  " + x.letter() + "SLACK=" + voltage(m + 1));
    lines.insert(lines.end(), 2, std::string());
  }
  return lines;
}

// Same content as the text file without frames or voltage blocks' blank lines: each value is a
// field of its own, so every name heads two columns, its real and its imaginary part.
std::vector<std::string> loadFlowTableLines(const Triangularisation& t) {
  const Texts x{t};
  const FactorisationStore& f = t.f;
  const bool e = t.exponential();
  const std::vector<Name8> names = t.rowNames();
  const std::int32_t m = static_cast<std::int32_t>(names.size());
  std::vector<std::string> lines;
  lines.push_back("Ub: " + x.baseVoltage() + sep(4) + "Sb: " + x.basePower() + " MVA");
  lines.emplace_back();
  lines.push_back(std::string(x.text("Slack-Knoten: ", "Slack node:   ")) + x.node());
  for (std::int32_t s = 1; s <= m + 1; ++s) {
    lines.emplace_back();
    lines.push_back(x.step() + fortran::writeI(s, 1));
    std::string head, labels;
    for (const Name8& n : names) {
      // The name and then two separators, so each name stands over the real column of its pair.
      head += n.str() + sep(2);
      labels += x.realLabel() + sep() + x.imagLabel() + sep();
    }
    // After the matrix comes an empty column, the DELTA column, one more empty column and then the
    // right side, the same order that the value rows use.
    lines.push_back(head + sep() + "DELTA " + x.letter() + sep(2) + "I" + std::string(x.text("Knoten", "node  ")));
    // Three separators skip the empty column, the DELTA column and the next empty one, so the real
    // and imaginary labels fall over the right side's values.
    lines.push_back(labels + sep(3) + x.realLabel() + sep() + x.imagLabel());
    for (std::int32_t r = 1; r <= m; ++r) {
      std::string row;
      for (std::int32_t c = 1; c <= m; ++c) {
        const Complex32& y = f.Y(1, s, r, c);
        row += tField(y.re, 4, e) + sep() + tField(y.im, 4, e) + sep();
      }
      const Complex32& b = f.V(1, s, r);
      lines.push_back(row + sep() + "DELTA " + x.letter() + fortran::writeI(r, 1) + sep(2) + tField(b.re, 4, e) + sep() +
                      tField(b.im, 4, e));
    }
  }
  lines.insert(lines.end(), 2, std::string());
  const std::int32_t last = t.s.settings().iterations;
  for (std::int32_t it : {1, last}) {
    lines.push_back("Iteration " + fortran::writeI(it, 2));
    lines.push_back(x.german() ? "Knoten" + sep() + "Knotenspg." + sep() + "Realteil" + sep() + "Imagin\xE4rt."
                               : "Node" + sep() + "Nodevoltage" + sep() + "real" + sep() + "imaginary");
    auto voltage = [&](std::int32_t k) {
      const Complex32& u = f.lf.U(it, k);
      return tField(u.re, 4, e) + sep() + tField(u.im, 4, e);
    };
    for (std::int32_t v = 1; v <= m; ++v)
      lines.push_back(names[static_cast<std::size_t>(v - 1)].str() + sep() + x.letter() + fortran::writeI(v, 1) + sep() +
                      voltage(v));
    lines.push_back(x.node() + sep() + x.letter() + "SLACK" + sep() + voltage(m + 1));
    lines.insert(lines.end(), 2, std::string());
  }
  return lines;
}

namespace {

// The five values of current entry i as t texts: the per-unit parts, the
// kA magnitude, the angle and the power's magnitude.
struct EntryTexts {
  std::string re, im, ka, angle, power;
};

// Index 0 is the fault node and index j is branch j-1 of sc.branches; at() throws
// std::out_of_range when a result vector is shorter. The angle is always fixed-point with 3
// decimals, the kA magnitude has 3 decimals and the power 1.
EntryTexts entryTexts(const Triangularisation& t, std::size_t i) {
  const ScResultBlock& sc = t.f.sc;
  const bool e = t.exponential();
  return {tField(sc.currentPu.at(i).re, 4, e), tField(sc.currentPu.at(i).im, 4, e),
          tField(magnitudeOf(sc.currentKa.at(i)), 3, e), tField(sc.angle.at(i), 3, false),
          tField(magnitudeOf(sc.power.at(i)), 1, e)};
}

}  // namespace

// Text file of a short circuit: n steps of n rows, unlike the load flow's n+1, with a label column
// of 7 characters.
std::vector<std::string> shortCircuitTextLines(const Triangularisation& t) {
  const Texts x{t};
  const FactorisationStore& f = t.f;
  const bool e = t.exponential();
  const std::vector<Name8> names = t.rowNames();
  const std::int32_t n = static_cast<std::int32_t>(names.size());
  // For example, n = 4 rows give (4+2)/2 = 3 as the row with the markers.
  const std::int32_t middle = (n + 2) / 2;
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back(" Ub: " + x.baseVoltage() + "    Sb: " + x.basePower() + " MVA");
  lines.emplace_back();
  lines.push_back(" " + std::string(x.text("Fehler-Knoten:", "Fault node:   ")) + x.node());
  for (std::int32_t s = 1; s <= n; ++s) {
    lines.insert(lines.end(), 3, std::string());
    lines.push_back(" " + x.step() + fortran::writeI(s, 1));
    lines.push_back(" ");
    std::string head = "   ";
    for (const Name8& name : names) head += "  " + name.str();
    lines.push_back(head + blanks(6) + x.letter() + blanks(10) + "I");
    for (std::int32_t r = 1; r <= n; ++r) {
      lines.push_back(separatorLine(r, middle, n, 7));
      std::string real = " | ", imag = " | ";
      for (std::int32_t c = 1; c <= n; ++c) {
        const Complex32& y = f.Y(1, s, r, c);
        real += realCell(tField(y.re, 4, e), e);
        imag += matrixImagCell(tField(y.im, 4, e), e);
      }
      const Complex32& b = f.V(1, s, r);
      // The last row is the c_max equation rather than a voltage, so it is labelled c_max.
      const std::string label = r < n ? "  " + x.letter() + fortran::writeI(r, 1) + "   |" : " c_max |";
      lines.push_back(real + "| |" + label + " |" + realCell(tField(b.re, 4, e), e) + "|");
      lines.push_back(imag + "| |" + blanks(7) + "| |" + matrixImagCell(tField(b.im, 4, e), e) + "|");
    }
  }
  lines.insert(lines.end(), 3, std::string());
  lines.push_back(std::string(x.text("Kurzschlussstr\xF6me:", "Short circuit currents:")));
  lines.push_back(std::string(x.german() ? 19 : 23, '-'));
  lines.emplace_back();
  auto entry = [&](std::size_t i) {
    const EntryTexts v = entryTexts(t, i);
    return std::string(":  Ik\"=") + realCell(v.re, e) + valueImagCell(v.im, e) + "pu" + " |" + realCell(v.ka, e) +
           angleCell(v.angle) + std::string(x.text("kA/Grad", "kA/deg.")) + " | Sk\"=" + realCell(v.power, e) + "MVA";
  };
  // Filler lines repeat the two bars of the entry lines, after 48 and 28 characters, between
  // entries; no filler follows the last branch.
  const std::string filler = blanks(48) + "|" + blanks(28) + "|";
  // Entry 0 is the fault node itself; the branches follow as entries 1 onward.
  lines.push_back(std::string(x.text("KS-Knoten ", "SC node   ")) + x.node() + entry(0));
  lines.push_back(filler);
  const std::size_t branches = f.sc.branches.size();
  for (std::size_t j = 1; j <= branches; ++j) {
    lines.push_back(std::string(x.text("Zweig  ", "Branch ")) + fortran::writeI(static_cast<std::int64_t>(j), 2) + " " +
                    f.sc.branches[j - 1].name.str() + entry(j));
    if (j < branches) lines.push_back(filler);
  }
  return lines;
}

// Table counterpart of the short circuit file; the last row of each step holds the labels c_max
// and Ik" instead of the right side's values.
std::vector<std::string> shortCircuitTableLines(const Triangularisation& t) {
  const Texts x{t};
  const FactorisationStore& f = t.f;
  const bool e = t.exponential();
  const std::vector<Name8> names = t.rowNames();
  const std::int32_t n = static_cast<std::int32_t>(names.size());
  std::vector<std::string> lines;
  lines.push_back("Ub: " + x.baseVoltage() + sep(4) + "Sb: " + x.basePower() + " MVA");
  lines.emplace_back();
  lines.push_back(std::string(x.text("Fehler-Knoten:", "Fault node:   ")) + x.node());
  for (std::int32_t s = 1; s <= n; ++s) {
    lines.emplace_back();
    lines.push_back(x.step() + fortran::writeI(s, 1));
    std::string head, labels;
    for (const Name8& name : names) {
      head += name.str() + sep(2);
      labels += x.realLabel() + sep() + x.imagLabel() + sep();
    }
    lines.push_back(head + sep() + x.letter() + sep(2) + "I" + std::string(x.text("Knoten", "node  ")));
    lines.push_back(labels + sep(3) + x.realLabel() + sep() + x.imagLabel());
    for (std::int32_t r = 1; r <= n; ++r) {
      std::string row;
      for (std::int32_t c = 1; c <= n; ++c) {
        const Complex32& y = f.Y(1, s, r, c);
        row += tField(y.re, 4, e) + sep() + tField(y.im, 4, e) + sep();
      }
      const Complex32& b = f.V(1, s, r);
      if (r < n)
        lines.push_back(row + sep() + x.letter() + fortran::writeI(r, 1) + sep(2) + tField(b.re, 4, e) + sep() +
                        tField(b.im, 4, e));
      else
        lines.push_back(row + sep() + "c_max" + sep(2) + "Ik\"");
    }
  }
  lines.insert(lines.end(), 2, std::string());
  lines.push_back(std::string(x.text("Kurzschlussstr\xF6me: ", "Short circuit currents: ")));
  lines.push_back(sep(2) + "Ik\" in pu" + sep(2) + "Ik\" in kA" + sep(2) + "Sk\"");
  lines.push_back(x.german() ? sep(2) + "Realteil" + sep() + "Imagin\xE4rt." + sep() + "kA" + sep() + "Grad" + sep() + "MVA"
                             : sep(2) + "real" + sep() + "imaginary" + sep() + "kA" + sep() + "deg." + sep() + "MVA");
  auto values = [&](std::size_t i) {
    const EntryTexts v = entryTexts(t, i);
    return sep() + v.re + sep() + v.im + sep() + v.ka + sep() + v.angle + sep() + v.power;
  };
  lines.push_back(std::string(x.text("KS-Knoten", "SC node")) + sep() + x.node() + values(0));
  for (std::size_t j = 1; j <= f.sc.branches.size(); ++j)
    lines.push_back(pad(std::string(x.text("Zweig ", "Branch ")) + std::to_string(j), 14) + sep() +
                    f.sc.branches[j - 1].name.str() + values(j));
  return lines;
}

int DSFILE(Triangularisation& t, const FileReplaceOptions& replace) {
  MatrixSession& s = t.s;
  FactorisationStore& f = t.f;
  // An aborted iteration blocks the save even when the results are marked complete.
  if (!f.complete || f.iterationAborted == 1) {
    s.ui.messageBox(s.text("Hinweis", "Information"),
                    s.text("Keine vollst\xE4ndigen Ergebnisse - nichts gespeichert!",
                           "No complete results - nothing saved!"),
                    MessageIcon::Stop, MessageButtons::Ok);
    return 2;
  }
  // Without a result name, the first 8 characters of the drawing's base name are used.
  if (f.resultFileName.isBlank()) f.resultFileName = Name8::truncated(f.drawingBaseName.view().substr(0, 8));
  // The name is converted from cp1252 to UTF-8 and joined directly to the trimmed folder text,
  // with no separator added between them.
  const std::string path =
      std::string(trimRight(s.state.file.currentFolder)) + cp1252ToUtf8(f.resultFileName.trimmed());
  std::size_t characters = 0;
  // Counts characters, not bytes: every byte that is not a UTF-8 continuation byte (10xxxxxx)
  // starts one, so a two-byte letter counts once.
  for (unsigned char c : path)
    if ((c & 0xC0) != 0x80) ++characters;
  if (characters > kMaxPathBeforeExtension) {
    s.ui.messageBox(s.text("Hinweis", "Information"),
                    s.text("Pfad- plus Dateiname zu lang!   \r\t(auf 132 Zeichen beschr\xE4nkt) ",
                           "Path- plus Filename to long!   \r\t(restricted to 132 characters) "),
                    MessageIcon::Stop, MessageButtons::Ok);
    return 2;
  }
  const bool loadFlow = t.loadFlow();
  std::vector<UnopenedFile> unopened;
  // For each format, a link is refused outright, and an existing file needs a Yes from OVERWRITE,
  // which sets flag to 0. If the existence check itself fails, exists gives false and the file is
  // written without asking.
  const auto save = [&](std::string_view extension, const std::vector<std::string>& lines) {
    const std::string file = path + std::string(extension);
    if (refuseForeignFile(s.ui, s.german(), file)) return;
    std::error_code ec;
    std::int32_t flag = std::filesystem::exists(std::filesystem::path(file), ec) ? 1 : 0;
    if (flag != 0) OVERWRITE(s.ui, s.german(), file, flag);
    if (flag != 0) return;
    // Files that cannot be opened are collected in unopened instead of being reported one by one;
    // the status text is set only after a complete write.
    if (writeMatrixFile(s.ui, s.german(), file, lines, replace, &unopened))
      f.fileMessage = FixedText<16>::truncated(s.text("Daten gesichert!", "Data saved!"));
  };
  const MatrixToolSettings& m = s.settings();
  // exportMarks[0] chooses the text file and exportMarks[1] the table file; the tool's mode picks
  // which builder runs.
  if (m.exportMarks[0] == 1) save(".fkt", loadFlow ? loadFlowTextLines(t) : shortCircuitTextLines(t));
  if (m.exportMarks[1] == 1) save(".xls", loadFlow ? loadFlowTableLines(t) : shortCircuitTableLines(t));
  // All open failures of both formats are reported together in one message.
  if (!unopened.empty()) YSAVEERR(s.ui, s.german(), unopened);
  return 2;
}

}  // namespace kalviro
