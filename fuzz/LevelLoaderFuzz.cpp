// libFuzzer target: any bytes as a level scene file must either build or be refused with a
// LoadError, never crash, hang or leak. The input is written as the level scene of a temporary
// level folder that shares the shipped prefabs, and built with every game type registered.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameTypes.h"
#include "platform/LevelLibrary.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TypeRegistry.h"

namespace {

namespace fs = std::filesystem;

fs::path& Folder() {
  static fs::path folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Folder() = fs::temp_directory_path() / ("dicetrail-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(Folder());
  fs::create_directories(Folder());
  fs::create_directory_symlink(fs::path(DICETRAIL_SOURCE_DIR) / "levels" / "prefabs",
                               Folder() / "prefabs");
  std::ofstream(Folder() / "build.json") << R"({"scenes": ["startup.json", "fuzz.json"]})";
  std::ofstream(Folder() / "startup.json") << R"({"objects": []})";
  std::atexit(RemoveFolder);
  // Components may log while they are made; the fuzzer's own output is what matters.
  dt::Log::SetStdout(false);
  (void)dt::AllTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(Folder() / "fuzz.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    // A new library each time: it caches the files it has read.
    dt::LevelLibrary library(Folder().string(), dt::AllTypes());
    dt::Scene scene(1);
    library.Build(1, scene);
  } catch (const dt::LoadError&) {
    // Refused with a message: the expected answer to bad input.
  }
  return 0;
}
