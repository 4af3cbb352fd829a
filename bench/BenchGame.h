// A game folder for the benchmarks that run the engine: a temporary folder
// holding main.iet, current while it lives, set up as the boot script in
// UTF-8 with the log off. With saves, it is also the save folder.
#pragma once

#include "app/DynamicVariables.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvanta {

class CBenchGame {
public:
  explicit CBenchGame(const std::string& script, bool saves = false)
      : m_previous(std::filesystem::current_path()) {
    char pattern[] = "/tmp/orvanta-bench-XXXXXX";
    m_dir = mkdtemp(pattern);
    std::ofstream(m_dir / "main.iet", std::ios::binary) << script;
    std::filesystem::current_path(m_dir);
    CDynamicVariables& store = CDynamicVariables::Instance();
    store.Set("ini.Boot", std::string("main.iet"));
    store.Set("ini.Charset", std::string("utf-8"));
    store.Set("ini.DebugMode", 0);
    if (saves) store.Set("SaveDataPath", m_dir.string());
  }
  ~CBenchGame() {
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_dir);
  }
  CBenchGame(const CBenchGame&) = delete;
  CBenchGame& operator=(const CBenchGame&) = delete;

  std::string Path(const char* name) const { return (m_dir / name).string(); }

private:
  std::filesystem::path m_previous, m_dir;
};

} // namespace orvanta
