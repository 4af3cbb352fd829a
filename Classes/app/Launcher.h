// The launcher's own long options. Everything else on the command line is
// joined back into one text for ParseCommandLine.
#pragma once

#include <string>
#include <vector>

namespace orvanta {

struct ScreenshotRequest {
  int frame;
  std::string file;
};

struct LaunchOptions {
  std::string game;          // --game DIR
  bool headless = false;     // --headless
  bool virtualClock = false; // --virtual-clock
  int frames = -1;           // --frames N (-1: until the game ends)
  std::string input;         // --input FILE
  std::vector<ScreenshotRequest> screenshots; // --screenshot N:FILE.png
  bool check = false;        // --check
  std::string dumpScript;    // --dump-script FILE
  std::string audioOut;      // --audio-out FILE.wav
  bool help = false;
  bool version = false;
  std::string commandLine;   // the rest, for ParseCommandLine
};

// true on failure, with a one-line reason in error.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);

// Joins arguments with spaces, quoting those that hold spaces so that
// ParseCommandLine reads them back as one value.
std::string JoinCommandLine(const std::vector<std::string>& args);

// The game folder when --game is not given: the program's folder when it
// holds system.ini, a start script or a pack, else the current folder.
std::string DefaultGameFolder(const std::string& programPath, const std::string& currentFolder);

extern const char kLauncherUsage[];

} // namespace orvanta
