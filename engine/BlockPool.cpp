#include "engine/BlockPool.h"

#include <new>
#include <utility>

namespace engine::BlockPool {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kClassBytes = 16;
constexpr std::size_t kClasses = 64;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so it stays usable while the thread's other objects go.
struct Lists {
  FreeBlock* heads[kClasses] = {};
  bool gone = false;  // the lists were emptied for good: later blocks use the heap
};
thread_local Lists t_lists;

// Hands the thread's blocks back to the heap when the thread ends.
struct Reaper {
  ~Reaper() {
    for (auto*& head : t_lists.heads)
      while (head) ::operator delete(std::exchange(head, head->next));
    t_lists.gone = true;
  }
};
thread_local Reaper t_reaper;

// 0 for sizes the lists do not keep.
std::size_t ClassOf(std::size_t bytes) {
  const std::size_t c = (bytes + kClassBytes - 1) / kClassBytes;
  return kPooled && c > 0 && c <= kClasses && !t_lists.gone ? c : 0;
}
}  // namespace

void* Allocate(std::size_t bytes) {
  const std::size_t c = ClassOf(bytes);
  if (c == 0) return ::operator new(bytes);
  if (FreeBlock*& head = t_lists.heads[c - 1]) return std::exchange(head, head->next);
  static_cast<void>(&t_reaper);  // the first block of the thread registers its reaper
  return ::operator new(c * kClassBytes);
}

void Free(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(bytes);
  if (c == 0) {
    ::operator delete(block);
    return;
  }
  FreeBlock*& head = t_lists.heads[c - 1];
  head = new (block) FreeBlock{head};
}

}  // namespace engine::BlockPool
