#pragma once
// The barbershop dialog: sells up to three hair looks the character does not wear.

#include "offers/LookShopView.h"

namespace dt {

class BarbershopView : public LookShopView {
 public:
  // Completes when the player has bought a look or closed the shop.
  // The coins paid fly to payee (the shop's tile); without one none fly.
  [[nodiscard]] Task<> ShowBarbershop(Character& _character, Transform* payee = nullptr) {
    return Show(_character, payee);
  }

  static void Describe(TypeBuilder<BarbershopView>& type);

 protected:
  std::vector<CharacterViewElement*> Offers(const CharacterView& view) const override {
    return view.GetRandomHairViews();
  }
  void Wear(CharacterView& view, CharacterViewElement& look) const override {
    view.SetHairSelected(look);
  }
  void TryOn(CharacterView& view, const CharacterViewElement* look) const override {
    view.TryOnHair(look);
  }
};

}  // namespace dt
