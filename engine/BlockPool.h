#pragma once
// Recycled memory for the scene's many small objects (objects, components, stream states): a level builds
// thousands of them and lets them all go at its end, and the next level builds as many again, a pattern the
// general allocator serves slowly. Freed blocks wait in per-thread lists by size (16-byte classes up to
// 1 KB) for the next request of that size; larger blocks go to the heap. Under the address sanitizer every
// block goes to the heap, so a use after free is still caught.
#include <cstddef>

namespace engine {

namespace BlockPool {
void* Allocate(std::size_t bytes);
// `bytes` as given to Allocate.
void Free(void* block, std::size_t bytes) noexcept;
}  // namespace BlockPool

// A standard allocator over the pool (for allocate_shared and containers of single nodes).
template <typename T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <typename U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine
