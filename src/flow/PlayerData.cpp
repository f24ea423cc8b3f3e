/*
 * Passes each value straight to the current store, with a getter and setter sharing one key, so a
 * set value is seen by the next read.
 */
#include "flow/PlayerData.h"

#include "platform/Store.h"

namespace dt {

int PlayerData::TotalPower() const {
  // The 3 is returned while nothing is stored yet; money starts at 3 too, and both looks at index
  // 0.
  return Store::Current()->GetInt(kTotalPowerKey, 3);
}
void PlayerData::SetTotalPower(int value) {
  Store::Current()->SetInt(kTotalPowerKey, value);
}
int PlayerData::TotalMoney() const {
  return Store::Current()->GetInt(kTotalMoneyKey, 3);
}
void PlayerData::SetTotalMoney(int value) {
  Store::Current()->SetInt(kTotalMoneyKey, value);
}
int PlayerData::SelectedBodyIndex() const {
  return Store::Current()->GetInt(kSelectedBodyIndexKey, 0);
}
void PlayerData::SetSelectedBodyIndex(int value) {
  Store::Current()->SetInt(kSelectedBodyIndexKey, value);
}
int PlayerData::SelectedHairIndex() const {
  return Store::Current()->GetInt(kSelectedHairIndexKey, 0);
}
void PlayerData::SetSelectedHairIndex(int value) {
  Store::Current()->SetInt(kSelectedHairIndexKey, value);
}

}  // namespace dt
