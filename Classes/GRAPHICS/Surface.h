// Pixel surfaces: the interface every back end's images implement, and the
// system-memory surface. Rows are top-down; pixel access is valid only
// between Lock and Unlock.
#pragma once

#include <cstdint>
#include <memory>

namespace orvanta {

class ISurface {
public:
  // Formats given to Init and returned by GetFormat.
  enum PIXEL_BITS {
    PF_A8 = 0,        // one byte per pixel (alpha or grey)
    PF_X8R8G8B8 = 1,  // bytes B, G, R, unused (read as 255 where alpha is meant)
    PF_A8R8G8B8 = 2,  // bytes B, G, R, A
  };
  // Init flags.
  enum { SURFACE_RENDER_TARGET = 1 };

  virtual ~ISurface() = default;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // Replaces the pixels with width x height in format; contents undefined.
  // True on failure (unknown format, size not positive or too large).
  virtual bool Init(int width, int height, int format = PF_A8R8G8B8, uint32_t flags = 0) = 0;
  virtual int GetFormat() const = 0;
  virtual int GetBytesPerPixel() const = 0;
  virtual int GetPitch() const = 0;
  // Bytes of pixel memory.
  virtual int64_t GetSize() const = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // Start of row y; null without pixels or for a row outside the surface.
  virtual uint8_t* GetLine(int y) = 0;
  // The pixel as 0xAARRGGBB (PF_A8: the byte); an X8 pixel reads with alpha
  // 255. NO_PIXEL without pixels or outside the surface.
  virtual uint32_t GetPixel(int x, int y) = 0;
  // Every pixel := value (its low byte for PF_A8).
  virtual void Fill(uint32_t value) = 0;
  // Every byte := 0.
  virtual void Clear() = 0;
  // Called after pixels were written, before Unlock.
  virtual void CommitPixels() = 0;
  // Called on a freshly loaded image before a new layer takes it.
  virtual void PrepareForLayer() = 0;

  static constexpr uint32_t NO_PIXEL = 0xffffffffu;

  static int BytesPerPixel(int format) { return format == PF_A8 ? 1 : 4; }
};

using SurfacePtr = std::shared_ptr<ISurface>;

// A surface in system memory; rows without padding.
class CSurface : public ISurface {
public:
  CSurface() = default;
  CSurface(const CSurface&) = delete;
  CSurface& operator=(const CSurface&) = delete;

  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  bool Init(int width, int height, int format = PF_A8R8G8B8, uint32_t flags = 0) override;
  int GetFormat() const override { return m_format; }
  int GetBytesPerPixel() const override { return BytesPerPixel(m_format); }
  int GetPitch() const override { return GetBytesPerPixel() * m_width; }
  int64_t GetSize() const override;
  void Lock() override {}
  void Unlock() override {}
  uint8_t* GetLine(int y) override;
  uint32_t GetPixel(int x, int y) override;
  void Fill(uint32_t value) override;
  void Clear() override;
  void CommitPixels() override {}
  void PrepareForLayer() override {}

  uint32_t GetFlags() const { return m_flags; }
  // Frees the pixels; the surface reads as 0 x 0.
  void Release();

private:
  std::unique_ptr<uint8_t[]> m_pixels;
  int m_width = 0;
  int m_height = 0;
  int m_format = PF_A8R8G8B8;
  uint32_t m_flags = 0;
};

} // namespace orvanta
