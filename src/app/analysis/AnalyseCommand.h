#pragma once
// `dicetrail analyse` and `dicetrail generate` on the command line.

namespace CLI {
class App;
}

namespace dt {

// Adds the two subcommands; returns a function that runs the one parsed (or -1 when neither).
struct LevelCommands {
  CLI::App* analyse = nullptr;
  CLI::App* generate = nullptr;
  int Run() const;
};
LevelCommands AddLevelCommands(CLI::App& app);

}  // namespace dt
