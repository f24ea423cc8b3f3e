// Showing, wearing and offering the figure's body and hair looks.
#include "board/CharacterView.h"

#include <algorithm>

#include "common/RandomizeUtility.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/TypeRegistry.h"

namespace dt {

// The worn indices are not registered as fields; they start at 0 and are changed by the setters.
void CharacterView::Describe(TypeBuilder<CharacterView>& type) {
  type.Field("_bodyViews", &CharacterView::_bodyViews)
      .Field("_hairViews", &CharacterView::_hairViews)
      .Field("_fittingView", &CharacterView::_fittingView);
}
namespace {

void ShowOnly(const std::vector<Ref<CharacterViewElement>>& views, int index) {
  for (std::size_t i = 0; i < views.size(); ++i)
    views[i]->gameObject().SetActive(static_cast<int>(i) == index);
}

// The first position holding this very element, or -1.
int IndexOf(const std::vector<Ref<CharacterViewElement>>& views, const CharacterViewElement& view) {
  for (std::size_t i = 0; i < views.size(); ++i)
    if (views[i].Get() == &view) return static_cast<int>(i);
  return -1;
}

// Up to three looks of the list in shuffled order, without the worn one. A worn index outside
// the list (a list shortened after the index was stored) excludes nothing rather than failing.
std::vector<CharacterViewElement*> RandomOffer(const std::vector<Ref<CharacterViewElement>>& views,
                                               int wornIndex) {
  // Shuffles a copy: the worn indices are positions in the member list, whose order must not
  // change.
  std::vector<Ref<CharacterViewElement>> shuffled = RandomizeUtility::CreateShuffledList(views);
  if (wornIndex >= 0 && wornIndex < static_cast<int>(views.size())) {
    // The worn index counts in the unshuffled list, so the look is fetched there and then searched
    // for in the copy.
    auto worn = std::find(shuffled.begin(), shuffled.end(), views[wornIndex]);
    if (worn != shuffled.end()) shuffled.erase(worn);
  }
  constexpr std::size_t kMaxOffer = 3;
  // Cuts from the front and keeps the last three: five looks without the worn one leave four, and
  // the first of those is dropped. The order is random, so it does not matter which end goes.
  if (shuffled.size() > kMaxOffer) shuffled.erase(shuffled.begin(), shuffled.end() - kMaxOffer);
  std::vector<CharacterViewElement*> offer;
  offer.reserve(shuffled.size());
  for (const auto& view : shuffled) offer.push_back(&*view);
  return offer;
}

}  // namespace

// Brings the shown looks in line with the worn indices, whether these are still 0 or were set
// earlier.
void CharacterView::Awake() {
  SetActiveHair(_selectedHairIndex);
  SetActiveBody(_selectedBodyIndex);
}

// The index is stored unchecked; one outside the list shows no hair, and RandomOffer tolerates it.
void CharacterView::SetSelectedHairIndex(int index) {
  _selectedHairIndex = index;
  SetActiveHair(index);
}

void CharacterView::SetSelectedBodyIndex(int index) {
  _selectedBodyIndex = index;
  SetActiveBody(index);
}

void CharacterView::SetActiveHair(int index) {
  ShowOnly(_hairViews, index);
}

void CharacterView::SetActiveBody(int index) {
  ShowOnly(_bodyViews, index);
}

void CharacterView::SetHairSelected(CharacterViewElement& hair) {
  const int index = IndexOf(_hairViews, hair);
  if (index < 0) return;
  _selectedHairIndex = index;
  SetActiveHair(index);
}

void CharacterView::SetBodySelected(CharacterViewElement& body) {
  const int index = IndexOf(_bodyViews, body);
  if (index < 0) return;
  _selectedBodyIndex = index;
  SetActiveBody(index);
}

// Leaves the worn index alone, so offers still leave out the look really worn. With hair 1 worn,
// trying on hair 3 shows 3, and a null afterwards shows 1 again.
void CharacterView::TryOnHair(const CharacterViewElement* hair) {
  const int index = hair ? IndexOf(_hairViews, *hair) : -1;
  SetActiveHair(index >= 0 ? index : _selectedHairIndex);
}

void CharacterView::TryOnBody(const CharacterViewElement* body) {
  const int index = body ? IndexOf(_bodyViews, *body) : -1;
  SetActiveBody(index >= 0 ? index : _selectedBodyIndex);
}

void CharacterView::ShowFitting(bool shown) {
  if (GameObject* view = _fittingView.Get()) view->SetActive(shown);
}

void CharacterView::PlaceFitting(const glm::vec4& rect) {
  GameObject* view = _fittingView.Get();
  // A missing fitting view and a view without a camera both end here with nothing changed.
  Camera* camera = view ? view->GetComponent<Camera>() : nullptr;
  if (!camera) return;
  // A camera's viewport is in parts of the reference screen.
  const glm::vec2 reference(Input::kReferenceWidth, Input::kReferenceHeight);
  const glm::vec2 low = glm::vec2(rect.x, rect.y) / reference;
  // The rectangle comes as two corners, while the viewport wants a corner and a size. On a
  // reference screen of W by H, (W/4, 0, W/2, H) becomes (0.25, 0, 0.25, 1).
  const glm::vec2 size = glm::vec2(rect.z - rect.x, rect.w - rect.y) / reference;
  camera->_viewport = glm::vec4(low, size);
}

// Shuffles anew on each call, so a caller that needs a stable offer must keep the result. When the
// worn look is the only one, the offer is empty.
std::vector<CharacterViewElement*> CharacterView::GetRandomHairViews() const {
  return RandomOffer(_hairViews, _selectedHairIndex);
}

std::vector<CharacterViewElement*> CharacterView::GetRandomBodyViews() const {
  return RandomOffer(_bodyViews, _selectedBodyIndex);
}

}  // namespace dt
