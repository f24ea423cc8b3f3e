// Functions the page's tests call from JavaScript: the game clock, and where a named object
// (an input-script PATH) is on the page.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "app/GameTypes.h"
#include "app/ObjectPath.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "web/WebFrontEnd.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE double dicetrail_game_time() {
  return dt::Time::GameTimeExact();
}

// "X Y" in the canvas's CSS pixels of the named object's position when it is shown, else "".
EMSCRIPTEN_KEEPALIVE const char* dicetrail_page_point(const char* path) {
  static std::string result;
  result.clear();
  dt::Engine* engine = dt::Engine::Current();
  dt::WebFrontEnd* front = dt::WebFrontEnd::Current();
  if (!engine || !front || !engine->ActiveScene()) return result.c_str();
  std::string why;
  dt::GameObject* object = dt::FindObjectByPath(*engine->ActiveScene(), dt::AllTypes(), path, &why);
  if (!object || !object->ActiveInHierarchy()) return result.c_str();
  const glm::vec3 p = object->transform().Position();
  const glm::vec2 page = front->ToPage({p.x, p.y});
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f %.2f", page.x, page.y);
  result = buffer;
  return result.c_str();
}
}
