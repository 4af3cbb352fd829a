// A store of named script values. Names are byte strings compared exactly.
#pragma once

#include "script/Variant.h"

#include <string>
#include <unordered_map>

namespace orvanta {

class CVariables {
public:
  using Map = std::unordered_map<std::string, CVariant>;

  CVariables() : m_vars(11) {}
  virtual ~CVariables() = default;

  // The variable's value, or null when it does not exist.
  virtual CVariant* Find(const std::string& name);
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
