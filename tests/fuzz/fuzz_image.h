// Shared by the image loader fuzz targets: the input as an open file, and
// a surface that refuses pictures too large to be worth fuzzing.
#pragma once

#include <cstdio>
#include <memory>

#include "GRAPHICS/Surface.h"
#include "file/File.h"

namespace fuzz {

// A read-only file over the fuzzer's bytes.
class MemoryFile : public orvanta::CFile {
public:
  MemoryFile(const uint8_t* data, size_t size) {
    std::FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
    if (f) m_stream.reset(f, std::fclose);
  }
};

// Sixteen million pixels at most, so a header cannot ask for gigabytes.
class SmallSurface : public orvanta::CSurface {
public:
  bool Init(int width, int height, int format, uint32_t flags) override {
    if (int64_t(width) * height > (int64_t(1) << 24)) return true;
    return CSurface::Init(width, height, format, flags);
  }
};

} // namespace fuzz
