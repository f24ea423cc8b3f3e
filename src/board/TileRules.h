#pragma once
// The level check (`validate`) asks every tile of a track to check itself against the rest of
// the level: the board's dialogs and HUD, and what a player can have by the time they reach the
// tile. A tile kind reports what is wrong and adds what it gives to the player's reach.

#include <string>

#include "board/TileContext.h"

namespace dt {

class Component;

class TileRules {
 public:
  virtual ~TileRules() = default;

  // Reports "field 'Type.field': what" for the component's object.
  virtual void Fail(const Component& component, const std::string& field,
                    const std::string& what) = 0;

  // A dialog the board must hand this tile; most dialogs also fly icons to the HUD.
  template <class View>
  void NeedDialog(const Component& tile, const View* view, const char* boardField,
                  bool needsHud = true) {
    if (!view) {
      Fail(tile, "type",
           std::string("the board's ") + boardField + " is not set, and this tile needs it");
    } else if constexpr (requires { view->_inGameView; }) {
      if (needsHud && !view->_inGameView.Get())
        Fail(*view, "_inGameView", "the dialog needs the HUD");
    }
  }
  // A fight needs its meter and an enemy a player can beat by then.
  void NeedFight(const Component& tile, bool hasMeter, int health) {
    if (!hasMeter) Fail(tile, "_tapToTime", "a fight needs its timing meter");
    if (health > power)
      Fail(tile, "_health",
           std::to_string(health) + " is more than the " + std::to_string(power) +
               " power a player can have by then");
  }
  // A reward tile shows its amount and a fight tile its health; the player decides by them.
  void NeedLabel(const Component& tile, bool set, const char* field) {
    if (!set) Fail(tile, field, "not set; the tile shows the player its number on this label");
  }
  // A price a player can pay by then.
  void NeedMoney(const Component& tile, const char* field, int price) {
    if (price > money)
      Fail(tile, field,
           std::to_string(price) + " is more than the " + std::to_string(money) +
               " money a player can have by then");
  }

  TileContext board;
  // The level has an HUD beside its start menu for icons to fly to.
  bool hasHud = false;
  // What a player can have at most by this tile, from the stored defaults on.
  long long power = 3;
  long long money = 3;
};

}  // namespace dt
