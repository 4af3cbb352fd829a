// Process-wide store of start-up values: the parsed command line, the
// program and game paths, and one "ini." key per configuration setting.
// A missing key reads as the zero value of the requested type.
#pragma once

#include <any>
#include <map>
#include <string>
#include <unordered_map>
#include <variant>

namespace orvanta {

using ArgumentMap = std::map<std::string, std::string>;

class CDynamicVariables {
public:
  using Value = std::variant<int, bool, std::string, ArgumentMap, std::any>;

  static CDynamicVariables& Instance();
  static void DestroyInstance();

  void Set(const std::string& key, Value value) { m_values[key] = std::move(value); }
  bool Has(const std::string& key) const { return m_values.count(key) != 0; }

  int GetInt(const std::string& key) const;
  bool GetBool(const std::string& key) const;
  std::string GetString(const std::string& key) const;
  ArgumentMap GetMap(const std::string& key) const;
  // Object handles other subsystems park here; empty when absent.
  std::any GetAny(const std::string& key) const;

private:
  const Value* Find(const std::string& key) const;

  std::unordered_map<std::string, Value> m_values;
  static CDynamicVariables* s_instance;
};

} // namespace orvanta
