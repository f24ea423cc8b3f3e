#pragma once
// What a screen reader says while the game runs: the page's polite live region is told what
// changed on screen (the level, the money and power counters, which dialog opened, a win or a
// loss), read from the scene a few times a second.

#include <array>
#include <string>

namespace dt {

class Scene;

class WebAnnouncer {
 public:
  // Looks at the scene every few calls; tells the page when something it follows changed.
  void Update(const Scene& scene);

 private:
  struct Followed {
    std::string shown;  // what was last announced for it ("" while not on screen)
  };
  int frames_ = 0;
  int sceneIndex_ = -1;
  std::array<Followed, 14> followed_{};
};

}  // namespace dt
