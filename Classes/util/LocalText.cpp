/*
 * Returns UTF-8 text converted to the script charset, cached per charset for the life of the
 * process. References stay valid because unordered_map elements are never erased here and keep
 * their address across rehashing.
 */
#include "util/LocalText.h"

#include "util/Charset.h"

#include <unordered_map>

namespace orvanta {

const std::string& LocalText(std::string_view utf8, ScriptCharset cs) {
  static std::unordered_map<std::string, std::string> cache[3];
  auto& table = cache[cs];
  auto it = table.find(std::string(utf8));
  if (it != table.end()) return it->second;
  std::string local;
  switch (cs) {
  case ShiftJis: local = Utf8ToSjis(utf8); break;
  case EucJp: local = Utf8ToEuc(utf8); break;
  case Utf8: local = std::string(utf8); break;
  }
  return table.emplace(std::string(utf8), std::move(local)).first->second;
}

} // namespace orvanta
