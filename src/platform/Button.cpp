#include "platform/Button.h"

#include <algorithm>
#include <exception>

#include "platform/Log.h"
#include "platform/Sound.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace dt {

void Button::Describe(TypeBuilder<Button>& type) {
  DescribeWidget(type);
  type.Field("_interactable", &Button::_interactable)
      .Field("_onClickShow", &Button::_onClickShow)
      .Field("_onClickHide", &Button::_onClickHide)
      .Field("_round", &Button::_round);
}

Button::ListenerId Button::AddListener(Listener listener) {
  ListenerId id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void Button::RemoveListener(ListenerId id) {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [id](auto& l) { return l.first == id; }),
      listeners_.end());
}

void Button::RemoveAllListeners() {
  listeners_.clear();
}

void Button::Click() {
  Sound::Play("tap");
  if (looksUnavailable_) refusedAt_ = Time::UnscaledTime();
  for (auto& object : _onClickShow) object->SetActive(true);
  for (auto& object : _onClickHide) object->SetActive(false);
  // A copy: listeners may change the list (or destroy this button's dialog) while it runs.
  auto snapshot = listeners_;
  for (auto& [id, listener] : snapshot) {
    // A failing listener is reported like any unhandled fault; the others still run.
    try {
      listener();
    } catch (const std::exception& e) {
      Log::UnhandledError(e.what());
    }
  }
}

}  // namespace dt
