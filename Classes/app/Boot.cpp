/*
 * Runs the start-up steps in a fixed order and records their results in the CDynamicVariables
 * store. First come the parsed command line and program path, then the game folder as the current
 * directory, the chosen main pack, and the system configuration. The configuration must be loaded
 * before the charset, the screen-saver checks and the save folder are decided, because all three
 * read its "ini." keys. Screen-saver requests end start-up early through BootResult. Otherwise the
 * save folder is created when it differs from the game folder, and is stored as "SaveDataPath".
 */
#include "app/Boot.h"

#include "app/CommandLine.h"
#include "app/DynamicVariables.h"
#include "app/SystemIni.h"
#include "file/CreateFile.h"
#include "file/File.h"
#include "file/FileName.h"
#include "file/PackFile.h"
#include "platform/DiskPath.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/UserFolder.h"
#include "util/Charset.h"

#include <cstdio>
#include <strings.h>

namespace orvanta {

namespace {

bool OpensAsFile(const std::string& path) {
  CFile probe;
  if (probe.Open(path)) return false;
  probe.Close();
  return true;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // A separator is added only when the folder lacks one: both "save" and "save/" joined with "a"
  // give "save/a".
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string ToSlashes(std::string s) {
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Creates every folder along the path by creating and removing a file in it.
void CreateFolder(const std::string& folder) {
  std::string dummy = JoinPath(folder, "dummy");
  if (!CreateFileWithDirectories(dummy)) std::remove(dummy.c_str());
}

} // namespace

std::string ChooseMainPack(const std::string& programPath, const std::string& gameFolder) {
  CFileName program(programPath, '/');
  std::string candidates[] = {
      program.GetDirectoryWithSeparator() + program.GetBaseName() + ".pfs",
      JoinPath(gameFolder, "root.pfs"),
  };
  // Candidates are tried in order, so a pack named after the program and lying beside it wins over
  // root.pfs.
  for (const std::string& c : candidates)
    if (OpensAsFile(c)) return c;
  return programPath;
}

std::string ChooseSaveFolder(const std::string& gameFolder, const std::string& savePath, int csidl) {
  // An empty save path keeps saves in the game folder, whatever the special-folder number.
  if (savePath.empty()) return gameFolder;
  std::string base = gameFolder;
  // A negative number asks for no special folder, so the path is joined to the game folder; its
  // backslashes become slashes first.
  if (csidl >= 0) {
    std::string special = GetSpecialFolderPath(csidl);
    if (!special.empty()) base = special; // no such folder: stay in the game folder
  }
  return JoinPath(base, ToSlashes(savePath));
}

ScriptCharset ConfiguredCharset() {
  std::string cs = CDynamicVariables::Instance().GetString("ini.Charset");
  return strcasecmp(cs.c_str(), "utf-8") == 0 ? Utf8 : ShiftJis;
}

BootResult Boot(const BootParams& params) {
  CDynamicVariables& store = CDynamicVariables::Instance();

  ArgumentMap args;
  ParseCommandLine(params.commandLine, args);
  store.Set("ApplicationArguments", args);
  store.Set("ApplicationPath", params.programPath);

  SetCurrentDirectory(params.gameFolder);
  store.Set("GameDataPath", params.gameFolder);

  SetMainPackPath(ChooseMainPack(params.programPath, params.gameFolder));

  LoadSystemIni();
  SetDiskNameCharset(ConfiguredCharset());
  if (args.count("fsr")) store.Set("ini.ForceSoftwareRender", true);

  if (store.GetBool("ini.ScreenSaver")) {
    // A /p or /P request ends start-up at once with exit code 0.
    if (args.count("p") || args.count("P")) return {true, 0};
    // Any start without /s or /S shows the configured title in a box and exits; a Shift_JIS title
    // is converted to UTF-8 for display.
    if (!args.count("s") && !args.count("S")) {
      std::string title = store.GetString("ini.ScreenSaverTitle");
      ShowMessageBox("", ConfiguredCharset() == ShiftJis ? SjisToUtf8(title) : title, MB_OK);
      return {true, 0};
    }
  }

  std::string saveFolder = ChooseSaveFolder(params.gameFolder, store.GetString("ini.SavePath"),
                                            store.GetInt("ini.SavePathCSIDL"));
  // The game folder already exists; any other save folder is created along its whole path.
  if (saveFolder != params.gameFolder) CreateFolder(saveFolder);
  store.Set("SaveDataPath", saveFolder);
  return {};
}

} // namespace orvanta
