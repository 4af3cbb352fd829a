// Launcher modes that work on scripts without running the game.
#pragma once

#include "app/Launcher.h"
#include "platform/ScriptedInput.h"

#include <cstdio>
#include <string>
#include <vector>

namespace orvanta {

// Parses every script of the game (".iet" files on the disk and in the main
// pack) and writes each parser message as FILE(LINE): MESSAGE. Returns
// true when there were any messages.
bool CheckScripts(const std::string& gameFolder, std::FILE* out);

// Writes every block of one script as its diagnostic line, then one line
// "*NAME INDEX" per label. name is a disk path when onDisk is set, else a
// game file name. True when the script cannot be read.
bool DumpScript(const std::string& name, bool onDisk, std::FILE* out);

// Runs the game configured by the start-up sequence in its main window
// until the window closes, then deletes the window and the engine. True
// when it cannot start (no window, or the start script cannot be read).
bool RunGame(const LaunchOptions& options, std::vector<ScriptedEvent> input);

// The rest of shutdown after RunGame and the process store: the input
// object and the window system.
void ShutdownGame();

} // namespace orvanta
