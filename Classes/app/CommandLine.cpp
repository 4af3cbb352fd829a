/*
 * Parses a command line left to right in one pass, where each word is either a switch name or a
 * value. A value may be quoted with double or single quotes to keep its spaces. A switch takes the
 * next word as its value unless another switch follows. So "-fsr /s game" stores fsr as empty and
 * s as "game", and no positional word is stored.
 */
#include "app/CommandLine.h"

namespace orvanta {

void ParseCommandLine(std::string_view text, ArgumentMap& args) {
  std::size_t i = 0, n = text.size();
  int position = 0;
  auto skipSpaces = [&] { while (i < n && text[i] == ' ') ++i; };
  auto isSwitch = [&] { return i < n && (text[i] == '/' || text[i] == '-'); };

  while (true) {
    skipSpaces();
    if (i >= n) break;
    std::string key;
    if (isSwitch()) {
      ++i;
      std::size_t start = i;
      while (i < n && text[i] != ' ') ++i;
      key.assign(text.substr(start, i - start));
      if (i < n) { // at a space: a following switch means this one has no value
        skipSpaces();
        if (isSwitch()) {
          args[key].clear();
          continue;
        }
      }
    } else {
      key = std::to_string(position++);
    }
    char terminator = ' ';
    if (i < n && (text[i] == '"' || text[i] == '\'')) terminator = text[i++];
    std::size_t start = i;
    while (i < n && text[i] != terminator) ++i;
    args[key] = std::string(text.substr(start, i - start));
    if (i < n) { ++i; skipSpaces(); }
  }
}

} // namespace orvanta
