#pragma once
// What a component learns when its object's body starts touching another body.

namespace dt {

class GameObject;

struct Collision {
  GameObject* other = nullptr;  // the object whose body was touched
};

}  // namespace dt
