// Image loaders and the registry that picks one for a file name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GRAPHICS/Surface.h"

namespace orvanta {

class CFile;
class CFileFactory;

class IGraphicLoader {
public:
  virtual ~IGraphicLoader() = default;
  // Clears list and fills it with the file extensions this loader takes.
  virtual void GetExtensions(std::vector<std::string>& list) const = 0;
  // Decodes the open file, from its start, into surface. True on failure.
  virtual bool LoadImage(ISurface& surface, CFile& file) = 0;
};

class CGraphicLoaders : public IGraphicLoader {
public:
  explicit CGraphicLoaders(const CFileFactory* files) : m_files(files) {}

  void GetExtensions(std::vector<std::string>& list) const override { list.clear(); }
  // The first registered loader that succeeds decides.
  bool LoadImage(ISurface& surface, CFile& file) override;

  // Appends loader, which the registry then owns; true for a null one.
  bool AddLoader(std::unique_ptr<IGraphicLoader> loader);
  // Loads name: the exact name by its extension, then by every loader; then
  // name + "." + each loader's extensions in turn. True on failure.
  bool LoadFile(ISurface& surface, const std::string& name);

private:
  const CFileFactory* m_files;
  std::vector<std::unique_ptr<IGraphicLoader>> m_loaders;
};

} // namespace orvanta
