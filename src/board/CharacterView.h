#pragma once
// The figure's looks: the lists of body and hair looks built into it, the worn index of each,
// and the shop offers of looks not worn.

#include <vector>

#include "board/CharacterViewElement.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace dt {

class CharacterView : public Component {
 public:
  void Awake() override;

  int SelectedHairIndex() const { return _selectedHairIndex; }
  void SetSelectedHairIndex(int index);
  int SelectedBodyIndex() const { return _selectedBodyIndex; }
  void SetSelectedBodyIndex(int index);

  // Show the look at index and hide the others of its list; an index outside hides them all.
  void SetActiveHair(int index);
  void SetActiveBody(int index);
  // Make the given look the worn one; a look not in the list changes nothing.
  void SetHairSelected(CharacterViewElement& hair);
  void SetBodySelected(CharacterViewElement& body);
  // Show a look of the list without making it the worn one; null (or a look not in the list)
  // shows the worn one again.
  void TryOnHair(const CharacterViewElement* hair);
  void TryOnBody(const CharacterViewElement* body);
  // Shows or hides the fitting view: a small window over a shop's dialog showing the figure
  // from the front.
  void ShowFitting(bool shown);
  // Puts the fitting view's picture on this rectangle of the screen (min x, min y, max x, max y
  // in reference pixels), the window a shop's dialog frames for it.
  void PlaceFitting(const glm::vec4& rect);
  // At most three looks of the list in random order, never the worn one.
  std::vector<CharacterViewElement*> GetRandomHairViews() const;
  std::vector<CharacterViewElement*> GetRandomBodyViews() const;

  static void Describe(TypeBuilder<CharacterView>& type);

  std::vector<Ref<CharacterViewElement>> _bodyViews;
  std::vector<Ref<CharacterViewElement>> _hairViews;
  int _selectedHairIndex = 0;
  int _selectedBodyIndex = 0;
  // The camera object of the fitting view (none: no fitting view).
  Ref<GameObject> _fittingView;
};

}  // namespace dt
