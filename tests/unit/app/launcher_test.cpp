/*
 * Checks how command-line text turns into an ArgumentMap and how launcher options are split from
 * the rest of the arguments. A word after / or - becomes a key, and the next word that is not a
 * switch becomes its value. Other words become positional keys "0", "1" and so on, quotes join
 * spaced words, and a repeated key keeps its last value. ParseLaunchOptions takes the -- options
 * it knows and leaves the rest in commandLine.
 */
#include "app/CommandLine.h"
#include "app/Launcher.h"

#include <gtest/gtest.h>

using namespace orvanta;

TEST(CommandLine, Table) {
  struct { const char* text; ArgumentMap expected; } cases[] = {
      {"/s", {{"s", ""}}},
      {"/p 1234", {{"p", "1234"}}},
      {"-fsr /x", {{"fsr", ""}, {"x", ""}}},
      {"game 'C:\\My Saves' x", {{"0", "game"}, {"1", "C:\\My Saves"}, {"2", "x"}}},
      {"    ", {}},
      {"", {}},
      {"/title \"a b", {{"title", "a b"}}},          // an unclosed quote runs to the end
      {"/c:1234", {{"c:1234", ""}}},                  // a configuration request with a window number
      {"a  b   /k   v", {{"0", "a"}, {"1", "b"}, {"k", "v"}}},
      {"/k one /k two", {{"k", "two"}}},              // a later value replaces an earlier one
      {"/S", {{"S", ""}}},
  };
  for (auto& c : cases) {
    ArgumentMap args;
    ParseCommandLine(c.text, args);
    EXPECT_EQ(args, c.expected) << c.text;
  }
}

TEST(Launcher, OptionsAndTheRest) {
  LaunchOptions o;
  std::string error;
  // ParseLaunchOptions returns false on success and true on failure, with a message in error;
  // --frames and --screenshot take their value either as the next word or after '='.
  ASSERT_FALSE(ParseLaunchOptions({"--game", "g", "C:\\My Saves", "--headless", "--frames=30", "--screenshot",
                                   "10:a.png", "--screenshot=20:b.png", "/s", "-fsr"},
                                  o, error))
      << error;
  EXPECT_EQ(o.game, "g");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].frame, 20);
  EXPECT_EQ(o.screenshots[1].file, "b.png");
  ArgumentMap args;
  // The leftover words are joined into one command line, and parsing it again must still give the
  // spaced path as a single positional value.
  ParseCommandLine(o.commandLine, args);
  EXPECT_EQ(args, (ArgumentMap{{"s", ""}, {"0", "C:\\My Saves"}, {"fsr", ""}}));
}

TEST(Launcher, BadOptionsAreErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frames", "x"}, {"--frames"}, {"--screenshot", "a.png"}, {"--screenshot", "5:"},
      {"--bogus"}, {"--headless=1"}, {"--frames", "-3"},
  };
  for (auto& args : bad) {
    LaunchOptions o;
    std::string error;
    // Each list fails: a non-numeric, missing or negative frame count, a screenshot without a
    // frame prefix or a file name, an unknown option, or a value given to a flag.
    EXPECT_TRUE(ParseLaunchOptions(args, o, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}
