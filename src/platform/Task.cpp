#include "platform/Task.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Time.h"

namespace dt {
namespace task_detail {
namespace {
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // blocks up to 4 KiB are kept
struct FreeBlock {
  FreeBlock* next;
};
thread_local FreeBlock* tFree[kClasses] = {};
}  // namespace

void* FramePool::Allocate(std::size_t size) {
  const std::size_t index = (size + kGrain - 1) / kGrain;
  if (index >= kClasses) return ::operator new(size);
  if (FreeBlock* block = tFree[index]) {
    tFree[index] = block->next;
    return block;
  }
  return ::operator new(index* kGrain);
}

void FramePool::ReleaseThreadBlocks() noexcept {
  for (FreeBlock*& head : tFree) {
    while (head) {
      FreeBlock* next = head->next;
      ::operator delete(head);
      head = next;
    }
  }
}

void FramePool::Free(void* block, std::size_t size) noexcept {
  const std::size_t index = (size + kGrain - 1) / kGrain;
  if (index >= kClasses) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = tFree[index];
  tFree[index] = free;
}
}  // namespace task_detail

void ReleaseThreadTaskBlocks() {
  task_detail::FramePool::ReleaseThreadBlocks();
}

namespace task_detail {
namespace {
FrameRegistry::Entry*& RegistryHead() {
  static FrameRegistry::Entry* head = nullptr;
  return head;
}
}  // namespace

void ReportUnobservedFault(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::UnhandledError(e.what());
  } catch (...) {
    Log::UnhandledError("unknown exception");
  }
}

void FrameRegistry::Add(Entry& entry) {
  Entry*& head = RegistryHead();
  entry.prev = nullptr;
  entry.next = head;
  if (head) head->prev = &entry;
  head = &entry;
  entry.linked = true;
}

void FrameRegistry::Remove(Entry& entry) {
  if (!entry.linked) return;
  (entry.prev ? entry.prev->next : RegistryHead()) = entry.next;
  if (entry.next) entry.next->prev = entry.prev;
  entry.prev = entry.next = nullptr;
  entry.linked = false;
}

FrameRegistry::Entry* FrameRegistry::Head() {
  return RegistryHead();
}

namespace {
WaitList& FrameList() {
  static WaitList list;
  return list;
}
WaitList& FixedList() {
  static WaitList list;
  return list;
}
}  // namespace

WaitList& Scheduler::FrameWaits() {
  return FrameList();
}
WaitList& Scheduler::FixedWaits() {
  return FixedList();
}

void Scheduler::ResumeFrameWaits() {
  const long long frame = Time::FrameCount();
  const double now = Time::GameTimeExact();
  // Move what is due to a local list first: resuming may add new waits (for later frames) and
  // destroy frames, and neither may disturb the walk.
  WaitList ready;
  for (WaitNode* node = FrameList().head; node;) {
    WaitNode* next = node->next;
    // A game-time wait is due once the clock has reached it; the small slack absorbs the
    // rounding of a clock that adds up 1/60 s steps.
    if (node->frame < frame && (node->due < 0 || now + 1e-9 >= node->due)) ready.Add(*node);
    node = next;
  }
  ready.ResumeAll();
}

void Scheduler::ResumeFixedWaits() {
  WaitList ready;
  while (WaitNode* node = FixedList().head) ready.Add(*node);
  ready.ResumeAll();
}

void FrameAwaiter::await_suspend(std::coroutine_handle<> handle) {
  node.handle = handle;
  node.frame = Time::FrameCount();
  // A wait arrives as a float: 0.3 is 0.30000001, which would miss the frame that reaches 0.3 on a
  // clock of 1/60 s steps. Taking one float step off the length lets a wait of whole frames end
  // on its frame.
  node.due = seconds < 0 ? -1.0 : Time::GameTimeExact() + seconds * (1.0 - 1.0 / (1 << 23));
  Scheduler::FrameWaits().Add(node);
}

void FixedStepAwaiter::await_suspend(std::coroutine_handle<> handle) {
  node.handle = handle;
  Scheduler::FixedWaits().Add(node);
}

}  // namespace task_detail

Task<> WhenAll(std::vector<Task<>> tasks) {
  std::exception_ptr firstError;
  for (auto& task : tasks) {
    try {
      co_await task;
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
}

void DestroyAllSuspendedFrames() {
  using task_detail::FrameRegistry;
  // Destroying a frame removes it from the registry (and may not touch any other frame).
  while (FrameRegistry::Entry* entry = FrameRegistry::Head()) entry->handle.destroy();
}

void DestroyFramesOwnedBy(const void* owner) {
  using task_detail::FrameRegistry;
  bool again = true;
  while (again) {
    again = false;
    for (FrameRegistry::Entry* e = FrameRegistry::Head(); e; e = e->next) {
      if (e->owner == owner) {
        e->handle.destroy();
        again = true;
        break;
      }
    }
  }
}

int LiveFrameCount() {
  int n = 0;
  for (auto* e = task_detail::FrameRegistry::Head(); e; e = e->next) ++n;
  return n;
}

}  // namespace dt
