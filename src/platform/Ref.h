#pragma once
// A reference to a scene object, a component or a transform that knows when its target is gone.
// Using an empty or dead reference throws MissingReferenceError: the step that uses it fails,
// which faults the task it runs in, as a missing level-data reference should.

#include <memory>
#include <stdexcept>
#include <string>

namespace dt {

class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) life_ = LifeOf(*target);
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : Ref(static_cast<T*>(other.Get())) {}

  // The target, or nullptr when it was never set or has been destroyed.
  T* Get() const { return life_.expired() ? nullptr : target_; }
  explicit operator bool() const { return Get() != nullptr; }
  T& operator*() const { return Checked(); }
  T* operator->() const { return &Checked(); }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T& Checked() const {
    T* target = Get();
    if (!target) {
      throw MissingReferenceError(target_ ? "the referenced object has been destroyed"
                                          : "a reference that was never set was used");
    }
    return *target;
  }

  T* target_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace dt
