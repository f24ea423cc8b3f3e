// A cache of freed small heap blocks per thread, in front of malloc, in the game's binary.
//
// Start-up builds every level scene to check it and tears it down again: some hundred thousand
// small blocks freed in bursts and asked for again by the next scene, far more than glibc's own
// per-thread cache keeps (seven blocks of a size), so most of them went through the arena's bins
// at several times the cost, which took a third of the start's instructions. Each thread keeps
// freed blocks here, by size, up to a budget, and hands them out again; a thread that ends gives
// its blocks back to malloc. Only plain new and delete come here (aligned ones keep the library's
// own), and sanitizer builds leave it out so that they still see every block's life.

#include <cstdlib>  // first: it tells whether this is glibc
#include <new>

#if defined(__has_feature)  // clang names its sanitizers this way
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define DICETRAIL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DICETRAIL_SANITIZED 1
#endif

#if defined(__GLIBC__) && !defined(DICETRAIL_SANITIZED)

#include <malloc.h>

namespace {

// Blocks asked for of up to this many bytes are kept; larger ones go straight to malloc.
constexpr std::size_t kLargestRequest = 512;
// glibc's blocks of that range have usable sizes 24, 40, 56, ... (16 k + 8): one list for each.
constexpr std::size_t kClasses = (kLargestRequest + 8 + 15) / 16 + 1;
// What one thread keeps at most, in usable bytes.
constexpr std::size_t kBudgetBytes = std::size_t{2} << 20;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it stays usable while a thread's other thread-locals end.
struct Cache {
  FreeBlock* head[kClasses];
  std::size_t bytes;
  bool armed;   // the drain below is registered for this thread
  bool closed;  // the thread is ending: blocks go straight back to malloc
};
thread_local Cache cache;

std::size_t ClassOfUsable(std::size_t usable) {
  return (usable + 8) / 16;
}

std::size_t ClassOfRequest(std::size_t bytes) {
  const std::size_t usable = bytes <= 24 ? 24 : ((bytes + 8 + 15) & ~std::size_t{15}) - 8;
  return ClassOfUsable(usable);
}

// Gives a thread's kept blocks back to malloc when the thread ends.
struct Drain {
  bool registered = false;
  ~Drain() {
    cache.closed = true;
    for (FreeBlock*& head : cache.head) {
      while (head) {
        FreeBlock* block = head;
        head = block->next;
        std::free(block);
      }
    }
    cache.bytes = 0;
  }
};
thread_local Drain drain;

void* Allocate(std::size_t bytes) {
  if (bytes <= kLargestRequest && !cache.closed) {
    FreeBlock*& head = cache.head[ClassOfRequest(bytes)];
    if (FreeBlock* block = head) {
      head = block->next;
      cache.bytes -= malloc_usable_size(block);
      return block;
    }
  }
  for (;;) {
    if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void Release(void* pointer) {
  if (!pointer) return;
  if (!cache.closed) {
    const std::size_t usable = malloc_usable_size(pointer);
    const std::size_t type = ClassOfUsable(usable);
    if (type < kClasses && cache.bytes + usable <= kBudgetBytes) {
      if (!cache.armed) {
        cache.armed = true;
        drain.registered = true;  // first use: the drain now runs when this thread ends
      }
      auto* block = static_cast<FreeBlock*>(pointer);
      block->next = cache.head[type];
      cache.head[type] = block;
      cache.bytes += usable;
      return;
    }
  }
  std::free(pointer);
}

}  // namespace

void* operator new(std::size_t bytes) {
  return Allocate(bytes);
}
void* operator new[](std::size_t bytes) {
  return Allocate(bytes);
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Release(pointer);
}

#endif
