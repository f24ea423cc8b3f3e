/*
 * Holds two process-wide flags, both false until Set replaces them together; Set(false, true)
 * still reads as not shown.
 */
#include "platform/DeveloperMode.h"

namespace dt {
namespace {
struct DeveloperState {
  bool enabled = false, shown = false;
};
DeveloperState& State() {
  static DeveloperState state;
  return state;
}
}  // namespace

bool DeveloperMode::Enabled() {
  return State().enabled;
}

bool DeveloperMode::Shown() {
  return State().enabled && State().shown;
}

void DeveloperMode::Set(bool enabled, bool shown) {
  State() = {enabled, shown};
}

}  // namespace dt
