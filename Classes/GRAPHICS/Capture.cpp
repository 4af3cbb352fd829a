// Screen captures: PNG files written whole or not at all.
#include "GRAPHICS/Capture.h"

#include <algorithm>
#include <cstdio>

#include "GRAPHICS/Stage.h"
#include "GRAPHICS/StretchSurface.h"
#include "GRAPHICS/image/Png.h"
#include "app/DynamicVariables.h"
#include "file/CreateFile.h"
#include "platform/DiskPath.h"

namespace orvanta {

// Returns true on failure at every step. The PNG is encoded into memory first, so a failed encode
// returns before any file is touched; only then is it written to path plus ".tmp" and renamed over
// path.
bool WritePngFile(ISurface& surface, const std::string& path) {
  CPngBuffer png;
  png.capacity = 102400;
  png.data.reset(new uint8_t[png.capacity]);
  if (CPng().SavePng(surface, png, -1)) return true;
  std::string temporary = path + ".tmp";
  std::FILE* f = nullptr;
  if (CreateFileWithDirectories(temporary, &f)) return true;
  // A short write and a failing fclose both count, so buffered data that fclose flushes late is
  // still checked.
  bool failed = std::fwrite(png.data.get(), 1, png.used, f) != png.used;
  failed |= std::fclose(f) != 0;
  std::string from = DiskPath(temporary), to = DiskPath(path);
  // The rename and the remove use the DiskPath forms of both names; on any failure the temporary
  // file is removed so no ".tmp" stays behind.
  if (failed || std::rename(from.c_str(), to.c_str()) != 0) {
    std::remove(from.c_str());
    return true;
  }
  return false;
}

namespace {

// True only when the last dot comes after the last slash or backslash, so "saves.v2/shot" has none
// while "shot." counts as having one.
bool HasExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t sep = name.find_last_of("\\/");
  return dot != std::string::npos && (sep == std::string::npos || dot > sep);
}

} // namespace

void CStage::SaveScreenshot(const std::string& file, int width, int height) {
  // An empty stored capture or requested size saves nothing.
  if (m_screenshot.GetWidth() < 1 || m_screenshot.GetHeight() < 1 || width < 1 || height < 1) return;
  CSurface scaled;
  if (scaled.Init(width, height, ISurface::PF_X8R8G8B8)) return;
  // The bars are cut away; negative offsets (SideCut) never reach outside
  // the capture.
  float sw = float(m_screenshot.GetWidth()), sh = float(m_screenshot.GetHeight());
  float x = std::max(m_offsetX, 0.0f), y = std::max(m_offsetY, 0.0f);
  // Example: a 1000x600 capture with m_offsetX 100 gives x 100 and w min(800, 900) = 800; with
  // m_offsetX -50, x is 0 and w is min(1100, 1000) = 1000.
  float w = std::min(sw - 2 * m_offsetX, sw - x), h = std::min(sh - 2 * m_offsetY, sh - y);
  scaled.Lock();
  scaled.Clear();
  scaled.Unlock();
  StretchSurface(x, y, w, h, 0, 0, width, height, m_screenshot, scaled);
  std::string name = file;
  if (!HasExtension(name)) name += ".png";
  std::string folder = CDynamicVariables::Instance().GetString("SaveDataPath");
  // A separator is added only to a non-empty folder lacking one; an empty folder leaves the name
  // as the whole path. The result of WritePngFile is not checked.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  WritePngFile(scaled, folder + name);
}

} // namespace orvanta
