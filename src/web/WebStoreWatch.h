#pragma once
// Another tab of the game changes the save that this tab plays on: the page's storage events
// tell this tab when one value of the save (the level index, say) was changed there.

#include "platform/Store.h"

namespace dt {

// From now on, notes each change of key in store's save made by another tab.
void WatchForChangesElsewhere(const Store& store, const char* key);
// Whether another tab changed the watched key since the last call.
[[nodiscard]] bool TakeChangeElsewhere();

}  // namespace dt
