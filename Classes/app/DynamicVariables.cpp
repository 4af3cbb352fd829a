/*
 * Keeps one process-wide store, created on first use, and answers typed reads from its variant
 * values. Each getter looks the key up once through Find. It returns a copy when the stored
 * alternative matches the requested type, and an empty value otherwise.
 */
#include "app/DynamicVariables.h"

namespace orvanta {

CDynamicVariables* CDynamicVariables::s_instance = nullptr;

CDynamicVariables& CDynamicVariables::Instance() {
  // Created lazily; after DestroyInstance the next call builds a fresh, empty store.
  if (!s_instance) s_instance = new CDynamicVariables;
  return *s_instance;
}

void CDynamicVariables::DestroyInstance() {
  delete s_instance;
  s_instance = nullptr;
}

const CDynamicVariables::Value* CDynamicVariables::Find(const std::string& key) const {
  auto it = m_values.find(key);
  return it == m_values.end() ? nullptr : &it->second;
}

// Integers and booleans read as each other; other types read as zero.
int CDynamicVariables::GetInt(const std::string& key) const {
  const Value* v = Find(key);
  if (!v) return 0;
  if (auto* i = std::get_if<int>(v)) return *i;
  if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
  return 0;
}

// Goes through GetInt, so only int and bool values count: a stored string "1" reads false.
bool CDynamicVariables::GetBool(const std::string& key) const { return GetInt(key) != 0; }

std::string CDynamicVariables::GetString(const std::string& key) const {
  const Value* v = Find(key);
  if (auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
  return {};
}

ArgumentMap CDynamicVariables::GetMap(const std::string& key) const {
  const Value* v = Find(key);
  if (auto* m = v ? std::get_if<ArgumentMap>(v) : nullptr) return *m;
  return {};
}

std::any CDynamicVariables::GetAny(const std::string& key) const {
  const Value* v = Find(key);
  if (auto* a = v ? std::get_if<std::any>(v) : nullptr) return *a;
  return {};
}

} // namespace orvanta
