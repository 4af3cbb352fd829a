// The engine program: reads its own options, configures the game and runs it.
#include "app/Boot.h"
#include "app/DynamicVariables.h"
#include "app/Launcher.h"
#include "app/MainWindow.h"
#include "app/ScriptTools.h"
#include "platform/Mixer.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef ORVANTA_VERSION
// The version printed by --version when the build defines none.
#define ORVANTA_VERSION "0"
#endif

using namespace orvanta;

namespace {

// Caption and text of the message box shown when RunGame fails.
const char kStartupErrorCaption[] = "起動エラー";
const char kStartupErrorText[] =
    "ウィンドウの生成に失敗したか、起動スクリプトの読み込みに失敗したため、エンジンを起動できません。";

// Makes path absolute against the current folder and removes "." and ".." steps, then drops
// trailing slashes but keeps a lone "/". For example, "games/x/" run from /home/u gives
// "/home/u/games/x". A failing absolute() yields an empty string, which the folder check in main
// rejects.
std::string AbsoluteFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec).lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

} // namespace

int main(int argc, char** argv) {
  LaunchOptions options;
  std::string error;
  // Exit status is 2 for bad options or a bad --input file, and 1 for a missing game folder, an
  // unwritable --audio-out or a failed mode. It is 0 for --help and --version, which are handled
  // before the filesystem is touched.
  if (ParseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "orvanta: %s\nTry 'orvanta --help'.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kLauncherUsage, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("orvanta %s\n", ORVANTA_VERSION);
    return 0;
  }

  std::string program = GetExecutablePath();
  std::string startFolder = GetCurrentDirectory();
  std::string game = AbsoluteFolder(options.game.empty() ? DefaultGameFolder(program, startFolder)
                                                         : options.game);
  std::error_code ec;
  if (!std::filesystem::is_directory(game, ec)) {
    std::fprintf(stderr, "orvanta: game folder not found: %s\n", game.c_str());
    return 1;
  }
  std::vector<ScriptedEvent> input;
  if (!options.input.empty()) {
    std::ifstream in(options.input, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // error is still empty here because option parsing succeeded, so any text in it afterwards
    // comes from this block. A file that cannot be opened leaves the stream failed without eof and
    // is reported as unreadable.
    if (!in && !in.eof()) error = "cannot read";
    else ParseScriptedInput(text, input, error);
    if (!error.empty()) {
      std::fprintf(stderr, "orvanta: --input %s: %s\n", options.input.c_str(), error.c_str());
      return 2;
    }
  }

  bool tool = options.check || !options.dumpScript.empty();
  // The check and dump modes show no message boxes, just like --headless.
  SetMessageBoxHeadless(options.headless || tool);

  // A script to dump may be named relative to where the program started.
  std::string dumpPath;
  // Only an existing regular file makes the dump read from disk; otherwise the name goes to the
  // game-file lookup.
  if (!options.dumpScript.empty()) {
    std::filesystem::path p(options.dumpScript);
    std::filesystem::path fromStart = p.is_absolute() ? p : std::filesystem::path(startFolder) / p;
    if (std::filesystem::is_regular_file(fromStart, ec)) dumpPath = fromStart.string();
  }

  // Files named on the command line are relative to where the program
  // started; start-up makes the game folder current.
  for (ScreenshotRequest& shot : options.screenshots) {
    std::filesystem::path p(shot.file);
    if (p.is_relative()) shot.file = (std::filesystem::path(startFolder) / p).string();
  }

  // The WAVE file is opened before Boot runs, with a relative path anchored to the start folder as
  // well.
  if (!options.audioOut.empty()) {
    std::filesystem::path p(options.audioOut);
    if (p.is_relative()) p = std::filesystem::path(startFolder) / p;
    if (Mixer().OpenOutputFile(p.string())) {
      std::fprintf(stderr, "orvanta: cannot write %s\n", options.audioOut.c_str());
      return 1;
    }
  }

  // Memory left to the end of the process would hide real leaks from the
  // leak checker of a sanitized build.
#if !defined(__SANITIZE_ADDRESS__)
  CMainWindow::KeepEngineAtExit(true);
#endif
  // When Boot asks to exit, its exit code becomes the status and no mode runs. Otherwise --check
  // wins over --dump-script, which wins over running the game.
  BootResult boot = Boot({program, game, options.commandLine});
  int status = boot.exitCode;
  if (!boot.exit) {
    if (options.check) {
      status = CheckScripts(game, stdout) ? 1 : 0;
    } else if (!options.dumpScript.empty()) {
      status = DumpScript(dumpPath.empty() ? options.dumpScript : dumpPath, !dumpPath.empty(), stdout) ? 1 : 0;
    } else if (RunGame(options, std::move(input))) {
      ShowMessageBox(kStartupErrorCaption, kStartupErrorText, MB_ICONERROR);
      status = 1;
    }
  }
  // The store is destroyed first, then ShutdownGame releases the mixer, the input object and the
  // window system.
  CDynamicVariables::DestroyInstance();
  ShutdownGame();
  return status;
}
