/*
 * Spans the menu over one tap, so a caller that awaits it resumes with the menu hidden.
 */
#include "flow/MenuView.h"

#include "common/RoutineUtility.h"
#include "flow/LevelLoader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/TypeRegistry.h"

namespace dt {

void MenuView::Describe(TypeBuilder<MenuView>& type) {
  type.Field("_levelCounter", &MenuView::_levelCounter);
}

Routine<> MenuView::ShowMenu() {
  gameObject().SetActive(true);
  // The stored index counts from 0: index 4 reads LEVEL 5.
  _levelCounter->SetText(Format("LEVEL {0}", SaturatingAdd(LevelLoader::CurrentLevelIndex(), 1)));
  co_await RunRoutine(RoutineUtility::WaitForClick());
  gameObject().SetActive(false);
}

}  // namespace dt
