/*
 * Finds the window module with dlopen, looks up its entry function and calls that to make the
 * window. LoadModule holds the single load and its error text; PreloadGameWindow runs it early on
 * a helper thread, and OpenGameWindow joins that thread before asking for the result. Builds
 * without a window, and Emscripten builds, get stubs instead.
 */
#include "app/GameWindowLoader.h"

#if DICETRAIL_HAS_WINDOW && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <thread>
#endif

namespace dt {

#if DICETRAIL_HAS_WINDOW && !defined(__EMSCRIPTEN__)
namespace {

constexpr const char* kModuleName = "dicetrail-window.so";

// Loaded once and kept: SDL's threads and atexit handlers live in it until the process ends.
OpenGameWindowFunction LoadModule(std::string* error) {
  // Static because the load runs only once: later calls after a failure copy the same text into
  // their own *error.
  static std::string problem;
  static const OpenGameWindowFunction open = []() -> OpenGameWindowFunction {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    void* handle = nullptr;
    if (!ec) {
      const std::string beside = (exe.parent_path() / kModuleName).string();
      handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
      // A module that lies beside the binary but will not load ends the search with its own
      // reason. Going on to the loader's search path would replace that reason or pick up another
      // copy.
      if (!handle && std::filesystem::exists(beside, ec)) {
        const char* reason = dlerror();
        problem = reason ? reason : "the window module cannot be loaded";
        return nullptr;
      }
    }
    // Reached when the binary's path could not be read or no module lies beside it.
    if (!handle) handle = dlopen(kModuleName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* reason = dlerror();
      problem = reason ? reason : "the window module cannot be loaded";
      return nullptr;
    }
    auto* function = reinterpret_cast<OpenGameWindowFunction>(dlsym(handle, kOpenGameWindowSymbol));
    if (!function) problem = std::string(kModuleName) + " has no " + kOpenGameWindowSymbol;
    return function;
  }();
  if (!open) *error = problem;
  return open;
}

// The helper thread of PreloadGameWindow, joined before the module is used or at exit.
struct Preload {
  std::thread thread;
  void Join() {
    if (thread.joinable()) thread.join();
  }
  // Destroying a std::thread that is still joinable ends the process, hence the join.
  ~Preload() { Join(); }
};

Preload& ThePreload() {
  static Preload preload;
  return preload;
}

}  // namespace

void PreloadGameWindow() {
  Preload& preload = ThePreload();
  // A preload already started and not yet joined is left to finish.
  if (preload.thread.joinable()) return;
  try {
    preload.thread = std::thread([] {
      std::string ignored;  // OpenGameWindow reports it
      LoadModule(&ignored);
    });
  } catch (const std::system_error&) {
    // No thread: the module loads when the window opens.
  }
}

std::unique_ptr<GameWindow> OpenGameWindow(const GameWindow::Options& options, std::string* error) {
  ThePreload().Join();
  const OpenGameWindowFunction open = LoadModule(error);
  if (!open) return nullptr;
  // The caller owns the window; a null from the module becomes an empty pointer.
  return std::unique_ptr<GameWindow>(open(options, error));
}

#else

void PreloadGameWindow() {}

std::unique_ptr<GameWindow> OpenGameWindow(const GameWindow::Options&, std::string* error) {
  *error = "this build has no window";
  return nullptr;
}

#endif

}  // namespace dt
