#pragma once
// Awaitable tasks on the main thread, as C++20 coroutines.
//
// A Task is eager: calling a Task-returning coroutine runs it synchronously up to its first
// suspension, so an already finished reaction yields its result with no frame passing. The
// coroutine frame owns itself and frees itself when it ends; a Task is only a counted handle on
// the shared result, so dropping a Task never stops or leaks the work. Whoever awaits a task is
// resumed synchronously, inside whatever completed it (a click handler, another task's end).
// A fault faults the task and rethrows in every awaiter; a fault in a task that is dropped
// without being awaited goes to the log's unhandled-error report. Scene replacement destroys
// every suspended frame (DestroyAllSuspendedFrames); awaiters unhook themselves on destruction.

#include <coroutine>
#include <cstddef>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace dt {

struct Unit {};

namespace task_detail {

// A suspended coroutine waiting for something; lives inside the waiting coroutine's frame and
// unlinks itself from whatever list it is on when that frame is destroyed.
struct WaitNode {
  WaitNode() = default;
  WaitNode(const WaitNode&) = delete;
  WaitNode& operator=(const WaitNode&) = delete;
  ~WaitNode() { Unlink(); }

  void LinkBack(WaitNode*& head, WaitNode*& tail) {
    Unlink();
    prev = tail;
    next = nullptr;
    (tail ? tail->next : head) = this;
    tail = this;
    headRef = &head;
    tailRef = &tail;
  }
  void Unlink() {
    if (!headRef) return;
    (prev ? prev->next : *headRef) = next;
    (next ? next->prev : *tailRef) = prev;
    prev = next = nullptr;
    headRef = tailRef = nullptr;
  }
  bool Linked() const { return headRef != nullptr; }

  std::coroutine_handle<> handle;
  WaitNode* prev = nullptr;
  WaitNode* next = nullptr;
  WaitNode** headRef = nullptr;
  WaitNode** tailRef = nullptr;
  // Free for the owner of the list (frame number, due time...).
  double due = 0;
  long long frame = 0;
};

struct WaitList {
  WaitNode* head = nullptr;
  WaitNode* tail = nullptr;
  void Add(WaitNode& node) { node.LinkBack(head, tail); }
  bool Empty() const { return head == nullptr; }
  // Resumes every node linked now, oldest first; a node destroyed meanwhile is skipped.
  void ResumeAll() {
    while (head) {
      WaitNode* node = head;
      node->Unlink();
      node->handle.resume();
    }
  }
};

void ReportUnobservedFault(const std::exception_ptr& error);

// Coroutine frames and task results come and go with every step of a walk or a fight: blocks
// are kept on per-size free lists and reused, so a steady frame does not touch the heap.
struct FramePool {
  static void* Allocate(std::size_t size);
  static void Free(void* block, std::size_t size) noexcept;
  static void ReleaseThreadBlocks() noexcept;
};

class StateBase {
 public:
  static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    FramePool::Free(block, size);
  }
  StateBase() = default;
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;
  virtual ~StateBase() = default;

  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ > 0) return;
    if (error_ && !observed_) ReportUnobservedFault(error_);
    delete this;
  }
  bool Done() const { return done_; }
  bool Faulted() const { return error_ != nullptr; }
  void Await(WaitNode& node) { waiters_.Add(node); }
  void Fail(std::exception_ptr error) {
    if (done_) return;
    error_ = std::move(error);
    Finish();
  }
  void RethrowIfFaulted() {
    observed_ = true;
    if (error_) std::rethrow_exception(error_);
  }

 protected:
  void Finish() {
    done_ = true;
    AddRef();  // a resumed waiter may drop the last handle on this state
    waiters_.ResumeAll();
    Release();
  }

 private:
  int refs_ = 0;
  bool done_ = false;
  bool observed_ = false;
  std::exception_ptr error_;
  WaitList waiters_;
};

template <class T>
class State final : public StateBase {
 public:
  using Value = std::conditional_t<std::is_void_v<T>, Unit, T>;
  void Succeed(Value value) {
    if (Done()) return;
    value_.emplace(std::move(value));
    Finish();
  }
  const Value& Result() {
    RethrowIfFaulted();
    return *value_;
  }

 private:
  std::optional<Value> value_;
};

// Every live task and routine frame, so a scene replacement can destroy the suspended ones.
struct FrameRegistry {
  struct Entry {
    Entry* prev = nullptr;
    Entry* next = nullptr;
    std::coroutine_handle<> handle;
    const void* owner = nullptr;  // the component owning a routine; null for tasks
    bool linked = false;
  };
  static void Add(Entry& entry);
  static void Remove(Entry& entry);
  static Entry* Head();
};

}  // namespace task_detail

template <class T = void>
class Task;

