// Reading a text file from outside: the whole file, whatever size it reports (files under /proc
// report none), and never more than the limit, even when more arrives than the size said.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/TextFile.h"

namespace dt {
namespace {

namespace fs = std::filesystem;

TEST(TextFileTest, AFileIsReadWholeUpToTheLimitWhateverSizeItReports) {
  const fs::path file =
      fs::temp_directory_path() / ("dicetrail-text-" + std::to_string(::getpid()) + ".txt");
  const std::string body(70000, 'x');  // more than one read's buffer
  std::ofstream(file) << body << "end";
  struct Case {
    std::string path;
    std::size_t limit;
    bool read;
    std::string error;
  };
  const Case cases[] = {
      {file.string(), body.size() + 3, true, ""},
      {file.string(), body.size() + 2, false, "is larger than"},
      {file.string(), kMaxTextFileBytes, true, ""},
      // Reports a size of 0, yet holds text: read to its end, and held to the limit.
      {"/proc/self/status", kMaxTextFileBytes, true, ""},
      {"/proc/self/status", 16, false, "is larger than"},
      {"/dev/null", kMaxTextFileBytes, false, "is not a regular file"},
      {fs::temp_directory_path().string(), kMaxTextFileBytes, false, "is a folder"},
      {file.string() + ".missing", kMaxTextFileBytes, false, "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " with a limit of " + std::to_string(c.limit));
    std::string text = "left over", error;
    EXPECT_EQ(ReadTextFile(c.path, c.limit, text, error), c.read) << error;
    if (c.read) {
      if (c.path == file.string()) EXPECT_EQ(text, body + "end");
      if (c.path == "/proc/self/status") EXPECT_NE(text.find("Name:"), std::string::npos);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  fs::remove(file);
}

}  // namespace
}  // namespace dt
