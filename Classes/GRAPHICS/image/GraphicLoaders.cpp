// Loader registry and the search order of LoadFile.
#include "GRAPHICS/image/GraphicLoaders.h"

#include "file/FileFactory.h"

namespace orvanta {

// Text after the last '.' of the file part; empty without one.
static std::string Extension(const std::string& name) {
  // The last slash of either kind marks where the file part starts, so a dot in a directory name
  // does not count: "a.d/img" gives an empty extension, and "a/img.png" gives "png".
  size_t slash = name.find_last_of("\\/");
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot + 1);
}

// Decoders read from the start; each attempt rewinds.
static bool TryLoad(IGraphicLoader& loader, ISurface& surface, CFile& file) {
  // Seek returns true on failure, so a file that cannot rewind fails this loader without running
  // it.
  if (file.Seek(0, 0)) return true;
  return loader.LoadImage(surface, file);
}

// Stops at the first loader that returns false and reports success; it returns true only when
// every loader fails or none are registered.
bool CGraphicLoaders::LoadImage(ISurface& surface, CFile& file) {
  for (auto& loader : m_loaders)
    if (!TryLoad(*loader, surface, file)) return false;
  return true;
}

bool CGraphicLoaders::AddLoader(std::unique_ptr<IGraphicLoader> loader) {
  if (!loader) return true;
  m_loaders.push_back(std::move(loader));
  return false;
}

bool CGraphicLoaders::LoadFile(ISurface& surface, const std::string& name) {
  // Without a file factory nothing can be opened, so loading fails.
  if (!m_files) return true;
  std::vector<std::string> exts;
  std::unique_ptr<CFile> file = m_files->Create();
  // Open returns false on success. The exact name goes first to the loaders that claim its
  // extension, then to all loaders in order.
  if (!file->Open(name)) {
    std::string ext = Extension(name);
    if (!ext.empty()) {
      for (auto& loader : m_loaders) {
        loader->GetExtensions(exts);
        for (auto& e : exts) {
          if (e != ext) continue;
          if (!TryLoad(*loader, surface, *file)) return false;
          break;
        }
      }
    }
    if (!LoadImage(surface, *file)) return false;
    file->Close();
  }
  // This is also reached when the exact name fails to open or decode. Each loader's extensions are
  // appended in turn: "bg" tries "bg.jpg", "bg.jpeg" and so on. Names that fail to open are
  // skipped.
  for (auto& loader : m_loaders) {
    loader->GetExtensions(exts);
    for (auto& e : exts) {
      std::unique_ptr<CFile> f = m_files->Create();
      if (f->Open(name + "." + e)) continue;
      if (!TryLoad(*loader, surface, *f)) return false;
    }
  }
  return true;
}

} // namespace orvanta
