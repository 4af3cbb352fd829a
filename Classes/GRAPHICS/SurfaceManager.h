// The surface cache: images by file name, shared while in use and kept
// after release while the byte total stays within the limit; the first
// released is the first evicted.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "GRAPHICS/Renderer.h"

namespace orvanta {

class CGraphicLoaders;

class CSurfaceManager {
public:
  using SurfaceMap = std::map<std::string, SurfacePtr>;

  CSurfaceManager(ISurfaceFactory* factory, CGraphicLoaders* loaders, int64_t limit)
      : m_factory(factory), m_loaders(loaders), m_limit(limit) {}

  // The image of name, shared; empty when it cannot be loaded. Every
  // surface obtained here is given back once with Release.
  SurfacePtr Get(const std::string& name);
  // Drops one reference; the last one caches or drops the surface.
  void Release(ISurface* surface);
  // Forgets a cached (unused) image of name.
  void Uncache(const std::string& name);
  void ClearCache();
  int GetRefCount(ISurface* surface) const;
  const SurfaceMap& GetActive() const { return m_active; }
  const SurfaceMap& GetCache() const { return m_cache; }
  // Evicts cached images, oldest release first, until within the limit.
  void Trim();

  int64_t GetTotal() const { return m_total; }
  // The two report lines "Active(%fMB): names" and "Cache (%fMB): names".
  std::string ReportActive() const;
  std::string ReportCache() const;

private:
  ISurfaceFactory* m_factory;
  CGraphicLoaders* m_loaders;
  int64_t m_limit;
  int64_t m_total = 0;
  SurfaceMap m_active;
  std::map<ISurface*, std::string> m_names;
  std::map<ISurface*, int> m_refs;
  SurfaceMap m_cache;
  std::deque<std::string> m_order;
};

} // namespace orvanta
