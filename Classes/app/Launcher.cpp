/*
 * Turns the launcher's argument list into LaunchOptions, joins the arguments it does not recognise
 * into one command-line text, and picks a default game folder. ParseLaunchOptions walks the
 * arguments once. Each argument of at least three characters starting with "--" is an option, and
 * it takes its value either after '=' or from the next argument. Every other argument is kept in
 * order and handed to JoinCommandLine at the end. Each parsing helper here returns true on
 * failure.
 */
#include "app/Launcher.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace orvanta {

// Names exactly the eleven options that ParseLaunchOptions accepts; main prints it for --help.
const char kLauncherUsage[] =
    "usage: orvanta [OPTIONS] [-SWITCH | /SWITCH | WORD]...\n"
    "\n"
    "Runs a game folder. Arguments that are not options below are handed to\n"
    "the game as its command line (/s, -fsr, positional words).\n"
    "\n"
    "  --game DIR             the game folder (default: the program's folder when it\n"
    "                         holds system.ini, main.iet or a pack, else the current one)\n"
    "  --headless             no window and no sound device; software rendering\n"
    "  --virtual-clock        every frame advances the clock by one frame period\n"
    "  --frames N             stop after N frames\n"
    "  --input FILE           scripted input, one event per line\n"
    "  --screenshot N:FILE    write the frame rendered after frame N as PNG (repeatable)\n"
    "  --audio-out FILE.wav   write the sound mix as 44100 Hz 16-bit stereo WAVE\n"
    "  --check                parse every script and print the parser's messages;\n"
    "                         exit status 1 when there are any\n"
    "  --dump-script FILE     print the blocks and labels of one script\n"
    "  --help                 show this text\n"
    "  --version              show the version\n";

namespace {

// True on failure: the whole of s must be a decimal integer that fits in int, with an optional
// leading '-' but no '+' or blanks. So "12" succeeds while "12x", "" and "+3" fail. On "12x", out
// is still set to 12 before the failure is reported.
bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec != std::errc() || p != s.data() + s.size();
}

} // namespace

bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An argument shorter than three characters or without a leading "--" belongs to the game, so
    // "-fsr", "/s" and a bare "--" all go to rest in their original order.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      rest.push_back(a);
      continue;
    }
    std::string name = a.substr(2), value;
    bool hasValue = false;
    // Only the first '=' splits, so "--input=a=b" takes the value "a=b". "--headless=" still
    // counts as having a value and is rejected.
    if (std::size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      hasValue = true;
    }
    // True on failure. With no '=' value, the next argument is taken as the value whatever it
    // looks like, so "--game --headless" sets game to "--headless".
    auto takeValue = [&]() -> bool {
      if (hasValue) return false;
      if (i + 1 >= args.size()) {
        error = "option --" + name + " needs a value";
        return true;
      }
      value = args[++i];
      return false;
    };
    // True, with the error set, when a flag option was given an '=' value.
    auto noValue = [&]() -> bool {
      if (hasValue) error = "option --" + name + " takes no value";
      return hasValue;
    };

    if (name == "game") {
      if (takeValue()) return true;
      out.game = value;
    } else if (name == "headless") {
      if (noValue()) return true;
      out.headless = true;
    } else if (name == "virtual-clock") {
      if (noValue()) return true;
      out.virtualClock = true;
    } else if (name == "frames") {
      if (takeValue()) return true;
      // Negative counts are rejected, so the struct's -1 marker for no limit cannot be given here.
      if (ParseInt(value, out.frames) || out.frames < 0) {
        error = "--frames needs a number of frames, not '" + value + "'";
        return true;
      }
    } else if (name == "input") {
      if (takeValue()) return true;
      out.input = value;
    } else if (name == "screenshot") {
      if (takeValue()) return true;
      // Splits at the first colon, so "10:C:\shots\a.png" is frame 10 and file "C:\shots\a.png".
      // The frame part must be a non-negative integer and the file part non-empty. Repeated
      // --screenshot options accumulate, while the other valued options keep their last value.
      std::size_t colon = value.find(':');
      ScreenshotRequest r{};
      if (colon == std::string::npos || ParseInt(value.substr(0, colon), r.frame) || r.frame < 0 ||
          colon + 1 >= value.size()) {
        error = "--screenshot needs FRAME:FILE.png, not '" + value + "'";
        return true;
      }
      r.file = value.substr(colon + 1);
      out.screenshots.push_back(r);
    } else if (name == "audio-out") {
      if (takeValue()) return true;
      out.audioOut = value;
    } else if (name == "check") {
      if (noValue()) return true;
      out.check = true;
    } else if (name == "dump-script") {
      if (takeValue()) return true;
      out.dumpScript = value;
    } else if (name == "help") {
      if (noValue()) return true;
      out.help = true;
    } else if (name == "version") {
      if (noValue()) return true;
      out.version = true;
    } else {
      error = "unknown option --" + name;
      return true;
    }
  }
  // Reached only when every option parsed.
  out.commandLine = JoinCommandLine(rest);
  return false;
}

// An argument without a space is copied as it is. One with a space is wrapped in double quotes, or
// in single quotes when it already holds a double quote: {"/s", "my save"} gives /s "my save". An
// empty argument adds only its separator, so {"a", "", "b"} gives "a  b".
std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) {
    if (!line.empty()) line += ' ';
    if (a.find(' ') == std::string::npos || a.empty()) {
      line += a;
    } else {
      char quote = a.find('"') == std::string::npos ? '"' : '\'';
      line += quote;
      line += a;
      line += quote;
    }
  }
  return line;
}

std::string DefaultGameFolder(const std::string& programPath, const std::string& currentFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A program path with no folder part leaves dir empty and falls back to currentFolder. Besides
  // the fixed names, a pack named after the program is looked for: "/games/x/orvanta" checks
  // "/games/x/orvanta.pfs". Filesystem errors go into ec and count as the file being absent.
  fs::path dir = fs::path(programPath).parent_path();
  if (!dir.empty()) {
    fs::path pack = fs::path(programPath).stem();
    pack += ".pfs";
    for (fs::path name : {fs::path("system.ini"), fs::path("main.iet"), fs::path("root.pfs"), pack})
      if (fs::is_regular_file(dir / name, ec)) return dir.string();
  }
  return currentFolder;
}

} // namespace orvanta
