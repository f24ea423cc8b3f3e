#pragma once
// Stepped routines: coroutines owned by a component and resumed by the frame loop once per
// frame (or once per physics step). They wait with co_await on NextFrame(), WaitSeconds(s)
// (game time), NextFixedStep() or another task/routine, and `co_yield value` records a value
// and waits a frame. Started through Component::RunRoutine, a routine runs at once to its first
// wait; the task it returns completes with the last yielded value when the routine ends.
//
// WARNING: g++ 12 destroys a lambda written inside a co_await expression twice (its captures
// too). Make the routine or task in a statement of its own and co_await the named result.

#include <coroutine>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/Task.h"

namespace dt {

class Component;

namespace task_detail {

// The frame loop's lists of waiting coroutines.
class Scheduler {
 public:
  static WaitList& FrameWaits();
  static WaitList& FixedWaits();
  // Resumes the frame and game-time waits that were registered before this frame and are due.
  static void ResumeFrameWaits();
  static void ResumeFixedWaits();
};

struct FrameAwaiter {
  double seconds = -1;  // < 0: next frame
  WaitNode node;
  // A wait of zero (or less) game seconds does not wait at all.
  bool await_ready() const noexcept { return seconds >= 0 && seconds <= 0; }
  void await_suspend(std::coroutine_handle<> handle);
  void await_resume() const noexcept {}
};

struct FixedStepAwaiter {
  WaitNode node;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle);
  void await_resume() const noexcept {}
};

}  // namespace task_detail

// Waits until the next frame's routine pass.
inline task_detail::FrameAwaiter NextFrame() {
  return {};
}
// Waits this many seconds of game time; zero or less returns at once.
inline task_detail::FrameAwaiter WaitSeconds(float seconds) {
  return {seconds > 0 ? static_cast<double>(seconds) : 0.0, {}};
}
// Waits until just after the next physics step.
inline task_detail::FixedStepAwaiter NextFixedStep() {
  return {};
}

// The task of a routine that yields nothing is a Task<void>.
template <class Y>
using RoutineResult = std::conditional_t<std::is_same_v<Y, Unit>, void, Y>;

template <class Y = Unit>
class [[nodiscard]] Routine {
 public:
  using Result = RoutineResult<Y>;
  struct promise_type {
    task_detail::State<Result>* state = new task_detail::State<Result>();
    task_detail::FrameRegistry::Entry registration;
    std::optional<Y> last;
    std::exception_ptr error;

    static void* operator new(std::size_t size) { return task_detail::FramePool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
      task_detail::FramePool::Free(block, size);
    }
    promise_type() {
      state->AddRef();
      registration.handle = std::coroutine_handle<promise_type>::from_promise(*this);
    }
    ~promise_type() {
      task_detail::FrameRegistry::Remove(registration);
      state->Release();
    }
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    template <class V>
    task_detail::FrameAwaiter yield_value(V&& value) {
      last.emplace(std::forward<V>(value));
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> handle) noexcept {
        promise_type& p = handle.promise();
        auto* s = p.state;
        s->AddRef();
        std::exception_ptr error = std::move(p.error);
        std::optional<Y> last = std::move(p.last);
        handle.destroy();
        if (error) {
          s->Fail(std::move(error));
        } else {
          s->Succeed(last ? std::move(*last) : Y{});
        }
        s->Release();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();  // never started
  }

  // Registers the routine with its owner and runs it to its first wait.
  Task<Result> Start(const Component* owner) && {
    auto handle = std::exchange(handle_, {});
    promise_type& p = handle.promise();
    Task<Result> task(p.state);
    p.registration.owner = owner;
    task_detail::FrameRegistry::Add(p.registration);
    handle.resume();
    return task;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace dt
