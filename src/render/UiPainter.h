#pragma once
// Paints the screen-space user interface of a frame into a UiBatch: every canvas in draw order,
// and under it images (plain panels or sprite pictures), buttons with a raised look that sinks
// while pressed and fades when not interactable, input fields with a caret when focused, texts
// and particle bursts, each in hierarchy order so later objects lie on top. Cards (dialog panels,
// screens, the picker) ease in with a swell and a fade when they appear, and out when they go;
// only the picture moves, so buttons take input exactly as the game lets them. A new scene
// fades in from the interface's navy.

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/Ref.h"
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
  // How an object's subtree is painted: shifted, faded, on an unavailable button, inside a card
  // that eases (no card inside it eases again), or as a closed card fading out (its objects are
  // inactive, and it is only painted, never reported as drawn).
  struct Look {
    glm::vec2 offset{0};
    float fade = 1;
    bool unavailable = false;
    bool inCard = false;
    bool closing = false;
  };
  void PaintObject(const GameObject& object, Look look);
  // A card's swell and fade now (1, 1 when it is at rest) and the panel it swells about; false
  // when it is not a card.
  bool CardLook(const GameObject& object, const Look& look, float& scale, float& fade,
                const GameObject*& panel);
  void PaintClosingCards();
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

  // The cards painted lately: when each was shown, and when it closed (-1 while shown).
  struct Card {
    Ref<GameObject> object;
    const GameObject* key = nullptr;
    float shownAt = 0, closedAt = -1;
    bool painted = false;
  };
  std::vector<Card> cards_;
  float now_ = 0;
  bool sceneStart_ = true;  // cards already there on a scene's first frame do not ease in
  // Canvases of the scene drawn last; all gone when the scene changed.
  std::array<Ref<GameObject>, 4> sceneMarkers_;
  bool drewCanvas_ = false;
  float sceneShownAt_ = -1;  // when a scene replaced another (-1: the first scene)
};

// Turning of a screen-space widget about the screen's z axis, radians counter-clockwise.
[[nodiscard]] float ScreenAngle(const GameObject& object);

}  // namespace dt
