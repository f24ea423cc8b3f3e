#pragma once
// The boutique dialog: sells up to three outfits (body looks) the character does not wear.

#include "offers/LookShopView.h"

namespace dt {

class BoutiqueView : public LookShopView {
 public:
  // Completes when the player has bought a look or closed the shop.
  // The coins paid fly to payee (the shop's tile); without one none fly.
  [[nodiscard]] Task<> ShowButique(Character& character, Transform* payee = nullptr) {
    return Show(character, payee);
  }

  static void Describe(TypeBuilder<BoutiqueView>& type);

 protected:
  std::vector<CharacterViewElement*> Offers(const CharacterView& view) const override {
    return view.GetRandomBodyViews();
  }
  void Wear(CharacterView& view, CharacterViewElement& look) const override {
    view.SetBodySelected(look);
  }
  void TryOn(CharacterView& view, const CharacterViewElement* look) const override {
    view.TryOnBody(look);
  }
};

}  // namespace dt
