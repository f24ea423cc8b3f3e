#pragma once
// A change notification: handlers run in the order they subscribed; a handler added or removed
// while the event is being raised does not change that raise. Unsubscribe removes the handler
// equal to the one given: the same object and the same member function.

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace dt {

template <class... Args>
class Event {
 public:
  template <class C>
  void Subscribe(C* object, void (C::*method)(Args...)) {
    handlers_.push_back(
        {object, Key(method), [object, method](Args... args) { (object->*method)(args...); }});
  }
  template <class C>
  void Unsubscribe(C* object, void (C::*method)(Args...)) {
    auto key = Key(method);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if (it->object == object && it->method == key) {
        handlers_.erase(it);
        return;
      }
  }
  std::size_t HandlerCount() const { return handlers_.size(); }

  void Raise(Args... args) {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (auto& h : snapshot) h.call(args...);
  }

 private:
  using MethodKey = std::vector<unsigned char>;
  template <class M>
  static MethodKey Key(M method) {
    MethodKey key(sizeof(M));
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }
  struct Handler {
    const void* object;
    MethodKey method;
    std::function<void(Args...)> call;
  };
  std::vector<Handler> handlers_;
};

}  // namespace dt
