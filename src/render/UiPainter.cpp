#include "render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/DeveloperMode.h"
#include "platform/DeveloperOnly.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Motion.h"
#include "platform/ParticleSystem.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "render/SceneSnapshot.h"
#include "render/SpriteIcons.h"

namespace dt {
namespace {
constexpr float kButtonLip = 7.0f;
constexpr float kShakeSeconds = 0.4f;
constexpr float kRefusalHintSeconds = 1.4f;
constexpr float kUnavailableFade = 0.6f;
// Labels on an unavailable button: dark ink that stays readable on its light grey face.
constexpr glm::vec3 kUnavailableInk{0.27f, 0.29f, 0.34f};
// A card swells in over this long and shrinks away over the shorter time.
constexpr float kCardIn = 0.24f;
constexpr float kCardOut = 0.15f;
// A new scene comes out of the interface's navy over this long.
constexpr float kSceneFade = 0.3f;
constexpr glm::vec3 kSceneNavy{0.08f, 0.1f, 0.24f};

// Overshoots a little past 1 and settles: a card pops into place.
float EaseOutBack(float t) {
  const float c = 1.7f, u = t - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}

glm::vec4 ConfettiColour(std::size_t piece, float alpha) {
  static constexpr glm::vec3 kPalette[] = {
      {1, 0.85f, 0.2f}, {1, 0.4f, 0.6f},  {0.35f, 0.75f, 1}, {0.45f, 0.9f, 0.35f},
      {0.7f, 0.45f, 1}, {1, 0.55f, 0.2f}, {1, 1, 1}};
  constexpr std::size_t kColours = sizeof(kPalette) / sizeof(kPalette[0]);
  return glm::vec4(kPalette[(piece * 5 + piece / 7) % kColours], alpha);
}

// Shade scales toward black and Lighten moves toward white, both leaving alpha alone: Lighten by
// 0.14 turns 0.5 into 0.57.
glm::vec4 Shade(glm::vec4 c, float f) {
  return {c.x * f, c.y * f, c.z * f, c.w};
}
glm::vec4 Lighten(glm::vec4 c, float f) {
  return {c.x + (1 - c.x) * f, c.y + (1 - c.y) * f, c.z + (1 - c.z) * f, c.w};
}
glm::vec4 Faded(glm::vec4 c, float fade) {
  return {c.x, c.y, c.z, c.w * fade};
}

struct Rect {
  glm::vec2 centre, size;
};
// The widget's rectangle comes as two opposite corners. Taking the absolute difference keeps the
// size positive when a mirrored widget swaps them.
Rect RectOf(const Widget& widget, glm::vec2 offset) {
  glm::vec4 r = widget.ScreenRect();
  return {glm::vec2(r.x + r.z, r.y + r.w) * 0.5f + offset,
          glm::abs(glm::vec2(r.z - r.x, r.w - r.y))};
}

// Packs the lower left corner into xy and the upper right corner into zw.
glm::vec4 BoxOf(const Rect& r) {
  return {r.centre - r.size * 0.5f, r.centre + r.size * 0.5f};
}

// Panels get rounded corners, except those that span the whole window's width (backdrops).
float PanelRadius(glm::vec2 size) {
  const glm::vec4 window = Screen::Bounds();
  if (size.x >= window.z - window.x - 1) return 0;
  return std::min(std::min(size.x, size.y) * 0.18f, 26.0f);
}
}  // namespace

float ScreenAngle(const GameObject& object) {
  glm::vec3 right = object.transform().Rotation() * glm::vec3(1, 0, 0);
  // The object's x axis points straight along the view here, so it has no direction on the screen
  // to measure.
  if (std::abs(right.x) < 1e-6f && std::abs(right.y) < 1e-6f) return 0;
  float angle = std::atan2(right.y, right.x);
  // Tiny angles become exactly 0 because callers compare with 0 to decide on pixel snapping and
  // solid boxes.
  return std::abs(angle) < 1e-4f ? 0.0f : angle;
}

void UiPainter::Paint(const SceneSnapshot& snapshot, const UiFrame& frame, UiBatch& batch) {
  batch_ = &batch;
  frame_ = frame;
  fields_.clear();
  hints_.clear();
  solidBoxes_.clear();
  coversWindow_ = false;
  now_ = Time::UnscaledTime();
  // Every canvas drawn last frame is gone: a new scene. Its cards are simply there, and the
  // whole picture comes out of navy (never a frame of an empty world).
  bool sceneGone = drewCanvas_;
  for (const Ref<GameObject>& marker : sceneMarkers_) sceneGone = sceneGone && !marker;
  if (sceneGone && !snapshot.canvases.empty()) {
    sceneStart_ = true;
    sceneShownAt_ = now_;
    cards_.clear();
  }
  for (std::size_t i = 0; i < sceneMarkers_.size(); ++i)
    sceneMarkers_[i] =
        i < snapshot.canvases.size() ? const_cast<GameObject*>(snapshot.canvases[i].root) : nullptr;
  drewCanvas_ = drewCanvas_ || !snapshot.canvases.empty();
  for (Card& card : cards_) card.painted = false;
  for (const CanvasItem& item : snapshot.canvases) PaintObject(*item.root, Look{});
  PaintClosingCards();
  sceneStart_ = false;
  for (const RefusalHint& hint : hints_) PaintRefusalHint(hint);
  const float sinceScene = now_ - sceneShownAt_;
  if (sceneShownAt_ >= 0 && sinceScene >= 0 && sinceScene < kSceneFade) {
    const glm::vec4 window = Screen::Bounds();
    const float k = 1 - sinceScene / kSceneFade;
    batch.RoundRect({(window.x + window.z) * 0.5f, (window.y + window.w) * 0.5f},
                    {window.z - window.x + 2, window.w - window.y + 2}, 0,
                    glm::vec4(kSceneNavy, k * k));
  }
}

namespace {
// A picture that makes a card: dialog panels, cards and bands, big and solid; backdrops that dim
// the world count too, but a solid one over the whole window is a screen of its own, there at
// once. wide: as wide as the window.
bool IsCardPanel(const Image* image, bool& wide) {
  if (!image || !image->Enabled() || !SpriteIcons::IsPlain(image->GetSprite())) return false;
  const glm::vec4 r = image->ScreenRect();
  const glm::vec2 size = glm::abs(glm::vec2(r.z - r.x, r.w - r.y));
  if (std::min(size.x, size.y) <= 150 || image->Color().w < 0.3f) return false;
  const glm::vec4 window = Screen::Bounds();
  wide = size.x >= window.z - window.x - 1;
  return !(wide && size.y >= window.w - window.y - 1 && image->Color().w >= 1);
}

// The panel a card swells about: the object's own picture, or for a modal dialog (a canvas whose
// children are a backdrop dimming the window, then a panel) that panel: the dialog's other
// children (title, prize, buttons) are laid out on it, and all of them come and go together.
const GameObject* CardPanel(const GameObject& object, bool& wide) {
  if (IsCardPanel(object.GetComponent<Image>(), wide)) return &object;
  if (!object.GetComponent<Canvas>()) return nullptr;
  bool dimmed = false;
  for (const Transform* child : object.transform().Children()) {
    const GameObject& panel = child->gameObject();
    if (!panel.ActiveSelf() || !IsCardPanel(panel.GetComponent<Image>(), wide)) continue;
    if (wide)
      dimmed = true;
    else
      return dimmed ? &panel : nullptr;
  }
  return nullptr;
}
}  // namespace

bool UiPainter::CardLook(const GameObject& object, const Look& look, float& scale, float& fade,
                         const GameObject*& panel) {
  scale = fade = 1;
  panel = nullptr;
  if (look.inCard) return false;
  bool wide = false;
  panel = CardPanel(object, wide);
  if (!panel) return false;
  Card* card = nullptr;
  for (Card& c : cards_)
    if (c.key == &object && c.object.Get() == &object) card = &c;
  if (!card) {
    cards_.push_back(
        {const_cast<GameObject*>(&object), &object, sceneStart_ ? -1e9f : now_, -1, false});
    card = &cards_.back();
  }
  if (look.closing) {
    const float k = std::clamp((now_ - card->closedAt) / kCardOut, 0.0f, 1.0f);
    scale = 1 - 0.1f * k;
    fade = 1 - k;
    return true;
  }
  if (card->closedAt >= 0) {  // shown again
    card->shownAt = now_;
    card->closedAt = -1;
  }
  card->painted = true;
  const float k = std::clamp((now_ - card->shownAt) / kCardIn, 0.0f, 1.0f);
  if (k >= 1) return true;
  // Panels as wide as the window only fade; the others pop from smaller, overshoot and settle,
  // solid almost at once so the scene never shows through a card.
  scale = wide ? 1.0f : 0.7f + 0.3f * EaseOutBack(k);
  fade = std::min(1.0f, k / (wide ? 0.6f : 0.25f));
  return true;
}

void UiPainter::PaintClosingCards() {
  for (std::size_t i = 0; i < cards_.size();) {
    Card& card = cards_[i];
    const GameObject* object = card.object.Get();
    if (!card.painted && card.closedAt < 0) card.closedAt = now_;
    const bool gone = !object || (card.closedAt >= 0 && now_ - card.closedAt >= kCardOut);
    if (gone) {
      cards_[i] = cards_.back();
      cards_.pop_back();
      continue;
    }
    // A card still in the picture, or one inside a hidden dialog: nothing to fade out.
    const Transform* parent = object->transform().Parent();
    if (!card.painted && object->ActiveSelf() == false &&
        (!parent || parent->gameObject().ActiveInHierarchy())) {
      Look look;
      look.closing = true;
      PaintObject(*object, look);
    }
    ++i;
  }
}

void UiPainter::PaintObject(const GameObject& object, Look look) {
  const bool root = look.closing && !look.inCard;
  if (look.closing ? !root && !object.ActiveSelf() : !object.ActiveInHierarchy()) return;
  if (!DeveloperMode::Shown() && object.GetComponent<DeveloperOnly>()) return;
  float cardScale = 1, cardFade = 1;
  const GameObject* panel = nullptr;
  const bool card = (!look.closing || root) && CardLook(object, look, cardScale, cardFade, panel);
  if (card) {
    look.inCard = true;
    look.fade *= cardFade;
    if (look.fade <= 0.003f) return;
  }
  const std::size_t firstVertex = batch_->Vertices().size();
  glm::vec2 offset = look.offset;
  const float fade = look.fade;
  const bool unavailable = look.unavailable;
  UiBatch& batch = *batch_;
  const Button* button = nullptr;
  const Image* image = nullptr;
  const InputField* field = nullptr;
  const Text* text = nullptr;
  const ParticleSystem* particles = nullptr;
  for (const auto& component : object.Components()) {
    const Component* c = component.get();
    if (!c->Enabled()) continue;
    if (auto* b = dynamic_cast<const Button*>(c))
      button = b;
    else if (auto* i = dynamic_cast<const Image*>(c))
      image = i;
    else if (auto* f = dynamic_cast<const InputField*>(c))
      field = f;
    else if (auto* t = dynamic_cast<const Text*>(c))
      text = t;
    else if (auto* p = dynamic_cast<const ParticleSystem*>(c))
      particles = p;
  }

  glm::vec2 childOffset = offset;
  float childFade = fade;
  bool childUnavailable = unavailable;
  if (button) {
    // A press on a button that looks unavailable shakes it (and its label) sideways while its
    // face flashes red.
    const float refused = Time::UnscaledTime() - button->RefusedAt();
    if (!look.closing && button->RefusedAt() >= 0 && refused >= 0 &&
        refused < kRefusalHintSeconds && !button->RefusalHint().empty()) {
      const Rect r = RectOf(*button, offset);
      hints_.push_back({{r.centre, r.size}, &button->RefusalHint(), refused});
    }
    float flash = 0;
    if (button->RefusedAt() >= 0 && refused >= 0 && refused < kShakeSeconds) {
      const float left = 1 - refused / kShakeSeconds;
      if (!Motion::Reduced()) offset.x += 14 * left * std::sin(refused * 55);
      childOffset = offset;
      flash = left;
    }
    PaintButton(*button, offset, fade, flash);
    if (!look.closing && button->Color().w * fade >= 0.9f)
      solidBoxes_.push_back(BoxOf(RectOf(*button, offset)));
    // The label and icon sink with a pressed button; on a disabled one the icons fade and the
    // labels turn to dark ink.
    if (button == frame_.pressed) childOffset.y -= kButtonLip * 0.6f;
    if (!button->Interactable() || button->LooksUnavailable()) childUnavailable = true;
  }
  const float angle = ScreenAngle(object);
  if (image) {
    Rect r = RectOf(*image, childOffset);
    glm::vec4 color = Faded(image->Color(), childFade * (childUnavailable ? kUnavailableFade : 1));
    if (!look.closing && color.w >= 0.9f && angle == 0) solidBoxes_.push_back(BoxOf(r));
    const Sprite& sprite = image->GetSprite();
    if (SpriteIcons::IsPlain(sprite)) {
      float radius = PanelRadius(r.size);
      const glm::vec4 window = Screen::Bounds();
      if (!look.closing && color.w >= 1.0f && angle == 0 &&
          r.centre.x - r.size.x * 0.5f <= window.x + 0.5f &&
          r.centre.x + r.size.x * 0.5f >= window.z - 0.5f &&
          r.centre.y - r.size.y * 0.5f <= window.y + 0.5f &&
          r.centre.y + r.size.y * 0.5f >= window.w - 0.5f)
        coversWindow_ = true;
      // Big opaque panels (dialogs) float on a soft shadow.
      if (color.w > 0.9f && radius > 0 && std::min(r.size.x, r.size.y) > 150)
        batch.Shadow(r.centre + glm::vec2(0, -8), r.size, radius, 14,
                     {0, 0, 0.1f, 0.28f * color.w});
      batch.RoundRect(r.centre, r.size, radius, color, Shade(color, 0.93f), angle);
    } else if (!SpriteIcons::Draw(batch, text_, sprite, r.centre, r.size, color, angle)) {
      // An unknown picture: a labelled tile so it is still visible and recognisable.
      batch.RoundRect(r.centre, r.size, PanelRadius(r.size), color, Shade(color, 0.85f), angle);
      float lum = 0.3f * color.x + 0.59f * color.y + 0.11f * color.z;
      glm::vec4 ink =
          lum > 0.55f ? glm::vec4(0.15f, 0.15f, 0.2f, color.w) : glm::vec4(1, 1, 1, color.w);
      float size = std::clamp(
          std::min(r.size.y * 0.3f,
                   r.size.x * 0.9f / std::max<float>(1, static_cast<float>(sprite.size()) * 0.6f)),
          8.0f, 40.0f);
      text_.Draw(batch, sprite, r.centre, size, ink, r.size * 0.9f, TextAlign::Center, angle);
    }
  }
  if (field) {
    PaintInputField(*field, childOffset, childFade);
    if (look.closing) fields_.pop_back();  // a closed card's field takes no typing
  }
  if (text) {
    Rect r = RectOf(*text, childOffset);
    float size = text->_fontSize * std::abs(object.transform().LossyScale().y);
    glm::vec4 ink = Faded(text->Color(), childFade);
    if (childUnavailable) ink = glm::vec4(kUnavailableInk, ink.w);
    text_.Draw(batch, text->GetText(), r.centre, size, ink, r.size, TextAlign::Center, angle,
               childUnavailable ? 0.0f : text->_outline);
  }
  if (particles && particles->IsPlaying()) {
    // Screen-space bursts: one unit of the effect's speed and size is 100 reference pixels.
    ParticleSettings s = SettingsOf(*particles);
    s.speed *= 100;
    s.size *= 100;
    s.gravity *= 100;
    s.area *= 100;
    sprites_.clear();
    glm::vec3 origin = object.transform().Position() + glm::vec3(childOffset, 0);
    EmitParticles(s, origin, particles->Age(), ParticleSeed(object.Name(), particles->PlayCount()),
                  sprites_);
    const bool shower = s.area.x > 0 || s.area.y > 0;
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
      const ParticleSprite& p = sprites_[i];
      // Confetti on the interface is every colour: each piece takes one from the party palette
      // (its effect's own colour among them), keeping the effect's fade.
      const glm::vec4 paper = i % 3 == 0 ? p.color : ConfettiColour(i, p.color.w);
      const glm::vec4 c = Faded(paper, childFade);
      if (shower) {
        // A shower falls as paper strips that tumble as they go down.
        const float spin = p.position.x * 0.013f + p.position.y * 0.021f;
        batch.RoundRect(glm::vec2(p.position), glm::vec2(p.size * 2.2f, p.size * 1.2f),
                        p.size * 0.25f, c, Shade(c, 0.8f), spin);
      } else {
        batch.RoundRect(glm::vec2(p.position), glm::vec2(p.size * 2), p.size, c, c, 0, 0,
                        p.size * 0.5f);
      }
    }
  }

