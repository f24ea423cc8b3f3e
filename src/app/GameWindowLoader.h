#pragma once
// Opens the game's window through the window module (render/GameWindow.h), loading the module
// on first use: beside the binary, or else wherever the dynamic loader finds it.

#include <memory>
#include <string>

#include "render/GameWindow.h"

namespace dt {

// Starts loading the module (and SDL with the libraries it brings) on a helper thread, so that
// it overlaps the session's own start; OpenGameWindow then waits for it.
void PreloadGameWindow();

// Null and *error when the module cannot be loaded or no window can be opened.
std::unique_ptr<GameWindow> OpenGameWindow(const GameWindow::Options& options, std::string* error);

}  // namespace dt
