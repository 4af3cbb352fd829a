#include "file/SaveFile.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
namespace orvanta {
// LOCAL STAND-IN, NOT COMMITTED
bool ReadSaveFile(const std::string& path, char& type, std::vector<uint8_t>& body) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;
  std::vector<uint8_t> all;
  uint8_t buf[4096]; size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.insert(all.end(), buf, buf + n);
  std::fclose(f);
  if (all.size() < 8 || std::memcmp(all.data(), "BOW", 3) != 0) return true;
  int32_t v; std::memcpy(&v, all.data() + 4, 4);
  if (v / 100 != 10) return true;
  type = char(all[3]);
  body.assign(all.begin() + 8, all.end());
  return false;
}
bool WriteSaveFile(const std::string& path, char type, const void* body, std::size_t n, std::string& error) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) { error = "cannot create"; return true; }
  char h[8] = {'B','O','W',type,0,0,0,0}; int32_t v = 1000; std::memcpy(h+4,&v,4);
  std::fwrite(h,1,8,f); std::fwrite(body,1,n,f); std::fclose(f);
  return false;
}
}
