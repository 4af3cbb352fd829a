// Surface cache.
#include "GRAPHICS/SurfaceManager.h"

#include <algorithm>
#include <cstdio>

#include "GRAPHICS/image/GraphicLoaders.h"

namespace orvanta {

// A name found in m_active gets its count raised. A cached one moves back to active with count 1
// and m_total unchanged, since it is still counted. Otherwise the image is loaded and its size
// added.
SurfacePtr CSurfaceManager::Get(const std::string& name) {
  if (auto it = m_active.find(name); it != m_active.end()) {
    m_refs[it->second.get()]++;
    return it->second;
  }
  if (auto it = m_cache.find(name); it != m_cache.end()) {
    SurfacePtr s = it->second;
    m_cache.erase(it);
    // m_order holds the same names as m_cache; Trim depends on its front name being cached.
    m_order.erase(std::find(m_order.begin(), m_order.end(), name));
    m_active[name] = s;
    m_names[s.get()] = name;
    m_refs[s.get()] = 1;
    return s;
  }
  // Trim runs before the new size is known, so the new image can push m_total over the limit.
  Trim();
  if (!m_factory || !m_loaders) return nullptr;
  SurfacePtr s = m_factory->Create();
  // On a failed create or load, nothing is recorded and the result is empty.
  if (!s || m_loaders->LoadFile(*s, name)) return nullptr;
  m_active[name] = s;
  m_names[s.get()] = name;
  m_refs[s.get()] = 1;
  m_total += s->GetSize();
  return s;
}

// A surface not obtained through Get is ignored. On its last release it is dropped if m_total is
// over the limit, else cached at the back of m_order. For example, with limit 100 and total 120,
// releasing a 30-byte surface drops it and leaves 90.
void CSurfaceManager::Release(ISurface* surface) {
  auto name = m_names.find(surface);
  if (name == m_names.end()) return;
  if (--m_refs[surface] > 0) return;
  auto active = m_active.find(name->second);
  if (m_total > m_limit) {
    m_total -= surface->GetSize();
  } else {
    m_cache[name->second] = active->second;
    m_order.push_back(name->second);
  }
  m_active.erase(active);
  m_refs.erase(surface);
  m_names.erase(name);
}

void CSurfaceManager::Trim() {
  // Only cached images are evicted; active ones alone may keep m_total above the limit.
  while (m_limit < m_total && !m_cache.empty()) {
    auto it = m_cache.find(m_order.front());
    m_total -= it->second->GetSize();
    m_cache.erase(it);
    m_order.pop_front();
  }
}

// An active image of the same name is not touched.
void CSurfaceManager::Uncache(const std::string& name) {
  auto it = m_cache.find(name);
  if (it == m_cache.end()) return;
  m_total -= it->second->GetSize();
  m_cache.erase(it);
  m_order.erase(std::find(m_order.begin(), m_order.end(), name));
}

void CSurfaceManager::ClearCache() {
  for (auto& [name, surface] : m_cache) {
    m_total -= surface->GetSize();
    m_order.erase(std::find(m_order.begin(), m_order.end(), name));
  }
  // m_order loses each of these names above, so it is left empty too.
  m_cache.clear();
}

// 0 for a surface that is cached or was never obtained.
int CSurfaceManager::GetRefCount(ISurface* surface) const {
  auto it = m_refs.find(surface);
  return it == m_refs.end() ? 0 : it->second;
}

static std::string Report(const char* label, const CSurfaceManager::SurfaceMap& map) {
  int64_t bytes = 0;
  std::string names;
  for (auto& [name, surface] : map) {
    bytes += surface->GetSize();
    names += name + ", ";
  }
  char head[64];
  // %f prints six decimals; for example, 1572864 bytes gives "1.500000MB".
  std::snprintf(head, sizeof head, "%s(%fMB): ", label, double(bytes) / 1024 / 1024);
  // The names end with a trailing ", ".
  return head + names;
}

std::string CSurfaceManager::ReportActive() const { return Report("Active", m_active); }
std::string CSurfaceManager::ReportCache() const { return Report("Cache ", m_cache); }

} // namespace orvanta