namespace task_detail {

template <class T>
struct ReturnPart {
  std::optional<T> value;
  template <class V>
  void return_value(V&& v) {
    value.emplace(std::forward<V>(v));
  }
};
template <>
struct ReturnPart<void> {
  std::optional<Unit> value;
  void return_void() { value.emplace(); }
};

template <class T>
struct PromiseBase : ReturnPart<T> {
  State<T>* state;
  FrameRegistry::Entry registration;
  std::exception_ptr error;

  static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    FramePool::Free(block, size);
  }
  PromiseBase() : state(new State<T>()) { state->AddRef(); }
  ~PromiseBase() {
    FrameRegistry::Remove(registration);
    state->Release();
  }
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;
  void unhandled_exception() { error = std::current_exception(); }

  // At the end the frame frees itself first, then completes the result, so awaiters resume
  // with no dead frame left behind.
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) noexcept {
      P& promise = handle.promise();
      State<T>* state = promise.state;
      state->AddRef();
      std::exception_ptr error = std::move(promise.error);
      auto value = std::move(promise.value);
      handle.destroy();
      if (error) {
        state->Fail(std::move(error));
      } else if (value) {
        state->Succeed(std::move(*value));
      } else {
        state->Succeed(typename State<T>::Value{});
      }
      state->Release();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
};

}  // namespace task_detail

template <class T>
class [[nodiscard]] Task {
 public:
  using State = task_detail::State<T>;
  using Value = typename State::Value;

  struct promise_type : task_detail::PromiseBase<T> {
    promise_type() {
      this->registration.handle = std::coroutine_handle<promise_type>::from_promise(*this);
      task_detail::FrameRegistry::Add(this->registration);
    }
    Task get_return_object() { return Task(this->state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
  };

  Task() = default;
  explicit Task(State* state) : state_(state) {
    if (state_) state_->AddRef();
  }
  Task(const Task& other) : Task(other.state_) {}
  Task(Task&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
  Task& operator=(Task other) {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Task() {
    if (state_) state_->Release();
  }

  bool IsDone() const { return state_ && state_->Done(); }
  bool IsFaulted() const { return state_ && state_->Faulted(); }
  // The result of a finished task (rethrows its fault).
  const Value& Result() const { return state_->Result(); }
  // Lets the task run on with nobody awaiting it; a fault is reported as unhandled.
  void Detach() && { Task dropped = std::move(*this); }

  struct Awaiter {
    Task task;
    task_detail::WaitNode node;
    bool await_ready() const noexcept { return task.state_->Done(); }
    void await_suspend(std::coroutine_handle<> handle) {
      node.handle = handle;
      task.state_->Await(node);
    }
    decltype(auto) await_resume() {
      if constexpr (std::is_void_v<T>) {
        task.state_->RethrowIfFaulted();
      } else {
        return Value(task.state_->Result());
      }
    }
  };
  Awaiter operator co_await() const { return Awaiter{*this, {}}; }

 private:
  State* state_ = nullptr;
};

// Completed by code such as a click listener; its task is what the dialog returns.
template <class T = void>
class TaskCompletionSource {
 public:
  using State = task_detail::State<T>;
  TaskCompletionSource() : state_(new State()) { state_->AddRef(); }
  TaskCompletionSource(const TaskCompletionSource& other) : state_(other.state_) {
    state_->AddRef();
  }
  TaskCompletionSource& operator=(TaskCompletionSource other) {
    std::swap(state_, other.state_);
    return *this;
  }
  ~TaskCompletionSource() { state_->Release(); }

  Task<T> GetTask() const { return Task<T>(state_); }
  // Completing twice keeps the first result.
  void SetResult() requires std::is_void_v<T> { state_->Succeed(Unit{}); }
  template <class V>
  void SetResult(V&& value) requires(!std::is_void_v<T>) {
    state_->Succeed(std::forward<V>(value));
  }
  void SetException(std::exception_ptr error) { state_->Fail(std::move(error)); }
  bool IsDone() const { return state_->Done(); }

 private:
  State* state_;
};

// Waits for every task; rethrows the first fault once all have ended.
Task<> WhenAll(std::vector<Task<>> tasks);
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
  std::vector<T> results;
  results.reserve(tasks.size());
  std::exception_ptr firstError;
  for (auto& task : tasks) {
    try {
      results.push_back(co_await task);
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  }
  if (firstError) std::rethrow_exception(firstError);
  co_return results;
}

// Destroys every suspended task and routine frame (scene replacement).
void DestroyAllSuspendedFrames();
// Destroys the routine frames owned by one component.
void DestroyFramesOwnedBy(const void* owner);
int LiveFrameCount();
// Hands the blocks this thread keeps for reuse (coroutine frames, task results) back to the
// heap. Each thread keeps its own, so a helper thread that built scenes calls this before it
// ends, or they would be lost with it.
void ReleaseThreadTaskBlocks();

}  // namespace dt
