#pragma once
// Base of everything that lives in a scene (objects and components): a lifetime token that
// Ref<T> watches, so a reference can tell when its target has been destroyed.

#include <memory>

namespace dt {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  const std::shared_ptr<const char>& Life() const { return life_; }

 private:
  std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

}  // namespace dt

namespace dt {
inline const std::shared_ptr<const char>& LifeOf(const Object& object) {
  return object.Life();
}
}  // namespace dt
