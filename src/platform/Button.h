#pragma once
// A button: fires its click listeners on a release over the button on which the press began.
// Listeners set in the level data (show or hide objects) stay; RemoveAllListeners removes the
// ones added at run time. A click calls a copy of the list, so a listener may add or remove
// listeners, or complete a task that continues the game, from inside the click.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Widget.h"

namespace dt {

class Button : public Widget {
 public:
  using Listener = std::function<void()>;
  using ListenerId = int;

  ListenerId AddListener(Listener listener);
  void RemoveListener(ListenerId id);
  void RemoveAllListeners();
  std::size_t ListenerCount() const { return listeners_.size(); }

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }

  // A button that takes presses but looks unavailable (greyed) and shakes when pressed; what a
  // press does is still up to its listeners. A refusal hint ("Not enough coins") is shown above
  // it for a moment after such a press.
  bool LooksUnavailable() const { return looksUnavailable_; }
  void SetLooksUnavailable(bool unavailable, std::string refusalHint = {}) {
    looksUnavailable_ = unavailable;
    refusalHint_ = std::move(refusalHint);
  }
  const std::string& RefusalHint() const { return refusalHint_; }
  // Unscaled seconds of the last click while it looked unavailable (negative: none).
  float RefusedAt() const { return refusedAt_; }

  // Runs the level-data listeners, then a copy of the run-time ones.
  void Click();

  static void Describe(TypeBuilder<Button>& type);

  bool _interactable = true;
  bool _round = false;  // drawn as a disc (or a fully rounded bar) instead of a rounded box
  std::vector<Ref<GameObject>> _onClickShow;
  std::vector<Ref<GameObject>> _onClickHide;

 private:
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId nextId_ = 1;
  bool looksUnavailable_ = false;
  std::string refusalHint_;
  float refusedAt_ = -1;
};

}  // namespace dt
