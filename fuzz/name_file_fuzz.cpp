// Name files of any content: every long name the index gives is the one
// the plainest reading of the file gives (the first line whose first eight
// columns, blank-padded, are the name; columns 10 to 64 of its first 80,
// trailing blanks removed), never longer than 55 characters, never with a
// line end in it.  Names are taken from the file itself, so most of them
// are found.
//   ninja -C build-fuzz name_file_fuzz && build-fuzz/fuzz/name_file_fuzz fuzz/corpus/name_file

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/name_file.h"

namespace {

using namespace kalviro;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string padded(std::string_view name) {
  std::string s(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  s.resize(8, ' ');
  return s;
}

// Line by line, as the file was read before it had an index.
std::string plainLongName(std::string_view text, std::string_view name) {
  const std::string wanted = padded(name);
  if (wanted == "        ") return {};
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, std::min<std::size_t>(end - at, 80)));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (padded(line) == wanted) {
      if (line.size() <= 9) return {};
      std::string tip = line.substr(9, 55);
      tip.resize(tip.find_last_not_of(' ') == std::string::npos ? 0 : tip.find_last_not_of(' ') + 1);
      return tip;
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const NameFileIndex index{std::string(text)};
  check(index.names() <= size + 1);
  const auto probe = [&](std::string_view name) {
    const std::string_view tip = index.longName(name);
    check(tip.size() <= 55 && tip.find('\n') == std::string_view::npos);
    check(tip == plainLongName(text, name));
  };
  // The start of every line, and a few names from anywhere.
  std::size_t lines = 0;
  for (std::size_t at = 0; at < size && lines < 64; ++lines) {
    probe(text.substr(at, 8));
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  for (std::size_t at = 1; at + 8 <= size && at < 256; at += 7) probe(text.substr(at, 8));
  probe("");
  probe("N1");
  return 0;
}
