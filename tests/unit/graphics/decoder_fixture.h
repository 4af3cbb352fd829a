// Image fixtures for the decoder tests: paths, loading, and the pixel
// patterns that tests/data/images/make_fixtures.py draws.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "GRAPHICS/Surface.h"
#include "GRAPHICS/image/GraphicLoaders.h"
#include "file/File.h"

namespace fixture {

constexpr int W = 9, H = 6;

inline std::string Path(const std::string& name) {
  return std::string(ORVANTA_TEST_DATA) + "/images/" + name;
}

inline std::string Read(const std::string& name) {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Decodes a fixture with one loader; true on failure.
inline bool Load(orvanta::IGraphicLoader& loader, orvanta::ISurface& surface,
                 const std::string& name) {
  orvanta::CFile file;
  if (file.Open(Path(name))) return true;
  return loader.LoadImage(surface, file);
}

// The four stored bytes of pixel (x, y).
inline std::array<uint8_t, 4> Bytes(orvanta::ISurface& s, int x, int y) {
  const uint8_t* p = s.GetLine(y) + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

inline std::array<int, 3> Rgb(int x, int y) {
  return {(x * 37 + y * 11) & 255, (x * 5 + y * 61 + 30) & 255, (x * 90 + y * 3 + 200) & 255};
}

inline int Alpha(int x, int y) {
  static const int alphas[7] = {0, 255, 128, 64, 200, 1, 254};
  return alphas[(x + y) % 7];
}

inline int GreyLevel(int x, int y, int depth) {
  int top = (1 << depth) - 1;
  return ((x * 3 + y) % (top + 1)) * 255 / top;
}

inline int Grey16High(int x, int y) { return (x * 29 + y * 13) & 255; }

// B, G, R, A of the sixteen-colour palette image.
inline std::array<uint8_t, 4> Palette4(int x, int y) {
  static const int alphas[8] = {0, 30, 60, 90, 120, 150, 180, 210};
  int i = (x + y * 2) % 16;
  return {uint8_t((i * 40) & 255), uint8_t(255 - i * 16), uint8_t(i * 16),
          uint8_t(i < 8 ? alphas[i] : 255)};
}

// A binary PGM (P5) or PPM (P6) as written by djpeg: size and samples.
struct Netpbm {
  int width = 0, height = 0, channels = 0;
  std::string samples;
};

inline Netpbm ReadNetpbm(const std::string& name) {
  std::istringstream in(Read(name));
  Netpbm n;
  std::string magic;
  int maxval;
  in >> magic >> n.width >> n.height >> maxval;
  in.get();
  n.channels = magic == "P6" ? 3 : 1;
  n.samples.assign(std::istreambuf_iterator<char>(in), {});
  return n;
}

} // namespace fixture
