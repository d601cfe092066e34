// Bitmap files of any content: the reader must end in a picture or a
// refusal, never in a crash, an overlong read or a huge allocation; and the
// size the headers give must be that of the picture, 0 x 0 exactly when
// there is none.
//   ninja -C build-fuzz bmp_fuzz && build-fuzz/fuzz/bmp_fuzz fuzz/corpus/bmp

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/bmp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalviro;
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<BmpImage> image = decodeBmp(bytes);
  const BmpSize headerSize = bmpSizeOf(bytes.first(std::min<std::size_t>(size, 154)), size);
  if (!image) {
    if (headerSize.width != 0 || headerSize.height != 0) __builtin_trap();
    return 0;
  }
  if (image->width <= 0 || image->height <= 0) __builtin_trap();
  if (static_cast<std::int64_t>(image->width) * image->height > kMaxBmpPixels) __builtin_trap();
  if (image->pixels.size() != static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height))
    __builtin_trap();
  if (headerSize.width != image->width || headerSize.height != image->height) __builtin_trap();
  return 0;
}
