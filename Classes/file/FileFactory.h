// Factories through which loaders obtain one file object per load.
#pragma once

#include "file/PackFile.h"

namespace orvanta {

class CFileFactory {
public:
  virtual ~CFileFactory() = default;
  virtual std::unique_ptr<CFile> Create() const { return std::make_unique<CFile>(); }
};

class COrvantaPackFileFactory : public CFileFactory {
public:
  std::unique_ptr<CFile> Create() const override { return std::make_unique<COrvantaPackFile>(); }
};

} // namespace orvanta
