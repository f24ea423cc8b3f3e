#pragma once
// The developer controls (the picker's typed number of moves and its GO button, the V key):
// off for players. `--dev` turns them on and shows them; an input script and the bot turn them
// on for their own use, and `--hide-dev` keeps them out of the picture in such a run (for
// screenshots) while the script can still type into and press them.

namespace dt {

class DeveloperMode {
 public:
  [[nodiscard]] static bool Enabled();
  [[nodiscard]] static bool Shown();
  static void Set(bool enabled, bool shown);
};

}  // namespace dt
