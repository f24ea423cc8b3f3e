#pragma once
// Keeps a screen-space widget at its place relative to an edge or corner of the window, and can
// stretch its widgets to cover the window along an axis. Positions and sizes in the level data
// are those of the 720x1280 reference screen; a window of another shape shows more of the plane
// (see Screen), and the anchor moves the object by as much as its anchor point moved. The anchor
// is a point of the screen in fractions: (0, 1) is the top left corner, (0.5, 0) the bottom
// centre, (0.5, 0.5) the centre (where nothing moves, as the extra room is shared evenly).
// A wide window shows the reference screen small, between wide margins: _wideScale > 1 grows
// the object (and all under it) there, up to that factor in a 16:9 landscape window, from none
// in a square one, keeping its distance to the anchor point in proportion. _wideShift moves it
// by that much more there (reference pixels in a 16:9 window, from none in a square one): a
// dialog grown beside the counters instead of over them.

#include <glm/glm.hpp>
#include <vector>

#include "platform/Component.h"

namespace dt {

class Widget;

class ScreenAnchor : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Moves (and stretches) the object for the current screen bounds.
  void Apply();

  static void Describe(TypeBuilder<ScreenAnchor>& type);

  glm::vec2 _anchor{0.5f, 0.5f};
  glm::vec2 _stretch{0, 0};    // 1 on an axis: the widgets grow to cover the window along it
  float _wideScale = 1;        // the object's scale in a 16:9 landscape window
  glm::vec2 _wideShift{0, 0};  // how far it moves in a 16:9 landscape window

 private:
  glm::vec3 basePosition_{0}, baseScale_{1};
  std::vector<std::pair<Widget*, glm::vec2>> baseSizes_;
  int appliedGeneration_ = -1;
  bool recorded_ = false;
};

}  // namespace dt
