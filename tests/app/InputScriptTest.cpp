// Input scripts: what parses, and the line named when something does not.

#include <gtest/gtest.h>

#include "app/InputScript.h"

namespace dt {
namespace {

TEST(InputScriptTest, EveryCommandParsesWithCommentsAndBlankLines) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(
      ParseInputScript("# start\nuntil MenuView\n\nwait 1.5\nframes 5 # five\ntap 360 640\n"
                       "click WinView._next\ntype DicePicker._cheatInputField  12 \n"
                       "key V\nuntil A/B 3\nprint MenuView._levelCounter\nquit\n",
                       &commands, &error))
      << error;
  // Twelve lines less one comment and one blank line.
  ASSERT_EQ(commands.size(), 10u);
  EXPECT_EQ(commands[0].verb, "until");
  // An until without a number gets a limit of 30 seconds.
  EXPECT_EQ(commands[0].number, 30);
  EXPECT_EQ(commands[1].number, 1.5);
  EXPECT_EQ(commands[3].x, 360);
  EXPECT_EQ(commands[3].y, 640);
  EXPECT_EQ(commands[5].path, "DicePicker._cheatInputField");
  // The spaces before the text are dropped, but the one after it is kept as typed.
  EXPECT_EQ(commands[5].text, "12 ");
  EXPECT_EQ(commands[7].number, 3);
  // Comments and blank lines count here: the eighth command stands on the tenth line.
  EXPECT_EQ(commands[7].line, 10);
}

TEST(InputScriptTest, AMalformedCommandNamesItsLine) {
  const char* bad[] = {"jump 3", "wait",  "wait soon",     "frames 2.5",
                       "tap 10", "click", "until X later", "quit now"};
  for (const char* line : bad) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("frames 1\n") + line, &commands, &error)) << line;
    // rfind from position 0 matches only at the very start, so the message must begin with the
    // line.
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
}

TEST(InputScriptTest, ARecordingsHeaderAndSeparateEventsParse) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(
      ParseInputScript("# recorded\nseed 18446744073709551615\nbuild abc123-dirty desktop\n"
                       "frames 3\ndown 359.5 640.25\nmove 1e-7 -2\nup 0 0\n"
                       "keydown V\nscreen -10 -20.5 730 1300\nframes 2\nquit\n",
                       &commands, &error))
      << error;
  ASSERT_EQ(commands.size(), 10u);
  // This is 2^64 - 1, the largest seed. A detour through a double would round it.
  EXPECT_EQ(ScriptSeed(commands), 18446744073709551615ull);
  EXPECT_EQ(ScriptBuild(commands), "abc123-dirty desktop");
  EXPECT_EQ(commands[3].verb, "down");
  EXPECT_EQ(commands[3].x, 359.5);
  EXPECT_EQ(commands[3].y, 640.25);
  EXPECT_EQ(commands[4].x, 1e-7);
  EXPECT_EQ(commands[6].path, "V");
  EXPECT_EQ(commands[7].bounds[1], -20.5);
  EXPECT_EQ(commands[7].bounds[3], 1300);
  commands.clear();
  ASSERT_TRUE(ParseInputScript("until MenuView\n", &commands, &error));
  // A missing seed is nullopt rather than 0, since 0 could be a seed.
  EXPECT_EQ(ScriptSeed(commands), std::nullopt);
  EXPECT_EQ(ScriptBuild(commands), "");
}

TEST(InputScriptTest, AMalformedRecordingLineNamesItsLine) {
  // "screen 720 0 0 1280" has the right count of numbers, but its third lies below its first.
  const char* bad[] = {"seed",
                       "seed -1",
                       "seed 18446744073709551616",
                       "seed 1.5",
                       "seed 7 8",
                       "down 1",
                       "up",
                       "move 1 2 3",
                       "keydown",
                       "keydown V W",
                       "screen 0 0 720",
                       "screen 720 0 0 1280",
                       "screen 0 0 720 1280 5"};
  for (const char* line : bad) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("# header\n") + line, &commands, &error)) << line;
    EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  }
  // The header belongs before the first action: a seed after one would come too late.
  for (const char* late : {"seed 3", "build x"}) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_FALSE(ParseInputScript(std::string("frames 1\n") + late, &commands, &error)) << late;
    EXPECT_NE(error.find("before the script's first action"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace dt
