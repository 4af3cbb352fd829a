/*
 * Implements the launcher's script tools and the normal game run. CheckScripts and DumpScript read
 * script text through the game-file lookup or from disk, run a COrvantaParser over it and write
 * the messages, blocks and labels as console lines. RunGame builds the main window from the "ini."
 * settings in CDynamicVariables, attaches sound, scripted input, the frame limit and screenshots,
 * and runs the frame loop. main calls these after Boot, and ShutdownGame last.
 */
#include "app/ScriptTools.h"

#include "app/Boot.h"
#include "app/DynamicVariables.h"
#include "app/MainWindow.h"
#include "file/PackFile.h"
#include "input/Input.h"
#include "platform/Mixer.h"
#include "platform/NativeWindow.h"
#include "script/OrvantaParser.h"
#include "util/Charset.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace orvanta {

namespace {

// The console takes UTF-8; Shift_JIS games convert on the way out.
void WriteLine(std::FILE* out, const std::string& text, ScriptCharset cs) {
  std::string line = cs == ShiftJis ? SjisToUtf8(text) : text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out);
}

// True on failure. The whole file is read in binary mode, so line endings and NUL bytes reach the
// parser unchanged.
bool ReadDiskFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return false;
}

// True on failure, whether the name cannot be opened through the pack-file lookup or its contents
// cannot be read.
bool ReadGameFile(const std::string& name, std::string& text) {
  COrvantaPackFile file;
  return file.Open(name) || ReadAll(file, text);
}

// Checks the last four characters case-insensitively, so "MAIN.IET" counts and names shorter than
// four characters never do.
bool HasScriptExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".iet";
}

// Every script of the game by the name a script would use for it.
std::vector<std::string> ListScripts(const std::string& gameFolder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // Any directory error ends the walk silently, keeping the names found so far.
  for (fs::recursive_directory_iterator it(gameFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Names are relative to the game folder with '/' separators, such as "scenario/op.iet", so
    // they can be matched against pack entries by exact string comparison.
    std::string rel = fs::relative(it->path(), gameFolder, ec).generic_string();
    if (HasScriptExtension(rel)) names.push_back(rel);
  }
  std::vector<std::string> packed;
  COrvantaPackFile pack;
  // A pack entry is added only when no disk file has the same name, so a script both on disk and
  // in the pack is listed once. A pack that cannot be listed adds nothing.
  if (!pack.ListArchive(GetMainPackPath(), packed))
    for (std::string& n : packed)
      if (HasScriptExtension(n) && std::find(names.begin(), names.end(), n) == names.end())
        names.push_back(std::move(n));
  // Sorted so the output order does not depend on the directory walk.
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace

bool CheckScripts(const std::string& gameFolder, std::FILE* out) {
  ScriptCharset cs = ConfiguredCharset();
  // The tag table is loaded once and shared by every parser below.
  std::shared_ptr<const CIni> tagIni = COrvantaParser::LoadTagIni();
  bool any = false;
  for (const std::string& name : ListScripts(gameFolder)) {
    std::string text;
    if (ReadGameFile(name, text)) {
      // The name is written without charset conversion, while parser messages below go through cs.
      // An unreadable file counts toward the return value like a message.
      WriteLine(out, name + ": cannot be read", Utf8);
      any = true;
      continue;
    }
    COrvantaParser parser(tagIni);
    parser.Init(text, cs);
    parser.Parse();
    for (const std::string& m : parser.GetMessages()) {
      WriteLine(out, name + m, cs);
      any = true;
    }
  }
  return any;
}

bool DumpScript(const std::string& name, bool onDisk, std::FILE* out) {
  std::string text;
  if (onDisk ? ReadDiskFile(name, text) : ReadGameFile(name, text)) {
    std::fprintf(stderr, "orvanta: cannot read script %s\n", name.c_str());
    return true;
  }
  ScriptCharset cs = ConfiguredCharset();
  COrvantaParser parser;
  parser.Init(text, cs);
  parser.Parse();
  // A disk script is shown by its file name alone, a game file by the name it was asked for.
  std::string shown = std::filesystem::path(name).filename().string();
  if (!onDisk) shown = name;
  for (const CScriptBlock& b : parser.GetBlocks()) WriteLine(out, b.ToDiagnostic(shown, ""), cs);
  std::vector<std::pair<int, std::string>> labels;
  // The parser keys labels by name, so they are flipped to (index, name) pairs and sorted to print
  // in block order, with ties broken by name.
  for (const auto& [label, index] : parser.GetLabels()) labels.emplace_back(index, label);
  std::sort(labels.begin(), labels.end());
  for (const auto& [index, label] : labels) WriteLine(out, "*" + label + " " + std::to_string(index), cs);
  return false;
}

bool RunGame(const LaunchOptions& options, std::vector<ScriptedEvent> input) {
  std::string error;
  if (InitWindowSystem(options.headless, error)) {
    std::fprintf(stderr, "orvanta: cannot open a window: %s\n", error.c_str());
    return true;
  }
  CDynamicVariables& store = CDynamicVariables::Instance();
  // Frameless wins over Resizable. With neither set, the window gets a fixed-size caption, a
  // system menu and a minimise box.
  uint32_t style = store.GetBool("ini.Frameless")   ? WS_POPUP
                   : store.GetBool("ini.Resizable") ? WS_OVERLAPPEDWINDOW
                                                    : WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  auto window = std::make_unique<CMainWindow>();
  // Create returns true on failure (no window, or the engine failed to initialise); the unique_ptr
  // then frees the half-built window.
  if (window->Create(kCentred, kCentred, store.GetInt("ini.Width"), store.GetInt("ini.Height"), 1, "Orvanta", "",
                     style, SW_SHOWNORMAL, 0))
    return true;
  // Without a device the frame loop drives the mix; with one and the real
  // clock, the device does.
  if (!options.headless) Mixer().OpenDevice(!options.virtualClock);
  CScriptedInput scripted(std::move(input));
  scripted.SetMoveCursor([](int x, int y) { CInput::Create().SetCursor(x, y); });
  // The clock, frame limit, screenshots and scripted input are all in place before Run starts the
  // frame loop.
  window->Fps().SetVirtualClock(options.virtualClock);
  window->SetFrameLimit(options.frames);
  window->SetScreenshots(options.screenshots);
  window->SetScriptedInput(&scripted, window->GetHandle());
  window->Run();
  // Returning destroys the window, and with it the engine, unless KeepEngineAtExit made the window
  // abandon the engine instead.
  return false;
}

// Mixer first, then input, then the window system.
void ShutdownGame() {
  Mixer().Shutdown();
  CInput::Destroy();
  QuitWindowSystem();
}

} // namespace orvanta
