#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdint>

namespace kalviro {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() - kLargePage) throw std::bad_alloc();
  return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

void* allocateLargeBlock(std::size_t bytes) {
  const std::size_t size = roundedUp(bytes);
  // One large page more than needed, so that an aligned start can be cut
  // out; the ends beyond it are given back at once.
  const std::size_t mapped = size + kLargePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  // Only advice: where large pages are not to be had, small ones serve.
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void releaseLargeBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  ::munmap(block, (bytes + kLargePage - 1) / kLargePage * kLargePage);
}

}  // namespace kalviro
