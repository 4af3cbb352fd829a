// The start-up sequence up to the creation of the window: command line,
// paths, main pack, configuration, screen-saver requests, save folder.
#pragma once

#include "app/ScriptCharset.h"

#include <string>

namespace orvanta {

struct BootParams {
  std::string programPath; // full path of the program file
  std::string gameFolder;  // folder the game's files are read from
  std::string commandLine; // arguments not taken by the launcher, joined
};

struct BootResult {
  bool exit = false; // end the process now (screen-saver requests)
  int exitCode = 0;
};

BootResult Boot(const BootParams& params);

// The main pack: the program path with ".pfs" for its extension, else
// root.pfs in the game folder, else the program file itself.
std::string ChooseMainPack(const std::string& programPath, const std::string& gameFolder);

// The save folder for a configured path and special-folder number.
std::string ChooseSaveFolder(const std::string& gameFolder, const std::string& savePath, int csidl);

// "ini.Charset": "utf-8" in any case selects UTF-8, anything else Shift_JIS.
ScriptCharset ConfiguredCharset();

} // namespace orvanta