  Look childLook = look;
  childLook.offset = childOffset;
  childLook.fade = childFade;
  childLook.unavailable = childUnavailable;
  // A dialog's backdrop, painted before its panel, fades with it but does not swell.
  std::size_t swellFrom = panel == &object ? firstVertex : batch_->Vertices().size();
  for (const Transform* child : object.transform().Children()) {
    const GameObject& next = child->gameObject();
    if (next.GetComponent<Canvas>()) continue;  // a nested canvas is drawn in its own turn
    if (&next == panel) swellFrom = batch_->Vertices().size();
    PaintObject(next, childLook);
  }
  if (card && cardScale != 1) {
    const glm::vec4 r = panel->GetComponent<Image>()->ScreenRect();
    batch_->ScaleFrom(swellFrom, glm::vec2(r.x + r.z, r.y + r.w) * 0.5f + look.offset, cardScale);
  }
}

void UiPainter::PaintRefusalHint(const RefusalHint& hint) {
  constexpr float kFontSize = 22, kFadeIn = 0.12f, kFadeOut = 0.35f, kPointer = 9;
  // The smaller of two ramps wins: opacity is 0.5 at 0.06 s, full from 0.12 s to 1.05 s, and 0.5
  // again at 1.225 s.
  const float fade = std::clamp(
      std::min(hint.age / kFadeIn, (kRefusalHintSeconds - hint.age) / kFadeOut), 0.0f, 1.0f);
  // It comes out of the button's top edge and floats up a little.
  const float rise = 14 * std::min(hint.age / 0.3f, 1.0f);
  // Measured at the font size drawn below, plus 18 units of padding at each end.
  const glm::vec2 size(text_.Width(*batch_, *hint.text, kFontSize) + 36, 44);
  const glm::vec2 buttonTop = hint.button.centre + glm::vec2(0, hint.button.size.y * 0.5f);
  // The pointer's tip starts 11 units below the button's top edge and ends 3 units above it once
  // rise reaches 14.
  glm::vec2 centre = buttonTop + glm::vec2(0, size.y * 0.5f + kPointer - 12 + rise);
  // A bubble wider than its button stays over the button's outer edge, where the button's
  // dialog ends, and spills toward the middle of the screen instead; and inside the window.
  const glm::vec4 window = Screen::Bounds();
  const float middle = (window.x + window.z) * 0.5f;
  const float left = hint.button.centre.x - hint.button.size.x * 0.5f;
  const float right = hint.button.centre.x + hint.button.size.x * 0.5f;
  // Only a bubble wider than its button is moved. With the button's right edge at 850 and a bubble
  // 300 wide, the centre goes no further right than 700. Buttons within a unit of the middle keep
  // theirs centred.
  if (hint.button.centre.x > middle + 1) centre.x = std::min(centre.x, right - size.x * 0.5f);
  if (hint.button.centre.x < middle - 1) centre.x = std::max(centre.x, left + size.x * 0.5f);
  // Comes after the alignment to the button, so the 8 unit window margin has the last word.
  centre.x = std::clamp(centre.x, window.x + size.x * 0.5f + 8, window.z - size.x * 0.5f - 8);
  const glm::vec4 bubble(0.1f, 0.12f, 0.24f, 0.92f * fade);
  batch_->Shadow(centre + glm::vec2(0, -3), size, size.y * 0.5f, 8, {0, 0, 0.1f, 0.25f * fade});
  batch_->RoundRect(centre, size, size.y * 0.5f, bubble, bubble);
  // The pointer under the bubble, toward the button's middle.
  const float tipX = std::clamp(hint.button.centre.x, centre.x - size.x * 0.5f + size.y * 0.5f,
                                centre.x + size.x * 0.5f - size.y * 0.5f);
  // One unit inside the bubble, so no gap shows between the two shapes.
  const float base = centre.y - size.y * 0.5f + 1;
  batch_->Triangle({tipX - kPointer, base}, {tipX + kPointer, base}, {tipX, base - kPointer},
                   bubble);
  text_.Draw(*batch_, *hint.text, centre, kFontSize, {1, 1, 1, fade}, glm::vec2(0));
}

