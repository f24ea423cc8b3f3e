#pragma once
// Opens the game's window through the window module (render/GameWindow.h), loading the module
// on first use: beside the binary, or else wherever the dynamic loader finds it.

#include <memory>
#include <string>

#include "render/GameWindow.h"

namespace dt {

// Null and *error when the module cannot be loaded or no window can be opened.
std::unique_ptr<GameWindow> OpenGameWindow(const GameWindow::Options& options, std::string* error);

}  // namespace dt
