#pragma once
// Storage for the few large blocks of the program (the element table's rows,
// a drawing file's bytes).  A freshly started process meets every page of
// such a block for the first time, and on a virtual machine each first touch
// of a small page is costly: opening a drawing of 10,000 elements spent more
// time taking pages than reading rows.  Blocks of a megabyte or more are
// therefore mapped on their own, aligned to and advised for large pages;
// smaller ones come from the ordinary heap.

#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/sanitizers.h"

namespace kalviro {

inline constexpr std::size_t kLargeBlockThreshold = std::size_t{1} << 20;

// Under the address sanitizer every block comes from the heap, so that the
// sanitizer sees reads beyond the rows in use.
inline constexpr bool kLargeBlocksFromHeap = kAddressSanitizer;

// At least `bytes` bytes (bytes >= kLargeBlockThreshold), aligned to the
// large page size; throws std::bad_alloc.  The memory reads as zero.
void* allocateLargeBlock(std::size_t bytes);
// Gives back a block of allocateLargeBlock with the same `bytes`.
void releaseLargeBlock(void* block, std::size_t bytes) noexcept;

// `FromHeap` sends every block to the heap (see kLargeBlocksFromHeap).
template <typename T, bool FromHeap = kLargeBlocksFromHeap>
class LargeBlockAllocator {
 public:
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = LargeBlockAllocator<U, FromHeap>;
  };

  LargeBlockAllocator() noexcept = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U, FromHeap>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    if (FromHeap || bytes < kLargeBlockThreshold)
      return static_cast<T*>(::operator new(bytes, std::align_val_t{alignof(T)}));
    return static_cast<T*>(allocateLargeBlock(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (FromHeap || bytes < kLargeBlockThreshold)
      ::operator delete(p, std::align_val_t{alignof(T)});
    else
      releaseLargeBlock(p, bytes);
  }

  template <typename U>
  bool operator==(const LargeBlockAllocator<U, FromHeap>&) const noexcept {
    return true;
  }
};

template <typename T, bool FromHeap = kLargeBlocksFromHeap>
using LargeVector = std::vector<T, LargeBlockAllocator<T, FromHeap>>;
template <bool FromHeap = kLargeBlocksFromHeap>
using BasicLargeBytes = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char, FromHeap>>;
using LargeBytes = BasicLargeBytes<>;

}  // namespace kalviro