// Layers go from bottom to top: shadow, lip, face, gloss and, for round buttons, the rim. The
// batch draws in the order of the calls, so they must stay in this order.
void UiPainter::PaintButton(const Button& button, glm::vec2 offset, float fade, float flash) {
  UiBatch& batch = *batch_;
  Rect r = RectOf(button, offset);
  glm::vec4 c = Faded(button.Color(), fade);
  if (c.w <= 0) return;
  if (!button.Interactable() || button.LooksUnavailable()) {
    // Unavailable: a flat grey that no longer reads as the button's colour.
    float grey = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
    // The grey target runs from 0.3 for black to 0.85 for white, which keeps some of the original
    // brightness.
    c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(grey * 0.55f + 0.3f), 0.95f), c.w * 0.9f);
  }
  // Done after the greying, otherwise the red would be washed out on an unavailable button.
  if (flash > 0) c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(0.92f, 0.2f, 0.2f), flash), c.w);
  const bool pressed = &button == frame_.pressed;
  const float radius =
      button._round ? std::min(r.size.x, r.size.y) * 0.5f : std::min(r.size.y * 0.32f, 30.0f);
  // Equals the 4.2 units PaintObject lowers the label by; change both together or the label slides
  // on the face.
  const float sink = pressed ? kButtonLip * 0.6f : 0;
  const float angle = ScreenAngle(button.gameObject());
  // The face sits on a darker lip; pressing pushes it down onto the lip.
  batch.Shadow(r.centre + glm::vec2(0, -kButtonLip - 3), r.size, radius, 8,
               {0, 0, 0.1f, 0.22f * c.w});
  batch.RoundRect(r.centre + glm::vec2(0, -kButtonLip), r.size, radius, Shade(c, 0.68f), angle);
  glm::vec2 face = r.centre + glm::vec2(0, -sink);
  glm::vec4 top = pressed ? Shade(c, 0.92f) : Lighten(c, 0.14f);
  glm::vec4 bottom = pressed ? Shade(c, 0.85f) : c;
  batch.RoundRect(face, r.size, radius, top, bottom, angle);
  // Each end is cut by the corner radius but by no more than a quarter of the width, so the gloss
  // keeps at least half of it. A round 100 unit button gets a strip 50 wide.
  glm::vec2 gloss(r.size.x - 2 * std::min(radius, r.size.x * 0.25f), r.size.y * 0.28f);
  batch.RoundRect(face + glm::vec2(0, r.size.y * 0.26f), gloss, gloss.y * 0.5f,
                  {1, 1, 1, 0.22f * c.w}, {1, 1, 1, 0.05f * c.w}, angle);
  // Round buttons sit free over busy scenery: a white rim sets them off.
  if (button._round)
    batch.RoundRect(face, r.size, radius, {1, 1, 1, 0.95f * c.w}, {1, 1, 1, 0.8f * c.w}, angle,
                    std::clamp(r.size.y * 0.05f, 2.0f, 5.0f));
}

