// A store of named script values. Names are byte strings compared exactly.
#pragma once

#include "script/Variant.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvanta {

class CVariables {
public:
  // Looked up by any text without making a std::string of it.
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  using Map = std::unordered_map<std::string, CVariant, Hash, std::equal_to<>>;

  CVariables() : m_vars(11) {}
  virtual ~CVariables() = default;

  // The variable's value, or null when it does not exist.
  virtual CVariant* Find(const std::string& name);
  // The same for a name that is not a std::string.
  virtual CVariant* FindName(std::string_view name);
  // 0 or "" when the variable does not exist; neither creates it.
  virtual int32_t GetInt(const std::string& name);
  virtual std::string GetString(const std::string& name);
  // Create the variable if needed and store the value.
  virtual void SetInt(const std::string& name, int32_t value);
  virtual void SetString(const std::string& name, const std::string& value);
  // "" removes everything; an existing name is removed alone; otherwise
  // every name that begins with name + "." goes (an array or a group).
  virtual void Erase(const std::string& name);

  const Map& Variables() const { return m_vars; }

protected:
  Map m_vars;
};

} // namespace orvanta
