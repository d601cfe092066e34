#pragma once
// Test helpers for metafiles: the records of a Windows metafile and of an
// enhanced metafile as a list, read by the published layouts and nothing
// else, and the independent readers of the system (libwmf's wmf2svg,
// emf2svg-conv) run on a file.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/drawing_device.h"
#include "support/temp_dir.h"

namespace kalviro::testing_support {

inline std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                    (static_cast<unsigned char>(b.at(at + 1)) << 8));
}
inline std::uint32_t le32(const std::string& b, std::size_t at) {
  return std::uint32_t{le16(b, at)} | (std::uint32_t{le16(b, at + 2)} << 16);
}
inline std::int16_t s16(const std::string& b, std::size_t at) { return static_cast<std::int16_t>(le16(b, at)); }
inline std::int32_t s32(const std::string& b, std::size_t at) { return static_cast<std::int32_t>(le32(b, at)); }

// The bytes as "D7 CD C6 ..." for readable failures.
inline std::string hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

struct WmfRecord {
  std::uint16_t function = 0;
  std::string params;  // bytes after the function word
  std::int16_t param(std::size_t i) const { return s16(params, 2 * i); }
};

// The records of a Windows metafile after its 18-byte header (and the
// placeable header in front, when there is one), the end record included.
inline std::vector<WmfRecord> wmfRecords(const std::string& file) {
  std::size_t at = le32(file, 0) == 0x9AC6CDD7u ? 22 : 0;
  at += 2 * std::size_t{le16(file, at + 2)};  // header words
  std::vector<WmfRecord> out;
  while (at + 6 <= file.size()) {
    const std::size_t bytes = 2 * std::size_t{le32(file, at)};
    if (bytes < 6 || at + bytes > file.size()) break;
    out.push_back({le16(file, at + 4), file.substr(at + 6, bytes - 6)});
    at += bytes;
    if (out.back().function == 0) break;
  }
  return out;
}

struct EmfRecord {
  std::uint32_t type = 0;
  std::string data;  // bytes after type and size
};

inline std::vector<EmfRecord> emfRecords(const std::string& file) {
  std::vector<EmfRecord> out;
  std::size_t at = 0;
  while (at + 8 <= file.size()) {
    const std::size_t bytes = le32(file, at + 4);
    if (bytes < 8 || at + bytes > file.size()) break;
    out.push_back({le32(file, at), file.substr(at + 8, bytes - 8)});
    at += bytes;
  }
  return out;
}

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

inline bool onPath(const std::string& program) {
  const std::string command = "command -v " + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Runs an independent reader that converts `input` to SVG and gives the
// SVG, or nothing when the reader failed or wrote nothing.
inline std::optional<std::string> readerSvg(const std::string& program, const std::filesystem::path& input) {
  const std::filesystem::path output = input.string() + ".svg";
  const std::string command = program == "emf2svg-conv"
                                  ? "emf2svg-conv -i '" + input.string() + "' -o '" + output.string() + "' 2>&1"
                                  : "wmf2svg -o '" + output.string() + "' '" + input.string() + "' 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::string svg = readFile(output);
  if (svg.empty()) return std::nullopt;
  return svg;
}

// The same, for the bytes of a file called `name`.
inline std::optional<std::string> readerSvgOf(const std::string& program, const std::string& bytes,
                                              const std::string& name) {
  const TempDir dir;
  writeFile(dir.path() / name, bytes);
  return readerSvg(program, dir.path() / name);
}

// What the reader tests draw: a thick red line from (100, 100) to
// (900, 100), a green circle about (450, 250) of radius 50 and the text
// "BUS1" at (100, 350), 40 units high.
inline void drawReaderSample(DrawingDevice& d) {
  d.setPen(Pen::thick(Rgb{255, 0, 0}, 4));
  d.moveTo({100, 100});
  d.lineTo({900, 100});
  d.setBrush(Brush::solid(Rgb{0, 128, 0}));
  d.ellipse({400, 200, 500, 300});
  Font f;
  f.height = -40;
  d.setFont(f);
  d.setBackgroundMode(BackgroundMode::Transparent);
  d.textOut({100, 350}, "BUS1");
}

}  // namespace kalviro::testing_support
