// The plain variable store.
#include "script/Variables.h"

namespace orvanta {

CVariant* CVariables::Find(const std::string& name) {
  auto it = m_vars.find(name);
  // The pointer stays valid until that variable is erased.
  return it == m_vars.end() ? nullptr : &it->second;
}

CVariant* CVariables::FindName(std::string_view name) {
  // The transparent Hash and std::equal_to<> allow lookup by string_view without building a
  // std::string.
  auto it = m_vars.find(name);
  return it == m_vars.end() ? nullptr : &it->second;
}

int32_t CVariables::GetInt(const std::string& name) {
  const CVariant* v = Find(name);
  return v ? v->GetInt() : 0;
}

std::string CVariables::GetString(const std::string& name) {
  const CVariant* v = Find(name);
  return v ? v->GetString() : std::string();
}

void CVariables::SetInt(const std::string& name, int32_t value) {
  // operator[] first creates a default integer 0 when the name is new.
  m_vars[name].SetInt(value);
}

void CVariables::SetString(const std::string& name, const std::string& value) {
  m_vars[name].SetString(value);
}

void CVariables::Erase(const std::string& name) {
  if (name.empty()) {
    m_vars.clear();
    return;
  }
  // An exact name is removed alone: with "a" and "a.0" present, Erase("a") keeps "a.0". Otherwise
  // "a." matches "a.0" and "a.size" but not "ab".
  if (m_vars.erase(name)) return;
  std::string group = name + '.';
  std::erase_if(m_vars, [&](const Map::value_type& kv) {
    return kv.first.compare(0, group.size(), group) == 0;
  });
}

} // namespace orvanta
