// Input scripts: what parses, and the line named when something does not.

#include <gtest/gtest.h>

#include "app/InputScript.h"

namespace dt {
namespace {

// Feeds script text to ParseInputScript and checks the commands it yields, or the line number that
// opens its error.
TEST(InputScriptTest, EveryCommandParsesWithCommentsAndBlankLines) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(
      ParseInputScript("# start\nuntil MenuView\n\nwait 1.5\nframes 5 # five\ntap 360 640\n"
                       "click WinView._next\ntype DicePicker._cheatInputField  12 \n"
                       "key V\nuntil A/B 3\nprint MenuView._levelCounter\nquit\n",
                       &commands, &error))
      << error;
  ASSERT_EQ(commands.size(), 10u);
  EXPECT_EQ(commands[0].verb, "until");
  // No limit was written, so until takes its default of 30.
  EXPECT_EQ(commands[0].number, 30);
  EXPECT_EQ(commands[1].number, 1.5);
  EXPECT_EQ(commands[3].x, 360);
  EXPECT_EQ(commands[3].y, 640);
  EXPECT_EQ(commands[5].path, "DicePicker._cheatInputField");
  // Spaces before the typed text are skipped, but the one after it is kept.
  EXPECT_EQ(commands[5].text, "12 ");
  EXPECT_EQ(commands[7].number, 3);
  EXPECT_EQ(commands[7].line, 10);
}

TEST(InputScriptTest, AMalformedCommandNamesItsLine) {
  const char* bad[] = {"jump 3", "wait",  "wait soon",     "frames 2.5",
                       "tap 10", "click", "until X later", "quit now"};
  for (const char* line : bad) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("frames 1\n") + line, &commands, &error)) << line;
    // rfind from position 0 matches at the start only, so the message must begin with the line.
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace dt
