#pragma once
// The four player values in the persistent store: total power, money and the two worn looks.
// Nothing is cached: every read goes to the store and every write goes straight to it.

namespace dt {

class PlayerData {
 public:
  static constexpr const char* kTotalPowerKey = "PlayerDataTotalPower";
  static constexpr const char* kTotalMoneyKey = "PlayerDataTotalMoney";
  static constexpr const char* kSelectedBodyIndexKey = "PlayerDataSelectedBodyIndex";
  static constexpr const char* kSelectedHairIndexKey = "PlayerDataSelectedHairIndex";

  int TotalPower() const;
  void SetTotalPower(int value);
  int TotalMoney() const;
  void SetTotalMoney(int value);
  int SelectedBodyIndex() const;
  void SetSelectedBodyIndex(int value);
  int SelectedHairIndex() const;
  void SetSelectedHairIndex(int value);
};

}  // namespace dt
