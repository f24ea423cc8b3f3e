#pragma once
// Paints the screen-space user interface of a frame into a UiBatch: every canvas in draw order,
// and under it images (plain panels or sprite pictures), buttons with a raised look that sinks
// while pressed and fades when not interactable, input fields with a caret when focused, texts
// and particle bursts, each in hierarchy order so later objects lie on top.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "render/ParticleBurst.h"
#include "render/TextPainter.h"
#include "render/UiBatch.h"

namespace dt {

class Button;
class GameObject;
class InputField;
class SceneSnapshot;

struct UiFrame {
  const Button* pressed = nullptr;      // the button held down under the pointer, if any
  const InputField* focused = nullptr;  // the field typed into, if any
  double seconds = 0;                   // real time, for the caret's blink
};

class UiPainter {
 public:
  explicit UiPainter(TextPainter& text) : text_(text) {}

  void Paint(const SceneSnapshot& snapshot, const UiFrame& frame, UiBatch& batch);
  // The input fields drawn this frame, the topmost last.
  const std::vector<const InputField*>& InputFields() const { return fields_; }
  // Whether an opaque backdrop painted this frame covers the whole window: nothing of the 3D
  // views would show, so they need not be drawn.
  [[nodiscard]] bool CoversWindow() const { return coversWindow_; }
  // The boxes of the solid buttons and pictures painted this frame (min x, min y, max x, max y
  // in reference units): what the interface hides of the world below it.
  const std::vector<glm::vec4>& SolidBoxes() const { return solidBoxes_; }

 private:
  // unavailable: the object lies on a button that cannot be pressed (or looks so).
  void PaintObject(const GameObject& object, glm::vec2 offset, float fade, bool unavailable);
  // flash (0 to 1) turns the face red: a refused press.
  void PaintButton(const Button& button, glm::vec2 offset, float fade, float flash);
  void PaintInputField(const InputField& field, glm::vec2 offset, float fade);
  // A refused button's hint: a dark bubble over everything else, rising and fading out.
  struct RefusalHint {
    struct {
      glm::vec2 centre, size;
    } button;
    const std::string* text;
    float age;  // seconds since the refused press
  };
  void PaintRefusalHint(const RefusalHint& hint);

  TextPainter& text_;
  UiBatch* batch_ = nullptr;
  UiFrame frame_;
  std::vector<const InputField*> fields_;
  bool coversWindow_ = false;
  std::vector<ParticleSprite> sprites_;
  std::vector<RefusalHint> hints_;
  std::vector<glm::vec4> solidBoxes_;
};

// Turning of a screen-space widget about the screen's z axis, radians counter-clockwise.
[[nodiscard]] float ScreenAngle(const GameObject& object);

}  // namespace dt