void UiPainter::PaintInputField(const InputField& field, glm::vec2 offset, float fade) {
  UiBatch& batch = *batch_;
  Rect r = RectOf(field, offset);
  // Records the fields painted in this frame, in painting order.
  fields_.push_back(&field);
  const bool focused = &field == frame_.focused;
  glm::vec4 bg = Faded(field.Color(), fade);
  const float radius = std::min(r.size.y * 0.25f, 18.0f);
  batch.RoundRect(r.centre, r.size, radius, Shade(bg, 0.96f), bg);
  glm::vec4 border =
      focused ? glm::vec4(0.2f, 0.55f, 1.0f, fade) : glm::vec4(0.55f, 0.58f, 0.65f, fade);
  // A ring over the fill; focus makes it blue and thicker.
  batch.RoundRect(r.centre, r.size, radius, border, border, 0, focused ? 3.5f : 2.0f);

  const float pad = std::min(16.0f, r.size.x * 0.08f);
  const float size = std::clamp(r.size.y * 0.48f, 12.0f, 64.0f);
  const bool empty = field.GetText().empty();
  const std::string& shown = empty ? field._placeholder : field.GetText();
  glm::vec4 ink =
      empty ? glm::vec4(0.55f, 0.57f, 0.62f, fade) : glm::vec4(0.1f, 0.11f, 0.16f, fade);
  glm::vec2 box(r.size.x - 2 * pad, r.size.y);
  float width = text_.Draw(batch, shown, r.centre, size, ink, box, TextAlign::Left);
  // The caret shows for the first 0.55 of every second.
  if (focused && std::fmod(frame_.seconds, 1.0) < 0.55) {
    // Left-aligned text starts at the box's left edge, so its width leads to the caret. For an
    // empty field width belongs to the placeholder, and the caret stays at the start.
    float x = r.centre.x - box.x * 0.5f + (empty ? 0 : width) + 3;
    batch.RoundRect({x, r.centre.y}, {3, size * 1.05f}, 1.5f, {0.2f, 0.55f, 1.0f, fade});
  }
}

}  // namespace dt
